// Draws the app's round mark, app/widgets/VorlanLogoMark.qml, into a PNG of exactly the given
// size, without the shadow that reaches outside the mark: pictures that carry the logo (the
// shared verse picture) draw it at its own pixel size and leave room for exactly the mark.
// Given a margin, the picture is the mark with that margin on every side and keeps its shadow;
// given a scale too, it has that many pixels per unit (a picture for dense screens).
//
// An output ending in ".argb" is written raw: width and height as little-endian 32-bit numbers,
// then each premultiplied pixel as one, so that the app shows it without an image reader.
//
// Usage: vorlan_logo <widgets folder> <size> <output.png|.argb> [<margin> [<scale>]]
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <memory>

int main(int argc, char **argv) {
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr,
                     "usage: vorlan_logo <widgets folder> <size> <output.png> [<margin> [<scale>]]\n");
        return 2;
    }
    const int margin = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 0;
    const int scale = argc > 5 ? QString::fromLocal8Bit(argv[5]).toInt() : 1;
    if (margin < 0 || scale < 1) {
        std::fprintf(stderr, "vorlan_logo: bad margin or scale\n");
        return 2;
    }
    if (scale > 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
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
    const QRectF kept = QRectF(0, 0, size, size).adjusted(-margin, -margin, margin, margin);
    for (QQuickItem *child : mark->childItems()) {
        const QRectF box(child->x(), child->y(), child->width(), child->height());
        if (!kept.contains(box))
            child->setVisible(false);
    }

    QQuickWindow window;
    window.resize(size + 2 * margin, size + 2 * margin);
    mark->setParentItem(window.contentItem());
    mark->setPosition(QPointF(margin, margin));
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
    const int side = (size + 2 * margin) * scale;
    if (image.size() != QSize(side, side)) {
        std::fprintf(stderr, "vorlan_logo: drew %dx%d instead of %dx%d\n", image.width(), image.height(),
                     side, side);
        return 1;
    }
    if (output.endsWith(QLatin1String(".argb"))) {
        const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QByteArray raw(8 + qsizetype(side) * side * 4, Qt::Uninitialized);
        qToLittleEndian<quint32>(quint32(side), raw.data());
        qToLittleEndian<quint32>(quint32(side), raw.data() + 4);
        char *pixel = raw.data() + 8;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x, pixel += 4)
                qToLittleEndian<quint32>(premultiplied.pixel(x, y), pixel);
        QFile file(output);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(raw) != raw.size()) {
            std::fprintf(stderr, "vorlan_logo: cannot write %s\n", qPrintable(output));
            return 1;
        }
        return 0;
    }
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "vorlan_logo: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
