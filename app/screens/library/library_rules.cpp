/*
 * Turns reciters and tracks into what the library shows: filtered lists, country choices, page
 * bounds, surah groups and finished English text. The functions keep no state and work on their
 * arguments alone. Text is compared trimmed and lowercased, and the country functions share
 * libraryCountryKey for the filter side of that comparison. groupLibraryTracksBySurah builds the
 * LibrarySurahGroup values, whose title, badge and subtitle are then worked out from their stored
 * fields on each call.
 */
#include "app/screens/library/library_rules.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace vorlan {
namespace {

bool notBlank(const std::optional<QString> &text) {
    return text && !text->trimmed().isEmpty();
}

// The flag and the country joined by one blank, trimmed; "" without a country.
QString flagAndCountry(const LibraryReciter &reciter) {
    // A flag without a country is not shown. Without a flag the joined text begins with a blank,
    // which the trim removes.
    if (!notBlank(reciter.country()))
        return {};
    return (reciter.countryFlag().value_or(QString()) + QLatin1Char(' ') + *reciter.country()).trimmed();
}

// Only the field is lowercased, so the needle must arrive in lower case already. An absent field
// never matches.
bool holds(const std::optional<QString> &field, const QString &needle) {
    return field && field->toLower().contains(needle);
}

// The search text is appended, not formatted in, so a "%1" typed by the user stays as it is.
QString quoted(const QString &lead, const QString &search) {
    return lead + QLatin1Char('"') + search + QStringLiteral("\".");
}

} // namespace

// " Egypt " becomes "egypt"; a blank filter becomes the empty key, which stands for all countries.
QString libraryCountryKey(const QString &filter) {
    return filter.trimmed().toLower();
}

// The key must already have the form libraryCountryKey gives, as it is compared unchanged. An
// absent reciter fails even with the empty key, while a reciter without a country passes only with
// that one.
bool libraryReciterMatchesCountry(const std::optional<LibraryReciter> &reciter, const QString &key) {
    if (!reciter)
        return false;
    if (key.isEmpty())
        return true;
    return reciter->country() && reciter->country()->trimmed().toLower() == key;
}

// Either an id or a name is enough; only a reciter with both blank is turned down.
bool libraryReciterIsAddressable(const LibraryReciter &reciter) {
    return !reciter.id().trimmed().isEmpty() || !reciter.name().trimmed().isEmpty();
}

// Spellings that differ in case or outer blanks share one entry, named as first met: "Egypt" and "
// egypt " give "Egypt" with a count of 2. Reciters without a country are left out.
QList<LibraryCountry> libraryCountriesFromReciters(const QList<LibraryReciter> &reciters) {
    struct Accumulator {
        QString name;
        std::optional<QString> flag;
        qint64 count = 0;
    };
    QList<Accumulator> found;
    // Holds positions in `found`, not pointers, because an append can move the entries.
    QHash<QString, qsizetype> byKey;
    for (const LibraryReciter &reciter : reciters) {
        const QString country = reciter.country().value_or(QString()).trimmed();
        if (country.isEmpty())
            continue;
        const QString key = country.toLower();
        const auto known = byKey.constFind(key);
        if (known == byKey.constEnd()) {
            byKey.insert(key, found.size());
            found.append({country, reciter.countryFlag(), 1});
            continue;
        }
        Accumulator &entry = found[*known];
        // The first reciter of a country may have no flag; a later one then supplies it.
        if (!entry.flag)
            entry.flag = reciter.countryFlag();
        ++entry.count;
    }
    QList<LibraryCountry> countries;
    for (const Accumulator &entry : found)
        countries.append(LibraryCountry(entry.name, entry.flag, entry.count));
    // Code-unit order, never the locale's.
    std::stable_sort(countries.begin(), countries.end(),
                     [](const LibraryCountry &a, const LibraryCountry &b) {
                         return a.name().toLower() < b.name().toLower();
                     });
    return countries;
}

// Both filters must pass, and a blank one lets everything through. The country has to match in
// full, while the search may be any part of the name or the country. The input order is kept.
QList<LibraryReciter> filterLibraryReciters(const QList<LibraryReciter> &reciters, const QString &search,
                                            const QString &countryFilter) {
    const QString q = search.trimmed().toLower();
    const QString c = libraryCountryKey(countryFilter);
    QList<LibraryReciter> kept;
    for (const LibraryReciter &reciter : reciters) {
        if (!c.isEmpty() && !(reciter.country() && reciter.country()->trimmed().toLower() == c))
            continue;
        if (!q.isEmpty() && !reciter.name().toLower().contains(q) && !holds(reciter.country(), q))
            continue;
        kept.append(reciter);
    }
    return kept;
}

// start counts from 0 and end is exclusive, so only start needs the + 1: start 0 and end 5 read
// "Showing 1-5".
QString LibraryReciterPage::showingLine() const {
    return QStringLiteral("Showing %1-%2 of %3 reciters").arg(start + 1).arg(end).arg(count);
}

QString LibraryReciterPage::pageLine() const {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

// Adding the page size less one rounds the division up: were the size 10, 21 matches would give 30
// / 10 = 3 pages.
LibraryReciterPage libraryReciterPage(qsizetype matching, int storedPage) {
    LibraryReciterPage out;
    out.count = matching;
    const qsizetype pages = (matching + LibraryReciterPage::kPageSize - 1) / LibraryReciterPage::kPageSize;
    // There is at least one page even with no matches, which also keeps the range of the next
    // clamp valid. The upper limit makes the cast to int fit.
    out.pages = int(std::clamp<qsizetype>(pages, 1, 999999));
    // A stored page beyond the last, as after a narrower search, falls back to the last one.
    out.page = std::clamp(storedPage, 1, out.pages);
    // Widened before multiplying, so the product is not computed in int.
    out.start = qsizetype(out.page - 1) * LibraryReciterPage::kPageSize;
    out.end = std::min<qsizetype>(out.start + LibraryReciterPage::kPageSize, matching);
    return out;
}

// A search of blanks counts as none. Otherwise the text is quoted as typed, outer blanks included.
QString noLibraryRecitersMessage(const QString &search) {
    if (!search.trimmed().isEmpty())
        return quoted(QStringLiteral("No reciters found for "), search);
    return QStringLiteral("No reciters yet. Add tracks from admin and assign a reciter.");
}

// Gives "Egypt (1 reciter)" or "Egypt (2 reciters)", with the flag in front when there is one. The
// number is the one libraryCountriesFromReciters raised once per reciter.
QString libraryCountryOptionLabel(const LibraryCountry &country) {
    QStringList parts;
    const QString flag = country.flag().value_or(QString()).trimmed();
    if (!flag.isEmpty())
        parts << flag;
    parts << country.name();
    parts << QStringLiteral("(%1 %2)")
                 .arg(country.trackCount())
                 .arg(country.trackCount() == 1 ? QStringLiteral("reciter") : QStringLiteral("reciters"));
    return parts.join(QLatin1Char(' '));
}

// Returns the first match, or -1 when the filter names no listed country.
int libraryCountryIndex(const QList<LibraryCountry> &countries, const QString &filter) {
    const QString key = libraryCountryKey(filter);
    for (qsizetype i = 0; i < countries.size(); ++i)
        if (countries[i].name().trimmed().toLower() == key)
            return int(i);
    return -1;
}

// A listed country is shown in the list's spelling, so "egypt" reads "Egypt". An unlisted one
// still shows the trimmed filter, and nullopt is kept for no filter at all.
std::optional<QString> libraryCountryLabel(const QString &filter, const QList<LibraryCountry> &countries) {
    if (filter.trimmed().isEmpty())
        return std::nullopt;
    const int index = libraryCountryIndex(countries, filter);
    return index >= 0 ? countries[index].name() : filter.trimmed();
}

QString libraryCountryShellText(const QString &filter, const QList<LibraryCountry> &countries) {
    const std::optional<QString> label = libraryCountryLabel(filter, countries);
    return label ? QStringLiteral("Country: ") + *label : QStringLiteral("All countries");
}

// Reads like "Reciter archive · Egypt · 12 audio"; the country part drops out with its separator
// when there is none.
QString libraryReciterTileMeta(const LibraryReciter &reciter) {
    QStringList parts;
    parts << (reciter.kind() == QLatin1String("reciter") ? QStringLiteral("Reciter archive")
                                                         : QStringLiteral("Library audio"));
    const QString country = flagAndCountry(reciter);
    if (!country.isEmpty())
        parts << country;
    parts << QStringLiteral("%1 audio").arg(reciter.trackCount());
    return parts.join(QStringLiteral(" · "));
}

QStringList libraryReciterCardChips(const LibraryReciter &reciter, std::optional<qint64> loaded,
                                    std::optional<qint64> total) {
    QStringList chips;
    const QString country = flagAndCountry(reciter);
    if (!country.isEmpty())
        chips << country;
    chips << QStringLiteral("%1 audio file%2")
                 .arg(reciter.trackCount())
                 .arg(reciter.trackCount() == 1 ? QString() : QStringLiteral("s"));
    // Shown only while something is left to load: 50 of 120 gives a chip, 120 of 120 or an unknown
    // number gives none.
    if (loaded && total && *loaded < *total)
        chips << QStringLiteral("Loaded %1 of %2").arg(*loaded).arg(*total);
    return chips;
}

// Returns the trimmed text itself, not QUrl's rendering of it, or "" when it is not a valid web
// address with a host. A relative path has no scheme and so gives "".
QString libraryReciterAvatarUrl(const LibraryReciter &reciter) {
    const QString text = reciter.photoUrl().value_or(QString()).trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A local file or any other scheme is never read for a picture the backend names.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return text;
}

// ---- Surah groups ----

QString LibrarySurahGroup::displayTitle() const {
    // A number below 1 is treated like a missing one. Otherwise it is padded to three digits: 7
    // gives "007. " before the name.
    if (!surahId || *surahId < 1)
        return name;
    return QStringLiteral("%1. %2").arg(*surahId, 3, 10, QLatin1Char('0')).arg(name);
}

QString LibrarySurahGroup::badge() const {
    if (!surahId)
        return QStringLiteral("Q");
    // Two digits are the minimum, not a limit: 7 gives "07" and 114 stays "114".
    return QStringLiteral("%1").arg(*surahId, 2, 10, QLatin1Char('0'));
}

QString LibrarySurahGroup::recitationSummary() const {
    // Each distinct title with its sort key, worked out once: a group can hold thousands.
    QList<std::pair<QString, QString>> keyed;
    QSet<QString> seen;
    for (const LibraryTrack &track : tracks) {
        QString title = track.title().trimmed();
        if (title.isEmpty() || seen.contains(title))
            continue;
        // Must come before the next line, which moves the title away.
        seen.insert(title);
        keyed.append({title.toLower(), std::move(title)});
    }
    // Titles are told apart by case but sorted without it, so "Fajr" and "fajr" both stay, next to
    // each other in the order met.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList titles;
    titles.reserve(keyed.size());
    for (auto &[key, title] : keyed)
        titles << std::move(title);
    // Reached when every title in the group is blank.
    if (titles.isEmpty())
        return QStringLiteral("Library audio");
    // Up to two titles are listed in full; five distinct ones give the first two and "+3 more".
    if (titles.size() <= 2)
        return titles.join(QStringLiteral(" · "));
    // Joined, not formatted: a title may hold "%1" itself.
    return titles[0] + QStringLiteral(" · ") + titles[1] + QStringLiteral(" +") +
           QString::number(titles.size() - 2) + QStringLiteral(" more");
}

// The summary is filled in last, so a "%1" inside a title is not taken for a placeholder. The
// number counts all tracks, while the summary counts distinct titles.
QString LibrarySurahGroup::subtitle() const {
    return QStringLiteral("%1 recitation%2 · %3")
        .arg(tracks.size())
        .arg(tracks.size() == 1 ? QString() : QStringLiteral("s"))
        .arg(recitationSummary());
}

// Falls back from the surah's name to its number, then to the track's title, then to a fixed text,
// so the result is never blank.
QString libraryDisplaySurahName(const LibraryTrack &track) {
    const QString surahName = track.surahName().value_or(QString()).trimmed();
    if (!surahName.isEmpty())
        return surahName;
    if (track.surahId() && *track.surahId() > 0)
        return QStringLiteral("Surah %1").arg(*track.surahId());
    const QString title = track.title().trimmed();
    if (!title.isEmpty())
        return title;
    return QStringLiteral("Untitled Surah");
}

// Numbered tracks are grouped by number whatever their names say; the others by lowercased display
// name. The two prefixes keep a name from ever meeting a number's key.
QList<LibrarySurahGroup> groupLibraryTracksBySurah(const QList<LibraryTrack> &tracks) {
    QList<QList<LibraryTrack>> lists;
    QHash<QString, qsizetype> byKey;
    for (const LibraryTrack &track : tracks) {
        const bool numbered = track.surahId() && *track.surahId() >= 1;
        const QString key = numbered ? QStringLiteral("surah:%1").arg(*track.surahId())
                                     : QStringLiteral("name:") + libraryDisplaySurahName(track).toLower();
        const auto known = byKey.constFind(key);
        if (known == byKey.constEnd()) {
            byKey.insert(key, lists.size());
            lists.append({track});
        } else {
            lists[*known].append(track);
        }
    }
    QList<LibrarySurahGroup> groups;
    for (QList<LibraryTrack> &list : lists) {
        // Sort keys worked out once per recording, not at each comparison.
        QList<std::pair<QString, qsizetype>> order;
        order.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            order.append({list[i].title().trimmed().toLower(), i});
        // Recordings with the same title are ordered by id, so their order does not depend on how
        // they arrived.
        std::stable_sort(order.begin(), order.end(), [&list](const auto &a, const auto &b) {
            if (a.first != b.first)
                return a.first < b.first;
            return list[a.second].id() < list[b.second].id();
        });
        QList<LibraryTrack> sorted;
        sorted.reserve(list.size());
        // The tracks may be moved only now, since the comparison above still reads their ids from
        // `list`. Each position occurs once in `order`, so none is moved twice.
        for (const auto &[key, i] : order)
            sorted.append(std::move(list[i]));
        list = std::move(sorted);
        // Taken after sorting: the group's number and name come from its first recording by title,
        // not from the first one received.
        const LibraryTrack &first = list.first();
        groups.append({first.surahId(), libraryDisplaySurahName(first), list});
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const LibrarySurahGroup &a, const LibrarySurahGroup &b) {
                         // A group without a number counts as 999999 and so lands behind the usual
                         // numbers; groups with equal numbers are ordered by name.
                         const qint64 na = a.surahId.value_or(999999);
                         const qint64 nb = b.surahId.value_or(999999);
                         if (na != nb)
                             return na < nb;
                         return a.name.toLower() < b.name.toLower();
                     });
    return groups;
}

// A track is kept when its title, reciter, surah name or country contains the search. A blank
// search returns the whole list.
QList<LibraryTrack> filterLibraryTracks(const QList<LibraryTrack> &tracks, const QString &search) {
    const QString q = search.trimmed().toLower();
    if (q.isEmpty())
        return tracks;
    QList<LibraryTrack> kept;
    for (const LibraryTrack &track : tracks) {
        if (track.title().toLower().contains(q) || track.reciter().toLower().contains(q) ||
            holds(track.surahName(), q) || holds(track.country(), q))
            kept.append(track);
    }
    return kept;
}

QString noLibrarySurahsMessage(const QString &search) {
    if (!search.trimmed().isEmpty())
        return quoted(QStringLiteral("No surahs found for "), search);
    return QStringLiteral("No surah audio found for this reciter yet.");
}

// 50 shown of 120 reads "Load more audio (50/120)".
QString libraryLoadMoreLabel(qsizetype shown, qint64 total) {
    return QStringLiteral("Load more audio (%1/%2)").arg(shown).arg(total);
}

} // namespace vorlan
