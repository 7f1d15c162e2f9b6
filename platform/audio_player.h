#pragma once

#include "platform/media_item.h"
#include "platform/plugin_kinds.h"

#include <QObject>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace vorlan::platform {

// Plays one source at a time and reports its state as signals; the getters answer the value
// last signalled. Failures of operations are thrown as PlatformError.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kAudioPlayer;
    enum class ProcessingState { Idle, Loading, Buffering, Ready, Completed };
    Q_ENUM(ProcessingState)
    // With a single source, one and all both repeat it without ever completing.
    enum class LoopMode { Off, One, All };
    Q_ENUM(LoopMode)

    using QObject::QObject;

    virtual bool playing() const = 0;
    virtual std::chrono::milliseconds position() const = 0;
    virtual std::chrono::milliseconds bufferedPosition() const = 0;
    virtual double speed() const = 0;
    // The output's loudness, 0 (silent) to 1 (full); it holds across sources.
    virtual double volume() const = 0;
    // Absent until the source reports a length above zero.
    virtual std::optional<std::chrono::milliseconds> duration() const = 0;
    virtual ProcessingState processingState() const = 0;
    virtual LoopMode loopMode() const = 0;
    virtual bool hasSource() const = 0;
    virtual QUrl source() const = 0;
    virtual MediaItem mediaItem() const = 0;

    // Replaces the source and completes once it has loaded; throws when it cannot be loaded,
    // and with the code "interrupted" when another source, stop-and-clear or dispose came first.
    // A failure thrown here is not signalled again through errorOccurred.
    virtual QCoro::Task<void> setSource(QUrl url, MediaItem item) = 0;
    // Stops and forgets the source; the player is idle afterwards.
    virtual QCoro::Task<void> clearSource() = 0;
    // Starts playback and returns without waiting for it to end; throws without a source.
    virtual QCoro::Task<void> play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    // Stops playback and rewinds; the source stays.
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> seek(std::chrono::milliseconds position) = 0;
    virtual QCoro::Task<void> setSpeed(double speed) = 0;
    virtual QCoro::Task<void> setLoopMode(LoopMode mode) = 0;
    // Held to 0..1.
    virtual QCoro::Task<void> setVolume(double volume) = 0;
    // Releases the playback resources and returns to idle at speed 1 without loop; a later
    // source brings them back.
    virtual void dispose() = 0;

Q_SIGNALS:
    void playingChanged(bool playing);
    void positionChanged(std::chrono::milliseconds position);
    void bufferedPositionChanged(std::chrono::milliseconds position);
    void speedChanged(double speed);
    void volumeChanged(double volume);
    void durationChanged(std::optional<std::chrono::milliseconds> duration);
    void processingStateChanged(vorlan::platform::AudioPlayer::ProcessingState state);
    // A playback failure after loading (or while playing): code is a short machine-readable
    // reason ("network", "resource", "format", "access_denied", "playback").
    void errorOccurred(const QString &code, const QString &message);
    void mediaItemChanged(const vorlan::platform::MediaItem &item);
};

} // namespace vorlan::platform
