/*
 * Publishes the current item and playback state on D-Bus and turns what clients ask for into
 * signals. State flows in through setMediaItem and setPlaybackState, which store it and let
 * publishChanges send the properties that differ from the last published set. Requests flow the
 * other way: each request method checks the controls or values it depends on and emits a signal,
 * leaving the stored state alone until the new one is reported back. Nothing reaches the bus
 * before configure has succeeded, though items and states set earlier are kept and readable from
 * then on.
 */
#include "host/plugins/mpris_media_session.h"

#include "host/plugins/mpris_artwork_cache.h"
#include "host/plugins/mpris_player_adaptor.h"
#include "host/plugins/mpris_root_adaptor.h"
#include "platform/platform_error.h"

#include <QCryptographicHash>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlan::plugins {

using namespace std::chrono;

namespace {
constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char *kPropertiesInterface = "org.freedesktop.DBus.Properties";
// A reported position further than this from where playback should be is a jump.
constexpr milliseconds kSeekTolerance{1500};

QString sha1Hex(const QString &text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}
} // namespace

MprisMediaSession::MprisMediaSession(QString service, QDBusConnection bus, QString cacheDirectory,
                                     platform::SqliteDatabases *databases)
    : m_service(std::move(service)), m_bus(std::move(bus)) {
    if (cacheDirectory.isEmpty())
        cacheDirectory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    m_artwork = new MprisArtworkCache(std::move(cacheDirectory), databases, this);
    // Started here because positionMicroseconds reads the timer even before a first state has
    // arrived, and an unstarted QElapsedTimer has no defined elapsed time.
    m_sincePosition.start();
}

MprisMediaSession::~MprisMediaSession() {
    if (m_registered) {
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

// D-Bus object paths allow only letters, digits, underscores and slashes, so the item id is hashed
// to give a valid path whatever it contains.
QString MprisMediaSession::trackIdFor(const QString &itemId) {
    return QStringLiteral("/org/vorlan/track/") + sha1Hex(itemId);
}

// May be called again: once registered, a further call only replaces the config and the artwork
// size. After a failure it can be retried, since m_registered is set only when both the object and
// the name are in place.
QCoro::Task<void> MprisMediaSession::configure(platform::MediaSessionConfig config) {
    m_config = std::move(config);
    m_artwork->setDownscaleSize(m_config.artDownscaleSize);
    if (m_registered)
        co_return;
    if (!m_bus.isConnected())
        throw platform::PlatformError(QStringLiteral("no_bus"),
                                      QStringLiteral("no session bus for the media controls"));
    // Made once and reused by a retry. QtDBus finds the adaptors as children of the exported
    // object, so they have to exist before it is registered.
    if (!m_exported) {
        m_exported = new QObject(this);
        new MprisRootAdaptor(m_exported);
        m_playerAdaptor = new MprisPlayerAdaptor(m_exported, this);
    }
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), m_exported, QDBusConnection::ExportAdaptors))
        throw platform::PlatformError(QStringLiteral("register_failed"), m_bus.lastError().message());
    // The name comes last, so a client that sees it appear finds the object already there. If it
    // is taken, the object is withdrawn again.
    if (!m_bus.registerService(m_service)) {
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
        throw platform::PlatformError(QStringLiteral("name_taken"),
                                      QStringLiteral("the bus name %1 is not available").arg(m_service));
    }
    m_registered = true;
    // The baseline for later comparisons. Clients read these first values themselves, so only
    // changes after this point are signalled.
    m_publishedProperties = playerProperties();
}

QCoro::Task<void> MprisMediaSession::setMediaItem(std::optional<platform::MediaItem> item) {
    // Clearing the item counts as well, so a slow artwork fetch cannot bring back an item that has
    // since been removed.
    const quint64 generation = ++m_itemGeneration;
    QUrl art;
    if (item) {
        QPointer<MprisMediaSession> self(this);
        art = co_await m_artwork->localArtwork(item->artUri);
        // A newer item may have arrived while the artwork was fetched; it wins.
        if (!self || generation != m_itemGeneration)
            co_return;
    }
    // Item and artwork change together after the wait, so the metadata never pairs one track's
    // title with another's picture. Until then the previous item stays published.
    m_item = std::move(item);
    m_artUrl = art;
    publishChanges();
}

void MprisMediaSession::setPlaybackState(const platform::MediaPlaybackState &state) {
    // Has to be worked out before the state and timer are replaced. If 10 s was reported while
    // playing at speed 1 and 4 s have passed, 14 s is expected: a report of 15 s is within
    // tolerance, one of 20 s emits Seeked with 20000000.
    const milliseconds expected(positionMicroseconds() / 1000);
    m_state = state;
    m_sincePosition.restart();
    // A jump is announced with exactly where it went, not moved on by the time since.
    if (m_registered && m_playerAdaptor &&
        (state.position - expected > kSeekTolerance || expected - state.position > kSeekTolerance))
        Q_EMIT m_playerAdaptor->Seeked(qlonglong(microseconds(state.position).count()));
    publishChanges();
}

// The item's own duration wins over the player's; zero or a negative value counts as unknown.
std::optional<milliseconds> MprisMediaSession::length() const {
    if (m_item && m_item->durationMs && *m_item->durationMs > 0)
        return milliseconds(*m_item->durationMs);
    return m_state.duration;
}

QString MprisMediaSession::playbackStatus() const {
    using State = platform::AudioPlayer::ProcessingState;
    // Checked before the playing flag, so a finished track reads as "Stopped" even if that flag is
    // still set.
    if (!m_item || m_state.processingState == State::Idle || m_state.processingState == State::Completed)
        return QStringLiteral("Stopped");
    return m_state.playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QString MprisMediaSession::loopStatus() const {
    switch (m_state.loopMode) {
    case platform::AudioPlayer::LoopMode::One:
        return QStringLiteral("Track");
    case platform::AudioPlayer::LoopMode::All:
        return QStringLiteral("Playlist");
    case platform::AudioPlayer::LoopMode::Off:
        break;
    }
    return QStringLiteral("None");
}

// Fields without a value are left out rather than sent empty. The track id is always present and
// must have the object path type, not a plain string.
QVariantMap MprisMediaSession::metadata() const {
    QVariantMap map;
    if (!m_item) {
        map.insert(QStringLiteral("mpris:trackid"),
                   QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kNoTrack))));
        return map;
    }
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackIdFor(m_item->id))));
    if (!m_item->title.isEmpty())
        map.insert(QStringLiteral("xesam:title"), m_item->title);
    if (!m_item->album.isEmpty())
        map.insert(QStringLiteral("xesam:album"), m_item->album);
    // MPRIS defines the artist as a list of strings, hence a list of one.
    if (!m_item->artist.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{m_item->artist});
    if (!m_artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), m_artUrl.toString(QUrl::FullyEncoded));
    if (const auto known = length())
        map.insert(QStringLiteral("mpris:length"), qlonglong(duration_cast<microseconds>(*known).count()));
    return map;
}

// The last reported position moved on by the time since, while playback runs.
qlonglong MprisMediaSession::positionMicroseconds() const {
    // From 60 s, 2 s of playback at speed 1.5 gives 63 s. The position stands still while paused
    // or buffering, and never runs past a known length.
    microseconds position = m_state.position;
    if (m_state.playing && m_state.processingState == platform::AudioPlayer::ProcessingState::Ready)
        position += microseconds(qint64(double(m_sincePosition.nsecsElapsed()) / 1000.0 * m_state.speed));
    if (const auto known = length(); known && position > *known)
        position = *known;
    return qlonglong(position.count());
}

// The properties whose changes are announced. Position is not among them: it moves all the time,
// so clients work it out from the rate and learn of jumps through Seeked.
QVariantMap MprisMediaSession::playerProperties() const {
    const platform::MediaControls &controls = m_state.controls;
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("LoopStatus"), loopStatus()},
        {QStringLiteral("Rate"), rate()},
        {QStringLiteral("Volume"), volume()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), controls.next},
        {QStringLiteral("CanGoPrevious"), controls.previous},
        {QStringLiteral("CanPlay"), canPlayOrPause()},
        {QStringLiteral("CanPause"), canPlayOrPause()},
        {QStringLiteral("CanSeek"), controls.seek},
    };
}

void MprisMediaSession::publishChanges() {
    if (!m_registered)
        return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // Metadata is compared and sent as one value, so a change of title alone sends the whole
        // map.
        if (m_publishedProperties.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_publishedProperties = now;
    if (changed.isEmpty())
        return;
    // QtDBus does not emit PropertiesChanged for adaptor properties, so the signal is built by
    // hand. Its last argument, the names of invalidated properties, stays empty because the new
    // values are sent along.
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QString::fromLatin1(kPropertiesInterface),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    m_bus.send(signal);
}

void MprisMediaSession::requestPlay() {
    if (m_state.controls.play)
        Q_EMIT playRequested();
}

void MprisMediaSession::requestPause() {
    if (m_state.controls.pause)
        Q_EMIT pauseRequested();
}

void MprisMediaSession::requestPlayPause() {
    if (m_state.controls.play || m_state.controls.pause)
        Q_EMIT playPauseRequested();
}

void MprisMediaSession::requestStop() {
    // Stop has no control flag to check here, so having an item is the condition.
    if (m_item)
        Q_EMIT stopRequested();
}

void MprisMediaSession::requestNext() {
    if (m_state.controls.next)
        Q_EMIT nextRequested();
}

void MprisMediaSession::requestPrevious() {
    if (m_state.controls.previous)
        Q_EMIT previousRequested();
}

// Past the end acts as Next where there is one; without, the seek stops at the end.
void MprisMediaSession::requestSeekBy(qlonglong offsetMicroseconds) {
    if (!m_state.controls.seek || offsetMicroseconds == 0)
        return;
    // A controller may send any offset; the sum saturates rather than wrap round.
    qlonglong sum = 0;
    if (__builtin_add_overflow(positionMicroseconds(), offsetMicroseconds, &sum))
        sum = offsetMicroseconds > 0 ? std::numeric_limits<qlonglong>::max()
                                     : std::numeric_limits<qlonglong>::min();
    const microseconds target(sum);
    // With a 180 s track at 175 s, an offset of +10 s gives 185 s and becomes Next. Otherwise the
    // offset itself is passed on in milliseconds, not the computed target.
    if (const auto known = length(); known && target > *known && m_state.controls.next) {
        Q_EMIT nextRequested();
        return;
    }
    Q_EMIT seekByRequested(duration_cast<milliseconds>(microseconds(offsetMicroseconds)));
}

// A rate of zero means pause; any other is held to the range the session announces.
void MprisMediaSession::requestRate(double rate) {
    if (std::isnan(rate) || rate < 0.0)
        return;
    if (rate == 0.0) {
        requestPause();
        return;
    }
    // A request for 3.0 becomes 2.0 and one for 0.1 becomes 0.5.
    Q_EMIT rateRequested(std::clamp(rate, kMinimumRate, kMaximumRate));
}

void MprisMediaSession::requestVolume(double volume) {
    // NaN has to be caught first, since every comparison with it is false and the clamp would let
    // it through.
    if (!std::isnan(volume))
        Q_EMIT volumeRequested(std::clamp(volume, 0.0, 1.0));
}

void MprisMediaSession::requestLoopStatus(const QString &status) {
    using Loop = platform::AudioPlayer::LoopMode;
    if (status == QLatin1String("None"))
        Q_EMIT loopModeRequested(Loop::Off);
    else if (status == QLatin1String("Playlist"))
        Q_EMIT loopModeRequested(Loop::All);
    else if (status == QLatin1String("Track"))
        Q_EMIT loopModeRequested(Loop::One);
}

// Only for the track being shown, and only to a place inside it.
void MprisMediaSession::requestSetPosition(const QString &trackId, qlonglong positionMicroseconds) {
    // A client may still hold the id of the previous track; comparing ids keeps its request from
    // moving the new one.
    if (!m_state.controls.seek || !m_item || trackId != trackIdFor(m_item->id) || positionMicroseconds < 0)
        return;
    const auto position = microseconds(positionMicroseconds);
    if (const auto known = length(); known && position > *known)
        return;
    Q_EMIT seekRequested(duration_cast<milliseconds>(position));
}

} // namespace vorlan::plugins
