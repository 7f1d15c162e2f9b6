/*
 * Turns Escape, the Back key, Alt+Left and the mouse's back button into one step back. The event
 * filter sorts the input, collects the focus and router state and lets stepFor choose the step,
 * then acts on the router or posts an Escape to the window. Returning true consumes the input;
 * false lets it travel on.
 */
#include "app/back_keys.h"

#include "app/app_router.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>

namespace vorlan {
namespace {

bool isEscape(const QKeyEvent &key) {
    // The keypad flag is masked out because it only tells where the key sits; Shift+Escape does
    // not count.
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isBackKey(const QKeyEvent &key) {
    return isEscape(key) || key.key() == Qt::Key_Back ||
           (key.key() == Qt::Key_Left && (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier);
}

} // namespace

// The order of the tests is the rule: a focused sheet wins over a page that could be popped. With
// (false, false, true) the shell is already at its bottom, so the input is left to the window.
BackKeys::Step BackKeys::stepFor(bool sheetHasFocus, bool canPop, bool shellShown) {
    if (sheetHasFocus)
        return Step::CloseSheet;
    if (canPop)
        return Step::Back;
    return shellShown ? Step::None : Step::Home;
}

BackKeys::BackKeys(QObject *parent) : QObject(parent) {}

void BackKeys::setWindow(QQuickWindow *window) {
    m_window.watch(window);
}

AppRouter &BackKeys::router() const {
    return m_router ? *m_router : AppRouter::instance();
}

// Sheets and drop-downs are popups: their items hang off the window's overlay inside a popup item.
bool BackKeys::sheetHasFocus() const {
    // No window or no focused item skips the loop and answers false.
    for (QQuickItem *item = m_window.window() ? m_window.window()->activeFocusItem() : nullptr; item;
         item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}

bool BackKeys::eventFilter(QObject *watched, QEvent *event) {
    if (!m_window.watches(watched))
        return false;
    bool escape = false;
    if (event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (!isBackKey(key))
            return false;
        escape = isEscape(key);
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<const QMouseEvent &>(*event).button() != Qt::BackButton)
            return false;
    } else {
        return false;
    }
    AppRouter &r = router();
    switch (stepFor(sheetHasFocus(), r.canPop(), r.shellShown())) {
    case Step::None:
        return false;
    case Step::CloseSheet:
        // The popup closes itself on Escape; another way back is handed to it as one, once the
        // input at hand has been dealt with.
        if (escape)
            return false;
        // The event queue owns both events and keeps their order. Should the posted press reach
        // this filter while the sheet has focus, it counts as Escape and passes, so no second pair
        // follows.
        QCoreApplication::postEvent(m_window.window(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(m_window.window(),
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        return true;
    case Step::Back:
        r.pop();
        return true;
    case Step::Home:
        r.go(QStringLiteral("/"));
        return true;
    }
    return false;
}

void BackControlState::back() {
    AppRouter::instance().popOrGoHome();
}

} // namespace vorlan
