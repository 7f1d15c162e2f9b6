#pragma once

#include "app/main.h"
#include "tests/support/task_runner.h"

#include <QQuickView>
#include <QUrl>

#include <atomic>
#include <chrono>

namespace vorlan::bench {

// A shown window that knows which of its scenes a drawn frame came from, so that a benchmark can
// wait for the first frame drawn after a change.
struct FrameCountingWindow {
    QQuickView view;
    std::atomic<int> syncs = 0;
    std::atomic<int> drawnSync = 0;

    FrameCountingWindow() {
        prepareQmlEngine(*view.engine());
        view.resize(1280, 900);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick\nItem {}")));
        QObject::connect(
            &view, &QQuickWindow::beforeSynchronizing, &view, [this] { ++syncs; }, Qt::DirectConnection);
        QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view, [this] { drawnSync = syncs.load(); },
            Qt::DirectConnection);
        view.show();
    }
    // Waits for a frame whose scene was taken after this call.
    bool nextFrame() {
        const int after = syncs;
        view.update();
        return test::waitUntil([&] { return drawnSync > after; }, std::chrono::seconds(30));
    }
};

} // namespace vorlan::bench
