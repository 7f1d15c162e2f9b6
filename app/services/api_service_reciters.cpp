// The operations of ApiService about reciters: the reciters themselves, their recordings and verse
// timings, and the form that asks for a new reciter.

#include "app/services/api_service.h"

#include "app/core/json_reader.h"
#include "app/services/api_fallback.h"
#include "app/services/local_fallback_data.h"
#include "app/services/turnstile_service.h"

namespace vorlan {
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
// Shown in place of the backend's own words when it turns down the token.
const QString kCaptchaRejected =
    QStringLiteral("Captcha verification failed. Please tap Send Request again.");
const QString kRequestSubmitted = QStringLiteral("Request submitted and pending admin review.");

// Timings without a list of verses would leave the spotlight without any: such an answer is shown
// but never replaces the copy.
bool timingsStorable(const Json &answer) {
    return ApiResponseCache::holdsList(answer, "verses");
}

// Gives the trimmed value, or throws 400 with the field's own sentence. The status is set here
// without asking the backend, so the form handles a missing field like a refused request.
QString requiredField(const QString &value, const QString &sentence) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        throw ApiException(sentence, 400);
    return trimmed;
}

} // namespace

QCoro::Task<QList<Reciter>> ApiService::getReciters() {
    auto task = _getCached<QList<Reciter>>(
        QStringLiteral("/api/v1/reciters"), QStringLiteral("reciters:all"), {}, [](const Json &answer) {
            // One callback reads the live and the cached list, so both must hold the list under
            // "reciters".
            return JsonReader::readEach<Reciter>(
                JsonReader(answer, "Reciters").requiredObjectList("reciters"), &Reciter::fromJson);
        });
    auto builtin = [] { return std::optional<QList<Reciter>>(LocalFallbackData::reciters()); };
    auto guarded = orWhenUnreachable(std::move(task), builtin);
    co_return co_await std::move(guarded);
}

QCoro::Task<Reciter> ApiService::getReciter(QString reciterId) {
    // The id is encoded for the path only. The cache key holds it as given, so a lookup has to use
    // the same unencoded id.
    auto task = _getCached<Reciter>(QStringLiteral("/api/v1/reciters/") + pathSegment(reciterId),
                                    QStringLiteral("reciter:") + reciterId, {}, [](const Json &answer) {
                                        return Reciter::fromJson(
                                            JsonReader(answer, "ReciterAnswer").requiredObject("reciter"));
                                    });
    auto builtin = [reciterId] { return LocalFallbackData::reciterById(reciterId); };
    auto guarded = orWhenUnreachable(std::move(task), builtin);
    co_return co_await std::move(guarded);
}

// Builds the playlist from a live or a cached answer. The absolute addresses go into copies of the
// elements, so the answer itself keeps the backend's addresses and they are resolved anew on each
// reading.
SurahPlaylist ApiService::readPlaylist(const Json &answer, int surahNumber) const {
    const JsonReader in(answer, "SurahPlaylist");
    const std::vector<const Json *> elements = in.requiredObjectList("verses");
    QList<Verse> verses;
    verses.reserve(qsizetype(elements.size()));
    for (const Json *element : elements)
        verses.append(Verse::fromJson(withAbsoluteAddress(*element, "audioUrl", "Verse"), surahNumber));

    // The address of the whole surah is taken from the answer, else from its first verse. The
    // check for an empty list guards front(), which must not be called without elements.
    std::optional<QString> fullAddress = in.optionalText("fullSurahAudioUrl");
    if (!fullAddress && !elements.empty())
        fullAddress = JsonReader(*elements.front(), "Verse").optionalText("surahAudioUrl");
    const QString address = toAbsoluteUrl(fullAddress);
    // Verses alone are not enough: without an address for the whole surah the playlist is refused,
    // even when each verse has its own audio.
    if (address.isEmpty())
        throw ApiException(kRecitationUnavailable, 500);

    // The two texts are not used. They are read only so that an answer lacking them is refused.
    in.requiredText("surah");
    in.requiredText("reciter");
    // A backend that does not send the flag is taken to support playback by verse.
    const bool versePlayback = in.optionalBool("versePlaybackSupported", true);
    return SurahPlaylist(address, std::move(verses), versePlayback);
}

QCoro::Task<SurahPlaylist> ApiService::getSurahPlaylist(QString reciterId, int surahNumber) {
    const QString number = decimal(surahNumber);
    auto task = _getCached<SurahPlaylist>(
        QStringLiteral("/api/v1/playlist/") + pathSegment(reciterId) + QLatin1Char('/') + number,
        QStringLiteral("playlist:") + reciterId + QLatin1Char(':') + number, {},
        [this, surahNumber](const Json &answer) { return readPlaylist(answer, surahNumber); });
    // Recitations have no built-in substitute, so the fallback replaces the connection failure
    // with a sentence that tells the user how to get the recitation kept.
    auto notSaved = []() -> SurahPlaylist { throw ApiException(kRecitationNotSaved, 503); };
    auto guarded = orWhenUnreachable(std::move(task), notSaved);
    co_return co_await std::move(guarded);
}

QCoro::Task<ChapterAyahTimings> ApiService::getChapterAyahTimings(QString reciterId, int surahNumber) {
    const QString number = decimal(surahNumber);
    // The cache key must stay the same as in getCachedChapterAyahTimings, which looks it up
    // without a request. There is no further fallback: without a usable copy the failure reaches
    // the caller.
    auto task = _getCached<ChapterAyahTimings>(
        QStringLiteral("/api/v1/audio/chapter-timings/") + pathSegment(reciterId) + QLatin1Char('/') + number,
        QStringLiteral("chapter_timings:") + reciterId + QLatin1Char(':') + number, {},
        &ChapterAyahTimings::fromJson, &timingsStorable);
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<ChapterAyahTimings>> ApiService::getCachedChapterAyahTimings(QString reciterId,
                                                                                       int surahNumber) {
    const std::optional<Json> cached = ApiResponseCache::get(QStringLiteral("chapter_timings:") + reciterId +
                                                             QLatin1Char(':') + decimal(surahNumber));
    // The rule for storing is applied again on reading, so a copy without a list of verses counts
    // as none instead of giving empty timings.
    if (!cached || !timingsStorable(*cached))
        co_return std::nullopt;
    try {
        co_return ChapterAyahTimings::fromJson(*cached);
    } catch (const FormatError &) {
        // As for every cached copy: one that does not read is none.
        co_return std::nullopt;
    }
}

QCoro::Task<ApiService::Json> ApiService::getReciterRequestCaptchaConfig() {
    const QueryParams query = {{QStringLiteral("scope"), QStringLiteral("reciter-request")}};
    auto request = _get(QStringLiteral("/api/v1/captcha/config"), query);
    co_return co_await std::move(request);
}

// Gives none when the challenge is switched off or the provider is another one, and the form is
// then sent without a token. When a challenge is due but cannot be completed, it throws, so
// submitReciterRequest stops before posting.
QCoro::Task<std::optional<QString>> ApiService::solveCaptchaIfAsked() {
    auto lookup = getReciterRequestCaptchaConfig();
    const Json config = co_await std::move(lookup);
    const JsonReader in(config, "CaptchaConfig");
    // Trimmed and lowered before comparing, so " Turnstile " counts as well.
    const bool turnstile =
        in.textForm("provider", QString()).trimmed().toLower() == QLatin1String("turnstile");
    if (!in.isTrue("enabled") || !turnstile)
        co_return std::nullopt;

    const QString siteKey = in.textForm("siteKey", QString()).trimmed();
    // The challenge is required at this point, so a missing site key is an error and not a reason
    // to go on without a token.
    if (siteKey.isEmpty())
        throw ApiException(kCaptchaUnavailable, 503);
    // The domain is the one the backend names, else the base that last answered, else the
    // configured base. The configuration request above has to run first, as it may set the base
    // that last answered.
    QString domain = in.textForm("widgetDomain", QString()).trimmed();
    if (domain.isEmpty())
        domain = lastAnsweringBaseUrl().value_or(
            ApiTransport::sanitizeBaseUrl(m_transport.settings().configuredBaseUrl));
    // Both kinds of failure become an ApiException, the type the callers already handle: 408 for a
    // challenge that ran out of time, 400 with the solver's own message for the rest.
    try {
        auto solving = TurnstileService::solveToken(domain, siteKey);
        co_return co_await std::move(solving);
    } catch (const TimeoutError &) {
        throw ApiException(TurnstileService::kTimedOut, 408);
    } catch (const TurnstileSolveException &e) {
        throw ApiException(e.message(), 400);
    }
}

// The required fields are checked before the captcha, so the user does not solve a challenge for a
// form that would be refused anyway. The steps then run in a fixed order: token, body, request.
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
    // Without a token the key is still sent, with null as its value.
    body["turnstileToken"] = token ? Json(token->toStdString()) : Json(nullptr);

    std::optional<Json> answer;
    try {
        auto request = _post(QStringLiteral("/api/v1/reciter-requests"), std::move(body));
        answer = co_await std::move(request);
    } catch (const ApiException &e) {
        const QString message = e.message().toLower();
        // A refusal counts as a captcha failure by status 403 or by its wording, compared in lower
        // case: a 400 saying "Turnstile token expired" matches "turnstile". The status is kept and
        // only the sentence changes. Errors from solving the captcha arise before this block and
        // keep their own sentences.
        if (e.statusCode() == 403 || containsAny(message, {"captcha", "turnstile", "verification"}))
            throw ApiException(kCaptchaRejected, e.statusCode());
        throw;
    }
    // The answer is set here, because each path through the handler throws. The built-in sentence
    // stands in when the backend sends no message.
    co_return JsonReader(*answer, "ReciterRequestAnswer").trimmedText("message", kRequestSubmitted);
}

} // namespace vorlan
