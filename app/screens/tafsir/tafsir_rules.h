#pragma once

#include "app/models/surah.h"
#include "app/models/ummah_tafsir.h"
#include "app/providers/family_keys.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan {

namespace platform {
class PreferenceStore;
}

// The reader's place: what it shows and what it remembers per surah (decimal surah -> source).
struct TafsirPlace {
    int surah = 1;
    int ayah = 1;
    std::optional<QString> sourceKey;
    QMap<QString, QString> sourceBySurah;
    friend bool operator==(const TafsirPlace &, const TafsirPlace &) = default;
};

namespace tafsir {

inline const QString kSurahKey = QStringLiteral("tafsir_reader_surah_id");
inline const QString kAyahKey = QStringLiteral("tafsir_reader_ayah");
inline const QString kSourceKey = QStringLiteral("tafsir_reader_source_key");
inline const QString kSourceBySurahKey = QStringLiteral("tafsir_reader_source_by_surah");

// The sources tried in this order when nothing names one.
const QStringList &preferredSourceKeys();
// The first preferred key in the list, else the list's first source; empty for an empty list.
QString preferredSourceKey(const QList<UmmahTafsirSource> &sources);
bool listsSource(const QList<UmmahTafsirSource> &sources, const QString &key);
// The source to choose when the current key names none in a non-empty list: the surah's
// remembered one when listed, else the preferred one; none when no choice is needed.
std::optional<QString> sourceToChoose(const QList<UmmahTafsirSource> &sources, const TafsirPlace &place);

// The saved place over the defaults: numbers above 0, a key not blank, a map that is a JSON object
// (its values as text, whatever their type).
TafsirPlace restorePlace(const platform::PreferenceStore &store);
QMap<QString, QString> decodeSourceMap(const QString &text);
QString encodeSourceMap(const QMap<QString, QString> &map);
// Writes the four keys in order, each after the one before; an empty key removes its entry.
QCoro::Task<void> savePlace(platform::PreferenceStore *store, TafsirPlace place);

// The place one ayah back or forward across surah borders, with the new surah's remembered source;
// none at either end or when the current surah is not listed.
std::optional<TafsirPlace> adjacentPlace(const QList<Surah> &surahs, const TafsirPlace &place, int step);
// The surah sheet's rows: the query trimmed; names, Arabic name, meaning or the exact number.
QList<Surah> filterSheetSurahs(const QList<Surah> &surahs, const QString &query);
// The language with its first letter in upper case.
QString capitalised(const QString &language);

} // namespace tafsir
} // namespace vorlan
