#pragma once

#include "app/core/async_value.h"
#include "app/models/reciter.h"
#include "app/models/rows_model.h"
#include "app/models/surah.h"
#include "app/models/ummah_prayer_times.h"
#include "app/models/ummah_tafsir.h"
#include "app/screens/home/home_rules.h"
#include "app/screens/prayer_times/minute_ticker.h"
#include "app/widgets/sheet_presenter.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <functional>
#include <optional>

namespace vorlan {

class AppRouter;

// What the home screen reads and starts: the app scope's holders and services unless a test
// brings its own.
struct HomeScreenServices {
    AsyncValue<QList<Reciter>> *reciters = nullptr;
    AsyncValue<QList<Surah>> *surahs = nullptr;
    AsyncValue<UmmahPrayerTimesSnapshot> *prayerTimes = nullptr;
    AsyncValue<UmmahTafsirSnippet> *dailyTafsir = nullptr;
    AsyncValue<bool> *prayerTimeFormat = nullptr;
    // The announcement poll of a refresh.
    std::function<QCoro::Task<void>()> pollNow;
    // Full-surah playback, started and not awaited.
    std::function<QCoro::Task<void>(Surah, Reciter)> playSurah;
    AppRouter *router = nullptr;
    // What the next-prayer card counts down by.
    Clock *clock = &Clock::system();

    static HomeScreenServices app();
    // The services of the next states made; nullopt goes back to the app's.
    static void setForTests(std::optional<HomeScreenServices> services);
    static HomeScreenServices current();
};

// The home screen's fixed English words.
struct HomeTexts {
    Q_GADGET
    QML_VALUE_TYPE(homeTexts)
    Q_PROPERTY(QString basmala MEMBER basmala CONSTANT)
    Q_PROPERTY(QString noReciters MEMBER noReciters CONSTANT)
    Q_PROPERTY(QString searchReciter MEMBER searchReciter CONSTANT)
    Q_PROPERTY(QString noReciterMatch MEMBER noReciterMatch CONSTANT)
    Q_PROPERTY(QString nextPrayer MEMBER nextPrayer CONSTANT)
    Q_PROPERTY(QString playSurah MEMBER playSurah CONSTANT)
    Q_PROPERTY(QString quickActions MEMBER quickActions CONSTANT)
public:
    QString basmala = QStringLiteral("بسم الله الرحمن الرحيم");
    QString noReciters = QStringLiteral("No reciters are available right now.");
    QString searchReciter = QStringLiteral("Search reciter");
    QString noReciterMatch = QStringLiteral("No reciters matched your search.");
    QString nextPrayer = QStringLiteral("Next Prayer");
    QString playSurah = QStringLiteral("Play surah");
    QString quickActions = QStringLiteral("Quick actions");
};

// The header's sizes for QML.
struct HomeHeader {
    Q_GADGET
    QML_VALUE_TYPE(homeHeader)
    Q_PROPERTY(bool compact MEMBER compact CONSTANT)
    Q_PROPERTY(qreal buttonSize MEMBER buttonSize CONSTANT)
    Q_PROPERTY(qreal iconSize MEMBER iconSize CONSTANT)
    Q_PROPERTY(qreal wordmarkSize MEMBER wordmarkSize CONSTANT)
    Q_PROPERTY(qreal buttonGap MEMBER buttonGap CONSTANT)
    Q_PROPERTY(qreal columnGap MEMBER columnGap CONSTANT)
public:
    bool compact = false;
    qreal buttonSize = 46, iconSize = 20, wordmarkSize = 46, buttonGap = 8, columnGap = 14;
};

// The home screen's state: every rule and text of the page, the banner, the picker, the shortcuts
// and the two cards. It keeps nothing of its own beyond the picker's search: what it shows comes
// from the app-wide holders, which outlive it.
class HomeScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorlan::SheetPresenter *presenter READ presenter CONSTANT)
    Q_PROPERTY(vorlan::HomeTexts texts READ texts CONSTANT)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(qreal headerWidth READ headerWidth WRITE setHeaderWidth NOTIFY headerChanged)
    Q_PROPERTY(vorlan::HomeHeader header READ header NOTIFY headerChanged)
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY refreshingChanged)

    // The reciter section: spinner, error sentence, empty text or banner.
    Q_PROPERTY(bool recitersLoading READ recitersLoading NOTIFY recitersChanged)
    Q_PROPERTY(QString recitersError READ recitersError NOTIFY recitersChanged)
    Q_PROPERTY(bool showBanner READ showBanner NOTIFY recitersChanged)
    Q_PROPERTY(QVariant bannerReciter READ bannerReciterValue NOTIFY recitersChanged)
    // The picker's search text and its rows: reciterId, flag, name, metaLine, current.
    Q_PROPERTY(QString pickerSearch READ pickerSearch WRITE setPickerSearch NOTIFY pickerChanged)
    Q_PROPERTY(vorlan::RowsModel *pickerRows READ pickerRows CONSTANT)

    // The surah section: number, nameEn, meta, name, meccan, badge.
    Q_PROPERTY(bool surahsLoading READ surahsLoading NOTIFY surahsChanged)
    Q_PROPERTY(QString surahsError READ surahsError NOTIFY surahsChanged)
    Q_PROPERTY(vorlan::RowsModel *surahRows READ surahRows CONSTANT)

    // The shortcuts.
    Q_PROPERTY(bool themeOffersDark READ themeOffersDark NOTIFY shortcutsChanged)
    Q_PROPERTY(QString themeTooltip READ themeTooltip NOTIFY shortcutsChanged)
    Q_PROPERTY(bool languageIsSystem READ languageIsSystem NOTIFY shortcutsChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY shortcutsChanged)
    Q_PROPERTY(QString languageFlag READ languageFlag NOTIFY shortcutsChanged)
    Q_PROPERTY(QString languageTooltip READ languageTooltip NOTIFY shortcutsChanged)
    // The language sheet's rows: optionLabel, code, flag, current.
    Q_PROPERTY(vorlan::RowsModel *languageRows READ languageRows CONSTANT)

    // The next-prayer card: 0 loading, 1 failed, 2 loaded.
    Q_PROPERTY(int prayerCardState READ prayerCardState NOTIFY prayerCardChanged)
    Q_PROPERTY(QString prayerPlaceholder READ prayerPlaceholder NOTIFY prayerCardChanged)
    Q_PROPERTY(QString nextPrayerName READ nextPrayerName NOTIFY prayerCardChanged)
    Q_PROPERTY(QString nextPrayerTime READ nextPrayerTime NOTIFY prayerCardChanged)
    Q_PROPERTY(QString prayerPill READ prayerPill NOTIFY prayerCardChanged)
    Q_PROPERTY(vorlan::PrayerBackdropPalette backdrop READ backdrop NOTIFY prayerCardChanged)
    // The timeline: key, label, time, icon, active, flex.
    Q_PROPERTY(vorlan::RowsModel *timeline READ timeline CONSTANT)
    // The reflection card's body.
    Q_PROPERTY(QString reflectionBody READ reflectionBody NOTIFY reflectionChanged)

public:
    static inline const QString kReciterSheet = QStringLiteral("reciterPicker");
    static inline const QString kLanguageSheet = QStringLiteral("language");

    explicit HomeScreenState(QObject *parent = nullptr);
    HomeScreenState(HomeScreenServices services, QObject *parent = nullptr);
    ~HomeScreenState() override;

    SheetPresenter *presenter() const { return m_presenter; }
    HomeTexts texts() const { return {}; }
    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    qreal headerWidth() const { return m_headerWidth; }
    void setHeaderWidth(qreal width);
    HomeHeader header() const;
    bool isRefreshing() const { return m_refreshing; }

    bool recitersLoading() const;
    QString recitersError() const;
    bool showBanner() const { return bannerReciter().has_value(); }
    // The active reciter, or the first of a non-empty list while none is active.
    std::optional<Reciter> bannerReciter() const;
    QVariant bannerReciterValue() const;
    QString pickerSearch() const { return m_pickerSearch; }
    void setPickerSearch(const QString &text);
    RowsModel *pickerRows() const { return m_pickerRows; }

    bool surahsLoading() const;
    QString surahsError() const;
    RowsModel *surahRows() const { return m_surahRows; }

    bool themeOffersDark() const;
    QString themeTooltip() const;
    bool languageIsSystem() const;
    QString languageCode() const;
    QString languageFlag() const;
    QString languageTooltip() const;
    RowsModel *languageRows() const { return m_languageRows; }

    home::CardState prayerState() const;
    int prayerCardState() const { return int(prayerState()); }
    // 24-hour times only when the choice has a value that says so.
    bool use24HourTime() const;
    QString prayerPlaceholder() const;
    QString nextPrayerName() const;
    QString nextPrayerTime() const;
    QString prayerPill() const;
    PrayerBackdropPalette backdrop() const;
    RowsModel *timeline() const { return m_timeline; }
    home::CardState reflectionState() const;
    QString reflectionBody() const;

    // The page's actions.
    Q_INVOKABLE void playSurah(qint64 number);
    Q_INVOKABLE void openSurah(qint64 number);
    Q_INVOKABLE void openLibrary();
    Q_INVOKABLE void openJuz(int juz);
    Q_INVOKABLE void openPrayerCard();
    Q_INVOKABLE void openReflectionCard();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleTheme();
    // The banner: opens the picker and does not wait for it.
    Q_INVOKABLE void openReciterPicker();
    // A picker row: makes the reciter active, then closes the sheet.
    Q_INVOKABLE void pickReciter(const QString &id);
    Q_INVOKABLE void openLanguageSheet();
    // A language row: applies the locale, then closes the sheet if it is still open.
    Q_INVOKABLE void pickLanguage(int row);

    QCoro::Task<void> _refreshHome();
    QCoro::Task<void> _showReciterPicker();
    QCoro::Task<void> _showLanguageSheet();
    QCoro::Task<void> _applyLanguage(std::optional<QLocale> locale);

Q_SIGNALS:
    // A short message for the bottom of the window.
    void message(const QString &text);
    void windowChanged();
    void headerChanged();
    void refreshingChanged();
    void recitersChanged();
    void pickerChanged();
    void surahsChanged();
    void shortcutsChanged();
    void prayerCardChanged();
    void reflectionChanged();

private:
    void onRecitersChanged();
    void updatePicker();
    void updateSurahs();
    void updateShortcuts();
    void updatePrayerCard();
    void scheduleDefaultReciter();
    // The holder's snapshot as of now; null while it has none.
    const UmmahPrayerTimesSnapshot *prayerNow() const { return m_prayerNow ? &*m_prayerNow : nullptr; }

    HomeScreenServices m_services;
    SheetPresenter *m_presenter;
    RowsModel *m_pickerRows;
    RowsModel *m_surahRows;
    RowsModel *m_languageRows;
    RowsModel *m_timeline;
    QPointer<QQuickWindow> m_window;
    qreal m_headerWidth = 420;
    bool m_refreshing = false;
    bool m_defaultPending = false;
    QString m_pickerSearch;
    // The locale the language button showed when the sheet opened.
    std::optional<QLocale> m_sheetLocale;
    std::optional<UmmahPrayerTimesSnapshot> m_prayerNow;
    MinuteTicker *m_ticker;
};

} // namespace vorlan
