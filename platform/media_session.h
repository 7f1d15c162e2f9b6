#pragma once

#include "platform/audio_player.h"
#include "platform/media_item.h"
#include "platform/plugin_kinds.h"

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace vorlan::platform {

// How the now-playing session presents itself. Most of it only means something to a mobile
// media notification; a desktop session accepts it and uses what applies.
struct MediaSessionConfig {
    QString notificationChannelId;
    QString notificationChannelName;
    QString notificationChannelDescription;
    QColor notificationColor;
    QString notificationIcon;
    bool notificationClickStartsPlayback = false;
    bool showNotificationBadge = false;
    bool notificationClickBringsAppToFront = false;
    bool notificationOngoing = false;
    bool stopForegroundOnPause = false;
    QSize artDownscaleSize;
    std::chrono::milliseconds fastForwardInterval{10000};
    std::chrono::milliseconds rewindInterval{10000};
    bool preloadArtwork = false;
};

// Which of the system's controls do something right now.
struct MediaControls {
    bool play = false;
    bool pause = false;
    bool seek = false;
    bool next = false;
    bool previous = false;

    friend bool operator==(const MediaControls &, const MediaControls &) = default;
};

// The playback state the session shows, published by whoever drives the audio player.
struct MediaPlaybackState {
    bool playing = false;
    AudioPlayer::ProcessingState processingState = AudioPlayer::ProcessingState::Idle;
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds bufferedPosition{0};
    // The track's length when the media item does not carry one.
    std::optional<std::chrono::milliseconds> duration;
    double speed = 1.0;
    double volume = 1.0;
    AudioPlayer::LoopMode loopMode = AudioPlayer::LoopMode::Off;
    MediaControls controls;

    friend bool operator==(const MediaPlaybackState &, const MediaPlaybackState &) = default;
};

// The system's now-playing display and its transport controls. The session only shows and
// asks: every control arrives as a signal for the app to act on.
class MediaSession : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kMediaSession;
    using QObject::QObject;

    // Makes the session visible to the system; throws PlatformError when it cannot.
    virtual QCoro::Task<void> configure(MediaSessionConfig config) = 0;
    // Shows the item, or nothing; completes once it is shown with its artwork (an artwork
    // that cannot be had is left out).
    virtual QCoro::Task<void> setMediaItem(std::optional<MediaItem> item) = 0;
    virtual void setPlaybackState(const MediaPlaybackState &state) = 0;

    virtual std::optional<MediaItem> mediaItem() const = 0;
    virtual MediaPlaybackState playbackState() const = 0;

Q_SIGNALS:
    void playRequested();
    void pauseRequested();
    void playPauseRequested();
    void stopRequested();
    void nextRequested();
    void previousRequested();
    // Go to this position of the current track (a seek bar, or the system's set-position).
    void seekRequested(std::chrono::milliseconds position);
    // Move by this much from the current position; negative goes back.
    void seekByRequested(std::chrono::milliseconds offset);
    // Play at this speed, already within the session's allowed range.
    void rateRequested(double rate);
    // Play this loud, already within 0..1.
    void volumeRequested(double volume);
    void loopModeRequested(vorlan::platform::AudioPlayer::LoopMode mode);
};

} // namespace vorlan::platform
