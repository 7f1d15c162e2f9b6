#include "app/services/offline_reading_store.h"

#include "app/core/errors.h"
#include "app/core/files.h"
#include "app/core/json_reader.h"
#include "app/services/local_fallback_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace vorlan {

namespace {

using Json = nlohmann::ordered_json;

std::string describe(const QString &path, const QString &reason) {
    return (path + QStringLiteral(": ") + reason).toStdString();
}

// Well above the largest reading (the longest surah's is well under 1 MB); a larger file is no
// reading of ours.
constexpr qint64 kMaxReadingFileBytes = 8 * 1024 * 1024;

// Whether a decoded file is what a save of the surah writes, as far as a reader relies on it.
bool readsAsReadingOf(const Json &reading, int surah) {
    try {
        return QuranReading::fromJson(reading).surah().id() == surah && !reading.contains("selectedVerse");
    } catch (const FormatError &) {
        return false;
    }
}

// The bytes of a plain file at `path`, or none. Links are not followed and nothing but a regular
// file is read: a FIFO would block the caller and a device may never end. The check is made on the
// opened file itself, so the name cannot be swapped between the check and the read.
std::optional<QByteArray> readPlainFile(const QString &path, qint64 maxBytes) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes)
        return std::nullopt;
    // One byte more than its size tells a file that changes while it is read: not a saved reading.
    QByteArray bytes = file.read(qint64(status.st_size) + 1);
    if (bytes.size() != qint64(status.st_size))
        return std::nullopt;
    return bytes;
}

// A file that will be read back as the whole surah: anything else is refused before it is written.
void checkSavable(const Json &reading, int surah) {
    const Surah readSurah = QuranReading::fromJson(reading).surah();
    if (readSurah.id() != surah)
        throw FormatError("reading of surah " + std::to_string(readSurah.id()) + " offered as surah " +
                          std::to_string(surah));
    const JsonReader in(reading, "QuranReading");
    if (in.has("selectedVerse"))
        throw FormatError("a reading cut to one verse is not the whole surah");
    const Json *verses = in.optionalArray("verses");
    if (!verses || verses->empty())
        throw FormatError("reading without verses");
    for (const Json &verse : *verses) {
        if (!verse.is_object())
            throw FormatError("reading with a verse that is not an object: " + JsonReader::shortText(verse));
    }
}

} // namespace

OfflineReadingStore &OfflineReadingStore::instance() {
    static OfflineReadingStore store;
    return store;
}

QString OfflineReadingStore::_normalizedEdition(const QString &edition) {
    const QString trimmed = edition.trimmed();
    return trimmed.isEmpty() ? QString(kDefaultEdition) : trimmed;
}

QString OfflineReadingStore::_readingFileName(int surah, const QString &edition) {
    QString name = _normalizedEdition(edition);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QLatin1Char('_') + QString::number(surah) + QStringLiteral(".json");
}

QString OfflineReadingStore::_cacheRoot() const {
    return appDataDirectory(m_supportDirectory, QStringLiteral("vorlan_cache/readings"));
}

void OfflineReadingStore::setAssetPathForTesting(const QString &path) {
    m_assetPath = path.isEmpty() ? kBuiltinAssetPath : path;
    m_bundle.reset();
}

void OfflineReadingStore::setSupportDirectoryForTesting(const QString &directory) {
    m_supportDirectory = directory;
}

QCoro::Task<bool> OfflineReadingStore::hasReading(QString edition, int surah) {
    const QString normalized = _normalizedEdition(edition);
    if (normalized == kDefaultEdition)
        co_return true;
    const std::optional<QString> path = _existingReadingFile(surah, normalized);
    co_return path.has_value();
}

QCoro::Task<std::optional<Json>> OfflineReadingStore::getReadingJson(QString edition, int surah,
                                                                     std::optional<int> verse) {
    const QString normalized = _normalizedEdition(edition);
    const bool whole = !verse || *verse < 1;
    if (std::optional<Json> downloaded = _readDownloadedReading(surah, normalized)) {
        if (whole)
            co_return std::move(downloaded);
        co_return _filterVerse(*downloaded, *verse);
    }
    if (normalized != kDefaultEdition)
        co_return std::nullopt;
    // Filtered in place: a verse of a long surah does not copy the whole surah first.
    const Json *bundled = _readBundledReading(surah);
    if (!bundled)
        co_return std::nullopt;
    if (whole)
        co_return *bundled;
    co_return _filterVerse(*bundled, *verse);
}

QCoro::Task<void> OfflineReadingStore::saveReadingJson(Json reading, QString edition, int surah) {
    checkSavable(reading, surah);
    const QString path = QDir(_cacheRoot()).filePath(_readingFileName(surah, edition));
    const std::string text = reading.dump();
    // A link of this name is no reading of ours: the save replaces it instead of landing where it points.
    writeFileAtomically(path, QByteArrayView(text.data(), qsizetype(text.size())));
    co_return;
}

QCoro::Task<QList<Surah>> OfflineReadingStore::getBundledSurahs() {
    const Json &loaded = bundle();
    QList<Surah> surahs;
    const auto entries = loaded.find("surahs");
    if (entries == loaded.end() || !entries->is_object())
        co_return surahs;
    for (const auto &[number, entry] : entries->items()) {
        if (!entry.is_object())
            continue;
        const auto surah = entry.find("surah");
        if (surah == entry.end() || !surah->is_object())
            continue;
        surahs.append(LocalFallbackData::canonicalizeSurah(Surah::fromJson(*surah)));
    }
    std::stable_sort(surahs.begin(), surahs.end(),
                     [](const Surah &a, const Surah &b) { return a.id() < b.id(); });
    co_return surahs;
}

std::optional<QString> OfflineReadingStore::_existingReadingFile(int surah, const QString &edition) const {
    QString root;
    try {
        root = _cacheRoot();
    } catch (const Error &) {
        // No directory, no file: the built-in reading still serves the default edition.
        return std::nullopt;
    }
    const QString path = QDir(root).filePath(_readingFileName(surah, edition));
    // Only a plain file of a reading's size is a reading; a link or a FIFO of that name is none.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxReadingFileBytes)
        return std::nullopt;
    return path;
}

std::optional<Json> OfflineReadingStore::_readDownloadedReading(int surah, const QString &edition) const {
    const std::optional<QString> path = _existingReadingFile(surah, edition);
    if (!path)
        return std::nullopt;
    const std::optional<QByteArray> bytes = readPlainFile(*path, kMaxReadingFileBytes);
    if (!bytes)
        return std::nullopt;
    std::optional<Json> reading;
    try {
        reading = JsonReader::decode(*bytes, path->toStdString());
    } catch (const FormatError &) {
    }
    if (reading && readsAsReadingOf(*reading, surah))
        return reading;
    // A damaged file counts as missing, so the built-in reading or the backend answers; it goes, so
    // that it is not read again.
    QFile::remove(*path);
    return std::nullopt;
}

const Json &OfflineReadingStore::bundle() {
    if (m_bundle)
        return *m_bundle;
    QFile file(m_assetPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(describe(m_assetPath, file.errorString()));
    Json decoded = JsonReader::decode(file.readAll(), m_assetPath.toStdString());
    // Something other than an object leaves every look-up empty instead of failing each time.
    m_bundle = decoded.is_object() ? std::move(decoded) : Json::object();
    return *m_bundle;
}

const OfflineReadingStore::Json *OfflineReadingStore::_readBundledReading(int surah) {
    const Json &loaded = bundle();
    const auto entries = loaded.find("surahs");
    if (entries == loaded.end() || !entries->is_object())
        return nullptr;
    const auto entry = entries->find(std::to_string(surah));
    if (entry == entries->end() || !entry->is_object())
        return nullptr;
    return &*entry;
}

Json OfflineReadingStore::_filterVerse(const Json &reading, int verse) {
    Json kept = Json::array();
    if (const auto verses = reading.find("verses"); verses != reading.end()) {
        if (!verses->is_array())
            throw FormatError("reading \"verses\" is not a list: " + JsonReader::shortText(*verses));
        const Json wanted = verse;
        for (const Json &element : *verses) {
            if (!element.is_object())
                continue;
            const auto number = element.find("verseNumber");
            if (number != element.end() && number->is_number() && *number == wanted)
                kept.push_back(element);
        }
    }
    // A shallow copy: the verses that are dropped are not copied first.
    Json copy = Json::object();
    for (auto it = reading.begin(); it != reading.end(); ++it)
        copy[it.key()] = it.key() == "verses" ? Json() : it.value();
    copy["selectedVerse"] = verse;
    copy["verses"] = std::move(kept);
    return copy;
}

} // namespace vorlan
