#include "app/services/offline_cache_service.h"

#include "app/core/files.h"
#include "app/core/http_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <exception>
#include <stdexcept>

namespace vorlan {

namespace {

// A run cut short leaves its partial download beside the target, named after it; the next run of
// the same key removes it.
void removeLeftoversOf(const QString &target) {
    const QFileInfo info(target);
    const QDir dir = info.dir();
    const QStringList leftovers =
        dir.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers)
        QFile::remove(dir.filePath(name));
}

// Only audio, plain bytes or an unnamed type can be a recording: an error page, a notice or an API
// error under status 200 is not one.
bool isAudioType(const QByteArray &contentType) {
    const QByteArray type = contentType.split(';').value(0).trimmed().toLower();
    return type.isEmpty() || type.startsWith("audio/") || type == "application/octet-stream";
}

// Enough of a body to tell its container by.
constexpr qsizetype kSniffLength = 12;
// The longest full-surah recording, a slow recitation of the second surah at a high bit rate, is a
// few hundred megabytes; the body goes to a file as it arrives, so the bound costs no memory.
constexpr qint64 kMaxRecordingBytes = qint64(1) << 30;

bool startsAsAudio(const QByteArray &head) {
    const auto byte = [&head](qsizetype i) { return quint8(head.at(i)); };
    if (head.startsWith("ID3") || head.startsWith("OggS") || head.startsWith("fLaC"))
        return true;
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return true;
    if (head.size() >= 8 && head.mid(4, 4) == "ftyp")
        return true;
    if (head.size() >= 2 && byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0) {
        // ADTS carries layer 0; an MPEG audio frame has a known version and a layer of 1 to 3.
        const bool adts = (byte(1) & 0xF6) == 0xF0;
        const bool mpegFrame = ((byte(1) >> 3) & 0x3) != 0x1 && ((byte(1) >> 1) & 0x3) != 0x0;
        return adts || mpegFrame;
    }
    return false;
}

} // namespace

OfflineCacheService &OfflineCacheService::instance() {
    static OfflineCacheService service;
    return service;
}

void OfflineCacheService::setSupportDirectoryForTesting(const QString &directory) {
    m_supportDirectory = directory;
}

void OfflineCacheService::setDownloadTimeoutForTesting(std::chrono::milliseconds timeout) {
    m_downloadTimeout = timeout;
}

QString OfflineCacheService::_audioFileName(const QString &address, const QString &key) {
    const QString trimmedAddress = address.trimmed();
    const QString trimmedKey = key.trimmed();
    const QString source = trimmedKey.isEmpty() ? trimmedAddress : trimmedKey;
    const QByteArray digest = QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1).toHex();

    QString extension = QStringLiteral(".bin");
    const QUrl url(trimmedAddress, QUrl::TolerantMode);
    if (url.isValid()) {
        const QString path = url.path().toLower();
        for (const char *ending : {".mp3", ".m4a", ".aac", ".ogg", ".wav"}) {
            if (path.endsWith(QLatin1String(ending))) {
                extension = QLatin1String(ending);
                break;
            }
        }
    }
    return QString::fromLatin1(digest) + extension;
}

bool OfflineCacheService::_isAudioBody(const QByteArray &contentType, const QByteArray &head) {
    return isAudioType(contentType) && startsAsAudio(head);
}

QString OfflineCacheService::_audioDir() const {
    return appDataDirectory(m_supportDirectory, QStringLiteral("vorlan_cache/audio"));
}

QString OfflineCacheService::_audioFile(const QString &address, const QString &key) const {
    return QDir(_audioDir()).filePath(_audioFileName(address, key));
}

std::optional<QString> OfflineCacheService::existingFile(const QString &address, const QString &key) const {
    if (address.trimmed().isEmpty())
        return std::nullopt;
    QString path;
    try {
        path = _audioFile(address.trimmed(), key);
    } catch (const Error &) {
        return std::nullopt;
    }
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

QCoro::Task<OfflineCacheService::File> OfflineCacheService::cacheAudio(QString address, QString key) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        co_return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return std::nullopt;

    const QString target = _audioFile(trimmed, key);
    if (QFile::exists(target))
        co_return target;

    // One download per file: a second one would remove the first one's partial file.
    auto running = m_downloads.find(target);
    if (running == m_downloads.end())
        running = m_downloads.insert(target, SharedTask<void>(download(url, target)));
    const SharedTask<void> shared = *running;
    // A finished run is forgotten by whoever sees it first; a later call looks at the disk again.
    const auto forget = [this, &target] {
        const auto it = m_downloads.constFind(target);
        if (it != m_downloads.constEnd() && it->isDone())
            m_downloads.remove(target);
    };
    try {
        auto waiting = shared.result();
        co_await std::move(waiting);
    } catch (...) {
        forget();
        throw;
    }
    forget();
    co_return target;
}

QCoro::Task<void> OfflineCacheService::download(QUrl url, QString target) {
    removeLeftoversOf(target);
    AtomicFile file(target);
    int status = 0;
    QByteArray contentType;
    QByteArray refusedType;
    QByteArray head;
    bool refusedBody = false;
    QString writeFailure;
    qint64 written = 0;

    HttpRequest request;
    request.url = url;
    request.headers = {{"accept", "audio/*,*/*"}};
    request.maxBodyBytes = kMaxRecordingBytes;
    // Recitation hosts hand their files on to CDNs.
    request.redirects = RedirectScope::AnyHttpsHost;
    request.timeout = m_downloadTimeout.count() > 0 ? m_downloadTimeout : kDownloadTimeout;

    // The body goes to the temporary file as it arrives; a recording can be far larger than is
    // sensible to hold in memory.
    HttpStreamHandlers handlers;
    handlers.onHead = [&](const HttpResponse &answer) {
        status = answer.statusCode;
        if (status < 200 || status > 299)
            return false;
        contentType = answer.header("content-type");
        if (!isAudioType(contentType)) {
            refusedType = contentType;
            return false;
        }
        try {
            file.open();
        } catch (const Error &e) {
            writeFailure = e.message();
            return false;
        }
        return true;
    };
    handlers.onData = [&](const QByteArray &piece) {
        if (!file.isOpen())
            return false;
        if (head.size() < kSniffLength) {
            head += piece.left(kSniffLength - head.size());
            // Stopped as soon as it shows itself as something else, not after the whole body.
            if (head.size() >= kSniffLength && !startsAsAudio(head)) {
                refusedBody = true;
                return false;
            }
        }
        if (!file.write(piece)) {
            writeFailure = target + QStringLiteral(": ") + file.errorString();
            return false;
        }
        written += piece.size();
        return true;
    };

    // Nothing but a complete recording is kept, not even a partial temporary file.
    auto discard = [&] { file.discard(); };

    try {
        auto exchange = HttpClient::instance().stream(request, handlers);
        co_await std::move(exchange);
    } catch (...) {
        discard();
        throw;
    }

    if (status < 200 || status > 299) {
        discard();
        throw AudioDownloadError(QStringLiteral("Audio download failed with status %1").arg(status), url,
                                 status);
    }
    if (!refusedType.isEmpty()) {
        discard();
        throw AudioDownloadError(QStringLiteral("Audio download answered with %1 instead of audio")
                                     .arg(QString::fromLatin1(refusedType)),
                                 url, status);
    }
    if (!writeFailure.isEmpty()) {
        discard();
        throw Error(writeFailure);
    }
    if (written == 0 && !refusedBody) {
        discard();
        throw AudioDownloadError(QStringLiteral("Audio download answered with an empty body"), url, status);
    }
    if (refusedBody || !startsAsAudio(head)) {
        discard();
        const QString type =
            contentType.isEmpty() ? QStringLiteral("no type") : QString::fromLatin1(contentType);
        throw AudioDownloadError(
            QStringLiteral("Audio download answered with a body that is not audio (%1)").arg(type), url,
            status);
    }
    // On disk before the rename, so that the name never stands for a body lost in a crash.
    file.commit();
}

QCoro::Task<int> OfflineCacheService::cacheAudioBatch(OfflineAudioBatch batch,
                                                      std::function<void(int, int)> progress) {
    const int total = int(batch.size());
    int cached = 0;
    for (int i = 0; i < total; ++i) {
        const OfflineAudioEntry &entry = batch.at(i);
        File file;
        try {
            auto caching = cacheAudio(entry.address, entry.key);
            file = co_await std::move(caching);
        } catch (const AudioDownloadError &) {
            // The server answered, only not with this recording: the others may still come.
        }
        if (progress)
            progress(i + 1, total);
        if (file)
            ++cached;
    }
    co_return cached;
}

QCoro::Task<void> OfflineCacheService::primeAudio(QString address, QString key) {
    try {
        auto caching = cacheAudio(address, key);
        co_await std::move(caching);
    } catch (...) {
        // Playback streams the address instead; the next prime or save tries again.
    }
}

QCoro::Task<bool> OfflineCacheService::hasCachedAudio(QString address, QString key) {
    co_return existingFile(address, key).has_value();
}

QCoro::Task<bool> OfflineCacheService::hasCachedBatch(OfflineAudioBatch batch) {
    if (batch.isEmpty())
        co_return false;
    for (const OfflineAudioEntry &entry : std::as_const(batch)) {
        if (!existingFile(entry.address, entry.key))
            co_return false;
    }
    co_return true;
}

QCoro::Task<OfflineCacheService::File> OfflineCacheService::getCachedAudioFile(QString address, QString key) {
    co_return existingFile(address, key);
}

QCoro::Task<std::optional<QUrl>> OfflineCacheService::getCachedAudioUri(QString address, QString key) {
    const File file = existingFile(address, key);
    if (!file)
        co_return std::nullopt;
    co_return QUrl::fromLocalFile(*file);
}

} // namespace vorlan
