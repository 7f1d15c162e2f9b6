#include "app/models/quran_reading.h"
#include "app/services/local_fallback_data.h"
#include "app/services/offline_reading_store.h"

#include "task_runner.h"

#include <QFile>
#include <QResource>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace vorlan {
namespace {

using Json = nlohmann::ordered_json;
using test::runTask;

// The reading compiled into the app, as the store serves it.
class BuiltinReadingTest : public ::testing::Test {
protected:
    void SetUp() override { store.setAssetPathForTesting({}); }
    OfflineReadingStore &store = OfflineReadingStore::instance();
};

TEST_F(BuiltinReadingTest, HoldsEverySurahWithTheBuiltInFactsAndAllVerses) {
    const QList<Surah> surahs = runTask(store.getBundledSurahs());
    ASSERT_EQ(surahs.size(), 114);
    const Json edition = QuranEdition::builtinEditions().at(1).toJson();
    ASSERT_EQ(edition["slug"], "eng-ilsevarhond");

    qint64 verseTotal = 0;
    for (qsizetype i = 0; i < surahs.size(); ++i) {
        const Surah &builtin = LocalFallbackData::surahs().at(i);
        ASSERT_EQ(surahs[i].id(), i + 1);
        const std::optional<Json> reading = runTask(store.getReadingJson(QString(), int(i + 1)));
        ASSERT_TRUE(reading) << i + 1;
        EXPECT_EQ((*reading)["surah"], builtin.toJson()) << i + 1;
        EXPECT_EQ((*reading)["edition"], edition) << i + 1;

        const QuranReading read = QuranReading::fromJson(*reading);
        ASSERT_EQ(read.verses().size(), builtin.verses()) << i + 1;
        for (qsizetype v = 0; v < read.verses().size(); ++v) {
            const QuranVerseReading &verse = read.verses()[v];
            EXPECT_EQ(verse.verseNumber(), v + 1) << i + 1;
            EXPECT_FALSE(verse.arabicText().trimmed().isEmpty()) << i + 1 << ":" << v + 1;
            EXPECT_FALSE(verse.translationText().trimmed().isEmpty()) << i + 1 << ":" << v + 1;
        }
        verseTotal += read.verses().size();
    }
    EXPECT_EQ(verseTotal, 6236);

    // The real juz and place, not the approximation of a rule.
    EXPECT_EQ(surahs[20].juz(), 17);
    EXPECT_EQ(surahs[20].revelation(), QStringLiteral("meccan"));
}

// How many of the pages under `bytes` this process has mapped in (the present bit of pagemap).
qsizetype residentPages(const uchar *bytes, qint64 size) {
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr first = quintptr(bytes) / page;
    const quintptr last = (quintptr(bytes) + quintptr(size) - 1) / page;
    QFile pagemap(QStringLiteral("/proc/self/pagemap"));
    if (!pagemap.open(QIODevice::ReadOnly) || !pagemap.seek(qint64(first * sizeof(quint64))))
        return -1;
    const QByteArray entries = pagemap.read(qint64((last - first + 1) * sizeof(quint64)));
    qsizetype present = 0;
    for (qsizetype at = 0; at + qsizetype(sizeof(quint64)) <= entries.size(); at += sizeof(quint64)) {
        quint64 entry = 0;
        std::memcpy(&entry, entries.constData() + at, sizeof entry);
        present += qsizetype(entry >> 63);
    }
    return present;
}

// The surah list and a reading touch the whole asset; what they decoded is kept, its pages are not.
TEST_F(BuiltinReadingTest, TheAssetDoesNotStayResidentOnceDecoded) {
    const QResource asset(OfflineReadingStore::kBuiltinAssetPath);
    ASSERT_TRUE(asset.isValid());
    ASSERT_GT(asset.size(), 1024 * 1024);
    // Every page, as a look-up that reads the asset through would leave it.
    volatile uchar sum = 0;
    for (qint64 at = 0; at < asset.size(); at += 512)
        sum = uchar(sum + asset.data()[at]);
    const qsizetype pages = residentPages(asset.data(), asset.size());
    ASSERT_GT(pages, 500) << "pagemap shows no present pages here";

    ASSERT_EQ(runTask(store.getBundledSurahs()).size(), 114);
    EXPECT_LT(residentPages(asset.data(), asset.size()), 8) << "of " << pages;
    const std::optional<Json> baqarah = runTask(store.getReadingJson(QString(), 2));
    ASSERT_TRUE(baqarah);
    EXPECT_EQ((*baqarah)["verses"].size(), 286u);
    EXPECT_LT(residentPages(asset.data(), asset.size()), 8) << "of " << pages;
}

TEST_F(BuiltinReadingTest, KeepsTheArabicTextAsTheSourceGivesIt) {
    const std::optional<Json> first = runTask(store.getReadingJson(QStringLiteral("eng-ilsevarhond"), 1, 1));
    ASSERT_TRUE(first);
    ASSERT_EQ((*first)["verses"].size(), 1u);
    // Byte for byte as the source has it: a shadda before its fatha, an order that Unicode
    // normalisation would swap.
    EXPECT_EQ((*first)["verses"][0]["arabicText"],
              "\u0628\u0650\u0633\u06E1\u0645\u0650 \u0671\u0644\u0644\u0651\u064E\u0647\u0650 "
              "\u0671\u0644\u0631\u0651\u064E\u062D\u06E1\u0645\u064E\u0670\u0646\u0650 "
              "\u0671\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0645\u0650");

    // Where the package keeps it, the source's own text agrees with what the app serves.
    QFile source(QStringLiteral(VORLAN_SOURCE_DIR "/node_modules/quran-json/dist/chapters/en/112.json"));
    if (!source.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "quran-json is not installed";
    const Json chapter = Json::parse(source.readAll().toStdString());
    const std::optional<Json> reading = runTask(store.getReadingJson(QString(), 112));
    ASSERT_TRUE(reading);
    for (std::size_t v = 0; v < chapter["verses"].size(); ++v) {
        EXPECT_EQ((*reading)["verses"][v]["arabicText"], chapter["verses"][v]["text"]);
        EXPECT_EQ((*reading)["verses"][v]["translationText"], chapter["verses"][v]["translation"]);
    }
}

} // namespace
} // namespace vorlan
