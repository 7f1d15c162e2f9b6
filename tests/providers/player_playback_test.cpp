/*
 * Plays short generated tones through a real Qt audio player and checks what the notifier reports,
 * while the HTTP server and media session are fakes. Each test registers audio addresses on the
 * local server, builds a player, session and notifier, starts playback with a coroutine run to its
 * end, then waits for the state to change, because loading and playing go on after that call.
 * Covered are verse order, failed loads, moving on into the next surah and a speed kept across
 * recordings. The Qt media backend is chosen at the start of each test, before a player exists.
 */
#include "app/providers/player_provider.h"
#include "app/services/api_service.h"
#include "app/services/offline_cache_service.h"
#include "fake_http_server.h"
#include "fake_media_session.h"
#include "fake_player_backend.h"
#include "fake_preference_store.h"
#include "host/plugins/qt_audio_player.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"
#include "tone_wav.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// Fills the variable only when it is empty, so a backend chosen in the environment wins. Qt reads
// it when multimedia is first used, so the call has to come before a QtAudioPlayer is built.
void useGstreamer() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer"); // never the FFmpeg backend without an audio device
}

// Compared as a whole with the notifier's error, so a change to the wording in the app has to be
// made here too. The two adjacent literals join into one string.
const QString kLoadFailure = QStringLiteral("Failed to load this recitation. If you are offline, open it "
                                            "once while connected to save it on your device.");

// Differs from wholeSurahReciter only in the second boolean, which is true here. The tests pass
// this one to playFromVerse and the other to playSurah.
Reciter versesReciter() {
    return Reciter(QStringLiteral("afs"), QStringLiteral("Mishary Alafasy"), QString(), QString(),
                   std::nullopt, QStringLiteral("Murattal"), true, true, std::nullopt);
}

Reciter wholeSurahReciter() {
    return Reciter(QStringLiteral("afs"), QStringLiteral("Mishary Alafasy"), QString(), QString(),
                   std::nullopt, QStringLiteral("Murattal"), true, false, std::nullopt);
}

TEST(PlayerPlayback, PlaysTheVersesOfASurahFromTheBackendToTheEnd) {
    useGstreamer();

    test::FakeHttpServer server;
    // Long enough to yield several position reports, short enough that two verses end well inside
    // the 20 second wait below.
    const QByteArray wav = test::toneWav(700ms);
    for (const char *path : {"/audio/114/1.wav", "/audio/114/2.wav"})
        server.on("GET", path, test::FakeResponse::text(200, wav, "audio/wav"));

    test::FakePlayerBackend backend;
    // The key joins the reciter id and the surah number, so it has to match the reciter built
    // below and surah 114. Both verses have their own address; the full recording's address is not
    // registered on the server, so verse playback has to use the verse addresses.
    backend.playlists.insert("afs:114",
                             SurahPlaylist(server.url("/audio/114/full.wav").toString(),
                                           {Verse(1, server.url("/audio/114/1.wav").toString(), 114),
                                            Verse(2, server.url("/audio/114/2.wav").toString(), 114)},
                                           true));
    // Player and session are declared before the notifier, which is given their addresses, so they
    // are destroyed after it.
    plugins::QtAudioPlayer player;
    test::FakeMediaSession session;
    PlayerNotifier notifier(backend.services(), &player, &session);

    QList<qint64> positions;
    QList<int> verses;
    QObject::connect(&notifier, &PlayerNotifier::stateChanged, [&] {
        const PlayerState &state = notifier.state();
        // Zero is left out because it is also the position before anything has played.
        if (state.position() > 0ms)
            positions.append(state.position().count());
        // Records a verse only when it differs from the last one recorded, as many state changes
        // arrive for the same verse. The list therefore shows the order of verses: going back to
        // verse 1 would give 1, 2, 1.
        if (state.nowPlaying() && (verses.isEmpty() || verses.last() != state.nowPlaying()->verseNumber()))
            verses.append(int(state.nowPlaying()->verseNumber()));
    });

    const Reciter reciter(QStringLiteral("afs"), QStringLiteral("Mishary Alafasy"), QString(), QString(),
                          std::nullopt, QStringLiteral("Murattal"), true, true, std::nullopt);
    test::runTask(notifier.playFromVerse(test::FakePlayerBackend::surah(114), reciter, 1));
    EXPECT_FALSE(notifier.state().error()) << notifier.state().error().value_or(QString()).toStdString();
    // The finished task does not by itself mean that the state says playing, so this is waited for
    // and not read once.
    EXPECT_TRUE(test::waitUntil([&] { return notifier.state().isPlaying(); }));

    // Verse 1 ends, verse 2 follows, and after the last verse of 114 without loop it stops.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Both conditions are needed: Completed alone could also match the end of verse 1, and
            // verse 2 alone is true as soon as it is selected.
            return notifier.state().nowPlaying()->verseNumber() == 2 &&
                   player.processingState() == platform::AudioPlayer::ProcessingState::Completed;
        },
        20s));
    EXPECT_EQ(verses, (QList<int>{1, 2}));
    EXPECT_FALSE(notifier.state().isPlaying());
    EXPECT_FALSE(notifier.state().error());
    EXPECT_GE(positions.size(), 2) << "the position advanced while playing";
    // Only checked to be above zero, because a media backend may request the same file more than
    // once.
    EXPECT_EQ(server.count("/audio/114/1.wav") > 0, true);
    EXPECT_EQ(server.count("/audio/114/2.wav") > 0, true);
    EXPECT_EQ(session.mediaItem()->title, QString::fromUtf8("Surah 114 \u2022 Ayah 2"));
    // At the last verse of the last surah there is a verse to go back to but nothing ahead, so the
    // two controls differ.
    EXPECT_TRUE(session.playbackState().controls.previous);
    EXPECT_FALSE(session.playbackState().controls.next);
}

TEST(PlayerPlayback, AFailedLoadWhileARecordingPlaysStopsItAndKeepsItsSentence) {
    useGstreamer();
    test::FakeHttpServer server;
    // Eight seconds keep this recording under way when the second surah is chosen, shortly after
    // the first 200 ms. A short tone could end by itself and hide a recording that was not
    // stopped.
    server.on("GET", "/audio/1.wav", test::FakeResponse::text(200, test::toneWav(8000ms), "audio/wav"));
    server.on("GET", "/audio/missing.wav", test::FakeResponse::text(404, "Not found"));
    // Status 200 makes the request itself succeed, so the failure arises only when the body is
    // read as audio. The 404 above fails a step earlier, yet both must give the same sentence.
    server.on("GET", "/audio/busy.wav", test::FakeResponse::text(200, "Service unavailable", "text/plain"));

    const struct {
        const char *name;
        QString address;
        // The expected error text. The ftp row has its own sentence, which tells an address turned
        // down for its form from a recording that could not be loaded.
        QString sentence;
    } cases[] = {
        {"a missing recording", server.url("/audio/missing.wav").toString(), kLoadFailure},
        {"a body that is not audio", server.url("/audio/busy.wav").toString(), kLoadFailure},
        {"an address it cannot play", QStringLiteral("ftp://files.test/2.mp3"),
         QStringLiteral("Invalid audio URL for this track.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Backend, player, session and notifier are new in each round, so an error or position
        // from one case cannot satisfy the next. Only the server is shared.
        test::FakePlayerBackend backend;
        backend.playlists.insert("afs:1", SurahPlaylist(server.url("/audio/1.wav").toString(), {}, true));
        backend.playlists.insert("afs:2", SurahPlaylist(c.address, {}, true));
        plugins::QtAudioPlayer player;
        test::FakeMediaSession session;
        PlayerNotifier notifier(backend.services(), &player, &session);

        test::runTask(notifier.playSurah(test::FakePlayerBackend::surah(1), wholeSurahReciter()));
        // Waits for a moving position and not just the playing flag, so there is real playback to
        // stop. It also makes the zero position checked at the end meaningful.
        ASSERT_TRUE(test::waitUntil([&] { return notifier.state().position() > 200ms; }, 10s));

        test::runTask(notifier.playSurah(test::FakePlayerBackend::surah(2), wholeSurahReciter()), 20s);
        EXPECT_EQ(notifier.state().error(), c.sentence);
        // The failed surah stays the current one, so the sentence belongs to what was chosen last
        // and not to the recording that was stopped.
        EXPECT_EQ(notifier.state().nowPlaying()->surah().id(), 2);
        EXPECT_FALSE(player.hasSource()) << "the failed recording stays set";
        EXPECT_FALSE(session.mediaItem()) << "the system display shows the failed surah";

        // Nothing of either recording takes the sentence away or plays on.
        test::spinFor(800ms);
        // Checked again after 800 ms because late signals of either recording arrive through the
        // event loop and could clear the error or restart playback.
        EXPECT_EQ(notifier.state().error(), c.sentence);
        EXPECT_FALSE(notifier.state().isPlaying());
        EXPECT_FALSE(player.playing());
        // The first recording had passed 200 ms, so zero shows that its position was dropped and
        // that no later report brought it back.
        EXPECT_EQ(notifier.state().position(), 0ms);
    }
}

// Moving on by itself into a surah whose recording is missing says so, as a chosen surah does.
TEST(PlayerPlayback, AFailedLoadOfTheNextSurahIsSaid) {
    useGstreamer();
    test::FakeHttpServer server;
    server.on("GET", "/audio/1.wav", test::FakeResponse::text(200, test::toneWav(700ms), "audio/wav"));
    server.on("GET", "/audio/missing.wav", test::FakeResponse::text(404, "Not found"));
    const QString present = server.url("/audio/1.wav").toString();
    const QString missing = server.url("/audio/missing.wav").toString();
    const Reciter verseReciter = versesReciter();

    // Both ways of moving on are tried: from the end of a whole recording, and from the end of a
    // surah's last verse.
    for (const bool wholeSurah : {true, false}) {
        SCOPED_TRACE(wholeSurah ? "whole surah" : "verse by verse");
        test::FakePlayerBackend backend;
        // Surah 1 has a single verse, so the end of that verse is also the end of the surah and
        // leads straight to surah 2. Both modes use the same address, so one tone serves both.
        backend.playlists.insert("afs:1", SurahPlaylist(present, {Verse(1, present, 1)}, true));
        backend.playlists.insert("afs:2", SurahPlaylist(missing, {Verse(1, missing, 2)}, true));
        plugins::QtAudioPlayer player;
        test::FakeMediaSession session;
        PlayerNotifier notifier(backend.services(), &player, &session);

        if (wholeSurah)
            test::runTask(notifier.playSurah(test::FakePlayerBackend::surah(1), wholeSurahReciter()), 20s);
        else
            test::runTask(notifier.playFromVerse(test::FakePlayerBackend::surah(1), verseReciter, 1), 20s);
        // The first recording has to be seen playing, so that the failure awaited next comes from
        // moving on and not from the first load.
        ASSERT_TRUE(test::waitUntil([&] { return notifier.state().isPlaying(); }, 10s));

        ASSERT_TRUE(test::waitUntil(
            [&] {
                const PlayerState &state = notifier.state();
                // Surah 2 being current is not enough, as it may still be loading. The wait ends
                // only when loading is over and an error is present.
                return state.nowPlaying()->surah().id() == 2 && !state.isLoading() && state.error();
            },
            20s))
            << "the next surah was loaded without a word";
        EXPECT_EQ(notifier.state().error(), kLoadFailure);
        EXPECT_FALSE(player.hasSource());

        // The end of the first recording and the clear of the second do not take it away.
        test::spinFor(800ms);
        EXPECT_EQ(notifier.state().error(), kLoadFailure);
        EXPECT_EQ(notifier.state().nowPlaying()->surah().id(), 2);
    }
}

// The same on the app's own backend client and offline cache, whose answers take their time.
TEST(PlayerPlayback, AFailedLoadOfTheNextSurahIsSaidOnTheLiveServices) {
    useGstreamer();
    test::TempDir support;
    // The cache service is one shared instance, so it is pointed at a temporary directory to keep
    // this test away from files saved elsewhere.
    OfflineCacheService::instance().setSupportDirectoryForTesting(support.path());
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    test::FakeHttpServer server;
    server.on("GET", "/audio/1/1.wav", test::FakeResponse::media(test::toneWav(700ms), "audio/wav"));
    server.on("GET", "/audio/2/1.wav", test::FakeResponse::text(404, "Not found"));
    // One arg call replaces every %1 in the text, so surah 2 gets "/audio/2/1.wav" both as its
    // full recording and as its verse. The addresses are relative, so they have to be resolved
    // against the server's base address before they can be played.
    for (const int surah : {1, 2})
        server.on("GET", QStringLiteral("/api/v1/playlist/afs/%1").arg(surah).toUtf8(),
                  test::FakeResponse::json(200, QStringLiteral(R"({"surah": "%1", "reciter": "afs",
                      "fullSurahAudioUrl": "/audio/%1/1.wav", "verses": [{"verseNumber": 1, "audioUrl": "/audio/%1/1.wav"}]})")
                                                    .arg(surah)
                                                    .toUtf8()));
    server.on("GET", "/api/v1/surahs/2", test::FakeResponse::closeBeforeReply()); // the built-in record
    ApiService api(server.baseUrl().toString());
    plugins::QtAudioPlayer player;
    test::FakeMediaSession session;
    PlayerNotifier notifier(PlayerServices::live(api), &player, &session);
    test::runTask(notifier.playFromVerse(test::FakePlayerBackend::surah(1), versesReciter(), 1), 20s);
    ASSERT_TRUE(test::waitUntil([&] { return notifier.state().isPlaying(); }, 10s));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const PlayerState &state = notifier.state();
            // The request count shows that the load of surah 2 really reached the server. The
            // error is not part of the wait, so a missing message fails at its own expectation
            // below and not as a timeout.
            return state.nowPlaying()->surah().id() == 2 && !state.isLoading() &&
                   server.count("/audio/2/1.wav") > 0;
        },
        20s));
    test::spinFor(800ms);
    EXPECT_TRUE(notifier.state().error()) << "the failure of Al-Baqarah went unsaid";
    // The shared instance outlives this test, so the temporary path is taken back before its
    // directory object goes out of scope.
    OfflineCacheService::instance().setSupportDirectoryForTesting({});
}

// A speed chosen on the first recording holds on those that follow by themselves: on the third,
// the position advances by the speed per second of wall time.
TEST(PlayerPlayback, TheChosenSpeedHoldsOnEveryRecordingThatFollows) {
    useGstreamer();
    test::FakeHttpServer server;
    // Three seconds leave room for the measurement on the third recording: it starts at 300 ms and
    // needs 1800 ms more, so it is complete at about 2100 ms.
    const QByteArray wav = test::toneWav(3000ms);
    // Removes its files when destroyed, so it is declared out here to outlive the players that
    // read them.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QList<QUrl> remote;
    QList<QUrl> local;
    for (int n = 1; n <= 3; ++n) {
        const QString path = QStringLiteral("/audio/%1.wav").arg(n);
        server.on("GET", path.toUtf8(), test::FakeResponse::media(wav, "audio/wav"));
        remote.append(server.url(path));
        // Goes out of scope at the end of each round, which closes the file and flushes the tone
        // to disk before a player opens it.
        QFile file(files.filePath(QStringLiteral("%1.wav").arg(n)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wav);
        local.append(QUrl::fromLocalFile(file.fileName()));
    }
    const Reciter verseReciter = versesReciter();
    const auto verses = [&](qint64 surah) {
        QList<Verse> list;
        for (int n = 1; n <= 3; ++n)
            list.append(Verse(n, remote.at(n - 1).toString(), surah));
        return list;
    };

    // The ways in which one recording can follow another, each of which has to carry the speed
    // over: the next verse, the next saved verse, the next surah and the next track in a queue.
    enum class Start { Verses, CachedVerses, Surahs, LibraryQueue };
    const struct {
        const char *name;
        Start start;
        // The addresses in the order they should play. Entry 2, the third recording, is the one
        // measured.
        QList<QUrl> played;
    } cases[] = {
        {"verse by verse from the backend", Start::Verses, remote},
        {"verse by verse from saved files", Start::CachedVerses, local},
        {"whole surahs one after another", Start::Surahs, remote},
        {"a library queue", Start::LibraryQueue, remote},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakePlayerBackend backend;
        backend.playlists.insert("afs:3", SurahPlaylist(remote.at(0).toString(), verses(3), true));
        // Gives surahs 111, 112 and 113 one recording each (110 + 1 to 110 + 3), so starting at
        // 111 reaches the third recording after two moves.
        for (int n = 1; n <= 3; ++n)
            backend.playlists.insert(QStringLiteral("afs:%1").arg(110 + n),
                                     SurahPlaylist(remote.at(n - 1).toString(), {}, true));
        // The playlist still names the server's addresses in this case. The measurement only
        // counts a local file as the third source, so it also shows that saved verses are
        // preferred.
        if (c.start == Start::CachedVerses)
            for (int n = 1; n <= 3; ++n)
                backend.cachedFiles.insert(QStringLiteral("surah:afs:3:verse:%1").arg(n), local.at(n - 1));
        plugins::QtAudioPlayer player;
        test::FakeMediaSession session;
        PlayerNotifier notifier(backend.services(), &player, &session);

        // Wall time and position at each report of the third recording.
        QElapsedTimer wall;
        // Started before playback, which does no harm because only differences between two
        // readings are used.
        wall.start();
        QList<std::pair<qint64, qint64>> reports;
        // Listens to the player and not to the notifier, so each position can be matched with the
        // source it belongs to.
        QObject::connect(&player, &platform::AudioPlayer::positionChanged, &notifier,
                         [&](std::chrono::milliseconds position) {
                             // Leaves out the first two recordings and the first 300 ms of the
                             // third, where starting up would distort the rate.
                             if (player.source() == c.played.at(2) && position >= 300ms)
                                 reports.append({wall.elapsed(), position.count()});
                         });
        switch (c.start) {
        case Start::Verses:
        case Start::CachedVerses:
            test::runTask(notifier.playFromVerse(test::FakePlayerBackend::surah(3), verseReciter, 1), 20s);
            break;
        case Start::Surahs:
            test::runTask(notifier.playSurah(test::FakePlayerBackend::surah(111), wholeSurahReciter()), 20s);
            break;
        case Start::LibraryQueue: {
            QList<LibraryTrack> tracks;
            for (int n = 1; n <= 3; ++n)
                tracks.append(LibraryTrack(QString::number(n), QStringLiteral("Track %1").arg(n),
                                           QStringLiteral("Reciter"), std::nullopt, std::nullopt,
                                           std::nullopt, QStringLiteral("upload"),
                                           remote.at(n - 1).toString()));
            test::runTask(notifier.playExternalQueue(tracks, 0), 20s);
            break;
        }
        }
        // At just over 100 ms the first of the three second tones is still playing, so the speed
        // is set once, there, and not again for the others.
        ASSERT_TRUE(test::waitUntil([&] { return notifier.state().position() > 100ms; }, 10s));
        test::runTask(notifier.setSpeed(1.5));

        // At speed 1.5 the 1800 ms of position take about 1200 ms of wall time, long enough for
        // small delays in single reports to matter little.
        ASSERT_TRUE(test::waitUntil(
            [&] { return !reports.isEmpty() && reports.last().second >= reports.first().second + 1800; },
            40s));
        // Position gained divided by wall time passed: 1800 / 1200 gives 1.5, while a speed that
        // fell back to normal would give about 1.0.
        const double advance = double(reports.last().second - reports.first().second) /
                               double(reports.last().first - reports.first().first);
        // The window is measured between two position reports, so a late report stretches both ends.
        EXPECT_GT(advance, 1.3) << "advance per second: " << advance;
        // For an advance of 1800 ms the two limits allow roughly 1030 to 1385 ms of wall time,
        // which leaves room for timing noise but excludes normal speed.
        EXPECT_LT(advance, 1.75) << "advance per second: " << advance;
        EXPECT_EQ(notifier.state().speed(), 1.5);
        EXPECT_FALSE(notifier.state().error());
    }
}

} // namespace
} // namespace vorlan
