// One decode of the largest answer each request's size bound lets through, as the window's thread
// runs it when the answer arrives. The goal is under 50 ms for each.
#include "app/core/json_reader.h"
#include "app/services/api_transport.h"
#include "app/services/tajweed_service.h"
#include "app/services/ummah_internal.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <functional>

namespace {

using vorlan::JsonReader;

// Elements made by `element` (given its index), joined into `prefix` ... `suffix` until the text
// is as long as `bound` allows.
QByteArray filledTo(qint64 bound, const QByteArray &prefix, const QByteArray &suffix,
                    const std::function<QByteArray(int)> &element) {
    QByteArray text = prefix;
    for (int i = 0;; ++i) {
        const QByteArray next = (i > 0 ? "," : "") + element(i);
        if (text.size() + next.size() + suffix.size() > bound)
            break;
        text += next;
    }
    return text + suffix;
}

// A library page as the backend sends it, with as many recordings as fit.
QByteArray libraryPage(qint64 bound) {
    return filledTo(bound, R"({"tracks":[)", R"(],"total":1000000})", [](int i) {
        return QStringLiteral(
                   R"({"id":"t%1","title":"Track %1","reciter":"Reciter","surahName":"Al-Baqarah",)"
                   R"("surahId":%2,"country":"Egypt","sourceType":"youtube",)"
                   R"("streamUrl":"https://api.example.org/api/v1/library/stream/t%1"})")
            .arg(i)
            .arg(i % 114 + 1)
            .toUtf8();
    });
}

// A dataset file of one surah's tafsir: long Arabic or English texts, one per verse.
QByteArray tafsirSurah(qint64 bound) {
    const QByteArray text =
        QStringLiteral("وَقَوْلُهُ تَعَالَى هُدًى لِلْمُتَّقِينَ — and guidance for the righteous. ").repeated(40).toUtf8();
    return filledTo(bound, R"({"ayahs":[)", "]}", [&](int i) {
        return R"({"surah":2,"ayah":)" + QByteArray::number(i + 1) + R"(,"text":")" + text + "\"}";
    });
}

// A month's prayer calendar, its days repeated until the bound: many small objects.
QByteArray prayerCalendar(qint64 bound) {
    return filledTo(bound, R"({"code":200,"status":"OK","data":[)", "]}", [](int i) {
        return QString::fromLatin1(
                   R"j({"timings":{"Fajr":"04:12 (+03)","Sunrise":"05:40 (+03)","Dhuhr":"11:58 (+03)",)j"
                   R"j("Asr":"15:20 (+03)","Maghrib":"18:16 (+03)","Isha":"19:34 (+03)"},)j"
                   R"j("date":{"gregorian":{"date":"%1-05-2026"}},"meta":{"timezone":"Asia/Riyadh"}})j")
            .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
            .toUtf8();
    });
}

// The tajweed edition of a surah: marked-up verse texts with their numbers.
QByteArray tajweedSurah(qint64 bound) {
    const QByteArray verse =
        QStringLiteral("[h:4[ٱ]لْحَمْدُ لِلَّهِ رَبِّ [h:5[ٱ]لْعَٰلَمِينَ ذَٰلِكَ [h:6[ٱ]لْكِتَٰبُ لَا رَيْبَ ۛ فِيهِ ").repeated(4).toUtf8();
    return filledTo(bound, R"({"code":200,"data":{"number":2,"ayahs":[)", "]}}", [&](int i) {
        return R"({"number":)" + QByteArray::number(i + 8) + R"(,"numberInSurah":)" +
               QByteArray::number(i + 1) + R"(,"text":")" + verse + R"(","juz":1,"page":2})";
    });
}

void decodeOnce(benchmark::State &state, const QByteArray &answer) {
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonReader::decode(answer, "answer").size());
    state.SetBytesProcessed(state.iterations() * answer.size());
    state.counters["bytes"] = double(answer.size());
}

} // namespace

static void BM_DecodeBackendLibraryPageAtItsBound(benchmark::State &state) {
    decodeOnce(state, libraryPage(vorlan::ApiTransport::kMaxAnswerBytes));
}
BENCHMARK(BM_DecodeBackendLibraryPageAtItsBound)->Unit(benchmark::kMillisecond)->Repetitions(5);

static void BM_DecodePublicTafsirSurahAtItsBound(benchmark::State &state) {
    decodeOnce(state, tafsirSurah(vorlan::ummah::kMaxAnswerBytes));
}
BENCHMARK(BM_DecodePublicTafsirSurahAtItsBound)->Unit(benchmark::kMillisecond)->Repetitions(5);

static void BM_DecodePublicPrayerCalendarAtItsBound(benchmark::State &state) {
    decodeOnce(state, prayerCalendar(vorlan::ummah::kMaxAnswerBytes));
}
BENCHMARK(BM_DecodePublicPrayerCalendarAtItsBound)->Unit(benchmark::kMillisecond)->Repetitions(5);

static void BM_DecodeTajweedSurahAtItsBound(benchmark::State &state) {
    decodeOnce(state, tajweedSurah(vorlan::TajweedService::kMaxAnswerBytes));
}
BENCHMARK(BM_DecodeTajweedSurahAtItsBound)->Unit(benchmark::kMillisecond)->Repetitions(5);
