#include "app/services/api_service.h"

#include "app/core/async_helpers.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "app/services/local_fallback_data.h"
#include "app/services/turnstile_service.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

namespace vorlan {
namespace {

const QString kTooLong = QStringLiteral("The request took too long. Please try again.");
const QString kOffline =
    QStringLiteral("You appear to be offline. Check your internet connection and try again.");
const QString kFeatureUnavailable =
    QStringLiteral("This feature is unavailable right now. Please try again later.");
const QString kActionUnavailable =
    QStringLiteral("This action is not available right now. Please try again later.");
const QString kAudioUnavailable =
    QStringLiteral("This audio item is unavailable right now. Please try another recitation.");
const QString kVerificationFailed = QStringLiteral("Verification failed. Please try again.");
const QString kServerBusy = QStringLiteral("The server is busy right now. Please try again shortly.");

enum class FailureKind { None, Timeout, Network, Api, Other };

struct Failure {
    FailureKind kind = FailureKind::None;
    int statusCode = 0; // ApiException only
    QString message;    // ApiException only
};

Failure classify(const std::exception_ptr &error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError &) {
        return {FailureKind::Timeout};
    } catch (const SocketError &) {
        return {FailureKind::Network};
    } catch (const HttpClientError &) {
        return {FailureKind::Network};
    } catch (const ApiException &e) {
        return {FailureKind::Api, e.statusCode(), e.message()};
    } catch (...) {
        return {FailureKind::Other};
    }
}

bool containsAny(const QString &text, std::initializer_list<const char *> needles) {
    for (const char *needle : needles) {
        if (text.contains(QLatin1String(needle)))
            return true;
    }
    return false;
}

// The server's own wording with addresses and path-like runs taken out.
QString cleanedServerText(const QString &lowered) {
    static const QRegularExpression web(QStringLiteral("https?://\\S+"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression pathLike(QStringLiteral("[/][A-Za-z0-9_\\-/.?=&%]+"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString text = lowered;
    text.remove(web);
    text.remove(pathLike);
    text = text.replace(blanks, QStringLiteral(" ")).trimmed();
    if (text.isEmpty())
        return kDefaultErrorSentence;
    const qsizetype firstLength = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(firstLength).toUpper() + text.mid(firstLength);
}

// A JSON value as text: strings as they are, other scalars in their JSON spelling.
std::optional<QString> textForm(const ApiService::Json &value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

ApiService::Json decodeObject(const QByteArray &bytes) {
    ApiService::Json decoded = JsonReader::decode(bytes, "answer");
    if (!decoded.is_object())
        throw FormatError("answer is not a JSON object");
    return decoded;
}

bool isWebUrl(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Whether the request line would name another path than `path`: QUrl reads "%2E" as "." and the
// request line drops dot segments (Qt 6.4 also drops a two-character segment that starts with a
// dot), so a reciter id ".." would ask for another resource and have its answer kept as this one.
bool movedByDotSegments(const QString &path) {
    const QUrl url(QStringLiteral("http://host") + path);
    constexpr auto asSent = QUrl::FullyEncoded | QUrl::RemoveScheme | QUrl::RemoveAuthority;
    return url.toEncoded(asSent) != url.toEncoded(asSent | QUrl::NormalizePathSegments);
}

QByteArray formComponent(const QString &text) {
    return QUrl::toPercentEncoding(text, " ").replace(' ', '+');
}

platform::PreferenceStore *preferenceStore() {
    return platform::PluginRegistry::instance().get<platform::PreferenceStore>();
}

} // namespace

ApiService::ApiService(std::optional<QString> baseUrl, HttpClient *client, ApiTransportSettings settings)
    : m_client(client ? client : &HttpClient::instance()), m_baseUrl(_sanitizeBaseUrl(baseUrl)),
      m_settings(std::move(settings)) {}

HttpClient &ApiService::client() const {
    return m_client ? *m_client : HttpClient::instance();
}

QString ApiService::_sanitizeBaseUrl(const std::optional<QString> &value) {
    QString text = value.value_or(QString()).trimmed();
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QStringList ApiService::_candidateBaseUrls() const {
    if (!m_baseUrl.isEmpty())
        return {m_baseUrl};
    if (m_lastAnsweringBase)
        return {*m_lastAnsweringBase};
    const QString configured = _sanitizeBaseUrl(m_settings.configuredBaseUrl);
    if (!configured.isEmpty())
        return {configured};
    return m_settings.developmentBaseUrls;
}

QString ApiService::currentBaseUrl() const {
    if (m_lastAnsweringBase)
        return *m_lastAnsweringBase;
    const QStringList candidates = _candidateBaseUrls();
    return candidates.isEmpty() ? kNotConfigured : candidates.first();
}

QCoro::Task<ApiService::Json> ApiService::_get(QString path, QueryParams query) {
    co_return co_await send("GET", std::move(path), std::move(query), {});
}

QCoro::Task<ApiService::Json> ApiService::_post(QString path, Json body) {
    if (body.is_null())
        body = Json::object();
    co_return co_await send("POST", std::move(path), {}, QByteArray::fromStdString(body.dump()));
}

QCoro::Task<ApiService::Json> ApiService::send(QByteArray method, QString path, QueryParams query,
                                               QByteArray body) {
    if (movedByDotSegments(path))
        throw ApiException(_friendlyMessageFromStatus(400, std::nullopt), 400);
    const QStringList candidates = _candidateBaseUrls();
    const QByteArray encodedQuery = formEncode(query);
    std::exception_ptr lastFailure;
    for (const QString &base : candidates) {
        HttpRequest request;
        request.method = method;
        request.url = QUrl(base + path);
        if (!query.isEmpty())
            request.url.setQuery(QString::fromLatin1(encodedQuery), QUrl::StrictMode);
        request.timeout = m_settings.requestTimeout;
        if (method == "POST") {
            request.headers.append(
                qMakePair(QByteArray("content-type"), QByteArray("application/json; charset=utf-8")));
            request.body = body;
        }

        std::optional<HttpResponse> response;
        try {
            response = co_await client().send(std::move(request));
        } catch (const TimeoutError &) {
            lastFailure = std::current_exception();
            continue;
        } catch (const SocketError &) {
            lastFailure = std::current_exception();
            continue;
        } catch (const HttpClientError &) {
            lastFailure = std::current_exception();
            continue;
        }

        const QByteArray bytes = response->utf8Body();
        const int status = response->statusCode;
        if (status < 400) {
            m_lastAnsweringBase = base;
            if (method == "POST" && bytes.trimmed().isEmpty())
                co_return Json::object();
            co_return decodeObject(bytes);
        }

        std::optional<QString> serverText;
        try {
            const Json decoded = JsonReader::decode(bytes, "failure answer");
            if (decoded.is_object() && decoded.contains("error"))
                serverText = textForm(decoded["error"]);
        } catch (const FormatError &) {
            // A body that is not JSON carries no server text.
        }
        throw ApiException(_friendlyMessageFromStatus(status, serverText), status);
    }
    throw ApiException(
        _friendlyMessageFromStatus(503, QStringLiteral("Could not connect to VORLAN API"), lastFailure), 503);
}

std::optional<ApiService::Json> ApiService::_readCache(const QString &key) {
    platform::PreferenceStore *store = preferenceStore();
    if (!store)
        return std::nullopt;
    const std::optional<QString> text = store->getString(cacheKey(key));
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    try {
        Json decoded = JsonReader::decode(text->toUtf8(), "cached answer");
        if (decoded.is_object())
            return decoded;
    } catch (const FormatError &) {
    }
    return std::nullopt;
}

QCoro::Task<bool> ApiService::_writeCache(QString key, Json object) {
    platform::PreferenceStore *store = preferenceStore();
    if (!store)
        co_return false;
    const QString preferenceKey = cacheKey(key);
    QString text;
    try {
        text = QString::fromStdString(object.dump());
    } catch (const Json::exception &) {
        co_return false;
    }
    bool stored = false;
    try {
        stored = co_await store->setString(preferenceKey, text);
    } catch (...) {
        stored = false;
    }
    if (!stored)
        logLine(QStringLiteral("[cache] could not store ") + preferenceKey);
    co_return stored;
}

void ApiService::_startCacheWrite(const QString &key, Json object) {
    // The task finishes on its own; _writeCache never throws, so nothing is lost by not awaiting.
    runDetached(_writeCache(key, std::move(object)), QStringLiteral("[cache] write"));
}

QString ApiService::_friendlyMessageFromStatus(int status, const std::optional<QString> &serverText,
                                               std::exception_ptr cause) {
    const QString text = serverText.value_or(QString()).trimmed().toLower();
    const FailureKind causeKind = classify(cause).kind;

    if (causeKind == FailureKind::Timeout || text.contains(QLatin1String("timeout")))
        return kTooLong;
    if (causeKind == FailureKind::Network ||
        containsAny(text, {"could not connect", "failed host lookup", "socketexception"}))
        return kOffline;
    if (text.contains(QLatin1String("route not found")))
        return kFeatureUnavailable;
    if (status == 401 || status == 403)
        return kActionUnavailable;
    if (status == 404)
        return kFeatureUnavailable;
    if (containsAny(text, {"audio url", "stream", "source url", "playable"}))
        return kAudioUnavailable;
    if (containsAny(text, {"captcha", "verification"}))
        return kVerificationFailed;
    if (status >= 500)
        return kServerBusy;
    if (text.isEmpty())
        return kDefaultErrorSentence;
    return cleanedServerText(text);
}

bool ApiService::_looksLikeConnectivityError(std::exception_ptr error) {
    const Failure failure = classify(error);
    switch (failure.kind) {
    case FailureKind::Timeout:
    case FailureKind::Network:
        return true;
    case FailureKind::Api:
        return failure.statusCode == 408 || failure.statusCode == 503 ||
               containsAny(failure.message.toLower(), {"offline", "internet", "connect"});
    default:
        return false;
    }
}

QString userMessageForError(std::exception_ptr error, const QString &fallback) {
    const Failure failure = classify(error);
    switch (failure.kind) {
    case FailureKind::Api:
        return failure.message;
    case FailureKind::Timeout:
        return kTooLong;
    case FailureKind::Network:
        return kOffline;
    default:
        return fallback;
    }
}

QString ApiService::toAbsoluteUrl(const std::optional<QString> &address) const {
    const QString text = address.value_or(QString()).trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(QLatin1String("//"))) {
        const QString withScheme = QStringLiteral("https:") + text;
        return isWebUrl(QUrl(withScheme)) ? withScheme : QString();
    }
    const QUrl url(text);
    if (!url.isValid())
        return {};
    if (!url.scheme().isEmpty())
        return isWebUrl(url) ? text : QString();
    const QString base = currentBaseUrl().trimmed();
    const QUrl baseUrl(base);
    if (base.isEmpty() || !baseUrl.isValid())
        return {};
    const QUrl resolved = baseUrl.resolved(url);
    return isWebUrl(resolved) ? resolved.toString(QUrl::FullyEncoded) : QString();
}

QString ApiService::toImageProxyUrl(const QString &address) const {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text);
    if (url.isValid() && !url.scheme().isEmpty() && !isWebUrl(url))
        return {};
    const QString base = currentBaseUrl().trimmed();
    if (base.isEmpty() || base == kNotConfigured)
        return text;
    return base + QStringLiteral("/api/v1/app/image-proxy?") +
           QString::fromLatin1(formEncode({{QStringLiteral("url"), text}}));
}

QString ApiService::pathSegment(const QString &value) {
    // Written as they are, they are the steps "here" and "one up", not names.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!$&'()*+,;=:@"));
}

QString ApiService::decimal(qint64 number) {
    return QString::number(number);
}

QByteArray ApiService::formEncode(const QueryParams &query) {
    QByteArray encoded;
    for (const auto &[name, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += formComponent(name) + '=' + formComponent(value);
    }
    return encoded;
}

// ---- Backend endpoints ----

namespace {

using Json = ApiService::Json;

const QString kRecitationUnavailable =
    QStringLiteral("This recitation is unavailable right now. Please try again later.");
const QString kRecitationNotSaved = QStringLiteral(
    "This recitation is not saved offline yet. Play it once while connected to keep it on your device.");
const QString kReciterNameRequired = QStringLiteral("Reciter name is required.");
const QString kReciterProfileRequired = QStringLiteral("Reciter profile is required.");
const QString kYoutubeUrlRequired = QStringLiteral("YouTube URL is required.");
const QString kCaptchaUnavailable = QStringLiteral("Captcha challenge is unavailable.");
const QString kCaptchaRejected =
    QStringLiteral("Captcha verification failed. Please tap Send Request again.");
const QString kRequestSubmitted = QStringLiteral("Request submitted and pending admin review.");

// The task's value; when it fails because the backend cannot be reached, the fallback's value
// instead, if it has one.
template <typename T, typename Fallback>
QCoro::Task<T> orWhenUnreachable(QCoro::Task<T> task, Fallback fallback) {
    std::exception_ptr failure;
    try {
        co_return co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (ApiService::_looksLikeConnectivityError(failure)) {
        if (std::optional<T> value = fallback())
            co_return std::move(*value);
    }
    std::rethrow_exception(failure);
}

std::optional<int> statusOf(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return e.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

// A copy of the element with its address key made usable.
Json withAbsoluteAddress(const ApiService &api, const Json &element, const char *key,
                         std::string_view record) {
    Json copy = element;
    copy[key] = api.toAbsoluteUrl(JsonReader(element, record).optionalText(key)).toStdString();
    return copy;
}

bool holdsList(const Json &answer, const char *key) {
    return answer.is_object() && answer.contains(key) && answer[key].is_array();
}

// Timings without a list of verses would leave the spotlight without any: such an answer is shown
// but never replaces the copy.
bool timingsStorable(const Json &answer) {
    return holdsList(answer, "verses");
}

// The settings under `key`, when they are an object that reads.
template <typename Config> std::optional<Config> settingsIn(const Json &answer, const char *key) {
    if (!answer.is_object() || !answer.contains(key) || !answer[key].is_object())
        return std::nullopt;
    try {
        return Config::fromJson(answer[key]);
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

// Only a valid answer replaces the stored copy, so that a broken answer still shows the settings
// that were good before.
template <typename Config>
QCoro::Task<Config> fetchSettings(ApiService *api, QString path, const char *key, QString cacheKey) {
    const ApiService::QueryParams query = {
        {QStringLiteral("_t"), ApiService::decimal(QDateTime::currentMSecsSinceEpoch())}};
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        auto request = api->_get(path, query);
        answer = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (answer) {
        if (std::optional<Config> live = settingsIn<Config>(*answer, key)) {
            ApiService::_startCacheWrite(cacheKey, std::move(*answer));
            co_return std::move(*live);
        }
    } else if (!ApiService::_looksLikeConnectivityError(failure)) {
        std::rethrow_exception(failure);
    }
    if (std::optional<Json> cached = ApiService::_readCache(cacheKey)) {
        if (std::optional<Config> stored = settingsIn<Config>(*cached, key))
            co_return std::move(*stored);
    }
    co_return Config::builtinDefault();
}

QString requiredField(const QString &value, const QString &sentence) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        throw ApiException(sentence, 400);
    return trimmed;
}

} // namespace

QCoro::Task<Surah> ApiService::getSurah(int surahNumber) {
    const QString number = decimal(surahNumber);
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

SurahPlaylist ApiService::readPlaylist(const Json &answer, int surahNumber) const {
    const JsonReader in(answer, "SurahPlaylist");
    const std::vector<const Json *> elements = in.requiredObjectList("verses");
    QList<Verse> verses;
    verses.reserve(qsizetype(elements.size()));
    for (const Json *element : elements)
        verses.append(
            Verse::fromJson(withAbsoluteAddress(*this, *element, "audioUrl", "Verse"), surahNumber));

    std::optional<QString> fullAddress = in.optionalText("fullSurahAudioUrl");
    if (!fullAddress && !elements.empty())
        fullAddress = JsonReader(*elements.front(), "Verse").optionalText("surahAudioUrl");
    const QString address = toAbsoluteUrl(fullAddress);
    if (address.isEmpty())
        throw ApiException(kRecitationUnavailable, 500);

    in.requiredText("surah");
    in.requiredText("reciter");
    const bool versePlayback = in.optionalBool("versePlaybackSupported", true);
    return SurahPlaylist(address, std::move(verses), versePlayback);
}

QCoro::Task<SurahPlaylist> ApiService::getSurahPlaylist(QString reciterId, int surahNumber) {
    const QString number = decimal(surahNumber);
    auto task = _getCached<SurahPlaylist>(
        QStringLiteral("/api/v1/playlist/") + pathSegment(reciterId) + QLatin1Char('/') + number,
        QStringLiteral("playlist:") + reciterId + QLatin1Char(':') + number, {},
        [this, surahNumber](const Json &answer) { return readPlaylist(answer, surahNumber); });
    std::exception_ptr failure;
    try {
        co_return co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (_looksLikeConnectivityError(failure))
        throw ApiException(kRecitationNotSaved, 503);
    std::rethrow_exception(failure);
}

QCoro::Task<ChapterAyahTimings> ApiService::getChapterAyahTimings(QString reciterId, int surahNumber) {
    const QString number = decimal(surahNumber);
    auto task = _getCached<ChapterAyahTimings>(
        QStringLiteral("/api/v1/audio/chapter-timings/") + pathSegment(reciterId) + QLatin1Char('/') + number,
        QStringLiteral("chapter_timings:") + reciterId + QLatin1Char(':') + number, {},
        &ChapterAyahTimings::fromJson, &timingsStorable);
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<ChapterAyahTimings>> ApiService::getCachedChapterAyahTimings(QString reciterId,
                                                                                       int surahNumber) {
    const std::optional<Json> cached =
        _readCache(QStringLiteral("chapter_timings:") + reciterId + QLatin1Char(':') + decimal(surahNumber));
    if (!cached || !timingsStorable(*cached))
        co_return std::nullopt;
    try {
        co_return ChapterAyahTimings::fromJson(*cached);
    } catch (const FormatError &) {
        // As for every cached copy: one that does not read is none.
        co_return std::nullopt;
    }
}

QCoro::Task<QList<QuranEdition>> ApiService::getQuranEditions() {
    const QString limit = decimal(400);
    auto task = _getCached<QList<QuranEdition>>(
        QStringLiteral("/api/v1/quran/editions"), QStringLiteral("quran_editions::") + limit,
        {{QStringLiteral("limit"), limit}},
        [](const Json &answer) {
            QList<QuranEdition> editions;
            for (const Json *element : JsonReader(answer, "QuranEditions").objectsOfAnyList("editions")) {
                QuranEdition edition = QuranEdition::fromJson(*element);
                if (!edition.slug().trimmed().isEmpty())
                    editions.append(std::move(edition));
            }
            return editions;
        },
        [](const Json &answer) { return holdsList(answer, "editions"); });
    auto builtin = [] { return std::optional<QList<QuranEdition>>(QuranEdition::builtinEditions()); };
    auto guarded = orWhenUnreachable(std::move(task), builtin);
    co_return co_await std::move(guarded);
}

QCoro::Task<QList<Reciter>> ApiService::getReciters() {
    auto task = _getCached<QList<Reciter>>(
        QStringLiteral("/api/v1/reciters"), QStringLiteral("reciters:all"), {}, [](const Json &answer) {
            return JsonReader::readEach<Reciter>(
                JsonReader(answer, "Reciters").requiredObjectList("reciters"), &Reciter::fromJson);
        });
    auto builtin = [] { return std::optional<QList<Reciter>>(LocalFallbackData::reciters()); };
    auto guarded = orWhenUnreachable(std::move(task), builtin);
    co_return co_await std::move(guarded);
}

QCoro::Task<Reciter> ApiService::getReciter(QString reciterId) {
    auto task = _getCached<Reciter>(QStringLiteral("/api/v1/reciters/") + pathSegment(reciterId),
                                    QStringLiteral("reciter:") + reciterId, {}, [](const Json &answer) {
                                        return Reciter::fromJson(
                                            JsonReader(answer, "ReciterAnswer").requiredObject("reciter"));
                                    });
    auto builtin = [reciterId] { return LocalFallbackData::reciterById(reciterId); };
    auto guarded = orWhenUnreachable(std::move(task), builtin);
    co_return co_await std::move(guarded);
}

QCoro::Task<LibraryTrackPageResult> ApiService::getLibraryTracksPage(qint64 offset,
                                                                     std::optional<QString> reciterName,
                                                                     std::optional<QString> reciterId) {
    QueryParams query = {{QStringLiteral("limit"), decimal(5000)},
                         {QStringLiteral("offset"), decimal(offset)}};
    const QString name = reciterName.value_or(QString()).trimmed();
    if (!name.isEmpty())
        query.append({QStringLiteral("reciter"), name});
    const QString id = reciterId.value_or(QString()).trimmed();
    if (!id.isEmpty())
        query.append({QStringLiteral("reciterId"), id});

    auto request = _get(QStringLiteral("/api/v1/library/tracks"), query);
    const Json answer = co_await std::move(request);
    const JsonReader in(answer, "LibraryTrackPage");
    QList<LibraryTrack> tracks;
    for (const Json *element : in.requiredObjectList("tracks"))
        tracks.append(
            LibraryTrack::fromJson(withAbsoluteAddress(*this, *element, "streamUrl", "LibraryTrack")));
    const qint64 inPage = tracks.size();
    const bool totalIsNumber = answer.contains("total") && answer["total"].is_number();
    const qint64 total = totalIsNumber ? in.number("total", inPage) : inPage;
    co_return LibraryTrackPageResult(std::move(tracks), total);
}

QCoro::Task<QList<LibraryReciter>> ApiService::getLibraryReciters() {
    auto request = _get(QStringLiteral("/api/v1/library/reciters"));
    const Json answer = co_await std::move(request);
    co_return JsonReader::readEach<LibraryReciter>(
        JsonReader(answer, "LibraryReciters").objectsOfAnyList("reciters"), &LibraryReciter::fromJson);
}

QCoro::Task<QList<LibraryCountry>> ApiService::getLibraryCountries() {
    auto request = _get(QStringLiteral("/api/v1/countries"));
    const Json answer = co_await std::move(request);
    co_return JsonReader::readEach<LibraryCountry>(
        JsonReader(answer, "LibraryCountries").objectsOfAnyList("countries"), &LibraryCountry::fromJson);
}

QCoro::Task<std::optional<AppNotification>>
ApiService::getLatestAppNotification(std::optional<QString> afterId) {
    QueryParams query;
    const QString after = afterId.value_or(QString()).trimmed();
    if (!after.isEmpty())
        query.append({QStringLiteral("after"), after});
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        auto request = _get(QStringLiteral("/api/v1/app/notifications/latest"), query);
        answer = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!answer) {
        if (_looksLikeConnectivityError(failure))
            co_return std::nullopt;
        std::rethrow_exception(failure);
    }
    if (!answer->contains("notification") || !(*answer)["notification"].is_object())
        co_return std::nullopt;
    co_return AppNotification::fromJson((*answer)["notification"]);
}

QCoro::Task<QList<AppNotification>> ApiService::getPendingAppNotifications(std::optional<QString> afterId) {
    QueryParams query = {{QStringLiteral("limit"), decimal(20)}};
    const QString after = afterId.value_or(QString()).trimmed();
    if (!after.isEmpty())
        query.append({QStringLiteral("after"), after});
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        auto request = _get(QStringLiteral("/api/v1/app/notifications/pending"), query);
        answer = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (answer) {
        QList<AppNotification> pending;
        for (const Json *element :
             JsonReader(*answer, "PendingNotifications").objectsOfAnyList("notifications")) {
            AppNotification notification = AppNotification::fromJson(*element);
            if (!notification.id().trimmed().isEmpty())
                pending.append(std::move(notification));
        }
        co_return pending;
    }
    // A backend without this route still has the latest announcement.
    if (statusOf(failure) == 404) {
        auto latestTask = getLatestAppNotification(afterId);
        const std::optional<AppNotification> latest = co_await std::move(latestTask);
        co_return latest ? QList<AppNotification>{*latest} : QList<AppNotification>{};
    }
    if (_looksLikeConnectivityError(failure))
        co_return QList<AppNotification>{};
    std::rethrow_exception(failure);
}

QCoro::Task<void> ApiService::unregisterPrayerPushSubscription(QString installId) {
    Json body = Json::object();
    body["installId"] = installId.toStdString();
    auto request = _post(QStringLiteral("/api/v1/app/prayer-push/unregister"), std::move(body));
    co_await std::move(request);
}

QCoro::Task<AppDonationConfig> ApiService::getAppDonationConfig() {
    auto fetch = fetchSettings<AppDonationConfig>(this, QStringLiteral("/api/v1/app/donation"), "donation",
                                                  QStringLiteral("app_donation"));
    co_return co_await std::move(fetch);
}

QCoro::Task<AppContactConfig> ApiService::getAppContactConfig() {
    auto fetch = fetchSettings<AppContactConfig>(this, QStringLiteral("/api/v1/app/contact"), "contact",
                                                 QStringLiteral("app_contact"));
    co_return co_await std::move(fetch);
}

QCoro::Task<ApiService::Json> ApiService::getReciterRequestCaptchaConfig() {
    const QueryParams query = {{QStringLiteral("scope"), QStringLiteral("reciter-request")}};
    auto request = _get(QStringLiteral("/api/v1/captcha/config"), query);
    co_return co_await std::move(request);
}

QCoro::Task<std::optional<QString>> ApiService::solveCaptchaIfAsked() {
    auto lookup = getReciterRequestCaptchaConfig();
    const Json config = co_await std::move(lookup);
    const JsonReader in(config, "CaptchaConfig");
    const bool turnstile =
        in.textForm("provider", QString()).trimmed().toLower() == QLatin1String("turnstile");
    if (!in.isTrue("enabled") || !turnstile)
        co_return std::nullopt;

    const QString siteKey = in.textForm("siteKey", QString()).trimmed();
    if (siteKey.isEmpty())
        throw ApiException(kCaptchaUnavailable, 503);
    QString domain = in.textForm("widgetDomain", QString()).trimmed();
    if (domain.isEmpty())
        domain = m_lastAnsweringBase.value_or(_sanitizeBaseUrl(m_settings.configuredBaseUrl));
    try {
        auto solving = TurnstileService::solveToken(domain, siteKey);
        co_return co_await std::move(solving);
    } catch (const TimeoutError &) {
        throw ApiException(TurnstileService::kTimedOut, 408);
    } catch (const TurnstileSolveException &e) {
        throw ApiException(e.message(), 400);
    }
}

QCoro::Task<QString> ApiService::submitReciterRequest(ReciterRequest request) {
    const QString reciterName = requiredField(request.reciterName, kReciterNameRequired);
    const QString profile = requiredField(request.profile, kReciterProfileRequired);
    const QString youtubeUrl = requiredField(request.youtubeUrl, kYoutubeUrlRequired);

    // A blank token is none: it must not skip the challenge.
    std::optional<QString> token = TurnstileService::presentToken(request.turnstileToken);
    if (!token) {
        auto captcha = solveCaptchaIfAsked();
        token = co_await std::move(captcha);
    }

    Json body = Json::object();
    body["reciterName"] = reciterName.toStdString();
    body["profile"] = profile.toStdString();
    body["youtubeUrl"] = youtubeUrl.toStdString();
    body["country"] = request.country.trimmed().toStdString();
    body["requesterName"] = request.requesterName.trimmed().toStdString();
    body["requesterContact"] = request.requesterContact.trimmed().toStdString();
    body["turnstileToken"] = token ? Json(token->toStdString()) : Json(nullptr);

    std::optional<Json> answer;
    try {
        auto posting = _post(QStringLiteral("/api/v1/reciter-requests"), std::move(body));
        answer = co_await std::move(posting);
    } catch (const ApiException &e) {
        const QString message = e.message().toLower();
        if (e.statusCode() == 403 || containsAny(message, {"captcha", "turnstile", "verification"}))
            throw ApiException(kCaptchaRejected, e.statusCode());
        throw;
    }
    co_return JsonReader(*answer, "ReciterRequestAnswer").trimmedText("message", kRequestSubmitted);
}

} // namespace vorlan
