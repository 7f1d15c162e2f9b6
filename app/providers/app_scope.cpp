/*
 * Builds and owns the objects that the screens share: theme and locale controllers, service
 * clients, fetched values and the player. The constructor sets up theme, language and the juz
 * route at once, while clients, fetched values, library and player are made by their getter's
 * first call and then returned again. Fetch callbacks go back through the client getters, so a
 * client appears when a fetch first needs it. Single values hold one result, and families hold one
 * per key. The test setters have to run before the object they replace is used.
 */
#include "app/providers/app_scope.h"

#include "app/core/http_client.h"
#include "app/l10n/app_localizations.h"
#include "app/main.h"
#include "app/screens/library/library_state.h"
#include "app/services/api_service.h"
#include "app/services/app_notification_service.h"
#include "app/services/ummah_api_service.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <QFile>
#include <QQmlEngine>

namespace vorlan {
namespace {
// A function-local static, made at first use. Emptying it lets the next instance() build a new
// scope.
std::unique_ptr<AppScope> &slot() {
    static std::unique_ptr<AppScope> scope;
    return scope;
}
} // namespace

AppScope::AppScope() {
    auto *prefs = platform::PluginRegistry::instance().get<platform::PreferenceStore>();
    m_themeMode = std::make_unique<ThemeModeController>(prefs);
    m_locale = std::make_unique<LocaleController>(prefs);
    // The palette getters follow the mode before anything that paints with them is built.
    syncActiveThemeMode(m_themeMode->themeMode());
    // The signal covers later changes only, which is why the mode is also applied once by hand
    // above.
    connect(m_themeMode.get(), &ThemeModeController::themeModeChanged, this,
            [this] { syncActiveThemeMode(m_themeMode->themeMode()); });
    AppLanguage::instance().follow(m_locale.get());
    // Every opening of "/surahs?juz=n" chooses that juz, also when the list is already shown.
    const auto chooseJuz = [this](AppRouter::Change change, const RoutePage &page) {
        // Going back to the list is not a new opening, so a Pop leaves the juz as the user last
        // had it.
        if (change == AppRouter::Change::Pop || page.screen != QLatin1String("SurahListScreen"))
            return;
        const auto juz = page.arguments.constFind(QStringLiteral("juz"));
        // Without a "juz" argument the earlier choice stays. Text that is not a number arrives as
        // 0.
        if (juz != page.arguments.constEnd())
            m_surahJuz->setJuz(juz->toInt());
    };
    // The scope is the context object, so the connection ends with it while the router lives on.
    connect(&AppRouter::instance(), &AppRouter::shellChanged, this, chooseJuz);
}

// Defined here because the header only forward-declares ApiService, UmmahApiService and
// LibraryState, and unique_ptr needs the complete types to delete them.
AppScope::~AppScope() = default;

AppScope &AppScope::instance() {
    auto &scope = slot();
    if (!scope)
        scope.reset(new AppScope());
    return *scope;
}

AppScope *AppScope::create(QQmlEngine *, QJSEngine *) {
    AppScope *scope = &instance();
    // The slot's unique_ptr owns the scope. Without this mark the QML engine could delete it as
    // well.
    QQmlEngine::setObjectOwnership(scope, QQmlEngine::CppOwnership);
    return scope;
}

// The order matters: the announcements let go of the client, running requests are ended, and only
// then is the scope with its services destroyed.
void AppScope::resetInstanceForTests() {
    if (auto &scope = slot(); scope && scope->m_api) {
        // The announcements must not go on asking through a service that goes.
        AppNotificationService &announcements = AppNotificationService::instance();
        // Announcements that use some other client are left alone.
        if (announcements.api() == scope->m_api.get())
            announcements.dispose();
    }
    // What is still asking through the scope's services ends while they are there.
    HttpClient::endUnderWay(std::chrono::seconds(5));
    slot().reset();
}

ApiService &AppScope::apiServiceProvider() {
    if (!m_api)
        m_api = std::make_unique<ApiService>();
    return *m_api;
}

// The replaced client is destroyed here, so references handed out earlier end with it. After a
// null argument the next apiServiceProvider() call builds a default client.
void AppScope::setApiServiceForTests(std::unique_ptr<ApiService> api) {
    m_api = std::move(api);
}

AsyncValue<QList<Surah>> &AppScope::surahsProvider() {
    if (!m_surahs) {
        m_surahs =
            std::make_unique<AsyncValue<QList<Surah>>>([this] { return apiServiceProvider().getSurahs(); },
                                                       [](const QList<Surah> &surahs) {
                                                           // QML gets a list with each surah wrapped
                                                           // separately, where the holders below that also
                                                           // fetch surahs expose only a count.
                                                           QVariantList out;
                                                           out.reserve(surahs.size());
                                                           for (const Surah &surah : surahs)
                                                               out << QVariant::fromValue(surah);
                                                           return QVariant(out);
                                                       });
        // Runs only when the holder is made; later calls return it without starting anything.
        m_surahs->ensureStarted();
    }
    return *m_surahs;
}

AsyncValueFamily<QuranReadingRequest, QuranReading> &AppScope::quranReadingProvider() {
    if (!m_quranReadings) {
        // Nothing is started here, since a fetch needs a request to name the surah, edition and
        // verse.
        m_quranReadings = std::make_unique<AsyncValueFamily<QuranReadingRequest, QuranReading>>(
            [this](const QuranReadingRequest &request) {
                return apiServiceProvider().getQuranReading(request.surah, request.edition, request.verse);
            },
            AsyncValueFamily<QuranReadingRequest, QuranReading>::Keep::Always);
    }
    return *m_quranReadings;
}

AsyncValue<QList<QuranEdition>> &AppScope::quranEditionsProvider() {
    if (!m_quranEditions) {
        m_quranEditions = std::make_unique<AsyncValue<QList<QuranEdition>>>(
            [this] { return apiServiceProvider().getQuranEditions(); },
            [](const QList<QuranEdition> &editions) { return QVariant(qsizetype(editions.size())); });
        m_quranEditions->ensureStarted();
    }
    return *m_quranEditions;
}

// A holder apart from surahsProvider(), though both call getSurahs(), so refreshing one leaves the
// other's result as it was.
AsyncValue<QList<Surah>> &AppScope::quranReaderSurahsProvider() {
    if (!m_quranReaderSurahs) {
        m_quranReaderSurahs = std::make_unique<AsyncValue<QList<Surah>>>(
            [this] { return apiServiceProvider().getSurahs(); },
            [](const QList<Surah> &surahs) { return QVariant(qsizetype(surahs.size())); });
        m_quranReaderSurahs->ensureStarted();
    }
    return *m_quranReaderSurahs;
}

UmmahApiService &AppScope::ummahApiServiceProvider() {
    if (!m_ummah)
        m_ummah = std::make_unique<UmmahApiService>();
    return *m_ummah;
}

// As with the other client, null makes the next read build a default one.
void AppScope::setUmmahApiServiceForTests(std::unique_ptr<UmmahApiService> service) {
    m_ummah = std::move(service);
}

AsyncValue<UmmahPrayerTimesSnapshot> &AppScope::prayerTimesProvider() {
    if (!m_prayerTimes) {
        m_prayerTimes = std::make_unique<AsyncValue<UmmahPrayerTimesSnapshot>>(
            [this] { return ummahApiServiceProvider().getPrayerTimesSnapshot(); });
        m_prayerTimes->ensureStarted();
    }
    return *m_prayerTimes;
}

AsyncValue<UmmahTafsirSnippet> &AppScope::dailyTafsirProvider() {
    if (!m_dailyTafsir) {
        m_dailyTafsir = std::make_unique<AsyncValue<UmmahTafsirSnippet>>(
            [this] { return ummahApiServiceProvider().getDailyTafsirSnippet(); });
        m_dailyTafsir->ensureStarted();
    }
    return *m_dailyTafsir;
}

AsyncValue<bool> &AppScope::prayerTimeFormatProvider() {
    if (!m_prayerTimeFormat) {
        // The lambda captures nothing, so the coroutine does not depend on the scope or on the
        // lambda object staying alive.
        m_prayerTimeFormat = std::make_unique<AsyncValue<bool>>([]() -> QCoro::Task<bool> {
            auto *prefs = platform::PluginRegistry::instance().get<platform::PreferenceStore>();
            // No preference store gives the same answer as no stored value: the 12-hour form.
            co_return prefs ? prefs->getBool(QStringLiteral("prayer_times_use_24h")).value_or(false) : false;
        });
        m_prayerTimeFormat->ensureStarted();
    }
    return *m_prayerTimeFormat;
}

LibraryState &AppScope::libraryProvider() {
    // Gets a callable rather than a reference, so the library finds the current client each time
    // it calls it.
    if (!m_library)
        m_library = std::make_unique<LibraryState>([this]() -> ApiService & { return apiServiceProvider(); });
    return *m_library;
}

// Unlike recitersProvider(), this does not call ensureStarted(); starting the fetch is left to the
// code that uses the holder.
AsyncValue<QList<Reciter>> &AppScope::allRecitersProvider() {
    if (!m_allReciters)
        m_allReciters = std::make_unique<AsyncValue<QList<Reciter>>>(
            [this] { return apiServiceProvider().getReciters(); },
            [](const QList<Reciter> &reciters) { return QVariant(qsizetype(reciters.size())); });
    return *m_allReciters;
}

// Also handed out without ensureStarted().
AsyncValue<AppContactConfig> &AppScope::contactConfigProvider() {
    if (!m_contactConfig)
        m_contactConfig = std::make_unique<AsyncValue<AppContactConfig>>(
            [this] { return apiServiceProvider().getAppContactConfig(); });
    return *m_contactConfig;
}

AsyncValueFamily<int, Surah> &AppScope::surahDetailProvider() {
    if (!m_surahDetails) {
        m_surahDetails = std::make_unique<AsyncValueFamily<int, Surah>>(
            [this](const int &surah) { return apiServiceProvider().getSurah(surah); },
            AsyncValueFamily<int, Surah>::Keep::Successes);
    }
    return *m_surahDetails;
}

AsyncValueFamily<SurahPlaylistKey, SurahPlaylist> &AppScope::surahPlaylistProvider() {
    if (!m_surahPlaylists) {
        m_surahPlaylists = std::make_unique<AsyncValueFamily<SurahPlaylistKey, SurahPlaylist>>(
            [this](const SurahPlaylistKey &key) {
                // Both halves of the key take part, so the same surah by two reciters is two
                // playlists.
                return apiServiceProvider().getSurahPlaylist(key.reciterId, key.surah);
            },
            AsyncValueFamily<SurahPlaylistKey, SurahPlaylist>::Keep::Successes);
    }
    return *m_surahPlaylists;
}

AsyncValue<QList<Surah>> &AppScope::tafsirSurahsProvider() {
    if (!m_tafsirSurahs) {
        m_tafsirSurahs = std::make_unique<AsyncValue<QList<Surah>>>(
            [this] { return apiServiceProvider().getSurahs(); },
            [](const QList<Surah> &surahs) { return QVariant(qsizetype(surahs.size())); });
        m_tafsirSurahs->ensureStarted();
    }
    return *m_tafsirSurahs;
}

AsyncValue<QList<UmmahTafsirSource>> &AppScope::tafsirSourcesProvider() {
    if (!m_tafsirSources) {
        m_tafsirSources = std::make_unique<AsyncValue<QList<UmmahTafsirSource>>>(
            [this] { return ummahApiServiceProvider().getAvailableTafsirSources(); },
            [](const QList<UmmahTafsirSource> &sources) { return QVariant(qsizetype(sources.size())); });
        m_tafsirSources->ensureStarted();
    }
    return *m_tafsirSources;
}

AsyncValueFamily<TafsirSelection, UmmahTafsirDetail> &AppScope::tafsirDetailProvider() {
    if (!m_tafsirDetails) {
        m_tafsirDetails = std::make_unique<AsyncValueFamily<TafsirSelection, UmmahTafsirDetail>>(
            [this](const TafsirSelection &selection) {
                // The source is part of the key, so switching source reads another member and
                // leaves the first one's text in place.
                return ummahApiServiceProvider().getTafsirDetail(selection.surah, selection.ayah,
                                                                 selection.sourceKey);
            },
            AsyncValueFamily<TafsirSelection, UmmahTafsirDetail>::Keep::Always);
    }
    return *m_tafsirDetails;
}

AsyncValue<QList<Reciter>> &AppScope::recitersProvider() {
    if (!m_reciters) {
        m_reciters = std::make_unique<AsyncValue<QList<Reciter>>>(
            [this] { return apiServiceProvider().getReciters(); },
            [](const QList<Reciter> &reciters) { return QVariant(qsizetype(reciters.size())); });
        m_reciters->ensureStarted();
    }
    return *m_reciters;
}

void AppScope::setSelectedReciter(std::optional<Reciter> reciter) {
    // A new record of the same reciter still replaces the old one and tells the readers.
    if (!m_selectedReciter && !reciter)
        return;
    m_selectedReciter = std::move(reciter);
    // Emitted after the assignment, so that readers woken by the signal see the new reciter.
    Q_EMIT selectedReciterChanged();
}

QVariant AppScope::selectedReciterValue() const {
    return m_selectedReciter ? QVariant::fromValue(*m_selectedReciter) : QVariant();
}

PlayerNotifier *AppScope::playerProvider() {
    if (!m_player)
        m_player = std::make_unique<PlayerNotifier>(PlayerServices::live(apiServiceProvider()));
    return m_player.get();
}

// The QML property is CONSTANT and has no change signal, so bindings that already read the old
// player would not hear of the swap.
void AppScope::setPlayerForTests(std::unique_ptr<PlayerNotifier> player) {
    m_player = std::move(player);
}

AppRouter *AppScope::router() const {
    return &AppRouter::instance();
}

void AppScope::startNonCriticalServices(QQuickWindow *window) {
    // A static rather than a member, so a scope rebuilt after resetInstanceForTests() does not
    // start the tasks again.
    static bool started = false; // once per process
    if (started)
        return;
    started = true;
    // The qualifier is needed: the bare name would find this method, which would return at the
    // flag and start nothing.
    vorlan::startNonCriticalServices(window);
}

QUrl AppScope::screenUrl(const QString &screen) {
    const QString path = QStringLiteral(":/qt/qml/Vorlan/screens/%1.qml").arg(screen);
    // QFile wants the ":/" form and QUrl the "qrc:/" form. "SurahListScreen" is checked as
    // ":/qt/qml/Vorlan/screens/SurahListScreen.qml" and returned with "qrc" in front.
    if (!screen.isEmpty() && QFile::exists(path))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl(QStringLiteral("qrc:/qt/qml/Vorlan/screens/ScreenPlaceholder.qml"));
}

} // namespace vorlan
