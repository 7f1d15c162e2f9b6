/*
 * Checks two separate sources of colour: the free getters, which follow one process-wide active
 * brightness, and the theme objects, which are built from a fixed light or dark palette. The
 * getter tests switch the brightness through syncActiveThemeMode and compare exact ARGB values, so
 * the fixture resets that shared state around each test. The theme tests compare fields with
 * literals or with the palette constants, and tables of cases drive the checks that repeat.
 * Strengths are written as fractions but compared as rounded 8-bit alpha values.
 */
#include "app/quran_theme.h"
#include "app/theme_mode.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstdlib>

namespace vorlan {
namespace {

class PaletteTest : public ::testing::Test {
protected:
    // The active brightness outlives a single test, so each one starts from a known dark state and
    // not from what the last one left.
    void SetUp() override { syncActiveThemeMode(ThemeMode::Dark); }
    void TearDown() override {
        // The empty source drops a lambda that may refer to a local of the test body that has just
        // ended; a later sync in System mode could otherwise call it.
        setPlatformBrightnessSource({});
        syncActiveThemeMode(ThemeMode::Dark);
    }
};

struct PaletteCase {
    const char *name;
    // The getter is called afresh for each comparison, so one row can be checked under both
    // brightnesses.
    QColor (*getter)();
    QRgb light;
    QRgb dark;
};

// Values are 0xAARRGGBB and alpha is compared too. That matters for kBorder, which is translucent:
// 0x1C is 28 of 255 in light and 0x14 is 20 in dark.
const PaletteCase kPaletteCases[] = {
    {"kBg", kBg, 0xFFF5F0E4, 0xFF0D0D14},           {"kBg2", kBg2, 0xFFFBF6EB, 0xFF13131C},
    {"kBg3", kBg3, 0xFFF1E8D7, 0xFF1C1C2A},         {"kBg4", kBg4, 0xFFE4D9C3, 0xFF262638},
    {"kGold", kGold, 0xFF9D6C12, 0xFFD4A853},       {"kGold2", kGold2, 0xFF7C5206, 0xFFB8860B},
    {"kGreen", kGreen, 0xFF228B5A, 0xFF2ECC71},     {"kText", kText, 0xFF221D16, 0xFFFFFFFF},
    {"kText2", kText2, 0xFF6E6457, 0xFFAAAAAC},     {"kText3", kText3, 0xFF9A8F81, 0xFF55556A},
    {"kBorder", kBorder, 0x1C3B2F1A, 0x14FFFFFF},   {"kMeccan", kMeccan, 0xFF2F6FC1, 0xFF4A90D9},
    {"kMedinan", kMedinan, 0xFF6754D9, 0xFF7B68EE},
};

TEST_F(PaletteTest, EveryGetterFollowsTheActiveBrightness) {
    EXPECT_EQ(activeAppBrightness(), Brightness::Dark);
    for (const auto &c : kPaletteCases)
        EXPECT_EQ(c.getter().rgba(), c.dark) << c.name << " dark";
    // The same getters are called again after the switch, so one that kept its first colour would
    // fail here. The return to dark below checks the other direction.
    syncActiveThemeMode(ThemeMode::Light);
    for (const auto &c : kPaletteCases)
        EXPECT_EQ(c.getter().rgba(), c.light) << c.name << " light";
    syncActiveThemeMode(ThemeMode::Dark);
    EXPECT_EQ(kBg().rgba(), 0xFF0D0D14u);
}

TEST_F(PaletteTest, SystemModeTakesThePlatformBrightnessAtThatMoment) {
    // The source captures this variable by reference, so the test can change the platform's
    // answer, or take it away with reset(), without installing another source.
    std::optional<Brightness> platform = Brightness::Light;
    setPlatformBrightnessSource([&platform] { return platform; });
    syncActiveThemeMode(ThemeMode::System);
    EXPECT_EQ(kBg().rgba(), 0xFFF5F0E4u);

    // Not followed afterwards: only the next sync reads it again.
    platform = Brightness::Dark;
    EXPECT_EQ(activeAppBrightness(), Brightness::Light);
    syncActiveThemeMode(ThemeMode::System);
    EXPECT_EQ(activeAppBrightness(), Brightness::Dark);

    // No hint from the platform means dark.
    syncActiveThemeMode(ThemeMode::Light);
    // The app was just put in light, so the dark result below must come from the sync without a
    // hint and not from an earlier step.
    platform.reset();
    syncActiveThemeMode(ThemeMode::System);
    EXPECT_EQ(activeAppBrightness(), Brightness::Dark);
}

TEST_F(PaletteTest, AnnouncesOnlyRealChangesOfBrightness) {
    // SetUp has already made the app dark, so the first sync repeats the current state and must
    // stay silent. Of the two light syncs only the first is a change, which gives a total of 1.
    QSignalSpy spy(&ActiveBrightnessNotifier::instance(), &ActiveBrightnessNotifier::changed);
    syncActiveThemeMode(ThemeMode::Dark);
    EXPECT_EQ(spy.count(), 0);
    syncActiveThemeMode(ThemeMode::Light);
    syncActiveThemeMode(ThemeMode::Light);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PaletteTest, ThemesComeFromTheirOwnPaletteWhateverTheActiveBrightness) {
    // Light is active while both themes are built: a dark theme that took its colours from the
    // active getters would show light values below.
    syncActiveThemeMode(ThemeMode::Light);
    const QuranTheme dark = quranDarkTheme();
    const QuranTheme light = quranLightTheme();
    EXPECT_FALSE(isLightTheme(dark));
    EXPECT_TRUE(isLightTheme(light));
    EXPECT_EQ(adaptiveColor(light).rgba(), 0xFFF1E6D1u);
    EXPECT_EQ(adaptiveColor(dark).rgba(), 0xFF171723u);
    // Palette constants are QRgb numbers and theme fields are QColor, so rgba() is needed to
    // compare them with alpha included.
    EXPECT_EQ(dark.pageBackground.rgba(), kDarkPalette.bg);
    EXPECT_EQ(dark.colorScheme.primary.rgba(), kDarkPalette.gold);
    EXPECT_EQ(light.colorScheme.surface.rgba(), kLightPalette.bg2);
    EXPECT_EQ(light.fontFamily, "DMSans");
}

TEST_F(PaletteTest, ComponentSettingsThatDifferByBrightness) {
    const QuranTheme light = quranLightTheme();
    const QuranTheme dark = quranDarkTheme();
    // Transient messages: a fixed dark brown in light, the third background in dark.
    EXPECT_EQ(light.snackBar.background.rgba(), 0xFF27211Au);
    EXPECT_EQ(dark.snackBar.background.rgba(), kDarkPalette.bg3);
    EXPECT_EQ(light.snackBar.contentColor, QColor(Qt::white));
    // Alpha is an integer from 0 to 255: 0.12 * 255 is 30.6 and becomes 31, and 0.16 * 255 is 40.8
    // and becomes 41.
    EXPECT_EQ(light.navigationRail.indicatorColor.alpha(), qRound(0.12 * 255));
    EXPECT_EQ(dark.navigationRail.indicatorColor.alpha(), qRound(0.16 * 255));
    // rgb() reports the colour as opaque, so the indicator matches the gold in its channels even
    // though its own alpha is 41.
    EXPECT_EQ(dark.navigationRail.indicatorColor.rgb(), QColor::fromRgba(kDarkPalette.gold).rgb());
    EXPECT_EQ(light.textSelection.selectionColor.alpha(), qRound(0.24 * 255));
}

TEST_F(PaletteTest, ComponentShapesAndColours) {
    const QuranTheme t = quranDarkTheme();
    EXPECT_EQ(t.bottomSheet.topRadius, 28);
    EXPECT_EQ(t.bottomSheet.background.rgba(), kDarkPalette.bg);
    EXPECT_EQ(t.dialog.radius, 24);
    EXPECT_EQ(t.dialog.background.rgba(), kDarkPalette.bg2);
    EXPECT_EQ(t.dialog.titleWeight, 800);
    EXPECT_EQ(t.dialog.contentColor.rgba(), kDarkPalette.text2);
    EXPECT_EQ(t.textField.radius, 16);
    EXPECT_EQ(t.textField.fillColor.rgba(), kDarkPalette.bg2);
    EXPECT_EQ(t.textField.borderColor.rgba(), kDarkPalette.border);
    EXPECT_EQ(t.textField.focusedBorderColor.rgba(), kDarkPalette.gold);
    EXPECT_DOUBLE_EQ(t.textField.focusedBorderWidth, 1.2);
    EXPECT_EQ(t.progressIndicator.color.rgba(), kDarkPalette.gold);
    EXPECT_EQ(t.progressIndicator.trackColor.rgba(), kDarkPalette.bg4);
    EXPECT_EQ(t.buttons.raisedBackground.rgba(), kDarkPalette.gold);
    EXPECT_EQ(t.buttons.raisedTextColor, QColor(Qt::white));
    EXPECT_EQ(t.buttons.outlinedBorderColor.rgba(), kDarkPalette.border);
    EXPECT_EQ(t.buttons.textButtonWeight, 700);
}

// Tokens that are a palette colour at a fixed strength, in both themes.
struct TintCase {
    const char *name;
    // Lambdas without captures convert to this pointer type, which lets a row reach a nested field
    // such as tokens.focusRing or bar.idleDot.
    QColor (*token)(const QuranTheme &);
    // A pointer to a member, not a colour: it is applied to whichever palette the loop holds, so
    // one row serves both themes.
    QRgb AppPalette::*base;
    double alpha;
};

const TintCase kTintCases[] = {
    {"focus ring", [](const QuranTheme &t) { return t.tokens.focusRing; }, &AppPalette::gold, 1.0},
    {"accent faint", [](const QuranTheme &t) { return t.tokens.accentFaint; }, &AppPalette::gold, 0.09},
    {"accent soft", [](const QuranTheme &t) { return t.tokens.accentSoft; }, &AppPalette::gold, 0.12},
    {"accent hover", [](const QuranTheme &t) { return t.tokens.accentHover; }, &AppPalette::gold, 0.14},
    {"accent pressed", [](const QuranTheme &t) { return t.tokens.accentPressed; }, &AppPalette::gold, 0.2},
    {"accent track", [](const QuranTheme &t) { return t.tokens.accentTrack; }, &AppPalette::gold, 0.25},
    {"accent ring", [](const QuranTheme &t) { return t.tokens.accentRing; }, &AppPalette::gold, 0.35},
    {"accent border", [](const QuranTheme &t) { return t.tokens.accentBorder; }, &AppPalette::gold, 0.42},
    {"disabled icon", [](const QuranTheme &t) { return t.tokens.disabledIcon; }, &AppPalette::text3, 0.35},
    {"success fill", [](const QuranTheme &t) { return t.tokens.successFill; }, &AppPalette::green, 0.10},
    {"success border", [](const QuranTheme &t) { return t.tokens.successBorder; }, &AppPalette::green, 0.5},
    {"bar idle dot", [](const QuranTheme &t) { return t.bar.idleDot; }, &AppPalette::text3, 0.45},
    {"intro ring", [](const QuranTheme &t) { return t.intro.ring; }, &AppPalette::gold, 0.24},
    {"intro tagline", [](const QuranTheme &t) { return t.intro.tagline; }, &AppPalette::text2, 0.92},
    {"scroll handle", [](const QuranTheme &t) { return t.tokens.scrollHandle; }, &AppPalette::text3, 1.0},
    {"accent chip fill", [](const QuranTheme &t) { return t.tokens.accentChipFill; }, &AppPalette::gold,
     0.18},
    {"accent chip border", [](const QuranTheme &t) { return t.tokens.accentChipBorder; }, &AppPalette::gold,
     0.34},
};

TEST_F(PaletteTest, TintTokensAreTheirPaletteColourAtTheirStrength) {
    // The members are references bound in a braced initialiser, so a temporary theme bound here
    // lives as long as the array.
    const struct {
        const char *name;
        const QuranTheme &theme;
        const AppPalette &palette;
    } themes[] = {{"light", quranLightTheme(), kLightPalette}, {"dark", quranDarkTheme(), kDarkPalette}};
    for (const auto &theme : themes) {
        for (const TintCase &c : kTintCases) {
            const QColor token = c.token(theme.theme);
            // Channels and strength are checked apart, so a failure tells a wrong base colour from
            // a wrong alpha. For the success border, 0.5 * 255 is 127.5, which qRound takes to
            // 128; a truncated 127 would fail.
            EXPECT_EQ(token.rgb(), QColor::fromRgba(theme.palette.*c.base).rgb())
                << c.name << " " << theme.name;
            EXPECT_EQ(token.alpha(), qRound(c.alpha * 255)) << c.name << " " << theme.name;
        }
        // The theme also carries its palette as QColor values. The border is included because its
        // alpha must survive that conversion.
        EXPECT_EQ(theme.theme.palette.gold.rgba(), theme.palette.gold) << theme.name;
        EXPECT_EQ(theme.theme.palette.border.rgba(), theme.palette.border) << theme.name;
    }
}

TEST_F(PaletteTest, TokensThatDependOnTheBrightness) {
    const QuranTheme &light = quranLightTheme();
    const QuranTheme &dark = quranDarkTheme();
    // The focus ring must stand out from every background of its theme.
    for (const QuranTheme *theme : {&light, &dark}) {
        const QColor ring = theme->tokens.focusRing;
        // lightness() runs from 0 to 255, and the absolute difference serves a ring that is darker
        // than its background as well as a lighter one. For example, 0xFFD4A853 has a lightness of
        // about 147 and 0xFF262638 about 47, a gap near 100.
        for (const QColor &bg :
             {theme->palette.bg, theme->palette.bg2, theme->palette.bg3, theme->palette.bg4})
            EXPECT_GT(std::abs(ring.lightness() - bg.lightness()), 60) << bg.name().toStdString();
        EXPECT_GE(theme->tokens.focusRingWidth, 2);
    }
    // What sits on a gold fill: white on the darker light-theme gold, near-black on the lighter dark one.
    EXPECT_EQ(light.tokens.onAccent.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(dark.tokens.onAccent.rgba(), 0xFF15120Cu);
    EXPECT_EQ(light.tokens.errorText.rgba(), 0xFFB3261Eu);
    EXPECT_EQ(dark.tokens.errorText.rgba(), 0xFFFF8A80u);
    // The expected alphas are 23 (from 22.95) in light and 36 (from 35.7) in dark.
    EXPECT_EQ(light.tokens.errorFill.alpha(), qRound(0.09 * 255));
    EXPECT_EQ(dark.tokens.errorFill.alpha(), qRound(0.14 * 255));
    EXPECT_EQ(light.tokens.errorFill.rgb(), dark.tokens.errorFill.rgb()) << "one red, two strengths";
    // The bar's softer text is its text at 62 %, and a pressed dock tab is its own tint at 12 %.
    for (const QuranTheme *theme : {&light, &dark}) {
        EXPECT_EQ(theme->bar.subtleText.rgb(), theme->bar.text.rgb());
        EXPECT_EQ(theme->bar.subtleText.alpha(), qRound(0.62 * 255));
        EXPECT_EQ(theme->dock.selectedPressed.rgb(), theme->dock.selected.rgb());
        EXPECT_EQ(theme->dock.selectedPressed.alpha(), qRound(0.12 * 255));
        // darker(112) divides the HSV value by 1.12. Whole QColor objects are compared here, so
        // the colour model counts as well as the channels.
        EXPECT_EQ(theme->bar.playPressed, theme->palette.gold.darker(112));
    }
    // The dock does not take the same source in both themes: light has a tint of its own,
    // different from the 0xFF9D6C12 that kGold gives, while dark uses the palette's gold.
    EXPECT_EQ(light.dock.selected.rgba(), 0xFFB07A13u);
    EXPECT_EQ(dark.dock.selected.rgba(), kDarkPalette.gold);
    // The prayer sheets' gold buttons: a dark brown label in the light theme, black in the dark.
    EXPECT_EQ(light.tokens.sheetButtonText.rgba(), 0xFF221D16u);
    EXPECT_EQ(dark.tokens.sheetButtonText.rgba(), 0xFF000000u);
}

} // namespace
} // namespace vorlan
