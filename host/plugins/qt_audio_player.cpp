#include "host/plugins/qt_audio_player.h"
#include "host/plugins/lazy_module.h"

#include "platform/platform_error.h"

#include "app/core/log.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <coroutine>

namespace vorlan::plugins {

using namespace std::chrono;

// A set-source waiting for its outcome. It outlives the player, so a waiter resumed after the
// player is gone reads only this.
struct QtAudioPlayer::PendingLoad {
    bool done = false;
    QString code; // empty: loaded
    QString message;
    std::coroutine_handle<> waiter;
};

namespace {

// Holds a plain pointer and is awaited as a named local: gcc 12 destroys a temporary in a
// co_await operand twice, which released the load under the waiter.
struct LoadOutcome {
    QtAudioPlayer::PendingLoad *load;
    bool await_ready() const noexcept { return load->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { load->waiter = handle; }
    void await_resume() const noexcept {}
};

const QString kModuleFile = QStringLiteral("libvorlan_audio.so");

QString codeFor(PipelineError error) {
    switch (error) {
    case PipelineError::Network:
        return QStringLiteral("network");
    case PipelineError::Resource:
        return QStringLiteral("resource");
    case PipelineError::Format:
        return QStringLiteral("format");
    case PipelineError::AccessDenied:
        return QStringLiteral("access_denied");
    case PipelineError::None:
    case PipelineError::Other:
        break;
    }
    return QStringLiteral("playback");
}

bool loops(platform::AudioPlayer::LoopMode mode) {
    return mode != platform::AudioPlayer::LoopMode::Off;
}

void requireSource(bool hasSource) {
    if (!hasSource)
        throw platform::PlatformError(QStringLiteral("no_source"), QStringLiteral("no audio source is set"));
}

} // namespace

QString QtAudioPlayer::defaultModulePath() {
    return lazyModulePath(kModuleFile, QStringLiteral(VORLAN_AUDIO_MODULE));
}

QtAudioPlayer::QtAudioPlayer(QObject *parent) : QtAudioPlayer(defaultModulePath(), parent) {}

QtAudioPlayer::QtAudioPlayer(QString modulePath, QObject *parent)
    : AudioPlayer(parent), m_modulePath(std::move(modulePath)) {}

QtAudioPlayer::~QtAudioPlayer() {
    settlePending(QStringLiteral("disposed"), QStringLiteral("the audio player was released"));
    releaseBackend();
}

// The module stays loaded once it is: Qt keeps plug-in libraries for the process.
AudioModule *QtAudioPlayer::module() {
    if (!m_module)
        m_module =
            loadLazyModule<AudioModule>(m_loader, m_modulePath, QStringLiteral("[player] audio module"));
    return m_module;
}

// Each source gets a QMediaPlayer of its own. Qt 6.4 reuses a pipeline's reports across sources: it
// reports "loaded" for the outgoing source inside setSource, delivers errors of an earlier source
// after the next one was set, and plays a new source at 1.0 while still answering the old rate.
// With one QMediaPlayer per source, every report comes from the source that raised it.
void QtAudioPlayer::startPipeline(AudioModule &module) {
    retirePipeline();
    PipelineEvents events;
    events.status = [this](PipelineStatus status) { onMediaStatus(status); };
    events.playing = [this](bool playing) { onPlaybackState(playing); };
    events.position = [this](qint64 ms) { onPosition(ms); };
    events.duration = [this](qint64 ms) { onDuration(ms); };
    events.rate = [this](qreal rate) { onRate(rate); };
    events.buffer = [this] { updateBuffered(); };
    events.error = [this](PipelineError error, const QString &message) { onError(error, message); };
    m_player = module.createPipeline(std::move(events));
    m_running = false;
    m_ratePending = m_speed != 1.0;
    m_player->setLooping(loops(m_loopMode));
    m_player->setVolume(m_volume);
}

// Whatever the old pipeline still reports goes nowhere.
void QtAudioPlayer::retirePipeline() {
    if (MediaPipeline *old = std::exchange(m_player, nullptr))
        old->retire();
}

void QtAudioPlayer::releaseBackend() {
    retirePipeline();
}

void QtAudioPlayer::settlePending(const QString &code, const QString &message) {
    if (!m_pending || m_pending->done)
        return;
    std::shared_ptr<PendingLoad> load = std::exchange(m_pending, nullptr);
    load->done = true;
    load->code = code;
    load->message = message;
    if (auto waiter = std::exchange(load->waiter, {})) {
        // Resumed from the event loop: the waiter's continuation may call back into the player,
        // which is in the middle of handling one of QMediaPlayer's signals here.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        else
            waiter.resume();
    }
}

QCoro::Task<void> QtAudioPlayer::setSource(QUrl url, platform::MediaItem item) {
    if (url.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        throw platform::PlatformError(QStringLiteral("invalid_source"),
                                      QStringLiteral("not a playable address: \"%1\"").arg(url.toString()));
    AudioModule *media = module();
    if (!media)
        throw platform::PlatformError(QStringLiteral("audio_unavailable"),
                                      QStringLiteral("audio playback is not available: ") +
                                          m_loader.errorString());
    settlePending(QStringLiteral("interrupted"), QStringLiteral("another source was set"));
    startPipeline(*media);
    auto load = std::make_shared<PendingLoad>();
    m_pending = load;
    m_failureSeen = false;
    m_source = url;
    m_item = std::move(item);
    setDuration(std::nullopt);
    setPosition(milliseconds(0));
    setBufferedPosition(milliseconds(0));
    Q_EMIT mediaItemChanged(m_item);
    m_player->setSource(url);
    if (!load->done) {
        LoadOutcome outcome{load.get()};
        co_await outcome;
    }
    // Only `load` is safe to touch from here: the player may be gone.
    if (!load->code.isEmpty())
        throw platform::PlatformError(load->code, load->message);
}

void QtAudioPlayer::forgetSource() {
    settlePending(QStringLiteral("interrupted"), QStringLiteral("the source was cleared"));
    m_source.clear();
    m_item = {};
    m_failureSeen = false;
    retirePipeline();
    setPlaying(false);
    setDuration(std::nullopt);
    setPosition(milliseconds(0));
    setBufferedPosition(milliseconds(0));
    setProcessingState(ProcessingState::Idle);
}

QCoro::Task<void> QtAudioPlayer::clearSource() {
    forgetSource();
    co_return;
}

QCoro::Task<void> QtAudioPlayer::play() {
    requireSource(hasSource() && m_player);
    m_player->play();
    co_return;
}

QCoro::Task<void> QtAudioPlayer::pause() {
    if (m_player && hasSource()) {
        m_running = false;
        m_player->pause();
    }
    co_return;
}

QCoro::Task<void> QtAudioPlayer::stop() {
    if (m_player && hasSource()) {
        m_running = false;
        m_player->stop();
    }
    co_return;
}

QCoro::Task<void> QtAudioPlayer::seek(milliseconds position) {
    requireSource(hasSource() && m_player);
    const milliseconds target = std::max(position, milliseconds(0));
    m_player->setPosition(target.count());
    setPosition(target);
    co_return;
}

QCoro::Task<void> QtAudioPlayer::setSpeed(double speed) {
    if (!(speed > 0.0))
        throw platform::PlatformError(QStringLiteral("invalid_speed"),
                                      QStringLiteral("speed must be above zero, not %1").arg(speed));
    // Qt 6.4 changes the rate with a seek. Asked of a pipeline that is not yet running (just
    // loaded, paused or still starting to play) the seek is lost or stalls a stream, while the
    // player goes on answering the new rate; so the pipeline is given it once it runs.
    if (m_player && m_running)
        m_player->setPlaybackRate(speed);
    else
        m_ratePending = true;
    setSpeedValue(speed);
    co_return;
}

QCoro::Task<void> QtAudioPlayer::setLoopMode(LoopMode mode) {
    m_loopMode = mode;
    if (m_player)
        m_player->setLooping(loops(mode));
    co_return;
}

QCoro::Task<void> QtAudioPlayer::setVolume(double volume) {
    if (std::isnan(volume))
        throw platform::PlatformError(QStringLiteral("invalid_volume"),
                                      QStringLiteral("volume is not a number"));
    volume = std::clamp(volume, 0.0, 1.0);
    if (m_player)
        m_player->setVolume(volume);
    if (m_volume != volume) {
        m_volume = volume;
        Q_EMIT volumeChanged(volume);
    }
    co_return;
}

void QtAudioPlayer::dispose() {
    settlePending(QStringLiteral("disposed"), QStringLiteral("the audio player was released"));
    forgetSource();
    releaseBackend();
    m_loopMode = LoopMode::Off;
    setSpeedValue(1.0);
}

void QtAudioPlayer::onMediaStatus(PipelineStatus status) {
    switch (status) {
    case PipelineStatus::NoMedia:
        setProcessingState(ProcessingState::Idle);
        break;
    case PipelineStatus::Loading:
        setProcessingState(ProcessingState::Loading);
        break;
    case PipelineStatus::Buffering:
    case PipelineStatus::Stalled:
        setProcessingState(ProcessingState::Buffering);
        break;
    case PipelineStatus::Loaded:
    case PipelineStatus::Buffered:
        setProcessingState(ProcessingState::Ready);
        settlePending({}, {});
        break;
    case PipelineStatus::End:
        setPlaying(false);
        setProcessingState(ProcessingState::Completed);
        break;
    case PipelineStatus::Invalid: {
        const QString code = codeFor(m_player->error());
        const QString message = m_player->errorString().isEmpty()
                                    ? QStringLiteral("the source cannot be played")
                                    : m_player->errorString();
        setPlaying(false);
        setProcessingState(ProcessingState::Idle);
        if (m_pending) {
            m_failureSeen = true;
            settlePending(code, message);
        } else if (!m_failureSeen) {
            m_failureSeen = true;
            Q_EMIT errorOccurred(code, message);
        }
        break;
    }
    }
    updateBuffered();
}

void QtAudioPlayer::onError(PipelineError error, const QString &message) {
    if (error == PipelineError::None || m_failureSeen)
        return;
    m_failureSeen = true;
    const QString code = codeFor(error);
    setPlaying(false);
    setProcessingState(ProcessingState::Idle);
    if (m_pending)
        settlePending(code, message);
    else
        Q_EMIT errorOccurred(code, message);
}

void QtAudioPlayer::onPlaybackState(bool playing) {
    if (!playing)
        m_running = false;
    setPlaying(playing);
}

void QtAudioPlayer::onPosition(qint64 position) {
    setPosition(milliseconds(position));
    if (m_playing && position > 0 && !m_running) {
        m_running = true;
        if (std::exchange(m_ratePending, false))
            m_player->setPlaybackRate(m_speed);
    }
    updateBuffered();
}

void QtAudioPlayer::onDuration(qint64 duration) {
    setDuration(duration > 0 ? std::optional<milliseconds>(duration) : std::nullopt);
    updateBuffered();
}

void QtAudioPlayer::onRate(qreal rate) {
    // Until the chosen speed has reached the pipeline, what it reports is not that speed.
    if (!m_ratePending)
        setSpeedValue(rate);
}

// Qt reports a time range only where the backend knows one; a local file is all there, and of
// a stream nothing beyond the playing position is claimed.
void QtAudioPlayer::updateBuffered() {
    if (!m_player || !hasSource())
        return;
    if (const qint64 until = m_player->bufferedUntil(); until >= 0)
        setBufferedPosition(milliseconds(until));
    else if (m_source.isLocalFile() && m_duration && m_processingState != ProcessingState::Loading)
        setBufferedPosition(*m_duration);
    else
        setBufferedPosition(m_position);
}

void QtAudioPlayer::setPlaying(bool playing) {
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged(playing);
}

void QtAudioPlayer::setPosition(milliseconds position) {
    if (m_position == position)
        return;
    m_position = position;
    Q_EMIT positionChanged(position);
}

void QtAudioPlayer::setBufferedPosition(milliseconds position) {
    if (m_bufferedPosition == position)
        return;
    m_bufferedPosition = position;
    Q_EMIT bufferedPositionChanged(position);
}

void QtAudioPlayer::setDuration(std::optional<milliseconds> duration) {
    if (m_duration == duration)
        return;
    m_duration = duration;
    Q_EMIT durationChanged(duration);
}

void QtAudioPlayer::setProcessingState(ProcessingState state) {
    if (m_processingState == state)
        return;
    m_processingState = state;
    Q_EMIT processingStateChanged(state);
}

void QtAudioPlayer::setSpeedValue(double speed) {
    if (m_speed == speed)
        return;
    m_speed = speed;
    Q_EMIT speedChanged(speed);
}

} // namespace vorlan::plugins
