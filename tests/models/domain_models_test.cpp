/*
 * Checks how the domain records are read from JSON, and how they fall back on defaults, compare
 * and describe themselves. Most cases take a small valid record, change or drop one key through
 * `with`, and pass the result to the type's `fromJson`, expecting either a field value or a
 * FormatError. The tables hold raw JSON text, so the spelling of a value, such as 2 against 2.0,
 * reaches the parser as written. The base records are shared constants that tests only copy, so
 * the cases do not depend on each other or on their order.
 */
#include "app/core/errors.h"
#include "app/models/library_country.h"
#include "app/models/library_reciter.h"
#include "app/models/library_track.h"
#include "app/models/reciter.h"
#include "app/models/surah.h"
#include "app/models/verse.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <concepts>

namespace vorlan {
namespace {

using Json = nlohmann::ordered_json;

// The object with `key` replaced by `value`, or removed when `value` is empty.
Json with(Json object, const char *key, const char *value) {
    // An empty C string means removal, so an empty JSON text has to be passed as two quote
    // characters. Parsing the text keeps the JSON kind: 7 becomes a number and "7" in quotes a
    // string. The object is a copy, so the caller's constant stays as it was, and removing a key
    // that is not there does nothing.
    if (*value)
        object[key] = Json::parse(value);
    else
        object.erase(key);
    return object;
}

// The keys stand in the order `toJson` writes them. The round-trip test compares the dumped text,
// so moving a key here would fail it.
const Json kSurah = Json::parse(R"({"id": 2, "name": "البقرة", "nameEn": "Al-Baqarah", "nameTr": "The Cow",
                                    "verses": 286, "juz": 1, "revelation": "medinan"})");

TEST(Surah, ReadsEachKeyByItsRule) {
    struct Case {
        const char *key;
        const char *value; // "" removes the key
        bool fails;
    };
    // The required keys fail when absent, while name and nameTr may be absent or null but still
    // fail on another kind. 2.0 fails although its value is whole, because a number written with a
    // fraction is parsed as floating point.
    const Case cases[] = {
        {"id", "", true},
        {"id", "null", true},
        {"id", "2.0", true},
        {"id", "\"2\"", true},
        {"nameEn", "", true},
        {"nameEn", "null", true},
        {"nameEn", "5", true},
        {"verses", "7.0", true},
        {"verses", "", true},
        {"juz", "", true},
        {"juz", "1.5", true},
        {"revelation", "", true},
        {"revelation", "false", true},
        {"name", "3", true},
        {"nameTr", "[]", true},
        {"name", "", false},
        {"name", "null", false},
        {"nameTr", "", false},
        {"nameTr", "null", false},
    };
    for (const Case &c : cases) {
        const Json json = with(kSurah, c.key, c.value);
        if (c.fails)
            EXPECT_THROW(Surah::fromJson(json), FormatError) << c.key << "=" << c.value;
        else
            EXPECT_NO_THROW(Surah::fromJson(json)) << c.key << "=" << c.value;
    }
}

TEST(Surah, MissingNamesTakeTheirDefaults) {
    const Surah full = Surah::fromJson(kSurah);
    EXPECT_EQ(full.id(), 2);
    EXPECT_EQ(full.name(), QStringLiteral("البقرة"));
    EXPECT_EQ(full.nameTr(), "The Cow");
    EXPECT_EQ(full.verses(), 286);
    EXPECT_EQ(full.juz(), 1);
    EXPECT_EQ(full.revelation(), "medinan");

    // Without its own value nameTr borrows nameEn from the same record, here "Al-Baqarah".
    EXPECT_EQ(Surah::fromJson(with(kSurah, "nameTr", "")).nameTr(), "Al-Baqarah");
    EXPECT_EQ(Surah::fromJson(with(kSurah, "nameTr", "null")).nameTr(), "Al-Baqarah");
    EXPECT_EQ(Surah::fromJson(with(kSurah, "name", "")).name(), "");
    EXPECT_EQ(Surah::fromJson(with(kSurah, "name", "null")).name(), "");
}

TEST(Surah, IsMeccanOnlyForTheExactWord) {
    // The inner quotes make each entry a JSON string. The last one is a present but empty text, so
    // the record still reads and is merely not meccan. Case and spaces count, as nothing is
    // trimmed or folded before the comparison.
    const std::pair<const char *, bool> cases[] = {{"\"meccan\"", true},
                                                   {"\"Meccan\"", false},
                                                   {"\" meccan\"", false},
                                                   {"\"medinan\"", false},
                                                   {"\"\"", false}};
    for (const auto &[revelation, meccan] : cases)
        EXPECT_EQ(Surah::fromJson(with(kSurah, "revelation", revelation)).isMeccan(), meccan) << revelation;
}

TEST(Surah, IsTheSameSurahByNumberAlone) {
    // `b` shares nothing with `a` but the number 36 and the juz-independent identity it gives,
    // while `c` copies every field of `a` except the number.
    const Surah a(36, "يس", "Ya-Sin", "Ya Sin", 83, 22, "meccan");
    const Surah b(36, "", "Yasin", "", 0, 0, "");
    const Surah c(37, "يس", "Ya-Sin", "Ya Sin", 83, 22, "meccan");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // What QML compares: the values as variants.
    EXPECT_EQ(QVariant::fromValue(a), QVariant::fromValue(b));
    EXPECT_NE(QVariant::fromValue(a), QVariant::fromValue(c));
    // Stops the build, not just the test, if the two types ever become comparable with each other
    // in the sense of the concept.
    static_assert(!std::equality_comparable_with<Surah, Reciter>);
    // The id has the same digits as the number of `a`, so the variants must differ by type and not
    // by what their ids read.
    const Reciter reciter(QStringLiteral("36"), "n", "", "", std::nullopt, "Murattal", false, true,
                          std::nullopt);
    EXPECT_NE(QVariant::fromValue(a), QVariant::fromValue(reciter));
}

TEST(Surah, WritesTheReadingFormatBack) {
    // kSurah holds every key, so no default is filled in before the record is written back.
    const Surah surah = Surah::fromJson(kSurah);
    EXPECT_EQ(surah.toJson(), kSurah);
    EXPECT_EQ(surah.toJson().dump(), kSurah.dump()); // key order too
}

TEST(Verse, TakesTheSurahNumberFromTheCaller) {
    // The JSON object carries no surah number; the second argument, 18, is where it comes from.
    const Verse verse =
        Verse::fromJson(Json::parse(R"({"verseNumber": 3, "audioUrl": "https://a/3.mp3"})"), 18);
    EXPECT_EQ(verse.verseNumber(), 3);
    EXPECT_EQ(verse.audioUrl(), "https://a/3.mp3");
    EXPECT_EQ(verse.surahNumber(), 18);
    // Each text breaks one rule: verseNumber missing, verseNumber as a string, audioUrl missing,
    // audioUrl null. Null does not pass for a required key.
    for (const char *json : {R"({"audioUrl": "x"})", R"({"verseNumber": "3", "audioUrl": "x"})",
                             R"({"verseNumber": 3})", R"({"verseNumber": 3, "audioUrl": null})"})
        EXPECT_THROW(Verse::fromJson(Json::parse(json), 1), FormatError) << json;
}

// Just the three required keys, so that every optional key shows its default when this record is
// read as it is.
const Json kReciter = Json::parse(R"({"id": "r1", "name": "Reader", "style": "Murattal"})");

TEST(Reciter, ReadsEachKeyByItsRule) {
    // The two flags default in opposite directions, popular to false and verse playback to true.
    // The flag and the surah list stay absent instead of becoming empty, which later lets an
    // absent value be told from an empty one.
    const Reciter plain = Reciter::fromJson(kReciter);
    EXPECT_EQ(plain.nameAr(), "");
    EXPECT_EQ(plain.country(), "");
    EXPECT_EQ(plain.countryFlag(), std::nullopt);
    EXPECT_FALSE(plain.popular());
    EXPECT_TRUE(plain.supportsVersePlayback());
    EXPECT_EQ(plain.availableSurahIds(), std::nullopt);

    struct Case {
        const char *key;
        const char *value;
    };
    // An optional key of the wrong kind fails the whole record instead of falling back on its
    // default: 0 is no boolean, and neither is the quoted word true.
    const Case failing[] = {
        {"id", ""},
        {"id", "7"},
        {"name", ""},
        {"style", ""},
        {"style", "null"},
        {"nameAr", "1"},
        {"country", "{}"},
        {"popular", "\"true\""},
        {"supportsVersePlayback", "0"},
        {"availableSurahIds", "\"1,2\""},
        {"countryFlag", "1"},
    };
    for (const Case &c : failing)
        EXPECT_THROW(Reciter::fromJson(with(kReciter, c.key, c.value)), FormatError)
            << c.key << "=" << c.value;
    // Uses false because true is the default and would not show that the key is read at all.
    EXPECT_FALSE(Reciter::fromJson(with(kReciter, "supportsVersePlayback", "false")).supportsVersePlayback());
}

TEST(Reciter, KeepsTheSurahNumbersWhoseTextIsADecimalInteger) {
    struct Case {
        const char *list;
        std::optional<QList<qint64>> ids;
    };
    // Each element is judged by its text and the order is kept. In the fourth row 2 and "3" pass
    // while "x" and 4.5 drop out. In the fifth, 1e1 has the text "10.0" and " 4" begins with a
    // space, so only 6 is left. Numbers are not checked against the range of surahs: -1 and 0
    // stay, and "007" becomes 7. Bad elements never fail the record, unlike a list of the wrong
    // kind.
    const Case cases[] = {
        {"", std::nullopt},
        {"null", std::nullopt},
        {"[]", QList<qint64>{}},
        {R"([2, "3", "x", 4.5])", QList<qint64>{2, 3}},
        // 3.0 is not an integer: its text "3.0" does not parse, so it is dropped like 4.5.
        {R"([3.0, "3.0", 1e1, " 4", true, null, [5], 6])", QList<qint64>{6}},
        {R"([114, -1, 0, "007"])", QList<qint64>{114, -1, 0, 7}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Reciter::fromJson(with(kReciter, "availableSurahIds", c.list)).availableSurahIds(), c.ids)
            << c.list;
}

TEST(Reciter, SupportsEverySurahUnlessItsListNamesSome) {
    // Only a list with at least one usable number restricts the reciter: [1, 2] refuses 3, while
    // an absent or empty list accepts 5.
    const std::tuple<const char *, qint64, bool> cases[] = {
        {"", 5, true},       {"[]", 5, true},      {"[3.0]", 3, true}, // a list left empty names none
        {"[1, 2]", 2, true}, {"[1, 2]", 3, false}, {"[\"3\"]", 3, true},
    };
    for (const auto &[list, surah, supported] : cases)
        EXPECT_EQ(Reciter::fromJson(with(kReciter, "availableSurahIds", list)).supportsSurah(surah),
                  supported)
            << list << " " << surah;
}

TEST(Reciter, FlagComesFromTheStoredFlagThenFromTheExactCountry) {
    // A flag emoji is a pair of regional indicator letters, here K and W, so each expected text is
    // built from two code points.
    const QString kuwait = QString::fromUcs4(U"\U0001F1F0\U0001F1FC");
    const QString egypt = QString::fromUcs4(U"\U0001F1EA\U0001F1EC");
    const QString saudi = QString::fromUcs4(U"\U0001F1F8\U0001F1E6");
    // The second code point is the variation selector for emoji display; the expected text must
    // include it to match.
    const QString microphone = QString::fromUcs4(U"\U0001F399\uFE0F");
    const QString france = QString::fromUcs4(U"\U0001F1EB\U0001F1F7");
    struct Case {
        const char *country;
        const char *countryFlag; // "" leaves it out
        const char *flag;        // the older key
        QString shown;
    };
    // The country is compared exactly, so "kuwait" and "Kuwait " get the microphone, as does a
    // country without a known flag. A countryFlag of spaces counts as no flag and the country
    // decides. A null countryFlag lets the older key through, but an empty text does not.
    const Case cases[] = {
        {"Kuwait", "", "", kuwait},
        {"Egypt", "", "", egypt},
        {"Saudi Arabia", "", "", saudi},
        {"kuwait", "", "", microphone},
        {"Kuwait ", "", "", microphone},
        {"Morocco", "", "", microphone},
        {"", "", "", microphone},
        {"Kuwait", "\"   \"", "", kuwait},
        {"Kuwait", "\"🇫🇷\"", "", france},
        {"Kuwait", "", "\"🇫🇷\"", france},
        {"Kuwait", "null", "\"🇫🇷\"", france},
        {"Kuwait", "\"\"", "\"🇫🇷\"", kuwait}, // a present flag, even an empty one, hides the older key
    };
    for (const Case &c : cases) {
        Json json = kReciter;
        // Assigned as plain text, not parsed, so this column needs no inner quotes, unlike the two
        // flag columns.
        json["country"] = c.country;
        json = with(with(json, "countryFlag", c.countryFlag), "flag", c.flag);
        EXPECT_EQ(Reciter::fromJson(json).flag(), c.shown)
            << c.country << " " << c.countryFlag << " " << c.flag;
    }
}

TEST(Reciter, MetaLineJoinsTheTrimmedCountryAndTheStyle) {
    // Only the country is trimmed. " Murattal" keeps its space, which gives two spaces after the
    // dot, and a blank country takes the separator away with it.
    const std::tuple<const char *, const char *, QString> cases[] = {
        {"  ", "Murattal", "Murattal"},
        {"", "Murattal", "Murattal"},
        {" Egypt ", "Mujawwad", QStringLiteral("Egypt \u00B7 Mujawwad")},
        {"Kuwait", " Murattal", QStringLiteral("Kuwait \u00B7  Murattal")},
    };
    for (const auto &[country, style, line] : cases) {
        // Built by the constructor, so the trimming seen here cannot come from reading JSON.
        const Reciter reciter("r", "n", "", country, std::nullopt, style, false, true, std::nullopt);
        EXPECT_EQ(reciter.metaLine(), line) << country << "|" << style;
    }
}

TEST(Reciter, IsTheSameReciterByExactId) {
    // `b` has the id of `a` but another name, country and style; `c` differs from `a` only by the
    // capital letter in its id.
    const Reciter a("pernol", "A", "", "", std::nullopt, "Murattal", true, true, std::nullopt);
    const Reciter b("pernol", "B", "", "Egypt", std::nullopt, "Mujawwad", false, false, QList<qint64>{1});
    const Reciter c("Pernol", "A", "", "", std::nullopt, "Murattal", true, true, std::nullopt);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// The id is the one key a track must have.
const Json kTrack = Json::parse(R"({"id": "t1"})");

TEST(LibraryTrack, ReadsDefaultsAndChecksTheKeysItDrops) {
    const LibraryTrack plain = LibraryTrack::fromJson(kTrack);
    EXPECT_EQ(plain.title(), "Untitled");
    EXPECT_EQ(plain.reciter(), "Unknown Reciter");
    EXPECT_EQ(plain.surahName(), std::nullopt);
    EXPECT_EQ(plain.surahId(), std::nullopt);
    EXPECT_EQ(plain.country(), std::nullopt);
    EXPECT_EQ(plain.sourceType(), "youtube");
    EXPECT_EQ(plain.streamUrl(), "");

    const LibraryTrack full = LibraryTrack::fromJson(Json::parse(
        R"({"id": "t2", "title": "T", "reciter": "R", "surahName": "Al-Kahf", "surahId": 18, "country": "Egypt",
            "sourceType": "upload", "streamUrl": "https://x/t2", "reciterId": "r", "sizeBytes": 10})"));
    EXPECT_EQ(full.surahName(), "Al-Kahf");
    EXPECT_EQ(full.surahId(), 18);
    EXPECT_EQ(full.country(), "Egypt");
    EXPECT_EQ(full.sourceType(), "upload");
    EXPECT_EQ(full.streamUrl(), "https://x/t2");

    // Keys such as reciterId, createdAt and sizeBytes are not among the fields checked above, yet
    // a value of the wrong kind still fails the record. surahId takes no 18.0 and sizeBytes no
    // 10.5.
    const std::pair<const char *, const char *> failing[] = {
        {"id", ""},
        {"id", "1"},
        {"title", "1"},
        {"surahId", "18.0"},
        {"surahId", "\"18\""},
        {"reciterId", "12"},
        {"countryFlag", "true"},
        {"sourceUrl", "{}"},
        {"createdAt", "1700000000"},
        {"sizeBytes", "10.5"},
        {"sizeBytes", "\"10\""},
    };
    for (const auto &[key, value] : failing)
        EXPECT_THROW(LibraryTrack::fromJson(with(kTrack, key, value)), FormatError) << key << "=" << value;
    // Null counts as absent for these checked keys too.
    EXPECT_NO_THROW(LibraryTrack::fromJson(with(kTrack, "reciterId", "null")));
}

TEST(LibraryReciterAndCountry, TrackCountsTakeAnyNumberTruncated) {
    // Looser than surahId: a fraction is cut off toward zero, so 12.9 gives 12 and -0.5 gives 0.
    // An empty expectation means that reading must throw.
    const std::pair<const char *, std::optional<qint64>> cases[] = {
        {"", 0},
        {"null", 0},
        {"12", 12},
        {"12.9", 12},
        {"-0.5", 0},
        {"\"12\"", std::nullopt},
        {"false", std::nullopt},
    };
    for (const auto &[value, count] : cases) {
        // Starts from an empty object, which both types accept because none of their keys is
        // required.
        const Json json = with(Json::object(), "trackCount", value);
        if (count) {
            EXPECT_EQ(LibraryReciter::fromJson(json).trackCount(), *count) << value;
            EXPECT_EQ(LibraryCountry::fromJson(json).trackCount(), *count) << value;
        } else {
            EXPECT_THROW(LibraryReciter::fromJson(json), FormatError) << value;
            EXPECT_THROW(LibraryCountry::fromJson(json), FormatError) << value;
        }
    }
}

TEST(LibraryReciterAndCountry, ReadDefaultsForAbsentKeys) {
    // Even the id may be missing here and becomes an empty text, whereas a track or a reciter
    // without an id fails.
    const LibraryReciter reciter = LibraryReciter::fromJson(Json::object());
    EXPECT_EQ(reciter.id(), "");
    EXPECT_EQ(reciter.name(), "Unknown Reciter");
    EXPECT_EQ(reciter.country(), std::nullopt);
    EXPECT_EQ(reciter.countryFlag(), std::nullopt);
    EXPECT_EQ(reciter.photoUrl(), std::nullopt);
    EXPECT_EQ(reciter.kind(), "library");
    EXPECT_THROW(LibraryReciter::fromJson(Json::parse(R"({"photoUrl": 5})")), FormatError);

    const LibraryCountry country = LibraryCountry::fromJson(Json::object());
    EXPECT_EQ(country.name(), "Unknown");
    EXPECT_EQ(country.flag(), std::nullopt);
    // The flag is given out as stored; the expected text spells the same emoji by its code points,
    // E and G.
    EXPECT_EQ(LibraryCountry::fromJson(Json::parse(R"({"name": "Egypt", "flag": "🇪🇬"})")).flag(),
              QString::fromUcs4(U"\U0001F1EA\U0001F1EC"));
    EXPECT_THROW(LibraryCountry::fromJson(Json::parse(R"({"name": 5})")), FormatError);
}

TEST(Records, RefuseAValueThatIsNoObject) {
    // Null is refused here although it passes for an absent value under an optional key.
    // LibraryCountry requires no key, so its failure can only come from the check that the value
    // is an object.
    for (const char *json : {"[]", "null", "\"x\"", "3"}) {
        const Json value = Json::parse(json);
        EXPECT_THROW(Surah::fromJson(value), FormatError) << json;
        EXPECT_THROW(Reciter::fromJson(value), FormatError) << json;
        EXPECT_THROW(LibraryCountry::fromJson(value), FormatError) << json;
    }
}

} // namespace
} // namespace vorlan
