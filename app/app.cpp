/*
 * Ties the app's lasting duties to its router and services. A notification tap comes in through
 * the handler set in the first constructor, becomes a route, and opens once the window has drawn a
 * frame. The shell state turns Qt's application states into polling, background refreshes and a
 * delayed update prompt, and it reaches the services only through a set of hooks that tests can
 * replace. One pending flag covers both the prompt's delay and its run, so the shell's first frame
 * and later resumes share a single prompt.
 */
#include "app/app.h"

#include "app/app_fonts.h"

#include "app/app_router.h"
#include "app/core/async_helpers.h"
#include "app/core/files.h"
#include "app/core/log.h"
#include "app/providers/app_scope.h"
#include "app/services/app_notification_service.h"
#include "app/services/app_update_service.h"
#include "app/services/firebase_push_service.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>

namespace vorlan {

void runAfterNextFrame(QQuickWindow *window, QObject *context, std::function<void()> work) {
    QPointer<QObject> guard(context);
    // The guard is checked when the work runs, so a context that died in the meantime cancels it.
    auto run = [guard, work = std::move(work)] {
        if (guard)
            work();
    };
    // An unexposed window draws nothing, so waiting for its frame could hold the work back
    // indefinitely.
    if (!window || !window->isExposed()) {
        QTimer::singleShot(0, context, run);
        return;
    }
    // The helper owns the connection: deleting it ends the wait, and as a child of the context it
    // goes when the context goes.
    auto *once = new QObject(context);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, once,
        [once, run] {
            // The signal may come from the render thread; the queued connection brings this code
            // to the helper's own thread.
            once->deleteLater();
            run();
        },
        Qt::QueuedConnection);
    window->update();
}

QuranPlayerAppState::QuranPlayerAppState(QObject *parent) : QObject(parent) {
    AppNotificationService::instance().setNotificationTapHandler(
        [this](const std::optional<QString> &payload) { handleNotificationTap(payload); });
    // The services belong to the process: polling, the stream and the watcher outlive the shell
    // and stop only when the app quits.
    if (auto *application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, [] {
            AppNotificationService::instance().dispose();
            FirebasePushService::instance().dispose();
        });
    }
}

QuranPlayerAppState::~QuranPlayerAppState() {
    // The handler captures `this`, so it must be gone before the object is.
    AppNotificationService::instance().setNotificationTapHandler({});
}

void QuranPlayerAppState::setWindow(QQuickWindow *window) {
    if (m_window == window)
        return;
    m_window = window;
    m_backKeys.setWindow(window);
    Q_EMIT windowChanged();
}

void QuranPlayerAppState::prepareRoutedPages() {
    registerAppFonts();
}

// A missing or blank payload opens "/", and one that names no place in the app is ignored.
void QuranPlayerAppState::handleNotificationTap(const std::optional<QString> &payload) {
    const std::optional<QString> route = routeForNotificationPayload(payload);
    if (!route)
        return;
    const QString location = *route;
    logLine(QStringLiteral("[notif] tap opens ") + location);
    runAfterNextFrame(m_window, this,
                      [this, location] { (m_router ? m_router : &AppRouter::instance())->go(location); });
}

AppShellState::AppShellState(QObject *parent) : QObject(parent) {
    m_hooks.api = [] { return &AppScope::instance().apiServiceProvider(); };
    m_hooks.pollNow = [](ApiService *api) {
        runDetached(AppNotificationService::instance().pollNow(api), QStringLiteral("[notif] poll"));
    };
    m_hooks.queueBackgroundRefresh = [] {
        runDetached(AppNotificationService::instance().queueBackgroundRefresh(),
                    QStringLiteral("[notif] background refresh"));
    };
    m_hooks.promptForUpdate = [] { return AppUpdateService::instance().promptForUpdate(); };
    m_hooks.canSave = [] {
        return canWriteIn(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    };

    // Each start gives one prompt; a resume after that prompt has ended starts the timer again.
    m_promptTimer.setSingleShot(true);
    m_promptTimer.setInterval(kPromptDelayMs);
    connect(&m_promptTimer, &QTimer::timeout, this, [this] { runPrompt(QPointer<AppShellState>(this)); });

    // Without a QGuiApplication the cast gives null, and lifecycle changes then arrive only by
    // direct calls.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_lifecycleConnection =
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                switch (state) {
                case Qt::ApplicationActive:
                    onLifecycleChanged(Lifecycle::Resumed);
                    break;
                case Qt::ApplicationInactive:
                    onLifecycleChanged(Lifecycle::Inactive);
                    break;
                case Qt::ApplicationHidden:
                    onLifecycleChanged(Lifecycle::Hidden);
                    break;
                case Qt::ApplicationSuspended:
                    onLifecycleChanged(Lifecycle::Paused);
                    break;
                }
            });
    }
}

AppShellState::~AppShellState() {
    // QObject's destructor would drop this connection only after the members are destroyed;
    // dropping it here keeps a late state change away from the hooks.
    disconnect(m_lifecycleConnection);
    m_promptTimer.stop();
}

QString AppShellState::takeStorageWarning() {
    // Once per run, whichever shell asks: a shell made again must not say it again.
    static bool told = false;
    // An unset hook counts as being able to save. While saving works the flag stays false, so a
    // later call can still warn.
    if (told || !m_hooks.canSave || m_hooks.canSave())
        return {};
    told = true;
    logLine(QStringLiteral("[storage] nothing can be saved: the data folder takes no new file"));
    return kNothingCanBeSaved;
}

QStringList AppShellState::tabPaths() const {
    // The order must match indexForLocation(): "/reciters" stands at 3 here and gets 3 there.
    return {QStringLiteral("/"), QStringLiteral("/quran"), QStringLiteral("/surahs"),
            QStringLiteral("/reciters"), QStringLiteral("/library")};
}

int AppShellState::indexForLocation(const QString &path) {
    // The qualifier is needed: the bare name would find this member and recurse without end.
    return vorlan::indexForLocation(path);
}

void AppShellState::shellShown() {
    schedulePlayStoreUpdatePrompt();
}

void AppShellState::setPromptPending(bool pending) {
    if (m_promptPending == pending)
        return;
    m_promptPending = pending;
    Q_EMIT promptPendingChanged();
}

void AppShellState::schedulePlayStoreUpdatePrompt() {
    // A resume 1000 ms after the shell is shown neither restarts the delay nor adds a prompt: the
    // first still comes at 1800 ms.
    if (m_promptPending)
        return;
    setPromptPending(true);
    m_promptTimer.start();
}

QCoro::Task<void> AppShellState::runPrompt(QPointer<AppShellState> self) {
    if (!self)
        co_return;
    // Copied into the coroutine's frame, so the callable outlives a shell destroyed during the
    // await.
    auto prompt = self->m_hooks.promptForUpdate;
    std::exception_ptr failure;
    try {
        co_await prompt();
    } catch (...) {
        failure = std::current_exception();
    }
    // The shell may have gone during the await. The flag is cleared after a failure too, or no
    // later prompt could be scheduled.
    if (self)
        self->setPromptPending(false);
    if (failure)
        logLine(QStringLiteral("[update] prompt failed: ") + errorText(failure));
}

void AppShellState::onLifecycleChanged(Lifecycle state) {
    ApiService *api = m_hooks.api();
    if (state == Lifecycle::Resumed) {
        m_hooks.pollNow(api);
        schedulePlayStoreUpdatePrompt();
    } else {
        // Inactive, Hidden and Paused all land here, so passing through several of them on the way
        // out queues a refresh for each.
        m_hooks.queueBackgroundRefresh();
    }
}

} // namespace vorlan
