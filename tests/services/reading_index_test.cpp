/*
 * Checks that the reading store gives the same answers whether it seeks through a byte-range index
 * or has no usable index at all. One helper decodes the whole asset and looks readings up in it,
 * giving the expected values; another builds the index text for a compactly dumped asset. The
 * fixture writes both files into a temporary directory, points the shared store at them, compares
 * look-ups with the expected values and collects log lines. The logs matter as much as the
 * answers, because they show whether an index was accepted silently or set aside. Each test must
 * install its files before its first look-up.
 */
#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "app/services/local_fallback_data.h"
#include "app/services/offline_reading_store.h"

#include "task_runner.h"
#include "temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorlan {
namespace {

using Json = nlohmann::ordered_json;
using test::runTask;
using test::writeFile;

// The damaged-index fixtures hold no "9", so there this key exercises a look-up that finds nothing
// and must return an empty optional.
const std::vector<std::string> kKeys = {"1", "2", "3", "9"};

Json surahObject(int id) {
    return {{"id", id},
            {"name", "n"},
            {"nameEn", "Name " + std::to_string(id)},
            {"nameTr", "t"},
            {"verses", 2},
            {"juz", 1},
            {"revelation", "meccan"}};
}

// The surah object must stay the first member, because Index finds it at a fixed distance from the
// start of the reading. The Arabic letter takes two bytes in UTF-8, so offsets into the dumped
// text count bytes, not characters.
Json reading(int surah) {
    Json verses = Json::array();
    for (int v = 1; v <= 2; ++v)
        verses.push_back({{"verseNumber", v},
                          {"arabicText", "\u0628 " + std::to_string(v)},
                          {"translationText", "verse " + std::to_string(surah) + ":" + std::to_string(v)}});
    return {{"surah", surahObject(surah)}, {"edition", {{"slug", "eng-ilsevarhond"}}}, {"verses", verses}};
}

// What the store answered before it read by ranges: the asset decoded whole, then looked up.
struct WholeAsset {
    std::optional<Json> decoded; // none: the asset does not decode

    // Only FormatError means "does not decode"; any other exception escapes and fails the test.
    explicit WholeAsset(const QByteArray &text) {
        try {
            decoded = JsonReader::decode(text, "asset");
        } catch (const FormatError &) {
        }
    }
    // Null covers an undecodable asset, a root that is not an object, and a "surahs" that is
    // absent or not an object. The callers treat these alike, as no readings.
    const Json *surahs() const {
        if (!decoded || !decoded->is_object())
            return nullptr;
        const auto found = decoded->find("surahs");
        return found != decoded->end() && found->is_object() ? &*found : nullptr;
    }
    // A key whose value is an array, text or null counts as no reading, the same as an absent key.
    std::optional<Json> reading(const std::string &key) const {
        if (const Json *all = surahs(); all && all->contains(key) && (*all)[key].is_object())
            return (*all)[key];
        return std::nullopt;
    }
    // The ids come from the surah objects, not from the keys, and are sorted, so the store's list
    // is expected in ascending id order whatever the order in the asset. Readings whose "surah" is
    // not an object are skipped; one that is an object must hold an integer id.
    std::vector<int> surahIds() const {
        std::vector<int> ids;
        if (const Json *all = surahs()) {
            for (const auto &[key, entry] : all->items()) {
                if (entry.is_object() && entry.contains("surah") && entry["surah"].is_object())
                    ids.push_back(entry["surah"]["id"].get<int>());
            }
        }
        std::stable_sort(ids.begin(), ids.end());
        return ids;
    }
};

// The generator's index of a compactly written asset: where each reading, and its surah object,
// lie in the bytes.
struct Index {
    // Both ranges are byte offsets from the start of the asset, with the end exclusive.
    struct Line {
        std::string key;
        std::size_t reading[2];
        std::size_t surah[2];
    };
    std::size_t assetBytes = 0;
    std::vector<Line> lines;

    // Rebuilds the asset's text piece by piece to learn the offsets. The opening takes 11 bytes
    // and the key "1" with its colon 4, so the first reading begins at 15 and its surah object, 9
    // bytes further on, at 24. For surahObject(1), 91 bytes long, the surah range is 24 to 115.
    explicit Index(const Json &asset) {
        std::string text = R"({"surahs":{)";
        for (const auto &[key, entry] : asset["surahs"].items()) {
            // The text ends in an opening brace only before the first reading; afterwards it ends
            // in a closing one, so a comma is needed.
            text += (text.back() == '{' ? "" : ",") + Json(key).dump() + ":";
            const std::size_t begin = text.size();
            text += entry.dump();
            const std::size_t surahBegin = begin + std::string(R"({"surah":)").size();
            lines.push_back(
                {key, {begin, text.size()}, {surahBegin, surahBegin + entry["surah"].dump().size()}});
        }
        text += "}}";
        // The offsets hold only if the rebuilt text matches the real dump byte for byte. EXPECT is
        // used because ASSERT returns from its function and cannot be used in a constructor.
        EXPECT_EQ(text, asset.dump()) << "the fixture is not written as the generator writes";
        assetBytes = text.size();
    }
    // Writes a version line, the asset's size, then one line per reading: key, reading begin and
    // end, surah begin and end. Every line, the last included, ends in a newline.
    QByteArray text() const {
        std::string out = "vorlan-reading-index 1\n" + std::to_string(assetBytes) + "\n";
        for (const Line &l : lines) {
            out += l.key + " " + std::to_string(l.reading[0]) + " " + std::to_string(l.reading[1]) + " " +
                   std::to_string(l.surah[0]) + " " + std::to_string(l.surah[1]) + "\n";
        }
        return QByteArray::fromStdString(out);
    }
};

class ReadingIndexTest : public ::testing::Test {
protected:
    // The sink captures this fixture, so TearDown must remove it before the fixture is destroyed.
    void SetUp() override {
        setLogSinkForTests([this](const QString &line) { logs.append(line); });
    }
    void TearDown() override {
        setLogSinkForTests({});
        store.setAssetPathForTesting({});
    }

    QString assetPath() const { return dir.file("reading.json"); }
    // Any index left by an earlier case is removed first, so passing none really means no index.
    // The path is the same for each case, and the tests count on setting it again, after both
    // files are written, to make the store take up the new contents.
    void use(const QByteArray &asset, const std::optional<QByteArray> &index) {
        writeFile(assetPath(), asset);
        QFile::remove(OfflineReadingStore::_indexPathOf(assetPath()));
        if (index)
            writeFile(OfflineReadingStore::_indexPathOf(assetPath()), *index);
        store.setAssetPathForTesting(assetPath());
    }
    std::optional<Json> get(const std::string &key, std::optional<int> verse = std::nullopt) {
        return runTask(store.getReadingJson(QString(), std::stoi(key), verse));
    }
    std::vector<int> surahIds() {
        std::vector<int> ids;
        for (const Surah &surah : runTask(store.getBundledSurahs()))
            ids.push_back(surah.id());
        return ids;
    }
    // Every look-up answers as the whole asset does.
    void expectAnswersOf(const WholeAsset &whole, const std::string &what) {
        for (const std::string &key : kKeys)
            EXPECT_EQ(get(key), whole.reading(key)) << what << ", surah " << key;
        EXPECT_EQ(surahIds(), whole.surahIds()) << what;
        const std::optional<Json> two = whole.reading("2");
        // Verses are numbered from 1, so verse 2 is element 1, and a one-verse look-up still
        // returns an array. Fixtures without a second verse under "2" skip this check.
        if (two && two->contains("verses") && two->at("verses").is_array() && two->at("verses").size() > 1) {
            EXPECT_EQ(get("2", 2)->at("verses"), Json::array({two->at("verses").at(1)})) << what;
        }
    }

    test::TempDir dir;
    // The store is a single shared instance, so a path set here would outlast the test unless
    // TearDown cleared it.
    OfflineReadingStore &store = OfflineReadingStore::instance();
    QStringList logs;
};

TEST_F(ReadingIndexTest, EveryBuiltInSurahReadThroughTheIndexIsTheSurahOfTheWholeAsset) {
    QFile file(OfflineReadingStore::kBuiltinAssetPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const WholeAsset whole(file.readAll());
    // Without this check an undecodable asset would make every expected reading empty.
    ASSERT_TRUE(whole.surahs());
    store.setAssetPathForTesting({});
    for (int surah = 1; surah <= 114; ++surah) {
        const std::string key = std::to_string(surah);
        EXPECT_EQ(get(key), whole.reading(key)) << surah;
    }
    const QList<Surah> surahs = runTask(store.getBundledSurahs());
    ASSERT_EQ(surahs.size(), 114);
    for (int surah = 1; surah <= 114; ++surah) {
        const Json facts = whole.reading(std::to_string(surah))->at("surah");
        // The bundled list holds canonicalized surahs, so the raw facts go through the same step
        // before the comparison.
        EXPECT_EQ(surahs[surah - 1].toJson(),
                  LocalFallbackData::canonicalizeSurah(Surah::fromJson(facts)).toJson());
    }
    // Nothing was set aside: every answer came through the generator's index.
    EXPECT_TRUE(logs.isEmpty()) << logs.join('\n').toStdString();
}

TEST_F(ReadingIndexTest, ADamagedIndexIsSetAsideOnceAndTheAssetStillAnswersWhole) {
    const Json asset{{"surahs", {{"1", reading(1)}, {"2", reading(2)}, {"3", reading(3)}}}};
    const QByteArray text = QByteArray::fromStdString(asset.dump());
    const WholeAsset whole(text);
    const Index good(asset);
    // Each edit works on its own copy, leaving the good index intact for the other cases.
    auto edited = [&](const std::function<void(Index &)> &edit) {
        Index index = good;
        edit(index);
        return index.text();
    };
    // The cases that replace " 24 " change the surah start in the first line: one drops the
    // number, the other joins it to its neighbour with a dash.
    const struct {
        const char *what;
        QByteArray index;
    } cases[] = {
        {"not an index", "{\"assetBytes\":"},
        {"empty", ""},
        {"of another version", good.text().replace("index 1", "index 2")},
        {"made for another size", edited([](Index &i) { ++i.assetBytes; })},
        {"without a surah", edited([](Index &i) { i.lines.erase(i.lines.begin() + 1); })},
        {"two surahs swapped", edited([](Index &i) { std::swap(i.lines[0].key, i.lines[1].key); })},
        {"a range past the end", edited([](Index &i) { i.lines[2].reading[1] = 1 << 30; })},
        {"a range backwards",
         edited([](Index &i) { std::swap(i.lines[0].reading[0], i.lines[0].reading[1]); })},
        {"a range a byte short", edited([](Index &i) { --i.lines[2].reading[1]; })},
        {"a line of four numbers", good.text().replace(" 24 ", " ")},
        {"a range as text", good.text().replace(" 24 ", " 24-")},
        {"a last line without its end", good.text().chopped(1)},
        // Found only when the surah object is decoded.
        {"a surah object cut short", edited([](Index &i) { --i.lines[1].surah[1]; })},
        {"a surah object running into the verses",
         edited([](Index &i) { i.lines[1].surah[1] = i.lines[1].reading[1] - 1; })},
    };
    for (const auto &c : cases) {
        use(text, c.index);
        // Cleared after the files are installed, so the one line expected below must come from the
        // look-ups. Several follow, so a second complaint about the same index would fail the
        // count.
        logs.clear();
        expectAnswersOf(whole, c.what);
        ASSERT_EQ(logs.size(), 1) << c.what << "\n" << logs.join('\n').toStdString();
        EXPECT_TRUE(logs[0].startsWith("[reading] ") && logs[0].contains(" is not used ("))
            << logs[0].toStdString();
    }

    // The same asset with its right index, and with none: the same answers, nothing logged.
    for (const std::optional<QByteArray> &index :
         {std::optional<QByteArray>(good.text()), std::optional<QByteArray>()}) {
        use(text, index);
        logs.clear();
        expectAnswersOf(whole, index ? "right index" : "no index");
        EXPECT_TRUE(logs.isEmpty()) << logs.join('\n').toStdString();
    }
}

TEST_F(ReadingIndexTest, ALookUpDecodesItsSurahAloneAndADamagedOneIsAClearError) {
    const Json asset{{"surahs", {{"1", reading(1)}, {"2", reading(2)}}}};
    const Index index(asset);
    QByteArray text = QByteArray::fromStdString(asset.dump());
    // A byte of surah 2 broken: decoded whole, the asset would answer nothing at all.
    text[qsizetype(index.lines[1].surah[1])] = '#';
    use(text, index.text());

    EXPECT_EQ(get("1"), reading(1));
    try {
        get("2");
        ADD_FAILURE() << "a broken surah read";
    } catch (const FormatError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(assetPath())) << e.what();
    }
    EXPECT_EQ(logs.size(), 1) << logs.join('\n').toStdString();
    // The failure is not kept: the next look-up loads the asset again and reads its surah.
    EXPECT_EQ(get("1"), reading(1));
}

TEST_F(ReadingIndexTest, AnAssetWithoutAnIndexAnswersAsDecodingItWhole) {
    const std::string one = reading(1).dump(), two = reading(2).dump(), three = reading(3).dump();
    const std::string facts9 = surahObject(9).dump();
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // The table does not state the expected answers: they come from decoding the same text whole.
    // That settles which duplicate key counts, and that a "surah" nested inside the verses or a
    // "surahs" below another key is not taken for the real one.
    const struct {
        const char *what;
        std::string text;
    } cases[] = {
        {"compact", R"({"surahs":{"1":)" + one + R"(,"2":)" + two + "}}"},
        {"pretty", Json::parse(R"({"surahs":{"1":)" + one + R"(,"3":)" + three + "}}").dump(2)},
        {"a key given twice", R"({"surahs":{"1":)" + one + R"(,"2":)" + two + R"(,"1":)" + three + "}}"},
        {"a later surahs list", R"({"surahs":{"1":)" + one + R"(},"x":[{"surahs":{"2":)" + two +
                                    R"(}}],"surahs":{"3":)" + three + "}}"},
        {"a later surahs list that is none", R"({"surahs":{"1":)" + one + R"(},"surahs":7})"},
        {"readings of other kinds", R"({"surahs":{"1":[)" + one + R"(],"2":"text","3":null,"9":{}}})"},
        {"a surah object given twice",
         R"({"surahs":{"9":{"surah":"x","verses":[{"surah":{"id":3}}],"surah":)" + facts9 +
             R"(},)"
             R"("2":{"surah":)" +
             facts9 + R"(,"surah":[]}}})"},
        {"surahs nested elsewhere", R"({"other":{"surahs":{"1":)" + one + "}}}"},
        {"not an object", "[" + one + "]"},
        {"followed by more", R"({"surahs":{"1":)" + one + "}} {}"},
        {"cut short", R"({"surahs":{"1":)" + one.substr(0, 40)},
        {"nested too deep", R"({"surahs":{"1":{"surah":)" + facts9 + R"(,"verses":)" + deep + "}}}"},
    };
    for (const auto &c : cases) {
        const QByteArray text = QByteArray::fromStdString(c.text);
        const WholeAsset whole(text);
        use(text, std::nullopt);
        // When the whole text does not decode, both a single look-up and the list must throw, even
        // if surah 1 itself is intact, as in the case followed by more.
        if (!whole.decoded) {
            EXPECT_THROW(get("1"), FormatError) << c.what;
            EXPECT_THROW(runTask(store.getBundledSurahs()), FormatError) << c.what;
            continue;
        }
        expectAnswersOf(whole, c.what);
    }
    // A missing index is a normal state: neither the answers nor the failures above may log
    // anything.
    EXPECT_TRUE(logs.isEmpty()) << logs.join('\n').toStdString();
}

} // namespace
} // namespace vorlan
