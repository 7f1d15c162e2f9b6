/*
 * Hosts a QML scene in a QQuickView whose engine is prepared before anything loads. Loading yields
 * the root item or null, after which lookups walk the visual tree by object name, starting either
 * at the scene's root or at the window's content item. Waiting for a frame and reading texts in
 * screen order serve tests that care about what is drawn.
 */
#include "qml_harness.h"

#include "app/main.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace vorlan::test {

QmlHarness::QmlHarness(QSize size) : m_view(std::make_unique<QQuickView>()) {
    prepareQmlEngine(*m_view->engine());
    // The root item takes the window's size, whatever size its QML asks for.
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(size);
}

QmlHarness::~QmlHarness() = default;

QQmlEngine &QmlHarness::engine() {
    return *m_view->engine();
}

QQuickItem *QmlHarness::load(const QUrl &url) {
    m_view->setSource(url);
    return m_view->status() == QQuickView::Ready ? m_view->rootObject() : nullptr;
}

QQuickItem *QmlHarness::loadInline(const QByteArray &qml) {
    // A file keeps relative imports and error line numbers meaningful.
    const QString dir =
        QDir::temp().filePath(QStringLiteral("vorlan-qml-") + QUuid::createUuid().toString(QUuid::Id128));
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/Inline.qml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(qml);
    file.close();
    m_inlineDir = dir;
    return load(QUrl::fromLocalFile(path));
}

QString QmlHarness::errors() const {
    QStringList out;
    for (const QQmlError &error : m_view->errors())
        out << error.toString();
    return out.join(QLatin1Char('\n'));
}

QQuickItem *QmlHarness::root() const {
    return m_view->rootObject();
}

// Depth first, testing an item before its children, so the outermost match on a branch wins.
static QQuickItem *findInItems(QQuickItem *item, const QString &objectName) {
    if (item->objectName() == objectName)
        return item;
    // Visual children first: items made by repeaters and views hang off their visual parent.
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findInItems(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem *QmlHarness::find(const QString &objectName) const {
    QQuickItem *top = root();
    if (!top)
        return nullptr;
    if (QQuickItem *found = findInItems(top, objectName))
        return found;
    // Reaches items that are QObject descendants of the root but have no place in its visual tree.
    return top->findChild<QQuickItem *>(objectName);
}

QQuickItem *QmlHarness::require(const QString &objectName) const {
    if (QQuickItem *found = find(objectName))
        return found;
    throw std::runtime_error("no item \"" + objectName.toStdString() + "\" in the scene");
}

QQuickItem *QmlHarness::findInWindow(const QString &objectName, bool shownOnly) const {
    // With `shownOnly`, a hidden match does not end the walk: its children and siblings are still
    // searched.
    const std::function<QQuickItem *(QQuickItem *)> walk = [&](QQuickItem *item) -> QQuickItem * {
        if (item->objectName() == objectName && (!shownOnly || item->isVisible()))
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = walk(child))
                return found;
        return nullptr;
    };
    return walk(m_view->contentItem());
}

bool QmlHarness::showAndWaitForFrame(std::chrono::milliseconds bound) {
    bool drawn = false;
    // Connected before the window is shown, so the first frame cannot slip by unnoticed.
    auto connection = QObject::connect(m_view.get(), &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
    m_view->show();
    const bool ok = waitUntil([&] { return drawn; }, bound);
    QObject::disconnect(connection);
    return ok;
}

QImage QmlHarness::grab() {
    return m_view->grabWindow();
}

QString textsLeftToRight(QQuickItem *root) {
    QList<QQuickItem *> cells;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        // Matched by class name, which includes types derived from Text.
        if (item->inherits("QQuickText"))
            cells << item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    std::sort(cells.begin(), cells.end(), [](QQuickItem *a, QQuickItem *b) {
        // Scene coordinates make items under different parents comparable. Only x counts: "B" at x
        // 40 and "A" at x 10 read "AB", even when they stand on different rows.
        return a->mapToScene({0, 0}).x() < b->mapToScene({0, 0}).x();
    });
    QString text;
    for (QQuickItem *cell : cells)
        text += cell->property("text").toString();
    return text;
}

} // namespace vorlan::test
