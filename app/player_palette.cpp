/*
 * Picks one of five fixed colour sets from a text seed by summing its characters, with no stored
 * state.
 */
#include "app/player_palette.h"

namespace vorlan {

// A seed yields a position in this list, so reordering the sets recolours existing seeds.
const std::array<PlayerVisualPalette, 5> kPlayerPalettes = {{
    {QColor::fromRgba(0xFF10131F), QColor::fromRgba(0xFF1F3B73), QColor::fromRgba(0xFFF1C56A)},
    {QColor::fromRgba(0xFF141214), QColor::fromRgba(0xFF5B1F2C), QColor::fromRgba(0xFFF0C36A)},
    {QColor::fromRgba(0xFF101926), QColor::fromRgba(0xFF1D5B67), QColor::fromRgba(0xFFDCE7F4)},
    {QColor::fromRgba(0xFF120F22), QColor::fromRgba(0xFF48337D), QColor::fromRgba(0xFFE7BC5F)},
    {QColor::fromRgba(0xFF08141A), QColor::fromRgba(0xFF21574B), QColor::fromRgba(0xFFF6D38D)},
}};

int playerPaletteIndexForSeed(const QString &seed) {
    QString text = seed.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("vorlan");
    quint64 sum = 0;
    // Whole code points, so a character outside the basic plane counts once.
    for (const char32_t codePoint : text.toUcs4())
        sum += codePoint;
    // "ab" sums to 97 + 98 = 195, and 195 % 5 = 0 picks the first set; "ac" gives 196 and the
    // second.
    return int(sum % kPlayerPalettes.size());
}

PlayerVisualPalette playerPaletteForSeed(const QString &seed) {
    return kPlayerPalettes[playerPaletteIndexForSeed(seed)];
}

} // namespace vorlan
