#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>
#include <qqmlintegration.h>

#include <array>

namespace vorlan {

// One of the five colour sets that tint the player's hero card and the now-playing artwork.
struct PlayerVisualPalette {
    Q_GADGET
    QML_VALUE_TYPE(playerVisualPalette)
    Q_PROPERTY(QColor base MEMBER base CONSTANT)
    Q_PROPERTY(QColor deep MEMBER deep CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    // The play orb's rings and core, worked out from the accent.
    Q_PROPERTY(QColor orbHalo READ orbHalo CONSTANT)
    Q_PROPERTY(QColor orbHaloBorder READ orbHaloBorder CONSTANT)
    Q_PROPERTY(QColor orbRing READ orbRing CONSTANT)
    Q_PROPERTY(QColor orbRingBorder READ orbRingBorder CONSTANT)
    Q_PROPERTY(QColor orbCoreTop READ orbCoreTop CONSTANT)
    Q_PROPERTY(QColor orbCoreBottom READ orbCoreBottom CONSTANT)
public:
    QColor base;   // the dark ground of the card or artwork
    QColor deep;   // a deeper tint laid over the base
    QColor accent; // border, glow and ornament

    QColor orbHalo() const { return accentWithAlpha(0.08); }
    QColor orbHaloBorder() const { return accentWithAlpha(0.22); }
    QColor orbRing() const { return accentWithAlpha(0.14); }
    QColor orbRingBorder() const { return accentWithAlpha(0.34); }
    QColor orbCoreTop() const { return accent.lighter(108); }
    QColor orbCoreBottom() const { return accent.darker(135); }
    QColor accentWithAlpha(qreal alpha) const {
        QColor color = accent;
        color.setAlphaF(float(alpha));
        return color;
    }

    friend bool operator==(const PlayerVisualPalette &, const PlayerVisualPalette &) = default;
};

extern const std::array<PlayerVisualPalette, 5> kPlayerPalettes;

// The same seed always picks the same set: the sum of the trimmed seed's code points modulo
// five ("vorlan" stands in for a blank seed).
PlayerVisualPalette playerPaletteForSeed(const QString &seed);
int playerPaletteIndexForSeed(const QString &seed);

} // namespace vorlan

Q_DECLARE_METATYPE(vorlan::PlayerVisualPalette)
