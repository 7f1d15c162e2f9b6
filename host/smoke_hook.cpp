#include "host/smoke_hook.h"

#include "app/core/log.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickView>
#include <QQuickWindow>
#include <QTimer>

namespace vorlan::host {

void installSmokeHook(QQuickWindow &window) {
    const QString path = qEnvironmentVariable("VORLAN_SMOKE_SCREENSHOT");
    if (path.isEmpty())
        return;
    bool ok = false;
    int settleMs = qEnvironmentVariableIntValue("VORLAN_SMOKE_SETTLE_MS", &ok);
    if (!ok)
        settleMs = 1500;
    auto *shot = new QObject(&window);
    QObject::connect(&window, &QQuickWindow::frameSwapped, shot, [&window, shot, path, settleMs] {
        QObject::disconnect(&window, &QQuickWindow::frameSwapped, shot, nullptr);
        QTimer::singleShot(settleMs, shot, [&window, path] {
            // A scene that failed to load draws nothing worth a screenshot.
            auto *view = qobject_cast<QQuickView *>(&window);
            if (view && (view->status() != QQuickView::Ready || !view->rootObject())) {
                logLine(QStringLiteral("[smoke] the scene did not load"));
                QCoreApplication::exit(4);
                return;
            }
            const QImage image = window.grabWindow();
            const bool saved = !image.isNull() && image.save(path);
            logLine(QStringLiteral("[smoke] screenshot %1 %2")
                        .arg(saved ? QStringLiteral("saved to") : QStringLiteral("failed for"), path));
            QCoreApplication::exit(saved ? 0 : 3);
        });
    });
}

} // namespace vorlan::host
