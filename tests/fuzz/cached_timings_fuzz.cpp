// Chapter timings kept in the response cache, read back as the spotlight reads them when offline.

#include "app/services/api_service.h"

#include "platform/plugin_registry.h"

#include "fake_preference_store.h"
#include "task_runner.h"

#include <QCoreApplication>

#include <cstdint>
#include <memory>

namespace {

vorlan::test::FakePreferenceStore *g_store = nullptr;
vorlan::ApiService *g_api = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    auto store = std::make_unique<vorlan::test::FakePreferenceStore>();
    g_store = store.get();
    vorlan::platform::PluginRegistry::instance().registerPlugin(
        QString::fromLatin1(vorlan::platform::PreferenceStore::kKey), std::move(store));
    // Nothing is asked of the backend; the address only has to be one.
    static vorlan::ApiService api(QStringLiteral("http://127.0.0.1:9"));
    g_api = &api;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    g_store->values.insert(vorlan::ApiService::cacheKey(QStringLiteral("chapter_timings:r:1")),
                           QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    vorlan::test::runTask(g_api->getCachedChapterAyahTimings(QStringLiteral("r"), 1));
    return 0;
}
