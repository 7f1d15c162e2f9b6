/*
 * Checks how an explanation is cut into numbered steps and what stands in for a blank one. The
 * cases show a fixed order: paragraphs first, then sentences packed together, and a cut by length
 * only for a text that neither of those splits. The limits and the sentence marks depend on the
 * script, so some inputs appear with the Arabic flag both on and off.
 */
#include "app/screens/tafsir/tafsir_text.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

QString run(QChar c, int n) {
    return QString(n, c);
}

// n characters ending in a full stop.
QString sentence(QChar c, int n) {
    return run(c, n - 1) + QLatin1Char('.');
}

// Sizes count UTF-16 units and leave out whitespace dropped at a cut, so they need not add up to
// the input's length.
QList<qsizetype> lengthsOf(const QList<TafsirStep> &steps) {
    QList<qsizetype> out;
    for (const TafsirStep &step : steps)
        out << step.text.size();
    return out;
}

TEST(TafsirText, StepsFollowParagraphsThenPackedSentencesThenLength) {
    // With three of 100, two sentences and their space make 100 + 1 + 100 = 201; the third would
    // make 302, so it starts a new step. Three of 90 come to 272, which only the Arabic limit lets
    // through whole.
    const struct {
        const char *name;
        QString text;
        bool arabic;
        QList<qsizetype> lengths;
    } cases[] = {
        {"one sentence of 500", run('a', 500), false, {220, 220, 60}},
        {"one Arabic sentence of 500", run('a', 500), true, {260, 240}},
        {"three of 100 (the joining space counts)",
         sentence('a', 100) + " " + sentence('b', 100) + " " + sentence('c', 100),
         false,
         {201, 100}},
        {"three of 90",
         sentence('a', 90) + " " + sentence('b', 90) + " " + sentence('c', 90),
         false,
         {181, 90}},
        {"three Arabic of 90",
         sentence('a', 90) + " " + sentence('b', 90) + " " + sentence('c', 90),
         true,
         {272}},
        {"a long sentence is never cut", sentence('a', 50) + " " + sentence('b', 400), false, {50, 400}},
        {"two paragraphs of any length", run('a', 600) + "\n  \n" + run('b', 700), false, {600, 700}},
        {"a single line break is no paragraph", run('a', 100) + "\n" + run('b', 100), false, {201}},
        {"a no-break space after a mark ends a sentence",
         sentence('a', 200) + QChar(0x00A0) + sentence('b', 200),
         false,
         {200, 200}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lengthsOf(buildExplanationSteps(c.text, c.arabic)), c.lengths) << c.name;
}

TEST(TafsirText, TheMarksDependOnTheScript) {
    // Halves of 150 are too long to share a step, so a recognised mark gives two; halves of 50 are
    // packed back into one.
    const struct {
        QString text;
        bool arabic;
        int steps;
    } cases[] = {
        {run('a', 150) + "; " + run('b', 150), false, 2},
        {run('a', 150) + ": " + run('b', 150), false, 2},
        {run('a', 150) + "; " + run('b', 150), true, 2}, // not a sentence end: two length pieces
        {run('a', 150) + "? " + run('b', 150), true, 2},
        {run('a', 150) + QChar(0x061F) + " " + run('b', 150), true, 2},
        {run('a', 50) + QChar(0x061F) + " " + run('b', 50), true, 1},
        {run('a', 50) + "? " + run('b', 50), false, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(buildExplanationSteps(c.text, c.arabic).size(), c.steps) << c.text.toStdString();
    // Arabic: "?" ends no sentence, so one 302-unit text is cut by length at 260.
    EXPECT_EQ(lengthsOf(buildExplanationSteps(run('a', 150) + "? " + run('b', 150), true)),
              (QList<qsizetype>{260, 42}));
    // The mark stays with its sentence, and both spaces after it go.
    EXPECT_EQ(splitLongText(run('a', 150) + "?  " + run('b', 150), false),
              (QStringList{run('a', 150) + "?", run('b', 150)}));
}

TEST(TafsirText, AnEmptyTextGivesOneFixedStep) {
    for (const char *blank : {"", "   ", "\n\n \t"}) {
        EXPECT_EQ(buildExplanationSteps(blank, false),
                  (QList<TafsirStep>{{1, "Explanation is not available yet."}}))
            << '"' << blank << '"';
    }
    // Width 3 gives "ab ", "  c" and "d", each trimmed.
    EXPECT_EQ(splitByLength("ab   cd", 3), (QStringList{"ab", "c", "d"}));
    EXPECT_EQ(buildExplanationSteps("One. Two.", false), (QList<TafsirStep>{{1, "One. Two."}}));
}

} // namespace
} // namespace vorlan
