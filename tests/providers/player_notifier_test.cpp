/*
 * Drives the player notifier against a scripted backend, a fake audio player and a fake media
 * session. A test calls an operation, lets the event loop finish it, and compares the commands
 * logged by the player with the notifier's state. Reports travel the other way: positions, errors
 * and track ends are injected at the player and must reach the state, its signals and the session.
 * Playlists, surahs and loads can be held back, so a test decides which of two overlapping
 * operations finishes first. Table cases share one notifier, so modes carry over from case to
 * case.
 */
#include "app/core/errors.h"
#include "app/providers/player_provider.h"
#include "fake_audio_player.h"
#include "fake_media_session.h"
#include "fake_player_backend.h"
#include "task_runner.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using test::FakePlayerBackend;
using State = platform::AudioPlayer::ProcessingState;

const QString kLoadFailure = QStringLiteral("Failed to load this recitation. If you are offline, open it "
                                            "once while connected to save it on your device.");

// Where a test starts from: a loaded item, its position and the player's modes.
struct Start {
    enum Kind { Full, Verse, Library };
    Kind kind;
    qint64 number; // the surah, or the length of the library queue
    int index = 0; // the verse or track index
    milliseconds position = 0ms;
    PlayerLoopMode loop = PlayerLoopMode::Off;
    bool repeat = false;
};

class PlayerNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        notifier = std::make_unique<PlayerNotifier>(backend.services(), &player, &session);
    }

    const PlayerState &state() const { return notifier->state(); }
    // Dereferences an optional, so an item must be loaded; tests that cannot be sure assert
    // nowPlaying() first.
    const NowPlaying &item() const { return *state().nowPlaying(); }
    static void run(QCoro::Task<void> task) { test::runTask(std::move(task)); }
    static Surah surah(qint64 number) { return FakePlayerBackend::surah(number); }
    // A false versePlayback is the reciter's own refusal of verse mode. A playlist can refuse too,
    // so a verse needs the consent of both.
    static Reciter reciter(bool versePlayback = true) {
        return Reciter(QStringLiteral("afs"), QStringLiteral("Mishary Alafasy"), QString(),
                       QStringLiteral("Kuwait"), std::nullopt, QStringLiteral("Murattal"), true,
                       versePlayback, std::nullopt);
    }
    static QList<LibraryTrack> tracks(int count) {
        QList<LibraryTrack> list;
        for (int i = 0; i < count; ++i)
            list.append(LibraryTrack(QString::number(i), QStringLiteral("Track %1").arg(i),
                                     QStringLiteral("Reciter"), std::nullopt, std::nullopt, std::nullopt,
                                     QStringLiteral("youtube"),
                                     QStringLiteral("https://library.test/%1.mp3").arg(i)));
        return list;
    }

    // Loads the item first, then sets the modes, and reports the position last because a load puts
    // the times back to zero. The logs are emptied at the end, so a following outcome() describes
    // a single step and not the preparation.
    void begin(const Start &start) {
        switch (start.kind) {
        case Start::Full:
            run(notifier->playSurah(surah(start.number), reciter()));
            break;
        case Start::Verse:
            // The index counts from 0 but playFromVerse takes a verse number from 1: index 2
            // starts verse 3.
            run(notifier->playFromVerse(surah(start.number), reciter(), start.index + 1));
            break;
        case Start::Library:
            run(notifier->playExternalQueue(tracks(int(start.number)), start.index));
            break;
        }
        ASSERT_TRUE(state().nowPlaying());
        // The notifier may still be in the mode an earlier case left. The cycle runs Off, All, One
        // and back to Off, so at most two steps reach the wanted mode.
        while (state().loopMode() != start.loop)
            notifier->cycleLoopMode();
        // This flips the setting instead of assigning it, so repeat has to be off on entry; a case
        // that turns it on must turn it off again before the next begin().
        if (start.repeat)
            notifier->toggleRepeatVerse();
        player.reportPosition(start.position);
        player.takeCalls();
        // Playlist requests, primed files and warmed timings are not cleared here. Tests that
        // compare those lists after begin() clear them on their own or read just the last entry.
        backend.surahRequests.clear();
    }

    // What the last operation did to the audio player, in words.
    QString outcome() {
        // Taking the calls also empties the log, so a second outcome() without a new operation
        // answers "nothing".
        const QStringList calls = player.takeCalls();
        // A new source outranks the other calls. The words are then built from the notifier's
        // state and not from the address, so they name the item the notifier believes it is
        // playing.
        if (std::any_of(calls.begin(), calls.end(),
                        [](const QString &c) { return c.startsWith("setSource"); })) {
            if (item().isExternalSource())
                return QStringLiteral("track %1").arg(state().externalQueueIndex());
            if (item().isFullSurahMode())
                return QStringLiteral("surah %1 full").arg(item().surah().id());
            return QStringLiteral("surah %1 verse %2").arg(item().surah().id()).arg(item().verseNumber());
        }
        // The two seeks to 0 differ in what follows: after a track end playback must be started
        // again, while a restart in mid-track leaves the player running and needs no play.
        if (calls == QStringList{"seek 0", "play"})
            return QStringLiteral("replay");
        if (calls == QStringList{"seek 0"})
            return QStringLiteral("restart");
        if (calls.isEmpty())
            return QStringLiteral("nothing");
        // Other calls come back as they were logged, for example "pause" or "seek 30000".
        return calls.join(", ");
    }

    FakePlayerBackend backend;
    test::FakeAudioPlayer player;
    test::FakeMediaSession session;
    // Declared last so that it is destroyed first: it works with the player, the session and the
    // backend's services, which must still exist at that moment.
    std::unique_ptr<PlayerNotifier> notifier;
};

// ---- Loading ----

TEST_F(PlayerNotifierTest, PlaysAWholeSurahThroughTheLoadStep) {
    QList<PlayerState> seen;
    // Copies the state at each signal, so the steps in between can be examined after the load has
    // finished.
    QObject::connect(notifier.get(), &PlayerNotifier::stateChanged, [&] { seen.append(state()); });
    run(notifier->playSurah(surah(2), reciter()));

    const QString address = FakePlayerBackend::fullUrl("afs", 2);
    EXPECT_EQ(player.calls, (QStringList{"setSource " + address, "play"}));
    EXPECT_EQ(backend.playlistRequests, QStringList{"afs:2"});
    ASSERT_TRUE(state().nowPlaying());
    EXPECT_TRUE(item().isFullSurahMode());
    // Index -1 marks whole-surah mode: the playlist's three verses are known, but none of them is
    // current.
    EXPECT_EQ(item().currentVerseIndex(), -1);
    EXPECT_EQ(item().audioUrl(), address);
    EXPECT_EQ(item().verses().size(), 3);
    EXPECT_TRUE(state().isPlaying());
    EXPECT_FALSE(state().isLoading());
    EXPECT_EQ(state().duration(), 60s);
    EXPECT_FALSE(state().error());

    // Loading while the playlist is asked for, then the new item with its times at zero.
    ASSERT_GE(seen.size(), 2);
    EXPECT_TRUE(seen.at(0).isLoading());
    EXPECT_FALSE(seen.at(0).nowPlaying());
    EXPECT_TRUE(seen.at(1).isLoading());
    EXPECT_TRUE(seen.at(1).nowPlaying());
    EXPECT_EQ(seen.at(1).duration(), 0ms);

    EXPECT_EQ(backend.permissionRequests, 1);
    // The key is built from reciter, surah and mode; in verse mode it ends in verse:2 instead of
    // full. Lookup, priming and saving share this form, so changing it in one place would leave
    // stored files that the others cannot find.
    EXPECT_EQ(backend.cacheLookups, QStringList{"surah:afs:2:full " + address});
    EXPECT_EQ(backend.primed, (QList<QPair<QString, QString>>{{address, "surah:afs:2:full"}}));
    EXPECT_EQ(backend.warmed, QStringList{"afs:2"}) << "the spotlight finds the timings offline";
    EXPECT_EQ(player.mediaItem().title, "Surah 2");
    EXPECT_EQ(player.mediaItem().album, "Full Surah");
    ASSERT_FALSE(session.shownItems.isEmpty());
    EXPECT_EQ(session.shownItems.last(), player.mediaItem());
}

TEST_F(PlayerNotifierTest, PlaysFromAVerseClampedIntoThePlaylist) {
    // The playlist has three verses and startVerse counts from 1: 2 gives index 1, while 0 and -4
    // are raised to index 0 and 99 is lowered to index 2.
    const struct {
        int startVerse;
        int index;
    } cases[] = {{1, 0}, {2, 1}, {0, 0}, {-4, 0}, {3, 2}, {99, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startVerse);
        run(notifier->playFromVerse(surah(5), reciter(), c.startVerse));
        ASSERT_TRUE(state().nowPlaying());
        EXPECT_FALSE(item().isFullSurahMode());
        EXPECT_EQ(item().currentVerseIndex(), c.index);
        EXPECT_EQ(player.source().toString(), FakePlayerBackend::verseUrl("afs", 5, c.index + 1));
        EXPECT_EQ(player.mediaItem().title, QString::fromUtf8("Surah 5 \u2022 Ayah %1").arg(c.index + 1));
    }
    // Verse mode primes the next verse too, and warms no timings.
    backend.primed.clear();
    backend.warmed.clear();
    run(notifier->playFromVerse(surah(5), reciter(), 2));
    // The current verse comes first and its successor second, so starting at verse 2 primes verses
    // 2 and 3.
    EXPECT_EQ(backend.primed, (QList<QPair<QString, QString>>{
                                  {FakePlayerBackend::verseUrl("afs", 5, 2), "surah:afs:5:verse:2"},
                                  {FakePlayerBackend::verseUrl("afs", 5, 3), "surah:afs:5:verse:3"}}));
    EXPECT_TRUE(backend.warmed.isEmpty());
}

TEST_F(PlayerNotifierTest, PlaysTheWholeSurahWhenVersesCannotBePlayed) {
    run(notifier->playFromVerse(surah(5), reciter(false), 2));
    EXPECT_TRUE(item().isFullSurahMode());
    EXPECT_EQ(backend.playlistRequests, QStringList{"afs:5"});

    // Two more ways to lose verse mode, both with a willing reciter: the first playlist has verses
    // but refuses to play them singly, the second permits it but has no verses.
    for (const SurahPlaylist &playlist :
         {SurahPlaylist("https://audio.test/whole.mp3", FakePlayerBackend::madeUpPlaylist("afs", 6).verses(),
                        false),
          SurahPlaylist("https://audio.test/whole.mp3", {}, true)}) {
        backend.playlists.insert("afs:6", playlist);
        backend.playlistRequests.clear();
        run(notifier->playFromVerse(surah(6), reciter(), 2));
        EXPECT_TRUE(item().isFullSurahMode());
        EXPECT_EQ(item().audioUrl(), "https://audio.test/whole.mp3");
        EXPECT_EQ(backend.playlistRequests, QStringList{"afs:6"}) << "the one answer plays the whole surah";
    }
}

TEST_F(PlayerNotifierTest, MakesAddressesAbsoluteBeforePlayingThem) {
    // A blank whole-surah address plays the first verse; addresses relative to the backend resolve.
    backend.playlists.insert(
        "afs:7",
        SurahPlaylist("  ", {Verse(1, "/audio/7/1.mp3", 7), Verse(2, "//cdn.test/7/2.mp3", 7)}, true));
    run(notifier->playSurah(surah(7), reciter()));
    EXPECT_EQ(player.source().toString(), "http://backend.test/audio/7/1.mp3");
    EXPECT_EQ(item().audioUrl(), "http://backend.test/audio/7/1.mp3");
    // An address without a scheme gets https although the backend is reached by http, whereas a
    // bare path is joined to the backend's own address and keeps http.
    EXPECT_EQ(item().verses().at(1).audioUrl(), "https://cdn.test/7/2.mp3");

    run(notifier->playFromVerse(surah(7), reciter(), 2));
    EXPECT_EQ(player.source().toString(), "https://cdn.test/7/2.mp3");
    EXPECT_EQ(backend.cacheLookups.last(), "surah:afs:7:verse:2 https://cdn.test/7/2.mp3");
}

TEST_F(PlayerNotifierTest, PlaysACachedRecordingFromItsFile) {
    const QUrl file = QUrl::fromLocalFile("/cache/vorlan_cache/audio/abc.mp3");
    backend.cachedFiles.insert("surah:afs:3:full", file);
    run(notifier->playSurah(surah(3), reciter()));
    EXPECT_EQ(player.source(), file);
    EXPECT_EQ(player.mediaItem().id, file.toString());
    EXPECT_EQ(item().audioUrl(), FakePlayerBackend::fullUrl("afs", 3)) << "the item keeps its address";
}

TEST_F(PlayerNotifierTest, ReusesDrawnArtworkAndRetriesAFailedDrawing) {
    run(notifier->playSurah(surah(3), reciter()));
    const QUrl drawn = player.mediaItem().artUri;
    EXPECT_TRUE(drawn.isLocalFile());
    run(notifier->playSurah(surah(3), reciter()));
    EXPECT_EQ(backend.renders, 1);
    EXPECT_EQ(player.mediaItem().artUri, drawn);

    backend.renderFails = true;
    run(notifier->playFromVerse(surah(3), reciter(), 1)); // another mode, another picture
    EXPECT_EQ(player.mediaItem().artUri, QUrl(QString::fromUtf8(build::kPlaceholderArtworkHost) +
                                              "/1280x720/11121d/d4a853.png&text=VORLAN"));
    EXPECT_FALSE(state().error()) << "the load goes on with the placeholder";
    backend.renderFails = false;
    run(notifier->playFromVerse(surah(3), reciter(), 1));
    // The count runs over the whole test: one drawing for the whole surah, one that failed for the
    // verse, and one that replaced it. Had the failure been remembered, the count would stay at 2
    // and the placeholder would remain.
    EXPECT_EQ(backend.renders, 3);
    EXPECT_TRUE(player.mediaItem().artUri.isLocalFile());
}

TEST_F(PlayerNotifierTest, AFailedPlaylistRequestKeepsThePreviousItem) {
    run(notifier->playSurah(surah(2), reciter()));
    // Refusals from the service and timeouts bring their own sentences. Other failures fall back
    // to one that depends on the operation, "this recitation" for playSurah and "this verse" for
    // playFromVerse.
    const struct {
        std::exception_ptr failure;
        bool fromVerse;
        const char *sentence;
    } cases[] = {
        {std::make_exception_ptr(ApiException("Reciter not found.", 404)), false, "Reciter not found."},
        {std::make_exception_ptr(TimeoutError()), true, "The request took too long. Please try again."},
        {std::make_exception_ptr(std::runtime_error("boom")), false,
         "Could not start this recitation. Please try again."},
        {std::make_exception_ptr(FormatError("bad")), true, "Could not start this verse. Please try again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sentence);
        backend.playlistFailure = c.failure;
        auto play = c.fromVerse ? notifier->playFromVerse(surah(9), reciter(), 1)
                                : notifier->playSurah(surah(9), reciter());
        run(std::move(play));
        EXPECT_EQ(state().error(), QString::fromUtf8(c.sentence));
        EXPECT_FALSE(state().isLoading());
        // The request fails before a new item exists, so surah 2 stays in place. The next test
        // covers failures after that point, where the new item has already replaced the old one.
        EXPECT_EQ(item().surah().id(), 2);
    }
    EXPECT_TRUE(player.playing()) << "the previous recording plays on";
}

TEST_F(PlayerNotifierTest, AFailedLoadStopsTheOldRecordingAndKeepsItsSentence) {
    // The first two cases fail on the address before any audio is loaded, the third in the player
    // itself. All must end alike: the new item with its sentence, and a player without a source.
    const struct {
        const char *name;
        SurahPlaylist playlist;
        QString loadFailure;
        QString sentence;
    } cases[] = {
        {"no address at all", SurahPlaylist("  ", {}, true), {}, "Invalid audio URL for this track."},
        {"an address of another scheme",
         SurahPlaylist("ftp://files.test/a.mp3", {}, true),
         {},
         "Invalid audio URL for this track."},
        {"the audio does not load", FakePlayerBackend::madeUpPlaylist("afs", 9), "resource", kLoadFailure},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run(notifier->playSurah(surah(2), reciter()));
        player.reportPosition(20s);
        ASSERT_TRUE(player.playing());
        backend.playlists.insert("afs:9", c.playlist);
        // One entry fails one load; the player accepts surah 2 again after the loop.
        if (!c.loadFailure.isEmpty())
            player.loadFailures = {c.loadFailure};
        session.shownItems.clear();

        run(notifier->playSurah(surah(9), reciter()));
        EXPECT_EQ(item().surah().id(), 9) << "the new item is shown with its sentence";
        EXPECT_EQ(state().error(), c.sentence);
        EXPECT_FALSE(state().isLoading());
        EXPECT_FALSE(state().isPlaying());
        EXPECT_FALSE(player.playing());
        EXPECT_FALSE(player.hasSource()) << "the old recording would come back on play";
        ASSERT_FALSE(session.shownItems.isEmpty());
        EXPECT_FALSE(session.shownItems.last()) << "the system display shows nothing";

        // Without a source there is nothing to play, so the button must neither reach the player
        // nor wipe the sentence that explains the failure.
        player.takeCalls();
        run(notifier->togglePlayPause());
        EXPECT_TRUE(player.calls.isEmpty());
        EXPECT_EQ(state().error(), c.sentence);

        // Late reports of the old recording do not take the sentence away.
        player.reportPosition(21s);
        player.reportBuffered(40s);
        player.reportPlaying(false);
        player.setState(State::Idle);
        EXPECT_EQ(state().error(), c.sentence);
        // The late reports are still applied, as the position shows; they just have no power over
        // the sentence.
        EXPECT_EQ(state().position(), 21s);
    }
    // The next operation does.
    run(notifier->playSurah(surah(2), reciter()));
    EXPECT_FALSE(state().error());
    player.reportPosition(1s);
    player.reportError("network", "lost the stream");
    player.reportPosition(2s);
    EXPECT_FALSE(state().error()) << "a playback failure's sentence still goes with the next report";
}

TEST_F(PlayerNotifierTest, WithoutAnAudioPlayerLoadsFailWithASentence) {
    PlayerNotifier alone(backend.services(), nullptr, nullptr);
    run(alone.playSurah(surah(2), reciter()));
    EXPECT_EQ(alone.state().error(), "Audio playback is not available on this system.");
    EXPECT_FALSE(alone.state().isLoading());
    // These calls pass by returning: with no player and no session, every control has to finish
    // without touching either.
    run(alone.togglePlayPause());
    run(alone.seek(10s));
    run(alone.setSpeed(1.5));
    alone.cycleLoopMode();
    run(alone.closePlayer());
    EXPECT_FALSE(alone.state().nowPlaying());
}

// ---- Load order ----

TEST_F(PlayerNotifierTest, AnOlderLoadThatFinishesLastIsDropped) {
    backend.holdPlaylists = true;
    // A QCoro task starts running when it is called, not when it is awaited, so both requests are
    // already waiting at the backend before either task is run to its end.
    auto first = notifier->playSurah(surah(2), reciter());
    auto second = notifier->playSurah(surah(3), reciter());
    ASSERT_EQ(backend.heldPlaylists.size(), 2);
    // Released in reverse order: surah 3 gets its playlist and plays, and only then does the
    // answer for surah 2 arrive, which is out of date by now.
    backend.releasePlaylist(1);
    run(std::move(second));
    backend.releasePlaylist(0);
    run(std::move(first));

    EXPECT_EQ(item().surah().id(), 3);
    EXPECT_EQ(player.source().toString(), FakePlayerBackend::fullUrl("afs", 3));
    EXPECT_EQ(player.calls, (QStringList{"setSource " + FakePlayerBackend::fullUrl("afs", 3), "play"}));
    // One permission request for two calls shows that the outdated load gave up as soon as its
    // playlist came, before it got to the player.
    EXPECT_EQ(backend.permissionRequests, 1);
    EXPECT_FALSE(state().isLoading());
}

TEST_F(PlayerNotifierTest, AnOlderFailureIsDroppedToo) {
    backend.holdPlaylists = true;
    auto first = notifier->playSurah(surah(2), reciter());
    auto second = notifier->playFromVerse(surah(3), reciter(), 2);
    backend.releasePlaylist(1);
    run(std::move(second));
    // Set only after the newer load has finished, so that the failure meets just the older request
    // when that is released.
    backend.playlistFailure = std::make_exception_ptr(ApiException("Server error.", 500));
    backend.releasePlaylist(0);
    run(std::move(first));
    EXPECT_FALSE(state().error());
    EXPECT_EQ(item().verseNumber(), 2);
}

TEST_F(PlayerNotifierTest, ANewerSourceInterruptsTheLoadStillUnderWay) {
    // Holding at the player instead of the playlist lets the first load get as far as setting its
    // source. The second then replaces a source in use, which is a different path from overtaking
    // a request.
    player.holdLoads = true;
    auto first = notifier->playSurah(surah(2), reciter());
    auto second = notifier->playSurah(surah(3), reciter());
    run(std::move(first)); // interrupted by the second source
    EXPECT_EQ(item().surah().id(), 3);
    EXPECT_FALSE(state().error()) << "an interrupted load is no failure to show";
    EXPECT_TRUE(player.hasSource()) << "the dropped load does not clear the newer source";
    player.releaseLoads();
    run(std::move(second));
    EXPECT_TRUE(state().isPlaying());
    EXPECT_EQ(player.source().toString(), FakePlayerBackend::fullUrl("afs", 3));
}

TEST_F(PlayerNotifierTest, ClosingDropsALoadStillUnderWay) {
    backend.holdPlaylists = true;
    auto load = notifier->playSurah(surah(2), reciter());
    // Closing counts as a newer operation, so the playlist that arrives afterwards belongs to an
    // outdated load and must not bring the player back.
    run(notifier->closePlayer());
    backend.releasePlaylist(0);
    run(std::move(load));
    EXPECT_FALSE(state().nowPlaying());
    EXPECT_FALSE(state().isLoading());
    EXPECT_FALSE(player.hasSource());
}

// ---- Next, previous and completion ----

TEST_F(PlayerNotifierTest, NextFollowsItsRules) {
    // Indexes count from 0, so {Verse, 2, 2} is the third and last verse of surah 2 and next gives
    // surah 3 verse 1. Passing 114 needs loop All; One stops there just as Off does. A library
    // queue ends at its last track even with All.
    const struct {
        const char *name;
        Start start;
        const char *outcome;
    } cases[] = {
        {"next verse", {Start::Verse, 2, 0}, "surah 2 verse 2"},
        {"last verse goes to the next surah", {Start::Verse, 2, 2}, "surah 3 verse 1"},
        {"no surah after 114", {Start::Verse, 114, 5}, "nothing"},
        {"114 wraps with loop all", {Start::Verse, 114, 5, 0ms, PlayerLoopMode::All}, "surah 1 verse 1"},
        {"loop one does not wrap", {Start::Verse, 114, 5, 0ms, PlayerLoopMode::One}, "nothing"},
        {"whole surah", {Start::Full, 5}, "surah 6 full"},
        {"whole surah 114", {Start::Full, 114}, "nothing"},
        {"whole surah 114 with loop all", {Start::Full, 114, 0, 0ms, PlayerLoopMode::All}, "surah 1 full"},
        {"next library track", {Start::Library, 3, 0}, "track 1"},
        {"last library track", {Start::Library, 3, 2, 0ms, PlayerLoopMode::All}, "nothing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.start);
        // The flag that enables the button has to agree with what the skip then does, so it is
        // compared with the expected outcome before the call.
        EXPECT_EQ(state().canSkipForward(), QString(c.outcome) != "nothing");
        run(notifier->playNextVerse());
        EXPECT_EQ(outcome(), c.outcome);
        EXPECT_EQ(state().loopMode(), c.start.loop) << "the loop mode survives a skip";
    }
}

TEST_F(PlayerNotifierTest, PreviousFollowsItsRules) {
    // The limit of 4 seconds belongs to the restart side: 3900 ms goes back, 4000 ms seeks to 0.
    // Going back from a first verse lands on the last verse of the surah before, which is 7 for
    // surah 1 and 6 for surah 114.
    const struct {
        const char *name;
        Start start;
        const char *outcome;
    } cases[] = {
        {"previous verse before 4 s", {Start::Verse, 2, 1, 3900ms}, "surah 2 verse 1"},
        {"restart from 4 s", {Start::Verse, 2, 1, 4000ms}, "restart"},
        {"first verse lands on the previous surah's last", {Start::Verse, 2, 0, 1s}, "surah 1 verse 7"},
        {"nothing before surah 1", {Start::Verse, 1, 0}, "nothing"},
        {"surah 1 wraps with loop all", {Start::Verse, 1, 0, 0ms, PlayerLoopMode::All}, "surah 114 verse 6"},
        {"whole surah before 4 s", {Start::Full, 3, 0, 3900ms}, "surah 2 full"},
        {"whole surah from 4 s", {Start::Full, 3, 0, 4s}, "restart"},
        {"whole surah 1", {Start::Full, 1}, "nothing"},
        {"whole surah 1 with loop all", {Start::Full, 1, 0, 0ms, PlayerLoopMode::All}, "surah 114 full"},
        {"previous library track", {Start::Library, 3, 1, 2s}, "track 0"},
        {"library track restarts from 4 s", {Start::Library, 3, 0, 5s}, "restart"},
        {"first library track", {Start::Library, 3, 0, 2s, PlayerLoopMode::All}, "nothing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.start);
        // A restart counts as skipping back: the first library track allows it at 5 s, where it
        // can begin again, and refuses it at 2 s, where there is nothing before it.
        EXPECT_EQ(state().canSkipBackward(), QString(c.outcome) != "nothing");
        run(notifier->playPrevVerse());
        EXPECT_EQ(outcome(), c.outcome);
    }
}

TEST_F(PlayerNotifierTest, ATrackEndRepeatsOrAdvances) {
    // Repeat is decided before any advance: at the end of surah 2 verse 1 it gives a replay, and
    // without it verse 2. Loop Off still moves on through verses and surahs; the loop mode matters
    // only at 114.
    const struct {
        const char *name;
        Start start;
        const char *outcome;
    } cases[] = {
        {"repeat in verse mode, before any advance",
         {Start::Verse, 2, 0, 0ms, PlayerLoopMode::Off, true},
         "replay"},
        {"repeat the whole surah", {Start::Full, 2, 0, 0ms, PlayerLoopMode::Off, true}, "replay"},
        {"repeat a library track", {Start::Library, 2, 0, 0ms, PlayerLoopMode::Off, true}, "replay"},
        {"next verse", {Start::Verse, 2, 0}, "surah 2 verse 2"},
        {"next surah after the last verse", {Start::Verse, 2, 2}, "surah 3 verse 1"},
        {"next whole surah", {Start::Full, 2}, "surah 3 full"},
        {"the end after 114", {Start::Full, 114}, "nothing"},
        {"114 wraps with loop all", {Start::Full, 114, 0, 0ms, PlayerLoopMode::All}, "surah 1 full"},
        {"next library track", {Start::Library, 2, 0}, "track 1"},
        {"the queue ends whatever the loop", {Start::Library, 2, 1, 0ms, PlayerLoopMode::All}, "nothing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        begin(c.start);
        player.complete();
        // The track end is a signal with no task to wait for, so the event loop is run briefly to
        // let the handler finish its work.
        test::spinFor(10ms);
        EXPECT_EQ(outcome(), c.outcome);
        EXPECT_FALSE(state().error());
        if (c.start.repeat)
            notifier->toggleRepeatVerse();
    }
}

TEST_F(PlayerNotifierTest, OneTrackEndIsHandledOnceThroughTheWholeAdvance) {
    begin({Start::Full, 2});
    // Switched on after begin(), so the starting item loads normally and only the advance to surah
    // 3 gets stuck at the player.
    player.holdLoads = true;
    player.complete();
    test::spinFor(10ms);
    ASSERT_EQ(player.heldLoads(), 1);
    player.complete(); // reported again while the next surah loads
    test::spinFor(10ms);
    // Two ends were reported, yet surah 3 was asked for once. The guard must last until the load
    // is done, not just until the next surah has been found.
    EXPECT_EQ(backend.surahRequests, QList<qint64>{3});
    EXPECT_EQ(player.heldLoads(), 1);

    player.releaseLoads();
    test::spinFor(10ms);
    EXPECT_EQ(item().surah().id(), 3);
    player.holdLoads = false;
    player.complete(); // the advance is over: the next end is handled again
    test::spinFor(10ms);
    EXPECT_EQ(item().surah().id(), 4);
}

TEST_F(PlayerNotifierTest, ATrackEndingWhileTheUserChoosesAnotherDoesNotOutrunTheChoice) {
    begin({Start::Verse, 2, 0});
    backend.holdPlaylists = true;
    auto choice = notifier->playSurah(surah(7), reciter());
    player.complete(); // the verse ends while the chosen surah's playlist is on its way
    test::spinFor(10ms);
    // The newest operation wins, so an advance started here would displace what the user chose.
    // The end of the old verse must therefore be ignored while the chosen load is pending.
    EXPECT_EQ(outcome(), "nothing");
    backend.releasePlaylist(0);
    run(std::move(choice));
    EXPECT_EQ(outcome(), "surah 7 full");

    // A choice that failed leaves the next end to advance as usual.
    backend.holdPlaylists = false;
    begin({Start::Verse, 2, 0});
    backend.playlistFailure = std::make_exception_ptr(SocketError("unreachable"));
    run(notifier->playSurah(surah(7), reciter()));
    ASSERT_TRUE(state().error());
    backend.playlistFailure = nullptr;
    player.complete();
    test::spinFor(10ms);
    // The failed choice left surah 2 verse 1 in place, so the advance goes on from there to verse
    // 2.
    EXPECT_EQ(outcome(), "surah 2 verse 2");
}

TEST_F(PlayerNotifierTest, AFailedAdvanceAsksForAManualStart) {
    begin({Start::Full, 2});
    // A whole-surah advance looks up the next surah first. Failing there means that no new item
    // was made, so surah 2 stays shown with the sentence.
    backend.surahFailure = std::make_exception_ptr(SocketError("unreachable"));
    player.complete();
    test::spinFor(10ms);
    EXPECT_EQ(
        state().error(),
        "Could not continue to the next surah automatically. Please start the next surah manually once.");
    EXPECT_EQ(item().surah().id(), 2);

    backend.surahFailure = nullptr;
    player.complete();
    test::spinFor(10ms);
    EXPECT_EQ(item().surah().id(), 3) << "the failure released the completion flag";

    // An advance that fails after the user chose something else says nothing over that choice.
    backend.holdSurahs = true;
    backend.surahFailure = std::make_exception_ptr(SocketError("unreachable"));
    player.complete();
    test::spinFor(10ms);
    backend.holdPlaylists = true;
    auto choice = notifier->playSurah(surah(9), reciter());
    // Lets the held lookup go on into its failure. The choice is still waiting for its playlist,
    // so the state must remain loading and without an error.
    backend.heldSurahs.at(0)->open();
    test::spinFor(10ms);
    EXPECT_FALSE(state().error());
    EXPECT_TRUE(state().isLoading());
    backend.releasePlaylist(0);
    run(std::move(choice));
    EXPECT_EQ(item().surah().id(), 9);
    backend.holdSurahs = false;
    backend.holdPlaylists = false;
    backend.surahFailure = nullptr;

    // Outside the completion, the failure reaches the caller.
    backend.surahFailure = std::make_exception_ptr(SocketError("unreachable"));
    EXPECT_THROW(run(notifier->playNextVerse()), SocketError);
}

TEST_F(PlayerNotifierTest, JumpsToAVerseOnlyInVerseMode) {
    begin({Start::Verse, 1, 0});
    run(notifier->jumpToVerse(5));
    EXPECT_EQ(outcome(), "surah 1 verse 5");
    // Surah 1 has seven verses, so 1 to 7 are accepted. Numbers outside that range are ignored
    // here, unlike in playFromVerse, which moves them to the nearest verse.
    for (int verse : {0, 8, -1}) {
        run(notifier->jumpToVerse(verse));
        EXPECT_EQ(outcome(), "nothing") << verse;
    }
    begin({Start::Full, 1});
    run(notifier->jumpToVerse(2));
    EXPECT_EQ(outcome(), "nothing");
    begin({Start::Library, 2, 0});
    run(notifier->jumpToVerse(1));
    EXPECT_EQ(outcome(), "nothing");
}

// ---- The library queue ----

TEST_F(PlayerNotifierTest, PlaysALibraryQueueFromAClampedIndex) {
    for (const auto &[startIndex, index] : {std::pair{-3, 0}, std::pair{1, 1}, std::pair{9, 2}}) {
        run(notifier->playExternalQueue(tracks(3), startIndex));
        EXPECT_EQ(state().externalQueueIndex(), index);
        EXPECT_EQ(state().externalQueue().size(), 3);
        EXPECT_TRUE(item().isExternalSource());
        EXPECT_EQ(player.source().toString(), QStringLiteral("https://library.test/%1.mp3").arg(index));
        EXPECT_TRUE(backend.primed.isEmpty()) << "library tracks are not primed";
        EXPECT_TRUE(backend.warmed.isEmpty());
    }
    // A library track's key is made from its address, not from a reciter and a surah. The logged
    // entry is the key followed by the address, so the address appears twice.
    EXPECT_EQ(backend.cacheLookups.last(),
              "external:library:https://library.test/2.mp3 https://library.test/2.mp3");

    // Loading a surah ends the queue.
    run(notifier->playSurah(surah(2), reciter()));
    EXPECT_TRUE(state().externalQueue().isEmpty());
    EXPECT_EQ(state().externalQueueIndex(), 0);
}

TEST_F(PlayerNotifierTest, AnEmptyQueueReturnsAtOnce) {
    run(notifier->playSurah(surah(2), reciter()));
    player.takeCalls();
    int changes = 0;
    // Connected after the first load, so the counter hears just the empty queue; zero means that
    // not even a short loading state was announced.
    QObject::connect(notifier.get(), &PlayerNotifier::stateChanged, [&] { ++changes; });
    run(notifier->playExternalQueue({}, 0));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(player.calls.isEmpty());
    EXPECT_EQ(item().surah().id(), 2);
}

// ---- Controls ----

TEST_F(PlayerNotifierTest, SeekIsClampedToTheTrack) {
    run(notifier->seek(10s));
    run(notifier->seekToProgress(0.5));
    EXPECT_TRUE(player.calls.isEmpty()) << "nothing while idle";

    begin({Start::Full, 2});
    player.durationOnLoad = std::nullopt;
    // The 60 seconds known from the load have to survive a report without a duration, as they are
    // the upper bound for seeking.
    player.reportDuration(std::nullopt);
    run(notifier->seek(10s));
    EXPECT_EQ(state().duration(), 60s) << "an absent duration is ignored";

    // The odd length makes the rounding visible: a quarter of 1001 is 250.25 and becomes 250.
    // Positions and fractions beyond the track end at its edges, 0 or 1001.
    player.reportDuration(1001ms);
    const struct {
        bool byProgress;
        double value; // milliseconds or a fraction
        const char *call;
    } cases[] = {
        {false, -5000, "seek 0"},   {false, 500, "seek 500"},
        {false, 5000, "seek 1001"}, {true, 1.5, "seek 1001"},
        {true, -0.2, "seek 0"},     {true, 0.5, "seek 501"}, // 500.5 rounds away from 0
        {true, 0.25, "seek 250"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        player.takeCalls();
        auto seek =
            c.byProgress ? notifier->seekToProgress(c.value) : notifier->seek(milliseconds(qint64(c.value)));
        run(std::move(seek));
        EXPECT_EQ(player.calls, QStringList{c.call});
    }

    // A reported zero is taken over, unlike an absent duration, and then blocks both kinds of
    // seek, because there is no range to move in.
    player.reportDuration(0ms);
    player.takeCalls();
    EXPECT_EQ(state().duration(), 0ms);
    run(notifier->seek(1s));
    run(notifier->seekToProgress(0.5));
    EXPECT_TRUE(player.calls.isEmpty()) << "nothing while the duration is zero";

    player.reportDuration(10s);
    player.seekFails = true;
    EXPECT_THROW(run(notifier->seek(1s)), platform::PlatformError)
        << "the audio player's failure reaches the caller";
}

TEST_F(PlayerNotifierTest, SpeedIsClampedAndFollowsTheAudioPlayer) {
    begin({Start::Full, 2});
    // The range is 0.5 to 2 with both ends allowed: 3.0 is sent as 2 and 0.25 as 0.5, and the
    // clamped value is what reaches the player.
    const struct {
        double asked;
        const char *call;
    } cases[] = {
        {3.0, "speed 2"}, {0.25, "speed 0.5"}, {1.25, "speed 1.25"}, {0.5, "speed 0.5"}, {2.0, "speed 2"}};
    for (const auto &c : cases) {
        player.takeCalls();
        run(notifier->setSpeed(c.asked));
        EXPECT_EQ(player.calls, QStringList{c.call});
    }
    EXPECT_EQ(state().speed(), 2.0);
    player.reportSpeed(1.5);
    EXPECT_EQ(state().speed(), 1.5) << "the state mirrors what the audio player reports";
}

TEST_F(PlayerNotifierTest, LoopModeCyclesAndTheAudioPlayerLoopsOnlyForOne) {
    // For All the player is told "loop Off", since wrapping from surah 114 to 1 is done by the
    // notifier when a track ends. Only One is passed on to the player as a loop.
    const struct {
        PlayerLoopMode mode;
        const char *call;
    } steps[] = {{PlayerLoopMode::All, "loop Off"},
                 {PlayerLoopMode::One, "loop One"},
                 {PlayerLoopMode::Off, "loop Off"}};
    for (const auto &step : steps) {
        player.takeCalls();
        notifier->cycleLoopMode();
        // cycleLoopMode() returns nothing to wait for, so one turn of the event loop gives the
        // command time to reach the player.
        test::spinFor(0ms);
        EXPECT_EQ(state().loopMode(), step.mode);
        EXPECT_EQ(player.calls, QStringList{step.call});
    }
    player.takeCalls();
    notifier->toggleRepeatVerse();
    EXPECT_TRUE(state().repeatVerse());
    EXPECT_TRUE(player.calls.isEmpty()) << "repeat is the app's own";
    notifier->toggleRepeatVerse();
    EXPECT_FALSE(state().repeatVerse());
}

TEST_F(PlayerNotifierTest, PlayAndPause) {
    run(notifier->togglePlayPause());
    EXPECT_TRUE(player.calls.isEmpty()) << "nothing while idle";

    begin({Start::Full, 2});
    run(notifier->togglePlayPause());
    EXPECT_EQ(player.takeCalls(), QStringList{"pause"});
    EXPECT_FALSE(state().isPlaying());
    run(notifier->togglePlayPause());
    EXPECT_EQ(player.takeCalls(), QStringList{"play"});
    EXPECT_TRUE(state().isPlaying());

    // A failing pause ends as a sentence in the state, whereas a failing seek or stop is thrown to
    // the caller.
    player.pauseFails = true;
    run(notifier->togglePlayPause());
    EXPECT_EQ(state().error(), "Playback control failed. Please try again.");
}

TEST_F(PlayerNotifierTest, ClosingReturnsToIdleAndResetsTheAudioPlayer) {
    // Position, loop mode, repeat and speed are all moved away from their defaults first;
    // otherwise the checks below would pass even if closing reset nothing.
    begin({Start::Verse, 2, 1, 10s, PlayerLoopMode::One, true});
    run(notifier->setSpeed(1.5));
    player.takeCalls();
    session.shownItems.clear();

    run(notifier->closePlayer());
    EXPECT_EQ(player.calls, (QStringList{"stop", "speed 1", "loop Off"}));
    EXPECT_FALSE(state().nowPlaying());
    EXPECT_EQ(state().speed(), 1.0);
    EXPECT_EQ(state().loopMode(), PlayerLoopMode::Off);
    EXPECT_FALSE(state().repeatVerse());
    EXPECT_EQ(state().position(), 0ms);
    EXPECT_EQ(session.shownItems, (QList<std::optional<platform::MediaItem>>{std::nullopt}));

    begin({Start::Full, 2});
    player.stopFails = true;
    EXPECT_THROW(run(notifier->closePlayer()), platform::PlatformError);
    EXPECT_FALSE(state().nowPlaying()) << "a failing stop still ends idle";
}

TEST_F(PlayerNotifierTest, ReportsOfTheAudioPlayerReachTheState) {
    begin({Start::Full, 2});
    player.reportBuffered(30s);
    player.reportPosition(12s);
    EXPECT_EQ(state().bufferedPosition(), 30s);
    EXPECT_EQ(state().positionStr(), "0:12");
    // 12 s of a 60 s track is 12 / 60 = 0.2.
    EXPECT_DOUBLE_EQ(state().progress(), 0.2);

    // Loading and buffering are separate flags. The reports come in this order on one notifier, so
    // Buffering also proves that loading was cleared, and Ready that buffering was.
    const struct {
        State reported;
        bool loading;
        bool buffering;
    } cases[] = {{State::Loading, true, false},
                 {State::Buffering, false, true},
                 {State::Ready, false, false},
                 {State::Idle, false, false}};
    for (const auto &c : cases) {
        player.setState(c.reported);
        EXPECT_EQ(state().isLoading(), c.loading);
        EXPECT_EQ(state().isBuffering(), c.buffering);
    }

    // Buffering is set first so that the check after the error can show that the failure cleared
    // it.
    player.setState(State::Buffering);
    player.reportError("network", "lost the stream");
    EXPECT_EQ(state().error(), "Playback stopped unexpectedly. Please try again.");
    EXPECT_FALSE(state().isBuffering());
    player.reportPosition(13s);
    EXPECT_FALSE(state().error()) << "the next report clears the sentence";
}

// A report reaches only what shows the facts it changed; `state` follows every change.
TEST_F(PlayerNotifierTest, EachFactAnnouncesOnlyItsOwnChanges) {
    // Starts at verse 3 of a surah with seven verses, so the last case has a real verse 5 to jump
    // to.
    begin({Start::Verse, 1, 2, 1s});
    using P = PlayerNotifier;
    const struct {
        const char *name;
        void (P::*signal)();
    } facts[] = {{"nowPlaying", &P::nowPlayingChanged},
                 {"playing", &P::playingChanged},
                 {"loading", &P::loadingChanged},
                 {"buffering", &P::bufferingChanged},
                 {"position", &P::positionChanged},
                 {"duration", &P::durationChanged},
                 {"bufferedPosition", &P::bufferedPositionChanged},
                 {"speed", &P::speedChanged},
                 {"loopMode", &P::loopModeChanged},
                 {"repeatVerse", &P::repeatVerseChanged},
                 {"error", &P::errorChanged}};
    QStringList heard;
    int states = 0;
    for (const auto &fact : facts)
        QObject::connect(notifier.get(), fact.signal, [&heard, name = fact.name] { heard << name; });
    QObject::connect(notifier.get(), &P::stateChanged, [&] { ++states; });

    // The cases build on each other and must keep their order: the repeated position needs the 5 s
    // of the case before, "ready" ends the buffering set just above it, and the jump changes the
    // position because it still stands at 5 s.
    const struct {
        const char *name;
        std::function<void()> act;
        QStringList announced;
        // Loads change more than one fact: the named ones must be among them.
        bool atLeast = false;
    } cases[] = {
        {"a position report", [&] { player.reportPosition(5s); }, {"position"}},
        {"the same position again", [&] { player.reportPosition(5s); }, {}},
        {"buffered", [&] { player.reportBuffered(20s); }, {"bufferedPosition"}},
        {"duration", [&] { player.reportDuration(90s); }, {"duration"}},
        {"paused", [&] { player.reportPlaying(false); }, {"playing"}},
        {"buffering", [&] { player.setState(State::Buffering); }, {"buffering"}},
        {"ready", [&] { player.setState(State::Ready); }, {"buffering"}},
        {"speed", [&] { player.reportSpeed(1.25); }, {"speed"}},
        {"loop mode", [&] { notifier->cycleLoopMode(); }, {"loopMode"}},
        {"repeat verse", [&] { notifier->toggleRepeatVerse(); }, {"repeatVerse"}},
        {"a failure", [&] { player.reportError("network", "lost"); }, {"error"}},
        {"another verse", [&] { run(notifier->jumpToVerse(5)); }, {"nowPlaying", "position"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        states = 0;
        c.act();
        // One action may announce the same fact several times; which facts were heard is checked,
        // not how often.
        heard.removeDuplicates();
        if (c.atLeast) {
            for (const QString &name : c.announced)
                EXPECT_TRUE(heard.contains(name))
                    << name.toStdString() << " in " << heard.join(' ').toStdString();
        } else {
            EXPECT_EQ(heard, c.announced) << heard.join(' ').toStdString();
        }
        // A repeated position must be silent for the single facts, but whether the general signal
        // fires then is left open.
        if (!c.announced.isEmpty()) {
            EXPECT_GT(states, 0) << "state follows";
        }
    }
    // Read after all cases: the verse comes from the final jump, and the speed of 1.25 set several
    // cases earlier has outlived that load.
    EXPECT_EQ(notifier->nowPlayingValue().value<NowPlaying>().verseNumber(), 5);
    EXPECT_EQ(notifier->speed(), 1.25);
}

// ---- Saving for offline listening ----

TEST_F(PlayerNotifierTest, SavesEveryFileOfTheRecitation) {
    // The inner catch checks sentence and status and then throws again, because EXPECT_THROW has
    // to see the exception to confirm its type.
    EXPECT_THROW(
        {
            try {
                test::runTask(notifier->downloadCurrentForOffline([](int, int) {}));
            } catch (const ApiException &e) {
                EXPECT_EQ(e.message(), "No recitation is loaded right now.");
                EXPECT_EQ(e.statusCode(), 400);
                throw;
            }
        },
        ApiException);
    EXPECT_FALSE(test::runTask(notifier->isCurrentRecitationSavedOffline()));

    begin({Start::Verse, 2, 1});
    backend.warmed.clear();
    QList<QPair<int, int>> progress;
    const QString text = test::runTask(notifier->downloadCurrentForOffline([&](int done, int total) {
        progress.append({done, total});
    }));
    EXPECT_EQ(text, "Saved this recitation for offline listening.");
    ASSERT_EQ(backend.batches.size(), 1);
    // The current verse is saved first and the others follow in order, so from verse 2 the list
    // runs 2, 1, 3. Verse mode leaves the whole-surah file out, while whole-surah mode further
    // down saves it with the verses, four files in all.
    EXPECT_EQ(backend.batches.at(0),
              (OfflineAudioItems{{"surah:afs:2:verse:2", FakePlayerBackend::verseUrl("afs", 2, 2)},
                                 {"surah:afs:2:verse:1", FakePlayerBackend::verseUrl("afs", 2, 1)},
                                 {"surah:afs:2:verse:3", FakePlayerBackend::verseUrl("afs", 2, 3)}}));
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(backend.warmed.isEmpty()) << "timings are warmed for a whole surah only";

    backend.savedAnswer = true;
    EXPECT_TRUE(test::runTask(notifier->isCurrentRecitationSavedOffline()));
    // The check has to ask about the very list that was saved; with a different list, a finished
    // save could still be shown as incomplete.
    EXPECT_EQ(backend.savedChecks.last(), backend.batches.at(0));

    begin({Start::Library, 1, 0});
    EXPECT_EQ(test::runTask(notifier->downloadCurrentForOffline([](int, int) {})),
              "Saved this audio for offline listening.");
    EXPECT_EQ(backend.batches.last().size(), 1);

    begin({Start::Full, 3});
    backend.warmed.clear();
    EXPECT_EQ(test::runTask(notifier->downloadCurrentForOffline([](int, int) {})),
              "Saved this recitation for offline listening.");
    EXPECT_EQ(backend.batches.last().size(), 4) << "the whole-surah file and every verse";
    EXPECT_EQ(backend.warmed, QStringList{"afs:3"});
}

TEST_F(PlayerNotifierTest, SavingFailsUnlessEveryFileIsStored) {
    begin({Start::Full, 3}); // four files
    // The first column sets how many of the four files the backend claims to have stored. Anything
    // short of four is a failure, and none at all has a sentence of its own instead of a count of
    // 0.
    const struct {
        int saved;
        const char *sentence;
        int status;
    } cases[] = {
        {3, "Saved 3 of 4 files. Try again to save the rest for offline listening.", 500},
        {1, "Saved 1 of 4 files. Try again to save the rest for offline listening.", 500},
        {0, "This recitation could not be saved offline.", 500},
    };
    for (const auto &c : cases) {
        backend.batchSaves = c.saved;
        try {
            test::runTask(notifier->downloadCurrentForOffline([](int, int) {}));
            ADD_FAILURE() << "a save of " << c.saved << " files succeeded";
        } catch (const ApiException &e) {
            EXPECT_EQ(e.message(), c.sentence);
            EXPECT_EQ(e.statusCode(), c.status);
        }
    }

    // An error raised by the batch itself passes through with its own type and is not turned into
    // a count.
    backend.batchFailure = std::make_exception_ptr(HttpClientError("Audio download failed with status 404"));
    EXPECT_THROW(test::runTask(notifier->downloadCurrentForOffline([](int, int) {})), HttpClientError);

    // Nothing but a blank address to save.
    backend.batchFailure = nullptr;
    backend.batchSaves = 0;
    backend.playlists.insert("afs:9", SurahPlaylist("", {}, true));
    // This load fails for want of an address, but surah 9 stays as the current item. That gives a
    // loaded recitation with an empty list of files, which must count neither as saved nor as a
    // successful save.
    run(notifier->playSurah(surah(9), reciter()));
    EXPECT_FALSE(test::runTask(notifier->isCurrentRecitationSavedOffline()));
    try {
        test::runTask(notifier->downloadCurrentForOffline([](int, int) {}));
        ADD_FAILURE() << "nothing to save was saved";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.message(), "This recitation could not be saved offline.");
    }
}

// ---- The system's now-playing display ----

TEST_F(PlayerNotifierTest, TheSessionShowsTheStateWithTheControlsThatWork) {
    begin({Start::Verse, 1, 0});
    player.reportPosition(2s);
    platform::MediaPlaybackState shown = session.playbackState();
    EXPECT_TRUE(shown.playing);
    EXPECT_EQ(shown.processingState, State::Ready);
    EXPECT_EQ(shown.position, 2s);
    EXPECT_EQ(shown.duration, milliseconds(60s));
    EXPECT_EQ(shown.controls,
              (platform::MediaControls{
                  .play = false, .pause = true, .seek = true, .next = true, .previous = false}));
    // At 2 s the first verse of surah 1 has nothing before it. From 4 s on, previous would restart
    // the verse, so the control becomes available without any other change.
    player.reportPosition(4s);
    EXPECT_TRUE(session.playbackState().controls.previous);

    notifier->cycleLoopMode();
    // The session is told All although the player itself is set to Off in this mode, so the
    // display follows the user's choice and not the player's setting.
    EXPECT_EQ(session.playbackState().loopMode, platform::AudioPlayer::LoopMode::All);

    run(notifier->closePlayer());
    shown = session.playbackState();
    EXPECT_FALSE(shown.playing);
    EXPECT_EQ(shown.controls, platform::MediaControls{});
}

TEST_F(PlayerNotifierTest, TheSessionSetsTheSpeedTheLoopModeAndTheVolume) {
    begin({Start::Verse, 2, 0});
    using Loop = platform::AudioPlayer::LoopMode;
    // Values carry over from row to row: the rate of 4.0 is limited to 2 and stays there for the
    // rest. A loop request sets the named mode directly, from One to All and then to Off, without
    // going through the cycle.
    const struct {
        std::function<void()> request;
        const char *call;
        double speed;
        PlayerLoopMode loop;
        Loop shown;
        double volume = 1.0;
    } cases[] = {
        {[&] { Q_EMIT session.rateRequested(1.25); }, "speed 1.25", 1.25, PlayerLoopMode::Off, Loop::Off},
        {[&] { Q_EMIT session.rateRequested(4.0); }, "speed 2", 2.0, PlayerLoopMode::Off, Loop::Off},
        {[&] { Q_EMIT session.loopModeRequested(Loop::One); }, "loop One", 2.0, PlayerLoopMode::One,
         Loop::One},
        {[&] { Q_EMIT session.loopModeRequested(Loop::All); }, "loop Off", 2.0, PlayerLoopMode::All,
         Loop::All},
        {[&] { Q_EMIT session.loopModeRequested(Loop::Off); }, "loop Off", 2.0, PlayerLoopMode::Off,
         Loop::Off},
        {[&] { Q_EMIT session.volumeRequested(0.4); }, "volume 0.4", 2.0, PlayerLoopMode::Off, Loop::Off,
         0.4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        c.request();
        test::spinFor(0ms);
        EXPECT_EQ(player.takeCalls(), QStringList{c.call});
        EXPECT_EQ(state().speed(), c.speed);
        EXPECT_EQ(state().loopMode(), c.loop);
        EXPECT_EQ(session.playbackState().speed, c.speed);
        EXPECT_EQ(session.playbackState().loopMode, c.shown);
        EXPECT_EQ(session.playbackState().volume, c.volume);
    }
}

TEST_F(PlayerNotifierTest, TheSessionsControlsReachTheNotifier) {
    begin({Start::Verse, 2, 0, 20s});
    // Positions build on each other: 30 s less 10 s gives 20000, and 90 s more would be 110 s, so
    // it stops at the 60 s end. The new verse then starts at zero, which is why previous goes back
    // a verse and does not restart. Separate play and pause requests do nothing when already
    // fulfilled; only the combined one toggles.
    const struct {
        const char *name;
        std::function<void()> request;
        const char *outcome;
    } cases[] = {
        {"pause", [&] { Q_EMIT session.pauseRequested(); }, "pause"},
        {"pause while paused", [&] { Q_EMIT session.pauseRequested(); }, "nothing"},
        {"play", [&] { Q_EMIT session.playRequested(); }, "play"},
        {"play while playing", [&] { Q_EMIT session.playRequested(); }, "nothing"},
        {"play-pause", [&] { Q_EMIT session.playPauseRequested(); }, "pause"},
        {"seek", [&] { Q_EMIT session.seekRequested(30s); }, "seek 30000"},
        {"seek back by 10 s", [&] { Q_EMIT session.seekByRequested(-10s); }, "seek 20000"},
        {"seek past the end", [&] { Q_EMIT session.seekByRequested(90s); }, "seek 60000"},
        {"next", [&] { Q_EMIT session.nextRequested(); }, "surah 2 verse 2"},
        {"previous", [&] { Q_EMIT session.previousRequested(); }, "surah 2 verse 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.request();
        test::spinFor(0ms);
        EXPECT_EQ(outcome(), c.outcome);
    }
    Q_EMIT session.stopRequested();
    test::spinFor(0ms);
    EXPECT_FALSE(state().nowPlaying());
    // The same three calls as closePlayer(), so a stop from the system also clears the item and
    // resets the modes instead of merely pausing.
    EXPECT_EQ(player.takeCalls(), (QStringList{"stop", "speed 1", "loop Off"}));
}

} // namespace
} // namespace vorlan
