#include "host/plugins/mpris_media_session.h"

#include "platform/platform_error.h"
#include "platform/plugin_registry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <vector>

namespace vorlan::plugins {

using namespace std::chrono;

namespace {
constexpr const char *kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char *kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr double kMinimumRate = 0.5;
constexpr double kMaximumRate = 2.0;
// A reported position further than this from where playback should be is a jump.
constexpr milliseconds kSeekTolerance{1500};
constexpr int kArtworkTimeoutMs = 15000;

QString sha1Hex(const QString &text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool isPlainFileName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}
} // namespace

// One artwork fetch that later requests for the same address wait on.
struct MprisMediaSession::Download {
    bool done = false;
    QUrl result;
    std::vector<std::coroutine_handle<>> waiters;

    struct Awaiter {
        std::shared_ptr<Download> download;
        bool await_ready() const noexcept { return download->done; }
        void await_suspend(std::coroutine_handle<> handle) { download->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    void finish(QUrl url) {
        done = true;
        result = std::move(url);
        for (auto waiter : std::exchange(waiters, {})) {
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
            else
                waiter.resume();
        }
    }
};

class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(QObject *exported) : QDBusAbstractAdaptor(exported) {}
    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Vorlan"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }
public Q_SLOTS:
    void Raise() {}
    void Quit() {}
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayerAdaptor(QObject *exported, MprisMediaSession *session)
        : QDBusAbstractAdaptor(exported), m_session(session) {}
    QString playbackStatus() const { return m_session->playbackStatus(); }
    QString loopStatus() const { return m_session->loopStatus(); }
    void setLoopStatus(const QString &status) { m_session->requestLoopStatus(status); }
    double rate() const { return m_session->rate(); }
    void setRate(double rate) { m_session->requestRate(rate); }
    QVariantMap metadata() const { return m_session->metadata(); }
    double volume() const { return 1.0; }
    qlonglong position() const { return m_session->positionMicroseconds(); }
    double minimumRate() const { return kMinimumRate; }
    double maximumRate() const { return kMaximumRate; }
    bool canGoNext() const { return m_session->playbackState().controls.next; }
    bool canGoPrevious() const { return m_session->playbackState().controls.previous; }
    bool canPlay() const { return m_session->playbackState().controls.play; }
    bool canPause() const { return m_session->playbackState().controls.pause; }
    bool canSeek() const { return m_session->playbackState().controls.seek; }
    bool canControl() const { return m_session->canControl(); }
public Q_SLOTS:
    void Next() { m_session->requestNext(); }
    void Previous() { m_session->requestPrevious(); }
    void Pause() { m_session->requestPause(); }
    void PlayPause() { m_session->requestPlayPause(); }
    void Stop() { m_session->requestStop(); }
    void Play() { m_session->requestPlay(); }
    void Seek(qlonglong Offset) { m_session->requestSeekBy(Offset); }
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position) {
        m_session->requestSetPosition(TrackId.path(), Position);
    }
    // Playing an outside address is not something this app offers.
    void OpenUri(const QString &) {}
Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    MprisMediaSession *m_session;
};

MprisMediaSession::MprisMediaSession(QString service, QDBusConnection bus, QString cacheDirectory,
                                     platform::SqliteDatabases *databases)
    : m_service(std::move(service)), m_bus(std::move(bus)), m_cacheDirectory(std::move(cacheDirectory)),
      m_databases(databases) {
    if (m_cacheDirectory.isEmpty())
        m_cacheDirectory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    m_sincePosition.start();
}

MprisMediaSession::~MprisMediaSession() {
    if (m_registered) {
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

QString MprisMediaSession::trackIdFor(const QString &itemId) {
    return QStringLiteral("/org/vorlan/track/") + sha1Hex(itemId);
}

QCoro::Task<void> MprisMediaSession::configure(platform::MediaSessionConfig config) {
    m_config = std::move(config);
    if (m_registered)
        co_return;
    if (!m_bus.isConnected())
        throw platform::PlatformError(QStringLiteral("no_bus"),
                                      QStringLiteral("no session bus for the media controls"));
    if (!m_exported) {
        m_exported = new QObject(this);
        new MprisRootAdaptor(m_exported);
        m_playerAdaptor = new MprisPlayerAdaptor(m_exported, this);
    }
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), m_exported, QDBusConnection::ExportAdaptors))
        throw platform::PlatformError(QStringLiteral("register_failed"), m_bus.lastError().message());
    if (!m_bus.registerService(m_service)) {
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
        throw platform::PlatformError(QStringLiteral("name_taken"),
                                      QStringLiteral("the bus name %1 is not available").arg(m_service));
    }
    m_registered = true;
    m_publishedProperties = playerProperties();
}

QCoro::Task<void> MprisMediaSession::setMediaItem(std::optional<platform::MediaItem> item) {
    const quint64 generation = ++m_itemGeneration;
    QUrl art;
    if (item) {
        QPointer<MprisMediaSession> self(this);
        art = co_await localArtwork(item->artUri);
        // A newer item may have arrived while the artwork was fetched; it wins.
        if (!self || generation != m_itemGeneration)
            co_return;
    }
    m_item = std::move(item);
    m_artUrl = art;
    publishChanges();
}

void MprisMediaSession::setPlaybackState(const platform::MediaPlaybackState &state) {
    const milliseconds expected(positionMicroseconds() / 1000);
    m_state = state;
    m_sincePosition.restart();
    // A jump is announced with exactly where it went, not moved on by the time since.
    if (m_registered && m_playerAdaptor &&
        (state.position - expected > kSeekTolerance || expected - state.position > kSeekTolerance))
        Q_EMIT m_playerAdaptor->Seeked(qlonglong(microseconds(state.position).count()));
    publishChanges();
}

std::optional<milliseconds> MprisMediaSession::length() const {
    if (m_item && m_item->durationMs && *m_item->durationMs > 0)
        return milliseconds(*m_item->durationMs);
    return m_state.duration;
}

QString MprisMediaSession::playbackStatus() const {
    using State = platform::AudioPlayer::ProcessingState;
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
    microseconds position = m_state.position;
    if (m_state.playing && m_state.processingState == platform::AudioPlayer::ProcessingState::Ready)
        position += microseconds(qint64(double(m_sincePosition.nsecsElapsed()) / 1000.0 * m_state.speed));
    if (const auto known = length(); known && position > *known)
        position = *known;
    return qlonglong(position.count());
}

QVariantMap MprisMediaSession::playerProperties() const {
    const platform::MediaControls &controls = m_state.controls;
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("LoopStatus"), loopStatus()},
        {QStringLiteral("Rate"), rate()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), controls.next},
        {QStringLiteral("CanGoPrevious"), controls.previous},
        {QStringLiteral("CanPlay"), controls.play},
        {QStringLiteral("CanPause"), controls.pause},
        {QStringLiteral("CanSeek"), controls.seek},
    };
}

void MprisMediaSession::publishChanges() {
    if (!m_registered)
        return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_publishedProperties.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_publishedProperties = now;
    if (changed.isEmpty())
        return;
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
    const microseconds target = microseconds(positionMicroseconds()) + microseconds(offsetMicroseconds);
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
    Q_EMIT rateRequested(std::clamp(rate, kMinimumRate, kMaximumRate));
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
    if (!m_state.controls.seek || !m_item || trackId != trackIdFor(m_item->id) || positionMicroseconds < 0)
        return;
    const auto position = microseconds(positionMicroseconds);
    if (const auto known = length(); known && position > *known)
        return;
    Q_EMIT seekRequested(duration_cast<milliseconds>(position));
}

QCoro::Task<QUrl> MprisMediaSession::localArtwork(QUrl art) {
    if (art.isEmpty())
        co_return QUrl();
    if (art.isLocalFile())
        co_return art;
    const QString scheme = art.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        co_return QUrl();
    const QString key = art.toString(QUrl::FullyEncoded);
    if (platform::SqliteDatabase *index = artworkIndex()) {
        try {
            const auto rows = index->select(QStringLiteral("SELECT file FROM artwork WHERE url = ?"), {key});
            const QString stored =
                rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("file")).toString();
            // Only a bare name inside the cache folder is trusted; anything else is fetched again.
            if (isPlainFileName(stored)) {
                const QString file =
                    QDir(m_cacheDirectory).filePath(QStringLiteral("media_artwork/") + stored);
                if (QFile::exists(file))
                    co_return QUrl::fromLocalFile(file);
            }
        } catch (const platform::PlatformError &error) {
            qDebug().noquote() << "[media-session] artwork index lookup failed:" << error.what();
        }
    }
    co_return co_await downloadOnce(art);
}

QCoro::Task<QUrl> MprisMediaSession::downloadOnce(QUrl art) {
    const QString key = art.toString(QUrl::FullyEncoded);
    if (std::shared_ptr<Download> running = m_downloads.value(key)) {
        // A named awaiter: gcc 12 destroys a temporary in a co_await operand twice, which
        // dropped one reference too many to the shared download.
        Download::Awaiter waiting{running};
        co_await waiting;
        co_return running->result;
    }
    auto running = std::make_shared<Download>();
    m_downloads.insert(key, running);
    QPointer<MprisMediaSession> self(this);
    const QUrl result = co_await download(art);
    if (self)
        m_downloads.remove(key);
    running->finish(result);
    co_return result;
}

QCoro::Task<QUrl> MprisMediaSession::download(QUrl art) {
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(art);
    request.setTransferTimeout(kArtworkTimeoutMs);
    QPointer<MprisMediaSession> self(this);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_network->get(request), [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();
    if (!self)
        co_return QUrl();
    const QString shown = art.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        qDebug().noquote() << "[media-session] artwork download failed:" << shown << reply->errorString();
        co_return QUrl();
    }
    QImage image;
    if (!image.loadFromData(reply->readAll())) {
        qDebug().noquote() << "[media-session] artwork is not a picture:" << shown;
        co_return QUrl();
    }
    const QSize bound = m_config.artDownscaleSize;
    if (bound.isValid() && !bound.isEmpty() &&
        (image.width() > bound.width() || image.height() > bound.height()))
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const QString key = art.toString(QUrl::FullyEncoded);
    const QString name = sha1Hex(key) + QStringLiteral(".png");
    const QDir folder(QDir(m_cacheDirectory).filePath(QStringLiteral("media_artwork")));
    QSaveFile file(folder.filePath(name));
    if (!QDir().mkpath(folder.path()) || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") ||
        !file.commit()) {
        qDebug().noquote() << "[media-session] artwork could not be stored:" << file.errorString();
        co_return QUrl();
    }
    if (platform::SqliteDatabase *index = artworkIndex()) {
        try {
            index->execute(
                QStringLiteral("INSERT OR REPLACE INTO artwork (url, file, fetched_at) VALUES (?, ?, ?)"),
                {key, name, QDateTime::currentSecsSinceEpoch()});
        } catch (const platform::PlatformError &error) {
            qDebug().noquote() << "[media-session] artwork index write failed:" << error.what();
        }
    }
    co_return QUrl::fromLocalFile(folder.filePath(name));
}

platform::SqliteDatabase *MprisMediaSession::artworkIndex() {
    if (m_index || m_indexFailed)
        return m_index.get();
    platform::SqliteDatabases *databases =
        m_databases ? m_databases.data()
                    : platform::PluginRegistry::instance().get<platform::SqliteDatabases>();
    if (!databases) {
        // Without the index every item fetches its artwork again; it is still shown.
        qDebug().noquote() << "[media-session] no SQLite plug-in; artwork is not kept";
        m_indexFailed = true;
        return nullptr;
    }
    try {
        auto index = databases->open(QDir(m_cacheDirectory).filePath(QStringLiteral("media_artwork.sqlite")));
        index->execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS artwork ("
            "url TEXT PRIMARY KEY NOT NULL, file TEXT NOT NULL, fetched_at INTEGER NOT NULL)"));
        m_index = std::move(index);
    } catch (const platform::PlatformError &error) {
        qDebug().noquote() << "[media-session] artwork index unavailable:" << error.what();
        m_indexFailed = true;
    }
    return m_index.get();
}

} // namespace vorlan::plugins

#include "mpris_media_session.moc"
