// Values of the preference store as it reads them at start, handed to every reader of them: the
// backend's and the public services' response caches, the saved place, the prayer choices and
// the scheduled prayer alarms. The first byte chooses the stored type, the rest is the stored
// text; the store then holds that value under every key, and nothing can be fetched.

#include "app/services/api_service.h"
#include "app/services/notification_rules.h"
#include "app/services/ummah_api_service.h"
#include "host/plugins/sqlite_preference_store.h"

#include "fuzz_services.h"
#include "manual_clock.h"

#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

using namespace vorlan;
using fuzz::runOrFail;

const char *const kTypes[] = {"string", "stringlist", "int", "double", "bool", "other"};

fuzz::EveryKeyStore *g_store = nullptr;
ApiService *g_api = nullptr;
UmmahApiService *g_service = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    g_store = &fuzz::startWithStore<fuzz::EveryKeyStore>(argc, argv);
    static fuzz::OneAnswer offline;
    offline.offline = true;
    static ApiService api(QStringLiteral("http://127.0.0.1:9"), &offline);
    g_api = &api;
    static QTemporaryDir support;
    UmmahServiceSettings settings;
    settings.prayerBaseUrl = settings.ipWhoBaseUrl = settings.ipInfoBaseUrl = settings.ipApiBaseUrl =
        settings.ummahApiBaseUrl = settings.datasetBaseUrl = QStringLiteral("http://127.0.0.1:9");
    settings.supportDirectory = support.path();
    settings.makeApiService = [] {
        return std::make_unique<ApiService>(QStringLiteral("http://127.0.0.1:9"), &offline);
    };
    static test::ManualClock clock;
    clock.setCurrentTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc()));
    static UmmahApiService service(&offline, settings, clock);
    g_service = &service;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const QString type = QString::fromLatin1(kTypes[data[0] % std::size(kTypes)]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    g_store->values.clear();
    g_store->everyKey = plugins::SqlitePreferenceStore::decodeRow(type, text);
    if (!g_store->everyKey)
        return 0;

    runOrFail(g_api->getReciters());
    runOrFail(g_api->getSurahPlaylist(QStringLiteral("reciter"), 1));
    runOrFail(g_api->getCachedChapterAyahTimings(QStringLiteral("reciter"), 1));
    runOrFail(g_api->getAppDonationConfig());
    runOrFail(g_api->getQuranEditions());
    runOrFail(g_service->_resolvePrayerLocation());
    runOrFail(g_service->getPrayerTimesSnapshot());
    g_service->getPrayerCalculationPreferences();
    runOrFail(g_service->getAvailableTafsirSources());
    if (const std::optional<QString> scheduled = g_store->getString(QStringLiteral("alarms")))
        notif::readScheduledAlarms(*scheduled);
    return 0;
}
