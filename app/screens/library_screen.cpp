/*
 * Turns the library's state into the rows, texts and flags the screen shows, and turns taps into
 * calls on that state. setUp() connects the signals, and each change runs rebuild(), which
 * replaces the rows together with m_rowReciters and m_groups, the lists that row references index.
 * Actions do not edit rows: they change LibraryState or the tracks value, and the resulting signal
 * brings the new rows. Work that waits holds copies and guarded pointers, because the screen can
 * close or its lists can be rebuilt meanwhile.
 */
#include "app/screens/library_screen.h"

#include "app/app_router.h"
#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"
#include "app/services/api_error_text.h"
#include "app/services/api_service.h"

namespace vorlan {
namespace {

QString logArea(const char *what) {
    return QStringLiteral("[library] ") + QLatin1String(what);
}

} // namespace

// Each function looks up its provider or router when called, so building the set touches none of
// them.
LibraryScreenServices LibraryScreenServices::app() {
    LibraryScreenServices services;
    services.fetchReciter = [](QString id) {
        return AppScope::instance().apiServiceProvider().getReciter(id);
    };
    services.setActiveReciter = [](Reciter reciter) {
        AppScope::instance().setSelectedReciter(std::move(reciter));
    };
    services.playQueue = [](QList<LibraryTrack> tracks) {
        return AppScope::instance().playerProvider()->playExternalQueue(std::move(tracks), 0);
    };
    services.go = [](QString location) { AppRouter::instance().go(location); };
    services.push = [](QString location) { AppRouter::instance().push(location); };
    return services;
}

LibraryScreenState::LibraryScreenState(QObject *parent)
    : QObject(parent), m_rows(new LibraryRowsModel(this)),
      m_countryOptions(new RowsModel({"label", "value"}, "value", this)) {}

LibraryScreenState::~LibraryScreenState() = default;

// Has to come before setUp(), which fills in the app's own library and services only when no
// library is set and connects to the one it finds.
void LibraryScreenState::setLibrary(LibraryState *library, LibraryScreenServices services) {
    m_library = library;
    m_services = std::move(services);
}

void LibraryScreenState::setUp() {
    // A second run would connect the lambdas again and rebuild everything twice for each change.
    if (m_setUp)
        return;
    m_setUp = true;
    if (!m_library)
        setLibrary(&AppScope::instance().libraryProvider(), LibraryScreenServices::app());
    LibraryState *library = m_library;
    // Holding this pointer keeps the loaded tracks alive as long as the screen. It is also taken
    // before the connections below: Qt calls slots in connection order, so the controller hears of
    // a new reciter or country before this screen rebuilds its rows.
    m_tracks = library->acquireTracks();
    // The options are rebuilt before countriesChanged, so whoever rereads countryIndex() on that
    // signal finds the matching rows in place.
    const auto all = [this] {
        rebuildCountryOptions();
        Q_EMIT modeChanged();
        Q_EMIT countriesChanged();
        Q_EMIT cardChanged();
        Q_EMIT bodyChanged();
        rebuild();
    };
    for (auto signal : {&LibraryState::selectedReciterChanged, &LibraryState::countryChanged})
        connect(library, signal, this, all);
    connect(library, &LibraryState::searchChanged, this, [this] {
        Q_EMIT searchTextChanged();
        rebuild();
    });
    // These two affect only the rows: which slice is listed and which reciter shows a spinner.
    for (auto signal : {&LibraryState::reciterPageChanged, &LibraryState::openingReciterIdChanged})
        connect(library, signal, this, &LibraryScreenState::rebuild);
    // Calling reciters(), and countries() below, also starts their first request, even when the
    // screen opens on a chosen reciter.
    connect(&library->reciters(), &AsyncValueBase::changed, this, [this] {
        Q_EMIT bodyChanged();
        rebuild();
    });
    connect(&library->countries(), &AsyncValueBase::changed, this, [this] {
        rebuildCountryOptions();
        Q_EMIT countriesChanged();
    });
    // The card is told as well because its chips carry the loaded and total counts, which grow
    // with each further page.
    connect(&m_tracks->value(), &AsyncValueBase::changed, this, [this] {
        Q_EMIT bodyChanged();
        Q_EMIT cardChanged();
        rebuild();
    });
    // The library may already hold loaded values from an earlier visit, for which no signal would
    // come, so the first fill is done by hand.
    all();
}

// A chosen reciter outside the country filter is hidden here without being cleared. This is the
// same test the tracks controller uses, so the screen and the fetched tracks agree on whether a
// reciter is open.
std::optional<LibraryReciter> LibraryScreenState::shownReciter() const {
    if (!m_library)
        return std::nullopt;
    const std::optional<LibraryReciter> &chosen = m_library->selectedReciter();
    return libraryReciterMatchesCountry(chosen, m_library->countryKey()) ? chosen : std::nullopt;
}

QString LibraryScreenState::subtitle() const {
    const std::optional<LibraryReciter> shown = shownReciter();
    return shown ? QStringLiteral("Surahs by ") + shown->name()
                 : QStringLiteral("Choose a reciter to open their audio library");
}

QString LibraryScreenState::searchHint() const {
    return showsReciter() ? QStringLiteral("Search surah or recitation...")
                          : QStringLiteral("Search reciters...");
}

QString LibraryScreenState::searchText() const {
    return m_library ? m_library->search() : QString();
}

const QList<LibraryCountry> *LibraryScreenState::loadedCountries() const {
    return m_library ? m_library->countries().value() : nullptr;
}

QString LibraryScreenState::countryState() const {
    if (!m_library)
        return QStringLiteral("loading");
    const AsyncValueBase &countries = m_library->countries();
    // Loading is asked first and wins over an error. chooseCountry() accepts a picked value only
    // in the "data" state.
    if (countries.loading())
        return QStringLiteral("loading");
    return countries.hasError() ? QStringLiteral("error") : QStringLiteral("data");
}

QString LibraryScreenState::countryShellText() const {
    const QList<LibraryCountry> *countries = loadedCountries();
    return libraryCountryShellText(m_library ? m_library->country() : QString(),
                                   countries ? *countries : QList<LibraryCountry>());
}

void LibraryScreenState::rebuildCountryOptions() {
    const auto option = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    // Row 0 is "All countries" with an empty value, which the filter reads as no restriction. The
    // other rows store the plain name as their value, since the label is for display only.
    QList<QVariantMap> options{option(QStringLiteral("All countries"), QString())};
    if (const QList<LibraryCountry> *countries = loadedCountries())
        for (const LibraryCountry &country : *countries)
            options.append(option(libraryCountryOptionLabel(country), country.name()));
    m_countryOptions->setRows(std::move(options));
}

int LibraryScreenState::countryIndex() const {
    const QList<LibraryCountry> *countries = loadedCountries();
    if (!countries || !m_library)
        return 0;
    // The added 1 skips the "All countries" row: the third country has index 2 and row 3, and the
    // -1 of a blank filter becomes row 0.
    return libraryCountryIndex(*countries, m_library->country()) + 1;
}

QString LibraryScreenState::cardName() const {
    const std::optional<LibraryReciter> shown = shownReciter();
    return shown ? shown->name() : QString();
}

QString LibraryScreenState::cardPhoto() const {
    const std::optional<LibraryReciter> shown = shownReciter();
    return shown ? libraryReciterAvatarUrl(*shown) : QString();
}

QStringList LibraryScreenState::cardChips() const {
    const std::optional<LibraryReciter> shown = shownReciter();
    if (!shown)
        return {};
    // Left empty until a tracks value exists, so the chips can tell "not known yet" from a count
    // of 0.
    std::optional<qint64> loaded;
    std::optional<qint64> total;
    if (m_tracks)
        if (const PaginatedLibraryTracks *value = m_tracks->value().value()) {
            loaded = value->tracks.size();
            total = value->total;
        }
    return libraryReciterCardChips(*shown, loaded, total);
}

bool LibraryScreenState::bodyLoading() const {
    if (!m_library)
        return true;
    if (showsReciter())
        return m_tracks && m_tracks->value().loading();
    return m_library->reciters().loading();
}

// An empty text means no error, and rebuild() relies on that to decide whether to list anything.
QString LibraryScreenState::bodyError() const {
    if (!m_library)
        return {};
    if (showsReciter())
        return m_tracks && m_tracks->value().hasError()
                   ? userMessageForError(m_tracks->value().error(), kSurahsFallback)
                   : QString();
    const AsyncValueBase &reciters = m_library->reciters();
    return reciters.hasError() ? userMessageForError(reciters.error(), kRecitersFallback) : QString();
}

// Paging counts from the page on display, not the stored one. If page 3 is stored and a reload
// leaves 60 matches, page 2 is shown; Previous then stores 1, whereas 3 - 1 would leave page 2 in
// place.
int LibraryScreenState::shownPage() const {
    const QList<LibraryReciter> *all = m_library ? m_library->reciters().value() : nullptr;
    if (!all)
        return m_library ? m_library->reciterPage() : 1;
    const qsizetype kept = filterLibraryReciters(*all, m_library->search(), m_library->country()).size();
    return libraryReciterPage(kept, m_library->reciterPage()).page;
}

void LibraryScreenState::rebuild() {
    QList<LibraryRow> out;
    // Both lists are emptied together with the rows, so a tap arriving during loading or after an
    // error finds no entry and is ignored.
    m_rowReciters.clear();
    m_groups.clear();
    const auto message = [&out](QString text) {
        out << LibraryRow{.kind = QStringLiteral("message"), .key = QStringLiteral("message"), .title = text};
    };
    if (m_library && !bodyLoading() && bodyError().isEmpty()) {
        const QString search = m_library->search();
        if (showsReciter()) {
            const PaginatedLibraryTracks *value = m_tracks ? m_tracks->value().value() : nullptr;
            const QList<LibraryTrack> shown =
                value ? filterLibraryTracks(value->tracks, search) : QList<LibraryTrack>();
            if (shown.isEmpty()) {
                message(noLibrarySurahsMessage(search));
            } else {
                m_groups = groupLibraryTracksBySurah(shown);
                for (qsizetype i = 0; i < m_groups.size(); ++i) {
                    const QString title = m_groups[i].displayTitle();
                    // ref is the index into m_groups that playGroupAt() expects. The title serves
                    // as the key and is also how playGroupAt() recognises the group later.
                    out << LibraryRow{.kind = QStringLiteral("surah"),
                                      .key = QStringLiteral("surah:") + title,
                                      .ref = int(i),
                                      .title = title,
                                      .subtitle = m_groups[i].subtitle(),
                                      .badge = m_groups[i].badge(),
                                      .detail = QStringLiteral("Play ") + title};
                }
                // value is not null here, because shown can only have entries when it is set. The
                // test uses the loaded tracks, not the filtered ones: with 40 of 95 loaded and 3
                // matching the search, the row still appears.
                if (value->hasMore())
                    out << LibraryRow{.kind = QStringLiteral("loadMore"),
                                      .key = QStringLiteral("loadMore"),
                                      .title = libraryLoadMoreLabel(shown.size(), value->total),
                                      .loading = value->isLoadingMore};
            }
        } else if (const QList<LibraryReciter> *all = m_library->reciters().value()) {
            const QList<LibraryReciter> kept = filterLibraryReciters(*all, search, m_library->country());
            if (kept.isEmpty()) {
                message(noLibraryRecitersMessage(search));
            } else {
                const LibraryReciterPage page = libraryReciterPage(kept.size(), m_library->reciterPage());
                const std::optional<QString> &opening = m_library->openingReciterId();
                // Only the page's slice is listed: with 120 matches, page 3 covers indexes 100 to
                // 119.
                for (qsizetype i = page.start; i < page.end; ++i) {
                    const LibraryReciter &reciter = kept[i];
                    const bool busy = opening && *opening == reciter.id();
                    // ref counts within the page because m_rowReciters holds just the listed
                    // reciters. On page 2 the reciter at index 50 gets ref 0, which is its place
                    // once it is appended below.
                    out << LibraryRow{.kind = QStringLiteral("reciter"),
                                      .key =
                                          QStringLiteral("reciter:") + reciter.id() + u':' + reciter.name(),
                                      .ref = int(m_rowReciters.size()),
                                      .title = reciter.name(),
                                      .subtitle = libraryReciterTileMeta(reciter),
                                      .avatar = libraryReciterAvatarUrl(reciter),
                                      .trail = busy ? QStringLiteral("spinner")
                                               : reciter.kind() == QLatin1String("reciter")
                                                   ? QStringLiteral("openInNew")
                                                   : QStringLiteral("chevronRight"),
                                      .loading = busy};
                    m_rowReciters << reciter;
                }
                // Exactly 50 matches fit one page and show no card; 51 make two pages.
                if (page.showsCard())
                    out << LibraryRow{.kind = QStringLiteral("pagination"),
                                      .key = QStringLiteral("pagination"),
                                      .title = page.showingLine(),
                                      .subtitle = page.pageLine(),
                                      .canPrevious = page.canGoPrevious(),
                                      .canNext = page.canGoNext()};
            }
        }
    }
    // Also reached with an empty list, which clears the old rows while loading or after an error.
    m_rows->setRows(std::move(out));
}

void LibraryScreenState::setSearchText(const QString &text) {
    // changeSearch() goes back to page 1 even for the same text, so a field writing back its
    // current text must not get through.
    if (m_library && text != m_library->search())
        m_library->changeSearch(text);
}

void LibraryScreenState::chooseCountry(int option) {
    if (!m_library)
        return;
    const QString value = m_countryOptions->get(option).value(QStringLiteral("value")).toString();
    // Unless the list is loaded, the library ignores the value and goes back to all countries.
    m_library->chooseCountry(value, countryState() == QLatin1String("data"));
}

void LibraryScreenState::backToReciters() {
    if (m_library)
        m_library->backToReciters();
}

void LibraryScreenState::previousPage() {
    if (m_library)
        m_library->setReciterPage(shownPage() - 1);
}

void LibraryScreenState::nextPage() {
    if (m_library)
        m_library->setReciterPage(shownPage() + 1);
}

void LibraryScreenState::tapReciter(int row) {
    if (!m_library || row < 0 || row >= m_rowReciters.size())
        return;
    // A copy is needed because both branches make the library signal, and rebuild() then clears
    // m_rowReciters while the reciter is still in use.
    const LibraryReciter reciter = m_rowReciters[row];
    if (reciter.kind() == QLatin1String("reciter"))
        runDetached(openCatalogueReciter(reciter), logArea("opening a catalogue reciter"));
    else
        m_library->chooseLibraryReciter(reciter);
}

QCoro::Task<void> LibraryScreenState::openCatalogueReciter(LibraryReciter reciter) {
    // One opening at a time: a second tap would race the first for the active reciter.
    if (!m_library || m_library->openingReciterId())
        co_return;
    QPointer<LibraryScreenState> self(this);
    QPointer<LibraryState> library(m_library);
    const LibraryScreenServices services = m_services;
    // Set before the first wait, so a second tap is already refused while the request runs, and
    // the row shows its spinner.
    library->setOpeningReciterId(reciter.id());
    std::optional<Reciter> opened;
    std::exception_ptr failure;
    try {
        auto fetch = services.fetchReciter(reciter.id());
        opened = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    // The fetched reciter becomes active even if the screen has closed, but navigation and the
    // error message need it to be still there.
    if (opened) {
        services.setActiveReciter(*opened);
        if (self)
            services.go(QStringLiteral("/surahs"));
    } else if (self) {
        Q_EMIT messageRequested(userMessageForError(failure, kOpenFallback));
    }
    // Done after success and failure alike. The library outlives the screen, so an id left behind
    // would keep blocking later openings.
    if (library)
        library->setOpeningReciterId(std::nullopt);
}

void LibraryScreenState::loadMore() {
    // A repeated press is harmless: the controller returns at once while isLoadingMore is set.
    if (m_tracks)
        runDetached(m_tracks->loadMore(), logArea("loading more recordings"));
}

void LibraryScreenState::playGroup(int row) {
    runDetached(playGroupAt(row), logArea("playing a surah group"));
}

QCoro::Task<void> LibraryScreenState::playGroupAt(int row) {
    if (row < 0 || row >= m_groups.size())
        co_return;
    // Copied because a search, a further page or a refresh can replace m_groups while playback
    // starts.
    const LibrarySurahGroup group = m_groups[row];
    const LibraryScreenServices services = m_services;
    QPointer<LibraryScreenState> self(this);
    auto play = services.playQueue(group.tracks);
    co_await std::move(play);
    if (!self || !self->showsReciter())
        co_return;
    // The tile is still shown when its group is still listed.
    for (const LibrarySurahGroup &shown : self->m_groups) {
        if (shown.displayTitle() == group.displayTitle()) {
            services.push(kPlayerRoute);
            co_return;
        }
    }
}

ScreenRefresh::Work LibraryScreenState::refreshWork() const {
    if (!m_library)
        return {};
    // Captures the library and not the screen, so the work does not depend on this object once
    // started.
    return [library = m_library] { return library->refresh(); };
}

void LibraryScreenState::startRefresh() {
    m_refresh.start(refreshWork(), logArea("refresh"));
}

// Returns a task for callers that wait for the end, while startRefresh() returns at once; both go
// through m_refresh with the same work.
QCoro::Task<void> LibraryScreenState::refresh() {
    return m_refresh.run(refreshWork());
}

} // namespace vorlan
