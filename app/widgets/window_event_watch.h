#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace vorlan {

// Keeps one object's event filter on one window's input at a time, so that it sees the input
// before the window's items do; moving to another window, or going, takes it off the last one.
class WindowEventWatch {
public:
    enum class Reach {
        // A filter on the window: input that the popups' overlay, which filters the window too
        // and is made later, hands to a modal sheet never reaches it.
        AfterPopups,
        // A filter on the application, for the watched window's input only: it sees input over
        // a modal sheet too.
        BeforePopups,
    };

    explicit WindowEventWatch(QObject *filter, Reach reach = Reach::AfterPopups)
        : m_filter(filter), m_reach(reach) {}
    ~WindowEventWatch() { watch(nullptr); }
    WindowEventWatch(const WindowEventWatch &) = delete;
    WindowEventWatch &operator=(const WindowEventWatch &) = delete;

    QQuickWindow *window() const { return m_window; }
    // Whether an event the filter is handed comes from the watched window.
    bool watches(const QObject *watched) const { return m_window && watched == m_window; }

    void watch(QQuickWindow *window) {
        if (window == m_window && (window != nullptr) == (m_filtered != nullptr))
            return;
        if (m_filtered)
            m_filtered->removeEventFilter(m_filter);
        m_window = window;
        m_filtered = !window                          ? nullptr
                     : m_reach == Reach::BeforePopups ? static_cast<QObject *>(QCoreApplication::instance())
                                                      : window;
        if (m_filtered)
            m_filtered->installEventFilter(m_filter);
    }

private:
    QObject *m_filter;
    Reach m_reach;
    QPointer<QQuickWindow> m_window;
    // What the filter is installed on: the window or the application.
    QPointer<QObject> m_filtered;
};

} // namespace vorlan
