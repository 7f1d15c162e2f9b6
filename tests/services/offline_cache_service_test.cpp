/*
 * Checks the cache that downloads audio once and then answers from files named by key and address.
 * File naming and the check of a body's type and first bytes are tested on their own with tables.
 * The other tests run against a fake HTTP server, with runTask carrying each task to its end: a
 * download passes from request to body check to file, and later look-ups see just the file. The
 * cache is one shared instance, so the fixture points it at a temporary directory before each test
 * and undoes its settings afterwards.
 */
#include "app/core/errors.h"
#include "app/services/offline_cache_service.h"

#include "fake_http_server.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace vorlan {
namespace {

using test::FakeHttpServer;
using test::FakeResponse;
using test::readFile;
using test::runTask;
using test::writeFile;
using namespace std::chrono_literals;

// The leading ID3 lets the body pass as audio. At 21 bytes times 50 it is 1050 bytes long, well
// beyond the 100 bytes after which the broken connections below are cut.
const QByteArray kAudio = QByteArray("ID3\x03 fake mp3 frames ").repeated(50);
// SHA-1 of "k".
const QString kDigestOfK = QStringLiteral("13fbd79c3d390e5d6585a21e11ff5ec1970cff0c");

FakeResponse audio(const QByteArray &body = kAudio, const QByteArray &type = "audio/mpeg") {
    return FakeResponse::text(200, body, type);
}

// Sets the body and no content type, so the cache has to judge by the bytes alone.
FakeResponse untyped(const QByteArray &body) {
    FakeResponse response;
    response.body = body;
    return response;
}

class OfflineCacheServiceTest : public ::testing::Test {
protected:
    // Has to run before the cache is used, or files would go to the application's real data
    // directory.
    void SetUp() override { cache.setSupportDirectoryForTesting(dir.path()); }
    void TearDown() override {
        cache.setSupportDirectoryForTesting({});
        // One test shortens the timeout to 300 ms on the shared instance, and without this the
        // value would carry over into the tests after it.
        cache.setDownloadTimeoutForTesting(0ms);
    }

    QString audioDir() const { return dir.file("vorlan_cache/audio"); }
    QString url(const QString &path) const { return server.url(path).toString(); }
    // Hidden files are listed too, so a partial file left under a dotted name would not go
    // unnoticed.
    QStringList audioFiles() const { return QDir(audioDir()).entryList(QDir::Files | QDir::Hidden); }

    test::TempDir dir;
    FakeHttpServer server;
    OfflineCacheService &cache = OfflineCacheService::instance();
};

TEST(OfflineCacheNames, NameFromTheTrimmedKeyAndTheAddressPath) {
    // The name is the SHA-1 of the trimmed key plus the lower-cased extension of the address path.
    // Query and fragment do not count: "B.MP3?token=1" gives .mp3, while "play?file=a.mp3" has no
    // extension in its path and gives .bin. The extension thus comes from the address even when
    // the key names the file.
    const struct {
        const char *address;
        const char *key;
        QString name;
    } cases[] = {
        {"https://cdn.example.org/a/B.MP3?token=1", "k", kDigestOfK + ".mp3"},
        {"https://cdn.example.org/a/b.m4a#t=3", " k\t", kDigestOfK + ".m4a"},
        {"https://cdn.example.org/a/b.AAC", "k", kDigestOfK + ".aac"},
        {"https://cdn.example.org/a/b.wav", "k", kDigestOfK + ".wav"},
        {"https://cdn.example.org/a/stream", "k", kDigestOfK + ".bin"},
        {"https://cdn.example.org/play?file=a.mp3", "k", kDigestOfK + ".bin"},
        {"http://[::1/a.mp3", "k", kDigestOfK + ".bin"}, // does not parse
        // A blank key names the file from the trimmed address.
        {"  https://cdn.example.org/a/b.ogg ", "   ", "9773fbc084ea57d863f8ef150ec3057a18f07320.ogg"},
        {"https://cdn.example.org/a/b.ogg", "", "9773fbc084ea57d863f8ef150ec3057a18f07320.ogg"},
        {"https://cdn.example.org/1.mp3", "surah:telvano:1:full",
         "4d2383f68e0f1ac395bdf2269c4610c496c6763c.mp3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OfflineCacheService::_audioFileName(QString::fromUtf8(c.address), QString::fromUtf8(c.key)),
                  c.name)
            << c.address << " / " << c.key;
}

// Type and first bytes must both allow the body. A refused type such as text/plain loses even with
// an ID3 head, and audio/mpeg loses when the bytes are a page. An empty type or
// application/octet-stream says nothing either way, so the bytes decide.
TEST(OfflineCacheSniffing, KeepsAnAudioTypeOrNoneThatStartsAsAKnownContainer) {
    // Fills the four size bytes of the RIFF header, which puts WAVE at offset 8, where a reader of
    // the format looks for it.
    const QByteArray size = QByteArray::fromHex("24080000");
    const QByteArray riff = "RIFF" + size + "WAVEfmt ";
    // An MP4 file opens with a four-byte box size, so the ftyp mark stands at offset 4 and not at
    // the start.
    const QByteArray mp4 = QByteArray::fromHex("00000020") + "ftypM4A ";
    // For bare MPEG frames the bits after the sync matter. 0xfb is 1111 1011, whose version bits
    // 11 mean MPEG-1, while 0xea is 1110 1010, whose version bits 01 are reserved, so that head is
    // refused although its sync bits are right.
    const struct {
        const char *type;
        QByteArray head;
        bool kept;
    } cases[] = {
        {"audio/mpeg", "ID3\x04", true},
        {"audio/mpeg", QByteArray("\xff\xfb\x90\x64", 4), true}, // MPEG-1 layer III frame
        {"audio/aac", QByteArray("\xff\xf1\x50\x80", 4), true},  // ADTS
        {"audio/wav", riff, true},
        {"audio/ogg", "OggS", true},
        {"audio/flac", "fLaC", true},
        {"audio/mp4", mp4, true},
        {"Audio/MPEG; charset=binary", "ID3\x03", true},
        {"application/octet-stream", "ID3\x03", true},
        {"", riff, true},
        {"", "Service unavailable", false},
        {"audio/mpeg", "<html><body>Login</body></html>", false},
        {"application/octet-stream", "{\"error\":\"quota\"}", false},
        {"audio/wav", "RIFF" + size + "AVI LIST", false}, // RIFF, but no WAVE
        {"audio/mpeg", QByteArray("\xff\xea", 2), false}, // a frame sync of a reserved version
        {"audio/mp4", QByteArray::fromHex("00000020") + "free", false},
        {"audio/mpeg", "ID", false}, // too short to tell
        {"audio/mpeg", "", false},
        {"text/plain", "ID3\x03", false},
        {"text/html", riff, false},
        {"application/json", "OggS", false},
        {"video/mp4", mp4, false},
    };
    // The head is printed as hex because many of these bytes cannot be shown as text.
    for (const auto &c : cases)
        EXPECT_EQ(OfflineCacheService::_isAudioBody(c.type, c.head), c.kept)
            << "'" << c.type << "' " << c.head.toHex().toStdString();
}

TEST_F(OfflineCacheServiceTest, DownloadsOnceIntoTheAudioDirectory) {
    server.on("GET", "/r/001.MP3", audio());
    // A second route for the same key: a cache that went by address would ask here and raise the
    // request count above one.
    server.on("GET", "/moved/001.mp3", audio("other"));

    const OfflineCacheService::File file =
        runTask(cache.cacheAudio(url("/r/001.MP3?sig=a"), QStringLiteral("k")));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, audioDir() + "/" + kDigestOfK + ".mp3");
    EXPECT_EQ(readFile(*file), kAudio);
    // An ASSERT, because the next line reads the first request.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("accept"), "audio/*,*/*");
    // The finished file stands alone, so no working file is left beside it.
    EXPECT_EQ(audioFiles(), QStringList{kDigestOfK + ".mp3"});

    // Cached is cached, whatever the address now is.
    EXPECT_EQ(runTask(cache.cacheAudio(url("/moved/001.mp3"), QStringLiteral("k"))), file);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(runTask(cache.hasCachedAudio(url("/moved/001.mp3"), QStringLiteral("k"))));
    // The key has blanks around it and the address has lost its query, yet both lead to the same
    // file name.
    EXPECT_EQ(runTask(cache.getCachedAudioFile(url("/r/001.MP3"), QStringLiteral(" k "))), file);
    EXPECT_EQ(runTask(cache.getCachedAudioUri(url("/r/001.MP3"), QStringLiteral("k"))),
              QUrl::fromLocalFile(*file));

    // The same address under another key is another recording.
    EXPECT_FALSE(runTask(cache.hasCachedAudio(url("/r/001.MP3"), QStringLiteral("k2"))));
    EXPECT_FALSE(runTask(cache.getCachedAudioUri(url("/r/001.MP3"), QStringLiteral("k2"))));
}

TEST_F(OfflineCacheServiceTest, SendsNothingForAnAddressThatIsNotHttp) {
    for (const char *address :
         {"", "   ", "ftp://example.org/a.mp3", "file:///tmp/a.mp3", "a.mp3", "http://[::1/a.mp3"}) {
        // An address that cannot be fetched gives an empty result and does not throw, unlike a
        // download that was tried and failed.
        EXPECT_FALSE(runTask(cache.cacheAudio(QString::fromUtf8(address), QStringLiteral("k")))) << address;
        EXPECT_FALSE(runTask(cache.hasCachedAudio(QString::fromUtf8(address), QStringLiteral("k"))))
            << address;
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(audioFiles().isEmpty());

    // The look-ups answer from the file system alone, whatever the scheme.
    writeFile(audioDir() + "/" + kDigestOfK + ".mp3", "x");
    EXPECT_TRUE(
        runTask(cache.hasCachedAudio(QStringLiteral("ftp://example.org/a.mp3"), QStringLiteral("k"))));
    // A blank address finds nothing, even though a file for this key is there.
    EXPECT_FALSE(runTask(cache.hasCachedAudio(QStringLiteral("  "), QStringLiteral("k"))));
    EXPECT_FALSE(runTask(cache.getCachedAudioFile(QString(), QStringLiteral("k"))));
}

TEST_F(OfflineCacheServiceTest, AFailedDownloadStoresNothing) {
    // The 503 answer is labelled audio/mpeg, so the status has to be enough to refuse it. The
    // cases built with audio() answer 200 and are refused for their type or body.
    const struct {
        const char *what;
        FakeResponse response;
        const char *message; // empty: any failure of the client
    } cases[] = {
        {"404", FakeResponse::text(404, "gone"), "Audio download failed with status 404"},
        {"503", FakeResponse::text(503, "busy", "audio/mpeg"), "Audio download failed with status 503"},
        {"empty body", audio(""), nullptr},
        {"an HTML page", audio("<html>login</html>", "text/html; charset=utf-8"), nullptr},
        {"a JSON error", audio(R"({"error":"quota"})", "application/json"), nullptr},
        {"a problem document", audio(R"({"title":"x"})", "application/problem+json"), nullptr},
        {"a notice as plain text", audio("Service unavailable", "text/plain"), nullptr},
        {"a notice without a type", untyped("Service unavailable"), nullptr},
        {"a page sent as audio", audio("<!DOCTYPE html><html>busy</html>"), nullptr},
    };
    for (const auto &c : cases) {
        server.reset();
        server.on("GET", "/a.mp3", c.response);
        // Caught by hand instead of with EXPECT_THROW, because the message and the address carried
        // by the error are checked too.
        try {
            runTask(cache.cacheAudio(url("/a.mp3"), QStringLiteral("k")));
            // Reached when cacheAudio returned without throwing, which would mean that a bad
            // answer was accepted.
            ADD_FAILURE() << c.what << ": stored";
        } catch (const AudioDownloadError &e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
            EXPECT_EQ(e.url(), server.url("/a.mp3"));
        }
        EXPECT_TRUE(audioFiles().isEmpty()) << c.what;
        // A failure must not be remembered as cached, or the next attempt would never reach the
        // server.
        EXPECT_FALSE(runTask(cache.hasCachedAudio(url("/a.mp3"), QStringLiteral("k")))) << c.what;
    }

    // A connection dropped mid-body is the client's failure and leaves no partial file either.
    FakeResponse cut = audio();
    cut.fault = FakeResponse::Fault::CloseMidBody;
    // The first 100 bytes still begin with ID3 and would pass as audio, so it has to be the broken
    // transfer that fails the call.
    cut.bytesBeforeClose = 100;
    server.reset();
    server.on("GET", "/a.mp3", cut);
    EXPECT_THROW(runTask(cache.cacheAudio(url("/a.mp3"), QStringLiteral("k"))), std::exception);
    EXPECT_TRUE(audioFiles().isEmpty());
}

TEST_F(OfflineCacheServiceTest, ADownloadWithoutACompleteAnswerInTimeFails) {
    // Set far below the real limit so that the hanging answer runs out quickly. The constant
    // itself is checked at the end of the test.
    cache.setDownloadTimeoutForTesting(300ms);
    server.on("GET", "/slow.mp3", FakeResponse::hang());
    EXPECT_THROW(runTask(cache.cacheAudio(url("/slow.mp3"), QStringLiteral("k"))), TimeoutError);
    EXPECT_TRUE(audioFiles().isEmpty());
    EXPECT_EQ(OfflineCacheService::kDownloadTimeout, 180s);
}

TEST_F(OfflineCacheServiceTest, ReplacesALeftoverOfAnEarlierRun) {
    const QString target = audioDir() + "/" + kDigestOfK + ".mp3";
    // Longer than the 1050 bytes to come: writing over it without truncating, or appending to it,
    // would leave z bytes in the result.
    writeFile(target + ".download", QByteArray(10000, 'z'));
    server.on("GET", "/a.mp3", audio());
    EXPECT_EQ(runTask(cache.cacheAudio(url("/a.mp3"), QStringLiteral("k"))), target);
    EXPECT_EQ(readFile(target), kAudio);
    // The .download file must be gone as well, not merely ignored.
    EXPECT_EQ(audioFiles(), QStringList{kDigestOfK + ".mp3"});
}

TEST_F(OfflineCacheServiceTest, ASecondCallerWaitsForTheDownloadUnderWay) {
    // The delay keeps the first download under way while the second call joins it.
    server.on("GET", "/a.mp3", audio().withDelay(200));
    auto priming = cache.primeAudio(url("/a.mp3"), QStringLiteral("k"));
    // The address differs in its query, but the key and extension give the same file, and that is
    // what makes the two calls share one download.
    auto saving = cache.cacheAudio(url("/a.mp3?again"), QStringLiteral("k"));
    // The later caller is awaited first, so its file must be complete without the earlier task
    // having been run to its end.
    const OfflineCacheService::File file = runTask(std::move(saving));
    runTask(std::move(priming));
    ASSERT_TRUE(file);
    EXPECT_EQ(readFile(*file), kAudio);
    EXPECT_EQ(server.count("/a.mp3"), 1);

    // A shared download that fails fails for each caller.
    server.on("GET", "/b.mp3", FakeResponse::text(404, "").withDelay(200));
    auto first = cache.cacheAudio(url("/b.mp3"), QStringLiteral("kb"));
    auto second = cache.cacheAudio(url("/b.mp3"), QStringLiteral("kb"));
    // Each task is awaited on its own, so the error has to reach both callers and not just the one
    // that started the download.
    EXPECT_THROW(runTask(std::move(first)), AudioDownloadError);
    EXPECT_THROW(runTask(std::move(second)), AudioDownloadError);
    EXPECT_EQ(server.count("/b.mp3"), 1);
}

TEST_F(OfflineCacheServiceTest, PrimingSwallowsFailures) {
    server.on("GET", "/a.mp3", FakeResponse::text(500, ""));
    // cacheAudio would throw for this status. Priming is done ahead of need, so a failure is
    // dropped, and a later cacheAudio can try again.
    EXPECT_NO_THROW(runTask(cache.primeAudio(url("/a.mp3"), QStringLiteral("k"))));
    EXPECT_NO_THROW(runTask(cache.primeAudio(QStringLiteral("ftp://x/a.mp3"), QStringLiteral("k"))));
    EXPECT_TRUE(audioFiles().isEmpty());
}

TEST_F(OfflineCacheServiceTest, BatchCountsTheFilesItKeptPastARefusalAndStopsWhenTheClientFails) {
    server.on("GET", "/1.mp3", audio());
    server.on("GET", "/2.mp3", FakeResponse::text(404, ""));
    server.on("GET", "/3.mp3", audio());
    server.on("GET", "/4.mp3", audio("Service unavailable", "text/plain"));
    std::vector<std::pair<int, int>> progress;
    // Records each report of files done and batch size, so the tests can compare the order of
    // calls as well as their number.
    auto record = [&](int done, int total) { progress.emplace_back(done, total); };

    // A refused file is a file not kept; the rest of the batch still comes down.
    const OfflineAudioBatch refusing = {{QStringLiteral("v1"), url("/1.mp3")},
                                        {QStringLiteral("v2"), url("/2.mp3")},
                                        {QStringLiteral("v3"), url("/3.mp3")},
                                        {QStringLiteral("v4"), url("/4.mp3")}};
    // Two of the four are kept: the 404 and the plain text notice are refused. Progress still goes
    // up to 4 of 4, because it counts entries dealt with and not files stored.
    EXPECT_EQ(runTask(cache.cacheAudioBatch(refusing, record)), 2);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_TRUE(runTask(cache.hasCachedAudio(url("/1.mp3"), QStringLiteral("v1"))));
    EXPECT_TRUE(runTask(cache.hasCachedAudio(url("/3.mp3"), QStringLiteral("v3"))));
    // True needs every entry to be on disk, and two of these are not.
    EXPECT_FALSE(runTask(cache.hasCachedBatch(refusing)));
    EXPECT_EQ(audioFiles().size(), 2);

    // A failure of the client itself (here the connection dropped) ends the batch and is thrown.
    FakeResponse cut = audio();
    cut.fault = FakeResponse::Fault::CloseMidBody;
    cut.bytesBeforeClose = 100;
    server.on("GET", "/cut.mp3", cut);
    progress.clear();
    const OfflineAudioBatch failing = {{QStringLiteral("c"), url("/cut.mp3")},
                                       {QStringLiteral("v5"), url("/5.mp3")}};
    EXPECT_THROW(runTask(cache.cacheAudioBatch(failing, record)), std::exception);
    // The entry that failed is not reported as done, so the callback is never reached.
    EXPECT_TRUE(progress.empty());
    // The entry after the failed one must not be requested, which shows that the batch runs in
    // order and stops.
    EXPECT_EQ(server.count("/5.mp3"), 0);

    // An unusable address advances the progress uncounted: the caller compares count and size.
    progress.clear();
    const OfflineAudioBatch partly = {{QStringLiteral("v1"), url("/1.mp3")},
                                      {QStringLiteral("x"), QStringLiteral("ftp://example.org/x.mp3")},
                                      {QStringLiteral("v3"), url("/3.mp3")}};
    // Files cached earlier count as kept, so v1 and v3 make 2 of 3 without a new download.
    EXPECT_EQ(runTask(cache.cacheAudioBatch(partly, record)), 2);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(server.count("/1.mp3"), 1); // already cached
    EXPECT_FALSE(runTask(cache.hasCachedBatch(partly)));
    // The same batch without the unusable address is complete, so that entry alone made the answer
    // false.
    EXPECT_TRUE(runTask(cache.hasCachedBatch({partly[0], partly[2]})));

    progress.clear();
    EXPECT_EQ(runTask(cache.cacheAudioBatch({}, record)), 0);
    EXPECT_TRUE(progress.empty());
    // An empty batch is not cached: a plain check that all entries exist would have answered true.
    EXPECT_FALSE(runTask(cache.hasCachedBatch({})));
}

TEST_F(OfflineCacheServiceTest, KeepsFilesBelowTheApplicationSupportDirectory) {
    // Takes back the fixture's override, so the cache goes to the platform's own data directory.
    cache.setSupportDirectoryForTesting({});
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_FALSE(support.isEmpty());
    EXPECT_EQ(cache._audioDir(), QDir(support).filePath(QStringLiteral("vorlan_cache/audio")));
    // No download is made in this test, so asking for the path must be enough for the directory to
    // be there.
    EXPECT_TRUE(QDir(cache._audioDir()).exists());
}

TEST_F(OfflineCacheServiceTest, ADirectoryThatCannotBeMadeFailsDownloadsNotLookUps) {
    // A plain file takes the place of the support directory, so no directory can be created below
    // it, whatever the permissions.
    writeFile(dir.file("blocked"), "a file where the directory should go");
    cache.setSupportDirectoryForTesting(dir.file("blocked"));
    server.on("GET", "/a.mp3", audio());
    EXPECT_THROW(runTask(cache.cacheAudio(url("/a.mp3"), QStringLiteral("k"))), std::runtime_error);
    // The directory is needed before the request, so a download that could not be stored is not
    // even started.
    EXPECT_TRUE(server.requests().isEmpty());
    // For a look-up, a directory that cannot be made just means that nothing is cached.
    EXPECT_FALSE(runTask(cache.hasCachedAudio(url("/a.mp3"), QStringLiteral("k"))));
    EXPECT_FALSE(runTask(cache.getCachedAudioUri(url("/a.mp3"), QStringLiteral("k"))));
}

} // namespace
} // namespace vorlan
