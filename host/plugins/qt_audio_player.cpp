#include "host/plugins/qt_audio_player.h"

#include "platform/platform_error.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QMediaTimeRange>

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

QString codeFor(QMediaPlayer::Error error) {
    switch (error) {
    case QMediaPlayer::NetworkError:
        return QStringLiteral("network");
    case QMediaPlayer::ResourceError:
        return QStringLiteral("resource");
    case QMediaPlayer::FormatError:
        return QStringLiteral("format");
    case QMediaPlayer::AccessDeniedError:
        return QStringLiteral("access_denied");
    case QMediaPlayer::NoError:
        break;
    }
    return QStringLiteral("playback");
}

int qtLoops(platform::AudioPlayer::LoopMode mode) {
    return mode == platform::AudioPlayer::LoopMode::Off ? 1 : int(QMediaPlayer::Infinite);
}

void requireSource(bool hasSource) {
    if (!hasSource)
        throw platform::PlatformError(QStringLiteral("no_source"), QStringLiteral("no audio source is set"));
}

} // namespace

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) {}

QtAudioPlayer::~QtAudioPlayer() {
    settlePending(QStringLiteral("disposed"), QStringLiteral("the audio player was released"));
    releaseBackend();
}

// Each source gets a QMediaPlayer of its own. Qt 6.4 reuses a pipeline's reports across sources: it
// reports "loaded" for the outgoing source inside setSource, delivers errors of an earlier source
// after the next one was set, and plays a new source at 1.0 while still answering the old rate.
// With one QMediaPlayer per source, every report comes from the source that raised it.
void QtAudioPlayer::startPipeline() {
    retirePipeline();
    if (!m_output)
        m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    m_player->setLoops(qtLoops(m_loopMode));
    QMediaPlayer *player = m_player.get();
    connect(player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { onMediaStatus(int(status)); });
    connect(player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { onPlaybackState(int(state)); });
    connect(player, &QMediaPlayer::positionChanged, this, &QtAudioPlayer::onPosition);
    connect(player, &QMediaPlayer::durationChanged, this, &QtAudioPlayer::onDuration);
    connect(player, &QMediaPlayer::playbackRateChanged, this, &QtAudioPlayer::onRate);
    connect(player, &QMediaPlayer::bufferProgressChanged, this, [this] { updateBuffered(); });
    connect(player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &message) { onError(int(error), message); });
}

// Whatever the old pipeline still reports goes nowhere. Deleted later: this may run inside one of
// its own signals.
void QtAudioPlayer::retirePipeline() {
    if (!m_player)
        return;
    QMediaPlayer *old = m_player.release();
    old->disconnect(this);
    old->stop();
    old->setAudioOutput(nullptr);
    old->deleteLater();
}

void QtAudioPlayer::releaseBackend() {
    retirePipeline();
    m_output.reset();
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
    settlePending(QStringLiteral("interrupted"), QStringLiteral("another source was set"));
    startPipeline();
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
    // A rate given before the source was set never reaches Qt 6.4's pipeline; once playing it does.
    m_player->setPlaybackRate(m_speed);
    co_return;
}

QCoro::Task<void> QtAudioPlayer::pause() {
    if (m_player && hasSource())
        m_player->pause();
    co_return;
}

QCoro::Task<void> QtAudioPlayer::stop() {
    if (m_player && hasSource())
        m_player->stop();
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
    if (m_player)
        m_player->setPlaybackRate(speed);
    // Without a pipeline there is no report to wait for; play hands the speed to the next one.
    setSpeedValue(speed);
    co_return;
}

QCoro::Task<void> QtAudioPlayer::setLoopMode(LoopMode mode) {
    m_loopMode = mode;
    if (m_player)
        m_player->setLoops(qtLoops(mode));
    co_return;
}

void QtAudioPlayer::dispose() {
    settlePending(QStringLiteral("disposed"), QStringLiteral("the audio player was released"));
    forgetSource();
    releaseBackend();
    m_loopMode = LoopMode::Off;
    setSpeedValue(1.0);
}

void QtAudioPlayer::onMediaStatus(int status) {
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::NoMedia:
        setProcessingState(ProcessingState::Idle);
        break;
    case QMediaPlayer::LoadingMedia:
        setProcessingState(ProcessingState::Loading);
        break;
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::StalledMedia:
        setProcessingState(ProcessingState::Buffering);
        break;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        setProcessingState(ProcessingState::Ready);
        settlePending({}, {});
        break;
    case QMediaPlayer::EndOfMedia:
        setPlaying(false);
        setProcessingState(ProcessingState::Completed);
        break;
    case QMediaPlayer::InvalidMedia: {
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

void QtAudioPlayer::onError(int error, const QString &message) {
    if (QMediaPlayer::Error(error) == QMediaPlayer::NoError || m_failureSeen)
        return;
    m_failureSeen = true;
    const QString code = codeFor(QMediaPlayer::Error(error));
    setPlaying(false);
    setProcessingState(ProcessingState::Idle);
    if (m_pending)
        settlePending(code, message);
    else
        Q_EMIT errorOccurred(code, message);
}

void QtAudioPlayer::onPlaybackState(int state) {
    setPlaying(QMediaPlayer::PlaybackState(state) == QMediaPlayer::PlayingState);
}

void QtAudioPlayer::onPosition(qint64 position) {
    setPosition(milliseconds(position));
    updateBuffered();
}

void QtAudioPlayer::onDuration(qint64 duration) {
    setDuration(duration > 0 ? std::optional<milliseconds>(duration) : std::nullopt);
    updateBuffered();
}

void QtAudioPlayer::onRate(qreal rate) {
    setSpeedValue(rate);
}

// Qt reports a time range only where the backend knows one; a local file is all there, and of
// a stream nothing beyond the playing position is claimed.
void QtAudioPlayer::updateBuffered() {
    if (!m_player || !hasSource())
        return;
    const QMediaTimeRange range = m_player->bufferedTimeRange();
    if (!range.isEmpty())
        setBufferedPosition(milliseconds(range.latestTime()));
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
