#pragma once

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QSize>
#include <QUrl>

#include <chrono>
#include <memory>

namespace vorlan::test {

// Loads a QML scene into a window of its own (offscreen under the test environment), with the
// app's QML module importable, and finds its items by object name.
class QmlHarness {
public:
    explicit QmlHarness(QSize size = {1280, 900});
    ~QmlHarness();

    QQmlEngine &engine();
    QQuickView &view() { return *m_view; }

    // Answers the root item, or null with the errors in errors().
    QQuickItem *load(const QUrl &url);
    QQuickItem *loadInline(const QByteArray &qml);
    QString errors() const;

    QQuickItem *root() const;
    QQuickItem *find(const QString &objectName) const;
    // As find(), for an item the test goes on to use: when it is missing this throws, which fails
    // the test where it stands and lets the fixture tear down, where using the null would end the
    // whole program and every test after it.
    QQuickItem *require(const QString &objectName) const;
    // Anywhere in the window, the sheets too: their items hang off its overlay, outside the root.
    // With `shownOnly`, the first such item that is visible.
    QQuickItem *findInWindow(const QString &objectName, bool shownOnly = false) const;
    // Shows the window and waits until it has drawn a frame.
    bool showAndWaitForFrame(std::chrono::milliseconds bound = std::chrono::seconds(5));
    QImage grab();

private:
    std::unique_ptr<QQuickView> m_view;
    QString m_inlineDir;
};

// The texts of the Text items under `root` as they stand on screen, from left to right.
QString textsLeftToRight(QQuickItem *root);

} // namespace vorlan::test
