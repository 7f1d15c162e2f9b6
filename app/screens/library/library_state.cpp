/*
 * Keeps the library's choices and loaded lists between visits. LibraryState's setters store first
 * and then signal, staying silent when nothing changed, except that a reciter chosen again still
 * signals. LibraryTracksController answers the reciter and country signals by refetching from
 * offset 0, while loadMore() appends to the published value. An epoch counter, raised before each
 * recompute, tells a late page that its list is outdated. loadMore() and refresh() check after
 * waiting that their owner still exists.
 */
#include "app/screens/library/library_state.h"

#include "app/services/api_service.h"

namespace vorlan {

// ---- The tracks controller ----

LibraryTracksController::LibraryTracksController(LibraryState &state)
    : m_state(&state), m_value([this] { return build(); }) {
    // build() reads only the reciter and the country key, so these two signals cover its inputs.
    // The search narrows tracks already loaded, so typing sends no request.
    connect(&state, &LibraryState::selectedReciterChanged, this, &LibraryTracksController::dependencyChanged);
    connect(&state, &LibraryState::countryChanged, this, &LibraryTracksController::dependencyChanged);
    m_value.ensureStarted();
}

LibraryTracksController::~LibraryTracksController() = default;

void LibraryTracksController::dependencyChanged() {
    ++m_epoch;
    m_value.dependencyChanged();
}

QCoro::Task<PaginatedLibraryTracks> LibraryTracksController::build() {
    if (!m_state)
        co_return PaginatedLibraryTracks{};
    const std::optional<LibraryReciter> reciter = m_state->selectedReciter();
    // The country test fails for an absent reciter, which makes the dereferences after it valid.
    // The empty result has total 0, so hasMore() is false and loadMore() stops too.
    if (!libraryReciterMatchesCountry(reciter, m_state->countryKey()) ||
        !libraryReciterIsAddressable(*reciter))
        co_return PaginatedLibraryTracks{};
    auto page = _fetchPage(0, *reciter);
    co_return co_await std::move(page);
}

QCoro::Task<PaginatedLibraryTracks> LibraryTracksController::_fetchPage(qint64 offset,
                                                                        LibraryReciter reciter) {
    ApiService &api = m_state->api();
    // Exactly one of id and name is sent; a reciter with a blank id is asked for by name.
    const bool byId = !reciter.id().trimmed().isEmpty();
    std::optional<QString> id = byId ? std::optional<QString>(reciter.id()) : std::nullopt;
    std::optional<QString> name = byId ? std::nullopt : std::optional<QString>(reciter.name());
    auto request = api.getLibraryTracksPage(offset, std::move(name), std::move(id));
    const LibraryTrackPageResult page = co_await std::move(request);
    co_return PaginatedLibraryTracks{page.tracks(), page.total(), false};
}

QCoro::Task<void> LibraryTracksController::loadMore() {
    const PaginatedLibraryTracks *current = m_value.value();
    if (!current || !m_state)
        co_return;
    const std::optional<LibraryReciter> reciter = m_state->selectedReciter();
    if (!libraryReciterMatchesCountry(reciter, m_state->countryKey()) || current->isLoadingMore ||
        !current->hasMore())
        co_return;
    const PaginatedLibraryTracks before = *current;
    const int epoch = m_epoch;
    PaginatedLibraryTracks loading = before;
    loading.isLoadingMore = true;
    m_value.publish(loading);

    QPointer<LibraryTracksController> alive(this);
    std::optional<PaginatedLibraryTracks> page;
    try {
        // The loaded count is the next offset: with 40 of 95 loaded, the request starts at 40.
        auto fetch = _fetchPage(before.tracks.size(), *reciter);
        page = co_await std::move(fetch);
    } catch (...) {
        // Dropped: the loaded tracks stay and the control can be pressed again.
    }
    // The pointer is tested first because m_epoch cannot be read once the controller is gone.
    if (!alive || epoch != m_epoch)
        co_return;
    PaginatedLibraryTracks next = before;
    // An empty page at 80 of 95 sets the total to 80, so hasMore() turns false and the requests
    // end.
    if (page && page->tracks.isEmpty()) {
        // The backend has nothing past this point, whatever total it still reports.
        next.total = next.tracks.size();
    } else if (page) {
        next.tracks += page->tracks;
        next.total = page->total;
    }
    next.isLoadingMore = false;
    m_value.publish(next);
}

QCoro::Task<void> LibraryTracksController::invalidateAndWait() {
    ++m_epoch;
    auto wait = m_value.refreshAndWait();
    co_await std::move(wait);
}

// ---- The holders ----

LibraryState::LibraryState(ApiSource api, QObject *parent) : QObject(parent), m_api(std::move(api)) {}

LibraryState::~LibraryState() = default;

void LibraryState::setReciterPage(int page) {
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT reciterPageChanged();
}

void LibraryState::setCountry(const QString &country) {
    if (country == m_country)
        return;
    m_country = country;
    Q_EMIT countryChanged();
}

void LibraryState::setSearch(const QString &search) {
    if (search == m_search)
        return;
    m_search = search;
    Q_EMIT searchChanged();
}

void LibraryState::setOpeningReciterId(std::optional<QString> id) {
    if (id == m_openingId)
        return;
    m_openingId = std::move(id);
    Q_EMIT openingReciterIdChanged();
}

void LibraryState::setSelectedReciter(std::optional<LibraryReciter> reciter) {
    if (!reciter && !m_selected)
        return;
    m_selected = std::move(reciter);
    Q_EMIT selectedReciterChanged();
}

AsyncValue<QList<LibraryReciter>> &LibraryState::reciters() {
    if (!m_reciters) {
        m_reciters = std::make_unique<AsyncValue<QList<LibraryReciter>>>(
            [this] { return api().getLibraryReciters(); },
            [](const QList<LibraryReciter> &list) { return QVariant(qsizetype(list.size())); });
        m_reciters->ensureStarted();
    }
    return *m_reciters;
}

AsyncValue<QList<LibraryCountry>> &LibraryState::countries() {
    if (!m_countries) {
        m_countries = std::make_unique<AsyncValue<QList<LibraryCountry>>>(
            [this] { return computeCountries(); },
            [](const QList<LibraryCountry> &list) { return QVariant(qsizetype(list.size())); });
        m_countries->ensureStarted();
    }
    return *m_countries;
}

// The fallback runs after the try block because C++ does not allow co_await inside a handler;
// answered carries the outcome out. An empty list still counts as an answer, and a failure of the
// fallback reaches the caller.
QCoro::Task<QList<LibraryCountry>> LibraryState::computeCountries() {
    ApiService &client = api();
    bool answered = false;
    QList<LibraryCountry> listed;
    try {
        auto request = client.getLibraryCountries();
        listed = co_await std::move(request);
        answered = true;
    } catch (...) {
        // Any failure: the countries are built from a fresh request for the reciters.
    }
    if (answered)
        co_return listed;
    auto fallback = client.getLibraryReciters();
    const QList<LibraryReciter> reciters = co_await std::move(fallback);
    co_return libraryCountriesFromReciters(reciters);
}

// Only a weak pointer is kept, so simultaneous holders share one controller, and a call after the
// last one let go starts again at the first page.
std::shared_ptr<LibraryTracksController> LibraryState::acquireTracks() {
    if (std::shared_ptr<LibraryTracksController> held = m_tracks.lock())
        return held;
    // A computation may be settling it right now.
    std::shared_ptr<LibraryTracksController> made(new LibraryTracksController(*this),
                                                  [](LibraryTracksController *c) { c->deleteLater(); });
    m_tracks = made;
    return made;
}

void LibraryState::changeSearch(const QString &text) {
    setSearch(text);
    setReciterPage(1);
}

void LibraryState::chooseCountry(const QString &value, bool listLoaded) {
    if (!listLoaded) {
        setCountry(QString());
        setReciterPage(1);
        return;
    }
    const QString key = libraryCountryKey(value);
    // Decided with the same trimmed, lower-cased comparison as the filter: "Egypt" keeps a reciter
    // from " egypt" and drops one from "Turkey" or without a country. An empty key drops nobody.
    const bool drops = m_selected && !key.isEmpty() &&
                       (!m_selected->country() || m_selected->country()->trimmed().toLower() != key);
    setCountry(value);
    setReciterPage(1);
    // Until this point a dropped reciter is still stored but fails the country test, so listeners
    // of countryChanged already treat it as absent. Its search text was meant for surahs and would
    // wrongly narrow the reciters.
    if (drops) {
        setSelectedReciter(std::nullopt);
        setSearch(QString());
    }
}

void LibraryState::chooseLibraryReciter(const LibraryReciter &reciter) {
    // Telling the tracks holder is its invalidation: it starts again from the first page.
    setSelectedReciter(reciter);
}

// The page is left alone, so the list returns where it was, or at page 1 if a surah search was
// typed, since changeSearch() resets it.
void LibraryState::backToReciters() {
    setSelectedReciter(std::nullopt);
    setSearch(QString());
}

QCoro::Task<void> LibraryState::refresh() {
    QPointer<LibraryState> self(this);
    auto countriesDone = countries().refreshAndWait();
    co_await std::move(countriesDone);
    if (!self)
        co_return;
    // Read after the wait, so a reciter chosen meanwhile counts. The locked pointer keeps the
    // controller alive while its tracks reload; with no holder there is nothing to reload.
    if (m_selected) {
        if (std::shared_ptr<LibraryTracksController> tracks = m_tracks.lock()) {
            auto tracksDone = tracks->invalidateAndWait();
            co_await std::move(tracksDone);
        }
        co_return;
    }
    auto recitersDone = reciters().refreshAndWait();
    co_await std::move(recitersDone);
}

} // namespace vorlan
