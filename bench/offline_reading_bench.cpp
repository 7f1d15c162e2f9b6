#include "app/services/offline_reading_store.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using vorlan::OfflineReadingStore;

// The first reading or surah list of a launch decodes the whole built-in reading.
static void BM_BuiltinReadingFirstRead(benchmark::State &state) {
    OfflineReadingStore &store = OfflineReadingStore::instance();
    for (auto _ : state) {
        store.setAssetPathForTesting({}); // forget the decoded reading
        auto surahs = QCoro::waitFor(store.getBundledSurahs());
        benchmark::DoNotOptimize(surahs.size());
    }
}
BENCHMARK(BM_BuiltinReadingFirstRead)->Unit(benchmark::kMillisecond);

// Every later look-up of a surah in the default edition, whole (verse 0) or cut to one verse;
// surah 2 is the longest, 112 one of the shortest.
static void BM_BuiltinSurahLookup(benchmark::State &state) {
    OfflineReadingStore &store = OfflineReadingStore::instance();
    store.setAssetPathForTesting({});
    QCoro::waitFor(store.getBundledSurahs());
    const int surah = int(state.range(0));
    const int verse = int(state.range(1));
    for (auto _ : state) {
        auto reading = QCoro::waitFor(store.getReadingJson(QString(), surah, verse));
        benchmark::DoNotOptimize(reading->size());
    }
}
BENCHMARK(BM_BuiltinSurahLookup)->Args({2, 0})->Args({112, 0})->Args({2, 255})->Unit(benchmark::kMicrosecond);
