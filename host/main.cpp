#include "app/main.h"
#include "app/app_fonts.h"
#include "app/core/files.h"
#include "app/core/http_client.h"
#include "app/core/log.h"
#include "host/display_loss.h"
#include "host/end_signals.h"
#include "host/harness_hook.h"
#include "host/main_window.h"
#include "host/plugin_lifetime.h"
#include "host/plugins/app_identity.h"
#include "host/plugins/freedesktop_notifications.h"
#include "host/plugins/register_plugins.h"
#include "host/shader_caches.h"
#include "host/single_instance.h"
#include "host/smoke_hook.h"
#include "host/window_icon.h"
#include "platform/plugin_kinds.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMap>
#include <QScopeGuard>
#include <QStandardPaths>
#include <future>
#include <memory>
#include <qcoro/qcorotask.h>

namespace {

vorlan::plugins::FreedesktopNotifications *notifications(const vorlan::platform::PluginRegistry &registry) {
    return qobject_cast<vorlan::plugins::FreedesktopNotifications *>(
        registry.find(QString::fromLatin1(vorlan::platform::keys::kLocalNotifications)));
}

QStringList rawArguments(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString storeLockPath() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/.stores.lock");
}

// `vorlan --deliver-due`, run by the user timer: no window, no QML, no app bus name.
int deliverDue(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const vorlan::StoreLock stores(storeLockPath());
    vorlan::plugins::DeliveryOptions options;
    try {
        options.scheduleFile = vorlan::plugins::NotificationSchedule::defaultFilePath();
    } catch (const std::exception &error) {
        vorlan::logLine(QStringLiteral("[notif] no notification schedule: ") +
                        QString::fromUtf8(error.what()));
        return 1;
    }
    options.appService = QString::fromLatin1(vorlan::host::SingleInstance::kService);
    options.executable = QCoreApplication::applicationFilePath();
    options.timers = std::make_shared<vorlan::plugins::SystemdUserTimers>(options.executable);
    return QCoro::waitFor(vorlan::plugins::deliverDueNotifications(options));
}

// The logo mark at the sizes rendered for the desktop entry, so the window manager and the task
// switcher show the same picture as the launcher (_NET_WM_ICON).
QIcon windowIcon() {
    QMap<int, QString> files;
    for (const int size : {16, 32, 48, 64, 128, 256})
        files.insert(size, QStringLiteral(":/vorlan/icons/hicolor/%1x%1/apps/%2.png")
                               .arg(size)
                               .arg(QLatin1String(vorlan::plugins::kDesktopEntry)));
    return vorlan::host::iconFromSizedFiles(files);
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication::setOrganizationName(QStringLiteral("Vorlan"));
    // The class part of WM_CLASS, the desktop entry's StartupWMClass, and the data folders' name.
    QGuiApplication::setApplicationName(QStringLiteral("Vorlan"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(vorlan::plugins::kDesktopEntry));
    bool malformed = false;
    const QStringList arguments = rawArguments(argc, argv);
    // The transient timers of earlier versions name one alarm: what is due is delivered all the same.
    if (arguments.contains(QStringLiteral("--deliver-due")) ||
        vorlan::host::deliveryIdFromArguments(arguments, &malformed))
        return deliverDue(argc, argv);
    if (malformed) {
        vorlan::logLine(
            QStringLiteral("[notif] --deliver-notification needs the id of a scheduled notification"));
        return 2;
    }

    // Qt 6.4's FFmpeg media backend crashes on machines without an audio device.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // The scene's texture atlas, which the intro's pictures open, sized for the small pictures it
    // takes: Qt's 2048 px square costs a software GL a tenth of the first frame to make, and 16 MiB.
    // Larger pictures and those that no longer fit get textures of their own, which a software GL
    // draws with a shader of their own: all of the intro's fit.
    for (const auto &[side, pixels] :
         {std::pair{"QSG_ATLAS_WIDTH", "1024"}, std::pair{"QSG_ATLAS_HEIGHT", "512"}})
        if (qEnvironmentVariableIsEmpty(side))
            qputenv(side, pixels);
    // The captcha's web engine, loaded later from a module, shares the scene's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    vorlan::host::leaveShaderCachesOffAFullDisk();
    QGuiApplication application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    vorlan::host::guardAgainstDisplayLoss();

    std::future<QDBusConnection> sessionBus =
        std::async(std::launch::async, [] { return QDBusConnection::sessionBus(); });

    // Made while the bus connects; shown only once this start knows it is the only one.
    auto window = std::make_unique<vorlan::host::MainWindow>();
    // The faces are added on a thread of their own while the services are made, and registered
    // before the intro's text is laid out, which would otherwise be laid out again once they are.
    vorlan::startAppFonts(window.get());
    const auto fontsDone = qScopeGuard([] { vorlan::registerAppFonts(); });
    vorlan::host::endOnSignals(*window);
    // The scene's files are read meanwhile too; a start that hands over never makes it.
    vorlan::startLoadingApp(*window);

    // Before any window is shown or plug-in made: a later start only hands its payload to the
    // running one.
    const std::optional<QString> payload =
        vorlan::host::openPayloadFromArguments(QGuiApplication::arguments());
    vorlan::host::SingleInstance instance(sessionBus.get());
    switch (instance.start(payload)) {
    case vorlan::host::SingleInstance::Role::HandedOver:
        return 0;
    case vorlan::host::SingleInstance::Role::Failed:
        vorlan::logLine(QStringLiteral("[startup] ") + instance.error());
        return 1;
    case vorlan::host::SingleInstance::Role::Alone:
    case vorlan::host::SingleInstance::Role::First:
        break;
    }

    // Before anything writes: a start that finds no other process of the app removes what an
    // earlier one left half written when it was killed.
    const vorlan::StoreLock stores(storeLockPath(),
                                   {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                    QStandardPaths::writableLocation(QStandardPaths::CacheLocation)});
    if (stores.removed() > 0)
        vorlan::logLine(QStringLiteral("[startup] removed %1 partial files left by an earlier run")
                            .arg(stores.removed()));

    auto &registry = vorlan::platform::PluginRegistry::instance();
    // Declared after the application object, so it goes first on the normal way out.
    vorlan::host::PluginLifetime plugins(registry);
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    window->prepare(screen, registry, [&](auto &r) {
        vorlan::plugins::registerGeneratedPlugins(r);
        plugins.holdUntilExit();
        if (auto *launcher = notifications(r); launcher && payload)
            launcher->openFromLauncher(*payload);
    });
    QObject::connect(&instance, &vorlan::host::SingleInstance::activated, window.get(),
                     &vorlan::host::MainWindow::bringToFront);
    QObject::connect(&instance, &vorlan::host::SingleInstance::openRequested, window.get(),
                     [&registry](const QString &opened) {
                         if (auto *launcher = notifications(registry))
                             launcher->openFromLauncher(opened);
                     });
    // After the first frame: a platform that shows icons reads each size at once, and reading any
    // picture makes Qt load all its image format plug-ins.
    QObject::connect(
        window.get(), &QQuickWindow::frameSwapped, &application,
        [] { QGuiApplication::setWindowIcon(windowIcon()); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    vorlan::host::installSmokeHook(*window);
    vorlan::host::installHarnessHook(*window);

    vorlan::appMain(*window);
    const int status = QGuiApplication::exec();
    // Requests still under way end while the scene that waits on them is there.
    vorlan::HttpClient::endAll(std::chrono::seconds(2));
    window.reset();
    // The scene is gone; native services go before the application object.
    plugins.release();
    return status;
}
