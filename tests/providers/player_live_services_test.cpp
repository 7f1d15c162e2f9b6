/*
 * Runs the player notifier on the real API client and offline cache, while the audio player and
 * the media session stay fakes. A local server hands out the playlist, timings and audio, and
 * stored files go to a temporary directory. The tests start playback, let background work finish,
 * and compare the requests the server counted with the source the player was given. Surah 2
 * consists of three files here, the whole recording and two verses, and this total underlies the
 * progress and partial-save checks.
 */
#include "app/providers/player_provider.h"
#include "app/services/api_service.h"
#include "app/services/offline_cache_service.h"
#include "fake_audio_player.h"
#include "fake_http_server.h"
#include "fake_media_session.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The length is passed explicitly because the literal contains zero bytes; without it, QByteArray
// would end at the first one and keep 4 of the 10.
const QByteArray kMp3 = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10) + QByteArray(64, 'a');

// The player on the real backend client and offline cache, against a local server.
class PlayerLiveServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        OfflineCacheService::instance().setSupportDirectoryForTesting(support.path());
        server.on("GET", "/api/v1/playlist/afs/2", test::FakeResponse::json(200, R"({
            "surah": "2", "reciter": "afs", "fullSurahAudioUrl": "/audio/2/full.mp3",
            "verses": [{"verseNumber": 1, "audioUrl": "/audio/2/1.mp3"},
                       {"verseNumber": 2, "audioUrl": "/audio/2/2.mp3"}]})"));
        server.on("GET", "/api/v1/audio/chapter-timings/afs/2",
                  test::FakeResponse::json(200, R"({"compatible": true, "verses": []})"));
        for (const char *path : {"/audio/2/full.mp3", "/audio/2/1.mp3", "/audio/2/2.mp3"})
            server.on("GET", path, test::FakeResponse::text(200, kMp3, "audio/mpeg"));
    }
    // The cache is a singleton, so the override has to be lifted here, while the temporary
    // directory still exists, or it would point at a deleted folder.
    void TearDown() override { OfflineCacheService::instance().setSupportDirectoryForTesting({}); }

    static Reciter reciter() {
        return Reciter(QStringLiteral("afs"), QStringLiteral("Mishary Alafasy"), QString(), QString(),
                       std::nullopt, QStringLiteral("Murattal"), true, true, std::nullopt);
    }
    static Surah surah() {
        return Surah(2, QStringLiteral("البقرة"), QStringLiteral("Al-Baqarah"), QStringLiteral("The Cow"),
                     286, 1, QStringLiteral("medinan"));
    }

    test::TempDir support;
    test::FakeHttpServer server;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    // Member order matters from here: the client needs the server's address, the notifier needs
    // client, player and session, and destruction runs in reverse, so the notifier goes first.
    ApiService api{server.baseUrl().toString()};
    test::FakeAudioPlayer player;
    test::FakeMediaSession session;
    PlayerNotifier notifier{PlayerServices::live(api), &player, &session};
};

TEST_F(PlayerLiveServicesTest, PlaysPrimesSavesAndThenPlaysFromTheFile) {
    test::runTask(notifier.playSurah(surah(), reciter()));
    ASSERT_FALSE(notifier.state().error()) << notifier.state().error()->toStdString();
    EXPECT_EQ(player.source(), server.url("/audio/2/full.mp3"));
    EXPECT_TRUE(player.mediaItem().artUri.isLocalFile()) << "the artwork was drawn";
    // The recording is primed and the timings land in the response cache, in the background.
    EXPECT_TRUE(test::waitUntil([&] { return server.count("/audio/2/full.mp3") == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return prefs->contains("vorlan.cache.chapter_timings:afs:2"); }));

    // The whole recording has been primed by now, but the two verse files have not been fetched,
    // and saved means all three.
    EXPECT_FALSE(test::runTask(notifier.isCurrentRecitationSavedOffline()));
    QList<QPair<int, int>> progress;
    EXPECT_EQ(test::runTask(notifier.downloadCurrentForOffline([&](int d, int t) {
                  progress.append({d, t});
              })),
              "Saved this recitation for offline listening.");
    // Progress counts the file that was already stored as well, so three steps are reported for
    // two new downloads.
    EXPECT_EQ(progress.size(), 3);
    EXPECT_TRUE(test::runTask(notifier.isCurrentRecitationSavedOffline()));
    EXPECT_EQ(server.count("/audio/2/full.mp3"), 1) << "a stored file is not fetched again";

    test::runTask(notifier.playFromVerse(surah(), reciter(), 2));
    EXPECT_TRUE(player.source().isLocalFile());
    EXPECT_EQ(player.mediaItem().id, player.source().toString());
    EXPECT_EQ(notifier.state().nowPlaying()->audioUrl(), server.url("/audio/2/2.mp3").toString());
}

TEST_F(PlayerLiveServicesTest, ASaveWithARefusedFileSaysHowManyItKept) {
    test::runTask(notifier.playSurah(surah(), reciter()));
    ASSERT_FALSE(notifier.state().error());
    const struct {
        const char *name;
        test::FakeResponse refusal;
    } cases[] = {
        {"missing", test::FakeResponse::text(404, "Not found")},
        {"a notice instead of audio", test::FakeResponse::text(200, "Service unavailable", "text/plain")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the good answer for verse 1 while the other two files stay available, hence 2
        // of 3. The second case shows that status 200 is not enough: a text answer is refused as
        // audio. The files stored in the first round still count in the second.
        server.on("GET", "/audio/2/1.mp3", c.refusal);
        QList<QPair<int, int>> progress;
        try {
            test::runTask(notifier.downloadCurrentForOffline([&](int d, int t) { progress.append({d, t}); }));
            ADD_FAILURE() << "saved in full";
        } catch (...) {
            EXPECT_EQ(userMessageForError(std::current_exception()),
                      "Saved 2 of 3 files. Try again to save the rest for offline listening.");
        }
        EXPECT_EQ(progress.size(), 3);
        EXPECT_FALSE(test::runTask(notifier.isCurrentRecitationSavedOffline()));
    }
}

TEST_F(PlayerLiveServicesTest, AskingForVersesOfAWholeSurahRecordingFetchesItsPlaylistOnce) {
    server.on("GET", "/api/v1/playlist/afs/3", test::FakeResponse::json(200, R"({
        "surah": "3", "reciter": "afs", "fullSurahAudioUrl": "/audio/3/full.mp3",
        "versePlaybackSupported": false,
        "verses": [{"verseNumber": 1, "audioUrl": "/audio/3/1.mp3"}]})"));
    server.on("GET", "/audio/3/full.mp3", test::FakeResponse::text(200, kMp3, "audio/mpeg"));
    const Surah imran(3, QStringLiteral("آل عمران"), QStringLiteral("Ali 'Imran"),
                      QStringLiteral("Family of Imran"), 200, 3, QStringLiteral("medinan"));
    // The reciter allows verses, so the refusal is learned from the playlist itself. That same
    // answer must then serve the whole surah, without a second request, and the missing verse 5
    // does not matter.
    test::runTask(notifier.playFromVerse(imran, reciter(), 5));
    ASSERT_FALSE(notifier.state().error()) << notifier.state().error()->toStdString();
    EXPECT_TRUE(notifier.state().nowPlaying()->isFullSurahMode());
    EXPECT_EQ(player.source(), server.url("/audio/3/full.mp3"));
    EXPECT_EQ(server.count("/api/v1/playlist/afs/3"), 1);
}

} // namespace
} // namespace vorlan
