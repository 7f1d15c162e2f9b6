/*
 * Checks from C++ that theme values, the mode and locale controllers, and styled texts come out
 * right inside QML. The tests load a small inline scene through QmlHarness, then read the root
 * item's properties by name or call its functions. The active theme mode outlives a single test,
 * so the fixture puts it back to dark on both sides, and the starting expectations rest on that. A
 * mode change arrives through ThemeModeController or directly through syncActiveThemeMode while
 * the scene stays loaded, so new colours have to come through live bindings or a fresh read.
 */
#include "app/l10n/locale_controller.h"
#include "app/theme_mode.h"

#include "qml_harness.h"
#include "task_runner.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QQmlContext>
#include <QQmlEngine>

namespace vorlan {
namespace {

using test::QmlHarness;
using test::waitUntil;

class ThemeQmlTest : public ::testing::Test {
protected:
    // Dark is set before the scene loads, because the first expectations in these tests are the
    // dark values. Without it a test would start in whatever mode ran before it.
    void SetUp() override { syncActiveThemeMode(ThemeMode::Dark); }
    // Two tests finish in light mode, so the reset here keeps that from reaching tests outside
    // this fixture too.
    void TearDown() override { syncActiveThemeMode(ThemeMode::Dark); }
};

// Goes dark, light and dark again with one loaded scene. The colours are read straight after each
// toggle with no turn of the event loop between, so the bindings have to update within
// requestToggle() itself.
TEST_F(ThemeQmlTest, PaintedColoursFollowTheThemeModeAtRunTime) {
    QmlHarness harness({200, 100});
    QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Vorlan
Rectangle {
    color: AppPalette.kBg
    property color gold: AppPalette.kGold
    property color border: AppPalette.kBorder
    property bool light: Theme.isLight
    property color card: Theme.adaptiveColor
    property color message: Theme.current.snackBar.background
    property real sheetRadius: Theme.current.bottomSheet.topRadius
    property color darkSheet: Theme.dark.bottomSheet.background
    property string family: Theme.fontFamily
    property color ring: Theme.current.tokens.focusRing
    property color paletteGold: Theme.current.palette.gold
    property color band: Theme.current.dock.band
}
)");
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    // Reads a property as a packed AARRGGBB number, so alpha is compared along with the colour:
    // 0x14FFFFFF is white at 20/255, about 8% opaque. A misspelt property name would give an
    // invalid QColor, which reads as 0xFF000000 and matches none of the values expected here.
    const auto color = [root](const char *name) { return root->property(name).value<QColor>().rgba(); };
    EXPECT_EQ(color("color"), 0xFF0D0D14u);
    EXPECT_EQ(color("gold"), 0xFFD4A853u);
    EXPECT_EQ(color("border"), 0x14FFFFFFu);
    EXPECT_FALSE(root->property("light").toBool());
    EXPECT_EQ(color("card"), 0xFF171723u);
    EXPECT_EQ(color("message"), 0xFF1C1C2Au);
    EXPECT_EQ(root->property("sheetRadius").toReal(), 28);
    EXPECT_EQ(root->property("family").toString(), "DMSans");
    EXPECT_EQ(color("ring"), 0xFFD4A853u);
    EXPECT_EQ(color("band"), 0xFF10141Du);

    ThemeModeController controller(nullptr);
    // The toggle waits for isReady(), so the mode it flips is the settled one and not a starting
    // state that could still change.
    ASSERT_TRUE(waitUntil([&] { return controller.isReady(); }));
    controller.requestToggle();
    EXPECT_EQ(color("color"), 0xFFF5F0E4u);
    EXPECT_EQ(color("gold"), 0xFF9D6C12u);
    EXPECT_EQ(color("border"), 0x1C3B2F1Au);
    EXPECT_TRUE(root->property("light").toBool());
    EXPECT_EQ(color("card"), 0xFFF1E6D1u);
    EXPECT_EQ(color("message"), 0xFF27211Au);
    // Theme.dark names one fixed theme, not the current one, so this sheet keeps its dark
    // background while the properties bound to Theme.current have moved to light.
    EXPECT_EQ(color("darkSheet"), 0xFF0D0D14u);
    EXPECT_EQ(color("ring"), 0xFF9D6C12u);
    EXPECT_EQ(color("paletteGold"), 0xFF9D6C12u);
    EXPECT_EQ(color("band"), 0xFFF7EFDFu);

    controller.requestToggle();
    EXPECT_EQ(color("color"), 0xFF0D0D14u);
}

TEST_F(ThemeQmlTest, ControllersExposeTheirStateAndEnumsToQml) {
    // Both controllers are declared before the harness and so are destroyed after its engine. A
    // context property does not pass ownership to the engine, and the scene's bindings must not
    // outlive the objects they read.
    ThemeModeController themeMode(nullptr);
    LocaleController locale(nullptr);
    QmlHarness harness({100, 100});
    // Set before the scene is loaded, so the names already resolve when its bindings are first
    // evaluated.
    harness.engine().rootContext()->setContextProperty("themeModeController", &themeMode);
    harness.engine().rootContext()->setContextProperty("localeController", &locale);
    QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Vorlan
Item {
    property bool isLight: themeModeController.themeMode === ThemeModeController.Light
    property string language: localeController.languageCode
    function chooseLight() { themeModeController.requestThemeMode(ThemeModeController.Light) }
    function chooseUrdu() { localeController.requestLocale("ur") }
}
)");
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    EXPECT_FALSE(root->property("isLight").toBool());
    // The object lives in this thread, so the call runs directly and the state can be checked on
    // return. The request travels from QML to the controller, and its change signal has to bring
    // the new value back into the isLight binding.
    QMetaObject::invokeMethod(root, "chooseLight");
    QMetaObject::invokeMethod(root, "chooseUrdu");
    EXPECT_TRUE(root->property("isLight").toBool());
    EXPECT_EQ(themeMode.themeMode(), ThemeMode::Light);
    EXPECT_EQ(root->property("language").toString(), "ur");
}

// The tints the cards once mixed in QML: the theme's must draw the same colours in both themes.
TEST_F(ThemeQmlTest, TintTokensMatchTheMixesTheyReplace) {
    // One scene serves both modes. pairs() is a function and not a binding, so it reads
    // Theme.current afresh at each call and returns what the theme holds against what the mix
    // would give. Both go through toString(), which compares them as hex text and leaves tiny
    // floating-point differences out.
    QmlHarness harness({100, 100});
    QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Vorlan
Item {
    function mix(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    function pairs() {
        const t = Theme.current
        const out = []
        for (const tint of [t.goldTint, t.greenTint, t.medinanTint]) {
            out.push([tint.fill, mix(tint.accent, 0.16)], [tint.border, mix(tint.accent, 0.45)],
                     [tint.emphasisedFill, Qt.tint(t.tokens.cardFill, mix(tint.accent, 0.12))])
        }
        out.push([t.goldTint.accent, t.palette.gold], [t.greenTint.accent, t.palette.green],
                 [t.medinanTint.accent, t.palette.medinan],
                 [t.tokens.badgeFill, mix(t.palette.text3, 0.1)],
                 [t.tokens.accentBadgeFill, mix(t.palette.gold, 0.1)])
        return out.map(p => [p[0].toString(), p[1].toString()])
    }
}
)");
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        // Switches the mode without a controller. It has to come before the call below, since
        // pairs() takes its theme at the moment it runs.
        syncActiveThemeMode(mode);
        QVariant pairs;
        // A QML function without declared types returns a QVariant, so the return argument must be
        // of that type for the call to match.
        QMetaObject::invokeMethod(root, "pairs", Q_RETURN_ARG(QVariant, pairs));
        const QVariantList list = pairs.toList();
        // Three tints give three pairs each, and five single pairs follow: 3 * 3 + 5 = 14. The
        // check stops an empty or short list from passing the loop unnoticed; adding a pair in the
        // QML means changing this number.
        ASSERT_EQ(list.size(), 14);
        for (int i = 0; i < list.size(); ++i) {
            const QStringList pair = list[i].toStringList();
            EXPECT_EQ(pair[0], pair[1]) << "pair " << i << " in mode " << int(mode);
        }
    }
}

// A style supplies size and weight, the face supplies the family, and whatever the text sets on
// its own font wins. The text "bolder" keeps the 8 pixels and DMSans of its style but takes Medium
// as its weight, while "ownFont" replaces the whole font and ends at 40 pixels, Light, Lateef.
TEST_F(ThemeQmlTest, TextStylesSetTheSizeWeightAndFaceAndATextsOwnWeightOrFontStillHolds) {
    QmlHarness harness({100, 100});
    QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Vorlan
Item {
    property var texts: [caption, lead, card, arabic, flag, bolder, ownFont]
    VText { id: caption; textStyle: TextStyle.Caption }
    VText { id: lead; textStyle: TextStyle.Lead }
    VText { id: card; textStyle: TextStyle.HeroLarge; face: TextStyle.Card }
    VText { id: arabic; textStyle: TextStyle.TitleSmall; face: TextStyle.Arabic; arabicFamily: "Lateef" }
    VText { id: flag; textStyle: TextStyle.TitleLarge; face: TextStyle.Emoji }
    VText { id: bolder; textStyle: TextStyle.Tiny; font.weight: Font.Medium }
    VText { id: ownFont; font: Qt.font({family: "Lateef", pixelSize: 40, weight: Font.Light}) }
}
)");
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    struct Case {
        qreal pixelSize;
        int weight;
        QString family;
    };
    // Rows are matched to the scene's texts array by position, so both must keep the same order.
    const Case cases[] = {
        {12, QFont::Normal, "DMSans"},
        {15, QFont::Bold, "DMSans"},
        {36, QFont::ExtraBold, "PlusJakartaSans"},
        {18, QFont::Normal, "Lateef"},
        {22, QFont::Normal, "Noto Color Emoji"},
        {8, QFont::Medium, "DMSans"},
        {40, QFont::Light, "Lateef"},
    };
    const QVariantList texts = root->property("texts").toList();
    ASSERT_EQ(texts.size(), int(std::size(cases)));
    for (int i = 0; i < texts.size(); ++i) {
        const QFont font = texts[i].value<QObject *>()->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), cases[i].pixelSize) << i;
        EXPECT_EQ(font.weight(), cases[i].weight) << i;
        // QFont::family() gives the family that was asked for, not the one the system found, so
        // this holds even where a font is not installed.
        EXPECT_EQ(font.family(), cases[i].family) << i;
    }
}

} // namespace
} // namespace vorlan
