#pragma once

#include "app/models/library_country.h"
#include "app/models/library_reciter.h"
#include "app/models/library_track.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The library's rules: the country test, the lists it narrows, its pages and the texts it builds
// from data. Every function is pure, so the screen's QML only lays out what they give.

namespace vorlan {

// What has been loaded of the chosen reciter's recordings.
struct PaginatedLibraryTracks {
    QList<LibraryTrack> tracks;
    qint64 total = 0;
    bool isLoadingMore = false;

    bool hasMore() const { return tracks.size() < total; }
};

// The stored country filter as every comparison takes it: trimmed and lower-cased.
QString libraryCountryKey(const QString &filter);

// `key` is already trimmed and lower-cased. No reciter never matches; an empty key always does.
bool libraryReciterMatchesCountry(const std::optional<LibraryReciter> &reciter, const QString &key);

// Whether a request for the reciter's recordings would name it at all: a reciter without id and
// name would list the whole library as its own.
bool libraryReciterIsAddressable(const LibraryReciter &reciter);

// The country list built from the reciters when the countries cannot be fetched: one entry per
// trimmed country (case-insensitive), counting its reciters, sorted by lower-cased name.
QList<LibraryCountry> libraryCountriesFromReciters(const QList<LibraryReciter> &reciters);

// The reciters that pass the country filter and the search (name or country, lower-cased).
QList<LibraryReciter> filterLibraryReciters(const QList<LibraryReciter> &reciters, const QString &search,
                                            const QString &countryFilter);

// One page of the reciter list, 50 reciters each.
struct LibraryReciterPage {
    static constexpr int kPageSize = 50;

    int page = 1;
    int pages = 1;
    qsizetype start = 0; // 0-based, inclusive
    qsizetype end = 0;   // 0-based, exclusive
    qsizetype count = 0;

    bool showsCard() const { return count > kPageSize; }
    bool canGoPrevious() const { return page != 1; }
    bool canGoNext() const { return page < pages; }
    QString showingLine() const;
    QString pageLine() const;
};
// The stored page is clamped for display, never rewritten.
LibraryReciterPage libraryReciterPage(qsizetype matching, int storedPage);

// "No reciters found for "<search>"." or the empty-library text.
QString noLibraryRecitersMessage(const QString &search);

// The country control.
QString libraryCountryOptionLabel(const LibraryCountry &country);
// The index in `countries` of the filter's country, or -1 for "All countries".
int libraryCountryIndex(const QList<LibraryCountry> &countries, const QString &filter);
// The label while the countries load: none for a blank filter, else the listed name or the
// trimmed filter.
std::optional<QString> libraryCountryLabel(const QString &filter, const QList<LibraryCountry> &countries);
QString libraryCountryShellText(const QString &filter, const QList<LibraryCountry> &countries);

// The reciter rows and card.
QString libraryReciterTileMeta(const LibraryReciter &reciter);
QStringList libraryReciterCardChips(const LibraryReciter &reciter, std::optional<qint64> loaded,
                                    std::optional<qint64> total);
// The photo to load: an absolute http(s) address only, else "" (the voice-over icon shows).
QString libraryReciterAvatarUrl(const LibraryReciter &reciter);

// ---- Surah groups ----

struct LibrarySurahGroup {
    std::optional<qint64> surahId;
    QString name;
    QList<LibraryTrack> tracks;

    QString displayTitle() const;
    // The number in the badge: two digits, "Q" without a surah number.
    QString badge() const;
    QString recitationSummary() const;
    // "<n> recitation(s) · <summary>".
    QString subtitle() const;
};

QString libraryDisplaySurahName(const LibraryTrack &track);
QList<LibrarySurahGroup> groupLibraryTracksBySurah(const QList<LibraryTrack> &tracks);
// The recordings whose title, reciter, surah name or country holds the search.
QList<LibraryTrack> filterLibraryTracks(const QList<LibraryTrack> &tracks, const QString &search);
QString noLibrarySurahsMessage(const QString &search);
QString libraryLoadMoreLabel(qsizetype shown, qint64 total);

} // namespace vorlan
