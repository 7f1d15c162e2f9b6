#include "app/services/tajweed_parser.h"
#include "bench/tajweed_markup.h"

#include <benchmark/benchmark.h>

#include <QMap>

using vorlan::parseTajweed;

namespace {

// Al-Baqarah's own text, marked up as the tajweed service writes it.
const QMap<int, QString> &alBaqarah() {
    static const QMap<int, QString> verses = vorlan::bench::markedSurah(2);
    return verses;
}

qsizetype characters(const QMap<int, QString> &verses) {
    qsizetype n = 0;
    for (const QString &verse : verses)
        n += verse.size();
    return n;
}

} // namespace

// Its verse 282, the longest of the Quran.
static void BM_TajweedParseLongVerse(benchmark::State &state) {
    const QString verse = alBaqarah().value(282);
    if (verse.isEmpty()) {
        state.SkipWithError("no built-in text of Al-Baqarah");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(parseTajweed(verse).size());
    state.counters["characters"] = double(verse.size());
    state.SetBytesProcessed(state.iterations() * verse.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_TajweedParseLongVerse)->Unit(benchmark::kMicrosecond);

// What the reader parses when it shows all of Al-Baqarah in the tajweed script.
static void BM_TajweedParseWholeSurah(benchmark::State &state) {
    const QMap<int, QString> &surah = alBaqarah();
    if (surah.size() != 286) {
        state.SkipWithError("no built-in text of Al-Baqarah");
        return;
    }
    for (auto _ : state) {
        qsizetype runs = 0;
        for (const QString &verse : surah)
            runs += parseTajweed(verse).size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["characters"] = double(characters(surah));
    state.SetBytesProcessed(state.iterations() * characters(surah) * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_TajweedParseWholeSurah)->Unit(benchmark::kMicrosecond);
