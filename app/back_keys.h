#pragma once

#include "app/widgets/window_event_watch.h"

#include <QObject>
#include <QQuickWindow>
#include <qqmlintegration.h>

namespace vorlan {

class AppRouter;

// Going back from the keyboard and the mouse, as a desktop user expects: Escape closes the sheet
// on top, else collapses the player, else leaves a pushed screen; Alt+Left and the mouse's back
// button do the same. Watches the window's input before its items do.
class BackKeys : public QObject {
    Q_OBJECT
public:
    enum class Step {
        None,
        CloseSheet, // the sheet that has the keyboard's focus
        Back,       // the router's pop: the player collapses, a pushed screen leaves
        Home,       // the player opened alone (from a notification) collapses onto home
    };
    static Step stepFor(bool sheetHasFocus, bool canPop, bool shellShown);

    explicit BackKeys(QObject *parent = nullptr);

    void setWindow(QQuickWindow *window);
    // The process-wide router unless a test gives its own.
    void setRouter(AppRouter *router) { m_router = router; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool sheetHasFocus() const;
    AppRouter &router() const;

    // Back is for the whole window, a sheet open or not.
    WindowEventWatch m_window{this, WindowEventWatch::Reach::BeforePopups};
    AppRouter *m_router = nullptr;
};

// The back control every pushed screen shows: the same way back as the keys, and its name.
class BackControlState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    explicit BackControlState(QObject *parent = nullptr) : QObject(parent) {}
    static QString label() { return QStringLiteral("Back"); }
    // The router's pop, or home for a screen that was opened alone.
    Q_INVOKABLE void back();
};

} // namespace vorlan
