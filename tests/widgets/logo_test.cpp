#include "app/app_fonts.h"
#include "app/theme_mode.h"
#include "artifacts.h"

#include "qml_harness.h"

#include <gtest/gtest.h>

#include <QDir>

namespace vorlan {
namespace {

using test::QmlHarness;

// Room around the element for the shadow, which reaches outside it.
constexpr int kMargin = 32;

struct Rendered {
    QImage image;
    QSize itemSize;
};

Rendered render(const QByteArray &element, int size, Brightness brightness, const QString &name) {
    syncActiveThemeMode(brightness == Brightness::Light ? ThemeMode::Light : ThemeMode::Dark);
    QmlHarness harness({480, 200});
    const QByteArray qml = "import QtQuick\nimport Vorlan\nRectangle {\n color: AppPalette.kBg\n " + element +
                           " { objectName: \"logo\"; x: " + QByteArray::number(kMargin) +
                           "; y: " + QByteArray::number(kMargin) + "; size: " + QByteArray::number(size) +
                           " }\n}\n";
    QQuickItem *root = harness.loadInline(qml);
    if (!root) {
        ADD_FAILURE() << harness.errors().toStdString();
        return {};
    }
    QQuickItem *logo = harness.find(QStringLiteral("logo"));
    const QSize itemSize(qCeil(logo->width()), qCeil(logo->height()));
    harness.view().resize(itemSize + QSize(2 * kMargin, 2 * kMargin));
    if (!harness.showAndWaitForFrame()) {
        ADD_FAILURE() << "no frame";
        return {};
    }
    QImage image = harness.grab().convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    EXPECT_TRUE(image.save(QDir(test::artifactsDir()).filePath(name))) << name.toStdString();
    return {image, itemSize};
}

// Colour at a point given in fractions of the mark's size.
QColor markPixel(const QImage &image, int size, double fx, double fy) {
    return image.pixelColor(kMargin + qRound(fx * size), kMargin + qRound(fy * size));
}

int distance(const QColor &a, const QColor &b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class LogoTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { registerAppFonts(); }
    void TearDown() override { syncActiveThemeMode(ThemeMode::Dark); }
};

TEST_P(LogoTest, MarkIsDrawnAsDescribed) {
    const int s = GetParam();
    const Rendered r =
        render("VorlanLogoMark", s, Brightness::Dark, QStringLiteral("logo-mark-%1.png").arg(s));
    ASSERT_FALSE(r.image.isNull());
    EXPECT_EQ(r.itemSize, QSize(s, s));
    const QColor gold("#E7C680");
    const QColor face("#0F1118");

    // The play sign covers the centre; the crescent's lit edge lies left of it, its shaded part between.
    EXPECT_LE(distance(markPixel(r.image, s, 0.5, 0.5), gold), 12);
    EXPECT_LE(distance(markPixel(r.image, s, 0.325, 0.5), gold), 24);
    EXPECT_LE(distance(markPixel(r.image, s, 0.38, 0.5), face), 12);
    EXPECT_LE(distance(markPixel(r.image, s, 0.5, 0.24), face), 12);

    // The outer ring runs from light gold at the top left to deep gold at the bottom right.
    const QColor top = markPixel(r.image, s, 0.5, 0.06);
    const QColor bottom = markPixel(r.image, s, 0.5, 0.94);
    EXPECT_LE(distance(top, QColor("#E6C480")), 24) << top.name().toStdString();
    EXPECT_LE(distance(bottom, QColor("#C4913A")), 24) << bottom.name().toStdString();
    EXPECT_GT(top.lightness(), bottom.lightness());

    // The shadow falls downward: more of it below the disc than above.
    const QColor background = QColor::fromRgba(kDarkPalette.bg);
    const int below = distance(markPixel(r.image, s, 0.5, 1.0 + 4.0 / s), background);
    const int above = distance(markPixel(r.image, s, 0.5, -4.0 / s), background);
    EXPECT_GT(below, above + 4);
}

TEST_P(LogoTest, WordmarkTakesItsColoursFromTheTheme) {
    const int s = GetParam();
    for (Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        const bool light = brightness == Brightness::Light;
        const Rendered r =
            render("VorlanLogoWordmark", s, brightness,
                   QStringLiteral("logo-wordmark-%1-%2.png").arg(s).arg(light ? "light" : "dark"));
        ASSERT_FALSE(r.image.isNull());
        EXPECT_GT(r.itemSize.width(), s + 12 + 80);
        EXPECT_GE(r.itemSize.height(), s);
        // The product word's strokes carry its colour; find the pixel closest to it.
        const QColor word = light ? QColor("#221D16") : QColor(Qt::white);
        int best = 255;
        for (int x = kMargin + s + 12; x < kMargin + r.itemSize.width(); ++x) {
            for (int y = kMargin; y < kMargin + s / 2 + 4; ++y)
                best = std::min(best, distance(r.image.pixelColor(x, y), word));
        }
        EXPECT_LE(best, 16) << (light ? "light" : "dark");
    }
}

// 74: start-up intro, 34: player screen, 46 and 42: home header.
INSTANTIATE_TEST_SUITE_P(SizesInUse, LogoTest, ::testing::Values(74, 46, 42, 34));

} // namespace
} // namespace vorlan
