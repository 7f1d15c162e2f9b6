/*
 * Times the Arabic page of surah 2 in two parts: composing and laying out its text, and painting a
 * band of a finished layout. Both take the built-in reading from the offline store and use the
 * same font, line height, justification and width, so the two figures describe the same page.
 */
#include "app/screens/quran_reader/quran_arabic_text.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/screens/quran_reader/quran_reader_rules.h"
#include "app/services/offline_reading_store.h"
#include "app/services/tajweed_parser.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace vorlan;

namespace {
// Blocks until the store's coroutine is done, so the reading is parsed before a timed loop starts.
QuranReading builtinSurah(int surah) {
    const auto json = QCoro::waitFor(OfflineReadingStore::instance().getReadingJson(QString(), surah, 0));
    return QuranReading::fromJson(*json);
}
} // namespace

// Al-Baqarah's whole Arabic page: composing its text, then shaping and laying it out once at the
// reader's widest page size.
static void BM_ReaderPageLayoutSurah2(benchmark::State &state) {
    QuranFonts::instance().ensureRegistered();
    const QuranReading reading = builtinSurah(2);
    const QFont font = QuranFonts::instance().font(quranFontFamilyKeys(QuranFont::kfgqpcHafs), 34);
    for (auto _ : state) {
        // Text and layout are made anew in each pass, which puts composing into the figure;
        // reading and font stay outside it.
        const ArabicText text = arabicPageText(reading, nullptr, parseTajweed);
        ArabicTextLayout layout;
        layout.setContent(text);
        layout.setFont(font);
        layout.setLineHeight(1.82);
        layout.setJustify(true);
        layout.layoutAt(730);
        benchmark::DoNotOptimize(layout.height());
    }
}
BENCHMARK(BM_ReaderPageLayoutSurah2)->Unit(benchmark::kMillisecond);

// One screen's band of that page painted, as a scroll step repaints it.
static void BM_ReaderPageBandPaintSurah2(benchmark::State &state) {
    QuranFonts::instance().ensureRegistered();
    ArabicTextLayout layout;
    layout.setContent(arabicPageText(builtinSurah(2), nullptr, parseTajweed));
    layout.setFont(QuranFonts::instance().font(quranFontFamilyKeys(QuranFont::kfgqpcHafs), 34));
    layout.setLineHeight(1.82);
    layout.setJustify(true);
    layout.layoutAt(730);
    QImage band(730, 1800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The image keeps the pixels of the pass before, and the text would blend over them.
        band.fill(Qt::transparent);
        QPainter painter(&band);
        // The rectangle starts halfway down the page: in a layout 40000 high it covers 20000 to
        // 21800.
        layout.paint(&painter, QRectF(0, layout.height() / 2, 730, 1800), Qt::black, Qt::darkYellow);
    }
}
BENCHMARK(BM_ReaderPageBandPaintSurah2)->Unit(benchmark::kMillisecond);
