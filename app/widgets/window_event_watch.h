#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace vorlan {

// Lets one object's event filter see one window's input at a time, before the window's items do
// and before any filter on the window itself: the popups' overlay filters the window too, and
// hands a press over a modal sheet to the sheet without passing it on. Moving to another window,
// or going, takes it off the last one.
class WindowEventWatch {
public:
    explicit WindowEventWatch(QObject *filter) : m_filter(filter) {}
    ~WindowEventWatch() { watch(nullptr); }
    WindowEventWatch(const WindowEventWatch &) = delete;
    WindowEventWatch &operator=(const WindowEventWatch &) = delete;

    QQuickWindow *window() const { return m_window; }
    // Whether an event the filter is handed comes from the watched window.
    bool watches(const QObject *watched) const { return m_window && watched == m_window; }

    void watch(QQuickWindow *window) {
        m_window = window;
        QCoreApplication *app = QCoreApplication::instance();
        if (m_installed == (window != nullptr) || !app)
            return;
        m_installed = window != nullptr;
        if (m_installed)
            app->installEventFilter(m_filter);
        else
            app->removeEventFilter(m_filter);
    }

private:
    QObject *m_filter;
    QPointer<QQuickWindow> m_window;
    bool m_installed = false;
};

} // namespace vorlan
