#pragma once

#include "app/models/library_reciter.h"
#include "app/models/library_track.h"
#include "app/models/reciter.h"
#include "app/models/rows_model.h"
#include "app/screens/library/library_rows_model.h"
#include "app/screens/library/library_rules.h"
#include "app/screens/library/library_state.h"
#include "app/screens/shared/screen_refresh.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <functional>
#include <memory>

namespace vorlan {

// What the library reaches outside itself: the catalogue, the active reciter, the player and the
// router. The app's own unless a test brings fakes.
struct LibraryScreenServices {
    std::function<QCoro::Task<Reciter>(QString)> fetchReciter;
    std::function<void(Reciter)> setActiveReciter;
    std::function<QCoro::Task<void>(QList<LibraryTrack>)> playQueue;
    std::function<void(QString)> go;
    std::function<void(QString)> push;
    static LibraryScreenServices app();
};

// The library's fixed texts.
struct LibraryScreenTexts {
    Q_GADGET
    QML_VALUE_TYPE(libraryScreenTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString countryHint MEMBER countryHint CONSTANT)
    Q_PROPERTY(QString selectedCaption MEMBER selectedCaption CONSTANT)
    Q_PROPERTY(QString backToReciters MEMBER backToReciters CONSTANT)
    Q_PROPERTY(QString previous MEMBER previous CONSTANT)
    Q_PROPERTY(QString next MEMBER next CONSTANT)
    Q_PROPERTY(QString loadingMore MEMBER loadingMore CONSTANT)
    Q_PROPERTY(QString play MEMBER play CONSTANT)
public:
    QString title = QStringLiteral("Recitation Library");
    QString countryHint = QStringLiteral("Filter by country");
    QString selectedCaption = QStringLiteral("Selected Reciter");
    QString backToReciters = QStringLiteral("Back to reciters");
    QString previous = QStringLiteral("Previous");
    QString next = QStringLiteral("Next");
    QString loadingMore = QStringLiteral("Loading more...");
    QString play = QStringLiteral("Play");
};

// Everything the library screen shows and does; its QML lays it out. The body is one list of
// rows, each with a `kind`: "reciter", "pagination", "message", "surah" or "loadMore".
class LibraryScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vorlan::LibraryScreenTexts texts READ texts CONSTANT)
    Q_PROPERTY(bool showsReciter READ showsReciter NOTIFY modeChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY modeChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY modeChanged)
    // The stored search, which the field shows and follows.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    // "loading", "error" or "data".
    Q_PROPERTY(QString countryState READ countryState NOTIFY countriesChanged)
    Q_PROPERTY(QString countryShellText READ countryShellText NOTIFY countriesChanged)
    // "All countries" and each listed country.
    Q_PROPERTY(vorlan::RowsModel *countryOptions READ countryOptions CONSTANT)
    Q_PROPERTY(int countryIndex READ countryIndex NOTIFY countriesChanged)
    // The chosen reciter's card.
    Q_PROPERTY(QString cardName READ cardName NOTIFY cardChanged)
    Q_PROPERTY(QString cardPhoto READ cardPhoto NOTIFY cardChanged)
    Q_PROPERTY(QStringList cardChips READ cardChips NOTIFY cardChanged)
    // The body: loading, failed (with its sentence) or its rows.
    Q_PROPERTY(bool bodyLoading READ bodyLoading NOTIFY bodyChanged)
    Q_PROPERTY(QString bodyError READ bodyError NOTIFY bodyChanged)
    Q_PROPERTY(vorlan::LibraryRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    static inline const QString kRecitersFallback =
        QStringLiteral("Library reciters are unavailable right now.");
    static inline const QString kOpenFallback = QStringLiteral("This reciter could not be opened right now.");
    static inline const QString kSurahsFallback =
        QStringLiteral("Surahs are unavailable right now. Try refreshing the library.");

    explicit LibraryScreenState(QObject *parent = nullptr);
    ~LibraryScreenState() override;

    // Tests bring their own holders and services before set-up; the app's are used otherwise.
    void setLibrary(LibraryState *library, LibraryScreenServices services);
    void classBegin() override {}
    void componentComplete() override { setUp(); }
    // Takes the tracks holder for as long as this screen lives.
    void setUp();

    static LibraryScreenTexts texts() { return {}; }
    // The chosen reciter when it passes the country filter.
    std::optional<LibraryReciter> shownReciter() const;
    bool showsReciter() const { return shownReciter().has_value(); }
    QString subtitle() const;
    QString searchHint() const;
    QString searchText() const;
    QString countryState() const;
    QString countryShellText() const;
    RowsModel *countryOptions() const { return m_countryOptions; }
    int countryIndex() const;
    QString cardName() const;
    QString cardPhoto() const;
    QStringList cardChips() const;
    bool bodyLoading() const;
    QString bodyError() const;
    LibraryRowsModel *rows() const { return m_rows; }
    bool refreshing() const { return m_refresh.running(); }
    // The groups behind the "surah" rows, in their order.
    const QList<LibrarySurahGroup> &groups() const { return m_groups; }
    LibraryTracksController *tracks() const { return m_tracks.get(); }

    Q_INVOKABLE void setSearchText(const QString &text);
    // An index of countryOptions.
    Q_INVOKABLE void chooseCountry(int option);
    Q_INVOKABLE void backToReciters();
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    // The row's reciter: a catalogue one is opened, a library one is browsed.
    Q_INVOKABLE void tapReciter(int row);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void playGroup(int row);
    Q_INVOKABLE void startRefresh();

    QCoro::Task<void> openCatalogueReciter(LibraryReciter reciter);
    QCoro::Task<void> playGroupAt(int row);
    QCoro::Task<void> refresh();

Q_SIGNALS:
    void modeChanged();
    void searchTextChanged();
    void countriesChanged();
    void cardChanged();
    void bodyChanged();
    void refreshingChanged();
    // A short message at the bottom of the screen.
    void messageRequested(const QString &text);

private:
    void rebuild();
    void rebuildCountryOptions();
    ScreenRefresh::Work refreshWork() const;
    const QList<LibraryCountry> *loadedCountries() const;
    int shownPage() const;

    QPointer<LibraryState> m_library;
    LibraryScreenServices m_services;
    bool m_setUp = false;
    std::shared_ptr<LibraryTracksController> m_tracks;
    LibraryRowsModel *m_rows;
    RowsModel *m_countryOptions;
    // What the rows stand for.
    QList<LibraryReciter> m_rowReciters;
    QList<LibrarySurahGroup> m_groups;
    ScreenRefresh m_refresh{[this] { Q_EMIT refreshingChanged(); }};
};

} // namespace vorlan
