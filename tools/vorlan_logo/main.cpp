// Draws the app's round mark, app/widgets/VorlanLogoMark.qml, into a PNG of exactly the given
// size, without the shadow that reaches outside the mark: pictures that carry the logo (the
// shared verse picture) draw it at its own pixel size and leave room for exactly the mark.
//
// Usage: vorlan_logo <widgets folder> <size> <output.png>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vorlan_logo <widgets folder> <size> <output.png>\n");
        return 2;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    const QString output = QString::fromLocal8Bit(argv[3]);
    if (size <= 0) {
        std::fprintf(stderr, "vorlan_logo: bad size %s\n", argv[2]);
        return 2;
    }

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // Read from beside the mark, so that its file name is the type's name.
    const QByteArray scene = QByteArrayLiteral("import QtQuick\nVorlanLogoMark { size: ") +
                             QByteArray::number(size) + QByteArrayLiteral(" }\n");
    component.setData(scene, QUrl::fromLocalFile(folder + QStringLiteral("/LogoRender.qml")));
    std::unique_ptr<QObject> created(component.create());
    auto *mark = qobject_cast<QQuickItem *>(created.get());
    if (!mark) {
        std::fprintf(stderr, "vorlan_logo: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    // The shadow is the one part that reaches past the mark's own box.
    for (QQuickItem *child : mark->childItems()) {
        const QRectF box(child->x(), child->y(), child->width(), child->height());
        if (!QRectF(0, 0, size, size).contains(box))
            child->setVisible(false);
    }

    QQuickWindow window;
    window.setColor(Qt::transparent);
    window.resize(size, size);
    mark->setParentItem(window.contentItem());
    window.show();
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] { drawn = true; });
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(10000);
    while (!drawn && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QImage image = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
    if (image.size() != QSize(size, size)) {
        std::fprintf(stderr, "vorlan_logo: drew %dx%d instead of %dx%d\n", image.width(), image.height(),
                     size, size);
        return 1;
    }
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "vorlan_logo: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
