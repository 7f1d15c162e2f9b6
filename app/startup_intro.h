#pragma once

#include "app/core/clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <qqmlintegration.h>

#include <chrono>
#include <functional>

namespace vorlan {

// How long the intro stays over the app, and what ends it: once its time is up it is
// `launched`, and the app's non-critical services start with the window.
class StartupIntroState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool launched READ launched NOTIFY launchedChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString tagline READ tagline CONSTANT)
public:
    static constexpr std::chrono::milliseconds kIntroTime{1100};

    // The time starts at once, on the given clock (the event loop's unless a test gives one).
    explicit StartupIntroState(QObject *parent = nullptr);
    StartupIntroState(Clock &clock, std::function<void(QQuickWindow *)> launch, QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool launched() const { return m_launched; }
    static QString title() { return QStringLiteral("VORLAN"); }
    static QString tagline() { return QStringLiteral("Listen. Reflect. Repeat."); }

Q_SIGNALS:
    void windowChanged();
    void launchedChanged();

private:
    QCoro::Task<void> wait(Clock &clock);

    QPointer<QQuickWindow> m_window;
    std::function<void(QQuickWindow *)> m_launch;
    bool m_launched = false;
};

} // namespace vorlan
