#include "app/services/offline_reading_store.h"

#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/services/local_fallback_data.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <stdexcept>

namespace vorlan {

namespace {

using Json = nlohmann::ordered_json;

std::string describe(const QString &path, const QString &reason) {
    return (path + QStringLiteral(": ") + reason).toStdString();
}

Json decode(const QByteArray &bytes, const QString &path) {
    try {
        return Json::parse(bytes.cbegin(), bytes.cend());
    } catch (const Json::exception &e) {
        throw FormatError(describe(path, QString::fromUtf8(e.what())));
    }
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
            throw FormatError("reading with a verse that is not an object: " + verse.dump());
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
    const QString support = m_supportDirectory.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                : m_supportDirectory;
    if (support.isEmpty())
        throw std::runtime_error("no application-support directory");
    const QString root = QDir(support).filePath(QStringLiteral("vorlan_cache/readings"));
    if (!QDir(root).exists() && !QDir().mkpath(root))
        throw std::runtime_error(describe(root, QStringLiteral("cannot create the directory")));
    return root;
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
    if (const std::optional<Json> downloaded = _readDownloadedReading(surah, normalized))
        co_return _filterVerse(*downloaded, verse);
    if (normalized != kDefaultEdition)
        co_return std::nullopt;
    // Filtered in place: a verse of a long surah does not copy the whole surah first.
    const Json *bundled = _readBundledReading(surah);
    if (!bundled)
        co_return std::nullopt;
    co_return _filterVerse(*bundled, verse);
}

QCoro::Task<void> OfflineReadingStore::saveReadingJson(Json reading, QString edition, int surah) {
    checkSavable(reading, surah);
    const QString path = QDir(_cacheRoot()).filePath(_readingFileName(surah, edition));
    const std::string text = reading.dump();
    // Written beside the target and renamed over it: a reader sees the old file or the new one whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(describe(path, file.errorString()));
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
        throw std::runtime_error(describe(path, file.errorString()));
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
    } catch (const std::runtime_error &) {
        // No directory, no file: the built-in reading still serves the default edition.
        return std::nullopt;
    }
    const QString path = QDir(root).filePath(_readingFileName(surah, edition));
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

std::optional<Json> OfflineReadingStore::_readDownloadedReading(int surah, const QString &edition) const {
    const std::optional<QString> path = _existingReadingFile(surah, edition);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A damaged file counts as missing and stays until the next save of the pair replaces it.
    Json reading = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (!reading.is_object())
        return std::nullopt;
    return reading;
}

const Json &OfflineReadingStore::bundle() {
    if (m_bundle)
        return *m_bundle;
    QFile file(m_assetPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(describe(m_assetPath, file.errorString()));
    Json decoded = decode(file.readAll(), m_assetPath);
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

Json OfflineReadingStore::_filterVerse(const Json &reading, std::optional<int> verse) {
    if (!verse || *verse < 1)
        return reading;
    Json kept = Json::array();
    if (const auto verses = reading.find("verses"); verses != reading.end()) {
        if (!verses->is_array())
            throw FormatError("reading \"verses\" is not a list: " + verses->dump());
        const Json wanted = *verse;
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
    copy["selectedVerse"] = *verse;
    copy["verses"] = std::move(kept);
    return copy;
}

} // namespace vorlan
