// The operations of ApiService about reading: the surahs, the editions, and the readings that go
// through the offline reading store.

#include "app/services/api_service.h"

#include "app/core/async_helpers.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "app/services/api_fallback.h"
#include "app/services/local_fallback_data.h"
#include "app/services/offline_reading_store.h"

#include <QRandomGenerator>

namespace vorlan {
namespace {

using Json = ApiService::Json;

const QString kBundledReadingUnavailable =
    QStringLiteral("Bundled Quran reading could not be opened. Please restart the app.");
const QString kTranslationNotDownloaded =
    QStringLiteral("This translation must be downloaded before it can be used offline.");
const QString kAlreadyBundled = QStringLiteral("This translation is already bundled for offline reading.");
const QString kSavedForOffline = QStringLiteral("Saved this surah for offline reading.");
const QString kNotSavedForOffline =
    QStringLiteral("This surah could not be saved for offline reading. Please try again.");

// Surah numbers run from 1 to this count, both included.
constexpr int kSurahCount = 114;

// Gives the one spelling of an edition that the store, the cache key, the query and the comparison
// with the default edition share. An edition of spaces only becomes the default slug.
QString normalizedEdition(const QString &edition) {
    const QString trimmed = edition.trimmed();
    return trimmed.isEmpty() ? kDefaultEditionSlug : trimmed;
}

// The reading is already on screen; a save that fails only means the next read asks the backend.
QCoro::Task<void> saveReadingInBackground(Json reading, QString edition, int surahNumber) {
    try {
        auto saving =
            OfflineReadingStore::instance().saveReadingJson(std::move(reading), edition, surahNumber);
        co_await std::move(saving);
    } catch (...) {
        // Nothing awaits this task for its result, so the failure ends here in the log instead of
        // leaving the coroutine.
        logLine(QStringLiteral("[reading] could not save surah ") + ApiService::decimal(surahNumber) +
                QStringLiteral(" of ") + edition + QStringLiteral(": ") +
                errorText(std::current_exception()));
    }
}

} // namespace

QCoro::Task<QList<Surah>> ApiService::getSurahs() {
    auto surahs = OfflineReadingStore::instance().getBundledSurahs();
    co_return co_await std::move(surahs);
}

QCoro::Task<Surah> ApiService::getSurah(int surahNumber) {
    const QString number = decimal(surahNumber);
    // For surah 2 the path ends in /surahs/2 and the copy is kept under "surah:2". The callback
    // reads live and cached answers alike, so a cached surah is completed in the same way.
    auto task = _getCached<Surah>(QStringLiteral("/api/v1/surahs/") + number,
                                  QStringLiteral("surah:") + number, {}, [](const Json &answer) {
                                      const JsonReader in(answer, "SurahAnswer");
                                      return LocalFallbackData::canonicalizeSurah(
                                          Surah::fromJson(in.requiredObject("surah")));
                                  });
    auto builtin = [surahNumber] { return LocalFallbackData::surahById(surahNumber); };
    auto guarded = orWhenUnreachable(std::move(task), builtin);
    co_return co_await std::move(guarded);
}

QCoro::Task<QList<QuranEdition>> ApiService::getQuranEditions() {
    const QString limit = decimal(400);
    // The limit is part of the cache key, here "quran_editions::400", so changing it starts a new
    // copy instead of reusing a list cut at another length.
    auto task = _getCached<QList<QuranEdition>>(
        QStringLiteral("/api/v1/quran/editions"), QStringLiteral("quran_editions::") + limit,
        {{QStringLiteral("limit"), limit}},
        [](const Json &answer) {
            QList<QuranEdition> editions;
            for (const Json *element : JsonReader(answer, "QuranEditions").objectsOfAnyList("editions")) {
                QuranEdition edition = QuranEdition::fromJson(*element);
                // The slug is what a reading request sends as its edition, so an edition without
                // one could not be opened.
                if (!edition.slug().trimmed().isEmpty())
                    editions.append(std::move(edition));
            }
            return editions;
        },
        [](const Json &answer) { return ApiResponseCache::holdsList(answer, "editions"); });
    auto builtin = [] { return std::optional<QList<QuranEdition>>(QuranEdition::builtinEditions()); };
    auto guarded = orWhenUnreachable(std::move(task), builtin);
    co_return co_await std::move(guarded);
}

// Tries three sources in turn: the offline store, the backend, and the cached answer behind the
// backend. A hit in the store ends the call without a request. Only a whole surah that came
// through the second or third source is written to the store.
QCoro::Task<QuranReading> ApiService::getQuranReading(int surahNumber, QString edition,
                                                      std::optional<int> verse) {
    const QString slug = normalizedEdition(edition);
    // Zero and negative verses become none here, so the store, the query, the cache key and the
    // decision to save agree on what a whole surah is.
    const std::optional<int> wanted = verse && *verse > 0 ? verse : std::nullopt;

    auto stored = OfflineReadingStore::instance().getReadingJson(slug, surahNumber, wanted);
    if (const std::optional<Json> reading = co_await std::move(stored))
        co_return QuranReading::fromJson(*reading);

    QueryParams query = {{QStringLiteral("edition"), slug}};
    if (wanted)
        query.append({QStringLiteral("verse"), decimal(*wanted)});
    const QString number = decimal(surahNumber);
    // The verse is part of the key so that one verse never answers for the whole surah: surah 2
    // gives a key ending in ":5" for verse 5 and in ":all" without a verse.
    const QString key = QStringLiteral("quran_read:") + number + QLatin1Char(':') + slug + QLatin1Char(':') +
                        (wanted ? decimal(*wanted) : QStringLiteral("all"));

    // The answer comes back beside its reading so that only a reading that read is saved.
    using Accepted = std::pair<QuranReading, Json>;
    auto task = _getCached<Accepted>(
        QStringLiteral("/api/v1/quran/read/") + number, key, query,
        [](const Json &answer) { return Accepted(QuranReading::fromJson(answer), answer); });
    // It only throws; the declared return type lets it stand where a fallback value is expected.
    // The default edition gets a sentence about the bundled reading, since downloading is no
    // remedy there.
    auto notSaved = [slug]() -> Accepted {
        throw ApiException(
            slug == kDefaultEditionSlug ? kBundledReadingUnavailable : kTranslationNotDownloaded, 503);
    };
    auto guarded = orWhenUnreachable(std::move(task), notSaved);
    Accepted accepted = co_await std::move(guarded);
    // A reading file stands for the whole surah, so an answer cut to one verse is not kept.
    if (!wanted) {
        // Not awaited, so the reading is returned without waiting for the disk. The JSON is moved
        // out of the pair while its reading stays intact for the return below.
        runDetached(saveReadingInBackground(std::move(accepted.second), slug, surahNumber),
                    QStringLiteral("[reading] saving for offline use"));
    }
    co_return std::move(accepted.first);
}

// The default edition is answered without a request. Otherwise a failure is kept in a variable, so
// that an unreadable answer and a failed save share the log line and the exception at the end.
QCoro::Task<QString> ApiService::downloadQuranReading(QString edition, int surahNumber) {
    const QString slug = normalizedEdition(edition);
    if (slug == kDefaultEditionSlug)
        co_return kAlreadyBundled;
    const QueryParams query = {{QStringLiteral("edition"), slug}};
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        // Uses the plain request and not the cached one, so an old copy cannot pass for a fresh
        // download. An ApiException is not caught here and reaches the caller.
        auto request = _get(QStringLiteral("/api/v1/quran/read/") + decimal(surahNumber), query);
        answer = co_await std::move(request);
    } catch (const FormatError &) {
        // An answer that is no JSON object cannot be saved either.
        failure = std::current_exception();
    }
    if (answer) {
        try {
            auto saving =
                OfflineReadingStore::instance().saveReadingJson(std::move(*answer), slug, surahNumber);
            co_await std::move(saving);
            co_return kSavedForOffline;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Reached only with failure set: either no answer came because of a FormatError, or the save
    // threw.
    logLine(QStringLiteral("[reading] could not download surah ") + decimal(surahNumber) +
            QStringLiteral(" of ") + slug + QStringLiteral(": ") + errorText(failure));
    throw ApiException(kNotSavedForOffline, 500);
}

QCoro::Task<void> ApiService::preloadRandomSurahs() {
    QRandomGenerator *random = QRandomGenerator::global();
    // The upper bound is exclusive, so the count plus one gives 1 to 114. The two draws are
    // independent and may give the same surah.
    const int first = int(random->bounded(1, kSurahCount + 1));
    const int second = int(random->bounded(1, kSurahCount + 1));
    // Both start before either is awaited.
    auto firstLoad = preloadQuranReading(first);
    auto secondLoad = preloadQuranReading(second);
    // preloadQuranReading catches everything, so a failed first load does not keep the second from
    // being awaited.
    co_await std::move(firstLoad);
    co_await std::move(secondLoad);
}

QCoro::Task<void> ApiService::preloadQuranReading(int surahNumber) {
    try {
        // The reading itself is dropped; what stays is what getQuranReading saves on its way. With
        // no edition and no verse, that is the whole surah in the default edition.
        auto reading = getQuranReading(surahNumber);
        co_await std::move(reading);
    } catch (...) {
        logLine(QStringLiteral("[preload] failed to preload surah ") + decimal(surahNumber) +
                QStringLiteral(": ") + errorText(std::current_exception()));
    }
}

} // namespace vorlan
