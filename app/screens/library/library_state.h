#pragma once

#include "app/core/async_value.h"
#include "app/models/library_country.h"
#include "app/models/library_reciter.h"
#include "app/screens/library/library_rules.h"

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vorlan {

class ApiService;
class LibraryState;

// Fetches the chosen reciter's recordings page by page. Its value lives while a shown screen
// holds the controller; a change of the chosen reciter or the country filter starts again at the
// first page.
class LibraryTracksController : public QObject {
    Q_OBJECT
public:
    explicit LibraryTracksController(LibraryState &state);
    ~LibraryTracksController() override;

    AsyncValue<PaginatedLibraryTracks> &value() { return m_value; }

    QCoro::Task<PaginatedLibraryTracks> _fetchPage(qint64 offset, LibraryReciter reciter);
    // Appends the next page; never fails towards its caller. An answer that arrives after the
    // value was recomputed (another reciter or filter, a refresh) or the controller went is dropped.
    QCoro::Task<void> loadMore();
    // Recomputes from the first page, keeping the shown value until the new one arrives.
    QCoro::Task<void> invalidateAndWait();

private:
    QCoro::Task<PaginatedLibraryTracks> build();
    void dependencyChanged();

    QPointer<LibraryState> m_state;
    AsyncValue<PaginatedLibraryTracks> m_value;
    // Counts the recomputes; a further page belongs to the one it started under.
    int m_epoch = 0;
};

// The library's state holders: they live for the run, so returning to the library shows the
// same page, filter, search and chosen reciter.
class LibraryState : public QObject {
    Q_OBJECT
public:
    using ApiSource = std::function<ApiService &()>;

    explicit LibraryState(ApiSource api, QObject *parent = nullptr);
    ~LibraryState() override;

    ApiService &api() const { return m_api(); }

    int reciterPage() const { return m_page; }
    void setReciterPage(int page);
    // As the country list names it, or "" for all countries.
    const QString &country() const { return m_country; }
    void setCountry(const QString &country);
    QString countryKey() const { return libraryCountryKey(m_country); }
    // As typed.
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    const std::optional<QString> &openingReciterId() const { return m_openingId; }
    void setOpeningReciterId(std::optional<QString> id);
    const std::optional<LibraryReciter> &selectedReciter() const { return m_selected; }
    // Always tells: a reciter chosen again starts its recordings again.
    void setSelectedReciter(std::optional<LibraryReciter> reciter);

    AsyncValue<QList<LibraryReciter>> &reciters();
    AsyncValue<QList<LibraryCountry>> &countries();
    // The tracks holder; made on first use, dropped with the last holder of the pointer.
    std::shared_ptr<LibraryTracksController> acquireTracks();
    // The holder while someone holds it, else null.
    std::shared_ptr<LibraryTracksController> currentTracks() const { return m_tracks.lock(); }

    // What the controls do.
    void changeSearch(const QString &text);
    // `listLoaded` false: only "All countries" was offered, and nothing else changes.
    void chooseCountry(const QString &value, bool listLoaded);
    void chooseLibraryReciter(const LibraryReciter &reciter);
    void backToReciters();
    // Countries first, then the recordings of a chosen reciter or else the reciters.
    QCoro::Task<void> refresh();

Q_SIGNALS:
    void reciterPageChanged();
    void countryChanged();
    void searchChanged();
    void openingReciterIdChanged();
    void selectedReciterChanged();

private:
    QCoro::Task<QList<LibraryCountry>> computeCountries();

    ApiSource m_api;
    int m_page = 1;
    QString m_country;
    QString m_search;
    std::optional<QString> m_openingId;
    std::optional<LibraryReciter> m_selected;
    std::unique_ptr<AsyncValue<QList<LibraryReciter>>> m_reciters;
    std::unique_ptr<AsyncValue<QList<LibraryCountry>>> m_countries;
    std::weak_ptr<LibraryTracksController> m_tracks;
};

} // namespace vorlan
