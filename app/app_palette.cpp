/*
 * Keeps one process-wide brightness and answers each colour from the palette that belongs to it. A
 * change is stored first and then announced through the notifier, which PaletteBinding relays to
 * QML so that its bindings read the getters again. The platform's brightness is worked out
 * separately and changes nothing until someone passes it to the setter.
 */
#include "app/app_palette.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace vorlan {

namespace {

Brightness _activeAppBrightness = Brightness::Dark;

PlatformBrightnessSource &platformBrightnessSource() {
    static PlatformBrightnessSource source;
    return source;
}

std::optional<Brightness> paletteBrightness() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return std::nullopt;
    const QPalette palette = QGuiApplication::palette();
    const int window = palette.color(QPalette::Window).lightness();
    const int text = palette.color(QPalette::WindowText).lightness();
    // Light text on a dark window means dark, and the reverse light: window 240 and text 20 give
    // Light. Equal values tell nothing.
    if (window == text)
        return std::nullopt;
    return window > text ? Brightness::Light : Brightness::Dark;
}

} // namespace

Brightness activeAppBrightness() {
    return _activeAppBrightness;
}

const AppPalette &activePalette() {
    return _activeAppBrightness == Brightness::Light ? kLightPalette : kDarkPalette;
}

QColor kBg() {
    return QColor::fromRgba(activePalette().bg);
}
QColor kBg2() {
    return QColor::fromRgba(activePalette().bg2);
}
QColor kBg3() {
    return QColor::fromRgba(activePalette().bg3);
}
QColor kBg4() {
    return QColor::fromRgba(activePalette().bg4);
}
QColor kGold() {
    return QColor::fromRgba(activePalette().gold);
}
QColor kGold2() {
    return QColor::fromRgba(activePalette().gold2);
}
QColor kGreen() {
    return QColor::fromRgba(activePalette().green);
}
QColor kText() {
    return QColor::fromRgba(activePalette().text);
}
QColor kText2() {
    return QColor::fromRgba(activePalette().text2);
}
QColor kText3() {
    return QColor::fromRgba(activePalette().text3);
}
QColor kBorder() {
    // The alpha matters here: the dark border is 0x14FFFFFF, white at 20 of 255, and fromRgba()
    // keeps it where QColor's QRgb constructor would make it opaque.
    return QColor::fromRgba(activePalette().border);
}
QColor kMeccan() {
    return QColor::fromRgba(activePalette().meccan);
}
QColor kMedinan() {
    return QColor::fromRgba(activePalette().medinan);
}

ActiveBrightnessNotifier &ActiveBrightnessNotifier::instance() {
    static ActiveBrightnessNotifier notifier;
    return notifier;
}

void setPlatformBrightnessSource(PlatformBrightnessSource source) {
    platformBrightnessSource() = std::move(source);
}

Brightness platformBrightness() {
    const auto &source = platformBrightnessSource();
    // A source that is set replaces the palette check entirely: if it has no answer, the result is
    // Dark.
    const std::optional<Brightness> hint = source ? source() : paletteBrightness();
    return hint.value_or(Brightness::Dark);
}

void setActiveAppBrightness(Brightness brightness) {
    if (brightness == _activeAppBrightness)
        return;
    // Stored before the signal, so listeners that repaint at once read the new colours.
    _activeAppBrightness = brightness;
    Q_EMIT ActiveBrightnessNotifier::instance().changed();
}

PaletteBinding::PaletteBinding(QObject *parent) : QObject(parent) {
    connect(&ActiveBrightnessNotifier::instance(), &ActiveBrightnessNotifier::changed, this,
            &PaletteBinding::changed);
}

} // namespace vorlan
