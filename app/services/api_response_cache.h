#pragma once

#include "app/core/errors.h"
#include "app/services/api_error_text.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace vorlan {

// Backend answers kept in the preference store, one JSON object under "vorlan.cache." + key, so that
// a client can still answer from its last accepted answer while the backend cannot be reached or
// fails. Without a preference store nothing is kept.
class ApiResponseCache {
public:
    using Json = nlohmann::ordered_json;

    static inline const QString kPrefix = QStringLiteral("vorlan.cache.");
    static QString preferenceKey(const QString &key) { return kPrefix + key; }

    // Where a client keeps its entries and which failures an entry answers for. The defaults are the
    // backend client's; another client brings its own prefix, rule or storage.
    struct Policy {
        QString prefix = kPrefix;
        // Unset: connectivity failures and ApiExceptions of 500 or more.
        std::function<bool(const std::exception_ptr &)> answersFromCopy;
        // Unset: the preference store under `prefix`. `store` must not throw.
        std::function<std::optional<Json>(const QString &key)> load;
        std::function<void(const QString &key, Json answer)> store;
    };

    // The stored object, or none when there is no entry, no store, or the entry is not an object.
    static std::optional<Json> get(const QString &key, const QString &prefix = kPrefix);
    // Stores the JSON text of the object; answers whether it was stored. Never throws, so it may be
    // started without awaiting it.
    static QCoro::Task<bool> put(QString key, Json object, QString prefix = kPrefix);
    // Starts `put` without waiting for it. An answer can be large: hand it over, do not copy.
    static void putInBackground(const QString &key, Json object, const QString &prefix = kPrefix);

    // The cached GET. The live answer of `request` goes through `read`; only when `read` succeeds
    // (and `storable`, when given, accepts the answer) is the answer stored, so a malformed answer
    // never replaces a good copy. The failures of `read` on a live answer propagate unchanged. When
    // the request itself fails with a connectivity failure or an ApiException of 500 or more, the
    // copy is read the same way and returned; a copy that `read` or `storable` refuses counts as
    // none, and the request's failure propagates.
    template <typename T>
    static QCoro::Task<T> readThrough(QCoro::Task<Json> request, QString key,
                                      std::function<T(const Json &)> read,
                                      std::function<bool(const Json &)> storable = {});
    // The same under another client's policy.
    template <typename T>
    static QCoro::Task<T> readThrough(QCoro::Task<Json> request, QString key,
                                      std::function<T(const Json &)> read,
                                      std::function<bool(const Json &)> storable, Policy policy);

    // Whether the answer holds a list under `key`: the `storable` check of an answer whose list the
    // screen cannot do without.
    static bool holdsList(const Json &answer, const char *key);

private:
    static bool answersFromCopy(const std::exception_ptr &failure);
};

template <typename T>
QCoro::Task<T> ApiResponseCache::readThrough(QCoro::Task<Json> request, QString key,
                                             std::function<T(const Json &)> read,
                                             std::function<bool(const Json &)> storable) {
    return readThrough<T>(std::move(request), std::move(key), std::move(read), std::move(storable), Policy());
}

template <typename T>
QCoro::Task<T> ApiResponseCache::readThrough(QCoro::Task<Json> request, QString key,
                                             std::function<T(const Json &)> read,
                                             std::function<bool(const Json &)> storable, Policy policy) {
    std::optional<Json> live;
    std::exception_ptr failure;
    try {
        live = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (live) {
        T value = read(*live);
        if (!storable || storable(*live)) {
            if (policy.store)
                policy.store(key, std::move(*live));
            else
                putInBackground(key, std::move(*live), policy.prefix);
        }
        co_return value;
    }

    if (policy.answersFromCopy ? policy.answersFromCopy(failure) : answersFromCopy(failure)) {
        std::optional<Json> cached = policy.load ? policy.load(key) : get(key, policy.prefix);
        if (cached && (!storable || storable(*cached))) {
            std::optional<T> value;
            try {
                value.emplace(read(*cached));
            } catch (...) {
                // An unreadable copy is no copy.
            }
            if (value)
                co_return std::move(*value);
        }
    }
    std::rethrow_exception(failure);
}

} // namespace vorlan
