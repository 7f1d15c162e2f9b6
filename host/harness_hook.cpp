/*
 * Lets an outside process follow the running window through files in one folder. A timer owned by
 * the window walks the item tree on each tick, turns what it finds into compact JSON and writes it
 * only when it differs from the last state written. The same tick then answers a pending
 * screenshot request, so a picture is taken after the state of that tick was handled.
 */
#include "host/harness_hook.h"

#include "app/core/files.h"
#include "app/core/log.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <functional>
#include <memory>

namespace vorlan::host {

namespace {

// Visits an item before its children, depth first, so a later match in the walk can replace an
// earlier one.
void forEachItem(QQuickItem *item, const std::function<void(QQuickItem *)> &visit) {
    if (!item)
        return;
    visit(item);
    for (QQuickItem *child : item->childItems())
        forEachItem(child, visit);
}

// isVisible already takes hidden ancestors into account, but opacity here is the item's own: an
// item inside a faded-out parent still counts, unlike in drawn.
bool shownOnScreen(const QQuickItem *item) {
    return item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0;
}

// Visible with nothing above it faded out, as a page leaving in a transition is.
bool drawn(const QQuickItem *item) {
    if (!item->isVisible())
        return false;
    for (const QQuickItem *it = item; it; it = it->parentItem())
        if (it->opacity() <= 0)
            return false;
    return true;
}

QJsonObject currentState(QQuickWindow &window, const QStringList &names) {
    QJsonObject state;
    QJsonObject items;
    QJsonArray texts;
    bool intro = false;
    QString location;
    const qreal ratio = window.devicePixelRatio();
    const QRectF windowRect(0, 0, window.width(), window.height());
    forEachItem(window.contentItem(), [&](QQuickItem *item) {
        // Every text drawn inside the window, for tests of what a screen reader is given.
        if (item->inherits("QQuickText") && drawn(item)) {
            const QString text = item->property("text").toString();
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // A label repeated in several places is listed once, at its first position in the
            // walk. Blank texts and those wholly outside the window are left out.
            if (!text.trimmed().isEmpty() && r.intersects(windowRect) && !texts.contains(text))
                texts.append(text);
        }
        const QString name = item->objectName();
        if (name.isEmpty())
            return;
        if (name == QLatin1String("startupIntro"))
            intro = intro || shownOnScreen(item);
        if (name == QLatin1String("appShell")) {
            if (auto *router = item->property("router").value<QObject *>())
                location = router->property("location").toString();
        }
        if (names.contains(name) && shownOnScreen(item)) {
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // Scene coordinates are logical, so each value is scaled and rounded by itself: at a
            // ratio of 1.5, x 10.5 becomes 16 and width 101 becomes 152. When two shown items
            // share a name, the later one's rectangle stays.
            items.insert(name, QJsonArray{qRound(r.x() * ratio), qRound(r.y() * ratio),
                                          qRound(r.width() * ratio), qRound(r.height() * ratio)});
        }
    });
    state.insert(QStringLiteral("location"), location);
    state.insert(QStringLiteral("intro"), intro);
    state.insert(QStringLiteral("items"), items);
    state.insert(QStringLiteral("texts"), texts);
    state.insert(QStringLiteral("size"),
                 QJsonArray{qRound(window.width() * ratio), qRound(window.height() * ratio)});
    return state;
}

} // namespace

void installHarnessHook(QQuickWindow &window) {
    const QString folder = qEnvironmentVariable("VORLAN_HARNESS_DIR");
    if (folder.isEmpty())
        return;
    const QStringList names =
        qEnvironmentVariable("VORLAN_HARNESS_ITEMS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QDir dir(folder);
    // Shared, since the slot's captures are const while the remembered state must change between
    // ticks. It starts empty, so the first tick writes.
    auto last = std::make_shared<QByteArray>();
    auto *timer = new QTimer(&window);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, dir, names, last] {
        const QByteArray state = QJsonDocument(currentState(window, names)).toJson(QJsonDocument::Compact);
        if (state != *last) {
            // The state is remembered only after the write succeeded; a failed write is logged and
            // tried again on the next tick. The catch also keeps the exception from leaving a
            // slot.
            try {
                writeFileAtomically(dir.filePath(QStringLiteral("state.json")), state);
                *last = state;
            } catch (const std::exception &error) {
                logLine(QStringLiteral("[harness] ") + QString::fromUtf8(error.what()));
            }
        }
        QFile request(dir.filePath(QStringLiteral("shot")));
        if (!request.exists() || !request.open(QIODevice::ReadOnly))
            return;
        const QString path = QString::fromUtf8(request.readAll()).trimmed();
        request.close();
        const QImage image = window.grabWindow();
        if (path.isEmpty() || image.isNull() || !image.save(path))
            logLine(QStringLiteral("[harness] screenshot failed for ") + path);
        // Removed after a failure too, so a bad request is logged once instead of being repeated
        // every 100 ms.
        request.remove();
    });
    timer->start();
}

} // namespace vorlan::host
