/*
 * Checks how the service fetches, bounds, decodes and caches its answers, using a scripted server
 * and a fake store. The first tests call the low-level GETs directly and pin the status and
 * sentence of each failure. Later ones go through the daily tafsir, which is convenient because on
 * the fixed date it asks for one known verse and so has one known path and one known cache key.
 * Tables that reuse a service across cases reset the server or the store where a leftover route or
 * entry could answer for the next case.
 */
#include "app/core/log.h"
#include "app/services/ummah_internal.h"

#include "ummah_rig.h"

namespace vorlan {
namespace {

using namespace test;

// In the cases below this sentence comes with status 502, the next one with 408 and the last with
// 503. None of these needs to be the status the server sent: an HTML page with 200 or 500 ends as
// 502 as well.
const QString kInvalid = QStringLiteral("Received an invalid response from UmmahAPI.");
const QString kTooLong = QStringLiteral("The request took too long. Please try again.");
const QString kUnreachable = QStringLiteral("Unable to reach UmmahAPI right now. Please try again shortly.");

// On 1 January the reflection asks for verse 1:1.
class UmmahTransportTest : public UmmahRig {
protected:
    // The base constructor has already set its own date, and this replaces it before a test builds
    // a service.
    UmmahTransportTest() {
        clock.setCurrentTime(QDateTime(QDate(2026, 1, 1), QTime(8, 0), QTimeZone::utc()));
    }
};

// ---- The GET and its failures ----

struct GetCase {
    const char *name;
    FakeResponse answer;
    int status;      // 0: success
    QString message; // or the JSON text of the value
};

TEST_F(UmmahTransportTest, EveryAnswerOfTheBaseGetMapsToAValueOrOneFailure) {
    // Failures with a JSON body keep the server's status. A usable "message" is trimmed or turned
    // into text, so 42 becomes "42", and a blank or absent one gives way to a sentence that names
    // the status.
    const std::vector<GetCase> cases = {
        {"object", jsonAnswer({{"a", 1}}), 0, R"({"a":1})"},
        {"array", FakeResponse::json(200, "[1,2]"), 0, "[1,2]"},
        {"scalar", FakeResponse::json(200, "\"x\""), 0, "\"x\""},
        {"padded message", jsonAnswer({{"message", "  Not here  "}}, 404), 404, "Not here"},
        {"blank message", jsonAnswer({{"message", "   "}}, 400), 400, "UmmahAPI request failed (400)."},
        {"numeric message", jsonAnswer({{"message", 42}}, 422), 422, "42"},
        {"scalar failure", FakeResponse::json(404, "\"x\""), 404, "UmmahAPI request failed (404)."},
        {"empty list failure", FakeResponse::json(503, "[]"), 503, "UmmahAPI request failed (503)."},
        {"html failure", FakeResponse::text(500, "<html>down</html>", "text/html"), 502, kInvalid},
        {"html success", FakeResponse::text(200, "<html>hi</html>", "text/html"), 502, kInvalid},
        {"hang", FakeResponse::hang(), 408, kTooLong},
        {"closed", FakeResponse::closeBeforeReply(), 503, kUnreachable},
    };
    UmmahApiService api = service(settings);
    for (const GetCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the route of the previous case, since they share the path /x.
        server.reset();
        server.on("GET", "/x", c.answer);
        Json value;
        // The lambda captures by reference and is itself a temporary. That holds because
        // failureOf() runs the task to its end within the same full expression, before the closure
        // is destroyed.
        const std::exception_ptr failure = failureOf([&]() -> QCoro::Task<void> {
            QCoro::Task<Json> getting = api._getAbsolute(server.url("/x"));
            value = co_await std::move(getting);
        }());
        if (c.status == 0) {
            EXPECT_FALSE(failure) << apiFailure(failure).second.toStdString();
            // Compared as text, so the order of the keys counts along with the values.
            EXPECT_EQ(QString::fromStdString(value.dump()), c.message);
        } else {
            EXPECT_EQ(apiFailure(failure), std::make_pair(c.status, c.message));
        }
    }
}

TEST_F(UmmahTransportTest, EachGetRequiresItsKindAndUmmahApiChecksItBeforeTheStatus) {
    UmmahApiService api = service(settings);
    // The plain list and object variants are tried at addresses outside /ummah, while _get() takes
    // a path below the configured base.
    server.on("GET", "/list", FakeResponse::json(200, "[]"));
    server.on("GET", "/ummah/scalar", FakeResponse::json(404, "\"x\""));
    server.on("GET", "/ummah/list", FakeResponse::json(200, "[]"));
    server.on("GET", "/ummah/missing", jsonAnswer({{"message", "gone"}}, 404));

    EXPECT_EQ(apiFailure(failureOf(api._getAbsoluteJson(server.url("/list")))),
              std::make_pair(502, kInvalid));
    EXPECT_EQ(runTask(api._getAbsoluteList(server.url("/list"))), Json::array());
    server.on("GET", "/object", jsonAnswer(Json::object()));
    EXPECT_EQ(apiFailure(failureOf(api._getAbsoluteList(server.url("/object")))),
              std::make_pair(502, kInvalid));

    // The body is a bare string with status 404, and the result is 502: the kind is checked before
    // the status. The object sent with 404 below passes that check, so its status and message come
    // through.
    EXPECT_EQ(apiFailure(failureOf(api._get("/scalar"))), std::make_pair(502, kInvalid));
    EXPECT_EQ(apiFailure(failureOf(api._get("/list"))), std::make_pair(502, kInvalid));
    EXPECT_EQ(apiFailure(failureOf(api._get("/missing"))), std::make_pair(404, QStringLiteral("gone")));
}

// ---- Answer bounds ----

Json tafsirAnswer(const char *text) {
    // The smallest answer the tafsir reader needs, always for verse 1:1. It holds five JSON
    // values, counting the two nested objects and the outer one, a number the test of the value
    // bound relies on.
    return {{"data", {{"verse_key", "1:1"}, {"tafsir", {{"text", text}}}}}};
}

// The answer's JSON and then spaces, `size` bytes in all.
FakeResponse paddedTo(const Json &answer, qint64 size) {
    // Spaces after a JSON value are insignificant, so the padding changes the size and not the
    // meaning. The size must be no smaller than the JSON itself.
    QByteArray body = jsonBytes(answer);
    body += QByteArray(size - body.size(), ' ');
    return FakeResponse::json(200, body);
}

struct BoundCase {
    const char *name;
    // The one path scripted with the padded answer. Any other request meets the fallback.
    QString path;
    Json answer;
    // The largest body, in bytes, that must still be read.
    qint64 bound;
    // What the operation read from the answer, else the sentence of its failure.
    std::function<QString(UmmahApiService &)> read;
    // The text expected when the body is exactly as large as the bound, and below it the text for
    // one byte more.
    QString readAtTheBound;
    QString readPastIt;
};

TEST_F(UmmahTransportTest, EachKindOfAnswerIsReadUpToItsOwnBoundAndFailsPastIt) {
    const auto failureText = [](std::exception_ptr failure) { return apiFailure(failure).second; };
    // The prayer case saves a place inside its reader because the store is cleared before each
    // run. The IP lookup has no failure to catch: when its answer is too large it ends with the
    // label of Makkah instead of throwing.
    const std::vector<BoundCase> cases = {
        {"a prayer day", "/aladhan/v1/timings/01-01-2026", dayAnswer(QDate(2026, 1, 1), "UTC"),
         ummah::kPrayerAnswerBound.bytes,
         [&](UmmahApiService &api) {
             saveLocation({{"latitude", 51.5}, {"longitude", 0}, {"timezone", "UTC"}, {"source", "ip"}});
             try {
                 return runTask(api.getPrayerTimesSnapshot()).isha;
             } catch (...) {
                 return failureText(std::current_exception());
             }
         },
         "19:30", kUnreachable},
        {"an IP lookup", "/ipwho/", Json{{"latitude", 1}, {"longitude", 2}, {"city", "Paris"}},
         ummah::kLocationAnswerBound.bytes,
         [](UmmahApiService &api) { return runTask(api._resolvePrayerLocation()).label; }, "Paris",
         "Makkah, Saudi Arabia"},
        {"a tafsir", "/ummah/api/tafsir/ibn_vessor/surah/1/ayah/1", tafsirAnswer("the text"),
         ummah::kTafsirAnswerBound.bytes,
         [&](UmmahApiService &api) {
             try {
                 return runTask(api.getDailyTafsirSnippet()).text;
             } catch (...) {
                 return failureText(std::current_exception());
             }
         },
         "the text", kUnreachable},
    };
    // The largest answers take a while to cross on a busy machine.
    settings.requestTimeout = 60s;
    // Built after the time-out is raised, because the service gets a copy of the settings.
    UmmahApiService api = service(settings);
    for (const BoundCase &c : cases) {
        // Both sides of the edge: a body of exactly the bound must be read, and one byte more must
        // fail.
        for (const qint64 size : {c.bound, c.bound + 1}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size) + " bytes");
            // Without this an answer cached by the run at the bound could stand in for the one
            // that is too large.
            store->values.clear();
            server.reset();
            // Every other source answers 503, so no alternative can supply the value in place of
            // the answer under test.
            server.setFallback([](const FakeRequest &) { return FakeResponse::json(503, "{}"); });
            server.on("GET", c.path, paddedTo(c.answer, size));
            EXPECT_EQ(c.read(api), size == c.bound ? c.readAtTheBound : c.readPastIt);
            // One request in both runs, so an answer past the bound is not fetched again.
            EXPECT_EQ(server.count(c.path), 1);
        }
    }
}

TEST_F(UmmahTransportTest, ATafsirAnswerOfMoreValuesThanItsBoundIsAnInvalidAnswer) {
    // This bound counts JSON values and not bytes, so a small body with many nulls can exceed it.
    const std::size_t bound = ummah::kTafsirAnswerBound.values;
    const QString path = QStringLiteral("/ummah/api/tafsir/ibn_vessor/surah/1/ayah/1");
    UmmahApiService api = service(settings);
    for (const std::size_t values : {bound, bound + 1}) {
        SCOPED_TRACE(values);
        store->values.clear();
        // Five values of its own, the list and its nulls.
        Json answer = tafsirAnswer("the text");
        answer["padding"] = Json::array();
        // Five values of the answer and the list itself make six, so values - 6 nulls are added.
        // For a total of 10 the loop runs for i from 0 to 3, adds four nulls, and 5 + 1 + 4 gives
        // 10.
        for (std::size_t i = 0; i + 6 < values; ++i)
            answer["padding"].push_back(nullptr);
        server.on("GET", path, jsonAnswer(answer));
        // One value too many is an invalid answer with 502, unlike one byte too many, which ends
        // as unreachable.
        if (values == bound)
            EXPECT_EQ(runTask(api.getDailyTafsirSnippet()).text, "the text");
        else
            EXPECT_EQ(apiFailure(failureOf(api.getDailyTafsirSnippet())), std::make_pair(502, kInvalid));
    }
}

TEST_F(UmmahTransportTest, TheBodyIsReadInItsDeclaredCharsetElseUtf8ForJsonAndLatin1Otherwise) {
    UmmahApiService api = service(settings);
    // In Latin-1 the letter é is the single byte E9, which is not valid UTF-8 here. The hex escape
    // ends at the backslash that follows it.
    const QByteArray latin1 = "{\"message\":\"caf\xe9\"}";
    // Here the same letter is the two bytes C3 A9, which would show as two characters if read as
    // Latin-1.
    const QByteArray utf8 = QStringLiteral("{\"message\":\"café\"}").toUtf8();
    // Status 404 makes the decoded "message" come back as the failure's sentence, so one
    // comparison shows which charset was used.
    const std::vector<std::pair<const char *, FakeResponse>> cases = {
        {"json without charset", FakeResponse::text(404, utf8, "application/json")},
        {"text without charset", FakeResponse::text(404, latin1, "text/plain")},
        {"declared latin-1", FakeResponse::text(404, latin1, "application/json; charset=ISO-8859-1")},
    };
    for (const auto &[name, answer] : cases) {
        SCOPED_TRACE(name);
        server.on("GET", "/x", answer);
        EXPECT_EQ(apiFailure(failureOf(api._getAbsolute(server.url("/x")))),
                  std::make_pair(404, QStringLiteral("café")));
    }
}

TEST_F(UmmahTransportTest, TheKeyGoesOnlyToUmmahApiAndNeverIntoTheLog) {
    QStringList log;
    // The sink holds a reference to the local list and must be removed before that list goes out
    // of scope.
    setLogSinkForTests([&](const QString &line) { log << line; });
    server.setFallback([](const FakeRequest &) { return FakeResponse::text(500, "down", "text/plain"); });

    // A missing key and one made of spaces count alike: the header is left out altogether and not
    // sent empty.
    for (const QString &key : {QString(), QStringLiteral("   ")}) {
        settings.ummahApiKey = key;
        EXPECT_EQ(service(settings)._headers(), (UmmahApiService::Headers{{"accept", "application/json"}}));
    }

    // The padding shows that the key is trimmed before it is sent.
    settings.ummahApiKey = QStringLiteral("  s3cret  ");
    UmmahApiService api = service(settings);
    EXPECT_EQ(api._headers(),
              (UmmahApiService::Headers{{"accept", "application/json"}, {"X-API-Key", "s3cret"}}));
    // The results are dropped on purpose. The server answers 500 to everything, so these calls run
    // through the failure paths, where a request is likely to be logged.
    failureOf(api._get("/api/tafsir"));
    failureOf(api._getAbsolute(server.url("/elsewhere")));
    failureOf(api.getDailyTafsirSnippet());
    // Late log lines must still reach the sink, so it is removed only after the wait.
    settle();
    setLogSinkForTests({});

    // Guards the loop below, which would pass without checking anything if no request had arrived.
    ASSERT_GE(server.requests().size(), 3);
    for (const FakeRequest &request : server.requests()) {
        SCOPED_TRACE(request.path.toStdString());
        EXPECT_EQ(request.header("accept"), "application/json");
        // The expected value follows the path: below /ummah/ the trimmed key, elsewhere, as for
        // /elsewhere, nothing.
        EXPECT_EQ(request.header("x-api-key"), request.path.startsWith("/ummah/") ? "s3cret" : "");
    }
    for (const QString &line : std::as_const(log))
        EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
}

// ---- The cache ----

TEST_F(UmmahTransportTest, AnEntryThatIsBlankNotJsonOrNotAnObjectIsNone) {
    // Text that parses is not enough: "[1]" and a bare string are valid JSON and still count as no
    // entry.
    const std::vector<std::pair<QString, bool>> cases = {
        {"", false},    {"   ", false},      {"{oops", false},
        {"[1]", false}, {"\"text\"", false}, {R"({"a":1})", true},
    };
    for (const auto &[text, isEntry] : cases) {
        SCOPED_TRACE(text.toStdString());
        store->values.insert(UmmahApiService::kCachePrefix + "k", text);
        EXPECT_EQ(UmmahApiService::_readCache("k").has_value(), isEntry);
    }
    // The store can hold types other than text. A number under the key must read as no entry and
    // must not throw.
    store->values.insert(UmmahApiService::kCachePrefix + "k", qint64(7));
    EXPECT_FALSE(UmmahApiService::_readCache("k"));
}

struct CachedCase {
    const char *name;
    FakeResponse answer;
    bool cached;   // an entry exists before the request
    int status;    // 0: an answer
    QString text;  // the answer's text, or the failure's sentence
    bool replaced; // the entry holds the live answer afterwards
};

// The daily reflection is one cached UmmahAPI GET: status x body x entry.
TEST_F(UmmahTransportTest, ACachedGetAnswersLiveOrFromItsEntryByTheKindOfFailure) {
    const QString key = QStringLiteral("tafsir:1:1");
    const QString path = QStringLiteral("/ummah/api/tafsir/ibn_vessor/surah/1/ayah/1");
    // An entry covers server errors, time-outs, dropped connections and bodies of the wrong kind,
    // but not a 4xx with a JSON object, which is the server's real answer. The two bad 200s
    // differ: a list fails the object check of the GET and falls back to the entry, while an
    // object whose "data" cannot be read fails with 502 even though an entry exists.
    const std::vector<CachedCase> cases = {
        {"live", jsonAnswer(tafsirAnswer("live  text")), true, 0, "live text", true},
        {"client error with message", jsonAnswer({{"message", " No such verse "}}, 404), true, 404,
         "No such verse", false},
        {"client error without message", jsonAnswer(Json::object(), 404), true, 404,
         "UmmahAPI request failed (404).", false},
        {"server error", jsonAnswer(Json::object(), 500), true, 0, "stored text", false},
        {"server error, nothing stored", jsonAnswer(Json::object(), 500), false, 500,
         "UmmahAPI request failed (500).", false},
        {"html 500", FakeResponse::text(500, "<html/>", "text/html"), true, 0, "stored text", false},
        // Not JSON is an invalid answer whatever the status, and the entry covers it.
        {"html 404", FakeResponse::text(404, "<html/>", "text/html"), true, 0, "stored text", false},
        {"html 500, nothing stored", FakeResponse::text(500, "<html/>", "text/html"), false, 502, kInvalid,
         false},
        {"a list", FakeResponse::json(200, "[]"), true, 0, "stored text", false},
        // An answer that does not read fails, and the copy it would have replaced stays.
        {"a malformed 200", jsonAnswer({{"data", "oops"}}), true, 502, kInvalid, false},
        {"a malformed 200, nothing stored", jsonAnswer({{"data", {{"tafsir", 3}}}}), false, 502, kInvalid,
         false},
        {"unavailable", jsonAnswer(Json::object(), 503), true, 0, "stored text", false},
        {"time-out", FakeResponse::hang(), true, 0, "stored text", false},
        {"time-out, nothing stored", FakeResponse::hang(), false, 408, kTooLong, false},
        {"closed", FakeResponse::closeBeforeReply(), true, 0, "stored text", false},
    };
    const Json stored = tafsirAnswer("stored text");
    UmmahApiService api = service(settings);
    for (const CachedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own store, or the entry written by the "live" case would turn
        // the uncached cases into cached ones.
        store->values.clear();
        if (c.cached)
            putCache(key, stored);
        server.reset();
        server.on("GET", path, c.answer);
        // Stays empty when the task throws, so the success branch can tell a missing answer from a
        // wrong one.
        std::optional<UmmahTafsirSnippet> snippet;
        const std::exception_ptr failure = failureOf([&]() -> QCoro::Task<void> {
            QCoro::Task<UmmahTafsirSnippet> getting = api.getDailyTafsirSnippet();
            snippet = co_await std::move(getting);
        }());
        // The entry is written after the answer is returned, so reading the store at once could
        // see the old state.
        settle();
        if (c.status == 0) {
            ASSERT_TRUE(snippet) << apiFailure(failure).second.toStdString();
            EXPECT_EQ(snippet->text, c.text);
        } else {
            EXPECT_EQ(apiFailure(failure), std::make_pair(c.status, c.text));
        }
        // The double space tells the two forms apart: the snippet reads "live text", while the
        // entry keeps "live  text" as the server sent it. In the other cases the entry is as it
        // was before the call.
        const std::optional<Json> entry = cacheEntry(key);
        if (c.replaced)
            EXPECT_EQ(entry, std::optional<Json>(tafsirAnswer("live  text")));
        else if (c.cached)
            EXPECT_EQ(entry, stored);
        else
            EXPECT_FALSE(entry);
    }
}

TEST_F(UmmahTransportTest, TheEntryHoldsTheAnswerExactlyAndStandsInForALaterTimeOut) {
    // The "extra" member is not part of the snippet. It is there to show that unread fields, a
    // fraction and a non-ASCII letter all survive the trip through the store.
    const Json answer = {
        {"data", {{"verse_key", "1:1"}, {"tafsir", {{"text", "a"}}}, {"extra", {1, 2.5, "é"}}}}};
    server.on("GET", "/ummah/api/tafsir/ibn_vessor/surah/1/ayah/1", jsonAnswer(answer));
    UmmahApiService api = service(settings);
    runTask(api.getDailyTafsirSnippet());
    // The entry has to be in the store before the next call, which depends on it.
    settle();
    EXPECT_EQ(cacheEntry("tafsir:1:1"), answer);

    server.reset();
    server.on("GET", "/ummah/api/tafsir/ibn_vessor/surah/1/ayah/1", FakeResponse::hang());
    // The server now hangs, so this text can only come from the stored answer.
    EXPECT_EQ(runTask(api.getDailyTafsirSnippet()), (UmmahTafsirSnippet{"1:1", "a"}));
    EXPECT_EQ(cacheEntry("tafsir:1:1"), answer);
}

} // namespace
} // namespace vorlan
