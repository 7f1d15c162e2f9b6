#pragma once

#include "app/models/quran_reading.h"
#include "app/models/surah.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan {

// Surah readings kept on the device: the built-in reading of every surah in the default edition,
// and reading files saved when a surah is fetched or downloaded in some edition.
//
// Reading files live in "vorlan_cache/readings" below the application-support directory, one per
// edition and surah; each is written whole to a temporary file and renamed into place, so a file
// that exists always holds a whole surah.
class OfflineReadingStore {
public:
    using Json = nlohmann::ordered_json;
    static inline const QString &kDefaultEdition = kDefaultEditionSlug;
    // The built-in reading compiled into the app.
    static inline const QString kBuiltinAssetPath =
        QStringLiteral(":/vorlan/assets/offline/quran_reading_eng-ilsevarhond.json");

    static OfflineReadingStore &instance();

    // True for the default edition; otherwise whether the pair's reading file exists as a plain file.
    QCoro::Task<bool> hasReading(QString edition, int surah);
    // The reading object, cut to the verse when one above 0 is given; none when there is none. A
    // reading file that is not a plain file of at most 8 MB, or does not read as a reading of that
    // surah, counts as none (the built-in reading answers for the default edition); a damaged plain
    // file is removed.
    QCoro::Task<std::optional<Json>> getReadingJson(QString edition, int surah,
                                                    std::optional<int> verse = std::nullopt);
    // Writes the pair's file; throws when the reading is refused or cannot be written.
    // Refused (FormatError, nothing written): a reading that does not read as a reading, whose surah
    // is another one, whose verses are not a non-empty list of objects, or that is cut to one verse.
    QCoro::Task<void> saveReadingJson(Json reading, QString edition, int surah);
    // The built-in reading's surahs, completed from the built-in data, by number.
    QCoro::Task<QList<Surah>> getBundledSurahs();

    // Trimmed; blank gives the default edition.
    static QString _normalizedEdition(const QString &edition);
    // The pair's file name: the normalised edition with "/" as "_", then "_<surah>.json".
    static QString _readingFileName(int surah, const QString &edition);
    // The readings directory, created when missing; throws when it cannot be. Look-ups that cannot
    // make it find no file; saves fail.
    QString _cacheRoot() const;

    // Test seams; an empty text restores the default. A new asset path drops the decoded reading.
    void setAssetPathForTesting(const QString &path);
    // Stands for the application-support directory.
    void setSupportDirectoryForTesting(const QString &directory);

private:
    OfflineReadingStore() = default;

    // The pair's file when it exists; none also when the directory cannot be made.
    std::optional<QString> _existingReadingFile(int surah, const QString &edition) const;
    std::optional<Json> _readDownloadedReading(int surah, const QString &edition) const;
    // Points into the decoded built-in reading; null when it lacks the surah.
    const Json *_readBundledReading(int surah);
    const Json &bundle();
    // The reading cut to the verse (1 or more).
    static Json _filterVerse(const Json &reading, int verse);

    QString m_assetPath = kBuiltinAssetPath;
    QString m_supportDirectory;
    // The decoded built-in reading; absent until first needed, and again after a failed load.
    std::optional<Json> m_bundle;
};

} // namespace vorlan
