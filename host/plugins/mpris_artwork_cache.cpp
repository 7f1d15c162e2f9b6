/*
 * Turns an artwork address into one that can be shown from disk. A remote address is looked up in
 * a SQLite index first; on a miss, one shared download per address fetches, decodes, scales and
 * re-encodes the picture as PNG, writes the file and then records it in the index. A failed
 * download or store ends in an empty URL, while a failing index only costs the reuse of earlier
 * files. The object may be destroyed while a coroutine waits, so a QPointer is checked before
 * members are used again.
 */
#include "host/plugins/mpris_artwork_cache.h"

#include "app/core/errors.h"
#include "app/core/files.h"
#include "app/core/http_client.h"
#include "app/core/log.h"
#include "platform/platform_error.h"
#include "platform/plugin_registry.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

namespace vorlan::plugins {

namespace {
constexpr std::chrono::milliseconds kArtworkTimeout{15000};

// Gives 40 hex digits for any text, so an address of any length or characters becomes a valid file
// name.
QString sha1Hex(const QString &text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Refuses names that could lead out of the folder, such as "../x" or "a/b". The empty name that a
// lookup without a row produces fails here too.
bool isPlainFileName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}
} // namespace

MprisArtworkCache::MprisArtworkCache(QString cacheDirectory, platform::SqliteDatabases *databases,
                                     QObject *parent)
    : QObject(parent), m_cacheDirectory(std::move(cacheDirectory)), m_databases(databases) {}

MprisArtworkCache::~MprisArtworkCache() = default;

QCoro::Task<QUrl> MprisArtworkCache::localArtwork(QUrl art) {
    if (art.isEmpty())
        co_return QUrl();
    if (art.isLocalFile())
        co_return art;
    const QString scheme = art.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        co_return QUrl();
    // The fully encoded form is the key for the index and for the running downloads alike; all
    // three places that build it must agree, or stored pictures are never found.
    const QString key = art.toString(QUrl::FullyEncoded);
    if (platform::SqliteDatabase *artwork = index()) {
        try {
            const auto rows =
                artwork->select(QStringLiteral("SELECT file FROM artwork WHERE url = ?"), {key});
            const QString stored =
                rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("file")).toString();
            // Only a bare name inside the cache folder is trusted; anything else is fetched again.
            if (isPlainFileName(stored)) {
                const QString file =
                    QDir(m_cacheDirectory).filePath(QStringLiteral("media_artwork/") + stored);
                // A row can outlast its file, for instance after the cache folder was emptied.
                // Then the picture is fetched again and its row replaced.
                if (QFile::exists(file))
                    co_return QUrl::fromLocalFile(file);
            }
        } catch (const platform::PlatformError &error) {
            logLine(QStringLiteral("[media-session] artwork index lookup failed: ") +
                    QString::fromUtf8(error.what()));
        }
    }
    co_return co_await downloadOnce(art);
}

QCoro::Task<QUrl> MprisArtworkCache::downloadOnce(QUrl art) {
    const QString key = art.toString(QUrl::FullyEncoded);
    auto running = m_downloads.find(key);
    // A second request for an address still being fetched finds this entry and waits for the same
    // download instead of starting another.
    if (running == m_downloads.end())
        running = m_downloads.insert(key, SharedTask<QUrl>(download(art)));
    // A copy: the entry may be forgotten while this one still waits.
    const SharedTask<QUrl> shared = *running;
    QPointer<MprisArtworkCache> self(this);
    auto waiting = shared.result();
    const QUrl result = co_await std::move(waiting);
    // A finished download is forgotten by whoever sees it first; a later request looks in the index.
    if (self) {
        const auto it = m_downloads.constFind(key);
        // The entry under this key may by now be a newer download, started after another waiter
        // removed the finished one; isDone keeps that one in place.
        if (it != m_downloads.constEnd() && it->isDone())
            m_downloads.remove(key);
    }
    co_return result;
}

QCoro::Task<QUrl> MprisArtworkCache::download(QUrl art) {
    HttpRequest request;
    request.url = art;
    request.idleTimeout = kArtworkTimeout;
    request.maxBodyBytes = kMaxArtworkBytes;
    // Pictures are often handed on to a CDN.
    request.redirects = RedirectScope::AnyHttpsHost;
    QPointer<MprisArtworkCache> self(this);
    // The address as it appears in the log, without the query and user info, which can carry
    // credentials.
    const QString shown = art.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    HttpResponse response;
    try {
        auto sending = HttpClient::instance().send(std::move(request));
        response = co_await std::move(sending);
    } catch (const Error &error) {
        if (self)
            logLine(
                QStringLiteral("[media-session] artwork download failed: %1 %2").arg(shown, error.message()));
        co_return QUrl();
    }
    // With the cache gone there are no members left to read, so the picture is dropped rather than
    // stored.
    if (!self)
        co_return QUrl();
    if (response.statusCode < 200 || response.statusCode > 299) {
        logLine(QStringLiteral("[media-session] artwork download failed: %1 status %2")
                    .arg(shown)
                    .arg(response.statusCode));
        co_return QUrl();
    }
    QImage image;
    // Decoding decides whether the body is a picture; the content type is not consulted.
    if (!image.loadFromData(response.body)) {
        logLine(QStringLiteral("[media-session] artwork is not a picture: ") + shown);
        co_return QUrl();
    }
    // Only shrinks, and keeps the proportions: with a bound of 300x300, a picture of 1200x600
    // becomes 300x150, and one of 200x100 stays as it is.
    const QSize bound = m_downscale;
    if (bound.isValid() && !bound.isEmpty() &&
        (image.width() > bound.width() || image.height() > bound.height()))
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const QString key = art.toString(QUrl::FullyEncoded);
    const QString name = sha1Hex(key) + QStringLiteral(".png");
    const QDir folder(QDir(m_cacheDirectory).filePath(QStringLiteral("media_artwork")));
    // Encoded in memory first, so a picture that fails to encode leaves no file behind.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        logLine(QStringLiteral("[media-session] artwork could not be stored: the picture did not encode"));
        co_return QUrl();
    }
    try {
        if (!QDir().mkpath(folder.path()))
            throw Error("cannot make " + folder.path().toStdString());
        writeFileAtomically(folder.filePath(name), png);
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[media-session] artwork could not be stored: ") +
                QString::fromUtf8(error.what()));
        co_return QUrl();
    }
    // The row follows the file, so it never names one that was not fully written. If the row
    // cannot be written, the picture is still returned from its file.
    if (platform::SqliteDatabase *artwork = index()) {
        try {
            artwork->execute(
                QStringLiteral("INSERT OR REPLACE INTO artwork (url, file, fetched_at) VALUES (?, ?, ?)"),
                {key, name, QDateTime::currentSecsSinceEpoch()});
        } catch (const platform::PlatformError &error) {
            logLine(QStringLiteral("[media-session] artwork index write failed: ") +
                    QString::fromUtf8(error.what()));
        }
    }
    co_return QUrl::fromLocalFile(folder.filePath(name));
}

// Opens the index at the first call. A failure is remembered for the life of the object, so it is
// logged once and later calls return null without another try.
platform::SqliteDatabase *MprisArtworkCache::index() {
    if (m_index || m_indexFailed)
        return m_index.get();
    // The QPointer is also null once a database plug-in passed in has been destroyed; the
    // registered one is used then.
    platform::SqliteDatabases *databases =
        m_databases ? m_databases.data()
                    : platform::PluginRegistry::instance().get<platform::SqliteDatabases>();
    if (!databases) {
        // Without the index every item fetches its artwork again; it is still shown.
        logLine(QStringLiteral("[media-session] no SQLite plug-in; artwork is not kept"));
        m_indexFailed = true;
        return nullptr;
    }
    try {
        auto opened =
            databases->open(QDir(m_cacheDirectory).filePath(QStringLiteral("media_artwork.sqlite")));
        opened->execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS artwork ("
            "url TEXT PRIMARY KEY NOT NULL, file TEXT NOT NULL, fetched_at INTEGER NOT NULL)"));
        // Kept only after the table exists, so callers never get a database without it.
        m_index = std::move(opened);
    } catch (const platform::PlatformError &error) {
        logLine(QStringLiteral("[media-session] artwork index unavailable: ") +
                QString::fromUtf8(error.what()));
        m_indexFailed = true;
    }
    return m_index.get();
}

} // namespace vorlan::plugins
