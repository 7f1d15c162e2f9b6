/*
 * Fetches JSON over HTTP, turns transport and decoding failures into ApiException, and lets a
 * stored answer stand in when a request fails in a way the cache may cover. A cached request goes
 * from cachedGet through the caller's fetch to ApiResponseCache::readThrough, with policyFor
 * choosing between the preference store and the tafsir files. getAbsolute is the one place that
 * sends a request here; the other getters add headers, bounds and checks on the kind of value. The
 * class methods at the end mostly forward to free functions, handing them the shared context.
 */
#include "app/services/ummah_api_service.h"

#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/files.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "app/services/api_response_cache.h"
#include "app/services/api_transport.h"
#include "app/services/ummah_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorlan {
namespace ummah {

// These get external linkage from the extern declarations in ummah_internal.h. Without that
// include a const at namespace scope would be local to this file, and other users of the names
// would not link.
const QString kTooLong = QStringLiteral("The request took too long. Please try again.");
const QString kUnreachable = QStringLiteral("Unable to reach UmmahAPI right now. Please try again shortly.");
const QString kInvalidAnswer = QStringLiteral("Received an invalid response from UmmahAPI.");

namespace {

// A tafsir surah file is large but not this large; anything bigger is not ours.
constexpr qint64 kMaxCachedFileBytes = 64 * 1024 * 1024;

// The body as UTF-8: in its declared charset, else UTF-8 for JSON and Latin-1 for anything else.
QByteArray bodyAsUtf8(const HttpResponse &response) {
    if (!response.charset().isEmpty())
        return response.utf8Body();
    if (response.header("content-type").toLower().contains("json"))
        return response.body;
    // Latin-1 maps each byte to the code point of the same number, so this step cannot fail: the
    // byte E9 becomes the two UTF-8 bytes C3 A9.
    return QString::fromLatin1(response.body).toUtf8();
}

// Prefers the service's own "message", in text form even when it is not a string. A body that is
// no object, or a missing, null or blank message, gives the general sentence, for example
// "UmmahAPI request failed (404).".
QString failureMessage(const Json &decoded, int status) {
    if (decoded.is_object()) {
        const auto message = decoded.find("message");
        if (message != decoded.end() && !message->is_null()) {
            const QString text = JsonReader::textFormOf(*message).trimmed();
            if (!text.isEmpty())
                return text;
        }
    }
    return QStringLiteral("UmmahAPI request failed (") + QString::number(status) + QStringLiteral(").");
}

// Percent-encoding turns a slash in the key into %2F, so a key cannot name a subdirectory: "a/b:1"
// becomes "a%2Fb:1.json". The limit of 240 counts the five characters of ".json", leaving 235 for
// the encoded key. An empty result means that the key has no file, and both callers check for it.
QString tafsirFilePath(const Context &ctx, const QString &key) {
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(key, ":")) + QStringLiteral(".json");
    // A name the file system cannot hold is no file of ours.
    if (name.size() > 240)
        return {};
    return QDir(appDataDirectory(ctx.settings.supportDirectory, QStringLiteral("vorlan_cache/tafsir")))
        .filePath(name);
}

// Whatever keeps the file from being used, be it a missing directory, a wrong kind of file, its
// size or its content, reads as no entry, so the caller is left with the request's own failure.
std::optional<Json> readCachedFile(const Context &ctx, const QString &key) {
    QString path;
    try {
        path = tafsirFilePath(ctx, key);
    } catch (const Error &) {
        return std::nullopt;
    }
    if (path.isEmpty())
        return std::nullopt;
    // Only a plain file is an entry: a link or a FIFO of that name is none.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxCachedFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since its size was checked. Asking for one byte past the bound shows
    // that: exactly 64 MiB is accepted, one byte more is refused.
    const QByteArray bytes = file.read(kMaxCachedFileBytes + 1);
    if (bytes.size() > kMaxCachedFileBytes)
        return std::nullopt;
    try {
        Json decoded = JsonReader::decode(bytes, "cached tafsir file");
        if (decoded.is_object())
            return decoded;
    } catch (const FormatError &) {
    }
    return std::nullopt;
}

// A failed write costs no more than a later fallback, so it is logged and not passed on. That
// includes dump(), which throws when a string is not valid UTF-8.
void writeCachedFile(const Context &ctx, const QString &key, const Json &answer) {
    try {
        const QString path = tafsirFilePath(ctx, key);
        if (path.isEmpty())
            return;
        const std::string text = answer.dump();
        // The view does not own its bytes, so `text` has to stay alive until the write returns.
        writeFileAtomically(path, QByteArrayView(text.data(), qsizetype(text.size())));
    } catch (const std::exception &) {
        logLine(QStringLiteral("[ummah] could not store the tafsir file of ") + key);
    }
}

// Prayer entries are written, then the months gone by are swept.
QCoro::Task<void> writePrayerEntry(Ctx ctx, QString key, Json answer) {
    QCoro::Task<void> writing = UmmahApiService::_writeCache(key, std::move(answer));
    co_await std::move(writing);
    // The sweep goes by the UTC date, which can lag the local one. At 00:30 on 1 March in a UTC+3
    // zone it is still 28 February in UTC, so January's entries are kept for a few more hours.
    QCoro::Task<void> pruning = prunePrayerCache(ctx->now().toUTC().date());
    co_await std::move(pruning);
}

// The stored form of a list answer is {"items": <list>}: only objects are kept.
QCoro::Task<Json> wrapItems(QCoro::Task<Json> request) {
    Json items = co_await std::move(request);
    Json wrapped = Json::object();
    wrapped["items"] = std::move(items);
    co_return wrapped;
}

// Object and WrappedList slots keep the cache's own load and store, except that prayer keys
// replace the store to add the sweep. File slots replace both, and must do so together, or answers
// would be written where they are not looked for. The lambdas hold the context by shared pointer
// because a store may run after the caller has finished.
ApiResponseCache::Policy policyFor(const Ctx &ctx, const CacheSlot &slot) {
    ApiResponseCache::Policy policy;
    policy.prefix = UmmahApiService::kCachePrefix;
    policy.answersFromCopy = isCacheCoverable;
    if (slot.form == CacheForm::File) {
        policy.load = [ctx](const QString &key) { return readCachedFile(*ctx, key); };
        policy.store = [ctx](const QString &key, Json answer) { writeCachedFile(*ctx, key, answer); };
    } else if (slot.key.startsWith(QLatin1String("prayer:aladhan:"))) {
        policy.store = [ctx](const QString &key, Json answer) {
            runDetached(writePrayerEntry(ctx, key, std::move(answer)), QStringLiteral("[ummah] cache write"));
        };
    }
    return policy;
}

} // namespace

Headers ummahHeaders(const Context &ctx) {
    Headers headers = {{QByteArray("accept"), QByteArray("application/json")}};
    const QString key = ctx.settings.ummahApiKey.trimmed();
    if (!key.isEmpty())
        headers.append({QByteArray("X-API-Key"), key.toUtf8()});
    return headers;
}

// setQuery replaces a query already in the address, while an empty list leaves the address as it
// was. The pairs arrive encoded, so strict mode takes them without trying to correct them.
QUrl withQuery(const QString &address, const QList<QPair<QString, QString>> &query) {
    QUrl url(address);
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(ApiTransport::formEncode(query)), QUrl::StrictMode);
    return url;
}

QString segment(const QString &value) {
    return ApiTransport::pathSegment(value);
}

// The parameters are taken by value because they must live in the coroutine frame across the
// waits. Failures come out as ApiException with a status that isCacheCoverable can judge.
QCoro::Task<Json> getAbsolute(Ctx ctx, QUrl url, Headers headers, bool objectBeforeStatus,
                              AnswerBound bound) {
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.timeout = ctx->settings.requestTimeout;
    request.maxBodyBytes = bound.bytes;

    std::optional<HttpResponse> response;
    try {
        QCoro::Task<HttpResponse> sending = ctx->http().send(std::move(request));
        response = co_await std::move(sending);
    } catch (const TimeoutError &) {
        throw ApiException(kTooLong, 408);
    } catch (const SocketError &) {
        throw ApiException(kUnreachable, 503);
    } catch (const HttpClientError &) {
        throw ApiException(kUnreachable, 503);
    }

    // The body is decoded before the status is looked at, since an error's message lies in it. A
    // 404 with an HTML page therefore ends as 502, not as 404.
    Json decoded;
    try {
        QCoro::Task<Json> decoding =
            JsonReader::decodeInBackground(bodyAsUtf8(*response), "UmmahAPI answer", bound.values);
        decoded = co_await std::move(decoding);
    } catch (const FormatError &) {
        throw ApiException(kInvalidAnswer, 502);
    }
    // With the flag set, a 404 whose body is a list fails as 502; without it, the same answer
    // fails as 404.
    if (objectBeforeStatus && !decoded.is_object())
        throw ApiException(kInvalidAnswer, 502);
    const int status = response->statusCode;
    if (status < 400)
        co_return decoded;
    throw ApiException(failureMessage(decoded, status), status);
}

// The status is judged before the kind of value: a list sent with 404 fails as 404, a list sent
// with 200 as 502. The headers leave out the UmmahAPI key, which must not reach other services.
QCoro::Task<Json> getAbsoluteJson(Ctx ctx, QUrl url, AnswerBound bound) {
    Headers headers = {{QByteArray("accept"), QByteArray("application/json")}};
    QCoro::Task<Json> getting = getAbsolute(std::move(ctx), std::move(url), std::move(headers), false, bound);
    Json decoded = co_await std::move(getting);
    if (!decoded.is_object())
        throw ApiException(kInvalidAnswer, 502);
    co_return decoded;
}

QCoro::Task<Json> getAbsoluteList(Ctx ctx, QUrl url) {
    Headers headers = {{QByteArray("accept"), QByteArray("application/json")}};
    QCoro::Task<Json> getting =
        getAbsolute(std::move(ctx), std::move(url), std::move(headers), false, kTafsirAnswerBound);
    Json decoded = co_await std::move(getting);
    if (!decoded.is_array())
        throw ApiException(kInvalidAnswer, 502);
    co_return decoded;
}

QCoro::Task<Json> getUmmah(Ctx ctx, QString path) {
    // The address and the headers are built before the call because `ctx` is moved into it. The
    // path is appended as it stands, so it must bring its leading slash and its own encoding.
    const QUrl url(ctx->settings.ummahApiBaseUrl + path);
    Headers headers = ummahHeaders(*ctx);
    QCoro::Task<Json> getting =
        getAbsolute(std::move(ctx), url, std::move(headers), true, kTafsirAnswerBound);
    co_return co_await std::move(getting);
}

// The failure's type can be learned only by rethrowing it. A 502 for an unreadable answer is
// covered, while a 404 or 429 is the service's real answer and must reach the caller.
bool isCacheCoverable(std::exception_ptr failure) {
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return e.statusCode() == 408 || e.statusCode() == 503 || e.statusCode() >= 500;
    } catch (const TimeoutError &) {
        return true;
    } catch (const SocketError &) {
        return true;
    } catch (const HttpClientError &) {
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<Json> cachedGet(Ctx ctx, Fetch fetch, CacheSlot slot, Validate validate) {
    const bool wrapped = slot.form == CacheForm::WrappedList;
    // QCoro tasks start at once, so the request is already under way when the cache receives it.
    QCoro::Task<Json> request = wrapped ? wrapItems(fetch()) : fetch();
    // Reads live and stored answers alike, so `validate` sees the bare list in both cases and the
    // wrapper never leaves this function.
    std::function<Json(const Json &)> read = [validate, wrapped](const Json &answer) {
        if (!wrapped) {
            if (validate)
                validate(answer);
            return answer;
        }
        const auto items = answer.find("items");
        if (items == answer.end() || !items->is_array())
            throw FormatError("a stored list has no items");
        if (validate)
            validate(*items);
        return *items;
    };
    ApiResponseCache::Policy policy = policyFor(ctx, slot);
    QCoro::Task<Json> through = ApiResponseCache::readThrough<Json>(std::move(request), slot.key,
                                                                    std::move(read), {}, std::move(policy));
    try {
        co_return co_await std::move(through);
    } catch (const FormatError &) {
        // Read as the operation reads it: an answer it cannot use is an invalid answer, and it was
        // not stored.
        throw ApiException(kInvalidAnswer, 502);
    }
}

} // namespace ummah

// A null client, or one destroyed later, makes Context::http fall back to the shared instance. The
// clock is kept as a plain pointer and must outlive the operations still running, not just this
// service.
UmmahApiService::UmmahApiService(HttpClient *client, UmmahServiceSettings settings, Clock &clock) {
    auto context = std::make_shared<ummah::Context>();
    context->client = client;
    context->settings = std::move(settings);
    context->clock = &clock;
    m_context = std::move(context);
}

UmmahApiService::~UmmahApiService() = default;

const UmmahServiceSettings &UmmahApiService::settings() const {
    return m_context->settings;
}

QCoro::Task<UmmahPrayerTimesSnapshot> UmmahApiService::getPrayerTimesSnapshot() {
    return ummah::getPrayerTimesSnapshot(m_context);
}

QCoro::Task<QList<PrayerNotificationScheduleItem>> UmmahApiService::getPrayerNotificationSchedule() {
    return ummah::getPrayerNotificationSchedule(m_context);
}

QCoro::Task<void> UmmahApiService::prewarmPrayerCalendarCache() {
    return ummah::prewarmPrayerCalendarCache(m_context);
}

PrayerCalculationPreferences UmmahApiService::getPrayerCalculationPreferences() const {
    return ummah::readCalculationPreferences();
}

QCoro::Task<void>
UmmahApiService::savePrayerCalculationPreferences(PrayerCalculationPreferences preferences) {
    return ummah::saveCalculationPreferences(std::move(preferences));
}

QCoro::Task<UmmahPrayerLocation> UmmahApiService::_resolvePrayerLocation() {
    return ummah::resolvePrayerLocation(m_context);
}

QCoro::Task<UmmahPrayerLocation> UmmahApiService::requestPrecisePrayerLocation() {
    return ummah::requestPrecisePrayerLocation(m_context);
}

QCoro::Task<QList<UmmahTafsirSource>> UmmahApiService::getAvailableTafsirSources() {
    return ummah::getAvailableTafsirSources(m_context);
}

QCoro::Task<UmmahTafsirDetail> UmmahApiService::getTafsirDetail(int surah, int ayah, QString sourceKey) {
    return ummah::getTafsirDetail(m_context, surah, ayah, std::move(sourceKey));
}

QCoro::Task<void> UmmahApiService::preloadTafsirContext(int surah, int ayah, QString sourceKey,
                                                        std::optional<int> previousSurah,
                                                        std::optional<int> nextSurah) {
    return ummah::preloadTafsirContext(m_context, surah, ayah, std::move(sourceKey), previousSurah,
                                       nextSurah);
}

QCoro::Task<UmmahTafsirSnippet> UmmahApiService::getDailyTafsirSnippet() {
    return ummah::getDailyTafsirSnippet(m_context);
}

QCoro::Task<UmmahApiService::Json> UmmahApiService::_getAbsolute(QUrl url) {
    return ummah::getAbsolute(m_context, std::move(url),
                              {{QByteArray("accept"), QByteArray("application/json")}}, false,
                              ummah::kTafsirAnswerBound);
}

QCoro::Task<UmmahApiService::Json> UmmahApiService::_getAbsoluteJson(QUrl url) {
    return ummah::getAbsoluteJson(m_context, std::move(url), ummah::kTafsirAnswerBound);
}

QCoro::Task<UmmahApiService::Json> UmmahApiService::_getAbsoluteList(QUrl url) {
    return ummah::getAbsoluteList(m_context, std::move(url));
}

QCoro::Task<UmmahApiService::Json> UmmahApiService::_get(QString path) {
    return ummah::getUmmah(m_context, std::move(path));
}

UmmahApiService::Headers UmmahApiService::_headers() const {
    return ummah::ummahHeaders(*m_context);
}

// Looks in the preference store alone; answers kept in CacheForm::File are not found here. A
// wrapped list comes back still inside its "items" object.
std::optional<UmmahApiService::Json> UmmahApiService::_readCache(const QString &key) {
    return ApiResponseCache::get(key, kCachePrefix);
}

// The result of the write is dropped, so a caller cannot tell a refused write from a stored one.
QCoro::Task<void> UmmahApiService::_writeCache(QString key, Json object) {
    QCoro::Task<bool> writing = ApiResponseCache::put(std::move(key), std::move(object), kCachePrefix);
    co_await std::move(writing);
}

} // namespace vorlan
