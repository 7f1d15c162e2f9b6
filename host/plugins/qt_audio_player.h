#pragma once

#include "host/plugins/audio_module.h"
#include "platform/audio_player.h"

#include <QPluginLoader>

#include <memory>

namespace vorlan::plugins {

// The audio player on QMediaPlayer, which lives in a module loaded at the first source. A media
// pipeline is made for each source and released with it, so an unused player costs nothing at
// start-up.
class QtAudioPlayer final : public platform::AudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    // The module beside the executable, else the one in the build tree.
    static QString defaultModulePath();
    explicit QtAudioPlayer(QString modulePath, QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    bool playing() const override { return m_playing; }
    std::chrono::milliseconds position() const override { return m_position; }
    std::chrono::milliseconds bufferedPosition() const override { return m_bufferedPosition; }
    double speed() const override { return m_speed; }
    double volume() const override { return m_volume; }
    std::optional<std::chrono::milliseconds> duration() const override { return m_duration; }
    ProcessingState processingState() const override { return m_processingState; }
    LoopMode loopMode() const override { return m_loopMode; }
    bool hasSource() const override { return !m_source.isEmpty(); }
    QUrl source() const override { return m_source; }
    platform::MediaItem mediaItem() const override { return m_item; }

    QCoro::Task<void> setSource(QUrl url, platform::MediaItem item) override;
    QCoro::Task<void> clearSource() override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;
    QCoro::Task<void> setSpeed(double speed) override;
    QCoro::Task<void> setLoopMode(LoopMode mode) override;
    QCoro::Task<void> setVolume(double volume) override;
    void dispose() override;

    struct PendingLoad;

private:
    AudioModule *module();
    void startPipeline(AudioModule &module);
    void retirePipeline();
    void releaseBackend();
    void forgetSource();
    void settlePending(const QString &code, const QString &message);
    void onMediaStatus(PipelineStatus status);
    void onPlaybackState(bool playing);
    void onPosition(qint64 position);
    void onDuration(qint64 duration);
    void onRate(qreal rate);
    void onError(PipelineError error, const QString &message);
    void updateBuffered();

    void setPlaying(bool playing);
    void setPosition(std::chrono::milliseconds position);
    void setBufferedPosition(std::chrono::milliseconds position);
    void setDuration(std::optional<std::chrono::milliseconds> duration);
    void setProcessingState(ProcessingState state);
    void setSpeedValue(double speed);

    QString m_modulePath;
    QPluginLoader m_loader;
    AudioModule *m_module = nullptr;
    MediaPipeline *m_player = nullptr;
    std::shared_ptr<PendingLoad> m_pending;
    QUrl m_source;
    platform::MediaItem m_item;
    // One failure often arrives as several errors; only the first of a source is reported.
    bool m_failureSeen = false;
    // The pipeline has reported a position while playing since it last started or resumed.
    bool m_running = false;
    // The chosen speed still has to reach the pipeline; it is given once playback runs.
    bool m_ratePending = false;

    bool m_playing = false;
    std::chrono::milliseconds m_position{0};
    std::chrono::milliseconds m_bufferedPosition{0};
    std::optional<std::chrono::milliseconds> m_duration;
    ProcessingState m_processingState = ProcessingState::Idle;
    LoopMode m_loopMode = LoopMode::Off;
    double m_speed = 1.0;
    double m_volume = 1.0;
};

} // namespace vorlan::plugins
