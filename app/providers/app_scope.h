#pragma once

#include "app/app_router.h"
#include "app/core/async_value.h"
#include "app/core/async_value_family.h"
#include "app/l10n/locale_controller.h"
#include "app/models/app_contact_config.h"
#include "app/models/quran_reading.h"
#include "app/models/reciter.h"
#include "app/models/surah.h"
#include "app/models/surah_playlist.h"
#include "app/models/ummah_prayer_times.h"
#include "app/models/ummah_tafsir.h"
#include "app/providers/family_keys.h"
#include "app/providers/player_provider.h"
#include "app/providers/surah_list_choices.h"
#include "app/theme_mode.h"

#include <QObject>
#include <QQuickWindow>
#include <QUrl>
#include <qqmlintegration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace vorlan {

class ApiService;
class UmmahApiService;
class LibraryState;

// The app-wide state that several screens read and write, created once for the process.
class AppScope : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppScope)
    QML_SINGLETON
    Q_PROPERTY(vorlan::ThemeModeController *themeMode READ themeModeProvider CONSTANT)
    Q_PROPERTY(vorlan::LocaleController *locale READ localeProvider CONSTANT)
    Q_PROPERTY(vorlan::AppRouter *router READ router CONSTANT)
    // The app's one player, made at first use.
    Q_PROPERTY(vorlan::PlayerNotifier *player READ playerProvider CONSTANT)
    // Every surah of the built-in reading, by number.
    Q_PROPERTY(vorlan::AsyncValueBase *surahs READ surahsValue CONSTANT)
    // The active reciter, or null before one is chosen.
    Q_PROPERTY(QVariant selectedReciter READ selectedReciterValue NOTIFY selectedReciterChanged)
    // Today's prayer times for the user's place, recomputed when a screen refreshes it.
    Q_PROPERTY(vorlan::AsyncValueBase *prayerTimes READ prayerTimesValue CONSTANT)
    // The home screen's daily reflection.
    Q_PROPERTY(vorlan::AsyncValueBase *dailyTafsir READ dailyTafsirValue CONSTANT)
    // Whether prayer times show in 24-hour form: the prayer screen's stored choice.
    Q_PROPERTY(vorlan::AsyncValueBase *prayerTimeFormat READ prayerTimeFormatValue CONSTANT)
public:
    static AppScope &instance();
    static AppScope *create(QQmlEngine *, QJSEngine *);
    // Tests start from a fresh scope.
    static void resetInstanceForTests();
    ~AppScope() override;

    // The one backend client the screens share.
    ApiService &apiServiceProvider();
    // Tests point the shared client at their own server before anything reads it.
    void setApiServiceForTests(std::unique_ptr<ApiService> api);
    ThemeModeController *themeModeProvider() const { return m_themeMode.get(); }
    LocaleController *localeProvider() const { return m_locale.get(); }
    AppRouter *router() const;
    // Built with the shared backend client at first use; lives as long as the scope.
    PlayerNotifier *playerProvider();
    // Tests put a player on fakes in the scope before QML reads it; the scope owns it.
    void setPlayerForTests(std::unique_ptr<PlayerNotifier> player);

    AsyncValue<QList<Surah>> &surahsProvider();
    AsyncValueBase *surahsValue() { return &surahsProvider(); }

    // The Quran reader's: a reading per request, the editions and the surahs. Each keeps its
    // outcome, data or failure, for the app's life; only the reader's refresh asks again.
    AsyncValueFamily<QuranReadingRequest, QuranReading> &quranReadingProvider();
    AsyncValue<QList<QuranEdition>> &quranEditionsProvider();
    AsyncValue<QList<Surah>> &quranReaderSurahsProvider();
    // The one prayer and tafsir client the screens share, made at first use.
    UmmahApiService &ummahApiServiceProvider();
    // Tests point the shared client at their fakes before a holder first reads it.
    void setUmmahApiServiceForTests(std::unique_ptr<UmmahApiService> service);
    AsyncValue<UmmahPrayerTimesSnapshot> &prayerTimesProvider();
    AsyncValueBase *prayerTimesValue() { return &prayerTimesProvider(); }
    AsyncValue<UmmahTafsirSnippet> &dailyTafsirProvider();
    AsyncValueBase *dailyTafsirValue() { return &dailyTafsirProvider(); }
    // "prayer_times_use_24h", false when absent; read at first use and again when the prayer
    // screen has stored a new choice.
    AsyncValue<bool> &prayerTimeFormatProvider();
    AsyncValueBase *prayerTimeFormatValue() { return &prayerTimeFormatProvider(); }

    // The surah list's search, revelation filter and juz, kept while the app runs. A location
    // "/surahs?juz=n" chooses the juz each time it opens.
    SurahSearchState &surahSearchProvider() { return *m_surahSearch; }
    SurahFilterState &surahFilterProvider() { return *m_surahFilter; }
    SurahJuzState &surahJuzProvider() { return *m_surahJuz; }
    // The surah detail's: a surah by number and a reciter's playlist of a surah. A member that
    // loaded stays for the app's life; a failed one goes once no screen shows it.
    AsyncValueFamily<int, Surah> &surahDetailProvider();
    AsyncValueFamily<SurahPlaylistKey, SurahPlaylist> &surahPlaylistProvider();
    // The tafsir reader's: the surahs, the sources and a verse's tafsir per selection, each kept
    // for the app's life until the reader asks again.
    AsyncValue<QList<Surah>> &tafsirSurahsProvider();
    AsyncValue<QList<UmmahTafsirSource>> &tafsirSourcesProvider();
    AsyncValueFamily<TafsirSelection, UmmahTafsirDetail> &tafsirDetailProvider();
    // The home screen's reciters, fetched at first use; only the home screen's refresh asks again.
    AsyncValue<QList<Reciter>> &recitersProvider();

    const std::optional<Reciter> &selectedReciterProvider() const { return m_selectedReciter; }
    void setSelectedReciter(std::optional<Reciter> reciter);
    QVariant selectedReciterValue() const;

    // The recitation library's holders, kept for the run.
    LibraryState &libraryProvider();
    // The reciters screen's list: a holder of its own, apart from the home screen's.
    AsyncValue<QList<Reciter>> &allRecitersProvider();
    AsyncValue<AppContactConfig> &contactConfigProvider();

    // The intro has ended: the delayed start-up tasks begin.
    Q_INVOKABLE void startNonCriticalServices(QQuickWindow *window);

    // The QML file of a routed screen, or the stand-in page for screens not built yet.
    Q_INVOKABLE static QUrl screenUrl(const QString &screen);

Q_SIGNALS:
    void selectedReciterChanged();

private:
    AppScope();

    std::unique_ptr<ThemeModeController> m_themeMode;
    std::unique_ptr<LocaleController> m_locale;
    std::unique_ptr<ApiService> m_api;
    std::optional<Reciter> m_selectedReciter;
    std::unique_ptr<AsyncValue<QList<Surah>>> m_surahs;
    std::unique_ptr<AsyncValueFamily<QuranReadingRequest, QuranReading>> m_quranReadings;
    std::unique_ptr<AsyncValue<QList<QuranEdition>>> m_quranEditions;
    std::unique_ptr<AsyncValue<QList<Surah>>> m_quranReaderSurahs;
    std::unique_ptr<UmmahApiService> m_ummah;
    std::unique_ptr<AsyncValue<UmmahPrayerTimesSnapshot>> m_prayerTimes;
    std::unique_ptr<AsyncValue<UmmahTafsirSnippet>> m_dailyTafsir;
    std::unique_ptr<AsyncValue<bool>> m_prayerTimeFormat;
    std::unique_ptr<LibraryState> m_library;
    std::unique_ptr<AsyncValue<QList<Reciter>>> m_allReciters;
    std::unique_ptr<AsyncValue<AppContactConfig>> m_contactConfig;
    std::unique_ptr<SurahSearchState> m_surahSearch = std::make_unique<SurahSearchState>();
    std::unique_ptr<SurahFilterState> m_surahFilter = std::make_unique<SurahFilterState>();
    std::unique_ptr<SurahJuzState> m_surahJuz = std::make_unique<SurahJuzState>();
    std::unique_ptr<AsyncValueFamily<int, Surah>> m_surahDetails;
    std::unique_ptr<AsyncValueFamily<SurahPlaylistKey, SurahPlaylist>> m_surahPlaylists;
    std::unique_ptr<AsyncValue<QList<Surah>>> m_tafsirSurahs;
    std::unique_ptr<AsyncValue<QList<UmmahTafsirSource>>> m_tafsirSources;
    std::unique_ptr<AsyncValueFamily<TafsirSelection, UmmahTafsirDetail>> m_tafsirDetails;
    std::unique_ptr<AsyncValue<QList<Reciter>>> m_reciters;
    // Declared last: it goes first, before the backend client its services use.
    std::unique_ptr<PlayerNotifier> m_player;
};

} // namespace vorlan
