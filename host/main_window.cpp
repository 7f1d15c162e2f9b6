#include "host/main_window.h"

#include "host/window_frame.h"

#include <QScreen>

namespace vorlan::host {

MainWindow::MainWindow() {
    setTitle(QStringLiteral("Vorlan"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    setMinimumSize(kMinimumWindowSize);
}

bool MainWindow::event(QEvent *event) {
    // Decorations are only known once the window manager has framed the window, which can come
    // after it is shown; the move, resize or exposure it then causes is the first chance to fit
    // the outer frame.
    const bool handled = QQuickView::event(event);
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
        if (!m_reappliedWithMargins && isVisible() && !frameMargins().isNull()) {
            m_reappliedWithMargins = true;
            applyGeometry();
        }
        break;
    default:
        break;
    }
    return handled;
}

void MainWindow::bringToFront() {
    // Before the app's first show there is no window to raise; it comes up in front anyway.
    if (!isVisible())
        return;
    if (windowStates() & Qt::WindowMinimized)
        setWindowStates(windowStates() & ~Qt::WindowMinimized);
    raise();
    requestActivate();
}

void MainWindow::prepare(const QScreen *screen, platform::PluginRegistry &registry,
                         const RegisterPlugins &registerPlugins) {
    m_minimumOuter = kMinimumWindowSize;
    if (screen) {
        const QRect available = screen->availableGeometry();
        m_minimumOuter = minimumOuterSize(available.size());
        m_outer = initialOuterGeometry(available);
    }
    applyGeometry();
    if (registerPlugins)
        registerPlugins(registry);
}

void MainWindow::applyGeometry() {
    const QMargins margins = frameMargins();
    setMinimumSize(QSize(std::max(0, m_minimumOuter.width() - margins.left() - margins.right()),
                         std::max(0, m_minimumOuter.height() - margins.top() - margins.bottom())));
    if (m_outer.isValid())
        setGeometry(clientGeometryFor(m_outer, margins));
}

} // namespace vorlan::host
