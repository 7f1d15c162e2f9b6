/*
 * Finds tafsir texts for Quran verses from two providers, a verse API and a dataset of JSON files,
 * through a shared cache. A caller's source key is first matched against the merged source list,
 * and the source's provider then decides which of the two routes is taken. The detail view and the
 * preloader use the same fetching helpers and hence the same cache entries, which is what makes
 * preloading pay off. The daily snippet stands apart: it has a fixed source and its own form of
 * key.
 */
#include "app/core/errors.h"
#include "app/models/quran_reading.h"
#include "app/services/api_service.h"
#include "app/services/ummah_internal.h"

#include <vector>

namespace vorlan::ummah {
namespace {

const QString kSourceUnavailable = QStringLiteral("The selected tafsir source is not available.");

QString number(int value) {
    return QString::number(value);
}

// Nothing is put between the parts, so `path` has to begin with its own slash.
QString datasetAddress(const Context &ctx, const QString &path) {
    return ctx.settings.datasetBaseUrl + ctx.settings.datasetBasePath + path;
}

QCoro::Task<QList<UmmahTafsirSource>> ummahSources(Ctx ctx) {
    Fetch fetch = [ctx] { return getUmmah(ctx, QStringLiteral("/api/tafsir")); };
    // The parsed list is dropped here. Running the reader as validator means that an answer it
    // throws on is refused before the same reader is applied below.
    Validate validate = [](const Json &answer) { readUmmahTafsirSources(answer); };
    QCoro::Task<Json> getting =
        cachedGet(ctx, std::move(fetch), CacheSlot{QStringLiteral("tafsir:sources")}, std::move(validate));
    const Json answer = co_await std::move(getting);
    co_return readUmmahTafsirSources(answer);
}

QCoro::Task<QList<UmmahTafsirSource>> datasetSources(Ctx ctx) {
    const QUrl url(datasetAddress(*ctx, QStringLiteral("/editions.json")));
    Fetch fetch = [ctx, url] { return getAbsoluteList(ctx, url); };
    // This checks the shape alone, because the answer is a bare JSON array. The slot asks for the
    // wrapped list form for the same reason.
    Validate validate = [](const Json &editions) {
        if (!editions.is_array())
            throw FormatError("the tafsir editions are not a list");
    };
    QCoro::Task<Json> getting = cachedGet(
        ctx, std::move(fetch), CacheSlot{QStringLiteral("tafsir:qel:editions"), CacheForm::WrappedList},
        std::move(validate));
    const Json editions = co_await std::move(getting);
    co_return readQelTafsirEditions(editions);
}

// The key is normalised and then has to equal a listed id exactly. The 404 is raised here when
// nothing matches; it does not mean that a server answered so.
QCoro::Task<UmmahTafsirSource> resolveTafsirSource(Ctx ctx, QString key) {
    const QString id = normalizeTafsirSourceKey(key);
    QCoro::Task<QList<UmmahTafsirSource>> listing = getAvailableTafsirSources(std::move(ctx));
    const QList<UmmahTafsirSource> sources = co_await std::move(listing);
    for (const UmmahTafsirSource &source : sources) {
        if (source.id == id)
            co_return source;
    }
    throw ApiException(kSourceUnavailable, 404);
}

QCoro::Task<Json> ummahVerseAnswer(Ctx ctx, UmmahTafsirSource source, int surah, int ayah) {
    const QString path = QStringLiteral("/api/tafsir/") + segment(source.keyText()) +
                         QStringLiteral("/surah/") + number(surah) + QStringLiteral("/ayah/") + number(ayah);
    // The cache key uses the source's id while the URL uses its key text. For verse 2:255 the key
    // ends in ":2:255".
    const QString key = QStringLiteral("tafsir:") + source.id + QLatin1Char(':') + number(surah) +
                        QLatin1Char(':') + number(ayah);
    Fetch fetch = [ctx, path] { return getUmmah(ctx, path); };
    // The verse numbers are captured so that the answer is checked as the text of this very verse,
    // with the same arguments the later reading uses.
    Validate validate = [surah, ayah](const Json &answer) { readUmmahTafsirText(answer, surah, ayah); };
    QCoro::Task<Json> getting = cachedGet(ctx, std::move(fetch), CacheSlot{key}, std::move(validate));
    co_return co_await std::move(getting);
}

QCoro::Task<Json> datasetSurahFile(Ctx ctx, UmmahTafsirSource source, int surah) {
    const QString slug = source.keyText();
    const QUrl url(datasetAddress(*ctx, QLatin1Char('/') + segment(slug) + QLatin1Char('/') + number(surah) +
                                            QStringLiteral(".json")));
    Fetch fetch = [ctx, url] { return getAbsoluteJson(ctx, url, kTafsirAnswerBound); };
    // The text is not wanted here, and ayah 0 is no verse a caller asks for. The call is made for
    // the errors the reader raises on a file it cannot use.
    Validate validate = [](const Json &file) { findQelAyahText(file, 0); };
    // Surah files can be large: they are kept as files, not in the store that loads whole at start.
    CacheSlot slot{QStringLiteral("tafsir:qel:") + slug + QLatin1Char(':') + number(surah), CacheForm::File};
    QCoro::Task<Json> getting = cachedGet(ctx, std::move(fetch), std::move(slot), std::move(validate));
    co_return co_await std::move(getting);
}

QCoro::Task<ResolvedTafsirText> getUmmahTafsirDetail(Ctx ctx, UmmahTafsirSource source, int surah, int ayah) {
    QCoro::Task<Json> getting = ummahVerseAnswer(std::move(ctx), std::move(source), surah, ayah);
    const Json answer = co_await std::move(getting);
    co_return readUmmahTafsirText(answer, surah, ayah);
}

// Tries the file of the whole surah first, which serves its other verses from one cache entry too.
// The single verse's file is asked for when the surah file was read but has no text for this ayah;
// an error in getting the surah file goes to the caller instead.
QCoro::Task<ResolvedTafsirText> getQelTafsirDetail(Ctx ctx, UmmahTafsirSource source, int surah, int ayah) {
    const QString verseKey = number(surah) + QLatin1Char(':') + number(ayah);
    QCoro::Task<Json> gettingSurah = datasetSurahFile(ctx, source, surah);
    const Json surahFile = co_await std::move(gettingSurah);
    if (std::optional<QString> text = findQelAyahText(surahFile, ayah))
        co_return ResolvedTafsirText{verseKey, std::move(*text)};

    const QString slug = source.keyText();
    const QUrl url(datasetAddress(*ctx, QLatin1Char('/') + segment(slug) + QLatin1Char('/') + number(surah) +
                                            QLatin1Char('/') + number(ayah) + QStringLiteral(".json")));
    Fetch fetch = [ctx, url] { return getAbsoluteJson(ctx, url, kTafsirAnswerBound); };
    Validate validate = [](const Json &file) { readQelVerseText(file); };
    // The surah's entry ends in the surah number and this one in surah and ayah, such as ":2" and
    // ":2:255", so the two kinds cannot overwrite each other.
    CacheSlot slot{QStringLiteral("tafsir:qel:") + slug + QLatin1Char(':') + verseKey};
    QCoro::Task<Json> gettingVerse = cachedGet(ctx, std::move(fetch), std::move(slot), std::move(validate));
    const Json verseFile = co_await std::move(gettingVerse);
    co_return ResolvedTafsirText{verseKey, readQelVerseText(verseFile)};
}

QCoro::Task<void> primeTafsirCache(Ctx ctx, int surah, int ayah, QString key) {
    // Numbers below 1 are dropped quietly, so callers can pass computed neighbours. There is no
    // upper check: an ayah past the surah's end goes to the provider as it is.
    if (surah <= 0 || ayah <= 0)
        co_return;
    QCoro::Task<UmmahTafsirSource> resolving = resolveTafsirSource(ctx, std::move(key));
    const UmmahTafsirSource source = co_await std::move(resolving);
    // For the dataset a whole surah is warmed, whichever ayah was named; for the API just the one
    // verse. Both go through the helpers the detail view uses, so the entries match.
    QCoro::Task<Json> getting = source.provider == QLatin1String("qel4t")
                                    ? datasetSurahFile(ctx, source, surah)
                                    : ummahVerseAnswer(ctx, source, surah, ayah);
    co_await std::move(getting);
}

} // namespace

QCoro::Task<QList<UmmahTafsirSource>> getAvailableTafsirSources(Ctx ctx) {
    QList<UmmahTafsirSource> sources;
    // The lists are fetched one after the other, each in its own try, so a failure of the first
    // still lets the second be asked. The verse API's sources come first in what is handed to the
    // merge.
    try {
        QCoro::Task<QList<UmmahTafsirSource>> listing = ummahSources(ctx);
        const QList<UmmahTafsirSource> fromUmmah = co_await std::move(listing);
        sources += fromUmmah;
    } catch (...) {
        // Either list may fail; the other, or the built-ins, still answer.
    }
    try {
        QCoro::Task<QList<UmmahTafsirSource>> listing = datasetSources(ctx);
        const QList<UmmahTafsirSource> fromDataset = co_await std::move(listing);
        sources += fromDataset;
    } catch (...) {
    }
    co_return mergeTafsirSources(sources);
}

QCoro::Task<UmmahTafsirDetail> getTafsirDetail(Ctx ctx, int surah, int ayah, QString sourceKey) {
    // The source is settled before anything else is fetched, so an unknown key fails without a
    // request for the verse.
    QCoro::Task<UmmahTafsirSource> resolving = resolveTafsirSource(ctx, std::move(sourceKey));
    const UmmahTafsirSource source = co_await std::move(resolving);
    // The settings may supply their own service; otherwise a plain one is made. It is held in this
    // coroutine's frame because the reading task is still using it while awaited.
    const std::unique_ptr<ApiService> api =
        ctx->settings.makeApiService ? ctx->settings.makeApiService() : std::make_unique<ApiService>();
    QCoro::Task<QuranReading> fetchingReading = api->getQuranReading(surah, kDefaultEditionSlug, ayah);
    const QuranReading reading = co_await std::move(fetchingReading);
    // A reading without verses leaves the Arabic text and the translation at their defaults, and
    // the tafsir is still returned.
    const QuranVerseReading verse =
        reading.verses().isEmpty() ? QuranVerseReading() : reading.verses().first();

    QCoro::Task<ResolvedTafsirText> getting = source.provider == QLatin1String("qel4t")
                                                  ? getQelTafsirDetail(ctx, source, surah, ayah)
                                                  : getUmmahTafsirDetail(ctx, source, surah, ayah);
    const ResolvedTafsirText text = co_await std::move(getting);

    UmmahTafsirDetail detail;
    detail.verseKey = text.verseKey;
    detail.source = source;
    detail.surah = reading.surah();
    detail.ayah = ayah;
    detail.arabicText = verse.arabicText();
    detail.translation = verse.translationText();
    detail.editionLabel = reading.edition().label();
    // The excerpt is cut from the same text that is passed on whole in `fullText`.
    detail.excerpt = clip(text.text, 280);
    detail.fullText = text.text;
    co_return detail;
}

QCoro::Task<void> preloadTafsirContext(Ctx ctx, int surah, int ayah, QString sourceKey,
                                       std::optional<int> previousSurah, std::optional<int> nextSurah) {
    // Up to four verses are warmed. For 2:1 with surah 1 before and 3 after, they are 2:1, 1:1,
    // 2:2 and 3:1. Before the first ayah, it is the previous surah's first verse that is taken.
    std::vector<TafsirVerseRef> verses = {{surah, ayah}};
    if (ayah > 1)
        verses.push_back({surah, ayah - 1});
    else if (previousSurah && *previousSurah > 0)
        verses.push_back({*previousSurah, 1});
    // May lie one past the surah's last ayah, since the length is not known here. The error that
    // brings is swallowed in the loop below.
    verses.push_back({surah, ayah + 1});
    if (nextSurah && *nextSurah > 0)
        verses.push_back({*nextSurah, 1});

    // Tasks start when made: every prime is under way before the first is awaited.
    std::vector<QCoro::Task<void>> primes;
    primes.reserve(verses.size());
    for (const TafsirVerseRef &verse : verses)
        primes.push_back(primeTafsirCache(ctx, verse.surah, verse.ayah, sourceKey));
    for (QCoro::Task<void> &prime : primes) {
        // The try sits inside the loop so that one failed verse does not leave the remaining tasks
        // without being awaited.
        try {
            co_await std::move(prime);
        } catch (...) {
            // Warming is best effort: a verse that cannot be had now is asked when it is read.
        }
    }
}

QCoro::Task<UmmahTafsirSnippet> getDailyTafsirSnippet(Ctx ctx) {
    // The verse depends on the day index alone, so calls on the same day get the same one.
    const TafsirVerseRef verse = dailyVerse(dayIndex(ctx->now()));
    const QString path = QStringLiteral("/api/tafsir/ibn_vessor/surah/") + number(verse.surah) +
                         QStringLiteral("/ayah/") + number(verse.ayah);
    // No source id goes into this key, unlike ummahVerseAnswer's: "tafsir:2:255" against
    // "tafsir:", the id and then ":2:255". The snippet and the detail view therefore do not share
    // entries.
    const QString key =
        QStringLiteral("tafsir:") + number(verse.surah) + QLatin1Char(':') + number(verse.ayah);
    Fetch fetch = [ctx, path] { return getUmmah(ctx, path); };
    Validate validate = [verse](const Json &answer) { readUmmahTafsirText(answer, verse.surah, verse.ayah); };
    QCoro::Task<Json> getting = cachedGet(ctx, std::move(fetch), CacheSlot{key}, std::move(validate));
    const Json answer = co_await std::move(getting);
    const ResolvedTafsirText text = readUmmahTafsirText(answer, verse.surah, verse.ayah);
    co_return UmmahTafsirSnippet{text.verseKey, clip(text.text, 220)};
}

} // namespace vorlan::ummah
