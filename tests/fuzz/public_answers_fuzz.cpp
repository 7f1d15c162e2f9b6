// Answers of the public services (prayer times, IP geolocation, UmmahAPI and the tafsir dataset)
// through the operations that read them, and a tafsir surah file as kept in the data folder. The
// first byte chooses the operation and the answer's status, the rest is the body or the file.

#include "app/core/json_reader.h"
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"
#include "app/services/ummah_api_service.h"

#include "fuzz_services.h"
#include "manual_clock.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using namespace vorlan;
using fuzz::runOrFail;

// 200 fills three of the eight slots, so an even choice among them picks it more often than any
// other status.
constexpr int kStatuses[] = {200, 200, 200, 201, 400, 404, 429, 500};
const QString kDatasetSource = QStringLiteral("qel:ar-tafsir-muyassar");
constexpr QByteArrayView kSavedReading =
    R"({"surah":{"id":1,"name":"الفاتحة","nameEn":"Al-Fatihah","nameTr":"The Opening","verses":7,"juz":1,"revelation":"meccan"},"edition":{"slug":"eng-ilsevarhond","language":"English","author":"A","direction":"ltr"},)"
    R"("verses":[{"verseNumber":1,"arabicText":"بِسْمِ","translationText":"In the name"}]})";

fuzz::OneAnswer *g_network = nullptr;
test::FakePreferenceStore *g_store = nullptr;
UmmahApiService *g_service = nullptr;
QString g_tafsirFile;

void writeFile(const QString &path, QByteArrayView bytes) {
    QFile file(path);
    // Truncating drops the tail of a longer earlier input. A short write aborts, since the service
    // would otherwise read other bytes than the input's. The file closes as QFile leaves scope,
    // before the caller asks for the tafsir.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    g_store = &fuzz::startWithStore<test::FakePreferenceStore>(argc, argv);
    static QTemporaryDir support;
    static fuzz::OneAnswer network;
    g_network = &network;
    // The verse itself comes from a reading saved for offline use: the backend is never reached.
    OfflineReadingStore::instance().setSupportDirectoryForTesting(support.path());
    test::runTask(OfflineReadingStore::instance().saveReadingJson(
        JsonReader::decode(kSavedReading, "saved reading"), kDefaultEditionSlug, 1));
    // Kept apart from network, so an input's answer is not taken for the backend's. It is static
    // because makeApiService hands its address to each ApiService it builds, possibly after this
    // function has returned.
    static fuzz::OneAnswer backend;
    backend.offline = true;
    UmmahServiceSettings settings;
    const QString base = QStringLiteral("http://127.0.0.1:9");
    settings.prayerBaseUrl = base + QStringLiteral("/aladhan/v1");
    settings.ipWhoBaseUrl = base + QStringLiteral("/ipwho");
    settings.ipInfoBaseUrl = base + QStringLiteral("/ipinfo");
    settings.ipApiBaseUrl = base + QStringLiteral("/ipapi");
    settings.ummahApiBaseUrl = base + QStringLiteral("/ummah");
    // The /cdn prefix must match the path test in answerFor below; otherwise the setup call gets a
    // 404 instead of a surah file.
    settings.datasetBaseUrl = base + QStringLiteral("/cdn");
    settings.supportDirectory = support.path();
    settings.makeApiService = [] {
        return std::make_unique<ApiService>(QStringLiteral("http://127.0.0.1:9"), &backend);
    };
    static test::ManualClock clock;
    // A fixed time keeps a replayed input repeatable: it meets the same hour on every run.
    clock.setCurrentTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc()));
    static UmmahApiService service(&network, settings, clock);
    g_service = &service;

    // The name the dataset's surah file is kept under, learnt from a first answer that keeps one.
    network.answerFor = [](const HttpRequest &request) {
        if (!request.url.path().startsWith(QLatin1String("/cdn/")))
            return HttpResponse{404, {}, {}};
        return HttpResponse{
            200, {{"content-type", "application/json"}}, R"({"ayahs":[{"ayah":1,"text":"t"}]})"};
    };
    try {
        test::runTask(service.getTafsirDetail(1, 1, kDatasetSource));
    } catch (const std::exception &e) {
        // Only reported here: the count of kept files, checked next, decides whether the run can
        // go on.
        std::fprintf(stderr, "the first answer failed: %s\n", e.what());
    }
    const QDir folder(QDir(support.path()).filePath(QStringLiteral("vorlan_cache/tafsir")));
    const QStringList files = folder.entryList(QDir::Files);
    // Exactly one file is required. With none there is no path to overwrite, and with several
    // first() could name one that the dataset call does not read.
    if (files.size() != 1) {
        std::fprintf(stderr, "no tafsir file was kept: the file reader would not be reached\n");
        std::abort();
    }
    g_tafsirFile = folder.filePath(files.first());
    network.answerFor = {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The 8 counts the seven numbered cases plus the default, so a new operation has to change it
    // too. An input that yields no operation is skipped.
    const std::optional<int> operation = fuzz::takeAnswer(data, size, 8, kStatuses, *g_network, *g_store);
    if (!operation)
        return 0;
    switch (*operation) {
    case 0:
        runOrFail(g_service->getPrayerTimesSnapshot());
        break;
    case 1:
        runOrFail(g_service->getPrayerNotificationSchedule());
        break;
    case 2:
        runOrFail(g_service->_resolvePrayerLocation());
        break;
    case 3:
        runOrFail(g_service->getAvailableTafsirSources());
        break;
    case 4:
        runOrFail(g_service->getTafsirDetail(1, 1, kDatasetSource));
        break;
    case 5:
        // Unlike the dataset calls, this asks for a verse the saved reading does not hold, and for
        // a source with the ummah: prefix.
        runOrFail(g_service->getTafsirDetail(2, 255, QStringLiteral("ummah:ibn_vessor")));
        break;
    case 6:
        runOrFail(g_service->getDailyTafsirSnippet());
        break;
    default:
        // Offline, the body can reach the service only through the file. The arguments repeat the
        // setup call's, because g_tafsirFile was learnt from that very request.
        g_network->offline = true;
        writeFile(g_tafsirFile, g_network->answer.body);
        runOrFail(g_service->getTafsirDetail(1, 1, kDatasetSource));
        break;
    }
    return 0;
}
