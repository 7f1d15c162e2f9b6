// Draws the donation sheet's payment marks: our own simple badges, the provider's initials on a
// colour of its own, never a copy of a provider's logo.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Width and height of the square badge; the text boxes in draw are laid out for this size.
constexpr int kSize = 96;

struct Mark {
    const char *file;
    const char *initials;
    // A second, smaller line under the initials.
    const char *network;
    // Both colours are written as 0xAARRGGBB, the layout of QRgb.
    QRgb fill;
    QRgb ink;
};

// An empty network string, not a null one, selects the one-line layout, because draw reads its
// first character.
const Mark kMarks[] = {
    {"bkash", "bK", "", 0xFFD6246E, 0xFFFFFFFF},      {"nagad", "N", "", 0xFFE8731C, 0xFFFFFFFF},
    {"prime-bank", "PB", "", 0xFF1F4E8C, 0xFFFFFFFF}, {"binance", "B", "", 0xFFE9B020, 0xFF1A1A1A},
    {"usdt", "T", "", 0xFF2E9C7C, 0xFFFFFFFF},        {"usdt-trc20", "T", "TRC20", 0xFF2E9C7C, 0xFFFFFFFF},
    {"usdt-bnb", "T", "BNB", 0xFF2E9C7C, 0xFFFFFFFF},
};

// Returns false when the picture cannot be saved, which ends the run in main.
bool draw(const Mark &mark, const QString &directory) {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0, 0, kSize, kSize), 22, 22);
    painter.fillPath(plate, QColor::fromRgba(mark.fill));
    painter.setPen(QColor::fromRgba(mark.ink));
    const bool twoLines = mark.network[0] != '\0';
    QFont font;
    font.setBold(true);
    font.setPixelSize(twoLines ? 40 : 46);
    painter.setFont(font);
    // Alone, the initials are centred in the whole 96-pixel square. With a network line they move
    // to rows 8 to 60, and the smaller text is centred in rows 58 to 86.
    const QRectF top(0, twoLines ? 8 : 0, kSize, twoLines ? 52 : kSize);
    painter.drawText(top, Qt::AlignCenter, QString::fromLatin1(mark.initials));
    if (twoLines) {
        font.setPixelSize(18);
        painter.setFont(font);
        painter.drawText(QRectF(0, 58, kSize, 28), Qt::AlignCenter, QString::fromLatin1(mark.network));
    }
    // Painting has to be finished before the image is read for saving.
    painter.end();
    return image.save(directory + QLatin1Char('/') + QLatin1String(mark.file) + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char **argv) {
    // Fonts need the application object, so it is made before any text is drawn.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(directory);
    // Stops at the first failure; badges already written stay in the directory.
    for (const Mark &mark : kMarks) {
        if (!draw(mark, directory)) {
            std::fprintf(stderr, "could not write %s.png\n", mark.file);
            return 1;
        }
    }
    return 0;
}
