/*
 * Checks how the markup of a surah is loaded: from memory, else from a file, else from the server,
 * with a good answer kept in both places. Each test runs a service on a temporary directory and a
 * fake server, then looks at the verses, the number of requests and the bytes of the file. Bad
 * answers, stalled requests and unreadable files must each leave the surah loadable. The service
 * is built from settings that point at the fixture's other members, so these must exist first.
 */
#include "app/core/http_client.h"
#include "app/core/log.h"
#include "app/services/tajweed_service.h"

#include "fake_http_server.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace vorlan {
namespace {

using test::FakeChunk;
using test::FakeHttpServer;
using test::FakeResponse;
using test::readFile;
using test::runTask;
using test::writeFile;
using Json = nlohmann::ordered_json;
using Verses = QMap<int, QString>;
using namespace std::chrono_literals;

// The two numbers differ on purpose: verse 1 also carries number 8, so reading the wrong member
// would show at once.
Json verse(int number, const std::string &text) {
    return {{"number", 7 + number}, {"text", text}, {"numberInSurah", number}, {"juz", 1}, {"sajda", false}};
}

// The members beside the verses are there to prove that the whole data object is kept, not only
// the part that is parsed.
Json surahData(Json ayahs) {
    return {{"number", 2},
            {"name", "سُورَةُ البَقَرَةِ"},
            {"edition", {{"identifier", "quran-tajweed"}, {"format", "text"}}},
            {"ayahs", std::move(ayahs)}};
}

// Ordered JSON keeps its members as they were inserted, so this output can be compared byte for
// byte with the saved file.
QByteArray compact(const Json &json) {
    return QByteArray::fromStdString(json.dump());
}

// The status is used twice, for the HTTP reply and for the code in its body, so the two agree.
FakeResponse answer(const Json &data, int status = 200) {
    return FakeResponse::json(status, compact({{"code", status}, {"status", "OK"}, {"data", data}}));
}

const Json kData = surahData({verse(1, "[h:1[ٱ]لٓمٓ"), verse(2, "ذَٰلِكَ [n[ٱ]لْكِتَٰبُ")});
// Must be kept in step with kData. The markup comes through unparsed, brackets included.
const Verses kVerses = {{1, QStringLiteral("[h:1[ٱ]لٓمٓ")}, {2, QStringLiteral("ذَٰلِكَ [n[ٱ]لْكِتَٰبُ")}};

QString requestPath(int surah) {
    return QStringLiteral("/v1/surah/%1/quran-tajweed").arg(surah);
}

class TajweedServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink writes to this fixture's list, so TearDown has to remove it before the list is
        // destroyed.
        setLogSinkForTests([this](const QString &line) { logs.append(line); });
    }
    void TearDown() override { setLogSinkForTests({}); }

    TajweedSettings settings() {
        TajweedSettings s;
        // Ends in a slash on purpose. The requested path must still have a single slash between v1
        // and surah.
        s.baseUrl = server.baseUrl().toString() + QStringLiteral("/v1/");
        s.client = &client;
        s.supportDirectory = dir.path();
        // Both limits lie below the 8 seconds that load() allows, so a stuck request ends before
        // the wait for it does.
        s.requestTimeout = 5s;
        s.idleTimeout = 5s;
        return s;
    }
    QString cacheFile(int surah) const {
        return dir.file(QStringLiteral("vorlan_cache/tajweed/surah_%1.json").arg(surah));
    }
    static Verses load(TajweedService &service, int surah) { return runTask(service.loadSurah(surah), 8s); }
    // Polls, because the file may be complete only after the verses have been returned.
    bool fileHolds(int surah, const Json &data) const {
        return test::waitUntil([&] { return readFile(cacheFile(surah)) == compact(data); });
    }
    bool logged() const {
        return std::any_of(logs.begin(), logs.end(),
                           [](const QString &line) { return line.startsWith(QStringLiteral("[tajweed] ")); });
    }

    // The order of these members matters: service is built last, from the server, client and
    // directory above it, and is destroyed first.
    FakeHttpServer server;
    HttpClient client;
    test::TempDir dir;
    QStringList logs;
    TajweedService service{settings()};
};

TEST_F(TajweedServiceTest, FetchesASurahOnceKeepsItsWholeDataAndThenAnswersFromMemory) {
    server.on("GET", requestPath(2), answer(kData));
    EXPECT_EQ(load(service, 2), kVerses);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target, requestPath(2));
    // Waiting for the file comes before its removal; a write that landed later would bring it back
    // and spoil the last check.
    EXPECT_TRUE(fileHolds(2, kData));

    // Neither the file nor the network is asked again.
    ASSERT_TRUE(QFile::remove(cacheFile(2)));
    EXPECT_EQ(load(service, 2), kVerses);
    EXPECT_EQ(server.count(requestPath(2)), 1);
    // An answer from memory does not write the file again.
    EXPECT_FALSE(QFileInfo::exists(cacheFile(2)));
}

TEST_F(TajweedServiceTest, AfterARestartTheFileAnswersWithoutTheNetwork) {
    server.on("GET", requestPath(2), answer(kData));
    ASSERT_EQ(load(service, 2), kVerses);
    ASSERT_TRUE(fileHolds(2, kData));
    // With the server closed, only the file can supply the verses from here on.
    server.close();

    TajweedService restarted(settings());
    EXPECT_EQ(load(restarted, 2), kVerses);
    // Puts the old service in the position of a restarted one: its memory is empty and the file
    // has to answer.
    service.clearMemory();
    EXPECT_EQ(load(service, 2), kVerses);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(TajweedServiceTest, ACallerDuringALoadWaitsForItAndGetsItsVerses) {
    // The delay keeps the first load under way while the second caller arrives.
    server.on("GET", requestPath(2), answer(kData).withDelay(300));
    auto first = service.loadSurah(2);
    auto second = service.loadSurah(2);
    // The second caller is awaited first, so it must get its verses without anyone having awaited
    // the first task. Both tasks are already running, as QCoro tasks start when called.
    EXPECT_EQ(runTask(std::move(second), 8s), kVerses);
    EXPECT_EQ(runTask(std::move(first), 8s), kVerses);
    EXPECT_EQ(load(service, 2), kVerses);
    EXPECT_EQ(server.count(requestPath(2)), 1);
}

TEST_F(TajweedServiceTest, SkipsIncompleteEntriesAndALaterNumberReplacesAnEarlierOne) {
    // An entry whose number or text is absent or null is skipped and the rest still count. A
    // member of the wrong type is different: it fails the whole answer.
    const Json data = surahData({verse(1, "a"),
                                 {{"numberInSurah", 2}},
                                 {{"text", "x"}},
                                 {{"numberInSurah", nullptr}, {"text", "y"}},
                                 {{"numberInSurah", 3}, {"text", nullptr}},
                                 verse(1, "b"),
                                 verse(4, "d")});
    server.on("GET", requestPath(2), answer(data));
    EXPECT_EQ(load(service, 2), (Verses{{1, QStringLiteral("b")}, {4, QStringLiteral("d")}}));
    // The file keeps the entries as they came.
    EXPECT_TRUE(fileHolds(2, data));
}

struct FailedAnswerCase {
    const char *name;
    FakeResponse response;
};

// Every one gives nothing, keeps nothing and leaves the surah free for the next load.
TEST_F(TajweedServiceTest, AFailedAnswerGivesNothingAndKeepsNothing) {
    const auto withVerses = [](Json ayahs) { return answer(surahData(std::move(ayahs))); };
    // Several cases look almost right. 203 is a success status but not 200, and 1.0 is stored as a
    // floating number although it is whole. 4294967297 is 2^32 + 1 and would become verse 1 if cut
    // to 32 bits. A good verse beside a malformed one does not save the answer.
    const FailedAnswerCase cases[] = {
        {"not found", answer(kData, 404)},
        {"server error", answer(kData, 500)},
        {"a status other than 200", answer(kData, 203)},
        {"not JSON", FakeResponse::text(200, "<html>busy</html>", "text/html")},
        {"not an object", FakeResponse::json(200, "[]")},
        {"data null", FakeResponse::json(200, R"({"code":200,"data":null})")},
        {"no data", FakeResponse::json(200, R"({"code":200,"status":"OK"})")},
        {"data not an object", FakeResponse::json(200, R"({"data":"surah"})")},
        {"verses null", answer({{"number", 2}, {"ayahs", nullptr}})},
        {"no verses member", answer({{"number", 2}})},
        {"verses not a list", withVerses(Json::object())},
        {"number with a fraction", withVerses({{{"numberInSurah", 1.0}, {"text", "x"}}})},
        {"number as text", withVerses({verse(1, "a"), {{"numberInSurah", "2"}, {"text", "x"}}})},
        {"number beyond an int", withVerses({{{"numberInSurah", 4294967297LL}, {"text", "x"}}})},
        {"text not a string", withVerses({{{"numberInSurah", 1}, {"text", 5}}})},
        {"entry not an object", withVerses({verse(1, "a"), 7})},
        {"empty list", withVerses(Json::array())},
        {"only skipped entries", withVerses({{{"numberInSurah", 1}}, {{"text", "x"}}})},
    };
    for (const FailedAnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        logs.clear();
        // The case before ended with a good load, whose file would otherwise answer here in place
        // of the server.
        QFile::remove(cacheFile(2));
        TajweedService fresh(settings());
        // The queued reply is used up by the first request, and the standing route answers the
        // second. That makes two requests in all.
        server.enqueue("GET", requestPath(2), c.response);
        server.on("GET", requestPath(2), answer(kData));

        EXPECT_TRUE(load(fresh, 2).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(cacheFile(2)));
        EXPECT_TRUE(logged());
        // A failure must not be remembered: the same service object asks again and gets the
        // verses.
        EXPECT_EQ(load(fresh, 2), kVerses);
        EXPECT_EQ(server.count(requestPath(2)), 2);
    }
}

TEST_F(TajweedServiceTest, AnAnswerThatHangsOrNeverEndsIsGivenUpAndTheSurahReleased) {
    // Sends a space every 100 ms for about 8 seconds. The pauses are far too short for the idle
    // limit, so only the limit on the whole request can end it.
    FakeResponse endless = FakeResponse::text(200, "{");
    for (int i = 0; i < 80; ++i)
        endless.chunks.append(FakeChunk{" ", 100});
    // In each case one bound is 2 seconds and the other clearly longer, so it is known which of
    // them ended the request.
    const struct {
        const char *name;
        FakeResponse response;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds whole;
    } cases[] = {
        // The bounds then hold for the good answer too, so they leave it room on a busy machine.
        {"silent", FakeResponse::hang(), 2s, 30s},
        {"trickling past the whole bound", endless, 5s, 2s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        QFile::remove(cacheFile(2));
        TajweedSettings bounded = settings();
        bounded.idleTimeout = c.idle;
        bounded.requestTimeout = c.whole;
        TajweedService fresh(bounded);
        server.enqueue("GET", requestPath(2), c.response);
        server.on("GET", requestPath(2), answer(kData));

        // The wait of 5 seconds is longer than the 2-second bound but shorter than the endless
        // reply, so the load must end by its own limit.
        EXPECT_TRUE(runTask(fresh.loadSurah(2), 5s).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(cacheFile(2)));
        EXPECT_EQ(load(fresh, 2), kVerses);
    }
}

TEST_F(TajweedServiceTest, ACacheFileThatDoesNotReadIsFetchedAgainAndReplaced) {
    const QString elsewhere = dir.file(QStringLiteral("elsewhere.json"));
    // A readable surah with a different text. If the service accepted the link or the oversized
    // file, verse 1 would read "other" and the comparison would fail.
    const QByteArray other = compact(surahData({verse(1, "other")}));
    // The oversized file is still valid JSON, as only spaces follow the surah, so its size alone
    // rules it out. The pipe has no writer, and an ordinary blocking open for reading would wait
    // on it without end.
    const struct {
        const char *name;
        std::function<void(const QString &path)> plant;
    } cases[] = {
        {"not JSON", [](const QString &path) { writeFile(path, "{\"ayahs\": [trunc"); }},
        {"not an object", [](const QString &path) { writeFile(path, "[1,2]"); }},
        {"no verses", [](const QString &path) { writeFile(path, R"({"number":2})"); }},
        {"verses not a list", [](const QString &path) { writeFile(path, R"({"ayahs":{"1":"x"}})"); }},
        {"empty list", [](const QString &path) { writeFile(path, R"({"ayahs":[]})"); }},
        {"number with a fraction",
         [](const QString &path) { writeFile(path, R"({"ayahs":[{"numberInSurah":1.0,"text":"x"}]})"); }},
        {"only skipped entries", [](const QString &path) { writeFile(path, R"({"ayahs":[{"text":"x"}]})"); }},
        {"nested too deep",
         [](const QString &path) {
             writeFile(path, "{\"ayahs\":[" + QByteArray(400, '[') + QByteArray(400, ']') + "]}");
         }},
        {"larger than any surah",
         [&other](const QString &path) { writeFile(path, other + QByteArray(9 * 1024 * 1024, ' ')); }},
        {"a link to a readable file",
         [&](const QString &path) {
             writeFile(elsewhere, other);
             // An assertion inside a lambda leaves only the lambda; the loop goes on and the
             // checks after it still run.
             ASSERT_TRUE(QFile::link(elsewhere, path));
         }},
        {"a pipe",
         [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        server.on("GET", requestPath(2), answer(kData));
        const QString path = cacheFile(2);
        TajweedService fresh(settings());
        // Removes what the last case left at the path. For a link this takes away the link and not
        // the file it leads to.
        QFile::remove(path);
        // Nothing has been saved by this service yet, so the directory must be made before a file
        // can be planted in it.
        QDir().mkpath(fresh._cacheRoot());
        c.plant(path);

        EXPECT_EQ(load(fresh, 2), kVerses);
        EXPECT_EQ(server.count(requestPath(2)), 1);
        EXPECT_TRUE(fileHolds(2, kData));
        // The new file must take the place of the link. Writing through it would change the file
        // elsewhere, which is compared once more after the loop.
        EXPECT_FALSE(QFileInfo(path).isSymLink());
    }
    EXPECT_EQ(readFile(elsewhere), other);
}

TEST_F(TajweedServiceTest, WithoutADataDirectoryNothingIsAvailable) {
    writeFile(dir.file(QStringLiteral("plain")), "x");
    TajweedSettings unusable = settings();
    // A path below a regular file cannot be made into a directory, so the service has nowhere to
    // keep its files.
    unusable.supportDirectory = dir.file(QStringLiteral("plain/below"));
    TajweedService fresh(unusable);
    server.on("GET", requestPath(2), answer(kData));
    // The server has a good answer ready, yet without a usable directory the load gives no verses.
    EXPECT_TRUE(load(fresh, 2).isEmpty());
    EXPECT_TRUE(logged());
}

} // namespace
} // namespace vorlan
