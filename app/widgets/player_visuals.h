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
public:
    QColor base;   // the dark ground of the card or artwork
    QColor deep;   // a deeper tint laid over the base
    QColor accent; // border, glow and ornament

    friend bool operator==(const PlayerVisualPalette &, const PlayerVisualPalette &) = default;
};

extern const std::array<PlayerVisualPalette, 5> kPlayerPalettes;

// The same seed always picks the same set: the sum of the trimmed seed's code points modulo
// five ("vorlan" stands in for a blank seed).
PlayerVisualPalette playerPaletteForSeed(const QString &seed);
int playerPaletteIndexForSeed(const QString &seed);

} // namespace vorlan

Q_DECLARE_METATYPE(vorlan::PlayerVisualPalette)
