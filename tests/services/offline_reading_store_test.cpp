/*
 * Drives the one OfflineReadingStore instance against a fresh directory and a small bundled asset,
 * and checks which source answers a look-up. A file named after edition and surah is tried first;
 * the default edition falls back to the asset, while other editions then have nothing. Coroutines
 * are run to their end through runTask, so a task's exception reaches the test as a plain C++
 * exception. The store outlives every test and keeps its decoded asset, so its paths have to be
 * set again for each test. Later tests cover damaged, oversized and special files, and saves that
 * must replace a file whole or leave it untouched.
 */
#include "app/core/errors.h"
#include "app/services/offline_reading_store.h"

#include "task_runner.h"
#include "temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

namespace vorlan {
namespace {

using test::readFile;
using test::writeFile;
using Json = nlohmann::ordered_json;
using test::runTask;

// The number is repeated in both texts, so comparing whole objects also shows that a verse kept
// its own text.
Json verse(int number) {
    return {{"verseNumber", number},
            {"arabicText", "arabic " + std::to_string(number)},
            {"translationText", "translation " + std::to_string(number)}};
}

// The `verses` count stays 3 whatever list goes with it. reading(3, 300) therefore claims 3 verses
// and is still expected to save and read back.
Json surahObject(int id, const std::string &nameEn = "Name") {
    return {{"id", id},    {"name", "n"}, {"nameEn", nameEn},      {"nameTr", "t"},
            {"verses", 3}, {"juz", 1},    {"revelation", "meccan"}};
}

// Verses are numbered from 1 to `verses`. With 0 the list is still a JSON array, not null, because
// it starts as Json::array().
Json reading(int surah, int verses, const std::string &nameEn = "Name") {
    Json list = Json::array();
    for (int i = 1; i <= verses; ++i)
        list.push_back(verse(i));
    // The edition slug is the same for every reading, also for those stored under another edition,
    // so a round trip does not depend on it matching the file name.
    return {
        {"surah", surahObject(surah, nameEn)}, {"edition", {{"slug", "eng-ilsevarhond"}}}, {"verses", list}};
}

// A small asset of two surahs and a store that keeps its files in a fresh directory.
class OfflineReadingStoreTest : public ::testing::Test {
protected:
    // Runs before each test, since the store still holds whatever the previous test did to it. The
    // asset is written first, so the path handed over names a file that exists.
    void SetUp() override {
        writeAsset(Json{{"surahs", {{"1", reading(1, 3, "Asset")}, {"2", reading(2, 2, "Asset")}}}});
        store.setSupportDirectoryForTesting(dir.path());
        store.setAssetPathForTesting(assetPath());
    }
    // Takes the test's paths out of the store while `dir` still exists; the store lives on after
    // the fixture is gone.
    void TearDown() override {
        store.setSupportDirectoryForTesting({});
        store.setAssetPathForTesting({});
    }

    QString assetPath() const { return dir.file("asset.json"); }
    // Changes only the file. Once the store has decoded an asset it keeps it, so a test that swaps
    // the asset sets the path again afterwards.
    void writeAsset(const Json &asset) { writeFile(assetPath(), QByteArray::fromStdString(asset.dump())); }
    // The store adds this subdirectory itself below the support directory, so the path here has to
    // match the one it builds.
    QString readingsDir() const { return dir.file("vorlan_cache/readings"); }
    QString readingPath(const QString &name) const { return readingsDir() + QLatin1Char('/') + name; }

    // Runs the look-up to its end. An empty optional means there is no such reading, while an
    // unreadable asset comes out as an exception.
    std::optional<Json> get(const QString &edition, int surah,
                            std::optional<int> verseNumber = std::nullopt) {
        return runTask(store.getReadingJson(edition, surah, verseNumber));
    }

    test::TempDir dir;
    // A reference to the shared instance, not a store per test: anything set on it stays until it
    // is set again.
    OfflineReadingStore &store = OfflineReadingStore::instance();
};

// Needs no fixture, as the name is worked out from the arguments alone. The edition is trimmed, a
// blank one becomes the default, and each slash turns into an underscore. "a/b/../c" with surah 1
// gives "a_b_.._c_1.json": the dots stay, but without a separator the name cannot leave its
// directory.
TEST(OfflineReadingStoreNames, FileNameFromNormalisedEdition) {
    const struct {
        const char *edition;
        int surah;
        const char *file;
    } cases[] = {
        {"eng/abc", 3, "eng_abc_3.json"},      {"  ", 2, "eng-ilsevarhond_2.json"},
        {"", 114, "eng-ilsevarhond_114.json"}, {" eng-saheeh\t", 7, "eng-saheeh_7.json"},
        {"a/b/../c", 1, "a_b_.._c_1.json"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OfflineReadingStore::_readingFileName(c.surah, QString::fromUtf8(c.edition)),
                  QLatin1String(c.file))
            << c.edition;
    // The store's constant and the application's slug are declared apart; file names and the
    // fallback to the asset need them equal.
    EXPECT_EQ(OfflineReadingStore::kDefaultEdition, kDefaultEditionSlug);
}

TEST_F(OfflineReadingStoreTest, DefaultEditionIsAlwaysAvailableOthersOnlyWithTheirFile) {
    // The default edition is answered without the asset, even for a surah the asset lacks.
    store.setAssetPathForTesting(dir.file("missing.json"));
    // Surah 50 is in neither the asset nor the directory, so the answer comes from the edition
    // alone.
    EXPECT_TRUE(runTask(store.hasReading(QStringLiteral("eng-ilsevarhond"), 50)));
    EXPECT_TRUE(runTask(store.hasReading(QStringLiteral("   "), 1)));

    EXPECT_FALSE(runTask(store.hasReading(QStringLiteral("eng/abc"), 3)));
    // The question alone has created the directory; nothing was written there before.
    EXPECT_TRUE(QDir(readingsDir()).exists());
    // `{}` has no surah and would be refused by a look-up. hasReading still says yes below, so it
    // goes by the file and does not read its content.
    writeFile(readingPath(QStringLiteral("eng_abc_3.json")), "{}");
    // The edition is trimmed before the name is built, so this asks for the same eng_abc_3.json.
    EXPECT_TRUE(runTask(store.hasReading(QStringLiteral(" eng/abc "), 3)));
    EXPECT_FALSE(runTask(store.hasReading(QStringLiteral("eng/abc"), 4)));
}

TEST_F(OfflineReadingStoreTest, ReadsTheAssetForTheDefaultEditionOnly) {
    // A blank edition stands for the default one and so reaches the asset.
    const std::optional<Json> whole = get(QStringLiteral(""), 1);
    ASSERT_TRUE(whole);
    EXPECT_EQ((*whole)["surah"]["nameEn"], "Asset");
    EXPECT_EQ((*whole)["verses"].size(), 3u);
    EXPECT_FALSE(whole->contains("selectedVerse"));

    EXPECT_FALSE(get(QStringLiteral("eng-ilsevarhond"), 3)); // not in the asset
    EXPECT_FALSE(get(QStringLiteral("eng-saheeh"), 1));      // no file, and the asset is not its
}

TEST_F(OfflineReadingStoreTest, CutsTheReadingToTheVerseAskedFor) {
    // `cut` tells whether the result is narrowed at all, and `kept` lists the verse numbers left.
    // Zero and negative numbers count as no verse asked for. Verse 9 of a three-verse surah is
    // still a cut, but one that keeps nothing.
    const struct {
        std::optional<int> verse;
        bool cut;
        std::vector<int> kept;
    } cases[] = {
        {std::nullopt, false, {1, 2, 3}},
        {0, false, {1, 2, 3}},
        {-2, false, {1, 2, 3}},
        {2, true, {2}},
        {9, true, {}},
    };
    for (const auto &c : cases) {
        const std::optional<Json> result = get(QStringLiteral("eng-ilsevarhond"), 1, c.verse);
        ASSERT_TRUE(result);
        std::vector<int> numbers;
        for (const Json &v : (*result)["verses"])
            numbers.push_back(v["verseNumber"].get<int>());
        // -99 only labels the case without a verse in a failure message; no case uses it as a
        // number.
        EXPECT_EQ(numbers, c.kept) << c.verse.value_or(-99);
        EXPECT_EQ(result->contains("selectedVerse"), c.cut);
        // The number asked for is recorded even when no verse has it: asking for 9 gives an empty
        // list with selectedVerse 9.
        if (c.cut) {
            EXPECT_EQ((*result)["selectedVerse"], *c.verse);
        }
        EXPECT_EQ((*result)["surah"]["id"], 1);
    }
    // The cut copy leaves the kept reading whole.
    EXPECT_EQ((*get(QStringLiteral(""), 1))["verses"].size(), 3u);
}

TEST_F(OfflineReadingStoreTest, VerseFilterMatchesNumbersOnly) {
    // Odd verses come from the built-in reading here: a file like that does not read as a reading.
    Json odd = reading(4, 0);
    // Asking for verse 2 has to pass over the string, the text "2" and the null without throwing.
    // 2.0 is kept, because JSON numbers compare by value whether stored as integer or floating
    // point.
    odd["verses"] = Json::array({verse(1), "not an object", Json{{"verseNumber", "2"}},
                                 Json{{"verseNumber", 2.0}}, Json{{"verseNumber", nullptr}}, verse(2)});
    Json badVerses = reading(6, 0);
    // A string in place of the list. In a downloaded file this would count as damage, but from the
    // asset it gets as far as the filter.
    badVerses["verses"] = "1,2";
    writeAsset(Json{{"surahs", {{"4", odd}, {"6", badVerses}}}});
    store.setAssetPathForTesting(assetPath());
    const std::optional<Json> cut = get(QStringLiteral(""), 4, 2);
    ASSERT_TRUE(cut);
    // Both matches are kept, in their original order and with their content unchanged.
    EXPECT_EQ((*cut)["verses"], Json::array({Json{{"verseNumber", 2.0}}, verse(2)}));

    Json noVerses = reading(5, 0);
    // A file without `verses` still reads as a reading. Cutting it to a verse gives an empty list,
    // while asking for the whole reading leaves the key out instead of making one up.
    noVerses.erase("verses");
    writeFile(readingPath(QStringLiteral("x_5.json")), QByteArray::fromStdString(noVerses.dump()));
    EXPECT_EQ((*get(QStringLiteral("x"), 5, 1))["verses"], Json::array());
    EXPECT_FALSE(get(QStringLiteral("x"), 5)->contains("verses"));

    // With no list to filter, the cut fails loudly rather than passing for a surah without that
    // verse.
    EXPECT_THROW(get(QStringLiteral(""), 6, 1), FormatError);
}

// `levels` lists around `inner`.
std::string nestedLists(int levels, const std::string &inner) {
    // nestedLists(2, "1") gives "[[1]]". The round brackets matter: they pick the string
    // constructor that takes a count and a character.
    return std::string(std::size_t(levels), '[') + inner + std::string(std::size_t(levels), ']');
}

// Each damaged text is stored under two editions. The default one must fall back to the asset and
// the other must give nothing, and both files must be gone afterwards.
TEST_F(OfflineReadingStoreTest, DownloadedFileBeatsTheAssetAndADamagedOneCountsAsMissingAndGoes) {
    writeFile(readingPath(QStringLiteral("eng-ilsevarhond_1.json")),
              QByteArray::fromStdString(reading(1, 1, "Downloaded").dump()));
    EXPECT_EQ((*get(QStringLiteral("eng-ilsevarhond"), 1))["surah"]["nameEn"], "Downloaded");

    Json textVerses = reading(1, 1);
    textVerses["verses"] = "1,2";
    Json textNumber = reading(1, 1);
    textNumber["verses"][0]["verseNumber"] = "1";
    Json cut = reading(1, 1);
    // The mark of a cut reading. Accepting such a file would pass a single verse off as the whole
    // surah.
    cut["selectedVerse"] = 1;
    Json deep = reading(1, 1);
    deep.erase("verses");
    std::string deepText = deep.dump();
    // Spliced in as text just before the closing brace, because dumping a Json value this deep
    // would recurse once per level. The old `verses` was erased first, so the key appears once.
    deepText.insert(deepText.size() - 1, R"(,"verses":)" + nestedLists(100000, "1"));
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"a list", "[]"},
        {"cut short", "{\"surah\":"},
        {"a number", "7"},
        {"not JSON", "<html>"},
        {"another surah", QByteArray::fromStdString(reading(2, 1).dump())},
        {"no surah", QByteArray::fromStdString(Json{{"verses", Json::array({verse(1)})}}.dump())},
        {"verses not a list", QByteArray::fromStdString(textVerses.dump())},
        {"a verse number as text", QByteArray::fromStdString(textNumber.dump())},
        {"cut to a verse", QByteArray::fromStdString(cut.dump())},
        {"a hundred thousand levels deep", QByteArray::fromStdString(deepText)},
    };
    for (const auto &c : cases) {
        writeFile(readingPath(QStringLiteral("eng-ilsevarhond_1.json")), c.bytes);
        EXPECT_EQ((*get(QStringLiteral(""), 1))["surah"]["nameEn"], "Asset") << c.what;
        // The same bytes under an edition without a fallback, which shows the refusal itself and
        // not just the asset's answer.
        writeFile(readingPath(QStringLiteral("eng-saheeh_1.json")), c.bytes);
        EXPECT_FALSE(get(QStringLiteral("eng-saheeh"), 1)) << c.what;
        // Removed, so that the next look-up does not read it again.
        EXPECT_FALSE(QFile::exists(readingPath(QStringLiteral("eng-saheeh_1.json")))) << c.what;
        EXPECT_FALSE(QFile::exists(readingPath(QStringLiteral("eng-ilsevarhond_1.json")))) << c.what;
        EXPECT_FALSE(runTask(store.hasReading(QStringLiteral("eng-saheeh"), 1))) << c.what;
    }
}

// Puts something other than an ordinary file of a sensible size under a reading's name. The
// look-up has to come back and treat the name as having no reading; a hang here means the store
// opened it.
TEST_F(OfflineReadingStoreTest, ANameThatIsNoPlainFileOfAReadingsSizeIsNeverOpened) {
    const QString good = readingPath(QStringLiteral("good_1.json"));
    writeFile(good, QByteArray::fromStdString(reading(1, 1, "Linked").dump()));
    const struct {
        const char *what;
        // Creates the entry at the given path and returns whether that worked, so a failed set-up
        // is not mistaken for a refusal by the store.
        std::function<bool(const QString &)> make;
        // Whether to save over it here; never over a link to a device, whatever happens.
        bool save = true;
    } cases[] = {
        // Opened for reading, a FIFO waits for a writer that never comes.
        {"a FIFO",
         [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        // Read whole, it never ends.
        {"a link to a device",
         [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); }, false},
        {"a link to a reading", [&](const QString &path) { return QFile::link(good, path); }},
        {"a file larger than any reading",
         [](const QString &path) {
             QFile file(path);
             // A whole reading, then blanks: valid JSON, but 9 MB.
             const QByteArray text = QByteArray::fromStdString(reading(1, 1, "Large").dump());
             // Both writes are checked in full, since a short write could leave a file small
             // enough to be accepted.
             return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
                    file.write(QByteArray(9 * 1024 * 1024, ' ')) == 9 * 1024 * 1024;
         }},
    };
    for (const auto &c : cases) {
        for (const QString &edition : {QStringLiteral("eng-ilsevarhond"), QStringLiteral("eng-saheeh")}) {
            const QString path = readingPath(edition + QStringLiteral("_1.json"));
            ASSERT_TRUE(c.make(path)) << c.what;
        }
        EXPECT_EQ((*get(QStringLiteral(""), 1))["surah"]["nameEn"], "Asset") << c.what;
        EXPECT_FALSE(get(QStringLiteral("eng-saheeh"), 1)) << c.what;
        EXPECT_FALSE(runTask(store.hasReading(QStringLiteral("eng-saheeh"), 1))) << c.what;
        if (c.save) {
            // A save replaces it with a reading that reads, and writes nowhere else.
            runTask(store.saveReadingJson(reading(1, 2, "Saved"), QStringLiteral("eng-saheeh"), 1));
            // The link led to a reading named "Linked", so "Saved" shows that the new content is
            // what gets read.
            EXPECT_EQ((*get(QStringLiteral("eng-saheeh"), 1))["surah"]["nameEn"], "Saved") << c.what;
            EXPECT_FALSE(QFileInfo(readingPath(QStringLiteral("eng-saheeh_1.json"))).isSymLink()) << c.what;
        }
        for (const QString &edition : {QStringLiteral("eng-ilsevarhond"), QStringLiteral("eng-saheeh")}) {
            const QString path = readingPath(edition + QStringLiteral("_1.json"));
            // Clears the names for the next case, as mkfifo and QFile::link both fail on an
            // existing entry. Removing a link leaves its target alone.
            QFile::remove(path);
        }
    }
    EXPECT_EQ((*get(QStringLiteral("good"), 1))["surah"]["nameEn"], "Linked")
        << "the target of a link is left alone";
}

TEST_F(OfflineReadingStoreTest, DecodesTheAssetOnceAndRetriesAFailedLoad) {
    ASSERT_TRUE(get(QStringLiteral(""), 1));
    // The file now lists no surahs at all, so the answers below can only come from memory.
    writeAsset(Json{{"surahs", Json::object()}});
    EXPECT_TRUE(get(QStringLiteral(""), 1)); // the decoded asset is kept
    // The list of surahs uses the same decoded asset as the look-ups: two surahs, though the file
    // has none.
    EXPECT_EQ(runTask(store.getBundledSurahs()).size(), 2);

    store.setAssetPathForTesting(dir.file("later.json"));
    // A missing asset is an error and not an empty answer, for the look-up and for the list alike.
    EXPECT_THROW(get(QStringLiteral(""), 1), std::runtime_error);
    EXPECT_THROW(runTask(store.getBundledSurahs()), std::runtime_error);
    // The path is not set again from here on. That the last look-up succeeds shows that a failed
    // load is not remembered.
    writeFile(dir.file("later.json"), "{\"surahs\":");
    EXPECT_THROW(get(QStringLiteral(""), 1), FormatError);
    writeFile(dir.file("later.json"),
              QByteArray::fromStdString(Json{{"surahs", {{"1", reading(1, 1)}}}}.dump()));
    EXPECT_TRUE(get(QStringLiteral(""), 1));
}

TEST_F(OfflineReadingStoreTest, AnAssetOfTheWrongShapeGivesNothingWithoutFailing) {
    // A list at the top, a list under `surahs`, and no `surahs` at all. All three are valid JSON
    // and give nothing, whereas text that does not parse throws FormatError.
    for (const QByteArray &asset : {QByteArray("[1,2]"), QByteArray("{\"surahs\":[1]}"), QByteArray("{}")}) {
        writeFile(assetPath(), asset);
        store.setAssetPathForTesting(assetPath());
        EXPECT_FALSE(get(QStringLiteral(""), 1)) << asset.constData();
        EXPECT_TRUE(runTask(store.getBundledSurahs()).isEmpty()) << asset.constData();
    }
}

TEST_F(OfflineReadingStoreTest, BundledSurahsAreSortedAndCompletedFromTheBuiltInData) {
    // A dash, a zero and blanks count as not given. They are filled in from the built-in data,
    // while the usable nameEn stays.
    Json incomplete = surahObject(2);
    incomplete["name"] = "-";
    incomplete["verses"] = 0;
    incomplete["revelation"] = "  ";
    // The keys stand out of order, with 114 first and 1 last, to show the sorting. Entries 7, 8
    // and 9 have no surah object and are dropped, which leaves three of the six.
    writeAsset(Json{{"surahs",
                     {{"114", reading(114, 1)},
                      {"2", {{"surah", incomplete}, {"verses", Json::array()}}},
                      {"7", {{"verses", Json::array()}}},
                      {"8", {{"surah", "Al-Anfal"}}},
                      {"9", "not a reading"},
                      {"1", reading(1, 1)}}}});
    store.setAssetPathForTesting(assetPath());
    const QList<Surah> surahs = runTask(store.getBundledSurahs());
    ASSERT_EQ(surahs.size(), 3);
    EXPECT_EQ(surahs[0].id(), 1);
    EXPECT_EQ(surahs[1].id(), 2);
    EXPECT_EQ(surahs[2].id(), 114);
    EXPECT_EQ(surahs[1].name(), QStringLiteral("البقرة"));
    EXPECT_EQ(surahs[1].verses(), 286);
    EXPECT_EQ(surahs[1].revelation(), QStringLiteral("medinan"));
    EXPECT_EQ(surahs[1].nameEn(), QStringLiteral("Name")); // kept as given
}

TEST_F(OfflineReadingStoreTest, SavesAWholeReadingUnderItsPairAndReadsItBack) {
    runTask(store.saveReadingJson(reading(3, 2), QStringLiteral(" eng/abc "), 3));
    const QString path = readingPath(QStringLiteral("eng_abc_3.json"));
    // Objects of ordered_json compare with their keys in order, so this also fails if a save
    // rearranges them.
    EXPECT_EQ(Json::parse(readFile(path).toStdString()), reading(3, 2));
    EXPECT_TRUE(runTask(store.hasReading(QStringLiteral("eng/abc"), 3)));
    EXPECT_EQ((*get(QStringLiteral("eng/abc"), 3, 2))["verses"], Json::array({verse(2)}));

    // A later save replaces the file; nothing but the readings stays in the directory.
    runTask(store.saveReadingJson(reading(3, 5), QStringLiteral("eng/abc"), 3));
    EXPECT_EQ((*get(QStringLiteral("eng/abc"), 3))["verses"].size(), 5u);
    // Hidden files are listed too, so a temporary file left behind by a save would show up.
    EXPECT_EQ(QDir(readingsDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("eng_abc_3.json")});

    // A blank edition saves under the default edition, which then beats the asset.
    runTask(store.saveReadingJson(reading(1, 1, "Saved"), QStringLiteral(""), 1));
    EXPECT_EQ((*get(QStringLiteral("eng-ilsevarhond"), 1))["surah"]["nameEn"], "Saved");
}

TEST_F(OfflineReadingStoreTest, ASaveReplacesTheFileWholeSoAReaderOfTheOldOneReadsItToTheEnd) {
    const QString path = readingPath(QStringLiteral("eng-saheeh_3.json"));
    // 300 verses of about 80 bytes each make some 24 KB, so a good part of the file is still to be
    // fetched after the first 100 bytes.
    runTask(store.saveReadingJson(reading(3, 300), QStringLiteral("eng-saheeh"), 3));
    const QByteArray before = readFile(path);
    // Stays open across the second save. Replacing the file under its name leaves the old content
    // with this handle; writing into it would cut the reader short or mix the two readings.
    QFile reader(path);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    const QByteArray start = reader.read(100);

    runTask(store.saveReadingJson(reading(3, 2), QStringLiteral("eng-saheeh"), 3));
    EXPECT_EQ(start + reader.readAll(), before);
    EXPECT_EQ(Json::parse(readFile(path).toStdString()), reading(3, 2));
}

TEST_F(OfflineReadingStoreTest, RefusesAReadingThatIsNotTheWholeSurahAskedFor) {
    // A good file is in place first, so that each refused save can be seen to leave it byte for
    // byte as it was.
    runTask(store.saveReadingJson(reading(3, 2), QStringLiteral("eng-saheeh"), 3));
    const QString path = readingPath(QStringLiteral("eng-saheeh_3.json"));
    const QByteArray good = readFile(path);

    Json otherSurah = reading(4, 2);
    Json cut = reading(3, 1);
    cut["selectedVerse"] = 1;
    Json noVerses = reading(3, 0);
    Json missingVerses = reading(3, 0);
    // Saving is stricter than reading here: a file without this key still reads, but it cannot be
    // saved.
    missingVerses.erase("verses");
    Json textVerses = reading(3, 0);
    textVerses["verses"] = Json::array({"1", "2"});
    Json mixedVerses = reading(3, 1);
    // One bad entry after a good one, so checking only the first verse would not be enough.
    mixedVerses["verses"].push_back(7);
    Json noSurah = reading(3, 2);
    noSurah.erase("surah");
    Json unreadableSurah = reading(3, 2);
    // The surah object is there but lacks a field it needs, so its presence alone does not make a
    // reading acceptable.
    unreadableSurah["surah"].erase("nameEn");
    const struct {
        const char *what;
        Json reading;
    } cases[] = {
        {"another surah", otherSurah},
        {"cut to a verse", cut},
        {"empty verses", noVerses},
        {"no verses", missingVerses},
        {"verses that are not objects", textVerses},
        {"a verse that is not an object", mixedVerses},
        {"no surah", noSurah},
        {"a surah that does not read", unreadableSurah},
        {"not an object", Json::array({reading(3, 2)})},
    };
    for (const auto &c : cases) {
        EXPECT_THROW(runTask(store.saveReadingJson(c.reading, QStringLiteral("eng-saheeh"), 3)), FormatError)
            << c.what;
        EXPECT_EQ(readFile(path), good) << c.what;
        // The same reading for a surah with no file yet: a refused save must not leave a new or
        // partial file either.
        EXPECT_THROW(runTask(store.saveReadingJson(c.reading, QStringLiteral("eng-saheeh"), 9)), FormatError)
            << c.what;
        EXPECT_FALSE(QFile::exists(readingPath(QStringLiteral("eng-saheeh_9.json")))) << c.what;
    }
}

TEST_F(OfflineReadingStoreTest, AReadingsDirectoryThatCannotBeMadeFailsSavesButNotTheBuiltInReading) {
    // A plain file at the support path keeps any directory from being made below it, whatever
    // rights the test runs with.
    writeFile(dir.file("blocked"), "a file where the directory should go");
    store.setSupportDirectoryForTesting(dir.file("blocked"));
    // Handlers are tried in order, so FormatError comes first. Behind std::runtime_error it could
    // be taken for the expected failure if it derives from it.
    try {
        runTask(store.saveReadingJson(reading(3, 2), QStringLiteral("eng-saheeh"), 3));
        ADD_FAILURE() << "saved without a directory";
    } catch (const FormatError &) {
        ADD_FAILURE() << "a file-system failure reported as a refused reading";
    } catch (const std::runtime_error &) {
    }
    // For look-ups a directory that cannot be made means no file, not an error, and the default
    // edition still has its asset.
    EXPECT_FALSE(runTask(store.hasReading(QStringLiteral("eng-saheeh"), 3)));
    EXPECT_FALSE(get(QStringLiteral("eng-saheeh"), 3));
    EXPECT_EQ((*get(QStringLiteral(""), 1))["surah"]["nameEn"], "Asset");
}

} // namespace
} // namespace vorlan
