// The audio player's media module on Qt Multimedia, loaded at the first source (see
// host/plugins/audio_module.h).

#include "host/plugins/audio_module.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QObject>

namespace vorlan::plugins {
namespace {

// InvalidMedia and any value not listed end in Invalid. Without a default case, compilers can warn
// when an enumerator is not handled.
PipelineStatus statusOf(QMediaPlayer::MediaStatus status) {
    switch (status) {
    case QMediaPlayer::NoMedia:
        return PipelineStatus::NoMedia;
    case QMediaPlayer::LoadingMedia:
        return PipelineStatus::Loading;
    case QMediaPlayer::BufferingMedia:
        return PipelineStatus::Buffering;
    case QMediaPlayer::StalledMedia:
        return PipelineStatus::Stalled;
    case QMediaPlayer::LoadedMedia:
        return PipelineStatus::Loaded;
    case QMediaPlayer::BufferedMedia:
        return PipelineStatus::Buffered;
    case QMediaPlayer::EndOfMedia:
        return PipelineStatus::End;
    case QMediaPlayer::InvalidMedia:
        break;
    }
    return PipelineStatus::Invalid;
}

// An error that is not listed is reported as Other, never as None.
PipelineError errorOf(QMediaPlayer::Error error) {
    switch (error) {
    case QMediaPlayer::NoError:
        return PipelineError::None;
    case QMediaPlayer::NetworkError:
        return PipelineError::Network;
    case QMediaPlayer::ResourceError:
        return PipelineError::Resource;
    case QMediaPlayer::FormatError:
        return PipelineError::Format;
    case QMediaPlayer::AccessDeniedError:
        return PipelineError::AccessDenied;
    }
    return PipelineError::Other;
}

// Joins one QMediaPlayer and its output to the pipeline interface: calls go straight to the
// player, and its signals come back through the callbacks in m_events. It deletes itself through
// retire().
class QtMediaPipeline final : public QObject, public MediaPipeline {
public:
    // Each connection names this object as its receiver, which is what lets retire() cut them all
    // with one disconnect.
    explicit QtMediaPipeline(PipelineEvents events) : m_events(std::move(events)) {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus s) { m_events.status(statusOf(s)); });
        // Paused and stopped both arrive as false.
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState s) { m_events.playing(s == QMediaPlayer::PlayingState); });
        connect(&m_player, &QMediaPlayer::positionChanged, this,
                [this](qint64 ms) { m_events.position(ms); });
        connect(&m_player, &QMediaPlayer::durationChanged, this,
                [this](qint64 ms) { m_events.duration(ms); });
        connect(&m_player, &QMediaPlayer::playbackRateChanged, this, [this](qreal r) { m_events.rate(r); });
        // Tells only that buffering has moved and drops the signal's fill value; bufferedUntil()
        // gives the time reached.
        connect(&m_player, &QMediaPlayer::bufferProgressChanged, this, [this] { m_events.buffer(); });
        connect(
            &m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error e, const QString &message) { m_events.error(errorOf(e), message); });
    }

    void setSource(const QUrl &url) override { m_player.setSource(url); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    void setPosition(qint64 ms) override { m_player.setPosition(ms); }
    void setPlaybackRate(qreal rate) override { m_player.setPlaybackRate(rate); }
    // Qt counts loops as total plays, so 1 means play once without repeating.
    void setLooping(bool repeat) override { m_player.setLoops(repeat ? int(QMediaPlayer::Infinite) : 1); }
    void setVolume(double volume) override { m_output.setVolume(float(volume)); }
    PipelineError error() const override { return errorOf(m_player.error()); }
    QString errorString() const override { return m_player.errorString(); }
    // The end of the last buffered range in milliseconds, or -1 when nothing is buffered. Gaps are
    // not seen: ranges 0 to 5000 and 8000 to 12000 give 12000.
    qint64 bufferedUntil() const override {
        const QMediaTimeRange range = m_player.bufferedTimeRange();
        return range.isEmpty() ? -1 : range.latestTime();
    }
    // The order matters: disconnecting first keeps the state changes that stop() causes from
    // reaching the callbacks. Deletion waits for the event loop, so this may be called from inside
    // one of the pipeline's own callbacks. The pipeline must not be used afterwards.
    void retire() override {
        m_player.disconnect(this);
        m_player.stop();
        m_player.setAudioOutput(nullptr);
        deleteLater();
    }

private:
    // Members are destroyed in reverse order, so the player goes first, while its output and the
    // callbacks still exist.
    PipelineEvents m_events;
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

class QtAudioModule final : public QObject, public AudioModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VorlanAudioModule_iid)
    Q_INTERFACES(vorlan::plugins::AudioModule)
public:
    // The pipeline has no parent to delete it, so whoever receives it must end it with retire().
    MediaPipeline *createPipeline(PipelineEvents events) override {
        return new QtMediaPipeline(std::move(events));
    }
};

} // namespace vorlan::plugins

#include "qt_audio_module.moc"
