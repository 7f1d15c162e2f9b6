/*
 * Pins down how a seed text picks one of the five player palettes and which colours each palette
 * holds. The seed's code points are summed after trimming and the remainder by five is the index,
 * so both the rule and the order of the palettes decide which colours a given seed gets.
 */
#include "app/player_palette.h"
#include "app/widgets/player_visuals.h"

#include <QMetaProperty>
#include <QVariant>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

// Works out the expected index for seeds too long to add up by hand. It does not trim or replace
// blank text, so the blank rows below pass "vorlan" to it. For "AB" it gives 65 + 66 = 131, and
// 131 % 5 = 1.
int sumModFive(const QString &text) {
    quint64 sum = 0;
    for (char32_t c : text.toUcs4())
        sum += c;
    return int(sum % 5);
}

TEST(PlayerPalette, PicksBySumOfCodePointsOfTheTrimmedSeed) {
    const struct {
        QString seed;
        int index;
    } cases[] = {
        {"A", 0},                   // 65
        {"AB", 1},                  // 131
        {"  A \t\n", 0},            // blanks around do not count
        {"", sumModFive("vorlan")}, // blank seeds stand for "vorlan"
        {"   ", sumModFive("vorlan")},
        {"vorlan", sumModFive("vorlan")},
        {"C", 2},                                             // 67
        {"D", 3},                                             // 68
        {"E", 4},                                             // 69
        {QString::fromUcs4(U"\U0001F319"), int(0x1F319 % 5)}, // one code point, not two halves
        {"Al-Fatiha:Mishary Alafasy", sumModFive("Al-Fatiha:Mishary Alafasy")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed.toStdString());
        EXPECT_EQ(playerPaletteIndexForSeed(c.seed), c.index);
        EXPECT_EQ(playerPaletteForSeed(c.seed), kPlayerPalettes[c.index]);
    }
    // Case counts: "a" is 97, which leaves 2, while "A" is 65, which leaves 0.
    EXPECT_NE(playerPaletteForSeed("a"), playerPaletteForSeed("A"));
}

TEST(PlayerPalette, HoldsTheFiveFixedColourSets) {
    // Each row is base, deep and accent as opaque ARGB. Swapping two rows would recolour every
    // seed that falls on them.
    const quint32 expected[5][3] = {
        {0xFF10131F, 0xFF1F3B73, 0xFFF1C56A}, {0xFF141214, 0xFF5B1F2C, 0xFFF0C36A},
        {0xFF101926, 0xFF1D5B67, 0xFFDCE7F4}, {0xFF120F22, 0xFF48337D, 0xFFE7BC5F},
        {0xFF08141A, 0xFF21574B, 0xFFF6D38D},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kPlayerPalettes[i].base.rgba(), expected[i][0]) << i;
        EXPECT_EQ(kPlayerPalettes[i].deep.rgba(), expected[i][1]) << i;
        EXPECT_EQ(kPlayerPalettes[i].accent.rgba(), expected[i][2]) << i;
    }
    // QML reads the colours through the gadget's properties.
    const QVariant value = QVariant::fromValue(kPlayerPalettes[2]);
    const QMetaObject &meta = PlayerVisualPalette::staticMetaObject;
    // An unknown name gives index -1 and an invalid property, whose colour would not match below,
    // so renaming the property fails here.
    const QMetaProperty accent = meta.property(meta.indexOfProperty("accent"));
    // The read goes through the address of the palette held inside the variant, so the variant has
    // to stay alive until it is done.
    EXPECT_EQ(accent.readOnGadget(value.constData()).value<QColor>().rgba(), 0xFFDCE7F4u);
}

} // namespace
} // namespace vorlan
