#include "app/services/offline_reading_store.h"

#include "app/core/errors.h"
#include "app/core/files.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "app/services/local_fallback_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <stdexcept>
#include <unordered_map>
#include <vector>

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

// Bytes of the asset, end excluded.
struct ByteRange {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// One surah of the asset under its key: its reading when that is an object, and within it the
// surah object when that is one.
struct Entry {
    std::string key;
    std::optional<ByteRange> reading;
    std::optional<ByteRange> surah;
};

// The whole of a resource or file; throws when there is none. `inLibrary` tells whether the bytes
// are the library's own read-only pages rather than a copy.
QByteArray wholeBytes(const QString &path, bool *inLibrary = nullptr) {
    if (inLibrary)
        *inLibrary = false;
    if (path.startsWith(QLatin1Char(':'))) {
        // Compiled in uncompressed: the bytes are read where they lie, never copied.
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
            if (inLibrary)
                *inLibrary = true;
            return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                           qsizetype(resource.size()));
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(describe(path, file.errorString()));
    return file.readAll();
}

// The surah list reads a little at the start of every surah, and the kernel maps the pages around
// each read, so the whole compiled-in asset would stay resident for the life of the process. What
// was decoded is kept as values; the pages go back, to be read from the library again when a later
// look-up needs them. Only for the library's own read-only pages: a copy on the heap would be lost.
void releaseLibraryPages(const QByteArray &bytes) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.constData());
    const std::uintptr_t begin = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + std::uintptr_t(bytes.size())) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
}

QByteArrayView viewOf(const QByteArray &bytes, ByteRange range) {
    return QByteArrayView(bytes.constData() + range.begin, range.end - range.begin);
}

// At most `limit` bytes of a text, not cutting a character in two.
std::string shortened(std::string text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text + "...";
}

// Hands the parser its bytes and keeps where it has read up to, so that each value's place is known
// when the parser reports it.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    TrackingIterator(const char *at, const char **reached) : m_at(at), m_reached(reached) {}
    reference operator*() const { return *m_at; }
    TrackingIterator &operator++() {
        *m_reached = ++m_at;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackingIterator &other) const { return m_at == other.m_at; }

private:
    const char *m_at;
    const char **m_reached;
};

// The surahs of an asset that has no usable index, found in one pass over its text that builds no
// value. It answers as decoding the asset whole would: text that is no JSON or nests deeper than
// JsonReader::kMaxDepth fails, and of repeated keys the last one counts, in the place of the first.
class EntryScanner final : public Json::json_sax_t {
public:
    EntryScanner(const QByteArray &bytes, std::string what)
        : m_base(bytes.constData()), m_end(m_base + bytes.size()), m_reached(m_base),
          m_what(std::move(what)) {}

    std::vector<Entry> scan() {
        const char *begin = m_base;
        const char *end = m_end;
        if (!Json::sax_parse(TrackingIterator(begin, &m_reached), TrackingIterator(end, &m_reached), this))
            throw FormatError(m_what + ": not valid JSON: " + shortened(m_failure, 160));
        return std::move(m_entries);
    }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t &) override { return value(); }
    bool string(string_t &) override { return value(); }
    bool binary(binary_t &) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool key(string_t &key) override {
        const std::size_t level = m_open.size();
        if (level == 1)
            m_topKey = key;
        else if (level == 2 && m_inSurahs)
            m_entry.key = key;
        else if (level == 3 && m_inEntry)
            m_memberKey = key;
        return true;
    }
    bool end_object() override {
        m_open.pop_back();
        const std::size_t level = m_open.size();
        if (level == 3 && m_inSurahMember) {
            m_entry.surah = ByteRange{m_surahBegin, offset()};
            m_inSurahMember = false;
        } else if (level == 2 && m_inEntry) {
            m_entry.reading = ByteRange{m_entryBegin, offset()};
            keep(m_entry);
            m_inEntry = false;
        } else if (level == 1 && m_inSurahs) {
            m_inSurahs = false;
        }
        return true;
    }
    bool end_array() override {
        m_open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) override {
        m_failure = error.what();
        return false;
    }

private:
    qsizetype offset() const { return qsizetype(m_reached - m_base); }

    // A value begins at the current level; an object's opening brace has just been read.
    void begin(bool object) {
        const std::size_t level = m_open.size();
        if (level == 1 && m_open[0] && m_topKey == "surahs") {
            m_entries.clear();
            m_places.clear();
            m_inSurahs = object;
        } else if (level == 2 && m_inSurahs) {
            m_entry.reading.reset();
            m_entry.surah.reset();
            if (object) {
                m_inEntry = true;
                m_entryBegin = offset() - 1;
            } else {
                keep(m_entry); // no reading under this key
            }
        } else if (level == 3 && m_inEntry && m_memberKey == "surah") {
            m_inSurahMember = object;
            m_entry.surah.reset();
            if (object)
                m_surahBegin = offset() - 1;
        }
    }
    bool value() {
        begin(false);
        return true;
    }
    bool open(bool object) {
        if (m_open.size() >= std::size_t(JsonReader::kMaxDepth))
            throw FormatError(m_what + ": nested deeper than " + std::to_string(JsonReader::kMaxDepth) +
                              " levels");
        begin(object);
        m_open.push_back(object);
        return true;
    }
    void keep(const Entry &entry) {
        const auto [place, added] = m_places.try_emplace(entry.key, m_entries.size());
        if (added)
            m_entries.push_back(entry);
        else
            m_entries[place->second] = entry;
    }

    const char *m_base;
    const char *m_end;
    const char *m_reached;
    std::string m_what;
    std::string m_failure;
    std::vector<bool> m_open; // per open value: whether it is an object
    std::string m_topKey;
    std::string m_memberKey;
    bool m_inSurahs = false;
    bool m_inEntry = false;
    bool m_inSurahMember = false;
    Entry m_entry;
    qsizetype m_entryBegin = 0;
    qsizetype m_surahBegin = 0;
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_places;
};

constexpr std::string_view kIndexHeader = "vorlan-reading-index 1";

// The decimal numbers of one index line, split at single spaces.
std::vector<qint64> indexNumbers(std::string_view line, std::string *key) {
    std::vector<qint64> numbers;
    std::size_t field = 0;
    while (true) {
        const std::size_t space = line.find(' ');
        const std::string_view text = line.substr(0, space);
        qint64 number = 0;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || failure != std::errc() || end != text.data() + text.size() || number < 0)
            throw FormatError("\"" + std::string(shortened(std::string(text), 40)) + "\" is not an offset");
        if (key && field == 0)
            *key = std::string(text);
        numbers.push_back(number);
        ++field;
        if (space == std::string_view::npos)
            return numbers;
        line.remove_prefix(space + 1);
    }
}

// The generator's index, held against the asset: the bytes around and between its ranges must be
// exactly the asset's frame and keys, so that an index that misses a surah or misplaces one is
// refused here. What each range holds is checked when it is decoded.
std::vector<Entry> entriesFromIndex(const QByteArray &indexBytes, const QByteArray &asset, bool inLibrary) {
    std::string_view text(indexBytes.constData(), std::size_t(indexBytes.size()));
    auto nextLine = [&text]() -> std::optional<std::string_view> {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // every line ends in a line break, the last one too
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        return line;
    };
    if (nextLine() != kIndexHeader)
        throw FormatError("it is no reading index of this version");
    const std::optional<std::string_view> size = nextLine();
    if (!size || indexNumbers(*size, nullptr) != std::vector<qint64>{asset.size()})
        throw FormatError("it was made for an asset of another size");
    std::vector<Entry> entries;
    std::string before = R"({"surahs":{)";
    qsizetype at = 0;
    auto expect = [&](qsizetype end, const std::string &framing, const std::string &where) {
        if (end < at || end > asset.size() ||
            QByteArrayView(asset.constData() + at, end - at) != QByteArrayView(framing))
            throw FormatError(where + " is not where it says");
    };
    while (const std::optional<std::string_view> line = nextLine()) {
        Entry entry;
        const std::vector<qint64> n = indexNumbers(*line, &entry.key);
        if (n.size() != 5)
            throw FormatError("a line of " + std::to_string(n.size()) + " numbers instead of 5");
        const std::string &key = entry.key;
        if (n[2] <= n[1] || n[2] > asset.size() || n[4] <= n[3] || n[4] > n[2])
            throw FormatError("surah " + key + "'s ranges lie outside the asset or its reading");
        entry.reading = ByteRange{qsizetype(n[1]), qsizetype(n[2])};
        entry.surah = ByteRange{qsizetype(n[3]), qsizetype(n[4])};
        expect(entry.reading->begin, before + '"' + key + "\":", "surah " + key);
        at = entry.reading->begin;
        expect(entry.surah->begin, R"({"surah":)", "surah " + key + "'s surah object");
        at = entry.reading->end;
        before = ",";
        entries.push_back(std::move(entry));
        if (inLibrary)
            releaseLibraryPages(asset);
    }
    if (!text.empty())
        throw FormatError("its last line is cut short");
    expect(asset.size(), (entries.empty() ? before : std::string()) + "}}", "the end of the asset");
    return entries;
}

// What the generator writes under the key: the reading of that surah, or that surah.
void checkIndexedValue(const Json &value, const std::string &key, bool reading) {
    const Json *surah = &value;
    if (reading && value.is_object()) {
        const auto member = value.find("surah");
        surah = member == value.end() ? nullptr : &*member;
    }
    if (surah && surah->is_object()) {
        const auto id = surah->find("id");
        if (id != surah->end() && id->is_number_integer() && std::to_string(id->get<qint64>()) == key)
            return;
    }
    throw FormatError("the range of surah " + key + " holds something else");
}

void logIndexSetAside(const QString &indexPath, const QString &reason) {
    logLine(QStringLiteral("[reading] ") + indexPath + QStringLiteral(" is not used (") + reason +
            QStringLiteral("); the asset is read without it"));
}

} // namespace

// The built-in reading's bytes, where each surah lies in them, and whether those places are the
// generator's (checked as they are used) or the asset's own.
struct OfflineReadingStore::Bundle {
    QByteArray bytes;
    std::vector<Entry> entries; // in the asset's order
    std::unordered_map<std::string, std::size_t> places;
    bool indexed = false;
    bool inLibrary = false;
    // The reading decoded last, under its key.
    std::string lastKey;
    std::optional<Json> lastReading;

    void releasePages() const {
        if (inLibrary)
            releaseLibraryPages(bytes);
    }

    void setEntries(std::vector<Entry> found) {
        entries = std::move(found);
        places.clear();
        for (std::size_t i = 0; i < entries.size(); ++i)
            places.emplace(entries[i].key, i);
    }
};

OfflineReadingStore::OfflineReadingStore() = default;
OfflineReadingStore::~OfflineReadingStore() = default;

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

QString OfflineReadingStore::_indexPathOf(const QString &assetPath) {
    const QLatin1String suffix(".json");
    const QString stem = assetPath.endsWith(suffix) ? assetPath.chopped(suffix.size()) : assetPath;
    return stem + QStringLiteral(".index");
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
    // Only the surah objects are decoded, not their verses.
    std::vector<std::string> keys;
    for (const Entry &entry : bundle().entries)
        keys.push_back(entry.key);
    QList<Surah> surahs;
    for (const std::string &key : keys) {
        if (const std::optional<Json> surah = _readBundled(key, BundlePart::Surah))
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
    const std::optional<QByteArray> bytes = readRegularFile(*path, kMaxReadingFileBytes);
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

const OfflineReadingStore::Bundle &OfflineReadingStore::bundle() {
    if (m_bundle)
        return *m_bundle;
    auto loaded = std::make_unique<Bundle>();
    loaded->bytes = wholeBytes(m_assetPath, &loaded->inLibrary);
    const QString indexPath = _indexPathOf(m_assetPath);
    if (QFileInfo::exists(indexPath)) {
        try {
            loaded->setEntries(entriesFromIndex(wholeBytes(indexPath), loaded->bytes, loaded->inLibrary));
            loaded->indexed = true;
        } catch (const Error &e) {
            logIndexSetAside(indexPath, QString::fromStdString(e.what()));
        }
    } else if (m_assetPath == kBuiltinAssetPath) {
        // Only a broken build lacks the built-in reading's index.
        logIndexSetAside(indexPath, QStringLiteral("missing"));
    }
    if (!loaded->indexed) {
        loaded->setEntries(EntryScanner(loaded->bytes, m_assetPath.toStdString()).scan());
        loaded->releasePages();
    }
    m_bundle = std::move(loaded);
    return *m_bundle;
}

void OfflineReadingStore::setIndexAside(const std::string &reason) {
    logIndexSetAside(_indexPathOf(m_assetPath), QString::fromStdString(reason));
    try {
        m_bundle->setEntries(EntryScanner(m_bundle->bytes, m_assetPath.toStdString()).scan());
        m_bundle->indexed = false;
        m_bundle->releasePages();
    } catch (...) {
        // The asset itself is damaged: the next look-up loads it again, as after any failed load.
        m_bundle.reset();
        throw;
    }
}

const OfflineReadingStore::Json *OfflineReadingStore::_readBundledReading(int surah) {
    const std::string key = std::to_string(surah);
    if (m_bundle && m_bundle->lastReading && m_bundle->lastKey == key)
        return &*m_bundle->lastReading;
    std::optional<Json> reading = _readBundled(key, BundlePart::Reading);
    if (!reading)
        return nullptr;
    m_bundle->lastKey = key;
    m_bundle->lastReading = std::move(reading);
    return &*m_bundle->lastReading;
}

std::optional<OfflineReadingStore::Json> OfflineReadingStore::_readBundled(const std::string &surahKey,
                                                                           BundlePart part) {
    const Bundle &loaded = bundle();
    const auto place = loaded.places.find(surahKey);
    if (place == loaded.places.end())
        return std::nullopt;
    const Entry &entry = loaded.entries[place->second];
    const std::optional<ByteRange> range = part == BundlePart::Reading ? entry.reading : entry.surah;
    if (!range)
        return std::nullopt;
    const std::string what = m_assetPath.toStdString() + " surah " + surahKey;
    if (!loaded.indexed) {
        Json value = JsonReader::decode(viewOf(loaded.bytes, *range), what);
        loaded.releasePages();
        return value;
    }
    std::string reason;
    try {
        Json value = JsonReader::decode(viewOf(loaded.bytes, *range), what);
        loaded.releasePages();
        checkIndexedValue(value, surahKey, part == BundlePart::Reading);
        return value;
    } catch (const FormatError &e) {
        reason = e.what();
    }
    setIndexAside(reason);
    return _readBundled(surahKey, part);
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
