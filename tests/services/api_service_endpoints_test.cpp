/*
 * Runs the API client's endpoint methods against a fake HTTP server and checks the exact request,
 * the parsed result, the cached copy and the error for each kind of failure. One client talks to
 * the server and a second one has a dead base address; both use the same preference store, so a
 * copy kept by the first can serve the second. Table-driven suites cover operations with the same
 * fallback rules, and single tests cover the parsing rules. The last part submits reciter
 * requests, where captcha settings decide whether a scripted challenge must supply a token before
 * the post.
 */
#include "app/core/errors.h"
#include "app/services/api_service.h"
#include "app/services/local_fallback_data.h"
#include "app/services/turnstile_service.h"

#include "api_test_settings.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <QDateTime>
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
using Json = ApiService::Json;
using namespace std::chrono_literals;

// These sentences are compared word for word, so a change to the client's wording has to be made
// here too. This one comes with status 503 when the backend cannot be reached and there is neither
// a copy nor built-in data.
const QString kOffline =
    QStringLiteral("You appear to be offline. Check your internet connection and try again.");
// Expected with status 500 when a playlist arrives in good shape but has no usable address for the
// whole surah.
const QString kUnavailable =
    QStringLiteral("This recitation is unavailable right now. Please try again later.");
// The offline sentence for playlists, which have no built-in data to fall back on.
const QString kNotSaved = QStringLiteral(
    "This recitation is not saved offline yet. Play it once while connected to keep it on your device.");
// Replaces the backend's own text when a refused reciter request looks like a captcha problem.
const QString kCaptchaRejected =
    QStringLiteral("Captcha verification failed. Please tap Send Request again.");

// Returns the exception so that a test can check status and sentence together. If the call
// succeeds or throws something else, the test is marked as failed and status 0 comes back, so the
// caller's checks can still run.
ApiException apiFailure(const std::function<void()> &call) {
    try {
        call();
    } catch (const ApiException &e) {
        return e;
    } catch (const std::exception &e) {
        ADD_FAILURE() << "not an ApiException: " << e.what();
        return ApiException({}, 0);
    }
    ADD_FAILURE() << "no failure";
    return ApiException({}, 0);
}

// Comparing parsed values instead of text keeps spacing in the stored copy from mattering.
Json parsed(const QString &text) {
    return Json::parse(text.toStdString());
}

class EndpointTest : public ::testing::Test {
protected:
    // The server comes before the client that takes its base address from it, and is destroyed
    // after it.
    FakeHttpServer server;
    test::ScopedPlugin<platform::PreferenceStore, FakePreferenceStore> store;
    ApiService api{base(server), nullptr, fastSettings()};
    // Nothing listens at its base.
    ApiService offline{deadBase(), nullptr, fastSettings()};

    // Callers pass the key without the "vorlan.cache." prefix that stored entries carry. An empty
    // optional means that nothing was kept.
    std::optional<QString> cached(const QString &key) const {
        return store->getString("vorlan.cache." + key);
    }
    // Writes straight into the store, past the client's checks, so a test can plant a copy that
    // the client itself would not keep.
    void putCache(const QString &key, const QByteArray &json) {
        store->values["vorlan.cache." + key] = QString::fromUtf8(json);
    }
    // The target is the path with its query, still percent-encoded as it was sent, so encoding
    // mistakes show up in comparisons. It is empty as long as nothing was requested.
    QString lastTarget() const {
        return server.requests().isEmpty() ? QString() : server.requests().last().target;
    }
};

// ---- The cached operations and how they degrade ----

QString describe(const Surah &surah) {
    // The overloads reduce different result types to a short text, so one table can hold
    // expectations for all operations. A surah becomes, for example, "Ya-Sin 83".
    return surah.nameEn() + " " + QString::number(surah.verses());
}
QString describe(const SurahPlaylist &playlist) {
    return playlist.fullSurahAudioUrl() + " " + QString::number(playlist.verses().size());
}
QString describe(const ChapterAyahTimings &timings) {
    // The flag prints as 1 or 0, so "1 1" means compatible with one verse.
    return QString::number(timings.compatible()) + " " + QString::number(timings.verses().size());
}
QString describe(const QList<QuranEdition> &editions) {
    QStringList slugs;
    for (const QuranEdition &edition : editions)
        slugs.append(edition.slug());
    return slugs.join(',');
}
QString describe(const Reciter &reciter) {
    return reciter.id() + " " + reciter.name();
}
QString describe(const QList<Reciter> &reciters) {
    QStringList ids;
    for (const Reciter &reciter : reciters)
        ids.append(reciter.id());
    return ids.join(',');
}

// One row describes an operation completely: the request it sends, the key its copy is kept under,
// an answer from the server and the results expected from each source.
struct CachedCase {
    const char *name;
    QString target;
    QString key;
    QByteArray answer;
    std::function<QString(ApiService &)> run;
    QString liveResult;
    // Offline without a copy: the built-in result, or else the failure's sentence (status 503).
    std::optional<QString> builtinResult;
    QString offlineSentence;
};

// GoogleTest finds this function through the namespace of its argument and prints the name for a
// failed case; otherwise it would dump the raw bytes of the struct.
void PrintTo(const CachedCase &c, std::ostream *out) {
    *out << c.name;
}

// Live answers differ from the built-in data on purpose: "Yaseen live" against "Ya-Sin", "live1"
// against the built-in ids. The result alone then tells which source answered. Playlists and
// timings have no built-in result, so their rows give the sentence for being offline instead.
std::vector<CachedCase> cachedCases() {
    return {
        {"Surah",
         "/api/v1/surahs/36",
         "surah:36",
         R"({"surah":{"id":36,"name":"يس","nameEn":"Yaseen live","verses":83,"juz":22,"revelation":"meccan"}})",
         [](ApiService &a) { return describe(runTask(a.getSurah(36))); },
         "Yaseen live 83",
         "Ya-Sin 83",
         {}},
        {"Playlist", "/api/v1/playlist/telvano/1", "playlist:telvano:1",
         R"({"surah":"Al-Fatihah","reciter":"telvano","fullSurahAudioUrl":"https://cdn.example.org/1.mp3",)"
         R"("verses":[{"verseNumber":1,"audioUrl":"https://cdn.example.org/1_1.mp3"}]})",
         [](ApiService &a) { return describe(runTask(a.getSurahPlaylist("telvano", 1))); },
         "https://cdn.example.org/1.mp3 1", std::nullopt, kNotSaved},
        {"ChapterTimings", "/api/v1/audio/chapter-timings/telvano/1", "chapter_timings:telvano:1",
         R"({"compatible":true,"verses":[{"verseNumber":1,"fromMs":0,"toMs":5000}]})",
         [](ApiService &a) { return describe(runTask(a.getChapterAyahTimings("telvano", 1))); }, "1 1",
         std::nullopt, kOffline},
        {"Editions",
         "/api/v1/quran/editions?limit=400",
         "quran_editions::400",
         R"({"editions":[{"slug":"eng-live","language":"English","author":"A"}]})",
         [](ApiService &a) { return describe(runTask(a.getQuranEditions())); },
         "eng-live",
         "eng-torbelunorigina,eng-ilsevarhond,eng-saheeh,urd-kovelandi,ben-talvorinekhan",
         {}},
        {"Reciters",
         "/api/v1/reciters",
         "reciters:all",
         R"({"reciters":[{"id":"live1","name":"Live","style":"Murattal"}]})",
         [](ApiService &a) { return describe(runTask(a.getReciters())); },
         "live1",
         "telvano,abdulpavek,velkor,pernol,sovik,belmor,korvadel,alderun_mujawwad",
         {}},
        {"Reciter",
         "/api/v1/reciters/velkor",
         "reciter:velkor",
         R"({"reciter":{"id":"velkor","name":"Live Velkor","style":"Murattal"}})",
         [](ApiService &a) { return describe(runTask(a.getReciter("velkor"))); },
         "velkor Live Velkor",
         "velkor Ferun Al-Velkor",
         {}},
    };
}

class CachedEndpointTest : public EndpointTest, public ::testing::WithParamInterface<CachedCase> {};

// The order of the steps matters. The live call stores the copy that the next steps rely on, and
// the store is emptied before the built-in data is tried, as a copy would otherwise answer first.
TEST_P(CachedEndpointTest, LiveThenCopyThenBuiltInDataThenTheFailure) {
    const CachedCase &c = GetParam();
    // Routes are registered by path alone, so the query is cut off:
    // "/api/v1/quran/editions?limit=400" becomes "/api/v1/quran/editions". The full target is
    // still compared below.
    const QString path = QUrl(c.target).path();

    // Live, and the answer kept.
    server.on("GET", path, FakeResponse::json(200, c.answer));
    EXPECT_EQ(c.run(api), c.liveResult);
    EXPECT_EQ(lastTarget(), c.target);
    // A fatal check, because the next line dereferences the value.
    ASSERT_TRUE(cached(c.key).has_value());
    EXPECT_EQ(parsed(*cached(c.key)), Json::parse(c.answer.toStdString()));

    // The copy, for server and connectivity failures only.
    server.on("GET", path, FakeResponse::json(500, R"({"error":"boom"})"));
    EXPECT_EQ(c.run(api), c.liveResult);
    EXPECT_EQ(c.run(offline), c.liveResult);
    server.on("GET", path, FakeResponse::json(404, "{}"));
    // A 404 is a definite answer from the backend, so it is passed on although a copy exists;
    // serving the copy would hide that the item is gone.
    EXPECT_EQ(apiFailure([&] { c.run(api); }).statusCode(), 404);

    // Without a copy: built-in data only when the backend cannot be reached.
    store->values.clear();
    server.on("GET", path, FakeResponse::json(500, "{}"));
    // A server that answers with 500 was reached, so built-in data does not stand in for it, even
    // for operations that have some.
    EXPECT_EQ(apiFailure([&] { c.run(api); }).statusCode(), 500);
    if (c.builtinResult) {
        EXPECT_EQ(c.run(offline), *c.builtinResult);
    } else {
        const ApiException e = apiFailure([&] { c.run(offline); });
        EXPECT_EQ(e.statusCode(), 503);
        EXPECT_EQ(e.message(), c.offlineSentence);
    }
    // Built-in data is not written to the cache, where it could later pass for something the
    // server had sent.
    EXPECT_FALSE(cached(c.key).has_value());
}

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, CachedEndpointTest, ::testing::ValuesIn(cachedCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EndpointTest, AReciterIdIsOneEncodedSegmentInPathsAndRawInCacheKeys) {
    // The fallback answers requests without a route, so the test can look at whatever target the
    // client made instead of failing on a path that was not registered.
    server.setFallback([](const test::FakeRequest &request) {
        if (request.target.startsWith("/api/v1/playlist/"))
            return FakeResponse::json(
                200,
                R"({"surah":"s","reciter":"r","fullSurahAudioUrl":"https://a.example/1.mp3","verses":[]})");
        if (request.target.startsWith("/api/v1/reciters/"))
            return FakeResponse::json(200, R"({"reciter":{"id":"x","name":"X","style":"Murattal"}})");
        return FakeResponse::json(200, R"({"compatible":true,"verses":[]})");
    });
    runTask(api.getSurahPlaylist(" a b/c?", 2));
    // Unencoded, the slash would start a new segment and the question mark a query. The blanks are
    // kept as %20, not trimmed, and the cache key holds the id exactly as given.
    EXPECT_EQ(lastTarget(), "/api/v1/playlist/%20a%20b%2Fc%3F/2");
    EXPECT_TRUE(cached("playlist: a b/c?:2").has_value());
    runTask(api.getChapterAyahTimings(" a b/c?", 2));
    EXPECT_EQ(lastTarget(), "/api/v1/audio/chapter-timings/%20a%20b%2Fc%3F/2");
    EXPECT_TRUE(cached("chapter_timings: a b/c?:2").has_value());
    runTask(api.getReciter(" velkor "));
    EXPECT_EQ(lastTarget(), "/api/v1/reciters/%20velkor%20");
    EXPECT_TRUE(cached("reciter: velkor ").has_value());

    // The built-in reciter is found by the trimmed id.
    store->values.clear();
    EXPECT_EQ(runTask(offline.getReciter(" velkor ")).name(), "Ferun Al-Velkor");
    // An unknown id has no built-in reciter, so being offline is reported instead.
    EXPECT_EQ(apiFailure([&] { runTask(offline.getReciter("nobody")); }).message(), kOffline);
}

TEST_F(EndpointTest, AReciterIdOfDotsNeverAsksForAnotherPath) {
    server.setFallback([](const test::FakeRequest &request) {
        if (request.path.startsWith("/api/v1/playlist/"))
            return FakeResponse::json(
                200,
                R"({"surah":"s","reciter":"r","fullSurahAudioUrl":"https://a.example/1.mp3","verses":[]})");
        if (request.path.startsWith("/api/v1/audio/chapter-timings/"))
            return FakeResponse::json(200, R"({"compatible":true,"verses":[]})");
        if (request.path.startsWith("/api/v1/reciters/"))
            return FakeResponse::json(200, R"({"reciter":{"id":"x","name":"X","style":"Murattal"}})");
        // Any other path is a place the id escaped to, and answers as if it were the right one.
        return FakeResponse::json(
            200, R"({"surah":"s","reciter":"r","fullSurahAudioUrl":"https://a.example/1.mp3","verses":[],)"
                 R"("compatible":true,"reciter":{"id":"x","name":"X","style":"Murattal"}})");
    });
    // Dot segments have a meaning in URLs: "." and ".." would be resolved away and lead to another
    // endpoint. Such ids must be refused on the device, while ids that merely contain dots pass
    // unchanged.
    const struct {
        QString id;
        // As the server receives it in the playlist, timings and reciter paths; none: not sent.
        std::optional<QString> inPlaylist, inTimings, inReciter;
    } cases[] = {
        {".", std::nullopt, std::nullopt, std::nullopt},
        {"..", std::nullopt, std::nullopt, std::nullopt},
        // Qt also drops a two-character segment that starts with a dot, unless it ends the path.
        {".a", std::nullopt, std::nullopt, ".a"},
        {"...", "...", "...", "..."},
        {"a..", "a..", "a..", "a.."},
        {"..a", "..a", "..a", "..a"},
        {"../x", "..%2Fx", "..%2Fx", "..%2Fx"},
    };
    for (const auto &c : cases) {
        const std::string id = c.id.toStdString();
        // The id sits in the middle of the playlist and timings paths but ends the reciter path,
        // which is why ".a" is refused by two operations and sent by the third.
        const struct {
            QString target;
            std::optional<QString> segment;
            QString key;
            std::function<void()> call;
        } calls[] = {
            {"/api/v1/playlist/%1/2", c.inPlaylist, "playlist:" + c.id + ":2",
             [&] { runTask(api.getSurahPlaylist(c.id, 2)); }},
            {"/api/v1/audio/chapter-timings/%1/2", c.inTimings, "chapter_timings:" + c.id + ":2",
             [&] { runTask(api.getChapterAyahTimings(c.id, 2)); }},
            {"/api/v1/reciters/%1", c.inReciter, "reciter:" + c.id, [&] { runTask(api.getReciter(c.id)); }},
        };
        for (const auto &call : calls) {
            // The count before the call shows whether a refused id caused any request. Status 400
            // alone would not prove that, since a server could have sent it.
            const qsizetype before = server.requests().size();
            if (call.segment) {
                call.call();
                EXPECT_EQ(lastTarget(), call.target.arg(*call.segment)) << id;
            } else {
                EXPECT_EQ(apiFailure(call.call).statusCode(), 400) << id << " " << call.target.toStdString();
                EXPECT_EQ(server.requests().size(), before) << id << " " << call.target.toStdString();
            }
            // A copy must exist exactly when a request was sent. The ids in the table differ, so
            // no copy from an earlier row can be mistaken for this one.
            EXPECT_EQ(cached(call.key).has_value(), call.segment.has_value())
                << id << " " << call.target.toStdString();
        }
    }
}

TEST_F(EndpointTest, AnAnswerNestedAHundredThousandLevelsDeepIsRefusedWithoutACrash) {
    // A reader that descends by calling itself for each level could use up the stack on input this
    // deep, so the limit has to act before such a reader runs.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const QString busy = QStringLiteral("The server is busy right now. Please try again shortly.");

    // The failure path: the server's text is not read out of it.
    server.on("GET", "/api/v1/reciters", FakeResponse::json(500, R"({"error":)" + deep + "}"));
    const ApiException failure = apiFailure([&] { runTask(api.getReciters()); });
    EXPECT_EQ(failure.statusCode(), 500);
    EXPECT_EQ(failure.message(), busy);

    // The accepted path: refused before any reader walks it, and not kept.
    const struct {
        const char *what;
        QString path;
        QString key;
        std::function<void(ApiService &)> run;
    } cases[] = {
        {"reciter", "/api/v1/reciters/velkor", "reciter:velkor",
         [](ApiService &a) { runTask(a.getReciter("velkor")); }},
        {"timings", "/api/v1/audio/chapter-timings/telvano/1", "chapter_timings:telvano:1",
         [](ApiService &a) { runTask(a.getChapterAyahTimings("telvano", 1)); }},
        {"reciters", "/api/v1/reciters", "reciters:all", [](ApiService &a) { runTask(a.getReciters()); }},
    };
    for (const auto &c : cases) {
        // The same body serves all three operations: the nesting is placed under both "verses" and
        // "reciter".
        server.on("GET", c.path,
                  FakeResponse::json(200, R"({"verses":[)" + deep + R"(],"reciter":)" + deep + "}"));
        try {
            c.run(api);
            ADD_FAILURE() << c.what << " accepted";
        } catch (const FormatError &e) {
            // The length limit makes sure the error does not quote the 200,000 brackets of the
            // body, which would flood a log or a message to the user.
            EXPECT_LT(std::string(e.what()).size(), 400u) << c.what;
        }
        EXPECT_FALSE(cached(c.key).has_value()) << c.what;
    }

    // A kept copy that deep is no copy: the built-in reciters answer.
    putCache("reciters:all", R"({"reciters":[)" + deep + "]}");
    EXPECT_EQ(runTask(offline.getReciters()).size(), LocalFallbackData::reciters().size());
    putCache("chapter_timings:telvano:1", R"({"verses":[)" + deep + "]}");
    // For timings there is no built-in data, so the unusable copy leads to no value instead of an
    // exception.
    EXPECT_FALSE(runTask(offline.getCachedChapterAyahTimings("telvano", 1)).has_value());
}

// ---- Surahs ----

TEST_F(EndpointTest, ASurahIsCompletedFromTheBuiltInOne) {
    // The blank name and the verse count 0 are treated as missing. They are filled from the
    // built-in surah 36, giving its Arabic name and 83 verses.
    server.on("GET", "/api/v1/surahs/36",
              FakeResponse::json(200, R"({"surah":{"id":36,"name":" ","nameEn":"Ya-Sin","verses":0,"juz":22,)"
                                      R"("revelation":"meccan"}})"));
    const Surah surah = runTask(api.getSurah(36));
    EXPECT_EQ(surah.name(), QStringLiteral("يس"));
    EXPECT_EQ(surah.verses(), 83);

    // A surah that is not an object cannot be completed this way and is refused. The store is
    // emptied first, so the check after it shows that the bad answer was not kept.
    server.on("GET", "/api/v1/surahs/36", FakeResponse::json(200, R"({"surah":"Ya-Sin"})"));
    store->values.clear();
    EXPECT_THROW(runTask(api.getSurah(36)), FormatError);
    EXPECT_FALSE(cached("surah:36").has_value());

    // No built-in surah outside 1 to 114.
    const ApiException e = apiFailure([&] { runTask(offline.getSurah(200)); });
    EXPECT_EQ(e.statusCode(), 503);
    EXPECT_EQ(e.message(), kOffline);
}

// ---- Playlists ----

TEST_F(EndpointTest, PlaylistAddressesAreMadeUsable) {
    // The answer has no address for the whole surah at the top, so the one in its first verse is
    // used. An address starting with "//" gets https, relative ones are resolved against the
    // server's base, and other schemes or null become empty instead of failing the playlist.
    server.on("GET", "/api/v1/playlist/telvano/1",
              FakeResponse::json(
                  200,
                  R"({"surah":"Al-Fatihah","reciter":"telvano","verses":[)"
                  R"({"verseNumber":1,"audioUrl":"//cdn.example.org/1.mp3","surahAudioUrl":"/full/1.mp3"},)"
                  R"({"verseNumber":2,"audioUrl":"audio/2.mp3"},)"
                  R"({"verseNumber":3,"audioUrl":"file:///etc/passwd"},)"
                  R"({"verseNumber":4,"audioUrl":null}],"versePlaybackSupported":false})"));
    const SurahPlaylist playlist = runTask(api.getSurahPlaylist("telvano", 1));
    EXPECT_EQ(playlist.fullSurahAudioUrl(), base(server) + "/full/1.mp3");
    EXPECT_FALSE(playlist.versePlaybackSupported());
    ASSERT_EQ(playlist.verses().size(), 4);
    const QStringList expected = {"https://cdn.example.org/1.mp3", base(server) + "/audio/2.mp3", "", ""};
    for (qsizetype i = 0; i < playlist.verses().size(); ++i) {
        EXPECT_EQ(playlist.verses()[i].verseNumber(), i + 1);
        EXPECT_EQ(playlist.verses()[i].audioUrl(), expected[i]);
        // The verses in the answer carry no surah number; the 1 comes from the call's own
        // argument.
        EXPECT_EQ(playlist.verses()[i].surahNumber(), 1);
    }

    // When both are present, the address at the top wins over the one in the first verse. A
    // missing versePlaybackSupported counts as true.
    server.on(
        "GET", "/api/v1/playlist/telvano/1",
        FakeResponse::json(200, R"({"surah":"s","reciter":"r","fullSurahAudioUrl":"https://a.example/f.mp3",)"
                                R"("verses":[{"verseNumber":1,"audioUrl":"https://a.example/1.mp3",)"
                                R"("surahAudioUrl":"https://a.example/other.mp3"}]})"));
    const SurahPlaylist preferred = runTask(api.getSurahPlaylist("telvano", 1));
    EXPECT_EQ(preferred.fullSurahAudioUrl(), "https://a.example/f.mp3");
    EXPECT_TRUE(preferred.versePlaybackSupported());
}

// Two kinds of failure are told apart: an answer that reads well but cannot be played, and one
// whose members have the wrong type.
struct BadPlaylistCase {
    const char *name;
    QByteArray answer;
    bool unavailable; // the 500 sentence; else a reader failure
};

// The client does not fall back on a verse's own audio address for the whole surah, so the second
// case fails as well. "localhost:3000/a.mp3" fails because "localhost" is read as a scheme, and
// that scheme is not a web one.
TEST_F(EndpointTest, APlaylistWithoutAUsableWholeSurahAddressOrOfTheWrongShapeFails) {
    const std::vector<BadPlaylistCase> cases = {
        {"no address at all", R"({"surah":"s","reciter":"r","verses":[]})", true},
        {"first verse without one",
         R"({"surah":"s","reciter":"r","verses":[{"verseNumber":1,"audioUrl":"a.mp3"}]})", true},
        {"host-like text parsed as a scheme",
         R"({"surah":"s","reciter":"r","fullSurahAudioUrl":"localhost:3000/a.mp3","verses":[]})", true},
        {"another scheme", R"({"surah":"s","reciter":"r","fullSurahAudioUrl":"file:///a.mp3","verses":[]})",
         true},
        {"verses not a list",
         R"({"surah":"s","reciter":"r","fullSurahAudioUrl":"https://a/b.mp3","verses":{}})", false},
        {"a verse not an object",
         R"({"surah":"s","reciter":"r","fullSurahAudioUrl":"https://a/b.mp3","verses":[1]})", false},
        {"surah not a text", R"({"surah":1,"reciter":"r","fullSurahAudioUrl":"https://a/b.mp3","verses":[]})",
         false},
        {"no reciter", R"({"surah":"s","fullSurahAudioUrl":"https://a/b.mp3","verses":[]})", false},
        {"flag not a boolean",
         R"({"surah":"s","reciter":"r","fullSurahAudioUrl":"https://a/b.mp3","verses":[],)"
         R"("versePlaybackSupported":"yes"})",
         false},
    };
    for (const BadPlaylistCase &c : cases) {
        server.on("GET", "/api/v1/playlist/telvano/1", FakeResponse::json(200, c.answer));
        if (c.unavailable) {
            const ApiException e = apiFailure([&] { runTask(api.getSurahPlaylist("telvano", 1)); });
            EXPECT_EQ(e.statusCode(), 500) << c.name;
            EXPECT_EQ(e.message(), kUnavailable) << c.name;
        } else {
            EXPECT_THROW(runTask(api.getSurahPlaylist("telvano", 1)), FormatError) << c.name;
        }
        // Neither kind of failure leaves a copy, so a bad answer cannot come back later as an
        // offline playlist.
        EXPECT_FALSE(cached("playlist:telvano:1").has_value()) << c.name;
    }
}

// ---- Chapter timings ----

TEST_F(EndpointTest, CachedChapterTimingsComeFromTheCopyAlone) {
    // With nothing kept the result is empty and the server is not asked, although this client
    // could reach it.
    EXPECT_FALSE(runTask(api.getCachedChapterAyahTimings("telvano", 2)).has_value());
    EXPECT_EQ(server.requests().size(), 0);

    server.on("GET", "/api/v1/audio/chapter-timings/telvano/2",
              FakeResponse::json(200,
                                 R"({"compatible":true,"verses":[{"verseNumber":1,"fromMs":0,"toMs":900},)"
                                 R"({"verseNumber":2,"fromMs":900,"toMs":2000}]})"));
    runTask(api.getChapterAyahTimings("telvano", 2));
    // The second client finds the copy because both share the store. The request count below stays
    // at 1, the one request that fetched it.
    const std::optional<ChapterAyahTimings> timings =
        runTask(offline.getCachedChapterAyahTimings("telvano", 2));
    ASSERT_TRUE(timings.has_value());
    EXPECT_TRUE(timings->compatible());
    ASSERT_EQ(timings->verses().size(), 2);
    EXPECT_EQ(timings->verses()[1].fromMs(), 900);
    EXPECT_EQ(server.requests().size(), 1);

    // The flag has the wrong type, so this copy cannot be read. The caller gets no value, the same
    // as without a copy, and no exception.
    putCache("chapter_timings:telvano:2", R"({"compatible":"yes"})");
    EXPECT_FALSE(runTask(api.getCachedChapterAyahTimings("telvano", 2)).has_value());
}

TEST_F(EndpointTest, ChapterTimingsWithoutAListOfVersesNeverReplaceTheGoodCopy) {
    const QByteArray good = R"({"compatible":true,"verses":[{"verseNumber":1,"fromMs":0,"toMs":900}]})";
    server.on("GET", "/api/v1/audio/chapter-timings/telvano/2", FakeResponse::json(200, good));
    runTask(api.getChapterAyahTimings("telvano", 2));
    // The good answer must be in the store before the loop, as the loop checks that it is still
    // there unchanged.
    ASSERT_EQ(cached("chapter_timings:telvano:2"), QString::fromUtf8(good));

    // Each answer lacks a list under "verses": missing, a text, null and an object. The caller
    // sees zero verses, but the good copy with its one verse must survive all four.
    for (const QByteArray &answer :
         {QByteArray("{}"), QByteArray(R"({"verses":"broken"})"), QByteArray(R"({"verses":null})"),
          QByteArray(R"({"compatible":true,"verses":{"verseNumber":1}})")}) {
        server.on("GET", "/api/v1/audio/chapter-timings/telvano/2", FakeResponse::json(200, answer));
        // Shown as it is, with no timings, but not kept.
        EXPECT_EQ(runTask(api.getChapterAyahTimings("telvano", 2)).verses().size(), 0) << answer.constData();
        EXPECT_EQ(cached("chapter_timings:telvano:2"), QString::fromUtf8(good)) << answer.constData();
        const std::optional<ChapterAyahTimings> kept =
            runTask(offline.getCachedChapterAyahTimings("telvano", 2));
        ASSERT_TRUE(kept.has_value()) << answer.constData();
        EXPECT_EQ(kept->verses().size(), 1) << answer.constData();
    }

    // A copy of that kind from before counts as none, offline and when read alone.
    putCache("chapter_timings:telvano:2", R"({"compatible":true})");
    EXPECT_FALSE(runTask(api.getCachedChapterAyahTimings("telvano", 2)).has_value());
    // The unusable copy is skipped and timings have no built-in data, so the offline call ends
    // with 503.
    EXPECT_EQ(apiFailure([&] { runTask(offline.getChapterAyahTimings("telvano", 2)); }).statusCode(), 503);
}

// ---- Editions and reciters ----

TEST_F(EndpointTest, EditionsWithoutASlugAreLeftOutAndOnlyAListIsKept) {
    // Five entries shrink to two: the blank slug, the number 3 and the object without a slug are
    // left out, and the order of the rest is kept. One bad entry does not fail the whole list.
    server.on("GET", "/api/v1/quran/editions",
              FakeResponse::json(200, R"({"editions":[{"slug":"  "},{"slug":"eng-a","language":"English"},3,)"
                                      R"({"language":"x"},{"slug":"urd-b","direction":"rtl"}]})"));
    EXPECT_EQ(describe(runTask(api.getQuranEditions())), "eng-a,urd-b");
    const std::optional<QString> good = cached("quran_editions::400");
    ASSERT_TRUE(good.has_value());

    // These answers give an empty list and not an exception, but they must not replace the copy;
    // otherwise one bad answer would take away the editions shown offline.
    for (const QByteArray &answer :
         {QByteArray(R"({"editions":"broken"})"), QByteArray(R"({"editions":null})"),
          QByteArray(R"({"editions":{"slug":"eng-a"}})"), QByteArray("{}")}) {
        server.on("GET", "/api/v1/quran/editions", FakeResponse::json(200, answer));
        EXPECT_TRUE(runTask(api.getQuranEditions()).isEmpty()) << answer.constData();
        EXPECT_EQ(cached("quran_editions::400"), good) << answer.constData();
    }
    // The good copy still serves.
    EXPECT_EQ(describe(runTask(offline.getQuranEditions())), "eng-a,urd-b");
}

// Stricter than for editions: a single entry that is not an object, or a missing list, fails the
// whole call. The order the server chose, "b,a", is kept and not sorted.
TEST_F(EndpointTest, RecitersMustBeAListOfObjects) {
    server.on(
        "GET", "/api/v1/reciters",
        FakeResponse::json(
            200, R"({"reciters":[{"id":"b","name":"B","style":"s"},{"id":"a","name":"A","style":"s"}]})"));
    EXPECT_EQ(describe(runTask(api.getReciters())), "b,a");
    const std::optional<QString> good = cached("reciters:all");

    for (const QByteArray &answer : {QByteArray(R"({"reciters":[{"id":"a","name":"A","style":"s"},1]})"),
                                     QByteArray(R"({"reciters":{}})"), QByteArray("{}")}) {
        server.on("GET", "/api/v1/reciters", FakeResponse::json(200, answer));
        EXPECT_THROW(runTask(api.getReciters()), FormatError) << answer.constData();
        // The copy from the first answer has to outlast every refused one.
        EXPECT_EQ(cached("reciters:all"), good);
    }
}

// ---- The library ----

TEST_F(EndpointTest, LibraryTracksQueryInOrderWithoutBlanks) {
    // Values are trimmed before encoding: a space inside becomes "+" and a real plus sign becomes
    // %2B, so the server can tell them apart. Blank and absent filters are left out, while
    // offset=0 is still sent.
    server.on("GET", "/api/v1/library/tracks", FakeResponse::json(200, R"({"tracks":[]})"));
    runTask(api.getLibraryTracksPage(40, " Al Derun ", " 7+1 "));
    EXPECT_EQ(lastTarget(), "/api/v1/library/tracks?limit=5000&offset=40&reciter=Al+Derun&reciterId=7%2B1");
    runTask(api.getLibraryTracksPage(0, "  ", std::nullopt));
    EXPECT_EQ(lastTarget(), "/api/v1/library/tracks?limit=5000&offset=0");
    runTask(api.getLibraryTracksPage(5000, std::nullopt, "r9"));
    EXPECT_EQ(lastTarget(), "/api/v1/library/tracks?limit=5000&offset=5000&reciterId=r9");
}

TEST_F(EndpointTest, LibraryTracksGetUsableStreamAddressesAndATotal) {
    // Addresses follow the same rules as in playlists, and a track without a usable one stays in
    // the page with an empty address. The total 12.9 is cut to 12.
    server.on("GET", "/api/v1/library/tracks",
              FakeResponse::json(
                  200, R"({"tracks":[{"id":"t1","streamUrl":"/stream/t1"},)"
                       R"({"id":"t2","streamUrl":"//cdn.example.org/t2.mp3"},)"
                       R"({"id":"t3","streamUrl":"ftp://cdn.example.org/t3"},{"id":"t4"}],"total":12.9})"));
    const LibraryTrackPageResult page = runTask(api.getLibraryTracksPage(0));
    ASSERT_EQ(page.tracks().size(), 4);
    EXPECT_EQ(page.tracks()[0].streamUrl(), base(server) + "/stream/t1");
    EXPECT_EQ(page.tracks()[1].streamUrl(), "https://cdn.example.org/t2.mp3");
    EXPECT_EQ(page.tracks()[2].streamUrl(), "");
    EXPECT_EQ(page.tracks()[3].streamUrl(), "");
    EXPECT_EQ(page.total(), 12);

    // A total given as text is not a number, so the count of tracks is used: "30" with one track
    // gives 1. Fractions are cut towards zero, so -2.5 becomes -2 and not -3, and a negative total
    // is passed through.
    const std::vector<std::pair<QByteArray, qint64>> totals = {
        {R"({"tracks":[{"id":"a"}],"total":"30"})", 1},
        {R"({"tracks":[{"id":"a"},{"id":"b"}]})", 2},
        {R"({"tracks":[],"total":-2.5})", -2},
    };
    for (const auto &[answer, total] : totals) {
        server.on("GET", "/api/v1/library/tracks", FakeResponse::json(200, answer));
        EXPECT_EQ(runTask(api.getLibraryTracksPage(0)).total(), total) << answer.constData();
    }

    // A page fails as a whole when its list is missing or one entry is unusable; the last answer
    // shows that a track without an id is such an entry.
    for (const QByteArray &answer :
         {QByteArray("{}"), QByteArray(R"({"tracks":{}})"), QByteArray(R"({"tracks":[{"id":"a"},"b"]})"),
          QByteArray(R"({"tracks":[{}]})")}) {
        server.on("GET", "/api/v1/library/tracks", FakeResponse::json(200, answer));
        EXPECT_THROW(runTask(api.getLibraryTracksPage(0)), FormatError) << answer.constData();
    }
    // Neither a page read above nor a failed one may leave anything behind, which is why the whole
    // store is checked and not a single key.
    server.on("GET", "/api/v1/library/tracks", FakeResponse::json(500, "{}"));
    EXPECT_EQ(apiFailure([&] { runTask(api.getLibraryTracksPage(0)); }).statusCode(), 500);
    EXPECT_TRUE(store->values.isEmpty()) << "library pages are not cached";
}

// The key is the name of the list inside the answer, not a cache key.
struct LibraryListCase {
    const char *name;
    QString path;
    const char *key;
    std::function<QStringList(ApiService &)> run;
};

// Entries that are not objects are skipped and the order of the others is kept. An answer with no
// list counts as an empty one, but failures from the server or the connection still reach the
// caller, so "empty" is not confused with "unreachable".
TEST_F(EndpointTest, LibraryListsKeepTheirObjectsAndAnythingElseIsEmpty) {
    const std::vector<LibraryListCase> cases = {
        {"reciters", "/api/v1/library/reciters", "reciters",
         [](ApiService &a) {
             QStringList names;
             for (const LibraryReciter &r : runTask(a.getLibraryReciters()))
                 names.append(r.name());
             return names;
         }},
        {"countries", "/api/v1/countries", "countries",
         [](ApiService &a) {
             QStringList names;
             for (const LibraryCountry &c : runTask(a.getLibraryCountries()))
                 names.append(c.name());
             return names;
         }},
    };
    for (const LibraryListCase &c : cases) {
        const std::string key = c.key;
        // Wraps a JSON value under the row's list name, for example {"countries":{"name":"A"}}, so
        // both rows share the same answers.
        const auto answer = [&](const char *value) {
            return QByteArray::fromStdString("{\"" + key + "\":" + value + "}");
        };
        server.on("GET", c.path, FakeResponse::json(200, answer(R"([{"name":"B"},1,null,{"name":"A"}])")));
        EXPECT_EQ(c.run(api), QStringList({"B", "A"})) << c.name;
        EXPECT_EQ(lastTarget(), c.path);
        server.on("GET", c.path, FakeResponse::json(200, answer(R"({"name":"A"})")));
        EXPECT_TRUE(c.run(api).isEmpty()) << c.name;
        server.on("GET", c.path, FakeResponse::json(200, "{}"));
        EXPECT_TRUE(c.run(api).isEmpty()) << c.name;
        server.on("GET", c.path, FakeResponse::json(502, "{}"));
        EXPECT_EQ(apiFailure([&] { c.run(api); }).statusCode(), 502) << c.name;
        EXPECT_EQ(apiFailure([&] { c.run(offline); }).statusCode(), 503) << c.name;
    }
}

// ---- Announcements ----

TEST_F(EndpointTest, LatestAnnouncement) {
    // The id is trimmed before it goes into the query, and a blank one leaves out the parameter
    // altogether instead of sending an empty `after`.
    server.on("GET", "/api/v1/app/notifications/latest",
              FakeResponse::json(200, R"({"notification":{"id":"n6","title":"T"}})"));
    const std::optional<AppNotification> latest = runTask(api.getLatestAppNotification("  n5 "));
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->id(), "n6");
    EXPECT_EQ(lastTarget(), "/api/v1/app/notifications/latest?after=n5");
    runTask(api.getLatestAppNotification("  "));
    EXPECT_EQ(lastTarget(), "/api/v1/app/notifications/latest");

    // A list in place of the object, or nothing at all, means that there is no announcement and is
    // not an error.
    for (const QByteArray &answer : {QByteArray(R"({"notification":[{"id":"n6"}]})"), QByteArray("{}")}) {
        server.on("GET", "/api/v1/app/notifications/latest", FakeResponse::json(200, answer));
        EXPECT_FALSE(runTask(api.getLatestAppNotification(std::nullopt)).has_value()) << answer.constData();
    }
    // Being offline also counts as no announcement, which lets a poll pass quietly. A server error
    // is still thrown, as the last check shows.
    EXPECT_FALSE(runTask(offline.getLatestAppNotification("n5")).has_value());
    server.on("GET", "/api/v1/app/notifications/latest", FakeResponse::json(500, "{}"));
    EXPECT_EQ(apiFailure([&] { runTask(api.getLatestAppNotification("n5")); }).statusCode(), 500);
}

// The blank id, the number 7 and the object without an id are dropped, since an announcement has
// to have an id to be remembered as seen. The limit of 20 is sent with and without `after`.
TEST_F(EndpointTest, PendingAnnouncementsDropThoseWithoutAnId) {
    server.on("GET", "/api/v1/app/notifications/pending",
              FakeResponse::json(200, R"({"notifications":[{"id":"a","title":"A"},{"id":"  "},7,)"
                                      R"({"title":"no id"},{"id":"b"}]})"));
    const QList<AppNotification> pending = runTask(api.getPendingAppNotifications(" n5 "));
    EXPECT_EQ(lastTarget(), "/api/v1/app/notifications/pending?limit=20&after=n5");
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].id(), "a");
    EXPECT_EQ(pending[1].id(), "b");

    runTask(api.getPendingAppNotifications(std::nullopt));
    EXPECT_EQ(lastTarget(), "/api/v1/app/notifications/pending?limit=20");
    server.on("GET", "/api/v1/app/notifications/pending", FakeResponse::json(200, R"({"notifications":{}})"));
    EXPECT_TRUE(runTask(api.getPendingAppNotifications("n5")).isEmpty());

    // The same split as for the latest announcement: no connection gives an empty list, while a
    // 500 reaches the caller.
    EXPECT_TRUE(runTask(offline.getPendingAppNotifications("n5")).isEmpty());
    server.on("GET", "/api/v1/app/notifications/pending", FakeResponse::json(500, "{}"));
    EXPECT_EQ(apiFailure([&] { runTask(api.getPendingAppNotifications("n5")); }).statusCode(), 500);
}

// A 404 is taken to mean that the backend lacks this route, so the client asks for the latest
// announcement instead and carries over the trimmed id. The result is a list with one entry or
// none.
TEST_F(EndpointTest, ABackendWithoutPendingAnnouncementsGivesTheLatestOne) {
    server.on("GET", "/api/v1/app/notifications/pending",
              FakeResponse::json(404, R"({"error":"Route not found"})"));
    server.on("GET", "/api/v1/app/notifications/latest",
              FakeResponse::json(200, R"({"notification":{"id":"n6","title":"T"}})"));
    const QList<AppNotification> pending = runTask(api.getPendingAppNotifications(" n5 "));
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].id(), "n6");
    EXPECT_EQ(lastTarget(), "/api/v1/app/notifications/latest?after=n5");

    server.on("GET", "/api/v1/app/notifications/latest", FakeResponse::json(200, R"({"notification":null})"));
    EXPECT_TRUE(runTask(api.getPendingAppNotifications("n5")).isEmpty());
    // When the second route is missing too there is nothing left to try, and its 404 is passed on.
    server.on("GET", "/api/v1/app/notifications/latest", FakeResponse::json(404, "{}"));
    EXPECT_EQ(apiFailure([&] { runTask(api.getPendingAppNotifications("n5")); }).statusCode(), 404);
}

// ---- Push subscription ----

TEST_F(EndpointTest, UnregisteringPostsTheInstallId) {
    server.on("POST", "/api/v1/app/prayer-push/unregister", FakeResponse::json(200, R"({"ok":true})"));
    runTask(api.unregisterPrayerPushSubscription("install-1"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].body, R"({"installId":"install-1"})");
    // Only the start is compared, so parameters such as a charset may follow the media type.
    EXPECT_TRUE(server.requests()[0].header("content-type").startsWith("application/json"));

    // For a 400 the server's own error text becomes the message the user sees.
    server.on("POST", "/api/v1/app/prayer-push/unregister",
              FakeResponse::json(400, R"({"error":"Unknown install"})"));
    const ApiException e = apiFailure([&] { runTask(api.unregisterPrayerPushSubscription("install-1")); });
    EXPECT_EQ(e.statusCode(), 400);
    EXPECT_EQ(e.message(), "Unknown install");
    EXPECT_EQ(
        apiFailure([&] { runTask(offline.unregisterPrayerPushSubscription("install-1")); }).statusCode(),
        503);
}

// ---- Donation and contact settings ----

struct SettingsCase {
    // The name also serves as the test's suffix and decides in the test body which live title to
    // expect.
    const char *name;
    QString path;
    // Given without the common prefix, in the form that cached() expects.
    QString cacheKey;
    QByteArray valid;                                          // an answer whose settings read
    QByteArray invalid;                                        // an answer whose settings object does not
    std::function<std::pair<bool, QString>(ApiService &)> run; // enabled and title
    // The result expected as long as there is neither a live answer nor a copy.
    std::pair<bool, QString> builtin;
};

// Keeps failure messages readable by printing the row's name instead of the bytes of the struct.
void PrintTo(const SettingsCase &c, std::ostream *out) {
    *out << c.name;
}

// Live and built-in settings differ in both the flag and the title, so a result cannot match the
// wrong source by chance. The invalid donation has a text where its items should be a list, and
// the invalid contact is a text itself.
std::vector<SettingsCase> settingsCases() {
    return {
        {"Donation",
         "/api/v1/app/donation",
         "app_donation",
         R"({"donation":{"enabled":true,"title":"Give","items":[{"title":"Bank"}]}})",
         R"({"donation":{"enabled":true,"title":"Broken","items":"Bank"}})",
         [](ApiService &a) {
             const AppDonationConfig config = runTask(a.getAppDonationConfig());
             return std::make_pair(config.enabled(), config.title());
         },
         {false, "Support VORLAN"}},
        {"Contact",
         "/api/v1/app/contact",
         "app_contact",
         R"({"contact":{"enabled":false,"title":"Write to us"}})",
         R"({"contact":"write to us"})",
         [](ApiService &a) {
             const AppContactConfig config = runTask(a.getAppContactConfig());
             return std::make_pair(config.enabled(), config.title());
         },
         {true, "Contact VORLAN"}},
    };
}

class SettingsEndpointTest : public EndpointTest, public ::testing::WithParamInterface<SettingsCase> {};

// The same answer {"ok":true} is sent before and after a valid one. At first it leads to the
// built-in default and later to the kept copy, so the steps cannot be reordered.
TEST_P(SettingsEndpointTest, OnlyValidSettingsAreKeptAndServeWhenTheAnswerHasNone) {
    const SettingsCase &c = GetParam();

    // Nothing kept yet: the built-in default.
    server.on("GET", c.path, FakeResponse::json(200, R"({"ok":true})"));
    EXPECT_EQ(c.run(api), c.builtin);
    EXPECT_FALSE(cached(c.cacheKey).has_value());
    EXPECT_EQ(c.run(offline), c.builtin);

    // The request carries the current time in milliseconds as `_t`, so its value has to lie
    // between this reading and one taken after the call.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    server.on("GET", c.path, FakeResponse::json(200, c.valid));
    const std::pair<bool, QString> live = c.run(api);
    // The name is a plain C string; wrapping one side in std::string makes this compare characters
    // and not pointers.
    EXPECT_EQ(live.second, c.name == std::string("Donation") ? "Give" : "Write to us");
    const QUrlQuery query = server.requests().last().query;
    EXPECT_EQ(query.queryItems().size(), 1);
    bool isNumber = false;
    const qint64 sent = query.queryItemValue("_t").toLongLong(&isNumber);
    EXPECT_TRUE(isNumber);
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, QDateTime::currentMSecsSinceEpoch());
    const std::optional<QString> good = cached(c.cacheKey);
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(parsed(*good), Json::parse(c.valid.toStdString()));

    // An answer without valid settings neither shows nor replaces them.
    for (const QByteArray &answer : {QByteArray(R"({"ok":true})"), c.invalid}) {
        server.on("GET", c.path, FakeResponse::json(200, answer));
        // The answer is accepted but has no usable settings, so the kept ones are returned, and
        // the copy must stay as it was.
        EXPECT_EQ(c.run(api), live) << answer.constData();
        EXPECT_EQ(cached(c.cacheKey), good) << answer.constData();
    }
    EXPECT_EQ(c.run(offline), live);

    // Failures other than connectivity ones are passed on, copy or not.
    server.on("GET", c.path, FakeResponse::json(500, "{}"));
    // Unlike the cached operations above, a 500 does not fall back on the copy here, even though a
    // good one is in the store.
    EXPECT_EQ(apiFailure([&] { c.run(api); }).statusCode(), 500);
    // A body that is not an object at all is an error, while an object without settings is not.
    server.on("GET", c.path, FakeResponse::json(200, "[]"));
    EXPECT_THROW(c.run(api), FormatError);
}

INSTANTIATE_TEST_SUITE_P(Operations, SettingsEndpointTest, ::testing::ValuesIn(settingsCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Reciter requests and their captcha ----

struct ChallengeRecord {
    // The record is shared between the test and the challenges, so the counts can be read after
    // the client has let its challenge go.
    int created = 0;
    int disposed = 0;
    QUrl baseUrl;
    QString siteKey;
    QString action;
};

// Stands in for a real challenge: the token is fixed when it is built, and an empty optional plays
// a challenge that was not solved.
class ScriptedChallenge : public TurnstileChallenge {
public:
    ScriptedChallenge(std::shared_ptr<ChallengeRecord> record, std::optional<QString> token)
        : m_record(std::move(record)), m_token(std::move(token)) {}
    // Finishes without waiting, so no browser view or user is involved.
    QCoro::Task<std::optional<QString>> requestToken() override { co_return m_token; }
    QCoro::Task<void> dispose() override {
        // Counted so that a test can tell that a challenge was released once and not forgotten or
        // released twice.
        ++m_record->disposed;
        co_return;
    }

private:
    std::shared_ptr<ChallengeRecord> m_record;
    std::optional<QString> m_token;
};

// Installs a challenge that answers `token` for the life of the object.
class ScopedChallenge {
public:
    // The factory is global to the service, so the one it replaces is remembered. The lambda takes
    // its own share of the record and a copy of the token, and does not depend on the address of
    // this object.
    explicit ScopedChallenge(std::optional<QString> token) : record(std::make_shared<ChallengeRecord>()) {
        m_previous = TurnstileService::setChallengeFactory(
            [r = record, token](const QUrl &baseUrl, const QString &siteKey, const QString &action) {
                // The record keeps the arguments of the latest challenge, while the count covers
                // all of them.
                ++r->created;
                r->baseUrl = baseUrl;
                r->siteKey = siteKey;
                r->action = action;
                return std::make_unique<ScriptedChallenge>(r, token);
            });
    }
    // Puts the earlier factory back even when a failed assertion leaves the test early, so later
    // tests are not affected. Nested objects have to go in reverse order, which scopes ensure.
    ~ScopedChallenge() { TurnstileService::setChallengeFactory(std::move(m_previous)); }

    std::shared_ptr<ChallengeRecord> record;

private:
    TurnstileChallengeFactory m_previous;
};

// Every text field is padded with blanks, so a field that the client forgets to trim shows up in
// the sent body. The token is passed as it is and decides whether the captcha settings are needed.
ReciterRequest filledRequest(std::optional<QString> token) {
    return {" Name ", " Prof ",           " https://youtu.be/x ", " Egypt ",
            " Me ",   " me@example.org ", std::move(token)};
}

class ReciterRequestTest : public EndpointTest {
protected:
    void SetUp() override {
        // The default answer accepts the request with a padded message, so tests about captcha
        // settings need not set up the post themselves.
        server.on("POST", "/api/v1/reciter-requests",
                  FakeResponse::json(201, R"({"message":"  Thanks!  "})"));
    }
    int posts() const { return server.count("/api/v1/reciter-requests"); }
    int captchaLookups() const { return server.count("/api/v1/captcha/config"); }
    // Searches from the newest request backwards, because captcha lookups are recorded in the same
    // list. It gives a null value if nothing was posted.
    Json sentBody() const {
        for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it) {
            if (it->path == "/api/v1/reciter-requests")
                return Json::parse(it->body.toStdString());
        }
        return {};
    }
};

// The settings come back as raw JSON with unknown members included; judging them is left to the
// code that submits a request.
TEST_F(ReciterRequestTest, CaptchaSettingsAreReturnedUnread) {
    server.on("GET", "/api/v1/captcha/config", FakeResponse::json(200, R"({"enabled":true,"extra":[1]})"));
    EXPECT_EQ(runTask(api.getReciterRequestCaptchaConfig()), Json::parse(R"({"enabled":true,"extra":[1]})"));
    EXPECT_EQ(lastTarget(), "/api/v1/captcha/config?scope=reciter-request");
}

// The first case leaves all three fields blank and gets the sentence about the name, which proves
// the order. A tab counts as blank too. The 400 comes from the device, as the empty request list
// shows at the end.
TEST_F(ReciterRequestTest, RequiredFieldsAreCheckedInOrderBeforeAnythingIsSent) {
    const std::vector<std::pair<ReciterRequest, QString>> cases = {
        {{" ", " ", " ", "", "", "", "tok"}, "Reciter name is required."},
        {{"Name", "\t", "", "", "", "", "tok"}, "Reciter profile is required."},
        {{"Name", "Prof", "  ", "", "", "", "tok"}, "YouTube URL is required."},
    };
    for (const auto &[request, sentence] : cases) {
        const ApiException e = apiFailure([&] { runTask(api.submitReciterRequest(request)); });
        EXPECT_EQ(e.statusCode(), 400);
        EXPECT_EQ(e.message(), sentence);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// With a token at hand the captcha settings are not fetched. The body is compared as text, so the
// order of its members is checked along with the trimming.
TEST_F(ReciterRequestTest, ABroughtTokenIsSentWithTheTrimmedFieldsInOrder) {
    EXPECT_EQ(runTask(api.submitReciterRequest(filledRequest("tok-1"))), "Thanks!");
    EXPECT_EQ(captchaLookups(), 0);
    ASSERT_EQ(posts(), 1);
    EXPECT_EQ(server.requests().last().body,
              R"({"reciterName":"Name","profile":"Prof","youtubeUrl":"https://youtu.be/x","country":"Egypt",)"
              R"("requesterName":"Me","requesterContact":"me@example.org","turnstileToken":"tok-1"})");

    // A blank message and a 204 without a body both mean success without words, so the client
    // supplies its own sentence.
    server.on("POST", "/api/v1/reciter-requests", FakeResponse::json(201, R"({"message":"   "})"));
    EXPECT_EQ(runTask(api.submitReciterRequest(filledRequest("tok-1"))),
              "Request submitted and pending admin review.");
    server.on("POST", "/api/v1/reciter-requests", FakeResponse::text(204, ""));
    EXPECT_EQ(runTask(api.submitReciterRequest(filledRequest("tok-1"))),
              "Request submitted and pending admin review.");
}

// Turnstile applies if `enabled` is the boolean true and the provider matches; the text "true"
// does not count. In all other cases the request goes out with a null token and leaves the
// decision to the backend.
TEST_F(ReciterRequestTest, WithoutATokenTheCaptchaSettingsDecide) {
    const ScopedChallenge challenge(QStringLiteral("solved"));
    const std::vector<QByteArray> notTurnstile = {
        R"({"enabled":false,"provider":"turnstile","siteKey":"k"})",
        R"({"enabled":"true","provider":"turnstile","siteKey":"k"})",
        R"({"enabled":true,"provider":"recaptcha","siteKey":"k"})",
        R"({})",
    };
    // A blank token is no token.
    const std::vector<std::optional<QString>> noTokens = {std::nullopt, QString(""), QString("  ")};
    for (const QByteArray &config : notTurnstile) {
        server.on("GET", "/api/v1/captcha/config", FakeResponse::json(200, config));
        for (const std::optional<QString> &token : noTokens) {
            // The count is taken before each call, so the check shows exactly one lookup per
            // submission: the settings are not remembered from the call before.
            const int lookups = captchaLookups();
            runTask(api.submitReciterRequest(filledRequest(token)));
            EXPECT_EQ(captchaLookups(), lookups + 1) << config.constData();
            EXPECT_TRUE(sentBody()["turnstileToken"].is_null()) << config.constData();
        }
    }
    // Twelve submissions, four settings with three kinds of missing token, must not create a
    // single challenge.
    EXPECT_EQ(challenge.record->created, 0);
}

// Provider, site key, domain and token all arrive with stray blanks and are used trimmed, the
// provider without regard to case.
TEST_F(ReciterRequestTest, TurnstileIsSolvedForTheWidgetDomainOrTheAnsweringBase) {
    const ScopedChallenge challenge(QStringLiteral("  solved-token "));
    server.on("GET", "/api/v1/captcha/config",
              FakeResponse::json(200, R"({"enabled":true,"provider":" TurnStile ","siteKey":" key-1 ",)"
                                      R"("widgetDomain":" https://app.example.org/form?x=1 "})"));
    runTask(api.submitReciterRequest(filledRequest("  ")));
    EXPECT_EQ(sentBody()["turnstileToken"], "solved-token");
    // The path "/form" is replaced by "/", while scheme, host and query are kept.
    EXPECT_EQ(challenge.record->baseUrl, QUrl("https://app.example.org/?x=1"));
    EXPECT_EQ(challenge.record->siteKey, "key-1");
    // The action is written with an underscore, unlike the hyphenated scope in the settings
    // request; the two are separate values.
    EXPECT_EQ(challenge.record->action, "reciter_request");
    EXPECT_EQ(challenge.record->disposed, 1);

    server.on("GET", "/api/v1/captcha/config",
              FakeResponse::json(
                  200, R"({"enabled":true,"provider":"turnstile","siteKey":"key-1","widgetDomain":" "})"));
    runTask(api.submitReciterRequest(filledRequest(std::nullopt)));
    // A blank widget domain is treated as missing, and the challenge is then tied to the base
    // address of the server that answered.
    EXPECT_EQ(challenge.record->baseUrl, QUrl(base(server) + "/"));
}

// Three ways to fail before the post: the challenge yields no token, the site key is blank, and
// the settings cannot be fetched. None of them falls back to sending the request without a token.
TEST_F(ReciterRequestTest, CaptchaFailuresOnTheDeviceStopTheRequest) {
    const ScopedChallenge challenge(std::nullopt); // the challenge gives no token
    server.on("GET", "/api/v1/captcha/config",
              FakeResponse::json(200, R"({"enabled":true,"provider":"turnstile","siteKey":"key-1"})"));
    const ApiException unsolved =
        apiFailure([&] { runTask(api.submitReciterRequest(filledRequest(std::nullopt))); });
    EXPECT_EQ(unsolved.statusCode(), 400);
    EXPECT_EQ(unsolved.message(), "Captcha verification failed. Please retry.");

    server.on("GET", "/api/v1/captcha/config",
              FakeResponse::json(200, R"({"enabled":true,"provider":"turnstile","siteKey":"  "})"));
    const ApiException noKey =
        apiFailure([&] { runTask(api.submitReciterRequest(filledRequest(std::nullopt))); });
    // 503 and not 400, because without a site key no attempt can be made, so asking the user to
    // retry would not help.
    EXPECT_EQ(noKey.statusCode(), 503);
    EXPECT_EQ(noKey.message(), "Captcha challenge is unavailable.");

    // A missing settings route is not read as "no captcha needed"; the 404 stops the request.
    server.on("GET", "/api/v1/captcha/config", FakeResponse::json(404, "{}"));
    EXPECT_EQ(
        apiFailure([&] { runTask(api.submitReciterRequest(filledRequest(std::nullopt))); }).statusCode(),
        404);
    EXPECT_EQ(posts(), 0);
    // One challenge for three attempts: the blank site key and the failed lookup are noticed
    // before a challenge is created.
    EXPECT_EQ(challenge.record->created, 1);
}

// The sentence is what the user should read, which can differ from the error text in the body.
struct RefusalCase {
    int status;
    QByteArray body;
    QString sentence;
};

// A 403 counts as a captcha refusal whatever its text says. For 400 and 422 the text has to
// mention the captcha or Turnstile, in any letter case, so "Duplicate request" stays as it is. A
// 500 gets the general busy sentence, and its "boom" is not shown.
TEST_F(ReciterRequestTest, ABackendRefusingTheCaptchaAsksToSendAgain) {
    const std::vector<RefusalCase> cases = {
        {403, R"({"error":"Forbidden"})", kCaptchaRejected},
        {400, R"({"error":"captcha token invalid"})", kCaptchaRejected},
        {422, R"({"error":"Turnstile token missing"})", kCaptchaRejected},
        {400, R"({"error":"Duplicate request"})", "Duplicate request"},
        {500, R"({"error":"boom"})", "The server is busy right now. Please try again shortly."},
    };
    for (const RefusalCase &c : cases) {
        server.on("POST", "/api/v1/reciter-requests", FakeResponse::json(c.status, c.body));
        const ApiException e = apiFailure([&] { runTask(api.submitReciterRequest(filledRequest("tok"))); });
        // Replacing the sentence must leave the status alone, so callers can still tell a 403 from
        // a 422.
        EXPECT_EQ(e.statusCode(), c.status) << c.body.constData();
        EXPECT_EQ(e.message(), c.sentence) << c.body.constData();
    }
}

} // namespace
} // namespace vorlan
