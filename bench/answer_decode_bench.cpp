// One decode of the largest answer each request's bound lets through: the real shape of each kind,
// and the shapes that cost most per byte. Each is timed twice: the decode itself, which runs on a
// thread of the pool, and what the window's thread spends on the same answer when it is decoded
// there as the app does (its CPU time from handing the bytes over to freeing the value). The goal is
// under 50 ms of the window's thread for each. The floor, one pass over as many bytes as the largest
// bound, is measured in the same run, so that a busy machine shows as a higher floor.
#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/services/api_transport.h"
#include "app/services/tajweed_service.h"
#include "app/services/ummah_internal.h"
#include "tests/support/task_runner.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using vorlan::JsonReader;

// Elements made by `element` (given its index), joined into `prefix` ... `suffix` until the text
// is as long as `bound` allows.
QByteArray filledTo(qint64 bound, const QByteArray &prefix, const QByteArray &suffix,
                    const std::function<QByteArray(int)> &element) {
    QByteArray text = prefix;
    text.reserve(bound);
    for (int i = 0;; ++i) {
        const QByteArray next = (i > 0 ? "," : "") + element(i);
        if (text.size() + next.size() + suffix.size() > bound)
            break;
        text += next;
    }
    return text + suffix;
}

// ---- Real shapes ----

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

// One day of a calendar answer of the prayer-time service, with every member it sends.
QByteArray prayerDay(int day) {
    return QString::fromLatin1(
               R"j({"timings":{"Fajr":"04:12 (+03)","Sunrise":"05:40 (+03)","Dhuhr":"11:58 (+03)",)j"
               R"j("Asr":"15:20 (+03)","Sunset":"18:16 (+03)","Maghrib":"18:16 (+03)","Isha":"19:34 (+03)",)j"
               R"j("Imsak":"04:02 (+03)","Midnight":"23:57 (+03)","Firstthird":"21:57 (+03)",)j"
               R"j("Lastthird":"01:57 (+03)"},"date":{"readable":"%1 May 2026","timestamp":"1777611661",)j"
               R"j("gregorian":{"date":"%1-05-2026","format":"DD-MM-YYYY","day":"%1",)j"
               R"j("weekday":{"en":"Wednesday"},"month":{"number":5,"en":"May"},"year":"2026",)j"
               R"j("designation":{"abbreviated":"AD","expanded":"Anno Domini"},"lunarSighting":false},)j"
               R"j("hijri":{"date":"14-11-1447","format":"DD-MM-YYYY","day":"14",)j"
               R"j("weekday":{"en":"Al Arba'a","ar":"الاربعاء"},)j"
               R"j("month":{"number":11,"en":"Dhū al-Qaʿdah","ar":"ذوالقعدة","days":30},"year":"1447",)j"
               R"j("designation":{"abbreviated":"AH","expanded":"Anno Hegirae"},"holidays":[],)j"
               R"j("adjustedHolidays":[],"method":"HJCoSA"}},"meta":{"latitude":21.4225,)j"
               R"j("longitude":39.8262,"timezone":"Asia/Riyadh","method":{"id":4,)j"
               R"j("name":"Umm Al-Qura University, Makkah","params":{"Fajr":18.5,"Isha":"90 min"},)j"
               R"j("location":{"latitude":21.3890824,"longitude":39.8579118}},)j"
               R"j("latitudeAdjustmentMethod":"ANGLE_BASED","midnightMode":"STANDARD","school":"STANDARD",)j"
               R"j("offset":{"Imsak":0,"Fajr":0,"Sunrise":0,"Dhuhr":0,"Asr":0,"Sunset":0,"Maghrib":0,)j"
               R"j("Isha":0,"Midnight":0}}})j")
        .arg(day % 28 + 1, 2, 10, QLatin1Char('0'))
        .toUtf8();
}

// A month's calendar, the largest prayer-time answer; its days repeated when `bound` is larger.
QByteArray prayerCalendar(qint64 bound) {
    return filledTo(bound, R"({"code":200,"status":"OK","data":[)", "]}", prayerDay);
}

QByteArray realPrayerMonth() {
    QByteArray days;
    for (int day = 0; day < 31; ++day)
        days += (day > 0 ? "," : "") + prayerDay(day);
    return R"({"code":200,"status":"OK","data":[)" + days + "]}";
}

// An IP lookup as the longest-spoken of the three services answers it.
QByteArray ipLookup() {
    return R"({"ip":"203.0.113.7","success":true,"type":"IPv4","continent":"Asia","continent_code":"AS",)"
           R"("country":"Saudi Arabia","country_code":"SA","region":"Makkah Province","region_code":"02",)"
           R"("city":"Mecca","latitude":21.3890824,"longitude":39.8579118,"is_eu":false,"postal":"24231",)"
           R"("calling_code":"966","capital":"Riyadh","borders":"IQ,JO,KW,OM,QA,AE,YE",)"
           R"("flag":{"img":"https://cdn.ipwhois.io/flags/sa.svg","emoji":"🇸🇦","emoji_unicode":"U+1F1F8 U+1F1E6"},)"
           R"("connection":{"asn":25019,"org":"Saudi Telecom Company JSC","isp":"Saudi Telecom Company JSC",)"
           R"("domain":"stc.com.sa"},"timezone":{"id":"Asia/Riyadh","abbr":"+03","is_dst":false,)"
           R"("offset":10800,"utc":"+03:00","current_time":"2026-05-14T09:12:44+03:00"}})";
}

// The tajweed edition of the longest surah, with every member of each of its 286 verses.
QByteArray tajweedLongestSurah() {
    const QByteArray verse =
        QStringLiteral("[h:4[ٱ]لْحَمْدُ لِلَّهِ رَبِّ [h:5[ٱ]لْعَٰلَمِينَ ذَٰلِكَ [h:6[ٱ]لْكِتَٰبُ لَا رَيْبَ ۛ فِيهِ ").repeated(4).toUtf8();
    QByteArray verses;
    for (int i = 0; i < 286; ++i)
        verses +=
            (i > 0 ? "," : "") + (R"({"number":)" + QByteArray::number(i + 8) + R"(,"text":")" + verse +
                                  R"(","numberInSurah":)" + QByteArray::number(i + 1) +
                                  R"(,"juz":1,"manzil":1,"page":2,"ruku":1,"hizbQuarter":1,"sajda":false})");
    return R"({"code":200,"status":"OK","data":{"number":2,"name":"سُورَةُ البَقَرَةِ","englishName":"Al-Baqara",)"
           R"("englishNameTranslation":"The Cow","revelationType":"Medinan","numberOfAyahs":286,"ayahs":[)" +
           verses +
           R"(],"edition":{"identifier":"quran-tajweed","language":"ar","name":"تجويد","englishName":"Tajweed",)"
           R"("format":"text","type":"tajweed","direction":null}}})";
}

// ---- The shapes that cost most per byte ----

// Lists nested just under the depth bound, one after another: a value for every two bytes.
QByteArray nestedLists(qint64 bound) {
    const int depth = JsonReader::kMaxDepth - 2;
    return filledTo(bound, "[", "]",
                    [depth](int) { return QByteArray(depth, '[') + QByteArray(depth, ']'); });
}

// One object of distinct keys: past a few, each key is indexed.
QByteArray distinctKeys(qint64 bound) {
    return filledTo(bound, "{", "}", [](int i) { return "\"" + QByteArray::number(i, 36) + "\":0"; });
}

// For a reader that bounds its values: as many of them as it takes, in the dearest shape, and one
// long text to fill the rest of the bytes.
QByteArray valuesThenText(qint64 bound, std::size_t values) {
    QByteArray text = "[{";
    for (std::size_t i = 0; i + 3 < values; ++i)
        text += (i > 0 ? ",\"" : "\"") + QByteArray::number(qulonglong(i), 36) + "\":0";
    text += "},\"";
    text += QByteArray(bound - text.size() - 2, 'x');
    return text + "\"]";
}

using Answer = std::function<QByteArray()>;

void decodeOnce(benchmark::State &state, const Answer &make, std::size_t maxValues) {
    const QByteArray answer = make();
    bool refused = false;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(JsonReader::decode(answer, "answer", maxValues).size());
        } catch (const vorlan::FormatError &) {
            refused = true;
        }
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
    state.counters["bytes"] = double(answer.size());
    state.counters["refused"] = refused ? 1 : 0;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void decodeInBackgroundOnce(benchmark::State &state, const Answer &make, std::size_t maxValues) {
    const QByteArray answer = make();
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        try {
            const JsonReader::Json value =
                vorlan::test::runTask(JsonReader::decodeInBackground(answer, "answer", maxValues));
            benchmark::DoNotOptimize(value.size());
        } catch (const vorlan::FormatError &) {
        }
        state.SetIterationTime(threadCpuSeconds() - start);
    }
    state.counters["bytes"] = double(answer.size());
}

// The floor: every byte of the largest bound read once.
void readEveryByte(benchmark::State &state) {
    const QByteArray bytes(vorlan::ummah::kTafsirAnswerBound.bytes, 'x');
    for (auto _ : state) {
        unsigned sum = 0;
        for (const char c : bytes)
            sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

struct Bound {
    const char *name;
    qint64 bytes;
    std::size_t values;
};

void registerAll() {
    using vorlan::ummah::kLocationAnswerBound;
    using vorlan::ummah::kPrayerAnswerBound;
    using vorlan::ummah::kTafsirAnswerBound;
    const auto any = JsonReader::kAnyValueCount;
    const Bound backend{"Backend", vorlan::ApiTransport::kMaxAnswerBytes,
                        vorlan::ApiTransport::kMaxAnswerValues};
    const Bound prayer{"PublicPrayerTimes", kPrayerAnswerBound.bytes, kPrayerAnswerBound.values};
    const Bound location{"PublicLocation", kLocationAnswerBound.bytes, kLocationAnswerBound.values};
    const Bound tafsir{"PublicTafsir", kTafsirAnswerBound.bytes, kTafsirAnswerBound.values};
    const Bound tajweed{"Tajweed", vorlan::TajweedService::kMaxAnswerBytes,
                        vorlan::TajweedService::kMaxAnswerValues};
    struct Case {
        Bound bound;
        const char *shape;
        std::function<QByteArray(const Bound &)> make;
    };
    const std::vector<Case> cases = {
        {backend, "LibraryPage", [](const Bound &b) { return libraryPage(b.bytes); }},
        {prayer, "RealMonth", [](const Bound &) { return realPrayerMonth(); }},
        {prayer, "Calendar", [](const Bound &b) { return prayerCalendar(b.bytes); }},
        {location, "RealLookup", [](const Bound &) { return ipLookup(); }},
        {tafsir, "Surah", [](const Bound &b) { return tafsirSurah(b.bytes); }},
        {tajweed, "RealLongestSurah", [](const Bound &) { return tajweedLongestSurah(); }},
    };
    std::vector<Case> all = cases;
    for (const Bound &bound : {backend, prayer, location, tafsir, tajweed}) {
        all.push_back({bound, "NestedLists", [](const Bound &b) { return nestedLists(b.bytes); }});
        all.push_back({bound, "DistinctKeys", [](const Bound &b) { return distinctKeys(b.bytes); }});
        if (bound.values != any)
            all.push_back(
                {bound, "ValuesThenText", [](const Bound &b) { return valuesThenText(b.bytes, b.values); }});
    }
    const auto least = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    const auto most = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    benchmark::RegisterBenchmark("BM_FloorReadEveryByteOfTheLargestBound", readEveryByte)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ComputeStatistics("min", least)
        ->ComputeStatistics("max", most);
    for (const Case &c : all) {
        const std::string name = std::string("BM_Decode") + c.bound.name + "AtItsBound/" + c.shape;
        const Bound bound = c.bound;
        const auto make = c.make;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [bound, make](benchmark::State &state) {
                                         decodeOnce(
                                             state, [&] { return make(bound); }, bound.values);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ComputeStatistics("min", least)
            ->ComputeStatistics("max", most);
        const std::string onWindow =
            std::string("BM_WindowThreadOf") + c.bound.name + "AtItsBound/" + c.shape;
        benchmark::RegisterBenchmark(onWindow.c_str(),
                                     [bound, make](benchmark::State &state) {
                                         decodeInBackgroundOnce(
                                             state, [&] { return make(bound); }, bound.values);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            // A count of its own: by the window's time alone the library would run thousands of
            // decodes for each repetition.
            ->Iterations(10)
            ->Repetitions(5)
            ->ComputeStatistics("min", least)
            ->ComputeStatistics("max", most);
    }
}

[[maybe_unused]] const bool kRegistered = (registerAll(), true);

} // namespace
