#pragma once

#include "app/back_keys.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <functional>
#include <optional>

namespace vorlan {

class ApiService;
class AppRouter;

// Runs `work` once the window has drawn its next frame. An idle window may never draw again on
// its own, so an update is requested; without a window the work runs on the next loop turn.
void runAfterNextFrame(QQuickWindow *window, QObject *context, std::function<void()> work);

// The root app's lasting duties: notification taps become places in the app, and the keyboard's
// and the mouse's ways back work everywhere.
class QuranPlayerAppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    explicit QuranPlayerAppState(QObject *parent = nullptr);
    ~QuranPlayerAppState() override;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    // The router to open taps in; the process-wide one unless a test gives its own.
    void setRouter(AppRouter *router) {
        m_router = router;
        m_backKeys.setRouter(router);
    }

    void handleNotificationTap(const std::optional<QString> &payload);
    // Before the routed pages are made: the app's fonts, which the host has registered already
    // unless the app was made without it.
    Q_INVOKABLE void prepareRoutedPages();

Q_SIGNALS:
    void windowChanged();

private:
    QPointer<QQuickWindow> m_window;
    AppRouter *m_router = nullptr;
    BackKeys m_backKeys;
};

// The shell around the routed pages: the dock's tabs and what happens when the app returns to
// the front or leaves it.
class AppShellState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList tabPaths READ tabPaths CONSTANT)
    Q_PROPERTY(bool promptPending READ promptPending NOTIFY promptPendingChanged)
public:
    enum class Lifecycle { Resumed, Inactive, Hidden, Paused, Detached };
    Q_ENUM(Lifecycle)

    explicit AppShellState(QObject *parent = nullptr);
    ~AppShellState() override;

    QStringList tabPaths() const;
    bool promptPending() const { return m_promptPending; }

    Q_INVOKABLE static int indexForLocation(const QString &path);
    // Called by the view after the shell's first frame.
    Q_INVOKABLE void shellShown();
    Q_INVOKABLE void schedulePlayStoreUpdatePrompt();
    // The sentence telling the user that nothing can be saved, the first time in the run it is
    // asked for while the data folder takes no new file; empty otherwise.
    Q_INVOKABLE QString takeStorageWarning();
    void onLifecycleChanged(Lifecycle state);
    static inline const QString kNothingCanBeSaved =
        QStringLiteral("Nothing can be saved: the disk is full or read-only. What was saved before is kept.");

    // What the lifecycle reactions reach; the process-wide services unless a test gives its own.
    struct Hooks {
        std::function<ApiService *()> api;
        std::function<void(ApiService *)> pollNow;
        std::function<void()> queueBackgroundRefresh;
        std::function<QCoro::Task<void>()> promptForUpdate;
        std::function<bool()> canSave;
    };
    void setHooksForTests(Hooks hooks) { m_hooks = std::move(hooks); }
    static constexpr int kPromptDelayMs = 1800;

Q_SIGNALS:
    void promptPendingChanged();

private:
    void setPromptPending(bool pending);
    static QCoro::Task<void> runPrompt(QPointer<AppShellState> self);

    Hooks m_hooks;
    bool m_promptPending = false;
    QTimer m_promptTimer;
    QMetaObject::Connection m_lifecycleConnection;
};

} // namespace vorlan
