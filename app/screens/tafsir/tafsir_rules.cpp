#include "app/screens/tafsir/tafsir_rules.h"

#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "platform/preference_store.h"

#include <algorithm>

namespace vorlan::tafsir {

const QStringList &preferredSourceKeys() {
    static const QStringList keys = {
        QStringLiteral("ummah:ibn_vessor"),
        QStringLiteral("ummah:maarif"),
        QStringLiteral("qel:en-tafsir-maarif-ul-quran"),
        // Spelt as the dataset names it.
        QStringLiteral("qel:en-tafisr-ibn-vessor"),
        QStringLiteral("ummah:muyassar"),
        QStringLiteral("qel:ar-tafsir-muyassar"),
        QStringLiteral("ummah:ibn_vessor_ar"),
        QStringLiteral("qel:bn-tafsir-ahsanul-bayaan"),
        QStringLiteral("qel:bn-tafseer-ibn-e-vessor"),
        QStringLiteral("qel:bn-tafsir-dovan-morvenu"),
        QStringLiteral("qel:ur-tafsir-bayan-ul-quran"),
        QStringLiteral("qel:ur-tafseer-ibn-e-vessor"),
        QStringLiteral("qel:ur-tazkirul-quran"),
    };
    return keys;
}

bool listsSource(const QList<UmmahTafsirSource> &sources, const QString &key) {
    return std::any_of(sources.begin(), sources.end(),
                       [&](const UmmahTafsirSource &s) { return s.id == key; });
}

QString preferredSourceKey(const QList<UmmahTafsirSource> &sources) {
    for (const QString &key : preferredSourceKeys()) {
        if (listsSource(sources, key))
            return key;
    }
    return sources.isEmpty() ? QString() : sources.first().id;
}

std::optional<QString> sourceToChoose(const QList<UmmahTafsirSource> &sources, const TafsirPlace &place) {
    if (sources.isEmpty())
        return std::nullopt;
    if (place.sourceKey && listsSource(sources, *place.sourceKey))
        return std::nullopt;
    const QString remembered = place.sourceBySurah.value(QString::number(place.surah));
    if (!remembered.isEmpty() && listsSource(sources, remembered))
        return remembered;
    return preferredSourceKey(sources);
}

QMap<QString, QString> decodeSourceMap(const QString &text) {
    if (text.trimmed().isEmpty())
        return {};
    JsonReader::Json json;
    try {
        json = JsonReader::decode(text.toUtf8(), "tafsir_reader_source_by_surah");
    } catch (const FormatError &) {
        return {};
    }
    if (!json.is_object())
        return {};
    QMap<QString, QString> map;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string value = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
        map.insert(QString::fromStdString(it.key()), QString::fromStdString(value));
    }
    return map;
}

QString encodeSourceMap(const QMap<QString, QString> &map) {
    JsonReader::Json json = JsonReader::Json::object();
    for (auto it = map.begin(); it != map.end(); ++it)
        json[it.key().toStdString()] = it.value().toStdString();
    return QString::fromStdString(json.dump());
}

TafsirPlace restorePlace(const platform::PreferenceStore &store) {
    TafsirPlace place;
    if (const auto surah = store.getInt(kSurahKey); surah && *surah > 0)
        place.surah = int(*surah);
    if (const auto ayah = store.getInt(kAyahKey); ayah && *ayah > 0)
        place.ayah = int(*ayah);
    if (const auto key = store.getString(kSourceKey); key && !key->trimmed().isEmpty())
        place.sourceKey = key->trimmed();
    if (const auto map = store.getString(kSourceBySurahKey))
        place.sourceBySurah = decodeSourceMap(*map);
    return place;
}

QCoro::Task<void> savePlace(platform::PreferenceStore *store, TafsirPlace place) {
    if (!store)
        co_return;
    // A write the store refuses is not shown: the next change writes everything again.
    auto surah = store->setInt(kSurahKey, place.surah);
    co_await std::move(surah);
    auto ayah = store->setInt(kAyahKey, place.ayah);
    co_await std::move(ayah);
    const QString key = place.sourceKey.value_or(QString()).trimmed();
    if (key.isEmpty()) {
        auto removed = store->remove(kSourceKey);
        co_await std::move(removed);
    } else {
        auto written = store->setString(kSourceKey, key);
        co_await std::move(written);
    }
    auto map = store->setString(kSourceBySurahKey, encodeSourceMap(place.sourceBySurah));
    co_await std::move(map);
}

std::optional<TafsirPlace> adjacentPlace(const QList<Surah> &surahs, const TafsirPlace &place, int step) {
    const Surah *current = findSurah(surahs, place.surah);
    if (surahs.isEmpty() || step == 0 || !current)
        return std::nullopt;
    const int target = place.ayah + step;
    TafsirPlace next = place;
    if (target < 1) {
        const Surah *before = findSurah(surahs, place.surah - 1);
        if (!before)
            return std::nullopt;
        next.surah = int(before->id());
        next.ayah = int(before->verses());
    } else if (target > current->verses()) {
        const Surah *after = findSurah(surahs, place.surah + 1);
        if (!after)
            return std::nullopt;
        next.surah = int(after->id());
        next.ayah = 1;
    } else {
        next.ayah = target;
    }
    const auto remembered = place.sourceBySurah.constFind(QString::number(next.surah));
    if (remembered != place.sourceBySurah.constEnd())
        next.sourceKey = *remembered;
    return next;
}

QList<Surah> filterSheetSurahs(const QList<Surah> &surahs, const QString &query) {
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return surahs;
    QList<Surah> out;
    for (const Surah &surah : surahs) {
        if (surah.nameEn().toLower().contains(needle) || surah.name().toLower().contains(needle) ||
            surah.nameTr().toLower().contains(needle) || QString::number(surah.id()) == needle)
            out.append(surah);
    }
    return out;
}

QString capitalised(const QString &language) {
    if (language.isEmpty())
        return language;
    return language.left(1).toUpper() + language.mid(1);
}

} // namespace vorlan::tafsir
