#pragma once

#include "platform/plugin_registry.h"

#include <QQuickView>

#include <functional>

class QScreen;

namespace vorlan::host {

// The app's one window; the app library fills it with its root scene.
class MainWindow : public QQuickView {
    Q_OBJECT
public:
    using RegisterPlugins = std::function<void(platform::PluginRegistry &)>;

    MainWindow();

    // Minimum size, first frame from the given screen (none: keep the current frame), then the
    // plug-ins, in that order; runs once before the window is first shown.
    void prepare(const QScreen *screen, platform::PluginRegistry &registry,
                 const RegisterPlugins &registerPlugins);

    // Another start asked for the window: un-minimised, raised and active once the app shows it.
    void bringToFront();

protected:
    bool event(QEvent *event) override;

private:
    void applyGeometry();

    QRect m_outer;
    QSize m_minimumOuter;
    bool m_reappliedWithMargins = false;
};

} // namespace vorlan::host
