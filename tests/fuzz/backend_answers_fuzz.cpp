// An answer of the app's backend, as the HTTP client hands it over, through the endpoint that reads
// it. The first byte chooses the endpoint and the answer's status, the rest is the body. An
// endpoint may fail with one of the app's own errors; any other exception, a crash or undefined
// behaviour is a fault.

#include "app/services/api_service.h"
#include "app/services/turnstile_service.h"

#include "fuzz_services.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace {

using namespace vorlan;
using fuzz::OneAnswer;
using fuzz::runOrFail;

class SolvedChallenge : public TurnstileChallenge {
public:
    QCoro::Task<std::optional<QString>> requestToken() override { co_return QStringLiteral("token"); }
    QCoro::Task<void> dispose() override { co_return; }
};

constexpr int kStatuses[] = {200, 200, 201, 204, 400, 403, 404, 429, 500, 503};

OneAnswer *g_network = nullptr;
ApiService *g_api = nullptr;
test::FakePreferenceStore *g_store = nullptr;

ReciterRequest request(bool withToken) {
    ReciterRequest r;
    r.reciterName = QStringLiteral("Name");
    r.profile = QStringLiteral("Profile");
    r.youtubeUrl = QStringLiteral("https://www.youtube.com/watch?v=x");
    if (withToken)
        r.turnstileToken = QStringLiteral("token");
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    g_store = &fuzz::startWithStore<test::FakePreferenceStore>(argc, argv);
    TurnstileService::setChallengeFactory(
        [](const QUrl &, const QString &, const QString &) { return std::make_unique<SolvedChallenge>(); });
    static OneAnswer network;
    g_network = &network;
    static ApiService api(QStringLiteral("http://127.0.0.1:9"), &network);
    g_api = &api;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::optional<int> endpoint = fuzz::takeAnswer(data, size, 10, kStatuses, *g_network, *g_store);
    if (!endpoint)
        return 0;
    switch (*endpoint) {
    case 0:
        runOrFail(g_api->getSurahPlaylist(QStringLiteral("reciter"), 1));
        break;
    case 1:
        runOrFail(g_api->getLibraryTracksPage(0, QStringLiteral("name")));
        break;
    case 2:
        runOrFail(g_api->getReciterRequestCaptchaConfig());
        break;
    case 3:
        runOrFail(g_api->submitReciterRequest(request(true)));
        break;
    case 4:
        // The captcha settings and then the request's answer, both this body.
        runOrFail(g_api->submitReciterRequest(request(false)));
        break;
    case 5:
        runOrFail(g_api->getLatestAppNotification(QStringLiteral("7")));
        break;
    case 6:
        runOrFail(g_api->getPendingAppNotifications());
        break;
    case 7:
        runOrFail(g_api->getAppDonationConfig());
        runOrFail(g_api->getAppContactConfig());
        break;
    case 8:
        runOrFail(g_api->getReciters());
        runOrFail(g_api->getReciter(QStringLiteral("reciter")));
        runOrFail(g_api->getChapterAyahTimings(QStringLiteral("reciter"), 1));
        break;
    default:
        runOrFail(g_api->getLibraryReciters());
        runOrFail(g_api->getLibraryCountries());
        runOrFail(g_api->getQuranEditions());
        break;
    }
    return 0;
}
