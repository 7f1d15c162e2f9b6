/*
 * Holds the theme as a tree of plain value structs, together with the objects through which QML
 * reads it. A `QuranTheme` is filled from a palette and a brightness and only read afterwards.
 * `ThemeObject` refers to one such theme and hands out a section at a time, and the singleton
 * `ThemeBinding` offers the light theme, the dark theme and the active one. The sections are
 * constant, so a change of brightness reaches QML through the `changed` signal alone, which makes
 * bindings fetch `current` again. Text styles and the spacing ramp stand beside the themes because
 * they are the same in both.
 */
#pragma once

#include "app/app_fonts.h"
#include "app/app_palette.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vorlan {

// ---- Theme: the component settings built from a palette --------------------------------------

struct ThemeColorScheme {
    // Q_GADGET lets QML read the members of a plain value that is copied like any struct. The
    // macro leaves the class in a private section, which is why each gadget in this header writes
    // `public:` again before its members. A new colour needs three things: the member, a
    // Q_PROPERTY line that makes it visible to QML, and an assignment in `_buildQuranTheme`.
    Q_GADGET
    QML_VALUE_TYPE(themeColorScheme)
    Q_PROPERTY(bool isLight MEMBER isLight CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
public:
    // Set from the same flag as `QuranTheme::isLight`, so the two agree.
    bool isLight = false;
    // An `on` colour is meant for what is drawn on its partner. The builder makes three of them
    // white in both themes; `onSurface` is the palette's text colour instead, since the surface
    // itself changes between light and dark.
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface;
};

struct ThemeProgressIndicator {
    Q_GADGET
    QML_VALUE_TYPE(themeProgressIndicator)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QColor trackColor MEMBER trackColor CONSTANT)
public:
    // The indicator takes the accent gold and its track takes `bg4`, so both follow the palette
    // and need no choice by brightness.
    QColor color, trackColor;
};

struct ThemeTextSelection {
    Q_GADGET
    QML_VALUE_TYPE(themeTextSelection)
    Q_PROPERTY(QColor cursorColor MEMBER cursorColor CONSTANT)
    Q_PROPERTY(QColor handleColor MEMBER handleColor CONSTANT)
    Q_PROPERTY(QColor selectionColor MEMBER selectionColor CONSTANT)
public:
    // All three are the accent gold. The selection alone is thinned, to alpha 0.24, so that it
    // lies as a wash around the text and not as a solid block.
    QColor cursorColor, handleColor, selectionColor;
};

struct ThemeAppBar {
    Q_GADGET
    QML_VALUE_TYPE(themeAppBar)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(qreal elevation MEMBER elevation CONSTANT)
    Q_PROPERTY(bool centerTitle MEMBER centerTitle CONSTANT)
    Q_PROPERTY(qreal titlePixelSize MEMBER titlePixelSize CONSTANT)
    Q_PROPERTY(int titleWeight MEMBER titleWeight CONSTANT)
public:
    // The background equals the theme's `pageBackground`. Together with the elevation of 0 this
    // lets the bar merge with the page below it, so changing one of the two colours alone would
    // make an edge appear.
    QColor background, foreground;
    // The builder sets only the colours of this section. The numbers and flags here are therefore
    // the final values, shared by the light and the dark theme.
    qreal elevation = 0;
    bool centerTitle = true;
    qreal titlePixelSize = 18;
    // Weights are plain integers on Qt's scale, where 400 is normal and 700 is bold.
    int titleWeight = 700;
};

struct ThemeBottomNavigationBar {
    Q_GADGET
    QML_VALUE_TYPE(themeBottomNavigationBar)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(qreal elevation MEMBER elevation CONSTANT)
    Q_PROPERTY(QColor selectedColor MEMBER selectedColor CONSTANT)
    Q_PROPERTY(QColor unselectedColor MEMBER unselectedColor CONSTANT)
    Q_PROPERTY(bool showSelectedLabels MEMBER showSelectedLabels CONSTANT)
    Q_PROPERTY(bool showUnselectedLabels MEMBER showUnselectedLabels CONSTANT)
    Q_PROPERTY(bool fixedLayout MEMBER fixedLayout CONSTANT)
public:
    QColor background;
    qreal elevation = 0;
    // The selected entry uses the accent and the others `text3`, the same pair as in
    // `ThemeNavigationRail`, so the two kinds of navigation look alike. Change them together.
    QColor selectedColor, unselectedColor;
    // No code in the builder touches these flags, so they are true in both themes.
    bool showSelectedLabels = true, showUnselectedLabels = true, fixedLayout = true;
};

struct ThemeNavigationRail {
    Q_GADGET
    QML_VALUE_TYPE(themeNavigationRail)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor selectedColor MEMBER selectedColor CONSTANT)
    Q_PROPERTY(int selectedLabelWeight MEMBER selectedLabelWeight CONSTANT)
    Q_PROPERTY(QColor unselectedColor MEMBER unselectedColor CONSTANT)
    Q_PROPERTY(int unselectedLabelWeight MEMBER unselectedLabelWeight CONSTANT)
    Q_PROPERTY(QColor indicatorColor MEMBER indicatorColor CONSTANT)
public:
    QColor background, selectedColor;
    // The selected label is heavier than the others, 700 against 600, so the selection does not
    // depend on colour alone.
    int selectedLabelWeight = 700;
    QColor unselectedColor;
    int unselectedLabelWeight = 600;
    // The accent at low alpha, laid behind the selected entry: 0.12 in the light theme and 0.16 in
    // the dark one, where a fainter tint would be harder to see.
    QColor indicatorColor;
};

struct ThemeTextField {
    Q_GADGET
    QML_VALUE_TYPE(themeTextField)
    Q_PROPERTY(bool filled MEMBER filled CONSTANT)
    Q_PROPERTY(QColor fillColor MEMBER fillColor CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth CONSTANT)
    Q_PROPERTY(QColor focusedBorderColor MEMBER focusedBorderColor CONSTANT)
    Q_PROPERTY(qreal focusedBorderWidth MEMBER focusedBorderWidth CONSTANT)
    Q_PROPERTY(QColor labelColor MEMBER labelColor CONSTANT)
    Q_PROPERTY(QColor hintColor MEMBER hintColor CONSTANT)
    Q_PROPERTY(bool floatingLabel MEMBER floatingLabel CONSTANT)
public:
    bool filled = true;
    QColor fillColor;
    qreal radius = 16;
    // The same border when normal, enabled and disabled.
    QColor borderColor;
    qreal borderWidth = 1;
    QColor focusedBorderColor;
    // Slightly wider than the normal border, 1.2 against 1, so that focus shows in the width as
    // well as in the gold. Code that lays out the field has to allow for the wider of the two.
    qreal focusedBorderWidth = 1.2;
    // The label uses `text2` and the hint `text3`, so the two can be told apart when both are on
    // screen.
    QColor labelColor, hintColor;
    // The label floats when the field has focus or text, and sits at the start edge.
    bool floatingLabel = true;
};

struct ThemeDivider {
    Q_GADGET
    QML_VALUE_TYPE(themeDivider)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(qreal thickness MEMBER thickness CONSTANT)
    Q_PROPERTY(qreal space MEMBER space CONSTANT)
public:
    // The builder takes this from the palette's `border`, as it does `QuranTheme::dividerColor`.
    // Both names give the same colour, and a change to one needs the other.
    QColor color;
    qreal thickness = 1, space = 1;
};

struct ThemeBottomSheet {
    Q_GADGET
    QML_VALUE_TYPE(themeBottomSheet)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor modalBackground MEMBER modalBackground CONSTANT)
    Q_PROPERTY(qreal topRadius MEMBER topRadius CONSTANT)
public:
    // Both are set to the page colour `bg`, so a modal sheet and a plain one look the same unless
    // the builder is changed.
    QColor background, modalBackground;
    qreal topRadius = 28;
};

struct ThemeDialog {
    Q_GADGET
    QML_VALUE_TYPE(themeDialog)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(qreal titlePixelSize MEMBER titlePixelSize CONSTANT)
    Q_PROPERTY(int titleWeight MEMBER titleWeight CONSTANT)
    Q_PROPERTY(QColor titleColor MEMBER titleColor CONSTANT)
    Q_PROPERTY(qreal contentPixelSize MEMBER contentPixelSize CONSTANT)
    Q_PROPERTY(qreal contentLineHeight MEMBER contentLineHeight CONSTANT)
    Q_PROPERTY(QColor contentColor MEMBER contentColor CONSTANT)
public:
    QColor background;
    qreal radius = 24;
    // The title has the size of `TextStyle::Title` but weight 800 where that style has 700, so
    // replacing these numbers with the style would make dialog titles lighter. The content's 14
    // pixels do match `TextStyle::Body`.
    qreal titlePixelSize = 20;
    int titleWeight = 800;
    QColor titleColor;
    qreal contentPixelSize = 14;
    qreal contentLineHeight = 1.45;
    QColor contentColor;
};

struct ThemeButtons {
    Q_GADGET
    QML_VALUE_TYPE(themeButtons)
    Q_PROPERTY(QColor textButtonColor MEMBER textButtonColor CONSTANT)
    Q_PROPERTY(int textButtonWeight MEMBER textButtonWeight CONSTANT)
    Q_PROPERTY(QColor outlinedTextColor MEMBER outlinedTextColor CONSTANT)
    Q_PROPERTY(QColor outlinedBorderColor MEMBER outlinedBorderColor CONSTANT)
    Q_PROPERTY(QColor raisedBackground MEMBER raisedBackground CONSTANT)
    Q_PROPERTY(QColor raisedTextColor MEMBER raisedTextColor CONSTANT)
    Q_PROPERTY(qreal raisedElevation MEMBER raisedElevation CONSTANT)
public:
    QColor textButtonColor;
    int textButtonWeight = 700;
    // The outlined button has no fill colour here: its text uses the palette's text colour and its
    // edge the same `border` as the dividers and text fields.
    QColor outlinedTextColor, outlinedBorderColor;
    // A gold fill with white text in both themes. This differs from `ThemeTokens::onAccent`, which
    // is white in the light theme but nearly black in the dark one.
    QColor raisedBackground, raisedTextColor;
    qreal raisedElevation = 0;
};

// The short message at the bottom of the window.
struct ThemeSnackBar {
    Q_GADGET
    QML_VALUE_TYPE(themeSnackBar)
    Q_PROPERTY(bool floating MEMBER floating CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor actionColor MEMBER actionColor CONSTANT)
    Q_PROPERTY(QColor contentColor MEMBER contentColor CONSTANT)
public:
    bool floating = true;
    // The content is white in both themes, so whatever the background is set to must be dark in
    // both. The builder uses a fixed dark brown for the light theme and `bg3` for the dark one.
    QColor background, actionColor, contentColor;
};

// The palette's thirteen colours under their role names, for QML.
struct ThemePaletteColors {
    Q_GADGET
    QML_VALUE_TYPE(themePaletteColors)
    Q_PROPERTY(QColor bg MEMBER bg CONSTANT)
    Q_PROPERTY(QColor bg2 MEMBER bg2 CONSTANT)
    Q_PROPERTY(QColor bg3 MEMBER bg3 CONSTANT)
    Q_PROPERTY(QColor bg4 MEMBER bg4 CONSTANT)
    Q_PROPERTY(QColor gold MEMBER gold CONSTANT)
    Q_PROPERTY(QColor gold2 MEMBER gold2 CONSTANT)
    Q_PROPERTY(QColor green MEMBER green CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor text2 MEMBER text2 CONSTANT)
    Q_PROPERTY(QColor text3 MEMBER text3 CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor meccan MEMBER meccan CONSTANT)
    Q_PROPERTY(QColor medinan MEMBER medinan CONSTANT)
public:
    // Plain copies of the palette's entries, converted from packed ARGB numbers to QColor with
    // their alpha kept. The builder fills them before the tokens and the later sections because it
    // reads them back to derive those colours.
    QColor bg, bg2, bg3, bg4, gold, gold2, green, text, text2, text3, border, meccan, medinan;
};

// Colours the controls and cards derive from the palette: tints of the accent, states, and the
// text that sits on fills. A screen names these instead of mixing its own.
struct ThemeTokens {
    Q_GADGET
    QML_VALUE_TYPE(themeTokens)
    // Keyboard focus: a ring in the accent, drawn a gap outside the control's edge.
    Q_PROPERTY(QColor focusRing MEMBER focusRing CONSTANT)
    Q_PROPERTY(qreal focusRingWidth MEMBER focusRingWidth CONSTANT)
    Q_PROPERTY(qreal focusRingGap MEMBER focusRingGap CONSTANT)
    // The accent (gold) at rest, hovered, selected and pressed, its borders and its track.
    Q_PROPERTY(QColor accentFaint MEMBER accentFaint CONSTANT)
    Q_PROPERTY(QColor accentSoft MEMBER accentSoft CONSTANT)
    Q_PROPERTY(QColor accentHover MEMBER accentHover CONSTANT)
    Q_PROPERTY(QColor accentPressed MEMBER accentPressed CONSTANT)
    Q_PROPERTY(QColor accentTrack MEMBER accentTrack CONSTANT)
    Q_PROPERTY(QColor accentRing MEMBER accentRing CONSTANT)
    Q_PROPERTY(QColor accentBorder MEMBER accentBorder CONSTANT)
    // Icons on an accent fill, and labels on a selected chip.
    Q_PROPERTY(QColor onAccent MEMBER onAccent CONSTANT)
    Q_PROPERTY(QColor onAccentLabel MEMBER onAccentLabel CONSTANT)
    Q_PROPERTY(QColor disabledIcon MEMBER disabledIcon CONSTANT)
    Q_PROPERTY(QColor errorText MEMBER errorText CONSTANT)
    Q_PROPERTY(QColor errorFill MEMBER errorFill CONSTANT)
    Q_PROPERTY(QColor errorBorder MEMBER errorBorder CONSTANT)
    Q_PROPERTY(QColor successFill MEMBER successFill CONSTANT)
    Q_PROPERTY(QColor successBorder MEMBER successBorder CONSTANT)
    // The player's section cards, its slider and the dimming behind a sheet.
    Q_PROPERTY(QColor cardFill MEMBER cardFill CONSTANT)
    Q_PROPERTY(QColor sliderTrack MEMBER sliderTrack CONSTANT)
    Q_PROPERTY(QColor sliderHandleBorder MEMBER sliderHandleBorder CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)
    Q_PROPERTY(QColor scrollHandle MEMBER scrollHandle CONSTANT)
    // The hero card is dark in both themes: what is drawn on it is light.
    Q_PROPERTY(QColor heroShadow MEMBER heroShadow CONSTANT)
    Q_PROPERTY(QColor heroTitle MEMBER heroTitle CONSTANT)
    Q_PROPERTY(QColor heroText MEMBER heroText CONSTANT)
    Q_PROPERTY(QColor heroSoftText MEMBER heroSoftText CONSTANT)
    Q_PROPERTY(QColor heroPillFill MEMBER heroPillFill CONSTANT)
    Q_PROPERTY(QColor heroPillBorder MEMBER heroPillBorder CONSTANT)
    Q_PROPERTY(QColor heroPillIcon MEMBER heroPillIcon CONSTANT)
    Q_PROPERTY(QColor heroPillText MEMBER heroPillText CONSTANT)
    Q_PROPERTY(QColor heroChipFill MEMBER heroChipFill CONSTANT)
    Q_PROPERTY(QColor heroChipBorder MEMBER heroChipBorder CONSTANT)
    Q_PROPERTY(QColor heroChipIcon MEMBER heroChipIcon CONSTANT)
    Q_PROPERTY(QColor heroChipText MEMBER heroChipText CONSTANT)
    Q_PROPERTY(QColor orbIcon MEMBER orbIcon CONSTANT)
    Q_PROPERTY(QColor orbSpinner MEMBER orbSpinner CONSTANT)
    // The prayer sheets: a chosen chip's tint and border, and the text on their gold buttons.
    Q_PROPERTY(QColor accentChipFill MEMBER accentChipFill CONSTANT)
    Q_PROPERTY(QColor accentChipBorder MEMBER accentChipBorder CONSTANT)
    Q_PROPERTY(QColor sheetButtonText MEMBER sheetButtonText CONSTANT)
    // The quick actions and the donation sheet: the button's tint and ring, the plate under a
    // payment logo and the badge of a provider without one.
    Q_PROPERTY(QColor quickActionFill MEMBER quickActionFill CONSTANT)
    Q_PROPERTY(QColor quickActionRing MEMBER quickActionRing CONSTANT)
    Q_PROPERTY(QColor logoPlate MEMBER logoPlate CONSTANT)
    Q_PROPERTY(QColor logoPlateBorder MEMBER logoPlateBorder CONSTANT)
    Q_PROPERTY(QColor donationBadgeStart MEMBER donationBadgeStart CONSTANT)
    Q_PROPERTY(QColor donationBadgeEnd MEMBER donationBadgeEnd CONSTANT)
    // A reciter's badges: a quiet one, and the current reciter's in the accent.
    Q_PROPERTY(QColor badgeFill MEMBER badgeFill CONSTANT)
    Q_PROPERTY(QColor accentBadgeFill MEMBER accentBadgeFill CONSTANT)
public:
    QColor focusRing;
    // With the gap of 3 and this width of 2, the ring reaches 5 pixels beyond the control's edge.
    // A parent that clips its content has to leave that much room.
    qreal focusRingWidth = 2;
    qreal focusRingGap = 3;
    // One gold at rising strength in this order: 0.09, 0.12, 0.14, 0.2, 0.25, 0.35 and 0.42. Keep
    // the order when tuning a value, or a pressed control could look weaker than a hovered one.
    QColor accentFaint, accentSoft, accentHover, accentPressed, accentTrack, accentRing, accentBorder;
    // `onAccent` turns from white to nearly black with the theme, but `onAccentLabel` is black in
    // both, so they cannot stand in for each other. `disabledIcon` is `text3` at alpha 0.35.
    QColor onAccent, onAccentLabel, disabledIcon;
    // The error text is opaque and much lighter in the dark theme, to stay readable there. Fill
    // and border are one shared red at low alpha, and the success pair is the palette's green at
    // 0.10 and 0.5.
    QColor errorText, errorFill, errorBorder, successFill, successBorder;
    // `cardFill` is translucent white, so a card takes on some of what lies behind it. It is also
    // the base of each `ThemeAccentTint::emphasisedFill`, so changing it changes those fills too.
    QColor cardFill, sliderTrack, sliderHandleBorder, scrim, scrollHandle;
    // Apart from the shadow, these are white at different alphas and do not depend on the
    // brightness. Placed on an ordinary light page they would hardly be visible.
    QColor heroShadow, heroTitle, heroText, heroSoftText, heroPillFill, heroPillBorder, heroPillIcon,
        heroPillText;
    // A chip's fill is black at 0.24 and so darkens the card, whereas a pill's is white at 0.09
    // and lightens it. That keeps the two apart although both have light text.
    QColor heroChipFill, heroChipBorder, heroChipIcon, heroChipText, orbIcon, orbSpinner;
    // `sheetButtonText` is dark in both themes, because the gold buttons under it are bright in
    // both.
    QColor accentChipFill, accentChipBorder, sheetButtonText;
    // The plate is white in both themes, so a logo drawn on it looks the same in either. Its faint
    // black border at 0.08 gives it an edge where the surroundings are also white.
    QColor quickActionFill, quickActionRing, logoPlate, logoPlateBorder, donationBadgeStart, donationBadgeEnd;
    // Both fills have alpha 0.1 and differ only in hue, `text3` against gold, so the current
    // reciter's badge stands out by colour and not by weight.
    QColor badgeFill, accentBadgeFill;
};

// A tint of one accent: its fill and border on a card, and a card's fill when it stands out.
struct ThemeAccentTint {
    Q_GADGET
    QML_VALUE_TYPE(themeAccentTint)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor emphasisedFill MEMBER emphasisedFill CONSTANT)
public:
    // The order of the members matters, because `accentTint` fills them by position. `fill` and
    // `border` are translucent and go on top of a card. `emphasisedFill` already contains the
    // card's fill, so it takes the place of that fill; drawn over it, the card's white would count
    // twice.
    QColor accent, fill, border, emphasisedFill;
};

// The dock across the bottom of the window.
struct ThemeDock {
    Q_GADGET
    QML_VALUE_TYPE(themeDock)
    Q_PROPERTY(QColor band MEMBER band CONSTANT)
    Q_PROPERTY(QColor edge MEMBER edge CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(QColor selected MEMBER selected CONSTANT)
    Q_PROPERTY(QColor unselected MEMBER unselected CONSTANT)
    Q_PROPERTY(QColor selectedPressed MEMBER selectedPressed CONSTANT)
    Q_PROPERTY(QColor unselectedPressed MEMBER unselectedPressed CONSTANT)
public:
    // The two pressed colours are made from their own tab colour at alpha 0.12, so they follow
    // whenever `selected` or `unselected` is changed in the builder. `edge` carries its alpha in
    // its constants, about 0.12 in the light theme and 0.08 in the dark one.
    QColor band, edge, shadow, selected, unselected, selectedPressed, unselectedPressed;
};

// The now-playing bar above the dock.
struct ThemeNowPlayingBar {
    Q_GADGET
    QML_VALUE_TYPE(themeNowPlayingBar)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor subtleText MEMBER subtleText CONSTANT)
    Q_PROPERTY(QColor frame MEMBER frame CONSTANT)
    Q_PROPERTY(QColor chip MEMBER chip CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(QColor gradientStart MEMBER gradientStart CONSTANT)
    Q_PROPERTY(QColor gradientMiddle MEMBER gradientMiddle CONSTANT)
    Q_PROPERTY(QColor gradientEnd MEMBER gradientEnd CONSTANT)
    Q_PROPERTY(QColor ripple MEMBER ripple CONSTANT)
    Q_PROPERTY(QColor rail MEMBER rail CONSTANT)
    Q_PROPERTY(QColor progressStart MEMBER progressStart CONSTANT)
    Q_PROPERTY(QColor progressEnd MEMBER progressEnd CONSTANT)
    Q_PROPERTY(QColor badgeFill MEMBER badgeFill CONSTANT)
    Q_PROPERTY(QColor badgeText MEMBER badgeText CONSTANT)
    Q_PROPERTY(QColor liveHalo MEMBER liveHalo CONSTANT)
    Q_PROPERTY(QColor liveDot MEMBER liveDot CONSTANT)
    Q_PROPERTY(QColor liveDotBorder MEMBER liveDotBorder CONSTANT)
    Q_PROPERTY(QColor idleDot MEMBER idleDot CONSTANT)
    Q_PROPERTY(QColor hover MEMBER hover CONSTANT)
    Q_PROPERTY(QColor pressed MEMBER pressed CONSTANT)
    Q_PROPERTY(QColor closeHover MEMBER closeHover CONSTANT)
    Q_PROPERTY(QColor playFill MEMBER playFill CONSTANT)
    Q_PROPERTY(QColor playPressed MEMBER playPressed CONSTANT)
    Q_PROPERTY(QColor onPlay MEMBER onPlay CONSTANT)
public:
    // `subtleText` is `text` at alpha 0.62, so it takes its shade from the bar below. In both
    // themes the three gradient stops run from the lightest to the darkest colour.
    QColor text, subtleText, frame, chip, shadow, gradientStart, gradientMiddle, gradientEnd;
    // Most of these are gold or black in the light theme and white in the dark one. The white dot
    // would be lost on the pale bar without its gold border; the dark theme sets that border to
    // transparent because the dot shows by itself.
    QColor ripple, rail, progressStart, progressEnd, badgeFill, badgeText, liveHalo, liveDot, liveDotBorder,
        idleDot;
    // Hover and pressed are washes to lay over the bar, with pressed the stronger: 0.1 against
    // 0.05 in the light theme and 0.14 against 0.08 in the dark one. The play button does not use
    // them, having an opaque darker gold of its own when pressed.
    QColor hover, pressed, closeHover, playFill, playPressed, onPlay;
};

// The verse spotlight's card.
struct ThemeSpotlight {
    Q_GADGET
    QML_VALUE_TYPE(themeSpotlight)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor dimText MEMBER dimText CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor gradientTop MEMBER gradientTop CONSTANT)
    Q_PROPERTY(QColor gradientBottom MEMBER gradientBottom CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
public:
    // In the dark theme `dimText` is `text` at alpha 0.42, but in the light theme it is a separate
    // brown at 0.55, so changing `text` alone moves only the dark pair. The gradient is lighter at
    // the top in both themes.
    QColor text, dimText, border, gradientTop, gradientBottom, shadow;
};

// The intro shown while the app starts.
struct ThemeIntro {
    Q_GADGET
    QML_VALUE_TYPE(themeIntro)
    Q_PROPERTY(QColor gradientTop MEMBER gradientTop CONSTANT)
    Q_PROPERTY(QColor disc MEMBER disc CONSTANT)
    Q_PROPERTY(QColor discBorder MEMBER discBorder CONSTANT)
    Q_PROPERTY(QColor glow MEMBER glow CONSTANT)
    Q_PROPERTY(QColor halo MEMBER halo CONSTANT)
    Q_PROPERTY(QColor ring MEMBER ring CONSTANT)
    Q_PROPERTY(QColor bead MEMBER bead CONSTANT)
    Q_PROPERTY(QColor track MEMBER track CONSTANT)
    Q_PROPERTY(QColor tagline MEMBER tagline CONSTANT)
public:
    // The disc's border, the halo, the ring and the beads are one palette gold at alphas 0.34,
    // 0.09, 0.24 and 0.5. `glow` is a fixed colour instead, so a new palette gold changes the
    // others and leaves the glow behind.
    QColor gradientTop, disc, discBorder, glow, halo, ring, bead, track, tagline;
};

// The home screen: its header, its two cards and the wordmark. The prayer panel's gold and teal,
// its skyline and its timeline's gold border are the same in both themes.
struct ThemeHome {
    Q_GADGET
    QML_VALUE_TYPE(themeHome)
    Q_PROPERTY(QColor logoWord MEMBER logoWord CONSTANT)
    Q_PROPERTY(QColor logoTagline MEMBER logoTagline CONSTANT)
    Q_PROPERTY(QColor prayerGold MEMBER prayerGold CONSTANT)
    Q_PROPERTY(QColor prayerTeal MEMBER prayerTeal CONSTANT)
    Q_PROPERTY(QColor prayerName MEMBER prayerName CONSTANT)
    Q_PROPERTY(QColor prayerPillFill MEMBER prayerPillFill CONSTANT)
    Q_PROPERTY(QColor prayerPillText MEMBER prayerPillText CONSTANT)
    Q_PROPERTY(QColor skyline MEMBER skyline CONSTANT)
    Q_PROPERTY(QColor scrim0 MEMBER scrim0 CONSTANT)
    Q_PROPERTY(QColor scrim1 MEMBER scrim1 CONSTANT)
    Q_PROPERTY(QColor scrim2 MEMBER scrim2 CONSTANT)
    Q_PROPERTY(QColor scrim3 MEMBER scrim3 CONSTANT)
    Q_PROPERTY(QColor topShade MEMBER topShade CONSTANT)
    Q_PROPERTY(QColor sceneShade MEMBER sceneShade CONSTANT)
    Q_PROPERTY(QColor clear MEMBER clear CONSTANT)
    Q_PROPERTY(QColor panelShadow MEMBER panelShadow CONSTANT)
    Q_PROPERTY(QColor timelineFill MEMBER timelineFill CONSTANT)
    Q_PROPERTY(QColor timelineBorder MEMBER timelineBorder CONSTANT)
    Q_PROPERTY(QColor chipActiveFill MEMBER chipActiveFill CONSTANT)
    Q_PROPERTY(QColor chipActiveBorder MEMBER chipActiveBorder CONSTANT)
    Q_PROPERTY(QColor chipText MEMBER chipText CONSTANT)
    Q_PROPERTY(QColor placeholderFill MEMBER placeholderFill CONSTANT)
    Q_PROPERTY(QColor placeholderTile MEMBER placeholderTile CONSTANT)
    Q_PROPERTY(QColor reflectionAccent MEMBER reflectionAccent CONSTANT)
    Q_PROPERTY(QColor reflectionTint MEMBER reflectionTint CONSTANT)
    Q_PROPERTY(QColor reflectionBorder MEMBER reflectionBorder CONSTANT)
    Q_PROPERTY(QColor reflectionTitle MEMBER reflectionTitle CONSTANT)
    Q_PROPERTY(QColor reflectionBody MEMBER reflectionBody CONSTANT)
    Q_PROPERTY(QColor reflectionStart MEMBER reflectionStart CONSTANT)
    Q_PROPERTY(QColor reflectionEnd MEMBER reflectionEnd CONSTANT)
    Q_PROPERTY(QColor reflectionShadow MEMBER reflectionShadow CONSTANT)
    Q_PROPERTY(QColor meccanFill MEMBER meccanFill CONSTANT)
    Q_PROPERTY(QColor medinanFill MEMBER medinanFill CONSTANT)
    Q_PROPERTY(QColor bannerBorder MEMBER bannerBorder CONSTANT)
public:
    QColor logoWord, logoTagline;
    // `prayerGold` is separate from the palette's gold, and a change to the palette does not move
    // it. The pill is tinted with it in the light theme but with white in the dark one, so its
    // text colour changes along with the fill.
    QColor prayerGold, prayerTeal, prayerName, prayerPillFill, prayerPillText, skyline;
    // The four scrims belong together as the stops of one gradient, strongest first, and `scrim0`
    // is opaque so that text has a solid ground. `clear` is Qt's transparent, which is black with
    // alpha 0.
    QColor scrim0, scrim1, scrim2, scrim3, topShade, sceneShade, clear, panelShadow;
    // The timeline's fill is white at 0.7 in the light theme, which lets the scene behind show
    // through, but an opaque navy in the dark one.
    QColor timelineFill, timelineBorder, chipActiveFill, chipActiveBorder, chipText;
    // Follows the timeline's fill: translucent white in the light theme, opaque in the dark one.
    // The tile is `prayerGold` at 0.16.
    QColor placeholderFill, placeholderTile;
    // The tint and the border are derived from `reflectionAccent`. `reflectionEnd` is mixed with
    // it in advance and is opaque, so the card's gradient does not depend on what lies behind it.
    // The shadow is fully transparent in the dark theme, which turns it off without a separate
    // flag.
    QColor reflectionAccent, reflectionTint, reflectionBorder, reflectionTitle, reflectionBody,
        reflectionStart, reflectionEnd, reflectionShadow;
    // The first two use the palette's own `meccan` and `medinan` colours at one strength, 0.13, so
    // neither kind of surah stands out more than the other.
    QColor meccanFill, medinanFill, bannerBorder;
};

// The whole theme. QML reads it through `ThemeObject`, section by section.
struct QuranTheme {
    // A default-constructed theme is not usable: it claims to be dark and its colours are invalid.
    // Take one from `quranLightTheme`, `quranDarkTheme` or `_buildQuranTheme`, and pass it by
    // reference because of its size.
    bool isLight = false;
    QString fontFamily;
    ThemeColorScheme colorScheme;
    // Shortcuts for colours that sections also hold: canvas and card equal `colorScheme.surface`,
    // and the divider colour equals `divider.color`. The builder assigns each separately, so
    // nothing but its code keeps them equal.
    QColor pageBackground, canvasColor, cardColor, dividerColor;
    ThemeProgressIndicator progressIndicator;
    ThemeTextSelection textSelection;
    ThemeAppBar appBar;
    ThemeBottomNavigationBar bottomNavigationBar;
    ThemeNavigationRail navigationRail;
    ThemeTextField textField;
    ThemeDivider divider;
    ThemeBottomSheet bottomSheet;
    ThemeDialog dialog;
    ThemeButtons buttons;
    ThemeSnackBar snackBar;
    ThemePaletteColors palette;
    ThemeTokens tokens;
    ThemeDock dock;
    ThemeNowPlayingBar bar;
    ThemeSpotlight spotlight;
    ThemeIntro intro;
    ThemeHome home;
    // Built from the palette's gold, green and medinan colours after `tokens`, since each needs
    // the card fill stored there.
    ThemeAccentTint goldTint, greenTint, medinanTint;
};

// Lengths in pixels on one ramp, for spacing and for corner radii. The steps run by four from
// `xs` to `xxl`; a `Plus` step is two pixels above the step it names.
struct ThemeScale {
    Q_GADGET
    QML_VALUE_TYPE(themeScale)
    Q_PROPERTY(qreal xxs MEMBER xxs CONSTANT)
    Q_PROPERTY(qreal xs MEMBER xs CONSTANT)
    Q_PROPERTY(qreal xsPlus MEMBER xsPlus CONSTANT)
    Q_PROPERTY(qreal sm MEMBER sm CONSTANT)
    Q_PROPERTY(qreal smPlus MEMBER smPlus CONSTANT)
    Q_PROPERTY(qreal md MEMBER md CONSTANT)
    Q_PROPERTY(qreal mdPlus MEMBER mdPlus CONSTANT)
    Q_PROPERTY(qreal lg MEMBER lg CONSTANT)
    Q_PROPERTY(qreal lgPlus MEMBER lgPlus CONSTANT)
    Q_PROPERTY(qreal xl MEMBER xl CONSTANT)
    Q_PROPERTY(qreal xlPlus MEMBER xlPlus CONSTANT)
    Q_PROPERTY(qreal xxl MEMBER xxl CONSTANT)
public:
    // These defaults are the ramp itself: `ThemeBinding` returns an unchanged `ThemeScale` for
    // both `spacing` and `radius`. Changing a step here therefore moves gaps and corners together.
    qreal xxs = 2, xs = 4, xsPlus = 6, sm = 8, smPlus = 10, md = 12, mdPlus = 14, lg = 16, lgPlus = 18,
          xl = 20, xlPlus = 22, xxl = 24;
};

// The kit's text styles, each a size and a weight, and the faces they are drawn in.
namespace TextStyle {
// Q_NAMESPACE gives the namespace the meta-object that Q_ENUM_NS needs, and QML_ELEMENT lets QML
// write `TextStyle.Body`.
Q_NAMESPACE
QML_ELEMENT
enum Style {
    // Each value is the row number of its style in `kTextStyles`, so both lists must change
    // together. `Body`, for example, is 5, and row 5 holds 14 pixels at normal weight. A new style
    // may go anywhere but after `HeroLarge`, because the check on the table's length counts from
    // that name.
    Tiny,
    Micro,
    Tag,
    Caption,
    Small,
    Body,
    Lead,
    Subtitle,
    SubtitleLarge,
    TitleSmall,
    Section,
    Title,
    TitleLarge,
    Headline,
    ScreenTitle,
    Display,
    DisplayLarge,
    Hero,
    HeroLarge,
};
Q_ENUM_NS(Style)
// `Arabic` draws in the family the text names (Amiri unless told); `Emoji` in the colour emoji
// face, or what the system finds in its place. Both draw at the regular weight unless told.
enum Face { Ui, Card, Latin, Arabic, Emoji };
// QML passes these to `ThemeBinding::faceFamily` as plain ints. A new face without a case in that
// function silently gets the app's face, as `Ui` does.
Q_ENUM_NS(Face)
} // namespace TextStyle

// Returns a new theme by value at each call. The two functions below suit ordinary use better,
// because they build only once and the objects they return keep a fixed address.
QuranTheme _buildQuranTheme(const AppPalette &palette, Brightness brightness);
// Built once from the constant palettes.
const QuranTheme &quranLightTheme();
// The reference stays valid until the program ends. `ThemeObject` relies on this, as it stores the
// reference and not a copy.
const QuranTheme &quranDarkTheme();
// The theme that matches the active brightness.
const QuranTheme &activeQuranTheme();

// These follow the given theme, not the active brightness.
bool isLightTheme(const QuranTheme &theme);
// The player screen's card colour: FFF1E6D1 in a light theme, FF171723 in a dark one.
QColor adaptiveColor(const QuranTheme &theme);

// One theme as QML reads it. As a value, `Theme.current` copied the whole theme (3.4 KB) into
// every binding that read one colour of it, and the copies stayed until the script heap was next
// collected; as an object only the section a binding reads is copied.
class ThemeObject : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isLight READ isLight CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(vorlan::ThemeColorScheme colorScheme READ colorScheme CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QColor canvasColor READ canvasColor CONSTANT)
    Q_PROPERTY(QColor cardColor READ cardColor CONSTANT)
    Q_PROPERTY(QColor dividerColor READ dividerColor CONSTANT)
    Q_PROPERTY(vorlan::ThemeProgressIndicator progressIndicator READ progressIndicator CONSTANT)
    Q_PROPERTY(vorlan::ThemeTextSelection textSelection READ textSelection CONSTANT)
    Q_PROPERTY(vorlan::ThemeAppBar appBar READ appBar CONSTANT)
    Q_PROPERTY(vorlan::ThemeBottomNavigationBar bottomNavigationBar READ bottomNavigationBar CONSTANT)
    Q_PROPERTY(vorlan::ThemeNavigationRail navigationRail READ navigationRail CONSTANT)
    Q_PROPERTY(vorlan::ThemeTextField textField READ textField CONSTANT)
    Q_PROPERTY(vorlan::ThemeDivider divider READ divider CONSTANT)
    Q_PROPERTY(vorlan::ThemeBottomSheet bottomSheet READ bottomSheet CONSTANT)
    Q_PROPERTY(vorlan::ThemeDialog dialog READ dialog CONSTANT)
    Q_PROPERTY(vorlan::ThemeButtons buttons READ buttons CONSTANT)
    Q_PROPERTY(vorlan::ThemeSnackBar snackBar READ snackBar CONSTANT)
    Q_PROPERTY(vorlan::ThemePaletteColors palette READ palette CONSTANT)
    Q_PROPERTY(vorlan::ThemeTokens tokens READ tokens CONSTANT)
    Q_PROPERTY(vorlan::ThemeDock dock READ dock CONSTANT)
    Q_PROPERTY(vorlan::ThemeNowPlayingBar bar READ bar CONSTANT)
    Q_PROPERTY(vorlan::ThemeSpotlight spotlight READ spotlight CONSTANT)
    Q_PROPERTY(vorlan::ThemeIntro intro READ intro CONSTANT)
    Q_PROPERTY(vorlan::ThemeHome home READ home CONSTANT)
    Q_PROPERTY(vorlan::ThemeAccentTint goldTint READ goldTint CONSTANT)
    Q_PROPERTY(vorlan::ThemeAccentTint greenTint READ greenTint CONSTANT)
    Q_PROPERTY(vorlan::ThemeAccentTint medinanTint READ medinanTint CONSTANT)
public:
    // Keeps a reference to `theme`, which must therefore outlive this object. A temporary, such as
    // the direct result of `_buildQuranTheme`, would leave it dangling; `ThemeBinding` passes the
    // two static themes.
    ThemeObject(const QuranTheme &theme, QObject *parent) : QObject(parent), m_theme(theme) {}

    bool isLight() const { return m_theme.isLight; }
    QString fontFamily() const { return m_theme.fontFamily; }
    // This getter and the section getters below return a copy of one section, so reading
    // `tokens.focusRing` from QML copies all of `ThemeTokens` but none of the other sections. A
    // new section in `QuranTheme` needs a getter and a Q_PROPERTY line here to reach QML.
    ThemeColorScheme colorScheme() const { return m_theme.colorScheme; }
    QColor pageBackground() const { return m_theme.pageBackground; }
    QColor canvasColor() const { return m_theme.canvasColor; }
    QColor cardColor() const { return m_theme.cardColor; }
    QColor dividerColor() const { return m_theme.dividerColor; }
    ThemeProgressIndicator progressIndicator() const { return m_theme.progressIndicator; }
    ThemeTextSelection textSelection() const { return m_theme.textSelection; }
    ThemeAppBar appBar() const { return m_theme.appBar; }
    ThemeBottomNavigationBar bottomNavigationBar() const { return m_theme.bottomNavigationBar; }
    ThemeNavigationRail navigationRail() const { return m_theme.navigationRail; }
    ThemeTextField textField() const { return m_theme.textField; }
    ThemeDivider divider() const { return m_theme.divider; }
    ThemeBottomSheet bottomSheet() const { return m_theme.bottomSheet; }
    ThemeDialog dialog() const { return m_theme.dialog; }
    ThemeButtons buttons() const { return m_theme.buttons; }
    ThemeSnackBar snackBar() const { return m_theme.snackBar; }
    ThemePaletteColors palette() const { return m_theme.palette; }
    ThemeTokens tokens() const { return m_theme.tokens; }
    ThemeDock dock() const { return m_theme.dock; }
    ThemeNowPlayingBar bar() const { return m_theme.bar; }
    ThemeSpotlight spotlight() const { return m_theme.spotlight; }
    ThemeIntro intro() const { return m_theme.intro; }
    ThemeHome home() const { return m_theme.home; }
    ThemeAccentTint goldTint() const { return m_theme.goldTint; }
    ThemeAccentTint greenTint() const { return m_theme.greenTint; }
    ThemeAccentTint medinanTint() const { return m_theme.medinanTint; }

private:
    // Const and never pointed at another theme, which is what allows each property above to be
    // CONSTANT. A switch of brightness swaps the whole `ThemeObject` instead of changing this one.
    const QuranTheme &m_theme;
};

// `Theme.current` is the theme of the active brightness; `Theme.light` and `Theme.dark` are
// both themes. `isLight` and `adaptiveColor` follow `current`.
class ThemeBinding : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(vorlan::ThemeObject *current READ current NOTIFY changed)
    Q_PROPERTY(vorlan::ThemeObject *light READ light CONSTANT)
    Q_PROPERTY(vorlan::ThemeObject *dark READ dark CONSTANT)
    Q_PROPERTY(bool isLight READ isLight NOTIFY changed)
    Q_PROPERTY(QColor adaptiveColor READ adaptiveColor NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString latinFontFamily READ latinFontFamily CONSTANT)
    Q_PROPERTY(QString cardFontFamily READ cardFontFamily CONSTANT)
    Q_PROPERTY(QString amiriFontFamily READ amiriFontFamily CONSTANT)
    Q_PROPERTY(vorlan::ThemeScale spacing READ spacing CONSTANT)
    Q_PROPERTY(vorlan::ThemeScale radius READ radius CONSTANT)
public:
    // The default argument lets the QML engine create the singleton without arguments.
    explicit ThemeBinding(QObject *parent = nullptr);

    // Tells the themes apart by address, which works because the light and dark functions return
    // the same objects at each call. If `activeQuranTheme` ever returned a theme from elsewhere,
    // this would answer with the dark one.
    ThemeObject *current() const { return &activeQuranTheme() == &quranLightTheme() ? m_light : m_dark; }
    // Available whichever theme is active, since the constructor creates both wrappers. This lets
    // a screen show one theme inside the other.
    ThemeObject *light() const { return m_light; }
    ThemeObject *dark() const { return m_dark; }
    bool isLight() const { return isLightTheme(activeQuranTheme()); }
    // The `vorlan::` prefix is needed: without it the name would find this member, which takes no
    // argument, and not the free function. The same holds for `latinFontFamily`, which would
    // otherwise call itself without end.
    QColor adaptiveColor() const { return vorlan::adaptiveColor(activeQuranTheme()); }
    QString fontFamily() const { return QString::fromLatin1(kAppFontFamily); }
    QString latinFontFamily() const { return vorlan::latinFontFamily(); }
    QString cardFontFamily() const { return QString::fromLatin1(kCardFontFamily); }
    QString amiriFontFamily() const { return QString::fromLatin1(kAmiriFontFamily); }
    // The empty braces produce a `ThemeScale` with its default steps, as they do for `radius`. To
    // let corners differ from gaps, one of the two has to return other values.
    ThemeScale spacing() const { return {}; }
    ThemeScale radius() const { return {}; }

    // Takes a plain int because QML passes enum values that way. A number outside the styles is
    // not an error but is moved to the nearest one, so 19 gives the size of `HeroLarge`, 36.
    Q_INVOKABLE qreal textSize(int style) const;
    Q_INVOKABLE int textWeight(int style) const;
    // The family of a face; empty for `Arabic`, whose text names its own.
    Q_INVOKABLE QString faceFamily(int face) const;
    // A style in the app's face, for the text fields and editors that are not VText; a weight
    // given replaces the style's.
    Q_INVOKABLE QFont font(int style, int weight = -1) const;

Q_SIGNALS:
    // Makes QML bindings on `current`, `isLight` and `adaptiveColor` run again. Code that keeps
    // the object read from `current` gets no signal from that object and has to listen to this
    // one.
    void changed();

private:
    // Both are owned by this object as QObject children and are set once in the constructor, so
    // the pointers given to QML hold for as long as the binding exists.
    ThemeObject *m_light;
    ThemeObject *m_dark;
};

} // namespace vorlan
