#pragma once

#include "app/build_settings.h"
#include "app/core/http_client.h"
#include "app/core/shared_task.h"

#include <QByteArrayView>
#include <QMap>
#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <map>
#include <optional>

namespace vorlan {

// Where the tajweed text comes from and how long a fetch may take. The defaults are the app's;
// tests point them at a fake server, a temporary directory and short bounds.
struct TajweedSettings {
    // Ends in the API's version segment; a closing "/" is ignored.
    QString baseUrl = QString::fromUtf8(build::kTajweedApiBaseUrl);
    // None: the process-wide client.
    HttpClient *client = nullptr;
    // Stands for the application-data directory; empty: the system's.
    QString supportDirectory;
    // The whole exchange, body included.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(60);
    // How long the answer may stay silent.
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(15);
};

// The marked-up Arabic text of whole surahs, from the tajweed edition of the Al Quran Cloud API,
// kept in memory for the process and in one file per surah in "vorlan_cache/tajweed". A surah is
// fetched at most once per installation, unless its file is lost or does not read.
class TajweedService : public QObject {
    Q_OBJECT
public:
    // Past this an answer is given up as it arrives; the longest surah's marked-up text is well
    // under a megabyte.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
    // Past this it is given up while it is decoded: the longest surah's answer holds about 2,900
    // values, ten for each verse, and values cost more to decode than bytes.
    static constexpr std::size_t kMaxAnswerValues = 16 * 1024;
    // The app's one instance; tests may make their own.
    static TajweedService &instance();
    explicit TajweedService(TajweedSettings settings = {}, QObject *parent = nullptr);

    // Verse number to marked-up text. Never fails; an empty map means nothing is available. A call
    // made while the surah loads waits for that load and gets its result.
    QCoro::Task<QMap<int, QString>> loadSurah(int surah);

    // Affects loads started afterwards.
    void setSettings(TajweedSettings settings) { m_settings = std::move(settings); }
    const TajweedSettings &settings() const { return m_settings; }
    // Forgets the surahs held in memory, as a restart would; loads under way go on.
    void clearMemory() { m_memory.clear(); }

    // The cache directory, created when missing; throws when there is none.
    QString _cacheRoot() const;
    // The cache file of a surah; the file itself need not exist.
    QString _cacheFile(int surah) const;

    // The verses of a cache file's bytes: none unless they decode to an object whose "ayahs" list
    // reads cleanly and yields at least one verse.
    static std::optional<QMap<int, QString>> _readCacheBytes(QByteArrayView bytes);
    // The verses of a verse list. A missing or null member skips an entry; an entry that is not an
    // object, a "numberInSurah" that is not an integer or a "text" that is not a string throws
    // FormatError. A later entry of the same number replaces an earlier one.
    static QMap<int, QString> _readVerseList(const nlohmann::ordered_json &ayahs);

private:
    QCoro::Task<QMap<int, QString>> load(int surah);
    QCoro::Task<QMap<int, QString>> fetch(int surah, QString file);
    std::optional<QMap<int, QString>> readCacheFile(const QString &file) const;

    TajweedSettings m_settings;
    // Only verse lists that read cleanly and hold a verse; nothing is evicted.
    QMap<int, QMap<int, QString>> m_memory;
    std::map<int, SharedTask<QMap<int, QString>>> m_inFlight;
};

} // namespace vorlan
