#include "host/smoke_hook.h"

#include "app/core/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QQuickView>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

namespace vorlan::host {

namespace {

// A scene that failed to load draws nothing worth a screenshot or a time.
bool sceneFailed(QQuickWindow &window) {
    auto *view = qobject_cast<QQuickView *>(&window);
    return view && (view->status() != QQuickView::Ready || !view->rootObject());
}

// The steady clock's reading in nanoseconds, as text: a process that started this one compares it
// with its own reading of the same clock taken before the start.
bool writeFirstFrameTime(const QString &path, std::chrono::steady_clock::time_point swapped) {
    QFile file(path);
    const QByteArray text =
        QByteArray::number(qint64(std::chrono::nanoseconds(swapped.time_since_epoch()).count())) + '\n';
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The process's peak and current resident size, as /proc/self/status gives them ("VmHWM:  1234 kB").
bool writeMemory(const QString &path) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    QByteArray text;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:") || line.startsWith("VmRSS:"))
            text += line.simplified() + '\n';
    QFile file(path);
    return text.count('\n') == 2 && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text) == text.size();
}

} // namespace

void installSmokeHook(QQuickWindow &window) {
    const QString path = qEnvironmentVariable("VORLAN_SMOKE_SCREENSHOT");
    const QString firstFramePath = qEnvironmentVariable("VORLAN_SMOKE_FIRST_FRAME");
    const QString memoryPath = qEnvironmentVariable("VORLAN_SMOKE_MEMORY");
    if (path.isEmpty() && firstFramePath.isEmpty() && memoryPath.isEmpty())
        return;
    bool ok = false;
    int settleMs = qEnvironmentVariableIntValue("VORLAN_SMOKE_SETTLE_MS", &ok);
    if (!ok)
        settleMs = 1500;
    auto *shot = new QObject(&window);
    // Under the threaded render loop frames are swapped on the render thread, which can swap a
    // second one before the GUI thread has seen the first: only the first swap counts.
    auto fired = std::make_shared<std::atomic_bool>(false);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, shot,
        [&window, shot, fired, path, firstFramePath, memoryPath, settleMs] {
            if (fired->exchange(true))
                return;
            const auto swapped = std::chrono::steady_clock::now();
            QMetaObject::invokeMethod(
                shot,
                [&window, shot, path, firstFramePath, memoryPath, settleMs, swapped] {
                    QObject::disconnect(&window, &QQuickWindow::frameSwapped, shot, nullptr);
                    if (!firstFramePath.isEmpty() || !memoryPath.isEmpty()) {
                        if (sceneFailed(window)) {
                            QCoreApplication::exit(4);
                            return;
                        }
                        if (!firstFramePath.isEmpty() && !writeFirstFrameTime(firstFramePath, swapped)) {
                            QCoreApplication::exit(3);
                            return;
                        }
                        if (memoryPath.isEmpty()) {
                            QCoreApplication::exit(0);
                            return;
                        }
                        QTimer::singleShot(settleMs, shot, [memoryPath] {
                            QCoreApplication::exit(writeMemory(memoryPath) ? 0 : 3);
                        });
                        return;
                    }
                    QTimer::singleShot(settleMs, shot, [&window, path] {
                        if (sceneFailed(window)) {
                            logLine(QStringLiteral("[smoke] the scene did not load"));
                            QCoreApplication::exit(4);
                            return;
                        }
                        const QImage image = window.grabWindow();
                        const bool saved = !image.isNull() && image.save(path);
                        logLine(QStringLiteral("[smoke] screenshot %1 %2")
                                    .arg(saved ? QStringLiteral("saved to") : QStringLiteral("failed for"),
                                         path));
                        QCoreApplication::exit(saved ? 0 : 3);
                    });
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace vorlan::host
