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

#include <algorithm>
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
    window.resize(size, size);
    mark->setParentItem(window.contentItem());
    window.show();
    // An offscreen window has no alpha channel, so the mark is drawn over black and over white:
    // how much the two differ is how transparent a pixel is.
    auto drawOver = [&](const QColor &ground) {
        window.setColor(ground);
        bool drawn = false;
        const QMetaObject::Connection watch =
            QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] { drawn = true; });
        window.update();
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(10000);
        while (!drawn && deadline.isActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QObject::disconnect(watch);
        return window.grabWindow().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage overBlack = drawOver(Qt::black);
    const QImage overWhite = drawOver(Qt::white);
    if (overBlack.size() != overWhite.size()) {
        std::fprintf(stderr, "vorlan_logo: the two drawings differ in size\n");
        return 1;
    }
    QImage image(overBlack.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb b = overBlack.pixel(x, y);
            const QRgb w = overWhite.pixel(x, y);
            const int lift = ((qRed(w) - qRed(b)) + (qGreen(w) - qGreen(b)) + (qBlue(w) - qBlue(b))) / 3;
            const int alpha = std::clamp(255 - lift, 0, 255);
            auto channel = [&](int over) { return alpha == 0 ? 0 : std::clamp(over * 255 / alpha, 0, 255); };
            image.setPixel(x, y, qRgba(channel(qRed(b)), channel(qGreen(b)), channel(qBlue(b)), alpha));
        }
    }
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
