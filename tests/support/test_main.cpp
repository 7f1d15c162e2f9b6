#include "app/core/http_client.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>

int main(int argc, char **argv) {
    // Tests never need a display unless they bring one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep every standard location away from the developer's own files.
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication::setOrganizationName(QStringLiteral("VorlanTests"));
    QGuiApplication::setApplicationName(QStringLiteral("VorlanTests"));
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // What the last tests left asking ends while what it asks through is still there.
    vorlan::HttpClient::endAll(std::chrono::seconds(5));
    return failed;
}
