/*
 * Starts a one-shot wait on construction; when it ends, the state turns launched, QML is notified,
 * and then the launch callback runs.
 */
#include "app/startup_intro.h"

#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"

namespace vorlan {

StartupIntroState::StartupIntroState(QObject *parent)
    : StartupIntroState(
          Clock::system(),
          [](QQuickWindow *window) { AppScope::instance().startNonCriticalServices(window); }, parent) {}

StartupIntroState::StartupIntroState(Clock &clock, std::function<void(QQuickWindow *)> launch,
                                     QObject *parent)
    : QObject(parent), m_launch(std::move(launch)) {
    runDetached(wait(clock), QStringLiteral("[startup] intro"));
}

void StartupIntroState::setWindow(QQuickWindow *window) {
    if (m_window == window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

QCoro::Task<void> StartupIntroState::wait(Clock &clock) {
    QPointer<StartupIntroState> self(this);
    co_await clock.sleep(kIntroTime);
    // The object may have been destroyed during the sleep, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_launched = true;
    Q_EMIT launchedChanged();
    // The window is read only now, so one set during the sleep counts; it is null if none was set
    // or it has been destroyed.
    if (m_launch)
        m_launch(m_window);
}

} // namespace vorlan
