/*
 * Times opening a preference database that already holds entries of 2048 characters, 50 or 500 of
 * them, and listing its keys.
 */
#include "host/plugins/sqlite_preference_store.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Start-up reads the whole store; response caches make it grow with use.
static void BM_PreferenceStoreOpen(benchmark::State &state) {
    QTemporaryDir dir;
    // The fill and the timed opens share this path; QTemporaryDir removes the directory with the
    // database once the run ends.
    const QString path = dir.filePath("prefs.sqlite");
    {
        auto store = vorlan::plugins::SqlitePreferenceStore::open(path);
        const QString payload(2048, QLatin1Char('x'));
        for (int i = 0; i < state.range(0); ++i) {
            auto task = store->setString(QStringLiteral("vorlan.cache.key%1").arg(i), payload);
            (void)task;
        }
    }
    for (auto _ : state) {
        auto store = vorlan::plugins::SqlitePreferenceStore::open(path);
        benchmark::DoNotOptimize(store->keys().size());
    }
}
BENCHMARK(BM_PreferenceStoreOpen)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
