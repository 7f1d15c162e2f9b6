/*
 * Times the two halves of making a verse's share picture separately: painting the card, then
 * encoding it as PNG. Both use the same fixed sample, verse 255 of surah 2, and the same Arabic
 * font family.
 */
#include "app/app_fonts.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/services/verse_share_service.h"

#include <QBuffer>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace vorlan;

namespace {
// Carries the surah and the edition only; paintCard is handed the verse as an argument of its own.
QuranReading reading() {
    return QuranReading(Surah(2, QString::fromUtf8("البقرة"), QStringLiteral("Al-Baqarah"),
                              QStringLiteral("The Cow"), 286, 1, QStringLiteral("medinan")),
                        QuranEdition(QStringLiteral("eng-ilsevarhond"), QStringLiteral("English"),
                                     QStringLiteral("Ilse"), QStringLiteral("ltr")),
                        {});
}

QuranVerseReading verse() {
    return QuranVerseReading(
        255,
        QString::fromUtf8("ٱللَّهُ لَآ إِلَٰهَ إِلَّا هُوَ ٱلْحَىُّ ٱلْقَيُّومُ ۚ لَا تَأْخُذُهُۥ "
                          "سِنَةٌ وَلَا نَوْمٌ ۚ لَّهُۥ مَا فِى ٱلسَّمَٰوَٰتِ وَمَا فِى ٱلْأَرْضِ"),
        QStringLiteral("Allah - there is no deity except Him, the Ever-Living, the Sustainer "
                       "of existence. Neither drowsiness overtakes Him nor sleep."));
}

// Registers the fonts before looking up the family name; both benches call this ahead of their
// loops, so its cost is not timed.
QString arabicFamily() {
    registerAppFonts();
    QuranFonts::instance().ensureRegistered();
    return QuranFonts::instance().familyFor(QStringLiteral("ArabQuranIslamic"));
}
} // namespace

// The verse picture's drawing, as the event loop's thread would do it. A frame is 16 ms: above a
// quarter of that the drawing and encoding belong on a worker thread.
static void BM_VerseCardPaint(benchmark::State &state) {
    const QString family = arabicFamily();
    // Loaded once, so that reading the logo stays out of the figure, while the sample reading and
    // verse are built again in each pass.
    const QImage logo(VerseShareService::kLogoAsset);
    for (auto _ : state)
        benchmark::DoNotOptimize(VerseShareService::paintCard(reading(), verse(), logo, family));
}
BENCHMARK(BM_VerseCardPaint)->Unit(benchmark::kMillisecond);

static void BM_VerseCardPngEncode(benchmark::State &state) {
    // Painted before the loop, which leaves only the encoding to be timed.
    const QImage card = VerseShareService::paintCard(reading(), verse(),
                                                     QImage(VerseShareService::kLogoAsset), arabicFamily());
    for (auto _ : state) {
        // A new array each pass makes the encoder start from empty. The buffer only points to it,
        // so the array is declared first and outlives it.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        card.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_VerseCardPngEncode)->Unit(benchmark::kMillisecond);
