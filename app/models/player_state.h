#pragma once

#include "app/models/library_track.h"
#include "app/models/now_playing.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <qqmlintegration.h>

#include <chrono>
#include <optional>

namespace vorlan {

// The app's loop setting; "all" only decides the wrap between surah 114 and surah 1.
enum class PlayerLoopMode { Off, All, One };

// The fields an update of PlayerState names; the others keep their values. `error` is the
// exception: it is never carried over, so every update that names none clears it.
struct PlayerStateChange {
    NowPlayingChange nowPlaying;
    std::optional<QList<LibraryTrack>> externalQueue;
    std::optional<int> externalQueueIndex;
    std::optional<bool> isPlaying;
    std::optional<bool> isLoading;
    std::optional<bool> isBuffering;
    std::optional<std::chrono::milliseconds> position;
    std::optional<std::chrono::milliseconds> duration;
    std::optional<std::chrono::milliseconds> bufferedPosition;
    std::optional<double> speed;
    std::optional<PlayerLoopMode> loopMode;
    std::optional<bool> repeatVerse;
    std::optional<QString> error;
};

// Everything about playback at one moment. Times reach QML in milliseconds.
class PlayerState {
    Q_GADGET
    QML_VALUE_TYPE(playerState)
    Q_PROPERTY(QVariant nowPlaying READ qmlNowPlaying CONSTANT)
    Q_PROPERTY(QVariantList externalQueue READ qmlExternalQueue CONSTANT)
    Q_PROPERTY(int externalQueueIndex READ externalQueueIndex CONSTANT)
    Q_PROPERTY(bool isPlaying READ isPlaying CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading CONSTANT)
    Q_PROPERTY(bool isBuffering READ isBuffering CONSTANT)
    Q_PROPERTY(qint64 position READ positionMs CONSTANT)
    Q_PROPERTY(qint64 duration READ durationMs CONSTANT)
    Q_PROPERTY(qint64 bufferedPosition READ bufferedPositionMs CONSTANT)
    Q_PROPERTY(double speed READ speed CONSTANT)
    Q_PROPERTY(int loopMode READ qmlLoopMode CONSTANT)
    // "off", "all" or "one".
    Q_PROPERTY(QString loopModeName READ loopModeName CONSTANT)
    Q_PROPERTY(bool repeatVerse READ repeatVerse CONSTANT)
    Q_PROPERTY(QVariant error READ qmlError CONSTANT)
    Q_PROPERTY(double progress READ progress CONSTANT)
    Q_PROPERTY(QString positionStr READ positionStr CONSTANT)
    Q_PROPERTY(QString durationStr READ durationStr CONSTANT)
    Q_PROPERTY(bool canSkipForward READ canSkipForward CONSTANT)
    Q_PROPERTY(bool canSkipBackward READ canSkipBackward CONSTANT)
public:
    // The surah after which "all" wraps to the first.
    static constexpr qint64 kLastSurah = 114;

    PlayerState() = default;

    PlayerState copyWith(PlayerStateChange change) const;

    const std::optional<NowPlaying> &nowPlaying() const { return m_nowPlaying; }
    const QList<LibraryTrack> &externalQueue() const { return m_externalQueue; }
    int externalQueueIndex() const { return m_externalQueueIndex; }
    bool isPlaying() const { return m_isPlaying; }
    bool isLoading() const { return m_isLoading; }
    bool isBuffering() const { return m_isBuffering; }
    std::chrono::milliseconds position() const { return m_position; }
    std::chrono::milliseconds duration() const { return m_duration; }
    std::chrono::milliseconds bufferedPosition() const { return m_bufferedPosition; }
    double speed() const { return m_speed; }
    PlayerLoopMode loopMode() const { return m_loopMode; }
    bool repeatVerse() const { return m_repeatVerse; }
    const std::optional<QString> &error() const { return m_error; }

    qint64 positionMs() const { return m_position.count(); }
    qint64 durationMs() const { return m_duration.count(); }
    qint64 bufferedPositionMs() const { return m_bufferedPosition.count(); }
    QString loopModeName() const;

    // Position over duration in whole milliseconds, within 0..1; 0 without a duration.
    double progress() const;
    // "m:ss" with no hour field: 75 minutes 3 seconds read "75:03".
    QString positionStr() const;
    QString durationStr() const;
    // From 4.0 s on, previous restarts the track instead of leaving it.
    bool isStarted() const;
    bool canSkipForward() const;
    bool canSkipBackward() const;

    // "m:ss" of a time, minutes without leading zero.
    static QString formatTime(std::chrono::milliseconds time);

private:
    QVariant qmlNowPlaying() const;
    QVariantList qmlExternalQueue() const;
    int qmlLoopMode() const { return int(m_loopMode); }
    QVariant qmlError() const;

    std::optional<NowPlaying> m_nowPlaying;
    QList<LibraryTrack> m_externalQueue;
    int m_externalQueueIndex = 0;
    bool m_isPlaying = false;
    bool m_isLoading = false;
    bool m_isBuffering = false;
    std::chrono::milliseconds m_position{0};
    std::chrono::milliseconds m_duration{0};
    std::chrono::milliseconds m_bufferedPosition{0};
    double m_speed = 1.0;
    PlayerLoopMode m_loopMode = PlayerLoopMode::Off;
    bool m_repeatVerse = false;
    std::optional<QString> m_error;
};

} // namespace vorlan

Q_DECLARE_METATYPE(vorlan::PlayerState)
