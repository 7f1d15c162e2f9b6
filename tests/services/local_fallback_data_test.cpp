/*
 * Compares the built-in surah and reciter data with what it should hold: the list as a whole for
 * order and totals, chosen rows field by field, look-ups by ids that hit and miss, and
 * canonicalizeSurah on records with gaps. Nearly all expected values are literals written out
 * here, so a changed row in the data has to be changed here as well. The tests share no fixture
 * and keep no state between them, so each can run alone and in any order.
 */
#include "app/services/local_fallback_data.h"

#include <gtest/gtest.h>

#include <set>

namespace vorlan {
namespace {

TEST(LocalFallbackData, HoldsAllSurahsInOrder) {
    const QList<Surah> &surahs = LocalFallbackData::surahs();
    // An ASSERT, because the row checks and the verse total below say little about a list of
    // another length.
    ASSERT_EQ(surahs.size(), 114);
    qint64 verses = 0;
    // Starting at 1 also sets the lower bound: the first surah must have a juz of at least 1, and
    // each later one at least that of the row before it.
    qint64 previousJuz = 1;
    for (qsizetype i = 0; i < surahs.size(); ++i) {
        const Surah &surah = surahs[i];
        // Ids count from 1 and the index from 0, so surahs[0] must be 1 and surahs[113] must be
        // 114. That rules out gaps, duplicates and swapped rows in one check.
        EXPECT_EQ(surah.id(), i + 1);
        // Trimmed first, so a name made of blanks counts as empty.
        EXPECT_FALSE(surah.name().trimmed().isEmpty()) << surah.id();
        EXPECT_FALSE(surah.nameEn().trimmed().isEmpty()) << surah.id();
        EXPECT_FALSE(surah.nameTr().trimmed().isEmpty()) << surah.id();
        EXPECT_TRUE(surah.revelation() == "meccan" || surah.revelation() == "medinan") << surah.id();
        // Surahs follow one another through the juz, so where each begins never goes back.
        EXPECT_GE(surah.juz(), previousJuz) << surah.id();
        EXPECT_LE(surah.juz(), 30) << surah.id();
        previousJuz = surah.juz();
        verses += surah.verses();
    }
    // The total notices a wrong verse count in a row that no table below lists, unless two errors
    // cancel out.
    EXPECT_EQ(verses, 6236);
}

TEST(LocalFallbackData, KeepsTheSurahsWrittenOutAsWritten) {
    // One expected row. The tables are looked up by id, so their rows need not be neighbours or
    // cover the list.
    struct Case {
        qint64 id;
        const char *name;
        const char *nameEn;
        const char *nameTr;
        qint64 verses;
        qint64 juz;
        const char *revelation;
    };
    const Case cases[] = {
        {1, "الفاتحة", "Al-Fatihah", "The Opening", 7, 1, "meccan"},
        {3, "آل عمران", "Ali 'Imran", "Family of Imran", 200, 3, "medinan"},
        {13, "الرعد", "Ar-Ra'd", "The Thunder", 43, 13, "medinan"},
        {20, "طه", "Ta-Ha", "Ta-Ha", 135, 16, "meccan"},
        {36, "يس", "Ya-Sin", "Ya Sin", 83, 22, "meccan"},
        {55, "الرحمن", "Ar-Rahman", "The Beneficent", 78, 27, "medinan"},
        {67, "الملك", "Al-Mulk", "The Sovereignty", 30, 29, "meccan"},
        {114, "الناس", "An-Nas", "Mankind", 6, 30, "meccan"},
    };
    for (const Case &c : cases) {
        const std::optional<Surah> surah = LocalFallbackData::surahById(c.id);
        // Dereferencing an empty optional is undefined, so a missing surah ends the test here
        // instead of reaching the lines below.
        ASSERT_TRUE(surah) << c.id;
        // All rows share these lines, so the streamed id is what tells which surah failed.
        EXPECT_EQ(surah->name(), QString::fromUtf8(c.name)) << c.id;
        EXPECT_EQ(surah->nameEn(), c.nameEn) << c.id;
        EXPECT_EQ(surah->nameTr(), c.nameTr) << c.id;
        EXPECT_EQ(surah->verses(), c.verses) << c.id;
        EXPECT_EQ(surah->juz(), c.juz) << c.id;
        EXPECT_EQ(surah->revelation(), c.revelation) << c.id;
    }
}

TEST(LocalFallbackData, GivesTheOtherSurahsTheirRealJuzRevelationAndMeaning) {
    struct Case {
        qint64 id;
        const char *name;
        const char *nameEn;
        const char *nameTr;
        qint64 verses;
        qint64 juz;
        const char *revelation;
    };
    // Several rows differ in revelation within one juz: 21 is meccan and 22 medinan, both in juz
    // 17, and 110 is medinan and 111 meccan, both in juz 30. Data that took the revelation from
    // the juz or from neighbouring rows would fail here.
    const Case cases[] = {
        {21, "الأنبياء", "Al-Anbiya", "The Prophets", 112, 17, "meccan"},
        {22, "الحج", "Al-Hajj", "The Pilgrimage", 78, 17, "medinan"},
        {38, "ص", "Sad", "The Letter \"Saad\"", 88, 23, "meccan"},
        {47, "محمد", "Muhammad", "Muhammad", 38, 26, "medinan"},
        {50, "ق", "Qaf", "The Letter \"Qaf\"", 45, 26, "meccan"},
        {58, "المجادلة", "Al-Mujadila", "The Pleading Woman", 22, 28, "medinan"},
        {76, "الإنسان", "Al-Insan", "The Man", 31, 29, "medinan"},
        {78, "النبأ", "An-Naba", "The Tidings", 40, 30, "meccan"},
        {87, "الأعلى", "Al-Ala", "The Most High", 19, 30, "meccan"},
        {98, "البينة", "Al-Bayyinah", "The Clear Proof", 8, 30, "medinan"},
        {110, "النصر", "An-Nasr", "The Divine Support", 3, 30, "medinan"},
        {111, "المسد", "Al-Masad", "The Palm Fiber", 5, 30, "meccan"},
    };
    for (const Case &c : cases) {
        const std::optional<Surah> surah = LocalFallbackData::surahById(c.id);
        ASSERT_TRUE(surah) << c.id;
        EXPECT_EQ(surah->name(), QString::fromUtf8(c.name)) << c.id;
        EXPECT_EQ(surah->nameEn(), c.nameEn) << c.id;
        EXPECT_EQ(surah->nameTr(), c.nameTr) << c.id;
        EXPECT_EQ(surah->verses(), c.verses) << c.id;
        EXPECT_EQ(surah->juz(), c.juz) << c.id;
        EXPECT_EQ(surah->revelation(), c.revelation) << c.id;
    }
}

TEST(LocalFallbackData, FindsSurahsByNumberOnly) {
    // 0 and 115 lie just outside the range 1 to 114, and -114 would be found by a look-up that
    // dropped the sign.
    for (const qint64 id : {0, 115, -1, -114, 1000})
        EXPECT_EQ(LocalFallbackData::surahById(id), std::nullopt) << id;
    // The highest id must still be found, so the upper bound is inclusive.
    ASSERT_TRUE(LocalFallbackData::surahById(114));
    EXPECT_EQ(LocalFallbackData::surahById(114)->nameEn(), "An-Nas");
}

TEST(LocalFallbackData, HasTheEightReciters) {
    const QList<Reciter> &reciters = LocalFallbackData::reciters();
    // Rows stand in the order the service lists its reciters, since the loop pairs the two by
    // index.
    const std::tuple<const char *, const char *, const char *, bool, const char *> expected[] = {
        {"telvano", "Telvano Marek Al-Derun", "Kuwait", true, "Murattal"},
        {"abdulpavek", "Pavek Orlan Kovat", "Egypt", true, "Murattal"},
        {"velkor", "Ferun Al-Velkor", "Saudi Arabia", true, "Murattal"},
        {"pernol", "Lamir Al-Tabrine", "Saudi Arabia", true, "Murattal"},
        {"sovik", "Sovik Al-Dranels", "Saudi Arabia", true, "Murattal"},
        {"belmor", "Ostrel Vanik Al-Belmor", "Egypt", false, "Murattal"},
        {"korvadel", "Darvel Sonik Al-Korvadel", "Egypt", false, "Murattal"},
        {"alderun_mujawwad", "Telvano Al-Derun (Mujawwad)", "Kuwait", false, "Mujawwad"},
    };
    // The loop indexes expected with the service's own count, so a ninth reciter would read past
    // the end of the array without this stop.
    ASSERT_EQ(reciters.size(), 8);
    std::set<QString> arabicNames;
    for (qsizetype i = 0; i < reciters.size(); ++i) {
        const Reciter &reciter = reciters[i];
        const auto &[id, name, country, popular, style] = expected[i];
        EXPECT_EQ(reciter.id(), id);
        EXPECT_EQ(reciter.name(), name);
        EXPECT_EQ(reciter.country(), country);
        EXPECT_EQ(reciter.popular(), popular) << id;
        EXPECT_EQ(reciter.style(), style) << id;
        EXPECT_TRUE(reciter.supportsVersePlayback()) << id;
        // No row carries a flag of its own, yet flag() is expected to give one for the first
        // reciter below, so it cannot depend on this field being set.
        EXPECT_EQ(reciter.countryFlag(), std::nullopt) << id;
        EXPECT_EQ(reciter.availableSurahIds(), std::nullopt) << id;
        // Written in Arabic script: every letter is an Arabic one.
        bool hasLetter = false;
        for (const QChar c : reciter.nameAr()) {
            if (c.isLetter()) {
                // Without this mark an empty name, or one of spaces alone, would pass because the
                // loop had no letter to check.
                hasLetter = true;
                EXPECT_EQ(c.script(), QChar::Script_Arabic) << id;
            }
        }
        EXPECT_TRUE(hasLetter) << id;
        arabicNames.insert(reciter.nameAr());
    }
    // The set drops duplicates, so eight entries mean that no two reciters share an Arabic name.
    EXPECT_EQ(arabicNames.size(), 8u);
    // Each shows its country's flag.
    EXPECT_EQ(reciters[0].flag(), QString::fromUcs4(U"\U0001F1F0\U0001F1FC"));
}

TEST(LocalFallbackData, FindsRecitersByTrimmedExactId) {
    // Each pair is the id asked for and the id found, with null for no match. Outer blanks are
    // dropped, but a different case ("Pernol") or a mere prefix ("pern") must find nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"pernol", "pernol"},
        {"  pernol\t", "pernol"},
        {"Pernol", nullptr},
        {"", nullptr},
        {"alderun_mujawwad", "alderun_mujawwad"},
        {"pern", nullptr},
    };
    for (const auto &[id, found] : cases) {
        const std::optional<Reciter> reciter = LocalFallbackData::reciterById(QString::fromUtf8(id));
        if (found) {
            ASSERT_TRUE(reciter) << id;
            EXPECT_EQ(reciter->id(), found);
        } else {
            EXPECT_EQ(reciter, std::nullopt) << id;
        }
    }
    // Index 3 is the fourth reciter, whose id is pernol, so the look-up and the list must agree on
    // the name.
    EXPECT_EQ(LocalFallbackData::reciterById(" pernol ")->name(), LocalFallbackData::reciters()[3].name());
}

TEST(LocalFallbackData, CanonicalizeFillsOnlyWhatIsMissing) {
    struct Case {
        Surah given;
        Surah expected;
    };
    const Surah cow = *LocalFallbackData::surahById(2);
    // In the first case the name "-", 0 verses and a blank revelation are filled from the stored
    // row, while the given juz 1 stays. In the second every field but the id counts as missing, so
    // the stored row comes back whole. The third has a value everywhere and keeps it untrimmed,
    // even where it disagrees with the stored row. A double hyphen is a name, not a placeholder.
    // Ids 200 and 0 have no stored row, so nothing is filled.
    const Case cases[] = {
        {Surah(2, "-", "Al-Baqarah", "The Cow", 0, 1, "   "),
         Surah(2, cow.name(), "Al-Baqarah", "The Cow", 286, 1, "medinan")},
        {Surah(2, " \u2014 ", " ", "", -3, 0, ""), cow},
        {Surah(2, "  البقرة ", " Baqara ", " Cow ", 5, 7, " x "),
         Surah(2, "  البقرة ", " Baqara ", " Cow ", 5, 7, " x ")},
        {Surah(2, "--", "", "", 1, 1, "meccan"), Surah(2, "--", "Al-Baqarah", "The Cow", 1, 1, "meccan")},
        {Surah(200, "", "", "", 0, 0, ""), Surah(200, "", "", "", 0, 0, "")},
        {Surah(0, "", "", "", 0, 0, ""), Surah(0, "", "", "", 0, 0, "")},
    };
    for (const Case &c : cases) {
        const Surah result = LocalFallbackData::canonicalizeSurah(c.given);
        // Several cases share id 2, so the given name is added to tell them apart in a failure
        // message.
        const QString label = QString::number(c.given.id()) + " " + c.given.name();
        EXPECT_EQ(result.id(), c.expected.id()) << label.toStdString();
        EXPECT_EQ(result.name(), c.expected.name()) << label.toStdString();
        EXPECT_EQ(result.nameEn(), c.expected.nameEn()) << label.toStdString();
        EXPECT_EQ(result.nameTr(), c.expected.nameTr()) << label.toStdString();
        // For numbers, zero and below count as missing: 0 and -3 become 286, while 5 and 1 are
        // kept.
        EXPECT_EQ(result.verses(), c.expected.verses()) << label.toStdString();
        EXPECT_EQ(result.juz(), c.expected.juz()) << label.toStdString();
        EXPECT_EQ(result.revelation(), c.expected.revelation()) << label.toStdString();
    }
}

} // namespace
} // namespace vorlan
