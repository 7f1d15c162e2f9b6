// Files the app reads back from disk that another program may have left damaged: the offline
// reading's index beside its asset, and a downloaded picture as the artwork cache decodes and
// scales it. The first byte chooses the file, the rest is its content. An index only speeds up a
// look-up: whatever it holds, every look-up answers as the asset read whole does.

#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "app/services/offline_reading_store.h"

#include "task_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using vorlan::OfflineReadingStore;
using Json = OfflineReadingStore::Json;

QString g_assetPath;
std::vector<std::optional<Json>> g_wholeAnswers;

Json reading(int surah) {
    return Json{
        {"surah",
         {{"id", surah},
          {"name", "س"},
          {"nameEn", "S"},
          {"nameTr", "T"},
          {"verses", 2},
          {"juz", 1},
          {"revelation", "meccan"}}},
        {"edition",
         {{"slug", "eng-ilsevarhond"}, {"language", "English"}, {"author", "A"}, {"direction", "ltr"}}},
        {"verses",
         {{{"verseNumber", 1}, {"arabicText", "ا"}, {"translationText", "One"}},
          {{"verseNumber", 2}, {"arabicText", "ب"}, {"translationText", "Two"}}}}};
}

void writeFile(const QString &path, QByteArrayView bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
}

// The look-ups of a start and of the reader, from a freshly loaded asset.
std::vector<std::optional<Json>> answers() {
    OfflineReadingStore &store = OfflineReadingStore::instance();
    store.setAssetPathForTesting({});
    store.setAssetPathForTesting(g_assetPath);
    std::vector<std::optional<Json>> out;
    for (const auto &[surah, verse] :
         {std::pair<int, std::optional<int>>{1, std::nullopt}, {2, 2}, {3, std::nullopt}})
        out.push_back(vorlan::test::runTask(store.getReadingJson(QString(), surah, verse)));
    for (const vorlan::Surah &surah : vorlan::test::runTask(store.getBundledSurahs()))
        out.push_back(surah.toJson());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    vorlan::setLogSinkForTests([](const QString &) {});
    static QTemporaryDir dir;
    OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path());
    g_assetPath = QDir(dir.path()).filePath(QStringLiteral("reading.json"));
    const std::string asset = Json{{"surahs", {{"1", reading(1)}, {"2", reading(2)}}}}.dump();
    writeFile(g_assetPath, QByteArrayView(asset.data(), qsizetype(asset.size())));
    g_wholeAnswers = answers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        writeFile(OfflineReadingStore::_indexPathOf(g_assetPath), bytes);
        if (answers() != g_wholeAnswers) {
            std::fprintf(stderr, "an index changed what the asset answers\n");
            std::abort();
        }
        return 0;
    }
    QImage picture;
    if (picture.loadFromData(bytes))
        picture = picture.scaled(QSize(64, 64), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return 0;
}
