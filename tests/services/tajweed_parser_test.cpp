/*
 * Checks how tajweed markup is split into runs of text with an optional colour, and which rule
 * letters have a colour. The parsing cases form a table whose rows become separately named tests;
 * the colours are checked directly against the lookup function. The printing helpers let a failed
 * comparison show readable runs.
 */
#include "app/services/tajweed_parser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vorlan {

// GoogleTest finds this through the namespace of TajweedRun, so it must stay outside the unnamed
// namespace below.
void PrintTo(const TajweedRun &run, std::ostream *out) {
    *out << '"' << run.text.toStdString() << '"';
    if (run.colour)
        *out << ' ' << run.colour->name(QColor::HexArgb).toStdString();
}

namespace {

constexpr QRgb kGrey = 0xFFAAAAAA;
constexpr QRgb kQalqalah = 0xFFDD0008;

TajweedRun plain(const QString &text) {
    return {text, std::nullopt};
}
// fromRgba takes the alpha from the top byte, whereas fromRgb would ignore it.
TajweedRun coloured(const QString &text, QRgb argb) {
    return {text, QColor::fromRgba(argb)};
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// without spaces.
struct ParseCase {
    const char *name;
    QString markup;
    QList<TajweedRun> runs;
};

void PrintTo(const ParseCase &c, std::ostream *out) {
    *out << c.name;
}

class TajweedParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TajweedParseTest, GivesTheRunsOfTheMarkup) {
    // The division into runs counts too: neighbouring runs without a colour are not joined, so
    // "a[z:5[x]b" gives three.
    EXPECT_EQ(parseTajweed(GetParam().markup), GetParam().runs);
}

// In "ab[h:1[c]d" the text before the first bracket is plain, h:1 is the code and c the content up
// to the closing bracket. The part from the colon on does not affect the colour. Without a second
// opening bracket the rest is dropped, so "ab[]cd" leaves only ab. The first closing bracket ends
// a piece, which is why "[h[a[b]c]" gives "a[b" and a plain "c]".
INSTANTIATE_TEST_SUITE_P(
    Markup, TajweedParseTest,
    ::testing::Values(
        ParseCase{"Empty", QString(), {}},
        ParseCase{"PlainOnly", QStringLiteral("abc: d]"), {plain(QStringLiteral("abc: d]"))}},
        ParseCase{
            "PieceWithIdentifier",
            QStringLiteral("ab[h:1[c]d"),
            {plain(QStringLiteral("ab")), coloured(QStringLiteral("c"), kGrey), plain(QStringLiteral("d"))}},
        ParseCase{
            "PieceWithoutIdentifier", QStringLiteral("[q[x]"), {coloured(QStringLiteral("x"), kQalqalah)}},
        ParseCase{"UnknownCodeIsItsOwnBaseRun",
                  QStringLiteral("a[z:5[x]b"),
                  {plain(QStringLiteral("a")), plain(QStringLiteral("x")), plain(QStringLiteral("b"))}},
        ParseCase{"TwoLetterCodeHasNoColour", QStringLiteral("[hh[x]"), {plain(QStringLiteral("x"))}},
        ParseCase{"UpperCaseCodeHasNoColour", QStringLiteral("[H[x]"), {plain(QStringLiteral("x"))}},
        ParseCase{"EmptyCodeHasNoColour", QStringLiteral("[[x]"), {plain(QStringLiteral("x"))}},
        ParseCase{"EmptyContentEmitsNothing",
                  QStringLiteral("a[h:1[]b"),
                  {plain(QStringLiteral("a")), plain(QStringLiteral("b"))}},
        ParseCase{"NoSecondBracketDropsTheRest", QStringLiteral("ab[h:12"), {plain(QStringLiteral("ab"))}},
        ParseCase{"ClosedAtOnceDropsTheRest", QStringLiteral("ab[]cd"), {plain(QStringLiteral("ab"))}},
        ParseCase{
            "UnclosedPieceRunsToTheEnd", QStringLiteral("[h[abc"), {coloured(QStringLiteral("abc"), kGrey)}},
        ParseCase{"BracketInsideTheLettersAndAStrayClose",
                  QStringLiteral("[h[a[b]c]"),
                  {coloured(QStringLiteral("a[b"), kGrey), plain(QStringLiteral("c]"))}},
        ParseCase{"AdjacentPieces",
                  QStringLiteral("[n[a][g:3[b]"),
                  {coloured(QStringLiteral("a"), 0xFF537FFF), coloured(QStringLiteral("b"), 0xFFFF7E1E)}},
        // Positions are UTF-16 units: letters outside the basic plane stay whole.
        ParseCase{"ArabicAndSurrogatePairs",
                  QString::fromUtf8("بِسْمِ [m:2[\xF0\x9D\x90\x80ٱ]لل"),
                  {plain(QString::fromUtf8("بِسْمِ ")),
                   coloured(QString::fromUtf8("\xF0\x9D\x90\x80ٱ"), 0xFF000EBC),
                   plain(QString::fromUtf8("لل"))}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TajweedColourTest, EachRuleLetterHasItsOpaqueColourAndNothingElseHasOne) {
    const struct {
        const char *code;
        QRgb argb;
    } table[] = {{"h", 0xFFAAAAAA}, {"s", 0xFFAAAAAA}, {"l", 0xFFAAAAAA}, {"n", 0xFF537FFF},
                 {"p", 0xFF4050FF}, {"m", 0xFF000EBC}, {"q", 0xFFDD0008}, {"o", 0xFF2144C1},
                 {"c", 0xFFD500B7}, {"f", 0xFF9400A8}, {"w", 0xFF58B800}, {"i", 0xFF26BFFD},
                 {"a", 0xFF169777}, {"u", 0xFF169200}, {"d", 0xFFA1A1A1}, {"b", 0xFFA1A1A1},
                 {"g", 0xFFFF7E1E}};
    for (const auto &entry : table) {
        const std::optional<QColor> colour = _colorForRule(QString::fromLatin1(entry.code));
        // Stops here when there is no colour, because the next check reads through the optional.
        ASSERT_TRUE(colour.has_value()) << entry.code;
        // rgba() includes the alpha, so a colour that is not fully opaque would fail.
        EXPECT_EQ(colour->rgba(), entry.argb) << entry.code;
    }
    // The lookup neither trims nor changes case: " h" and "A" have no colour although h and a do.
    for (const char *code : {"", "z", "A", "hh", " h", "1"})
        EXPECT_FALSE(_colorForRule(QString::fromLatin1(code)).has_value()) << '"' << code << '"';
}

} // namespace
} // namespace vorlan
