/*
 * Checks what PlayerScreenState shows and does, with fake audio and a fake backend behind the
 * player. A test loads an item through the rig, feeds playback reports in through rig.audio, and
 * reads the screen's texts, flags and row models. Taps run the other way: a call on the screen
 * goes through the player and shows up in rig.audio.calls. That work may finish later, so a test
 * empties the recorded calls, taps, runs rig.settle() and only then looks. The fixture builds a
 * new rig, router and screen for each test.
 */
#include "app/app_router.h"
#include "app/screens/player_screen.h"
#include "player_rig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::PlayerRig;

class PlayerScreenStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.setPlayer(rig.player());
        screen.setRouter(&router);
        // No receiver object is named, so the connection lasts as long as the screen. The texts
        // are kept in order, and a test that compares the whole list also notices a message sent
        // twice.
        QObject::connect(&screen, &PlayerScreenState::message,
                         [this](const QString &text) { messages << text; });
    }

    // Reads one role from every queue row as text, in row order. QVariant turns a bool into "true"
    // or "false", which is why the expected columns are lists of strings.
    QStringList queueColumn(const char *role) const {
        QStringList out;
        for (const QVariantMap &row : screen.queue()->rows())
            out << row.value(QString::fromLatin1(role)).toString();
        return out;
    }
    // Returns the numbers of all marked chips, not just the first, so a comparison with a
    // one-element list fails when two chips are marked at once.
    QList<int> markedJumpChips() const {
        QList<int> out;
        for (const QVariantMap &chip : screen.jumpChips()->rows()) {
            if (chip.value("selected").toBool())
                out << chip.value("number").toInt();
        }
        return out;
    }

    // The rig and the router stand before the screen because members are destroyed in reverse
    // order: the screen, which was handed both in SetUp, goes before them.
    PlayerRig rig;
    AppRouter router;
    PlayerScreenState screen;
    QStringList messages;
};

TEST_F(PlayerScreenStateTest, NothingLoadedShowsTheEmptyStateAndGoBackLeaves) {
    EXPECT_FALSE(screen.hasItem());
    // Pushed above the start page, so leave() has a page to go back to and one root page must
    // remain.
    router.push("/player");
    screen.leave();
    EXPECT_EQ(router.location(), "/");
    EXPECT_EQ(router.rootPages().size(), 1);

    // Opened alone (as a notification does), there is nothing below: home instead.
    router.go("/player");
    ASSERT_FALSE(router.canPop());
    screen.leave();
    EXPECT_EQ(router.location(), "/");
    EXPECT_TRUE(router.shellShown());
}

// Plays a library track, a full surah and a verse playlist one after another on the same screen,
// so a text or row left over from the item before would show as a mismatch.
TEST_F(PlayerScreenStateTest, WhatEachKindOfItemShows) {
    struct Expected {
        const char *name;
        QString modeText, trackText, revelationText, speedNote, arabicName;
        bool spotlight, toggles, jumpCard;
        // Each column holds one entry per row, so comparing a column checks the number of rows as
        // well.
        QStringList queueNumbers, queueCurrent, queueTappable, queueDetail;
    };
    const auto verse7 = [](int n) { return QStringLiteral("Verse %1 \u2022 7 ayat total").arg(n); };

    // Played before the loop: step 0 loads nothing itself and checks this track.
    rig.playTrack("Morning recitation", "Some Reciter", 12);
    const Expected external{"external",
                            "Morning recitation",
                            "Track 1 of 1",
                            "Manual library",
                            "External source",
                            "",
                            false,
                            false,
                            false,
                            {"1"},
                            {"true"},
                            {"false"},
                            {"Morning recitation"}};

    const Surah fatihah = PlayerRig::surah(1, 7, "Al-Fatihah", "meccan", 1);
    // Made with 7 verses like Al-Fatihah, so both surahs can share the expected number and detail
    // columns.
    const Surah baqarah = PlayerRig::surah(2, 7, "Al-Baqarah", "medinan", 1);
    const QStringList seven{"1", "2", "3", "4", "5", "6", "7"};
    const QStringList sevenDetails{verse7(1), verse7(2), verse7(3), verse7(4),
                                   verse7(5), verse7(6), verse7(7)};
    const QStringList allTrue(7, "true");
    // A full surah marks no queue row as current, yet each row can be tapped; the jump card is
    // left out.
    const Expected full{"full surah",
                        "Full surah stream",
                        "Full surah",
                        "Medinan revelation",
                        "Juz 1",
                        QStringLiteral(u"الفاتحة"),
                        true,
                        true,
                        false,
                        seven,
                        QStringList(7, "false"),
                        allTrue,
                        sevenDetails};
    QStringList thirdCurrent(7, "false");
    // Index 2 is verse 3, the verse that step 2 starts from.
    thirdCurrent[2] = "true";
    const Expected verse{"verse mode",   "Ayah 3 of 7",
                         "Track 3 of 7", "Meccan revelation",
                         "Juz 1",        QStringLiteral(u"الفاتحة"),
                         true,           true,
                         true,           seven,
                         thirdCurrent,   allTrue,
                         sevenDetails};

    for (int step = 0; step < 3; ++step) {
        if (step == 1) {
            // The playlist is put in place before playSurah; its third argument is the number of
            // entries, here one for each verse.
            rig.playlistOf("afs", 2, 7);
            rig.playSurah(baqarah);
        } else if (step == 2) {
            rig.playFromVerse(fatihah, 3);
        }
        const Expected &e = step == 0 ? external : step == 1 ? full : verse;
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(screen.hasItem());
        EXPECT_EQ(screen.modeText(), e.modeText);
        EXPECT_EQ(screen.trackText(), e.trackText);
        EXPECT_EQ(screen.revelationText(), e.revelationText);
        EXPECT_EQ(screen.speedCardNote(), e.speedNote);
        EXPECT_EQ(screen.arabicName(), e.arabicName);
        EXPECT_EQ(screen.showSpotlight(), e.spotlight);
        EXPECT_EQ(screen.showVerseToggles(), e.toggles);
        EXPECT_EQ(screen.showJumpCard(), e.jumpCard);
        EXPECT_EQ(queueColumn("number"), e.queueNumbers);
        EXPECT_EQ(queueColumn("current"), e.queueCurrent);
        EXPECT_EQ(queueColumn("tappable"), e.queueTappable);
        EXPECT_EQ(queueColumn("detail"), e.queueDetail);
        // What a screen reader says of a row names its surah first.
        if (step > 0) {
            EXPECT_EQ(queueColumn("label").value(2),
                      (step == 1 ? QStringLiteral("Al-Baqarah, verse 3 of 7")
                                 : QStringLiteral("Al-Fatihah, verse 3 of 7")));
        }
    }
    // The last item of the loop, verse 3 of Al-Fatihah, is still loaded here, so these lines read
    // the screen in verse mode.
    EXPECT_EQ(markedJumpChips(), QList<int>{3});
    EXPECT_EQ(screen.modeChipText(), "Switch to full surah");
    EXPECT_EQ(screen.heroPalette(), playerPaletteForSeed("Al-Fatihah:Mishary Alafasy"));
}

TEST_F(PlayerScreenStateTest, ABlankArabicNameIsLeftOut) {
    // The Arabic name is three spaces, which must count as no name at all; the juz in the speed
    // card is not affected.
    rig.playSurah(PlayerRig::surah(3, 3, "Ali 'Imran", "medinan", 3, "   "));
    EXPECT_EQ(screen.arabicName(), "");
    EXPECT_EQ(screen.speedCardNote(), "Juz 3");
}

TEST_F(PlayerScreenStateTest, StatusFollowsBufferingThenLoadingThenPlaying) {
    rig.playSurah(PlayerRig::surah(1, 7));
    using PS = platform::AudioPlayer::ProcessingState;
    // Loading and buffering win over the playing flag in the status and the icon, while the label
    // follows the flag alone: buffering with playing false shows the spinner but is still labelled
    // "Play".
    const struct {
        PS processing;
        bool playing;
        const char *status;
        bool busy;
        const char *icon;
        const char *label;
    } cases[] = {
        {PS::Ready, true, "Playing", false, "pause", "Pause"},
        {PS::Ready, false, "Paused", false, "play", "Play"},
        {PS::Loading, true, "Loading", true, "spinner", "Pause"},
        {PS::Buffering, true, "Buffering", true, "spinner", "Pause"},
        {PS::Buffering, false, "Buffering", true, "spinner", "Play"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        rig.audio.setState(c.processing);
        rig.audio.reportPlaying(c.playing);
        EXPECT_EQ(screen.statusText(), c.status);
        EXPECT_EQ(screen.busy(), c.busy);
        EXPECT_EQ(screen.playPauseIcon(), c.icon);
        EXPECT_EQ(screen.playPauseLabel(), c.label);
    }
}

TEST(PlayerSpeed, LabelsAndSelection) {
    // Decimals that add nothing are dropped: 1.5 gives "1.5x" and 1.005 gives "1x". The zero in
    // 10.0's whole part must survive, so "10x" guards against cutting zeros too far.
    const std::pair<double, const char *> labels[] = {{0.75, "0.75x"}, {1.0, "1x"},   {1.25, "1.25x"},
                                                      {1.5, "1.5x"},   {2.0, "2x"},   {0.5, "0.5x"},
                                                      {1.1, "1.1x"},   {1.005, "1x"}, {10.0, "10x"}};
    for (const auto &[speed, label] : labels)
        EXPECT_EQ(playerSpeedLabel(speed), label) << speed;

    // A speed matches a chip when it lies within about 0.01 of it, on either side: 0.991 and
    // 1.0099 match 1.0, while 1.01 does not.
    const struct {
        double speed;
        double choice;
        bool selected;
    } cases[] = {{1.0, 1.0, true},   {1.005, 1.0, true}, {1.0099, 1.0, true}, {1.01, 1.0, false},
                 {0.991, 1.0, true}, {1.25, 1.0, false}, {1.25, 1.25, true},  {1.25, 1.5, false}};
    for (const auto &c : cases)
        EXPECT_EQ(playerSpeedSelected(c.speed, c.choice), c.selected) << c.speed << " " << c.choice;
}

TEST_F(PlayerScreenStateTest, SpeedChipsFollowThePlayersSpeed) {
    rig.playSurah(PlayerRig::surah(1, 7));
    // Gathers the labels of all marked chips, so a one-element result also shows that the old chip
    // lost its mark.
    const auto selected = [&] {
        QStringList out;
        for (const QVariantMap &chip : screen.speedChips()->rows()) {
            if (chip.value("selected").toBool())
                out << chip.value("label").toString();
        }
        return out;
    };
    EXPECT_EQ(selected(), QStringList{"1x"});
    // A reported speed that is slightly off must keep the 1x chip marked.
    rig.audio.reportSpeed(1.005);
    EXPECT_EQ(selected(), QStringList{"1x"});
    rig.audio.calls.clear();
    // The argument is the chip's index, not a speed: index 2 is the 1.25x chip.
    screen.tapSpeedChip(2);
    rig.settle();
    EXPECT_TRUE(rig.audio.calls.contains("speed 1.25"));
    EXPECT_EQ(selected(), QStringList{"1.25x"});
}

TEST_F(PlayerScreenStateTest, DraggingPreviewsAndReleasingSeeks) {
    rig.backend.playlists.clear();
    // Set before the load. With 120 s, a position of 30 s is a progress of 0.25 and 90 s buffered
    // is 0.75.
    rig.audio.durationOnLoad = 120s;
    rig.playSurah(PlayerRig::surah(1, 7));
    rig.audio.reportPosition(30s);
    rig.audio.reportBuffered(90s);
    EXPECT_TRUE(screen.sliderEnabled());
    EXPECT_DOUBLE_EQ(screen.effectiveProgress(), 0.25);
    EXPECT_DOUBLE_EQ(screen.bufferedProgress(), 0.75);
    EXPECT_EQ(screen.elapsedText(), "0:30");
    EXPECT_EQ(screen.durationText(), "2:00");
    // 30.9 s would be 0.2575 of the track, but the slider stays on the whole second, 30 / 120 =
    // 0.25.
    rig.audio.reportPosition(30900ms);
    EXPECT_DOUBLE_EQ(screen.sliderProgress(), 0.25) << "the slider waits for the clock";

    rig.audio.calls.clear();
    screen.beginDrag(0.4);
    screen.dragTo(0.5);
    // While a drag lasts, its preview replaces the playback position: half of 120 s reads 1:00,
    // and the report of 31 s below does not change it.
    EXPECT_EQ(screen.elapsedText(), "1:00");
    EXPECT_DOUBLE_EQ(screen.effectiveProgress(), 0.5);
    EXPECT_DOUBLE_EQ(screen.sliderProgress(), 0.5);
    EXPECT_EQ(screen.previewProgressValue().toDouble(), 0.5);
    rig.audio.reportPosition(31s); // playback goes on meanwhile
    EXPECT_EQ(screen.elapsedText(), "1:00");
    rig.settle();
    // The calls are joined so that a seek to any position is found; contains() on the list itself
    // would match only a whole entry such as "seek 60000".
    EXPECT_FALSE(rig.audio.calls.join(",").contains("seek")) << "no seek while dragging";

    // Releasing drops the preview and seeks to 0.5 * 120000 = 60000 ms. The elapsed text must
    // still read 1:00 afterwards, now from the player's position instead of the preview.
    screen.endDrag(0.5);
    EXPECT_FALSE(screen.previewProgress());
    rig.settle();
    EXPECT_TRUE(rig.audio.calls.contains("seek 60000")) << rig.audio.calls.join(",").toStdString();
    EXPECT_EQ(screen.elapsedText(), "1:00");
}

// Without a length, a fraction of the slider cannot be turned into a position. So beginDrag sets
// no preview and endDrag seeks nowhere, while the elapsed time keeps following playback.
TEST_F(PlayerScreenStateTest, WithoutADurationTheSliderTakesNoDrag) {
    rig.audio.durationOnLoad = std::nullopt;
    rig.playSurah(PlayerRig::surah(1, 7));
    rig.audio.reportPosition(7s);
    rig.audio.reportBuffered(9s);
    EXPECT_FALSE(screen.sliderEnabled());
    EXPECT_EQ(screen.durationText(), "0:00");
    EXPECT_DOUBLE_EQ(screen.bufferedProgress(), 0);
    screen.beginDrag(0.5);
    EXPECT_FALSE(screen.previewProgress());
    EXPECT_EQ(screen.elapsedText(), "0:07");
    // With no preview set, the preview position falls back to the playback position, 7 s.
    EXPECT_EQ(screen.previewPositionMs(), 7000);
    rig.audio.calls.clear();
    screen.endDrag(0.5);
    rig.settle();
    EXPECT_FALSE(rig.audio.calls.join(",").contains("seek"));
}

TEST_F(PlayerScreenStateTest, QueueRowTaps) {
    const Surah surah = PlayerRig::surah(36, 7, "Ya-Sin");
    rig.playlistOf("afs", 36, 7);
    // Rows count from 0 and verses from 1: row 4 is verse 5 and row 5 is verse 6. The queue has
    // seven rows, so row 7 is the first one past its end.
    const struct {
        const char *name;
        bool fullSurah;
        bool versePlayback;
        int row;
        std::optional<int> playingVerse; // none: nothing new was loaded
        bool message;
    } cases[] = {
        {"full surah: verse playback from the row", true, true, 4, 5, false},
        {"full surah without verse playback", true, false, 4, std::nullopt, true},
        {"verse mode: jump", false, true, 5, 6, false},
        {"past the rows", false, true, 7, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The flag says whether this reciter offers verse playback. Without it, a tap on a full
        // surah's row loads nothing and sends the message instead.
        const Reciter reciter = PlayerRig::reciter(c.versePlayback);
        if (c.fullSurah)
            rig.playSurah(surah, reciter);
        else
            rig.playFromVerse(surah, 1, reciter);
        // Emptied in each round, so that only this tap's message is compared.
        messages.clear();
        // An unchanged audio URL is the sign that the tap loaded nothing new.
        const QString before = rig.state().nowPlaying()->audioUrl();
        screen.tapQueueRow(c.row);
        rig.settle();
        const NowPlaying &now = *rig.state().nowPlaying();
        if (c.playingVerse) {
            EXPECT_FALSE(now.isFullSurahMode());
            EXPECT_EQ(now.verseNumber(), *c.playingVerse);
        } else {
            EXPECT_EQ(now.audioUrl(), before);
        }
        EXPECT_EQ(messages, c.message ? QStringList{kVersePlaybackUnavailable} : QStringList{});
    }

    rig.playTrack("Track", "Reciter");
    const QString before = rig.state().nowPlaying()->audioUrl();
    rig.audio.calls.clear();
    screen.tapQueueRow(0);
    rig.settle();
    EXPECT_TRUE(rig.audio.calls.isEmpty()) << "a library row takes no taps";
    EXPECT_EQ(rig.state().nowPlaying()->audioUrl(), before);
}

TEST_F(PlayerScreenStateTest, TheModeChipSwitchesOrSaysWhyNot) {
    const Surah surah = PlayerRig::surah(1, 7, "Al-Fatihah");
    // Starts at verse 4, so that switching to the full surah and back can show that the old verse
    // is not returned to.
    rig.playFromVerse(surah, 4);
    screen.tapModeChip();
    rig.settle();
    EXPECT_TRUE(rig.state().nowPlaying()->isFullSurahMode());
    EXPECT_EQ(screen.modeChipText(), "Switch to verse mode");

    screen.tapModeChip();
    rig.settle();
    EXPECT_FALSE(rig.state().nowPlaying()->isFullSurahMode());
    EXPECT_EQ(rig.state().nowPlaying()->verseNumber(), 1) << "verse playback starts at the first verse";

    // Loads the full surah with a reciter who has no verse playback, so the chip must leave the
    // mode alone. The list then holds one message, which also shows that the two switches before
    // it sent none.
    rig.playSurah(surah, PlayerRig::reciter(false));
    screen.tapModeChip();
    rig.settle();
    EXPECT_TRUE(rig.state().nowPlaying()->isFullSurahMode());
    EXPECT_EQ(messages, QStringList{kVersePlaybackUnavailable});
}

TEST_F(PlayerScreenStateTest, JumpChipsRunOverTheSurahNotThePlaylist) {
    // A playlist shorter than the surah: the chips still count the surah's verses.
    rig.playlistOf("afs", 18, 4);
    // The surah has 7 verses and the playlist 4, so the chip count and the queue count differ.
    rig.playFromVerse(PlayerRig::surah(18, 7, "Al-Kahf"), 2);
    EXPECT_EQ(screen.jumpChips()->count(), 7);
    EXPECT_EQ(markedJumpChips(), QList<int>{2});
    EXPECT_EQ(screen.queue()->count(), 4);

    // 5 and 7 have chips but no playlist entry, 8 lies past the surah and 0 before its first
    // verse. Each must be ignored and leave verse 2 playing.
    for (int beyond : {5, 7, 8, 0}) {
        rig.audio.calls.clear();
        screen.tapJumpChip(beyond);
        rig.settle();
        EXPECT_TRUE(rig.audio.calls.isEmpty()) << beyond;
        EXPECT_EQ(rig.state().nowPlaying()->verseNumber(), 2) << beyond;
    }
    // Verse 4 is the playlist's last entry, so it is the highest jump that still works.
    screen.tapJumpChip(4);
    rig.settle();
    EXPECT_EQ(rig.state().nowPlaying()->verseNumber(), 4);
    EXPECT_EQ(markedJumpChips(), QList<int>{4});
}

// Several position reports a second: they may move the timeline, and nothing else.
TEST_F(PlayerScreenStateTest, APositionReportTouchesOnlyTheTimeline) {
    rig.playlistOf("afs", 2, 286);
    rig.playFromVerse(PlayerRig::surah(2, 286, "Al-Baqarah"), 10);
    // Reported before the spies are attached, so the clock already stands at 0:01 when counting
    // starts.
    rig.audio.reportPosition(1s);
    const auto watch = [this](auto signal) { return std::make_unique<QSignalSpy>(&screen, signal); };
    auto item = watch(&PlayerScreenState::itemChanged);
    auto status = watch(&PlayerScreenState::statusChanged);
    auto controls = watch(&PlayerScreenState::controlsChanged);
    auto error = watch(&PlayerScreenState::errorChanged);
    auto progress = watch(&PlayerScreenState::progressChanged);
    auto slider = watch(&PlayerScreenState::sliderProgressChanged);
    auto times = watch(&PlayerScreenState::timesChanged);
    // Tells a rebuilt list (modelReset) from rows changed in place (dataChanged). A reset would
    // make a view create its rows again.
    struct ModelSpy {
        QSignalSpy resets, changes;
        explicit ModelSpy(QAbstractItemModel *model)
            : resets(model, &QAbstractItemModel::modelReset),
              changes(model, &QAbstractItemModel::dataChanged) {}
    };
    ModelSpy queue(screen.queue());
    ModelSpy jumps(screen.jumpChips());

    // Both reports stay within second 1, so only the progress moves. The report of 2100 ms below
    // crosses into 0:02, which moves the clock and the slider once each.
    rig.audio.reportPosition(1200ms);
    rig.audio.reportPosition(1400ms);
    EXPECT_EQ(progress->count(), 2);
    EXPECT_EQ(times->count(), 0) << "0:01 still";
    EXPECT_EQ(slider->count(), 0) << "the slider moves with the clock";
    rig.audio.reportPosition(2100ms);
    EXPECT_EQ(times->count(), 1) << "0:02";
    EXPECT_EQ(slider->count(), 1);
    for (auto *spy : {item.get(), status.get(), controls.get(), error.get()})
        EXPECT_EQ(spy->count(), 0);
    for (auto *spy : {&queue, &jumps}) {
        EXPECT_EQ(spy->resets.count(), 0);
        EXPECT_EQ(spy->changes.count(), 0);
    }

    // Past four seconds previous restarts the track: the controls hear of it once.
    rig.audio.reportPosition(4500ms);
    rig.audio.reportPosition(4700ms);
    EXPECT_EQ(controls->count(), 0) << "verse 10 could go back already";

    // Another verse moves two rows of each list, and rebuilds neither.
    test::runTask(rig.notifier->jumpToVerse(11));
    EXPECT_EQ(queue.resets.count(), 0);
    EXPECT_EQ(jumps.resets.count(), 0);
    // One change takes the mark from verse 10's row and the other gives it to verse 11's, at index
    // 10.
    EXPECT_EQ(queue.changes.count(), 2);
    EXPECT_EQ(jumps.changes.count(), 2);
    EXPECT_EQ(queueColumn("current").indexOf("true"), 10);
    EXPECT_EQ(markedJumpChips(), QList<int>{11});
    EXPECT_GE(item->count(), 1);

    // Another surah is another list.
    rig.playFromVerse(PlayerRig::surah(1, 7, "Al-Fatihah"), 1);
    // One reset covers the whole replacement, though the list shrinks from 286 rows to 7.
    EXPECT_EQ(queue.resets.count(), 1);
    EXPECT_EQ(screen.queue()->count(), 7);
    EXPECT_EQ(screen.jumpChips()->count(), 7);
}

TEST_F(PlayerScreenStateTest, TransportControls) {
    rig.playFromVerse(PlayerRig::surah(1, 7), 1);
    EXPECT_FALSE(screen.canSkipBackward());
    EXPECT_TRUE(screen.canSkipForward());
    rig.audio.calls.clear();
    // Called directly, past any disabled button, so previous() itself has to check that there is
    // something to go back to.
    screen.previous();
    rig.settle();
    EXPECT_TRUE(rig.audio.calls.isEmpty()) << "a disabled control does nothing";
    screen.next();
    rig.settle();
    EXPECT_EQ(rig.state().nowPlaying()->verseNumber(), 2);

    // The icon alone does not tell the states apart: "repeat" stands for both the first active
    // mode and the inactive one, so each step checks the flag too.
    const struct {
        const char *icon;
        bool active;
    } loop[] = {{"repeat", true}, {"repeatOne", true}, {"repeat", false}};
    EXPECT_EQ(screen.loopIcon(), "repeat");
    EXPECT_FALSE(screen.loopActive());
    for (const auto &step : loop) {
        screen.cycleLoopMode();
        EXPECT_EQ(screen.loopIcon(), step.icon);
        EXPECT_EQ(screen.loopActive(), step.active);
    }
    screen.toggleRepeatVerse();
    EXPECT_TRUE(screen.repeatVerseActive());

    // Playback must be reported as running first, or the toggle would have nothing to pause. The
    // exact comparison allows no other call beside "pause".
    rig.audio.reportPlaying(true);
    rig.audio.calls.clear();
    screen.togglePlayPause();
    rig.settle();
    EXPECT_EQ(rig.audio.calls, QStringList{"pause"});
}

TEST_F(PlayerScreenStateTest, TheErrorBoxShowsOnlyARealText) {
    // Kept as an exception_ptr for the backend to raise when a playlist is asked for. The box
    // shows the exception's text, not its status code 404.
    rig.backend.playlistFailure =
        std::make_exception_ptr(ApiException(QStringLiteral("Playlist is gone."), 404));
    rig.playSurah(PlayerRig::surah(1, 7));
    EXPECT_TRUE(screen.showError());
    EXPECT_EQ(screen.errorText(), "Playlist is gone.");

    // The next update without an error takes the box away.
    rig.backend.playlistFailure = nullptr;
    rig.playSurah(PlayerRig::surah(2, 3));
    EXPECT_FALSE(screen.showError());

    // Asks the static function directly with a hand-made state: an error of nothing but spaces and
    // a line break gives an empty text.
    EXPECT_EQ(PlayerScreenState::errorTextFor(PlayerState().copyWith({.error = QStringLiteral("  \n ")})),
              "");
    EXPECT_EQ(PlayerScreenState::errorTextFor(PlayerState().copyWith({.error = QStringLiteral("x")})), "x");
}

TEST_F(PlayerScreenStateTest, TheOptionsRestartOrCloseAndLeave) {
    rig.audio.durationOnLoad = 60s;
    rig.playSurah(PlayerRig::surah(1, 7));
    rig.audio.reportPosition(20s);
    rig.audio.calls.clear();
    screen.restartFromBeginning();
    rig.settle();
    EXPECT_TRUE(rig.audio.calls.contains("seek 0"));

    // Puts a page other than home below the player, so that going back one page differs from going
    // home.
    router.push("/surah/1");
    router.push("/player");
    screen.closePlayer();
    EXPECT_EQ(router.location(), "/surah/1") << "the screen leaves at once";
    // Closing the player may still be running after the screen has left, so the test waits for the
    // item to go before it looks for "stop".
    ASSERT_TRUE(test::waitUntil([&] { return !rig.state().nowPlaying(); }));
    EXPECT_TRUE(rig.audio.calls.contains("stop"));
    EXPECT_FALSE(screen.hasItem());
}

} // namespace
} // namespace vorlan
