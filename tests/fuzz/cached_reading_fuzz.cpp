// A reading file in the app's data folder, read back by the offline reading store, whole and cut to
// a verse. What the store accepts must read as a reading of the surah asked for.

#include "app/core/errors.h"
#include "app/models/quran_reading.h"
#include "app/services/offline_reading_store.h"

#include "task_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using vorlan::OfflineReadingStore;

constexpr int kSurah = 7;
QString g_readingPath;

void fail(const char *what, const OfflineReadingStore::Json &reading) {
    std::fprintf(stderr, "%s: %s\n", what,
                 reading.dump(-1, ' ', false, OfflineReadingStore::Json::error_handler_t::replace).c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    OfflineReadingStore &store = OfflineReadingStore::instance();
    store.setSupportDirectoryForTesting(dir.path());
    // No built-in reading: only the file can answer.
    store.setAssetPathForTesting(dir.filePath(QStringLiteral("no-asset.json")));
    g_readingPath = QDir(store._cacheRoot())
                        .filePath(OfflineReadingStore::_readingFileName(kSurah, QStringLiteral("fuzz")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    for (const std::optional<int> verse : {std::optional<int>(), std::optional<int>(2)}) {
        QFile file(g_readingPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
        file.close();

        std::optional<OfflineReadingStore::Json> reading;
        try {
            reading = vorlan::test::runTask(
                OfflineReadingStore::instance().getReadingJson(QStringLiteral("fuzz"), kSurah, verse));
        } catch (const vorlan::FormatError &) {
            continue;
        }
        if (!reading)
            continue;
        try {
            if (vorlan::QuranReading::fromJson(*reading).surah().id() != kSurah)
                fail("a reading of another surah accepted", *reading);
        } catch (const vorlan::FormatError &) {
            fail("an accepted reading does not read", *reading);
        }
    }
    return 0;
}
