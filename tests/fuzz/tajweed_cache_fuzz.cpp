// A surah's tajweed file in the app's data folder, read back by the tajweed service. A file that
// does not read makes the service ask the network, which here is never reached; what the service does
// accept from the file holds at least one verse and is exactly what the file's verse list says.

#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/log.h"
#include "app/services/tajweed_service.h"

#include "task_runner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using vorlan::TajweedService;

constexpr int kSurah = 2;
TajweedService *g_service = nullptr;
QString g_cacheFile;

// The network of this run: never reached, so a file that does not read gives nothing.
class Unreachable : public vorlan::HttpClient {
public:
    QCoro::Task<vorlan::HttpResponse> send(vorlan::HttpRequest) override {
        throw vorlan::SocketError("no network while fuzzing");
        co_return {};
    }
};

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    // Every miss logs a line; millions of them would only slow the run.
    vorlan::setLogSinkForTests([](const QString &) {});
    static QTemporaryDir dir;
    vorlan::TajweedSettings settings;
    static Unreachable network;
    settings.client = &network;
    settings.supportDirectory = dir.path();
    static TajweedService service(settings);
    g_service = &service;
    g_cacheFile = service._cacheFile(kSurah);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QMap<int, QString>> read = TajweedService::_readCacheBytes(bytes);
    if (read && read->isEmpty())
        fail("a file without a verse accepted");

    QFile file(g_cacheFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        std::abort();
    file.write(bytes.data(), bytes.size());
    file.close();
    g_service->clearMemory();
    const QMap<int, QString> loaded = vorlan::test::runTask(g_service->loadSurah(kSurah));
    if (loaded != read.value_or(QMap<int, QString>()))
        fail("the service answered other verses than its file holds");
    return 0;
}
