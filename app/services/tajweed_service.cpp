/*
 * Supplies the marked-up verses of a surah from memory, from its cache file or from the network,
 * tried in that order. loadSurah answers from m_memory or joins a load in m_inFlight; otherwise it
 * starts load, which reads the file and falls back to fetch. Verses from both the file and the
 * network pass through _readVerseList, so the same rules decide what is accepted. Failures end in
 * load as a log line and an empty map, which is not remembered, so a later call tries again.
 */
#include "app/services/tajweed_service.h"

#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/files.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <limits>
#include <string>

namespace vorlan {

namespace {

using Json = nlohmann::ordered_json;

// Far above the longest surah's file (well under 2 MB); a larger file is none of ours.
constexpr qint64 kMaxCacheFileBytes = 8 * 1024 * 1024;

QString surahLabel(int surah) {
    return QStringLiteral("surah ") + QString::number(surah);
}

// Takes both arguments by value: the coroutine is detached from fetch and must own what it writes.
QCoro::Task<void> writeCacheFile(QString path, std::string text) {
    writeFileAtomically(path, QByteArrayView(text.data(), qsizetype(text.size())));
    co_return;
}

} // namespace

// Built with the default settings on the first call.
TajweedService &TajweedService::instance() {
    static TajweedService service;
    return service;
}

TajweedService::TajweedService(TajweedSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)) {}

QString TajweedService::_cacheRoot() const {
    return appDataDirectory(m_settings.supportDirectory, QStringLiteral("vorlan_cache/tajweed"));
}

// Surah 2 gives "surah_2.json". Since _cacheRoot may throw, this may too; load calls it inside its
// try block.
QString TajweedService::_cacheFile(int surah) const {
    return QDir(_cacheRoot())
        .filePath(QStringLiteral("surah_") + QString::number(surah) + QStringLiteral(".json"));
}

QMap<int, QString> TajweedService::_readVerseList(const Json &ayahs) {
    if (!ayahs.is_array())
        throw FormatError("tajweed verses that are not a list: " + JsonReader::shortText(ayahs));
    QMap<int, QString> verses;
    for (const Json &entry : ayahs) {
        if (!entry.is_object())
            throw FormatError("tajweed verse that is not an object: " + JsonReader::shortText(entry));
        const JsonReader in(entry, "tajweed verse");
        const std::optional<qint64> number = in.optionalInteger("numberInSurah");
        const std::optional<QString> text = in.optionalText("text");
        if (!number || !text)
            continue;
        // Checked before the cast to int, which would otherwise turn an oversized number into some
        // other verse's number.
        if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
            throw FormatError("tajweed verse number out of range: " + std::to_string(*number));
        verses.insert(int(*number), *text);
    }
    return verses;
}

// Only FormatError becomes "no verses" here; any other exception travels on to load, which then
// gives an empty map without fetching.
std::optional<QMap<int, QString>> TajweedService::_readCacheBytes(QByteArrayView bytes) {
    try {
        const Json data = JsonReader::decode(bytes, "tajweed cache file");
        const JsonReader in(data, "tajweed cache file");
        const Json *ayahs = in.optionalArray("ayahs");
        if (!ayahs)
            return std::nullopt;
        QMap<int, QString> verses = _readVerseList(*ayahs);
        if (verses.isEmpty())
            return std::nullopt;
        return verses;
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

std::optional<QMap<int, QString>> TajweedService::readCacheFile(const QString &file) const {
    // A file that is simply absent is the normal first use and is not logged. exists() follows
    // links and is false for a dangling one, so the link test sends that case on to the read and
    // the log line below.
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return std::nullopt;
    const std::optional<QByteArray> bytes = readRegularFile(file, kMaxCacheFileBytes);
    std::optional<QMap<int, QString>> verses;
    if (bytes)
        verses = _readCacheBytes(*bytes);
    if (!verses)
        logLine(QStringLiteral("[tajweed] unreadable cache file, fetching again: ") + file);
    return verses;
}

// Nothing suspends between the two lookups and the start of a load, so calls made on one thread
// cannot start two loads of the same surah.
QCoro::Task<QMap<int, QString>> TajweedService::loadSurah(int surah) {
    if (const auto held = m_memory.constFind(surah); held != m_memory.constEnd())
        co_return *held;
    if (const auto running = m_inFlight.find(surah); running != m_inFlight.end()) {
        // A named copy: the entry goes when the load ends, while this caller still waits.
        const SharedTask<QMap<int, QString>> shared = running->second;
        co_return co_await shared.result();
    }
    // load runs at once, up to its first real wait. On a cache hit it has finished, and has
    // already done its erase, before this line ends; an entry inserted after that would stay in
    // m_inFlight with nothing to remove it.
    SharedTask<QMap<int, QString>> shared(load(surah));
    // A load that never had to wait is over already and is not in flight.
    if (!shared.isDone())
        m_inFlight.insert_or_assign(surah, shared);
    co_return co_await shared.result();
}

// Catches every exception, so those who share the task get an empty map instead of an error.
QCoro::Task<QMap<int, QString>> TajweedService::load(int surah) {
    QMap<int, QString> verses;
    try {
        const QString file = _cacheFile(surah);
        if (std::optional<QMap<int, QString>> cached = readCacheFile(file))
            verses = std::move(*cached);
        else
            verses = co_await fetch(surah, file);
    } catch (...) {
        logLine(QStringLiteral("[tajweed] ") + surahLabel(surah) + QStringLiteral(" unavailable: ") +
                errorText(std::current_exception()));
        verses.clear();
    }
    // An empty map is left out because loadSurah would take it for a held answer and not try
    // again.
    if (!verses.isEmpty())
        m_memory.insert(surah, verses);
    // Comes after the insert into m_memory, with no wait in between, so a new call finds the surah
    // in one place or the other.
    m_inFlight.erase(surah);
    co_return verses;
}

// Answers an empty map for a reply it cannot use and lets exceptions pass to load. The path is
// worked out before the request, so settings changed during the wait do not move the file.
QCoro::Task<QMap<int, QString>> TajweedService::fetch(int surah, QString file) {
    QString base = m_settings.baseUrl;
    // Keeps the joined address free of a double slash: a base ending in "v1/" gives
    // "v1/surah/2/quran-tajweed".
    if (base.endsWith(u'/'))
        base.chop(1);
    HttpRequest request;
    request.url =
        QUrl(base + QStringLiteral("/surah/") + QString::number(surah) + QStringLiteral("/quran-tajweed"));
    request.timeout = m_settings.requestTimeout;
    request.idleTimeout = m_settings.idleTimeout;
    request.maxBodyBytes = kMaxAnswerBytes;
    HttpClient &client = m_settings.client ? *m_settings.client : HttpClient::instance();
    const HttpResponse response = co_await client.send(std::move(request));
    // Any other status, even another success code, counts as no answer.
    if (response.statusCode != 200) {
        logLine(QStringLiteral("[tajweed] ") + surahLabel(surah) + QStringLiteral(" answered status ") +
                QString::number(response.statusCode));
        co_return {};
    }
    // Decoding is bounded by the number of values as well as by the bytes already limited in the
    // request.
    QCoro::Task<Json> decoding =
        JsonReader::decodeInBackground(response.utf8Body(), "tajweed answer", kMaxAnswerValues);
    const Json answer = co_await std::move(decoding);
    const JsonReader in(answer, "tajweed answer");
    const Json *data = in.optionalObject("data");
    if (!data) {
        logLine(QStringLiteral("[tajweed] ") + surahLabel(surah) + QStringLiteral(" answered without data"));
        co_return {};
    }
    const Json *ayahs = JsonReader(*data, "tajweed data").optionalArray("ayahs");
    if (!ayahs) {
        logLine(QStringLiteral("[tajweed] ") + surahLabel(surah) +
                QStringLiteral(" answered without verses"));
        co_return {};
    }
    // A malformed entry throws here, before the write below, so a bad list reaches neither the
    // file nor m_memory.
    QMap<int, QString> verses = _readVerseList(*ayahs);
    // Only a list that reads, and holds a verse, is kept: anything else would stand for the surah
    // for good.
    if (verses.isEmpty()) {
        logLine(QStringLiteral("[tajweed] ") + surahLabel(surah) + QStringLiteral(" answered no verses"));
        co_return {};
    }
    // Stores the "data" object, not the whole answer, because _readCacheBytes looks for "ayahs" at
    // the top level of the file.
    runDetached(writeCacheFile(file, data->dump()),
                QStringLiteral("[tajweed] cache write of ") + surahLabel(surah));
    co_return verses;
}

} // namespace vorlan
