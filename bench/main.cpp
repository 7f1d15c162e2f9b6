/*
 * Runs the registered benchmarks inside a Qt GUI application; the platform default has to be set
 * before that application is constructed.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStandardPaths>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
