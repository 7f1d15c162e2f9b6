#pragma once

// What the service targets share: a network of one answer, a store that can hold the input under
// every key, and a task run that lets the app's own errors through.

#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/log.h"
#include "platform/plugin_registry.h"

#include "fake_preference_store.h"
#include "task_runner.h"

#include <QCoreApplication>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vorlan::fuzz {

// Every request gets the one answer of this run; none at all while offline.
class OneAnswer : public HttpClient {
public:
    bool offline = false;
    HttpResponse answer;
    // When set, the answer of each request instead.
    std::function<HttpResponse(const HttpRequest &)> answerFor;
    QCoro::Task<HttpResponse> send(HttpRequest request) override {
        if (offline)
            throw SocketError("no network while fuzzing");
        co_return answerFor ? answerFor(request) : answer;
    }
};

// Takes an answer from a fuzz input: its first byte chooses one of `operations` and the status among
// `statuses`, the rest is the JSON body. Each run starts with `store` empty of what the runs before
// it kept. Answers the operation, or none for an empty input.
template <std::size_t N>
std::optional<int> takeAnswer(const std::uint8_t *data, std::size_t size, int operations,
                              const int (&statuses)[N], OneAnswer &network,
                              test::FakePreferenceStore &store) {
    if (size == 0)
        return std::nullopt;
    network.offline = false;
    network.answer.statusCode = statuses[(data[0] / operations) % N];
    network.answer.headers = {{"content-type", "application/json"}};
    network.answer.body = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    store.values.clear();
    return data[0] % operations;
}

// What was written in this run, else the input's value for every key.
class EveryKeyStore : public test::FakePreferenceStore {
public:
    std::optional<Value> everyKey;
    std::optional<Value> value(const QString &key) const override {
        if (std::optional<Value> written = FakePreferenceStore::value(key))
            return written;
        return everyKey;
    }
};

// The quiet application a target runs in, with `Store` as the app's preference store; answers
// that store.
template <typename Store> Store &startWithStore(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    setLogSinkForTests([](const QString &) {});
    auto store = std::make_unique<Store>();
    Store &kept = *store;
    platform::PluginRegistry::instance().registerPlugin(QString::fromLatin1(platform::PreferenceStore::kKey),
                                                        std::move(store));
    return kept;
}

// A failure of the app's own kinds is an answer; anything else escapes as a fault.
template <typename T> void runOrFail(QCoro::Task<T> task) {
    try {
        test::runTask(std::move(task));
    } catch (const Error &) {
    }
}

} // namespace vorlan::fuzz
