/*
 * Keeps JSON objects as text in the preference store, for a read-through to fall back on. Writing
 * serialises the object and awaits the store; reading parses the text again and lets only objects
 * through. Both join prefix and key into the entry's name, so an entry is found only under the
 * prefix it was written with.
 */
#include "app/services/api_response_cache.h"

#include "app/core/async_helpers.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

namespace vorlan {
namespace {

platform::PreferenceStore *preferenceStore() {
    return platform::PluginRegistry::instance().get<platform::PreferenceStore>();
}

} // namespace

std::optional<ApiResponseCache::Json> ApiResponseCache::get(const QString &key, const QString &prefix) {
    platform::PreferenceStore *store = preferenceStore();
    if (!store)
        return std::nullopt;
    const std::optional<QString> text = store->getString(prefix + key);
    // A blank entry counts as absent and never reaches the parser.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    try {
        Json decoded = JsonReader::decode(text->toUtf8(), "cached answer");
        if (decoded.is_object())
            return decoded;
    } catch (const FormatError &) {
    }
    return std::nullopt;
}

QCoro::Task<bool> ApiResponseCache::put(QString key, Json object, QString prefix) {
    platform::PreferenceStore *store = preferenceStore();
    if (!store)
        co_return false;
    const QString storeKey = prefix + key;
    QString text;
    try {
        // dump() throws on a string that is not valid UTF-8; returning before the write leaves any
        // earlier entry untouched.
        text = QString::fromStdString(object.dump());
    } catch (const Json::exception &) {
        co_return false;
    }
    bool stored = false;
    try {
        stored = co_await store->setString(storeKey, text);
    } catch (...) {
        stored = false;
    }
    if (!stored)
        logLine(QStringLiteral("[cache] could not store ") + storeKey);
    co_return stored;
}

void ApiResponseCache::putInBackground(const QString &key, Json object, const QString &prefix) {
    // The task finishes on its own; put never throws, so nothing is lost by not awaiting.
    runDetached(put(key, std::move(object), prefix), QStringLiteral("[cache] write"));
}

bool ApiResponseCache::holdsList(const Json &answer, const char *key) {
    // The order matters: operator[] on a const object requires that the key exists.
    return answer.is_object() && answer.contains(key) && answer[key].is_array();
}

bool ApiResponseCache::answersFromCopy(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        // A 503 is answered from the copy at once; a 404 falls through to the connectivity check
        // below.
        if (e.statusCode() >= 500)
            return true;
    } catch (...) {
    }
    return looksLikeConnectivityError(failure);
}

} // namespace vorlan
