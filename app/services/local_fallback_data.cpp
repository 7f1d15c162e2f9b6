/*
 * Supplies the compiled-in surahs and reciters and completes partial surah records from them. Each
 * list is converted once from a table of constant UTF-8 rows, and later calls return a reference
 * to the same list. The lookups search these lists and answer copies, and canonicalizeSurah builds
 * on surahById to decide field by field which value to keep.
 */
#include "app/services/local_fallback_data.h"

#include <iterator>

namespace vorlan {

namespace {

// The included rows fill these fields by position, so their order here must match the order in
// which the rows are generated.
struct BuiltinSurahRow {
    qint64 id;
    const char *name;
    const char *nameEn;
    const char *nameTr;
    qint64 verses;
    qint64 juz;
    const char *revelation;
};

// Generated from the npm packages at build time (app/cmake/surah_facts.cmake).
constexpr BuiltinSurahRow kBuiltinSurahRows[] = {
#include "app/services/builtin_surahs.inc"
};
// Stops the build when the generated table has lost or gained a row. It checks the count only, not
// the numbers or texts.
static_assert(std::size(kBuiltinSurahRows) == 114);

} // namespace

const QList<Surah> &LocalFallbackData::surahs() {
    // The lambda runs once, on the first call, and the language guards that initialization between
    // threads. The reference stays valid until the program exits.
    static const QList<Surah> list = [] {
        QList<Surah> out;
        out.reserve(qsizetype(std::size(kBuiltinSurahRows)));
        for (const BuiltinSurahRow &row : kBuiltinSurahRows) {
            out.append(Surah(row.id, QString::fromUtf8(row.name), QString::fromUtf8(row.nameEn),
                             QString::fromUtf8(row.nameTr), row.verses, row.juz,
                             QString::fromUtf8(row.revelation)));
        }
        return out;
    }();
    return list;
}

std::optional<Surah> LocalFallbackData::surahById(qint64 id) {
    // findSurah answers a pointer into the static list, or null for an unknown number; the caller
    // gets a copy.
    const Surah *surah = findSurah(surahs(), id);
    return surah ? std::optional<Surah>(*surah) : std::nullopt;
}

const QList<Reciter> &LocalFallbackData::reciters() {
    static const QList<Reciter> list = [] {
        struct Row {
            const char *id;
            const char *name;
            const char *nameAr;
            const char *country;
            bool popular;
            const char *style;
        };
        // The list keeps the order of these rows, so moving a row changes what callers see first.
        const Row rows[] = {
            {"telvano", "Telvano Marek Al-Derun", "تيلفانو ماريك الديرون", "Kuwait", true, "Murattal"},
            {"abdulpavek", "Pavek Orlan Kovat", "بافيك أورلان كوفات", "Egypt", true, "Murattal"},
            {"velkor", "Ferun Al-Velkor", "فيرون الفيلكور", "Saudi Arabia", true, "Murattal"},
            {"pernol", "Lamir Al-Tabrine", "لامير التبرين", "Saudi Arabia", true, "Murattal"},
            {"sovik", "Sovik Al-Dranels", "سوفيك الدرانلس", "Saudi Arabia", true, "Murattal"},
            {"belmor", "Ostrel Vanik Al-Belmor", "أوستريل فانيك البلمور", "Egypt", false, "Murattal"},
            {"korvadel", "Darvel Sonik Al-Korvadel", "دارفيل سونيك الكورفادل", "Egypt", false, "Murattal"},
            {"alderun_mujawwad", "Telvano Al-Derun (Mujawwad)", "تيلفانو الديرون (مجوّد)", "Kuwait", false,
             "Mujawwad"},
        };
        QList<Reciter> out;
        for (const Row &row : rows) {
            // The two absent values and the lone true are the same for each built-in reciter; only
            // the row's own fields differ.
            out.append(Reciter(QString::fromUtf8(row.id), QString::fromUtf8(row.name),
                               QString::fromUtf8(row.nameAr), QString::fromUtf8(row.country), std::nullopt,
                               QString::fromUtf8(row.style), row.popular, true, std::nullopt));
        }
        return out;
    }();
    return list;
}

std::optional<Reciter> LocalFallbackData::reciterById(const QString &id) {
    const QString wanted = id.trimmed();
    for (const Reciter &reciter : reciters()) {
        if (reciter.id() == wanted)
            return reciter;
    }
    return std::nullopt;
}

Surah LocalFallbackData::canonicalizeSurah(const Surah &surah) {
    const std::optional<Surah> builtin = surahById(surah.id());
    if (!builtin)
        return surah;
    const auto blank = [](const QString &text) { return text.trimmed().isEmpty(); };
    // The trimmed text serves the test only; a name that is kept is returned as it came.
    const QString trimmedName = surah.name().trimmed();
    // The dash test covers this field alone: a lone "-" as the English name is not blank and is
    // kept.
    const bool placeholderName =
        trimmedName.isEmpty() || trimmedName == QStringLiteral("\u2014") || trimmedName == QLatin1String("-");
    // For example, number 2 with the name "-", 0 verses and juz 1 takes name and verse count from
    // the built-in surah and keeps juz 1.
    return Surah(surah.id(), placeholderName ? builtin->name() : surah.name(),
                 blank(surah.nameEn()) ? builtin->nameEn() : surah.nameEn(),
                 blank(surah.nameTr()) ? builtin->nameTr() : surah.nameTr(),
                 surah.verses() < 1 ? builtin->verses() : surah.verses(),
                 surah.juz() < 1 ? builtin->juz() : surah.juz(),
                 blank(surah.revelation()) ? builtin->revelation() : surah.revelation());
}

} // namespace vorlan
