#include "app/services/offline_reading_store.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using vorlan::OfflineReadingStore;

// The surah list of a launch: the index and the 114 surah objects, not their verses.
static void BM_BuiltinReadingFirstRead(benchmark::State &state) {
    OfflineReadingStore &store = OfflineReadingStore::instance();
    for (auto _ : state) {
        store.setAssetPathForTesting({}); // forget the loaded reading
        auto surahs = QCoro::waitFor(store.getBundledSurahs());
        benchmark::DoNotOptimize(surahs.size());
    }
}
BENCHMARK(BM_BuiltinReadingFirstRead)->Unit(benchmark::kMillisecond);

// The first look-up of a launch, the index included: surah 2 is the longest (at most 2 ms), 112 and
// 108 among the shortest (at most 0.1 ms).
static void BM_BuiltinSurahFirstLookup(benchmark::State &state) {
    OfflineReadingStore &store = OfflineReadingStore::instance();
    const int surah = int(state.range(0));
    for (auto _ : state) {
        store.setAssetPathForTesting({});
        auto reading = QCoro::waitFor(store.getReadingJson(QString(), surah));
        benchmark::DoNotOptimize(reading->size());
    }
}
BENCHMARK(BM_BuiltinSurahFirstLookup)->Arg(2)->Arg(112)->Arg(108)->Unit(benchmark::kMicrosecond);

// Every later look-up of a surah in the default edition, whole (verse 0) or cut to one verse.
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
