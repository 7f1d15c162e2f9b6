#include "app/main.h"
#include "host/main_window.h"
#include "host/plugin_lifetime.h"
#include "host/plugins/register_plugins.h"
#include "host/smoke_hook.h"

#include <QGuiApplication>

int main(int argc, char *argv[]) {
    // Qt 6.4's FFmpeg media backend crashes on machines without an audio device.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QGuiApplication::setOrganizationName(QStringLiteral("Vorlan"));
    QGuiApplication::setApplicationName(QStringLiteral("Vorlan"));
    QGuiApplication application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(true);

    auto &registry = vorlan::platform::PluginRegistry::instance();
    // Declared after the application object, so it goes first on the normal way out.
    vorlan::host::PluginLifetime plugins(registry);
    int status = 0;
    {
        vorlan::host::MainWindow window;
        const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        window.prepare(screen, registry, [&](auto &r) {
            vorlan::plugins::registerGeneratedPlugins(r);
            plugins.holdUntilExit();
        });
        vorlan::host::installSmokeHook(window);

        vorlan::appMain(window);
        status = QGuiApplication::exec();
    }
    // The scene is gone; native services go before the application object.
    plugins.release();
    return status;
}
