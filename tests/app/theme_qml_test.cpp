#include "app/l10n/locale_controller.h"
#include "app/theme_mode.h"

#include "qml_harness.h"
#include "task_runner.h"

#include <gtest/gtest.h>

#include <QQmlContext>
#include <QQmlEngine>

namespace vorlan {
namespace {

using test::QmlHarness;
using test::waitUntil;

class ThemeQmlTest : public ::testing::Test {
protected:
    void SetUp() override { syncActiveThemeMode(ThemeMode::Dark); }
    void TearDown() override { syncActiveThemeMode(ThemeMode::Dark); }
};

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
    ASSERT_TRUE(waitUntil([&] { return controller.isReady(); }));
    controller.requestToggle();
    EXPECT_EQ(color("color"), 0xFFF5F0E4u);
    EXPECT_EQ(color("gold"), 0xFF9D6C12u);
    EXPECT_EQ(color("border"), 0x1C3B2F1Au);
    EXPECT_TRUE(root->property("light").toBool());
    EXPECT_EQ(color("card"), 0xFFF1E6D1u);
    EXPECT_EQ(color("message"), 0xFF27211Au);
    EXPECT_EQ(color("darkSheet"), 0xFF0D0D14u);
    EXPECT_EQ(color("ring"), 0xFF9D6C12u);
    EXPECT_EQ(color("paletteGold"), 0xFF9D6C12u);
    EXPECT_EQ(color("band"), 0xFFF7EFDFu);

    controller.requestToggle();
    EXPECT_EQ(color("color"), 0xFF0D0D14u);
}

TEST_F(ThemeQmlTest, ControllersExposeTheirStateAndEnumsToQml) {
    ThemeModeController themeMode(nullptr);
    LocaleController locale(nullptr);
    QmlHarness harness({100, 100});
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
    QMetaObject::invokeMethod(root, "chooseLight");
    QMetaObject::invokeMethod(root, "chooseUrdu");
    EXPECT_TRUE(root->property("isLight").toBool());
    EXPECT_EQ(themeMode.themeMode(), ThemeMode::Light);
    EXPECT_EQ(root->property("language").toString(), "ur");
}

} // namespace
} // namespace vorlan
