/*
 * Stands in for a real player without touching any media: commands change plain fields and emit
 * the matching signals, and a test steers them through public switches. A load moves the state
 * from Loading to Ready, fails with a scripted code, or waits on a gate until the test opens or
 * fails it. The gates in m_held link the two sides, since the loading coroutine waits on the same
 * object that the test releases. The report methods let a test push changes that no command
 * caused, and the commands go through several of them too, so both look alike to a listener.
 */
#pragma once

#include "platform/audio_player.h"
#include "platform/platform_error.h"
#include "test_gate.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace vorlan::test {

// An audio player whose loads and reports a test scripts. Every call is recorded in `calls`
// ("setSource <url>", "play", "pause", "stop", "seek <ms>", "speed <x>", "loop <Off|One|All>",
// "clearSource", "dispose"). Loads follow the real contract: a newer source, a clear or a dispose
// interrupts a load still held.
class FakeAudioPlayer final : public platform::AudioPlayer {
    Q_OBJECT
public:
    QStringList calls;
    // Held loads wait for releaseLoads() (or releaseLoad(i), failLoad(i, code)).
    bool holdLoads = false;
    // Thrown by the next loads, one code per load, while any are left.
    QStringList loadFailures;
    // Unlike loadFailures, these four flags are not used up: the command keeps throwing until the
    // test clears its flag. The call is still recorded, but no field changes and no signal goes
    // out.
    bool playFails = false;
    bool pauseFails = false;
    bool stopFails = false;
    bool seekFails = false;
    // Reported once a load completes; none leaves the duration absent.
    std::optional<std::chrono::milliseconds> durationOnLoad = std::chrono::seconds(60);

    bool playing() const override { return m_playing; }
    std::chrono::milliseconds position() const override { return m_position; }
    std::chrono::milliseconds bufferedPosition() const override { return m_buffered; }
    double speed() const override { return m_speed; }
    double volume() const override { return m_volume; }
    std::optional<std::chrono::milliseconds> duration() const override { return m_duration; }
    ProcessingState processingState() const override { return m_state; }
    LoopMode loopMode() const override { return m_loop; }
    bool hasSource() const override { return !m_source.isEmpty(); }
    QUrl source() const override { return m_source; }
    platform::MediaItem mediaItem() const override { return m_item; }

    // The calls since the last look, then forgets them.
    QStringList takeCalls() {
        QStringList taken = calls;
        calls.clear();
        return taken;
    }
    // Counts only gates still closed. A released gate stays in m_held until the next source, clear
    // or dispose, so the size of the list would be too high.
    int heldLoads() const {
        int count = 0;
        for (const auto &gate : m_held)
            count += gate->isOpen() ? 0 : 1;
        return count;
    }
    void releaseLoads() {
        // Opening a gate may resume code that starts another load and so changes m_held. The loop
        // therefore runs over a copy, which also keeps the gates alive.
        const auto held = m_held;
        for (const auto &gate : held)
            gate->open();
    }
    // The index must lie within m_held, so the load has to have reached its wait first. A new
    // source empties the list before adding its own gate, so after one held load the index is 0.
    void releaseLoad(int index) { m_held.at(index)->open(); }
    void failLoad(int index, const QString &code) { m_held.at(index)->fail(code); }

    QCoro::Task<void> setSource(QUrl url, platform::MediaItem item) override {
        calls << QStringLiteral("setSource ") + url.toString();
        // Older loads are ended before the new source is stored, and before this load's own gate
        // joins m_held, or it would interrupt itself.
        interruptHeld();
        m_source = url;
        m_item = item;
        Q_EMIT mediaItemChanged(m_item);
        setState(ProcessingState::Loading);
        // A scripted failure wins over holdLoads: with both set, the load throws at once and adds
        // no gate. Listeners still see Loading, then Idle from forget().
        if (!loadFailures.isEmpty()) {
            const QString code = loadFailures.takeFirst();
            forget();
            throw platform::PlatformError(code, QStringLiteral("the source could not be loaded"));
        }
        if (holdLoads) {
            // Shared between m_held and this coroutine, because interruptHeld() drops the list's
            // reference while the coroutine still has to read the failure.
            auto gate = std::make_shared<TestGate>();
            m_held.append(gate);
            co_await gate->wait();
            // An interrupted load must not call forget(): the fields may already belong to the
            // newer source, and whoever interrupted it takes care of the state. With another code,
            // such as one from failLoad(), this load is still the current one and clears up
            // itself.
            if (gate->failure()) {
                if (*gate->failure() != QLatin1String("interrupted"))
                    forget();
                throw platform::PlatformError(*gate->failure(), QStringLiteral("the load did not complete"));
            }
        }
        setState(ProcessingState::Ready);
        if (durationOnLoad)
            reportDuration(durationOnLoad);
    }
    QCoro::Task<void> clearSource() override {
        calls << QStringLiteral("clearSource");
        interruptHeld();
        forget();
        co_return;
    }
    QCoro::Task<void> play() override {
        calls << QStringLiteral("play");
        if (playFails)
            throw platform::PlatformError(QStringLiteral("playback"), QStringLiteral("play failed"));
        if (!hasSource())
            throw platform::PlatformError(QStringLiteral("no_source"), QStringLiteral("nothing to play"));
        // Playing again after the end leaves Completed first, so that listeners never see a player
        // both playing and completed. The position stays where it was.
        if (m_state == ProcessingState::Completed)
            setState(ProcessingState::Ready);
        reportPlaying(true);
        co_return;
    }
    QCoro::Task<void> pause() override {
        calls << QStringLiteral("pause");
        if (pauseFails)
            throw platform::PlatformError(QStringLiteral("playback"), QStringLiteral("pause failed"));
        reportPlaying(false);
        co_return;
    }
    // Keeps the source and the processing state, so play() works again without a new load;
    // clearSource() is what drops the source.
    QCoro::Task<void> stop() override {
        calls << QStringLiteral("stop");
        if (stopFails)
            throw platform::PlatformError(QStringLiteral("playback"), QStringLiteral("stop failed"));
        reportPlaying(false);
        reportPosition(std::chrono::milliseconds(0));
        co_return;
    }
    QCoro::Task<void> seek(std::chrono::milliseconds position) override {
        calls << QStringLiteral("seek %1").arg(position.count());
        if (seekFails)
            throw platform::PlatformError(QStringLiteral("playback"), QStringLiteral("seek failed"));
        reportPosition(position);
        co_return;
    }
    QCoro::Task<void> setSpeed(double speed) override {
        calls << QStringLiteral("speed %1").arg(speed);
        m_speed = speed;
        Q_EMIT speedChanged(speed);
        co_return;
    }
    QCoro::Task<void> setLoopMode(LoopMode mode) override {
        // Indexed by the enum's value, so the order must match LoopMode: Off, One, All. A further
        // mode needs a name here, or the lookup runs past the array.
        static const char *const names[] = {"Off", "One", "All"};
        calls << QStringLiteral("loop ") + QString::fromLatin1(names[int(mode)]);
        m_loop = mode;
        co_return;
    }
    QCoro::Task<void> setVolume(double volume) override {
        // Recorded as "volume <x>" in the shortest form of the number: 0.5 gives "volume 0.5" and
        // 1.0 gives "volume 1".
        calls << QStringLiteral("volume %1").arg(volume);
        m_volume = volume;
        Q_EMIT volumeChanged(volume);
        co_return;
    }
    void dispose() override {
        calls << QStringLiteral("dispose");
        interruptHeld();
        forget();
        // Speed and loop mode go back to their defaults without a signal, unlike the fields that
        // forget() resets through the report methods.
        m_speed = 1.0;
        m_loop = LoopMode::Off;
    }

    // ---- What the player reports ----

    void reportPlaying(bool playing) {
        m_playing = playing;
        Q_EMIT playingChanged(playing);
    }
    void reportPosition(std::chrono::milliseconds position) {
        m_position = position;
        Q_EMIT positionChanged(position);
    }
    void reportBuffered(std::chrono::milliseconds position) {
        m_buffered = position;
        Q_EMIT bufferedPositionChanged(position);
    }
    void reportDuration(std::optional<std::chrono::milliseconds> duration) {
        m_duration = duration;
        Q_EMIT durationChanged(duration);
    }
    void reportSpeed(double speed) {
        m_speed = speed;
        Q_EMIT speedChanged(speed);
    }
    void setState(ProcessingState state) {
        m_state = state;
        Q_EMIT processingStateChanged(state);
    }
    // The track ran to its end.
    void complete() {
        reportPlaying(false);
        setState(ProcessingState::Completed);
    }
    // Only emits: state, source and playing stay as they are, so a test that wants the player to
    // stop as well must report that itself.
    void reportError(const QString &code, const QString &message) { Q_EMIT errorOccurred(code, message); }

private:
    void interruptHeld() {
        // The list is emptied before the gates fail, since a failing gate may resume code that
        // calls back into this player and looks at m_held.
        const auto held = m_held;
        m_held.clear();
        for (const auto &gate : held)
            gate->fail(QStringLiteral("interrupted"));
    }
    // The source goes first, so hasSource() is already false when the signals below go out. The
    // checks keep an idle player quiet: clearing it twice reports nothing the second time.
    void forget() {
        m_source.clear();
        m_item = {};
        if (m_playing)
            reportPlaying(false);
        if (m_duration)
            reportDuration(std::nullopt);
        if (m_position.count() != 0)
            reportPosition(std::chrono::milliseconds(0));
        if (m_state != ProcessingState::Idle)
            setState(ProcessingState::Idle);
    }

    QList<std::shared_ptr<TestGate>> m_held;
    QUrl m_source;
    platform::MediaItem m_item;
    bool m_playing = false;
    std::chrono::milliseconds m_position{0};
    std::chrono::milliseconds m_buffered{0};
    std::optional<std::chrono::milliseconds> m_duration;
    double m_speed = 1.0;
    double m_volume = 1.0;
    ProcessingState m_state = ProcessingState::Idle;
    LoopMode m_loop = LoopMode::Off;
};

} // namespace vorlan::test
