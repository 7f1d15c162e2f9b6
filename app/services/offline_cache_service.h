#pragma once

#include "app/core/errors.h"
#include "app/core/shared_task.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vorlan {

// A download the server answered without a recording: a status outside 200 to 299, an empty body,
// or a body that is not audio. Nothing is stored for it. An answer, not a failure to reach the
// server, so it never reads as being offline.
class AudioDownloadError : public Error {
public:
    AudioDownloadError(const QString &message, QUrl url, int statusCode)
        : Error(message), m_url(std::move(url)), m_statusCode(statusCode) {}
    const QUrl &url() const { return m_url; }
    int statusCode() const { return m_statusCode; }

private:
    QUrl m_url;
    int m_statusCode;
};

// One recording of a batch: the cache key that names it and its remote address.
struct OfflineAudioEntry {
    QString key;
    QString address;
};
// Entries are handled in list order.
using OfflineAudioBatch = QList<OfflineAudioEntry>;

// Recitation audio kept on the device, one file per recording in "vorlan_cache/audio" below the
// application-support directory. A recording is named by the SHA-1 of its cache key (of its address
// when the key is blank) and counts as cached exactly when its file exists; a file only appears
// by renaming a complete download into place.
class OfflineCacheService {
public:
    // A file path; none when there is no file.
    using File = std::optional<QString>;
    static constexpr std::chrono::seconds kDownloadTimeout{180};

    static OfflineCacheService &instance();

    // The recording's file, downloading it when it is not cached yet; none for a blank address or one
    // that is not http or https (nothing is sent then). Fails with AudioDownloadError, the HTTP
    // client's failures (TimeoutError after 180 s) or a file-system failure (Error).
    // While a download of the same file runs, a second call waits for it and shares its outcome.
    QCoro::Task<File> cacheAudio(QString address, QString key = {});
    // Downloads the entries one after another and answers how many have a file afterwards; entries
    // with an unusable address or a refused download (AudioDownloadError) are passed over uncounted,
    // so callers that report the whole batch as saved must compare the count with the batch size.
    // Progress gets (entries done, counting from 1, total) after each entry that did not fail. Any
    // other failure ends the batch and is thrown; the files stored until then stay.
    QCoro::Task<int> cacheAudioBatch(OfflineAudioBatch batch,
                                     std::function<void(int done, int total)> progress);
    // `cacheAudio` for playback that may come soon; never fails.
    QCoro::Task<void> primeAudio(QString address, QString key = {});

    // Look-ups: the file system only, no request and no scheme test.
    QCoro::Task<bool> hasCachedAudio(QString address, QString key = {});
    // Whether every entry has a file; false for an empty batch.
    QCoro::Task<bool> hasCachedBatch(OfflineAudioBatch batch);
    QCoro::Task<File> getCachedAudioFile(QString address, QString key = {});
    // The cached file as a file-scheme URL.
    QCoro::Task<std::optional<QUrl>> getCachedAudioUri(QString address, QString key = {});

    // The file name of a recording: 40 lower-case hex digits of the SHA-1 of the trimmed key (of the
    // trimmed address when the key is blank), then the extension the address's path ends in among
    // .mp3 .m4a .aac .ogg .wav, in lower case, else ".bin".
    static QString _audioFileName(const QString &address, const QString &key);
    // Whether an answer with this content type, whose body starts with these bytes, is a
    // recording: a type of audio/*, application/octet-stream or none, and the start of a known
    // audio container (ID3 or an MPEG frame, ADTS, RIFF/WAVE, OggS, fLaC, ISO "ftyp").
    static bool _isAudioBody(const QByteArray &contentType, const QByteArray &head);
    // "vorlan_cache" and its "audio" directory, created when missing; throw when they cannot be.
    QString _audioDir() const;

    // Test seams. The directory that stands for the application-support directory (empty: the real
    // one), and the bound of one download (zero: 180 s).
    void setSupportDirectoryForTesting(const QString &directory);
    void setDownloadTimeoutForTesting(std::chrono::milliseconds timeout);

private:
    OfflineCacheService() = default;

    QString _audioFile(const QString &address, const QString &key) const;
    // The look-ups' path: none when the directory cannot be made, as nothing can be cached there.
    std::optional<QString> existingFile(const QString &address, const QString &key) const;
    QCoro::Task<void> download(QUrl url, QString target);

    QString m_supportDirectory;
    std::chrono::milliseconds m_downloadTimeout{0};
    // Downloads under way, by target path.
    QHash<QString, SharedTask<void>> m_downloads;
};

} // namespace vorlan
