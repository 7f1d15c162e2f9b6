/*
 * Checks the part of ApiService beneath its endpoints: choosing a base address, sending GET and
 * POST, wording failures for the user, caching answers and building addresses. Pure steps are
 * called directly with tables of inputs, while the others run against local fake servers that
 * answer, hang or drop the connection. A request walks through the candidate bases until one
 * answers, and after a success the service stays with that base. A cached GET stores an answer
 * only once its reader has accepted it, and falls back on the stored copy for some failures. The
 * cache functions are static and find the preference store through the plugin registry, so tests
 * swap it there.
 */
#include "app/core/errors.h"
#include "app/l10n/app_localizations.h"
#include "app/services/api_service.h"
#include "app/services/offline_cache_service.h"
#include "app/services/turnstile_service.h"
#include "platform/platform_error.h"
#include "platform/plugin_registry.h"

#include "api_test_settings.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>

namespace vorlan {
namespace {

using test::base;
using test::deadBase;
using test::FakeHttpServer;
using test::FakePreferenceStore;
using test::FakeResponse;
using test::fastSettings;
using test::runTask;
using test::timingOutSettings;
using Json = ApiService::Json;
using namespace std::chrono_literals;

// The expected sentences are spelled out here and not fetched from the code under test, so a
// changed wording makes the tests fail.
const QString kTooLong = QStringLiteral("The request took too long. Please try again.");
const QString kOffline =
    QStringLiteral("You appear to be offline. Check your internet connection and try again.");
const QString kFeature = QStringLiteral("This feature is unavailable right now. Please try again later.");
const QString kAction = QStringLiteral("This action is not available right now. Please try again later.");
const QString kAudio =
    QStringLiteral("This audio item is unavailable right now. Please try another recitation.");
const QString kVerification = QStringLiteral("Verification failed. Please try again.");
const QString kBusy = QStringLiteral("The server is busy right now. Please try again shortly.");
const QString kGeneric = QStringLiteral("Something went wrong. Please try again.");

template <typename T> std::exception_ptr failureOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Runs the task and hands back its ApiException for inspection. Another exception type escapes and
// fails the test by itself. If nothing is thrown, the failure is recorded and a status of 0 is
// returned, since a function with a result cannot use the fatal assertions.
template <typename T> ApiException apiFailureOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const ApiException &e) {
        return e;
    }
    ADD_FAILURE() << "no ApiException";
    return ApiException({}, 0);
}

class ApiTransportTest : public ::testing::Test {
protected:
    // The server has to be declared before api, whose initializer asks for its address.
    FakeHttpServer server;
    test::ScopedPlugin<platform::PreferenceStore, FakePreferenceStore> store;
    ApiService api{base(server), nullptr, fastSettings()};
};

// ---- Bases ----

TEST(ApiBaseUrlTest, SanitizesTheConfiguredBase) {
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {std::nullopt, ""},
        {"   ", ""},
        {"https://api.example.org", "https://api.example.org"},
        {"  https://api.example.org/  ", "https://api.example.org"},
        {" https://api.example.org// ", "https://api.example.org/"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(ApiService::_sanitizeBaseUrl(input), expected) << input.value_or("<none>").toStdString();
}

TEST(ApiBaseUrlTest, ChoosesCandidatesByPrecedence) {
    EXPECT_EQ(ApiTransportSettings{}.requestTimeout, 12s);

    // Passes the default development list on to the test settings, so the expected addresses below
    // check the real defaults and their order.
    ApiTransportSettings development = fastSettings(ApiTransportSettings{}.developmentBaseUrls);
    const QStringList expected = {"http://127.0.0.1:3000", "http://localhost:3000", "http://127.0.0.1:4100"};
    EXPECT_EQ(ApiService(std::nullopt, nullptr, development)._candidateBaseUrls(), expected);
    EXPECT_EQ(ApiService(std::nullopt, nullptr, development).currentBaseUrl(), "http://127.0.0.1:3000");

    // Holds both a configured base and the development list. Only the configured one may come out:
    // the lists are not merged.
    ApiTransportSettings built = development;
    built.configuredBaseUrl = " https://api.example.org/ ";
    EXPECT_EQ(ApiService(std::nullopt, nullptr, built)._candidateBaseUrls(),
              QStringList{"https://api.example.org"});

    // An address given to the constructor outranks even the configured base, and it is sanitized
    // in the same way.
    EXPECT_EQ(ApiService(" http://10.0.0.2:8080/ ", nullptr, built)._candidateBaseUrls(),
              QStringList{"http://10.0.0.2:8080"});

    // Without an argument, a configured base or a development list there is no candidate, and the
    // label takes the place of an address.
    EXPECT_EQ(ApiService(std::nullopt, nullptr, fastSettings()).currentBaseUrl(), "Not configured");
}

// ---- GET and POST ----

TEST_F(ApiTransportTest, GetSendsThePathAndAnOrderedFormQuery) {
    server.on("GET", "/api/v1/quran/read/2",
              FakeResponse::json(200, QStringLiteral(R"({"surah":"البقرة"})").toUtf8()));
    // The query is a list of pairs and keeps its order, as repeated requests to one resource
    // should look alike. In form encoding a space becomes "+", so a real plus has to be written as
    // %2B; "é" is sent as its two UTF-8 bytes, %C3%A9.
    const Json answer = runTask(api._get("/api/v1/quran/read/" + ApiService::decimal(2),
                                         {{"edition", "eng x+y"}, {"verse", "7"}, {"q", "é&="}}));
    EXPECT_EQ(answer["surah"].get<std::string>(), QStringLiteral("البقرة").toStdString());
    ASSERT_EQ(server.requests().size(), 1);
    const auto &request = server.requests()[0];
    EXPECT_EQ(request.target, "/api/v1/quran/read/2?edition=eng+x%2By&verse=7&q=%C3%A9%26%3D");
    // A GET has no body, so it must not announce a type for one.
    EXPECT_TRUE(request.header("content-type").isEmpty());
}

TEST_F(ApiTransportTest, APathSegmentIsEncodedAsOneSegment) {
    // Answers whatever path arrives, so the encoded target can be examined without registering it
    // first.
    server.setFallback([](const test::FakeRequest &) { return FakeResponse::json(200, "{}"); });
    runTask(api._get("/api/v1/reciters/" + ApiService::pathSegment("a b/c?d#é%")));
    // A bare "/" would start another segment, "?" the query and "#" the fragment. The percent sign
    // is escaped too, or it would read as the start of an escape.
    EXPECT_EQ(server.requests()[0].target, "/api/v1/reciters/a%20b%2Fc%3Fd%23%C3%A9%25");
    // These characters are allowed within a segment and pass unchanged.
    EXPECT_EQ(ApiService::pathSegment("abc-1_~.:@+!"), "abc-1_~.:@+!");
    // A segment of dots alone would be a step in the path, not a name.
    EXPECT_EQ(ApiService::pathSegment("."), "%2E");
    EXPECT_EQ(ApiService::pathSegment(".."), "%2E%2E");
    // Only one or two dots have a meaning in a path; three are an ordinary name and need no
    // escape.
    EXPECT_EQ(ApiService::pathSegment("..."), "...");
}

TEST_F(ApiTransportTest, NumbersUseAsciiDigitsWhateverTheLanguage) {
    // A default-constructed QLocale takes on the current default, which is put back at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(ApiService::decimal(114), "114");
    // With this locale a localized 5000 would have other digits and a group separator as well, and
    // the backend expects neither.
    EXPECT_EQ(ApiService::formEncode({{"limit", ApiService::decimal(5000)}}), "limit=5000");
    // The default locale is process-wide. The checks above are non-fatal, so this line is reached
    // even when they fail.
    QLocale::setDefault(previous);
}

TEST_F(ApiTransportTest, PostSendsJsonInKeyOrder) {
    server.on("POST", "/api/v1/reciter-requests", FakeResponse::json(201, R"({"message":"ok"})"));
    // The keys are sent in the order they were added; sorted by name, "profile" would come first.
    // A null value is sent as null and not left out.
    Json body = Json::object();
    body["reciterName"] = "Name";
    body["profile"] = "Profile";
    body["turnstileToken"] = nullptr;
    const Json answer = runTask(api._post("/api/v1/reciter-requests", body));
    EXPECT_EQ(answer["message"], "ok");
    const auto &request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(request.body, R"({"reciterName":"Name","profile":"Profile","turnstileToken":null})");
}

TEST_F(ApiTransportTest, PostOfNothingSendsAnEmptyObjectAndAnEmptyAnswerIsOne) {
    // Queued answers are used up in order, one for each POST: an empty 200, an empty 204 and a
    // body of blanks. All three read as an empty object, while a GET refuses an empty body.
    server.enqueue("POST", "/p", FakeResponse::text(200, ""));
    server.enqueue("POST", "/p", FakeResponse::text(204, ""));
    server.enqueue("POST", "/p", FakeResponse::json(200, "  \n "));
    // A default-constructed Json is null and would be written as "null"; what goes out is "{}", as
    // the last check shows.
    EXPECT_EQ(runTask(api._post("/p", Json())), Json::object());
    EXPECT_EQ(runTask(api._post("/p", Json::object())), Json::object());
    EXPECT_EQ(runTask(api._post("/p", Json::object())), Json::object());
    EXPECT_EQ(server.requests()[0].body, "{}");
}

TEST_F(ApiTransportTest, ASuccessfulBodyThatIsNoObjectIsAFormatFailure) {
    // Covers an empty body, valid JSON of other kinds, text that is not JSON and an object that
    // breaks off. Callers look up keys in the result, so anything but an object has to stop here.
    for (const QByteArray &body : {QByteArray(""), QByteArray("[1,2]"), QByteArray("\"text\""),
                                   QByteArray("<html>"), QByteArray("{\"a\":")}) {
        server.on("*", "/x", FakeResponse::json(200, body));
        EXPECT_THROW(runTask(api._get("/x")), FormatError) << body.constData();
    }
    // A POST is lenient about empty bodies only; a list is refused as it is for a GET.
    server.on("POST", "/x", FakeResponse::json(200, "[1]"));
    EXPECT_THROW(runTask(api._post("/x", Json::object())), FormatError);
}

TEST_F(ApiTransportTest, AnAnswerOfMoreValuesThanItsBoundIsAFormatFailure) {
    const std::size_t bound = ApiTransport::kMaxAnswerValues;
    // The bound itself is still accepted and one value more is refused.
    for (const std::size_t values : {bound, bound + 1}) {
        SCOPED_TRACE(values);
        // The object, its list and the list's numbers.
        QByteArray body = "{\"tracks\":[";
        // The object and its list count as two values, so values - 2 numbers are written: a total
        // of 10 would need 8 zeros. Adding 2 to i avoids subtracting from an unsigned count.
        for (std::size_t i = 0; i + 2 < values; ++i)
            body += i > 0 ? ",0" : "0";
        body += "]}";
        server.on("GET", "/x", FakeResponse::json(200, body));
        if (values == bound)
            EXPECT_EQ(runTask(api._get("/x"))["tracks"].size(), bound - 2);
        else
            EXPECT_THROW(runTask(api._get("/x")), FormatError);
    }
}

// ---- Answers of status 400 and more ----

struct StatusCase {
    // Serves twice: as the status the fake server sends and as the one expected on the exception.
    int status;
    // Raw bytes and not a Json value, because some cases are empty or no JSON at all.
    QByteArray body;
    QString sentence;
};

TEST(ApiErrorAnswerTest, FailAtOnceWithTheSentenceOfTheServerText) {
    // The server's text is taken from the "error" key alone. Links and paths are cut out and
    // blanks collapsed, so the first case shrinks to "Invalid reciter id see". A number is turned
    // into text, while null counts as no text. For 401 and 404 the status decides, and "captcha"
    // is recognised before a 500 becomes the busy sentence.
    const std::vector<StatusCase> cases = {
        {400, R"({"error":"Invalid  reciter id /api/v1/reciters/x9 see https://docs.example.org/e"})",
         "Invalid reciter id see"},
        {400, R"({"error":42})", "42"},
        {400, R"({"error":null})", kGeneric},
        {400, R"({"message":"not the error key"})", kGeneric},
        {400, "not json at all", kGeneric},
        {404, R"({"error":"No such reciter"})", kFeature},
        {401, "", kAction},
        {500, R"({"error":"captcha rejected"})", kVerification},
        {500, R"({"error":"boom"})", kBusy},
        {503, "", kBusy},
    };
    FakeHttpServer first;
    FakeHttpServer second;
    // This base would succeed, so a call that wrongly moved on would show up twice: as a missing
    // exception and as a request counted here.
    second.setFallback([](const test::FakeRequest &) { return FakeResponse::json(200, "{}"); });
    for (const StatusCase &c : cases) {
        first.on("*", "/x", FakeResponse::json(c.status, c.body));
        // A fresh service for each case, since a service remembers the base that answered it.
        ApiService api(std::nullopt, nullptr, fastSettings({base(first), base(second)}));
        const ApiException e = apiFailureOf(api._get("/x"));
        EXPECT_EQ(e.statusCode(), c.status) << c.body.constData();
        EXPECT_EQ(e.message(), c.sentence) << c.body.constData();
        // An error answer ends the call but does not make its base the preferred one.
        EXPECT_FALSE(api.lastAnsweringBaseUrl().has_value());
    }
    EXPECT_EQ(second.requests().size(), 0) << "no other base is tried after an answer";
}

// ---- Moving on to the next base ----

TEST(ApiFailoverTest, MovesOnAfterTimeOutsAndNetworkFailuresThenSticksToTheBaseThatAnswered) {
    FakeHttpServer hanging;
    hanging.setFallback([](const test::FakeRequest &) { return FakeResponse::hang(); });
    FakeHttpServer closing;
    closing.setFallback([](const test::FakeRequest &) { return FakeResponse::closeBeforeReply(); });
    FakeHttpServer good;
    good.setFallback([](const test::FakeRequest &) { return FakeResponse::json(200, R"({"ok":true})"); });

    // Each base before the last fails in its own way: the first cannot be reached, the second runs
    // into the time-out and the third drops the connection. The call has to get past all of them.
    ApiService api(std::nullopt, nullptr,
                   timingOutSettings({deadBase(), base(hanging), base(closing), base(good)}));
    EXPECT_EQ(runTask(api._get("/x"))["ok"], true);
    EXPECT_EQ(hanging.requests().size(), 1);
    EXPECT_GE(closing.requests().size(), 1); // Qt itself re-sends once on a dropped fresh connection
    EXPECT_EQ(api.lastAnsweringBaseUrl(), base(good));
    EXPECT_EQ(api.currentBaseUrl(), base(good));

    // The second call starts at the good base. The hanging server still counts one request
    // afterwards, and the good one counts two, the GET and the POST.
    EXPECT_EQ(runTask(api._post("/y", Json::object()))["ok"], true);
    // After a success the candidate list shrinks to the base that answered.
    EXPECT_EQ(api._candidateBaseUrls(), QStringList{base(good)});
    EXPECT_EQ(hanging.requests().size(), 1);
    EXPECT_EQ(good.requests().size(), 2);
}

TEST(ApiFailoverTest, WhenNoBaseAnswersTheLastFailureChoosesTheSentence) {
    FakeHttpServer hanging;
    hanging.setFallback([](const test::FakeRequest &) { return FakeResponse::hang(); });
    const QString dead = deadBase();
    // The last base tried decides the sentence: hanging then dead reads as offline, dead then
    // hanging as too slow. With no base at all nothing can be tried, which counts as offline.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{base(hanging), base(hanging)}, kTooLong},
        {{dead, dead}, kOffline},
        {{base(hanging), dead}, kOffline},
        {{dead, base(hanging)}, kTooLong},
        {{}, kOffline},
    };
    for (const auto &[bases, sentence] : cases) {
        ApiService api(std::nullopt, nullptr, timingOutSettings(bases));
        const ApiException e = apiFailureOf(api._get("/x"));
        // No server gave a status here; 503 is what the service reports when no base answered.
        EXPECT_EQ(e.statusCode(), 503);
        EXPECT_EQ(e.message(), sentence) << bases.join(' ').toStdString();
        EXPECT_FALSE(api.lastAnsweringBaseUrl().has_value());
    }
}

TEST(ApiFailoverTest, AFormatFailureOfAnAnswerDoesNotMoveOn) {
    FakeHttpServer first;
    // A status of 200 with an unreadable body is still an answer, so the failure is reported
    // although the second base would have succeeded.
    first.on("GET", "/x", FakeResponse::json(200, "oops"));
    FakeHttpServer second;
    second.on("GET", "/x", FakeResponse::json(200, "{}"));
    ApiService api(std::nullopt, nullptr, fastSettings({base(first), base(second)}));
    EXPECT_THROW(runTask(api._get("/x")), FormatError);
    EXPECT_EQ(second.requests().size(), 0);
}

// ---- Sentences ----

struct SentenceCase {
    int status;
    // No text and blank text are separate inputs that end in the same sentence, the generic one
    // for status 400.
    std::optional<QString> text;
    // The transport failure behind the status, or null when only the status and the text are
    // known.
    std::exception_ptr cause;
    QString sentence;
};

TEST(ApiSentenceTest, FirstMatchingRuleGivesTheSentence) {
    const auto timeout = std::make_exception_ptr(TimeoutError());
    const auto socket = std::make_exception_ptr(SocketError("refused"));
    const auto client = std::make_exception_ptr(HttpClientError("aborted"));
    // Several rows match more than one rule and so pin the order. "gateway timeout" with a socket
    // failure is a time-out, not offline; "stream failed" with 500 is about audio, not a busy
    // server; a 404 that mentions "captcha" stays an unavailable feature. Moving a rule changes
    // the outcome of such rows.
    const std::vector<SentenceCase> cases = {
        // 1-2: time-outs
        {503, "Could not connect to VORLAN API", timeout, kTooLong},
        {400, "  Upstream TIMEOUT  ", nullptr, kTooLong},
        {503, "gateway timeout", socket, kTooLong},
        // 3-4: offline
        {503, "Could not connect to VORLAN API", socket, kOffline},
        {503, "Could not connect to VORLAN API", client, kOffline},
        {400, "Could not connect to the database", nullptr, kOffline},
        {500, "Failed host lookup: 'x'", nullptr, kOffline},
        {400, "SocketException: reset", nullptr, kOffline},
        {503, std::nullopt, client, kOffline},
        // 5-7: missing route, refused access, not found
        {500, "Route not found", nullptr, kFeature},
        {401, "captcha required", nullptr, kAction},
        {403, std::nullopt, nullptr, kAction},
        {404, "no playable source, captcha", nullptr, kFeature},
        // 8-9: audio and verification
        {422, "Audio URL missing", nullptr, kAudio},
        {500, "stream failed", nullptr, kAudio},
        {400, "Source URL is bad", nullptr, kAudio},
        {500, "captcha failed", nullptr, kVerification},
        {400, "Verification required", nullptr, kVerification},
        // 10-11: server failures and silence
        {500, "database exploded", nullptr, kBusy},
        {502, std::nullopt, nullptr, kBusy},
        {400, std::nullopt, nullptr, kGeneric},
        {400, "  \t ", nullptr, kGeneric},
        // 12: the cleaned server text
        {400, "Invalid   Reciter\tNAME", nullptr, "Invalid reciter name"},
        {409, "Duplicate request for https://youtube.com/watch?v=1 at /api/v1/reciter-requests?x=1 today",
         nullptr, "Duplicate request for at today"},
        {400, "https://example.org/a /b/c", nullptr, kGeneric},
        {400, QStringLiteral("ÉDITION inconnue"), nullptr, QStringLiteral("Édition inconnue")},
        {400, QStringLiteral("طلب غير صالح"), nullptr, QStringLiteral("طلب غير صالح")},
    };
    // In the cleaned text, runs of white space become one blank and letters are lowered except the
    // first, so "Invalid   Reciter\tNAME" gives "Invalid reciter name". This holds beyond ASCII,
    // as "ÉDITION" shows. Text made up only of a link and a path leaves nothing over, hence the
    // generic sentence.
    for (const SentenceCase &c : cases) {
        EXPECT_EQ(ApiService::_friendlyMessageFromStatus(c.status, c.text, c.cause), c.sentence)
            << c.status << " " << c.text.value_or("<none>").toStdString();
    }
}

TEST(ApiSentenceTest, TellsConnectivityFailuresApart) {
    // There are three grounds for true: the type of a transport failure, the status 408 or 503, or
    // telling words in the message in any letter case. So a 500 counts when it says "No internet"
    // but not when it carries the busy sentence. A null pointer is accepted and gives false.
    const std::vector<std::pair<std::exception_ptr, bool>> cases = {
        {std::make_exception_ptr(TimeoutError()), true},
        {std::make_exception_ptr(SocketError("refused")), true},
        {std::make_exception_ptr(HttpClientError("aborted")), true},
        {std::make_exception_ptr(ApiException("x", 408)), true},
        {std::make_exception_ptr(ApiException("x", 503)), true},
        {std::make_exception_ptr(ApiException("You are OFFLINE", 400)), true},
        {std::make_exception_ptr(ApiException("No internet", 500)), true},
        {std::make_exception_ptr(ApiException("Could not connect", 500)), true},
        {std::make_exception_ptr(ApiException(kBusy, 500)), false},
        {std::make_exception_ptr(ApiException(kFeature, 404)), false},
        {std::make_exception_ptr(FormatError("bad")), false},
        {std::make_exception_ptr(std::runtime_error("other")), false},
        {nullptr, false},
    };
    // An exception pointer cannot be printed usefully, so the index identifies the failing case.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ApiService::_looksLikeConnectivityError(cases[i].first), cases[i].second) << "case " << i;
}

TEST(ApiSentenceTest, UserMessageForError) {
    // An ApiException already carries a sentence for the user and passes unchanged. Time-outs and
    // network failures get fixed sentences, and other exceptions hide their technical text behind
    // the fallback.
    const QString fallback = "Could not load surahs.";
    EXPECT_EQ(userMessageForError(std::make_exception_ptr(ApiException("Server words", 418)), fallback),
              "Server words");
    EXPECT_EQ(userMessageForError(std::make_exception_ptr(TimeoutError()), fallback), kTooLong);
    EXPECT_EQ(userMessageForError(std::make_exception_ptr(SocketError("x")), fallback), kOffline);
    EXPECT_EQ(userMessageForError(std::make_exception_ptr(HttpClientError("x")), fallback), kOffline);
    EXPECT_EQ(userMessageForError(std::make_exception_ptr(FormatError("type")), fallback), fallback);
    EXPECT_EQ(userMessageForError(std::make_exception_ptr(std::logic_error("bug")), fallback), fallback);
    // Without a fallback from the caller, the generic sentence is used.
    EXPECT_EQ(userMessageForError(std::make_exception_ptr(std::logic_error("bug"))), kGeneric);
}

// Our other failures share the base of the ones above, yet keep the fallback sentence.
TEST(ApiSentenceTest, OtherOwnFailuresGiveTheFallback) {
    const QString fallback = "Could not load surahs.";
    // Some of these carry text that resembles the sentence rules, such as "HTTP 404" or
    // "Verification failed". They must not be matched against those rules.
    const std::exception_ptr cases[] = {
        std::make_exception_ptr(Error("ours")),
        std::make_exception_ptr(AudioDownloadError("HTTP 404", QUrl("http://127.0.0.1/a.mp3"), 404)),
        std::make_exception_ptr(TurnstileSolveException(QStringLiteral("Verification failed"))),
        std::make_exception_ptr(TurnstileChallengeError(QStringLiteral("page gone"))),
        std::make_exception_ptr(UnsupportedLocaleError("xx")),
        std::make_exception_ptr(platform::PlatformError("show_failed", "no bus")),
        std::make_exception_ptr(platform::PluginUnavailableError("audio")),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(userMessageForError(cases[i], fallback), fallback) << "case " << i;
}

// ---- Response cache ----

// Reads the answer's "items" list, as an endpoint would.
std::size_t readItems(const Json &answer) {
    // The key is tested first because operator[] on a const Json requires it to exist.
    if (!answer.contains("items") || !answer["items"].is_array())
        throw FormatError("items is not a list");
    return answer["items"].size();
}

TEST_F(ApiTransportTest, CacheEntriesAreJsonTextUnderThePrefixedKey) {
    // Written so that a careless round trip would show: "b" comes before "a", and 7.0 must not
    // turn into 7.
    Json object = Json::parse(R"({"b":1,"a":[7.0,7]})");
    EXPECT_TRUE(runTask(ApiService::_writeCache("surah:1", object)));
    EXPECT_EQ(store->getString("vorlan.cache.surah:1"), R"({"b":1,"a":[7.0,7]})");
    EXPECT_EQ(ApiService::_readCache("surah:1"), object);

    // A blank text, a list, broken JSON and a value that is not a string all read as absent. A
    // damaged entry therefore costs a request but does not raise a failure.
    store->values["vorlan.cache.blank"] = QString("  ");
    store->values["vorlan.cache.list"] = QString("[1]");
    store->values["vorlan.cache.broken"] = QString("{\"a\":");
    store->values["vorlan.cache.number"] = qint64(5);
    for (const char *key : {"blank", "list", "broken", "number", "absent"})
        EXPECT_FALSE(ApiService::_readCache(key).has_value()) << key;

    // A refused write is reported through the result and not thrown, so a caller can still return
    // its live answer.
    store->failWrites = true;
    EXPECT_FALSE(runTask(ApiService::_writeCache("surah:2", object)));
}

// Takes the preference store out of the registry for one test.
class WithoutPreferenceStore {
public:
    // Taking the plugin moves its ownership here; lookups find nothing until the destructor gives
    // it back.
    WithoutPreferenceStore() : m_previous(platform::PluginRegistry::instance().take(kKey)) {}
    ~WithoutPreferenceStore() {
        // If no store was registered to begin with, there is nothing to put back and the slot
        // stays empty.
        if (m_previous)
            platform::PluginRegistry::instance().registerPlugin(kKey, std::move(m_previous));
    }

private:
    // Being static, the key is available to the constructor's initializer although it is declared
    // further down.
    static inline const QString kKey = QString::fromLatin1(platform::PreferenceStore::kKey);
    std::unique_ptr<QObject> m_previous;
};

TEST(ApiCacheWithoutStoreTest, HasNoCacheButStillAnswers) {
    // Declared first, so the store is already gone when the service is built and returns only
    // after the service is destroyed.
    const WithoutPreferenceStore noStore;
    FakeHttpServer server;
    server.enqueue("GET", "/x", FakeResponse::json(200, R"({"items":[1]})"));
    server.enqueue("GET", "/x", FakeResponse::json(500, "{}"));
    ApiService api(base(server), nullptr, fastSettings());
    EXPECT_FALSE(runTask(ApiService::_writeCache("k", Json::object())));
    // The write cannot succeed, yet the live answer still reaches the caller.
    EXPECT_EQ(runTask(api._getCached<std::size_t>("/x", "k", {}, readItems)), 1u);
    // A 500 would normally be served from a copy. With no store there is none, so the original
    // failure comes out.
    EXPECT_EQ(apiFailureOf(api._getCached<std::size_t>("/x", "k", {}, readItems)).statusCode(), 500);
}

TEST_F(ApiTransportTest, CachedGetStoresOnlyAnAnswerTheReaderAccepted) {
    // Passed as the optional last argument of _getCached: it decides whether an answer may be
    // stored, separately from what the reader makes of it.
    const auto isList = [](const Json &answer) {
        return answer.contains("items") && answer["items"].is_array();
    };
    // Returns 0 for a value of the wrong kind where readItems throws, so the reader alone would
    // not keep such an answer out of the cache.
    const auto lenient = [](const Json &answer) -> std::size_t {
        return answer.contains("items") && answer["items"].is_array() ? answer["items"].size() : 0;
    };
    // One good answer followed by two bad ones, used up in this order by the three calls below.
    server.enqueue("GET", "/items", FakeResponse::json(200, R"({"items":[1,2,3]})"));
    server.enqueue("GET", "/items", FakeResponse::json(200, R"({"items":"broken"})"));
    server.enqueue("GET", "/items", FakeResponse::json(200, R"({"items":{"not":"a list"}})"));

    EXPECT_EQ(runTask(api._getCached<std::size_t>("/items", "items:all", {}, readItems)), 3u);
    const auto good = store->getString("vorlan.cache.items:all");
    EXPECT_EQ(good, R"({"items":[1,2,3]})");

    // The reader refuses: the failure propagates and the good copy stays.
    EXPECT_THROW(runTask(api._getCached<std::size_t>("/items", "items:all", {}, readItems)), FormatError);
    EXPECT_EQ(store->getString("vorlan.cache.items:all"), good);

    // The reader copes with a key of the wrong kind, but such an answer is not kept.
    EXPECT_EQ(runTask(api._getCached<std::size_t>("/items", "items:all", {}, lenient, isList)), 0u);
    // The caller got the 0, but the stored text is still the one with three items.
    EXPECT_EQ(store->getString("vorlan.cache.items:all"), good);
}

struct CacheFallbackCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    FakeResponse response;
    // Tells which branch of the test applies; when true, the status code is not looked at.
    bool servedFromCache;
    int statusCode; // of the failure when not served
};

// Takes the server and the store from the transport fixture and adds one table entry as the
// parameter.
class ApiCacheFallbackTest : public ApiTransportTest,
                             public ::testing::WithParamInterface<CacheFallbackCase> {};

TEST_P(ApiCacheFallbackTest, ServesTheCopyOnlyForConnectivityAndServerFailures) {
    // None of the live answers holds items, so a result of 2 can only come from this copy.
    store->values["vorlan.cache.items:all"] = QString(R"({"items":[1,2]})");
    server.on("GET", "/items", GetParam().response);
    // The fixture's own service is not used, because one of the cases hangs and needs settings
    // that time out.
    ApiService bounded{base(server), nullptr, timingOutSettings()};
    if (GetParam().servedFromCache) {
        EXPECT_EQ(runTask(bounded._getCached<std::size_t>("/items", "items:all", {}, readItems)), 2u);
    } else {
        EXPECT_EQ(
            apiFailureOf(bounded._getCached<std::size_t>("/items", "items:all", {}, readItems)).statusCode(),
            GetParam().statusCode);
    }
    // Whether the copy was served or not, a failed request must not change or drop it.
    EXPECT_EQ(store->getString("vorlan.cache.items:all"), R"({"items":[1,2]})");
}

// The line runs between failures of the connection or the server, which are bridged by the copy,
// and 4xx answers, which refuse the request itself and are passed on. A plain 500 is served from
// the copy although _looksLikeConnectivityError does not count it, so server failures are a ground
// of their own.
INSTANTIATE_TEST_SUITE_P(
    Failures, ApiCacheFallbackTest,
    ::testing::Values(CacheFallbackCase{"TimeOut", FakeResponse::hang(), true, 0},
                      CacheFallbackCase{"ConnectionDropped", FakeResponse::closeBeforeReply(), true, 0},
                      CacheFallbackCase{"Status500", FakeResponse::json(500, "{}"), true, 0},
                      CacheFallbackCase{"Status502", FakeResponse::json(502, ""), true, 0},
                      CacheFallbackCase{"Status503", FakeResponse::json(503, "{}"), true, 0},
                      CacheFallbackCase{"Status400", FakeResponse::json(400, "{}"), false, 400},
                      CacheFallbackCase{"Status401", FakeResponse::json(401, "{}"), false, 401},
                      CacheFallbackCase{"Status404", FakeResponse::json(404, "{}"), false, 404}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ApiTransportTest, CachedGetKeepsTheFailureWhenThereIsNoUsableCopy) {
    server.on("GET", "/items", FakeResponse::json(503, "{}"));
    // No copy at all.
    EXPECT_EQ(apiFailureOf(api._getCached<std::size_t>("/items", "items:all", {}, readItems)).statusCode(),
              503);
    // A copy that the reader cannot read is no copy.
    store->values["vorlan.cache.items:all"] = QString(R"({"items":"broken"})");
    // Reading this copy throws a FormatError inside the fallback. The caller still has to see the
    // 503 that led there.
    EXPECT_EQ(apiFailureOf(api._getCached<std::size_t>("/items", "items:all", {}, readItems)).statusCode(),
              503);
}

TEST_F(ApiTransportTest, AFailureOfTheReaderOnALiveAnswerDoesNotReachForTheCopy) {
    store->values["vorlan.cache.items:all"] = QString(R"({"items":[1]})");
    server.on("GET", "/items", FakeResponse::json(200, R"({"items":[]})"));
    // Throws with 500, the very status for which a copy is served when the server sends it. Here
    // the request succeeded and only the reader refused, so the stored item must not be returned;
    // the status alone is not enough to decide.
    const auto refuseEmpty = [](const Json &answer) -> std::size_t {
        if (answer["items"].empty())
            throw ApiException("This recitation is unavailable right now. Please try again later.", 500);
        return answer["items"].size();
    };
    EXPECT_EQ(apiFailureOf(api._getCached<std::size_t>("/items", "items:all", {}, refuseEmpty)).statusCode(),
              500);
}

// ---- Addresses ----

TEST(ApiAddressTest, ToAbsoluteUrlKeepsOnlyWebAddresses) {
    const ApiService api("http://127.0.0.1:3000", nullptr, fastSettings());
    // Web addresses are trimmed and otherwise kept, even with the scheme in capitals. A leading
    // "//" gets https, and a relative path is joined to the base with exactly one slash and its
    // blanks escaped. Other schemes, a host and port without a scheme, and addresses without a
    // host give an empty text, so callers have to expect one.
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {std::nullopt, ""},
        {"   ", ""},
        {" https://cdn.example.org/a.mp3 ", "https://cdn.example.org/a.mp3"},
        {"HTTP://cdn.example.org/a.mp3", "HTTP://cdn.example.org/a.mp3"},
        {"//cdn.example.org/a.mp3", "https://cdn.example.org/a.mp3"},
        {"/audio/1.mp3", "http://127.0.0.1:3000/audio/1.mp3"},
        {"audio/1 2.mp3", "http://127.0.0.1:3000/audio/1%202.mp3"},
        {"localhost:3000/a.mp3", ""},
        {"127.0.0.1:3000/a.mp3", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"content://media/1", ""},
        {"http:no-host", ""},
        {"//", ""},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(api.toAbsoluteUrl(input), expected) << input.value_or("<none>").toStdString();
}

TEST(ApiAddressTest, ToImageProxyUrlFormEncodesTheTrimmedAddress) {
    const ApiService api("http://127.0.0.1:3000", nullptr, fastSettings());
    // The address travels as one query value, so its own "?", "&" and "=" are escaped; left bare,
    // "&y=2" would become a second parameter of the proxy. The blank turns into "+" and the real
    // plus into %2B.
    EXPECT_EQ(api.toImageProxyUrl("  https://img.example.org/a b+c.png?x=1&y=2  "),
              "http://127.0.0.1:3000/api/v1/app/image-proxy?url="
              "https%3A%2F%2Fimg.example.org%2Fa+b%2Bc.png%3Fx%3D1%26y%3D2");
    // A relative address is handed to the proxy as it stands and is not made absolute first.
    EXPECT_EQ(api.toImageProxyUrl("/uploads/x.png"),
              "http://127.0.0.1:3000/api/v1/app/image-proxy?url=%2Fuploads%2Fx.png");
    EXPECT_EQ(api.toImageProxyUrl("   "), "");
    EXPECT_EQ(api.toImageProxyUrl("file:///etc/passwd"), "");

    // Without a base there is no proxy to point to, so a web address comes back trimmed and
    // direct. Other schemes are still refused.
    const ApiService unconfigured(std::nullopt, nullptr, fastSettings());
    EXPECT_EQ(unconfigured.toImageProxyUrl(" https://img.example.org/a.png "),
              "https://img.example.org/a.png");
    EXPECT_EQ(unconfigured.toImageProxyUrl("file:///etc/passwd"), "");
}

TEST_F(ApiTransportTest, AddressesFollowTheBaseThatAnswered) {
    FakeHttpServer other;
    other.on("GET", "/x", FakeResponse::json(200, "{}"));
    ApiService development(std::nullopt, nullptr, fastSettings({deadBase(), base(other)}));
    // Has to run before the checks: the first candidate is dead, and only this call makes the
    // service settle on the second. Addresses built afterwards follow that base and not the head
    // of the list.
    runTask(development._get("/x"));
    EXPECT_EQ(development.toAbsoluteUrl("/a.mp3"), base(other) + "/a.mp3");
    EXPECT_TRUE(development.toImageProxyUrl("https://i/x.png")
                    .startsWith(base(other) + "/api/v1/app/image-proxy?url="));
}

} // namespace
} // namespace vorlan
