#include "app/main.h"

#include "app/app.h"
#include "app/app_fonts.h"
#include "app/app_palette.h"
#include "app/core/async_helpers.h"
#include "app/core/log.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/services/api_service.h"
#include "app/services/app_notification_service.h"
#include "app/services/firebase_push_service.h"
#include "app/services/turnstile_web_view_challenge.h"
#include "app/services/ummah_api_service.h"
#include "app/startup_tasks.h"
#include "platform/media_session.h"
#include "platform/plugin_registry.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>

namespace vorlan {
namespace {

QCoro::Task<void> configureMediaSession() {
    auto &session = platform::PluginRegistry::instance().require<platform::MediaSession>();
    platform::MediaSessionConfig config;
    config.notificationChannelId = QStringLiteral("com.tesk.vorlan.playback");
    config.notificationChannelName = QStringLiteral("VORLAN Playback");
    config.notificationChannelDescription = QStringLiteral("Background Quran playback and controls");
    config.notificationColor = kGold(); // of the brightness active at this moment
    config.notificationIcon = QStringLiteral("drawable/ic_stat_vorlan");
    config.notificationClickStartsPlayback = true;
    config.showNotificationBadge = true;
    config.notificationClickBringsAppToFront = true;
    config.notificationOngoing = true;
    config.stopForegroundOnPause = true;
    config.artDownscaleSize = QSize(512, 512);
    config.fastForwardInterval = std::chrono::seconds(10);
    config.rewindInterval = std::chrono::seconds(10);
    config.preloadArtwork = true;
    co_await session.configure(config);
}

QCoro::Task<void> prewarmPrayerCalendar() {
    co_await AppScope::instance().ummahApiServiceProvider().prewarmPrayerCalendarCache();
}

StartupServices realStartupServices() {
    StartupServices s;
    s.initBackgroundAudio = [] { return configureMediaSession(); };
    s.initializeBackgroundWorker = [] {
        return AppNotificationService::instance().initializeBackgroundWorker();
    };
    s.requestPermissions = [] { return AppNotificationService::instance().requestPermissions(); };
    s.startFirebasePush = [](ApiService *api) { return FirebasePushService::instance().initialize(api); };
    s.prewarmPrayerCalendar = [] { return prewarmPrayerCalendar(); };
    s.startPolling = [](ApiService *api) { return AppNotificationService::instance().startPolling(api); };
    s.syncPrayerNotifications = [] { return AppNotificationService::instance().syncPrayerNotifications(); };
    s.preloadRandomSurahs = [](ApiService *api) { return api->preloadRandomSurahs(); };
    return s;
}

constexpr char kRootScene[] = "vorlanRootScene";

// The root scene and the intro it shows first, read on the engine's loader thread; made on the
// first call, found on the next. The intro's component only keeps its compiled file cached for
// the intro's Loader, which would otherwise read it while the first frame waits.
QQmlComponent *rootScene(QQuickView &window) {
    if (auto *scene =
            window.findChild<QQmlComponent *>(QLatin1String(kRootScene), Qt::FindDirectChildrenOnly))
        return scene;
    prepareQmlEngine(*window.engine());
    auto *scene = new QQmlComponent(window.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Vorlan/Main.qml")),
                                    QQmlComponent::Asynchronous, &window);
    scene->setObjectName(QLatin1String(kRootScene));
    new QQmlComponent(window.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Vorlan/StartupIntro.qml")),
                      QQmlComponent::Asynchronous, scene);
    return scene;
}

void showScene(QQuickView &window, QQmlComponent &scene) {
    startPaintThreads(window);
    // Its text is laid out only once the app's faces, which may still be on their way from the
    // host's thread, are there.
    registerAppFonts();
    window.setContent(scene.url(), &scene, scene.isReady() ? scene.create() : nullptr);
    for (const QQmlError &error : window.errors())
        logLine(QStringLiteral("[startup] ") + error.toString());
    window.show();
}

QCoro::Task<void> startApp(QPointer<QQuickView> window) {
    // Alarms are scheduled from the app's one prayer client, made when the first sync asks.
    AppNotificationService::instance().setScheduleSource(
        [] { return AppScope::instance().ummahApiServiceProvider().getPrayerNotificationSchedule(); });
    // The first frame waits for the notification service only; it reports its own failures.
    co_await AppNotificationService::instance().initialize();
    if (!window)
        co_return;
    AppScope::instance();
    QQmlComponent *scene = rootScene(*window);
    if (!scene->isLoading()) {
        showScene(*window, *scene);
        co_return;
    }
    // A connection, not a wait: a window closed while the scene loads takes it along, where a
    // coroutine waiting on the scene would be left waiting.
    QObject::connect(
        scene, &QQmlComponent::statusChanged, window.get(),
        [window = window.get(), scene] { showScene(*window, *scene); }, Qt::SingleShotConnection);
}

} // namespace

void startPaintThreads(QQuickWindow &window) {
    if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return;
    // The painter hands a smooth-scaled picture of 96 rows or more to helper threads, started on
    // first use: the intro's pulsing emblem is drawn so. On a loaded machine a new thread waits for
    // a core, and the first frame waited for several. One picture as tall as the emblem starts them.
    QImage picture(256, 256, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QImage target(picture.size(), picture.format());
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(0.95, 0.95);
    painter.drawImage(QPointF(0, 0), picture);
}

void prepareQmlEngine(QQmlEngine &engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

void startLoadingApp(QQuickView &window) {
    rootScene(window);
}

void appMain(QQuickView &window) {
    AppLanguage::instance();
    // A push message in the background only wakes the push service; nothing to register here.
    // Captcha tokens come from the registered web view, which loads its engine only for a solve.
    installWebViewChallenges();
    startApp(QPointer<QQuickView>(&window));
}

void startNonCriticalServices(QQuickWindow *window) {
    // One client of its own, shared by the tasks that need the backend; it lives for the process.
    static ApiService *startupApi = new ApiService();
    QObject *context =
        window ? static_cast<QObject *>(window) : static_cast<QObject *>(&AppScope::instance());
    runAfterNextFrame(window, context, [] { startStartupTasks(realStartupServices(), startupApi); });
}

} // namespace vorlan
