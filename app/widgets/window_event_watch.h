#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace vorlan {

// Keeps one object's event filter on one window at a time, so that it sees the window's input
// before the window's items do; moving to another window, or going, takes it off the last one.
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
        if (window == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(m_filter);
        m_window = window;
        if (window)
            window->installEventFilter(m_filter);
    }

private:
    QObject *m_filter;
    QPointer<QQuickWindow> m_window;
};

} // namespace vorlan
