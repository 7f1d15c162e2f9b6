#include "app/services/tajweed_parser.h"

#include <benchmark/benchmark.h>

#include <QStringList>

using vorlan::parseTajweed;

namespace {

// Verses marked up the way the tajweed edition writes them: a piece every few letters.
const QStringList kVerses = {
    QStringLiteral("بِسْمِ [h:1[ٱ]للَّهِ [h:2[ٱ][l[ل]رَّحْمَٰنِ [h:3[ٱ][l[ل]رَّحِيمِ"),
    QStringLiteral("[h:4[ٱ]لْحَمْدُ لِلَّهِ رَبِّ [h:5[ٱ]لْعَٰلَمِينَ"),
    QStringLiteral("ذَٰلِكَ [h:6[ٱ]لْكِتَٰبُ لَا رَيْبَ ۛ فِيهِ ۛ هُدًى[g:7[ ل]ِّلْمُتَّقِينَ"),
    QStringLiteral("[h:8[ٱ]لَّذِينَ يُؤْمِنُونَ بِ[h:9[ٱ]لْغَيْبِ وَيُقِي[m:10[مُ]ونَ [h:11[ٱ][l[ل]صَّلَوٰةَ "
                   "وَمِ[a:12[مّ]َا رَزَقْنَٰهُمْ يُ[n:13[ن]فِقُونَ"),
    QStringLiteral("[q:14[قْ]ُلْ هُوَ [h:15[ٱ]للَّهُ أَحَ[q:16[دٌ] [h:17[ٱ]للَّهُ [h:18[ٱ][l[ل]صَّمَ[q:19[دُ]"),
};

// About the longest verse of the Quran: some three thousand units of markup.
QString longVerse() {
    QString verse;
    while (verse.size() < 3000)
        verse += kVerses.join(u' ');
    return verse;
}

// As many verses as the longest surah has.
QStringList wholeSurah() {
    QStringList surah;
    for (int i = 0; i < 286; ++i)
        surah.append(kVerses[i % kVerses.size()]);
    return surah;
}

} // namespace

static void BM_TajweedParseLongVerse(benchmark::State &state) {
    const QString verse = longVerse();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseTajweed(verse).size());
    state.SetBytesProcessed(state.iterations() * verse.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_TajweedParseLongVerse)->Unit(benchmark::kMicrosecond);

// What the reader parses when it shows a long surah in the tajweed script.
static void BM_TajweedParseWholeSurah(benchmark::State &state) {
    const QStringList surah = wholeSurah();
    for (auto _ : state) {
        qsizetype runs = 0;
        for (const QString &verse : surah)
            runs += parseTajweed(verse).size();
        benchmark::DoNotOptimize(runs);
    }
}
BENCHMARK(BM_TajweedParseWholeSurah)->Unit(benchmark::kMicrosecond);
