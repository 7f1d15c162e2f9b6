/*
 * Plays generated tones through a real media backend and checks what the player reports about
 * state, position, speed and failures. The fixture writes a short WAV file, setSource loads it,
 * and play then moves the position through signals delivered by the event loop, so tests wait with
 * test::waitUntil instead of reading a value straight away. A call that fails throws
 * platform::PlatformError out of test::runTask, and the tests that count errorOccurred expect it
 * to stay silent for such failures. Timing checks leave a margin, because playback runs in real
 * time.
 */
#include "host/plugins/qt_audio_player.h"
#include "platform/platform_error.h"
#include "task_runner.h"
#include "temp_dir.h"
#include "tone_wav.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace vorlan::plugins {
namespace {

using namespace std::chrono_literals;
using State = platform::AudioPlayer::ProcessingState;

// Returns void because ASSERT_TRUE needs that, and a failed assertion leaves only this helper. The
// QFile closes on return, so the whole tone is on disk before a player opens it.
void writeTone(const QString &path, std::chrono::milliseconds length) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::toneWav(length));
}

class QtAudioPlayerTest : public ::testing::Test {
protected:
    // Runs before the first fixture and its player are constructed, and a value already in the
    // environment is kept.
    static void SetUpTestSuite() {
        // The test runner sets it; a direct run of this program must not reach the FFmpeg backend.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    void SetUp() override { writeTone(dir.file("tone.wav"), 1500ms); }

    QUrl tone() const { return QUrl::fromLocalFile(dir.file("tone.wav")); }
    // The title doubles as the id, so a test can tell by title alone which load won.
    static platform::MediaItem item(const QString &title) {
        platform::MediaItem item;
        item.id = title;
        item.title = title;
        return item;
    }

    // Declared before the player, so it is destroyed after it and the tone still exists while the
    // player shuts down.
    test::TempDir dir;
    QtAudioPlayer player;
};

TEST_F(QtAudioPlayerTest, PlaysAFileToItsEndWhileThePositionAdvances) {
    QSignalSpy items(&player, &platform::AudioPlayer::mediaItemChanged);
    QSignalSpy errors(&player, &platform::AudioPlayer::errorOccurred);
    QList<std::chrono::milliseconds> positions;
    // The recorders are connected before setSource, otherwise the Loading state expected first
    // would be missed.
    QList<State> states;
    QObject::connect(&player, &platform::AudioPlayer::positionChanged,
                     [&](auto position) { positions << position; });
    QObject::connect(&player, &platform::AudioPlayer::processingStateChanged,
                     [&](State state) { states << state; });

    test::runTask(player.setSource(tone(), item("Al-Fatiha")));
    EXPECT_EQ(player.processingState(), State::Ready);
    EXPECT_TRUE(player.hasSource());
    EXPECT_EQ(player.mediaItem().title, "Al-Fatiha");
    ASSERT_EQ(items.count(), 1);
    // The duration is waited for separately, as a finished load does not promise that it is known
    // yet.
    ASSERT_TRUE(test::waitUntil([&] { return player.duration().has_value(); }));
    EXPECT_NEAR(double(player.duration()->count()), 1500.0, 50.0);

    test::runTask(player.play());
    EXPECT_TRUE(test::waitUntil([&] { return player.playing(); }));
    ASSERT_TRUE(test::waitUntil([&] { return player.processingState() == State::Completed; }, 15s));
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(states.first(), State::Loading);
    EXPECT_EQ(states.last(), State::Completed);

    // The position moved forward through the track, not straight to its end.
    const auto inside = std::count_if(positions.begin(), positions.end(),
                                      [&](auto p) { return p > 0ms && p < *player.duration(); });
    // Counts only positions strictly between the start and the end: reports of 0 and then 1500 ms
    // would give none.
    EXPECT_GE(inside, 3);
    // Has to come before the seek below, since the same list goes on recording and a jump back to
    // 0 would break the order.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(player.bufferedPosition(), *player.duration());

    // Played again from the start, as a repeat does after the end.
    test::runTask(player.seek(0ms));
    test::runTask(player.play());
    // Completed is left over from the first pass. Without waiting for it to go, the next wait
    // could succeed at once without a second playback.
    EXPECT_TRUE(test::waitUntil([&] { return player.processingState() != State::Completed; }));
    ASSERT_TRUE(test::waitUntil([&] { return player.processingState() == State::Completed; }, 15s));
}

TEST_F(QtAudioPlayerTest, TheSameAddressLoadsAgain) {
    test::runTask(player.setSource(tone(), item("first")));
    // The address is unchanged, so a load that waited for a change of source would never finish;
    // the new item must be taken over as well.
    test::runTask(player.setSource(tone(), item("again")));
    EXPECT_EQ(player.processingState(), State::Ready);
    EXPECT_EQ(player.mediaItem().title, "again");
}

TEST_F(QtAudioPlayerTest, ASourceThatCannotLoadFailsItsSetSourceOnly) {
    QSignalSpy errors(&player, &platform::AudioPlayer::errorOccurred);
    try {
        test::runTask(player.setSource(QUrl::fromLocalFile(dir.file("missing.wav")), item("missing")));
        FAIL() << "a missing file loaded";
    } catch (const platform::PlatformError &error) {
        EXPECT_FALSE(error.code().isEmpty());
    }
    EXPECT_EQ(player.processingState(), State::Idle);
    EXPECT_FALSE(player.playing());
    // Keeps the event loop running for a while, so that a late second report could still arrive
    // before the count is checked.
    test::spinFor(200ms);
    EXPECT_EQ(errors.count(), 0) << "the failure was reported twice";

    QFile junk(dir.file("junk.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Without a RIFF header this is no WAV file despite its name: the file exists and opens, but
    // holds nothing playable.
    junk.write(QByteArray(20000, '\x7f'));
    junk.close();
    EXPECT_THROW(test::runTask(player.setSource(QUrl::fromLocalFile(dir.file("junk.wav")), {})),
                 platform::PlatformError);

    // An empty address and a relative one without a scheme are both refused under one fixed code.
    for (const QUrl &bad : {QUrl(), QUrl("no-scheme/file.mp3")}) {
        try {
            test::runTask(player.setSource(bad, {}));
            FAIL() << bad.toString().toStdString();
        } catch (const platform::PlatformError &error) {
            EXPECT_EQ(error.code(), "invalid_source");
        }
    }
    // A good source afterwards loads as usual.
    test::runTask(player.setSource(tone(), {}));
    EXPECT_EQ(player.processingState(), State::Ready);
}

TEST_F(QtAudioPlayerTest, AfterAGoodRecordingAMissingOrNonAudioOneStillFails) {
    QSignalSpy errors(&player, &platform::AudioPlayer::errorOccurred);
    QFile junk(dir.file("junk.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(20000, '\x7f'));
    junk.close();
    const QUrl failing[] = {QUrl::fromLocalFile(dir.file("missing.wav")),
                            QUrl::fromLocalFile(dir.file("junk.wav"))};

    // Twice round, so that a failure of one round has the chance to reach the next good load.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        test::runTask(player.setSource(tone(), item("good")));
        test::runTask(player.play());
        // Waits for real progress, so the bad source replaces one that is playing and not merely
        // loaded.
        ASSERT_TRUE(test::waitUntil([&] { return player.position() > 0ms; }));
        for (const QUrl &bad : failing) {
            SCOPED_TRACE(bad.fileName().toStdString());
            try {
                test::runTask(player.setSource(bad, item("bad")));
                ADD_FAILURE() << "counted as loaded";
            } catch (const platform::PlatformError &error) {
                // The good load had already finished, so nothing was overtaken; "interrupted" is
                // the code for a load replaced by a newer one.
                EXPECT_NE(error.code(), "interrupted");
            }
            EXPECT_FALSE(player.playing());
            EXPECT_EQ(player.processingState(), State::Idle);
        }
    }
    // The good recording afterwards loads and plays with no failure of the junk file on it.
    test::runTask(player.setSource(tone(), item("good")));
    test::runTask(player.play());
    EXPECT_TRUE(test::waitUntil([&] { return player.position() > 300ms; }));
    EXPECT_TRUE(player.playing());
    // On failure the second argument of the first recorded report is printed.
    EXPECT_EQ(errors.count(), 0) << errors.value(0).value(1).toString().toStdString();
}

// Playback's advance per second of wall time, from `play` on, both taken as each report arrives.
double measuredRate(platform::AudioPlayer &player) {
    // Started by the first position above zero and not by play, so the time the backend needs to
    // start up does not lower the rate.
    QElapsedTimer clock;
    std::optional<qint64> start;
    std::pair<qint64, qint64> last{0, 0};
    // Context object of the connection: its destruction on return disconnects the lambda, which
    // refers to local variables and must not run after them.
    QObject guard;
    QObject::connect(&player, &platform::AudioPlayer::positionChanged, &guard,
                     [&](std::chrono::milliseconds position) {
                         if (position <= 0ms)
                             return;
                         if (!start) {
                             clock.start();
                             start = position.count();
                         }
                         // Overwritten by each report, so clock and position always belong to the
                         // same moment.
                         last = {clock.elapsed(), position.count()};
                     });
    test::runTask(player.play());
    // Measures for at least 1.5 s of wall time. A timeout gives 0.0, which fails the caller's
    // lower bound.
    if (!test::waitUntil([&] { return start && last.first >= 1500; }, 15s))
        return 0.0;
    // With a start at 40 ms and a last report of 2290 ms after 1500 ms, this is 2250 / 1500 = 1.5.
    return double(last.second - *start) / double(last.first);
}

TEST_F(QtAudioPlayerTest, TheChosenSpeedHoldsForEverySource) {
    // At speed 1.5 this lasts 4 s, well beyond the measuring time; the fixture's tone would end
    // after 1 s.
    writeTone(dir.file("long.wav"), 6000ms);
    const QUrl longTone = QUrl::fromLocalFile(dir.file("long.wav"));
    const struct {
        const char *name;
        std::function<void()> prepare;
    } cases[] = {
        {"the source after one that played",
         [&] {
             test::runTask(player.setSpeed(1.5));
             test::runTask(player.setSource(tone(), item("first")));
             test::runTask(player.play());
             ASSERT_TRUE(test::waitUntil([&] { return player.position() > 0ms; }));
             test::runTask(player.setSource(longTone, item("second")));
         }},
        {"chosen while the source waits to play",
         [&] {
             test::runTask(player.setSource(longTone, item("waiting")));
             test::runTask(player.setSpeed(1.5));
         }},
        {"chosen while paused",
         [&] {
             test::runTask(player.setSource(longTone, item("paused")));
             test::runTask(player.play());
             ASSERT_TRUE(test::waitUntil([&] { return player.position() > 0ms; }));
             test::runTask(player.pause());
             test::runTask(player.setSpeed(1.5));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets speed and source, so a case cannot pass on the speed chosen by the one before it.
        player.dispose();
        c.prepare();
        const double rate = measuredRate(player);
        // Lies between normal speed and 1.5, leaving room for jitter. The measured rate is needed
        // because speed() could report the setting while playback ignores it.
        EXPECT_GT(rate, 1.2) << "played at " << rate;
        EXPECT_EQ(player.speed(), 1.5);
    }
}

TEST_F(QtAudioPlayerTest, ANewerSourceInterruptsTheOneStillLoading) {
    writeTone(dir.file("other.wav"), 500ms);
    auto first = player.setSource(tone(), item("first"));
    // Called before the event loop gets to run for the first task, so that load is still open when
    // it is replaced.
    auto second = player.setSource(QUrl::fromLocalFile(dir.file("other.wav")), item("second"));
    try {
        test::runTask(std::move(first));
        FAIL() << "the older load completed";
    } catch (const platform::PlatformError &error) {
        EXPECT_EQ(error.code(), "interrupted");
    }
    test::runTask(std::move(second));
    // The failure of the older load must not clear or overwrite what the newer one has set.
    EXPECT_EQ(player.source(), QUrl::fromLocalFile(dir.file("other.wav")));
    EXPECT_EQ(player.mediaItem().title, "second");
}

TEST_F(QtAudioPlayerTest, ALoadStillWaitingWhenThePlayerIsReleasedFails) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disposed");
        // Held by pointer so that the player can be destroyed while its load task lives on. The
        // task must then still end with an error instead of waiting forever.
        auto released = std::make_unique<QtAudioPlayer>();
        auto load = released->setSource(tone(), item("waiting"));
        if (destroy)
            released.reset();
        else
            released->dispose();
        try {
            test::runTask(std::move(load));
            FAIL() << "the load completed";
        } catch (const platform::PlatformError &error) {
            EXPECT_EQ(error.code(), "disposed");
        }
        // Only a disposed player still exists to be asked; after destruction the pointer is null.
        if (released) {
            EXPECT_FALSE(released->hasSource());
        }
    }
}

TEST_F(QtAudioPlayerTest, LoopOneRepeatsWithoutCompletingAtTheChosenSpeed) {
    QSignalSpy speeds(&player, &platform::AudioPlayer::speedChanged);
    test::runTask(player.setLoopMode(platform::AudioPlayer::LoopMode::One));
    test::runTask(player.setSpeed(2.0));
    EXPECT_EQ(player.speed(), 2.0);
    ASSERT_EQ(speeds.count(), 1);

    test::runTask(player.setSource(tone(), {}));
    QList<State> states;
    bool wrapped = false;
    std::chrono::milliseconds last{0};
    QObject::connect(&player, &platform::AudioPlayer::processingStateChanged,
                     [&](State state) { states << state; });
    // A drop of more than 300 ms counts as a new pass: from 1450 to 20, 320 < 1450 holds. A small
    // step back from 700 to 650 does not, as 950 < 700 is false.
    QObject::connect(&player, &platform::AudioPlayer::positionChanged, [&](auto position) {
        wrapped = wrapped || position + 300ms < last;
        last = position;
    });
    test::runTask(player.play());
    // At double speed one pass takes 0.75 s.
    EXPECT_TRUE(test::waitUntil([&] { return wrapped; }, 6s));
    // The end of a pass must not show up as Completed, even briefly, hence the recorded list and
    // not just the current state.
    EXPECT_FALSE(states.contains(State::Completed));
    EXPECT_TRUE(player.playing());
}

TEST_F(QtAudioPlayerTest, ControlsNeedASourceAndDisposeReturnsToAFreshPlayer) {
    EXPECT_THROW(test::runTask(player.play()), platform::PlatformError);
    EXPECT_THROW(test::runTask(player.seek(1s)), platform::PlatformError);
    // Zero itself is refused, not the missing source: 1.5 is accepted below while there is still
    // none.
    EXPECT_THROW(test::runTask(player.setSpeed(0.0)), platform::PlatformError);
    test::runTask(player.pause()); // nothing to pause is no failure
    test::runTask(player.stop());

    test::runTask(player.setSpeed(1.5));
    test::runTask(player.setLoopMode(platform::AudioPlayer::LoopMode::One));
    test::runTask(player.setSource(tone(), item("loaded")));
    test::runTask(player.play());
    // Speed, loop mode and position have all left their defaults by now, so the checks after
    // dispose can tell a reset from values never changed.
    ASSERT_TRUE(test::waitUntil([&] { return player.position() > 0ms; }));

    player.dispose();
    EXPECT_FALSE(player.hasSource());
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.position(), 0ms);
    EXPECT_FALSE(player.duration().has_value());
    EXPECT_EQ(player.processingState(), State::Idle);
    EXPECT_EQ(player.speed(), 1.0);
    EXPECT_EQ(player.loopMode(), platform::AudioPlayer::LoopMode::Off);

    // The disposed player is used again on purpose: dispose empties it but does not end its use.
    test::runTask(player.setSource(tone(), {}));
    test::runTask(player.clearSource());
    EXPECT_FALSE(player.hasSource());
    EXPECT_EQ(player.processingState(), State::Idle);
    EXPECT_THROW(test::runTask(player.play()), platform::PlatformError);
}

TEST_F(QtAudioPlayerTest, WithoutItsMediaModuleOnlyASourceFailsAndClearly) {
    // Construction succeeds although the module path does not exist. Speed and stop work without
    // it, and the failure comes only with the first source.
    QtAudioPlayer alone(dir.file("no-such-module.so"));
    test::runTask(alone.setSpeed(1.25));
    test::runTask(alone.stop());
    try {
        test::runTask(alone.setSource(tone(), item("tone")));
        ADD_FAILURE() << "a source loaded without the media module";
    } catch (const platform::PlatformError &error) {
        EXPECT_EQ(error.code(), QStringLiteral("audio_unavailable"));
    }
    EXPECT_FALSE(alone.hasSource());
    EXPECT_EQ(alone.processingState(), State::Idle);
    // The speed chosen earlier outlives the failed load.
    EXPECT_EQ(alone.speed(), 1.25);
}

} // namespace
} // namespace vorlan::plugins
