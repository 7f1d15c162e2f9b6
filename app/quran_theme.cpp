/*
 * Turns a colour palette and a brightness into a complete theme, and hands out the two finished
 * themes to C++ and QML. `_buildQuranTheme` fills the sections in an order that matters, because
 * later colours are derived from the palette copy, the card fill and others set before them. The
 * light and the dark theme are each built on first use and kept as one lasting object.
 * `activeQuranTheme` picks between them at each call, while `ThemeBinding` wraps both for QML and
 * passes brightness changes on. Text sizes and weights come from one table that does not depend on
 * the theme.
 */
#include "app/quran_theme.h"

#include "app/app_fonts.h"

#include <array>
#include <iterator>

namespace vorlan {

namespace {

// Works on its own copy and replaces the alpha instead of multiplying it: a colour that already
// has alpha 0.58 comes back with 0.12 when asked for 0.12, not with 0.07.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

// `tint` laid over `base` by its alpha, as QML's Qt.tint() does.
QColor tinted(const QColor &base, const QColor &tint) {
    // The channels are mixed by the tint's alpha alone, while the result's alpha adds what the
    // tint leaves of the base. With a tint at 0.12 over white at 0.62, a tint red of 0.5 gives 0.5
    // * 0.12 + 1 * 0.88 = 0.94, and the alpha becomes 0.12 + 0.88 * 0.62, about 0.67. A tint with
    // alpha 0 returns the base unchanged.
    const float a = tint.alphaF();
    const float rest = 1.0f - a;
    return QColor::fromRgbF(tint.redF() * a + base.redF() * rest, tint.greenF() * a + base.greenF() * rest,
                            tint.blueF() * a + base.blueF() * rest, a + rest * base.alphaF());
}

// The four values are matched to the members of `ThemeAccentTint` by position, and all are QColor,
// so reordering that struct would swap colours without a compile error. The last one is already
// blended with the card fill: its alpha is about 0.67 over the light theme's card and 0.15 over
// the dark one's.
ThemeAccentTint accentTint(const QColor &accent, const QColor &cardFill) {
    return {accent, withAlpha(accent, 0.16), withAlpha(accent, 0.45),
            tinted(cardFill, withAlpha(accent, 0.12))};
}

// One row of the style table. The size is in pixels and the weight is Qt's own enum, which
// `textWeight` hands out as a number.
struct TextStyleSpec {
    qreal pixelSize;
    QFont::Weight weight;
};

// In the order of TextStyle::Style.
constexpr TextStyleSpec kTextStyles[] = {
    {8, QFont::Black},      {10, QFont::Bold},      {11, QFont::Bold},      {12, QFont::Normal},
    {13, QFont::Normal},    {14, QFont::Normal},    {15, QFont::Bold},      {16, QFont::Bold},
    {17, QFont::Bold},      {18, QFont::Bold},      {19, QFont::Bold},      {20, QFont::Bold},
    {22, QFont::Bold},      {24, QFont::ExtraBold}, {26, QFont::ExtraBold}, {28, QFont::ExtraBold},
    {30, QFont::ExtraBold}, {32, QFont::ExtraBold}, {36, QFont::ExtraBold},
};
// `HeroLarge` is the last style, with value 18, so the table must have 19 rows. A style added
// without a row stops the build, but two rows in the wrong order do not, so the order has to be
// checked by eye.
static_assert(std::size(kTextStyles) == TextStyle::HeroLarge + 1);

// Clamps the index, since the style arrives as a plain int: -1 gives the first row (8 pixels) and
// 99 the last (36 pixels), and no value reads outside the table.
const TextStyleSpec &textStyleSpec(int style) {
    return kTextStyles[qBound(0, style, int(std::size(kTextStyles)) - 1)];
}

} // namespace

// The palette supplies most colours, and the brightness chooses the fixed colours and the
// strengths. The two must belong together, as nothing here checks that a light palette comes with
// `Brightness::Light`. Radii, widths, elevations and font weights are not touched: they keep the
// defaults from the header and so are equal in both themes.
QuranTheme _buildQuranTheme(const AppPalette &palette, Brightness brightness) {
    // `fromRgba` keeps the alpha byte of the palette entry; constructing a QColor directly from a
    // QRgb would drop it and make the colour opaque.
    const auto c = [](QRgb rgba) { return QColor::fromRgba(rgba); };
    const bool light = brightness == Brightness::Light;
    const QColor white(Qt::white);

    // The colours start out as invalid QColors, so each one needs an assignment below. A forgotten
    // one gives no error at build time.
    QuranTheme theme;
    theme.isLight = light;
    theme.fontFamily = QString::fromLatin1(kAppFontFamily);

    // The flag is stored twice, here and on the theme itself, and both copies must come from the
    // same `light`.
    theme.colorScheme.isLight = light;
    theme.colorScheme.primary = c(palette.gold);
    theme.colorScheme.onPrimary = white;
    theme.colorScheme.secondary = c(palette.green);
    theme.colorScheme.onSecondary = white;
    theme.colorScheme.error = QColor::fromRgba(0xFFB3261E);
    theme.colorScheme.onError = white;
    theme.colorScheme.surface = c(palette.bg2);
    theme.colorScheme.onSurface = c(palette.text);

    theme.pageBackground = c(palette.bg);
    // The canvas, the cards and the scheme's surface share `bg2`, while the page and the app bar
    // use `bg`. That difference is what sets a surface apart from the page.
    theme.canvasColor = c(palette.bg2);
    theme.cardColor = c(palette.bg2);
    theme.dividerColor = c(palette.border);

    theme.progressIndicator.color = c(palette.gold);
    theme.progressIndicator.trackColor = c(palette.bg4);

    theme.textSelection.cursorColor = c(palette.gold);
    theme.textSelection.handleColor = c(palette.gold);
    theme.textSelection.selectionColor = withAlpha(c(palette.gold), 0.24);

    theme.appBar.background = c(palette.bg);
    theme.appBar.foreground = c(palette.text);

    theme.bottomNavigationBar.background = c(palette.bg2);
    theme.bottomNavigationBar.selectedColor = c(palette.gold);
    theme.bottomNavigationBar.unselectedColor = c(palette.text3);

    theme.navigationRail.background = c(palette.bg2);
    theme.navigationRail.selectedColor = c(palette.gold);
    theme.navigationRail.unselectedColor = c(palette.text3);
    theme.navigationRail.indicatorColor = withAlpha(c(palette.gold), light ? 0.12 : 0.16);

    theme.textField.fillColor = c(palette.bg2);
    theme.textField.borderColor = c(palette.border);
    theme.textField.focusedBorderColor = c(palette.gold);
    theme.textField.labelColor = c(palette.text2);
    theme.textField.hintColor = c(palette.text3);

    theme.divider.color = c(palette.border);

    theme.bottomSheet.background = c(palette.bg);
    theme.bottomSheet.modalBackground = c(palette.bg);

    theme.dialog.background = c(palette.bg2);
    theme.dialog.titleColor = c(palette.text);
    theme.dialog.contentColor = c(palette.text2);

    theme.buttons.textButtonColor = c(palette.gold);
    theme.buttons.outlinedTextColor = c(palette.text);
    theme.buttons.outlinedBorderColor = c(palette.border);
    theme.buttons.raisedBackground = c(palette.gold);
    theme.buttons.raisedTextColor = white;

    // The content colour is white in both themes, so the light theme needs a dark bar of its own
    // here instead of one of its palette's backgrounds.
    theme.snackBar.background = light ? QColor::fromRgba(0xFF27211A) : c(palette.bg3);
    theme.snackBar.actionColor = c(palette.gold);
    theme.snackBar.contentColor = white;

    // Filled before the sections below, which read their base colours back through `p`. Moving
    // this block down would derive them from invalid colours.
    ThemePaletteColors &p = theme.palette;
    p.bg = c(palette.bg);
    p.bg2 = c(palette.bg2);
    p.bg3 = c(palette.bg3);
    p.bg4 = c(palette.bg4);
    p.gold = c(palette.gold);
    p.gold2 = c(palette.gold2);
    p.green = c(palette.green);
    p.text = c(palette.text);
    p.text2 = c(palette.text2);
    p.text3 = c(palette.text3);
    p.border = c(palette.border);
    p.meccan = c(palette.meccan);
    p.medinan = c(palette.medinan);

    const QColor gold = p.gold;
    const QColor black(Qt::black);
    // The error red is the same in both themes; only its strength differs.
    const QColor errorRed = QColor::fromRgbF(0.86f, 0.2f, 0.18f);
    // Both arguments are ARGB with the alpha in the first byte. Most are opaque, but the dock's
    // edge passes 0x1FC18B2B, whose 0x1F is 31 of 255, or about 12 percent.
    const auto pick = [light](QRgb lightColour, QRgb darkColour) {
        return QColor::fromRgba(light ? lightColour : darkColour);
    };

    ThemeTokens &t = theme.tokens;
    t.focusRing = gold;
    t.accentFaint = withAlpha(gold, 0.09);
    t.accentSoft = withAlpha(gold, 0.12);
    t.accentHover = withAlpha(gold, 0.14);
    t.accentPressed = withAlpha(gold, 0.2);
    t.accentTrack = withAlpha(gold, 0.25);
    t.accentRing = withAlpha(gold, 0.35);
    t.accentBorder = withAlpha(gold, 0.42);
    t.onAccent = pick(0xFFFFFFFF, 0xFF15120C);
    t.onAccentLabel = black;
    t.disabledIcon = withAlpha(p.text3, 0.35);
    t.errorText = pick(0xFFB3261E, 0xFFFF8A80);
    t.errorFill = withAlpha(errorRed, light ? 0.09 : 0.14);
    t.errorBorder = withAlpha(errorRed, 0.4);
    t.successFill = withAlpha(p.green, 0.10);
    t.successBorder = withAlpha(p.green, 0.5);
    // White in both themes, but a dark page needs only a trace of it to lift a card. The accent
    // tints at the end are blended over this value, so it has to be set before them.
    t.cardFill = withAlpha(white, light ? 0.62 : 0.035);
    // Black darkens a light surface and white brightens a dark one, so the track shows on both.
    // The bar's rail, hover and pressed colours follow the same pattern.
    t.sliderTrack = light ? withAlpha(black, 0.08) : withAlpha(white, 0.1);
    t.sliderHandleBorder = pick(0xFFFFFFFF, 0xFF1B1B27);
    t.scrim = withAlpha(black, light ? 0.28 : 0.5);
    t.scrollHandle = p.text3;
    t.heroShadow = light ? QColor::fromRgbF(0.2f, 0.14f, 0.05f, 0.22f) : withAlpha(black, 0.5);
    t.heroTitle = white;
    t.heroText = withAlpha(white, 0.86);
    t.heroSoftText = withAlpha(white, 0.6);
    t.heroPillFill = withAlpha(white, 0.09);
    t.heroPillBorder = withAlpha(white, 0.14);
    t.heroPillIcon = withAlpha(white, 0.88);
    t.heroPillText = withAlpha(white, 0.9);
    t.heroChipFill = withAlpha(black, 0.24);
    t.heroChipBorder = withAlpha(white, 0.08);
    t.heroChipIcon = withAlpha(white, 0.78);
    t.heroChipText = withAlpha(white, 0.84);
    t.orbIcon = QColor::fromRgba(0xFF15120C);
    t.orbSpinner = white;
    t.accentChipFill = withAlpha(gold, 0.18);
    t.accentChipBorder = withAlpha(gold, 0.34);
    t.sheetButtonText = pick(0xFF221D16, 0xFF000000);
    t.quickActionFill = withAlpha(gold, 0.10);
    t.quickActionRing = withAlpha(gold, 0.30);
    t.logoPlate = white;
    t.logoPlateBorder = withAlpha(black, 0.08);
    // Dark in both themes, as the badge's gold mark needs.
    t.donationBadgeStart = QColor::fromRgba(0xFF2B2F45);
    t.donationBadgeEnd = QColor::fromRgba(0xFF12141F);

    ThemeDock &d = theme.dock;
    d.band = pick(0xFFF7EFDF, 0xFF10141D);
    d.edge = pick(0x1FC18B2B, 0x14FFFFFF);
    d.shadow = withAlpha(black, light ? 0.05 : 0.22);
    // The light dock uses fixed colours of its own, so a change to the light palette's gold does
    // not reach it. The dark dock does follow its palette.
    d.selected = light ? QColor::fromRgba(0xFFB07A13) : gold;
    d.unselected = light ? QColor::fromRgba(0xFF9C9385) : withAlpha(p.text, 0.58);
    // A pressed tab is tinted with its own colour.
    d.selectedPressed = withAlpha(d.selected, 0.12);
    // Since the alpha is replaced, the dark theme's unselected colour goes from 0.58 to 0.12 here.
    // Both pressed colours read a tab colour that must already be set.
    d.unselectedPressed = withAlpha(d.unselected, 0.12);

    ThemeNowPlayingBar &b = theme.bar;
    b.text = pick(0xFF221D16, 0xFFF4F1EA);
    b.subtleText = withAlpha(b.text, 0.62);
    b.frame = light ? withAlpha(gold, 0.2) : withAlpha(white, 0.1);
    b.chip = withAlpha(white, light ? 0.55 : 0.06);
    b.shadow = light ? QColor::fromRgbF(0.3f, 0.2f, 0.05f, 0.14f) : withAlpha(black, 0.4);
    b.gradientStart = pick(0xFFFFF8EA, 0xFF222538);
    b.gradientMiddle = pick(0xFFF7E9CE, 0xFF171A29);
    b.gradientEnd = pick(0xFFEFDBB6, 0xFF0E1019);
    b.ripple = light ? QColor::fromRgbF(0.6f, 0.42f, 0.07f, 0.1f) : withAlpha(white, 0.06);
    b.rail = light ? withAlpha(black, 0.07) : withAlpha(white, 0.1);
    // Each theme keeps one hue from end to end and only lowers its alpha, gold to 0.58 in the
    // light theme and white from 0.96 to 0.58 in the dark one.
    b.progressStart = light ? gold : withAlpha(white, 0.96);
    b.progressEnd = light ? withAlpha(gold, 0.58) : withAlpha(white, 0.58);
    b.badgeFill = light ? withAlpha(gold, 0.14) : withAlpha(white, 0.08);
    b.badgeText = light ? gold : white;
    b.liveHalo = light ? withAlpha(gold, 0.35) : withAlpha(white, 0.28);
    b.liveDot = withAlpha(white, 0.9);
    // The fully transparent colour takes the outline away in the dark theme, so the bar can draw
    // the same border in both.
    b.liveDotBorder = light ? gold : QColor(Qt::transparent);
    b.idleDot = withAlpha(p.text3, 0.45);
    b.hover = light ? withAlpha(black, 0.05) : withAlpha(white, 0.08);
    b.pressed = light ? withAlpha(black, 0.1) : withAlpha(white, 0.14);
    b.closeHover = light ? withAlpha(black, 0.07) : withAlpha(white, 0.1);
    b.playFill = gold;
    // `darker(112)` divides the colour's HSV value by 1.12, leaving about 89 percent of its
    // brightness with the hue unchanged.
    b.playPressed = gold.darker(112);
    b.onPlay = white;

    ThemeSpotlight &sp = theme.spotlight;
    sp.text = pick(0xFF231E17, 0xFFF2F0E8);
    sp.dimText = light ? withAlpha(QColor::fromRgba(0xFF4A4337), 0.55) : withAlpha(sp.text, 0.42);
    sp.border = light ? withAlpha(gold, 0.16) : withAlpha(white, 0.08);
    sp.gradientTop = pick(0xFFFFFBF3, 0xFF1C1C2B);
    sp.gradientBottom = pick(0xFFF4EADA, 0xFF13131E);
    sp.shadow = light ? QColor::fromRgbF(0.36f, 0.25f, 0.08f, 0.10f) : withAlpha(black, 0.38);

    ThemeIntro &in = theme.intro;
    in.gradientTop = pick(0xFFF7F1E4, 0xFF181825);
    in.disc = pick(0xFFFFF9EC, 0xFF151525);
    in.discBorder = withAlpha(gold, 0.34);
    // The glow keeps the dark theme's gold in both themes.
    in.glow = QColor::fromRgba(0x22D4A853);
    // The two factors multiply to an alpha of 0.09.
    in.halo = withAlpha(gold, 0.36 * 0.25);
    in.ring = withAlpha(gold, 0.24);
    in.bead = withAlpha(gold, 0.5);
    in.track = light ? QColor::fromRgba(0xFFE5D7BE) : p.bg4;
    in.tagline = withAlpha(p.text2, 0.92);

    ThemeHome &h = theme.home;
    h.logoWord = pick(0xFF221D16, 0xFFFFFFFF);
    h.logoTagline = pick(0xFF6E6457, 0xFF8B8C97);
    // Fixed instead of taken from the palette, and set first because the pill, the active chip's
    // border and the placeholder tile are derived from it.
    h.prayerGold = QColor::fromRgba(0xFFD4A853);
    h.prayerTeal = QColor::fromRgba(0xFF26D6CB);
    h.prayerName = pick(0xFF221D16, 0xFFFFFFFF);
    h.prayerPillFill = light ? withAlpha(h.prayerGold, 0.16) : withAlpha(white, 0.1);
    h.prayerPillText = light ? QColor::fromRgba(0xFF6B4E12) : withAlpha(white, 0.9);
    h.skyline = withAlpha(QColor::fromRgba(0xFF0A0F18), 0.95);
    // The text side of the panel: a pale cream or a deep navy fading towards the scene.
    const QColor panelCard = pick(0xFFFFF7E8, 0xFF0D1424);
    const std::array<qreal, 4> scrim =
        light ? std::array<qreal, 4>{1.0, 0.9, 0.4, 0.07} : std::array<qreal, 4>{1.0, 0.95, 0.7, 0.13};
    // The four stops share one colour and differ only in alpha, so the fade does not shift in hue.
    // It starts opaque and ends at 0.07 in the light theme and 0.13 in the dark one.
    h.scrim0 = withAlpha(panelCard, scrim[0]);
    h.scrim1 = withAlpha(panelCard, scrim[1]);
    h.scrim2 = withAlpha(panelCard, scrim[2]);
    h.scrim3 = withAlpha(panelCard, scrim[3]);
    h.topShade = withAlpha(black, light ? 0.03 : 0.1);
    h.sceneShade = withAlpha(black, light ? 0.04 : 0.12);
    h.clear = QColor(Qt::transparent);
    h.panelShadow = withAlpha(black, light ? 0.12 : 0.4);
    h.timelineFill = light ? withAlpha(white, 0.7) : QColor::fromRgba(0xFF121A2B);
    h.timelineBorder = light ? withAlpha(gold, 0.18) : withAlpha(white, 0.07);
    h.chipActiveFill = pick(0xFFFFFCF5, 0xFF1E293B);
    h.chipActiveBorder = withAlpha(h.prayerGold, 0.9);
    h.chipText = pick(0xFF5A4632, 0xFFB8C4D6);
    h.placeholderFill = light ? withAlpha(white, 0.75) : QColor::fromRgba(0xFF141B2A);
    h.placeholderTile = withAlpha(h.prayerGold, 0.16);
    h.reflectionAccent = QColor::fromRgba(0xFF5D8DE1);
    h.reflectionTint = withAlpha(h.reflectionAccent, 0.14);
    h.reflectionBorder = withAlpha(h.reflectionAccent, light ? 0.22 : 0.3);
    h.reflectionTitle = pick(0xFF2B2118, 0xFFF5F3EE);
    h.reflectionBody = pick(0xFF6F6458, 0xFFA9B4C6);
    h.reflectionStart = pick(0xFFFFFBF3, 0xFF161B29);
    // The second card colour, blended slightly toward the accent.
    const QColor second = pick(0xFFF6EEDF, 0xFF121725);
    // Each channel moves this fraction of the way to the accent. In the light theme red goes from
    // 246 towards 93, so 246 - 153 * 0.08 is about 234, while blue stays at 223 because the
    // accent's 225 is so close. The result is opaque.
    const qreal blend = light ? 0.08 : 0.18;
    h.reflectionEnd =
        QColor::fromRgbF(float(second.redF() + (h.reflectionAccent.redF() - second.redF()) * blend),
                         float(second.greenF() + (h.reflectionAccent.greenF() - second.greenF()) * blend),
                         float(second.blueF() + (h.reflectionAccent.blueF() - second.blueF()) * blend));
    h.reflectionShadow = light ? withAlpha(QColor::fromRgba(0xFF5D8DE1), 0.12) : QColor(Qt::transparent);
    h.meccanFill = withAlpha(p.meccan, 0.13);
    h.medinanFill = withAlpha(p.medinan, 0.13);
    h.bannerBorder = withAlpha(gold, 0.22);

    t.badgeFill = withAlpha(p.text3, 0.1);
    t.accentBadgeFill = withAlpha(gold, 0.1);
    // These come last because they need both the palette copy and `cardFill`. All three are
    // blended over the same fill, so their emphasised cards have equal opacity and differ only in
    // hue.
    theme.goldTint = accentTint(gold, t.cardFill);
    theme.greenTint = accentTint(p.green, t.cardFill);
    theme.medinanTint = accentTint(p.medinan, t.cardFill);
    return theme;
}

// Built on the first call, and C++ runs that initialisation once even if several threads arrive
// together. Later calls return the same object, and its address matters: `ThemeBinding::current`
// compares it.
const QuranTheme &quranLightTheme() {
    static const QuranTheme theme = _buildQuranTheme(kLightPalette, Brightness::Light);
    return theme;
}

const QuranTheme &quranDarkTheme() {
    static const QuranTheme theme = _buildQuranTheme(kDarkPalette, Brightness::Dark);
    return theme;
}

// Reads the brightness at each call and caches nothing, so a reference kept from an earlier call
// still names the old theme after a switch. Anything other than `Light` gives the dark theme.
const QuranTheme &activeQuranTheme() {
    return activeAppBrightness() == Brightness::Light ? quranLightTheme() : quranDarkTheme();
}

bool isLightTheme(const QuranTheme &theme) {
    return theme.isLight;
}

QColor adaptiveColor(const QuranTheme &theme) {
    return QColor::fromRgba(isLightTheme(theme) ? 0xFFF1E6D1 : 0xFF171723);
}

qreal ThemeBinding::textSize(int style) const {
    return textStyleSpec(style).pixelSize;
}

// The enum turns into Qt's numeric weight, for instance 400 for `Body` and 700 for `Title`.
int ThemeBinding::textWeight(int style) const {
    return textStyleSpec(style).weight;
}

// `Ui` has no case of its own: it falls to the default together with any unknown number, and both
// get the app's face. The empty string for `Arabic` tells the caller to use the family its text
// names.
QString ThemeBinding::faceFamily(int face) const {
    switch (face) {
    case TextStyle::Card:
        return cardFontFamily();
    case TextStyle::Latin:
        return latinFontFamily();
    case TextStyle::Emoji:
        return QString::fromLatin1(kEmojiFontFamily);
    case TextStyle::Arabic:
        return {};
    default:
        return fontFamily();
    }
}

// QFont takes whole pixels, so the size is rounded, which changes nothing for the sizes now in the
// table. Any negative weight means the style's own: `font(Body)` is 14 pixels at 400, and
// `font(Body, 700)` is the same size in bold.
QFont ThemeBinding::font(int style, int weight) const {
    QFont font(fontFamily());
    font.setPixelSize(qRound(textSize(style)));
    font.setWeight(QFont::Weight(weight >= 0 ? weight : textWeight(style)));
    return font;
}

// Creates both wrappers at once, which also builds both themes, so a later switch of brightness
// only chooses between existing objects. As children of this object they are deleted with it.
ThemeBinding::ThemeBinding(QObject *parent)
    : QObject(parent), m_light(new ThemeObject(quranLightTheme(), this)),
      m_dark(new ThemeObject(quranDarkTheme(), this)) {
    // Connects signal to signal, so each change of the notifier is emitted again as `changed` with
    // no slot between. Qt drops the connection when either object is destroyed.
    connect(&ActiveBrightnessNotifier::instance(), &ActiveBrightnessNotifier::changed, this,
            &ThemeBinding::changed);
}

} // namespace vorlan
