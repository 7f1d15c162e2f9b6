#pragma once

// What the service targets share: a network of one answer, a store that can hold the input under
// every key, and a task run that lets the app's own errors through.

#include "app/core/errors.h"
#include "app/core/http_client.h"

#include "fake_preference_store.h"
#include "task_runner.h"

#include <functional>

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

// A failure of the app's own kinds is an answer; anything else escapes as a fault.
template <typename T> void runOrFail(QCoro::Task<T> task) {
    try {
        test::runTask(std::move(task));
    } catch (const Error &) {
    }
}

} // namespace vorlan::fuzz
