#include "host/main_window.h"

#include "host/window_frame.h"

#include <QScreen>

namespace vorlan::host {

MainWindow::MainWindow() {
    setTitle(QStringLiteral("Vorlan"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    setMinimumSize(kMinimumWindowSize);
    // Decorations are only known once the window manager has framed the window.
    connect(this, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible && !m_reappliedWithMargins && !frameMargins().isNull()) {
            m_reappliedWithMargins = true;
            applyGeometry();
        }
    });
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
