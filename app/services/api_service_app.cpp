// The operations of ApiService about the app itself: the operators' announcements, the contact and
// donation settings, and the prayer push subscription.

#include "app/services/api_service.h"

#include "app/core/json_reader.h"
#include "app/services/api_fallback.h"

#include <QDateTime>

namespace vorlan {
namespace {

using Json = ApiService::Json;

// Takes the request as a task, so a failure of the request surfaces at the await below and passes
// on to the caller's fallback. An answer without a notification object, a null one included, means
// that there is no announcement.
QCoro::Task<std::optional<AppNotification>> latestNotificationIn(QCoro::Task<Json> request) {
    const Json answer = co_await std::move(request);
    // The contains check has to come first: looking up an absent key in a const Json is undefined.
    if (!answer.contains("notification") || !answer["notification"].is_object())
        co_return std::nullopt;
    co_return AppNotification::fromJson(answer["notification"]);
}

QCoro::Task<QList<AppNotification>> pendingNotificationsIn(QCoro::Task<Json> request) {
    const Json answer = co_await std::move(request);
    QList<AppNotification> pending;
    for (const Json *element : JsonReader(answer, "PendingNotifications").objectsOfAnyList("notifications")) {
        AppNotification notification = AppNotification::fromJson(*element);
        // The id is what a later request sends as "after", so an announcement with a blank one,
        // such as two spaces, is left out.
        if (!notification.id().trimmed().isEmpty())
            pending.append(std::move(notification));
    }
    co_return pending;
}

// A backend without the pending route still has the latest announcement.
QCoro::Task<QList<AppNotification>> pendingOrLatest(ApiService *api, ApiService::QueryParams query,
                                                    std::optional<QString> afterId) {
    try {
        auto pending =
            pendingNotificationsIn(api->_get(QStringLiteral("/api/v1/app/notifications/pending"), query));
        co_return co_await std::move(pending);
    } catch (const ApiException &e) {
        // Only 404 is taken as a missing route. Every other ApiException goes on to the caller,
        // where an unreachable backend becomes an empty list.
        if (e.statusCode() != 404)
            throw;
    }
    // The language allows no co_await inside a catch handler, so the second request is made after
    // it. It gets afterId untrimmed because getLatestAppNotification trims it and builds its own
    // query.
    auto latestTask = api->getLatestAppNotification(std::move(afterId));
    const std::optional<AppNotification> latest = co_await std::move(latestTask);
    co_return latest ? QList<AppNotification>{*latest} : QList<AppNotification>{};
}

// The settings under `key`, when they are an object that reads.
template <typename Config> std::optional<Config> settingsIn(const Json &answer, const char *key) {
    // The cache holds the whole answer, so live and cached answers both come through here with the
    // same key. A missing key, a value that is no object and settings that raise FormatError all
    // give none.
    if (!answer.is_object() || !answer.contains(key) || !answer[key].is_object())
        return std::nullopt;
    try {
        return Config::fromJson(answer[key]);
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

// The settings of a live answer, stored when they read; none when they do not.
template <typename Config>
QCoro::Task<std::optional<Config>> liveSettings(QCoro::Task<Json> request, const char *key,
                                                QString cacheKey) {
    Json answer = co_await std::move(request);
    // The settings are read before the answer is moved into the cache. The write is not awaited,
    // so the caller does not wait for storage.
    std::optional<Config> live = settingsIn<Config>(answer, key);
    if (live)
        ApiResponseCache::putInBackground(cacheKey, std::move(answer));
    co_return live;
}

// Only a valid answer replaces the stored copy, so that a broken answer still shows the settings
// that were good before.
template <typename Config>
QCoro::Task<Config> fetchSettings(ApiService *api, QString path, const char *key, QString cacheKey) {
    // The time in milliseconds changes the query from one request to the next. The cache key
    // leaves it out, so the stored copy is found again at any time.
    const ApiService::QueryParams query = {
        {QStringLiteral("_t"), ApiService::decimal(QDateTime::currentMSecsSinceEpoch())}};
    // An unreachable backend gives the same empty result as an answer that does not read; both go
    // on to the stored copy and then to the built-in settings.
    auto live = orWhenUnreachable(liveSettings<Config>(api->_get(path, query), key, cacheKey),
                                  [] { return std::optional<Config>(); });
    if (std::optional<Config> settings = co_await std::move(live))
        co_return std::move(*settings);
    if (std::optional<Json> cached = ApiResponseCache::get(cacheKey)) {
        if (std::optional<Config> stored = settingsIn<Config>(*cached, key))
            co_return std::move(*stored);
    }
    co_return Config::builtinDefault();
}

} // namespace

QCoro::Task<std::optional<AppNotification>>
ApiService::getLatestAppNotification(std::optional<QString> afterId) {
    QueryParams query;
    // No id, an empty id and a blank one mean the same: the parameter is not sent at all.
    const QString after = afterId.value_or(QString()).trimmed();
    if (!after.isEmpty())
        query.append({QStringLiteral("after"), after});
    auto latest = orWhenUnreachable(
        latestNotificationIn(_get(QStringLiteral("/api/v1/app/notifications/latest"), query)),
        [] { return std::optional<AppNotification>(); });
    co_return co_await std::move(latest);
}

QCoro::Task<QList<AppNotification>> ApiService::getPendingAppNotifications(std::optional<QString> afterId) {
    QueryParams query = {{QStringLiteral("limit"), decimal(20)}};
    const QString after = afterId.value_or(QString()).trimmed();
    if (!after.isEmpty())
        query.append({QStringLiteral("after"), after});
    // The fallback wraps the pending route and the latest route together, so losing the backend at
    // either step gives an empty list.
    auto pending = orWhenUnreachable(pendingOrLatest(this, std::move(query), std::move(afterId)),
                                     [] { return QList<AppNotification>{}; });
    co_return co_await std::move(pending);
}

QCoro::Task<void> ApiService::unregisterPrayerPushSubscription(QString installId) {
    Json body = Json::object();
    body["installId"] = installId.toStdString();
    auto request = _post(QStringLiteral("/api/v1/app/prayer-push/unregister"), std::move(body));
    // The answer is awaited but not read. A request that fails throws here and reaches the caller.
    co_await std::move(request);
}

QCoro::Task<AppDonationConfig> ApiService::getAppDonationConfig() {
    // The last argument names the stored copy and must stay different from the one for the contact
    // settings, or each would overwrite the other.
    auto fetch = fetchSettings<AppDonationConfig>(this, QStringLiteral("/api/v1/app/donation"), "donation",
                                                  QStringLiteral("app_donation"));
    co_return co_await std::move(fetch);
}

QCoro::Task<AppContactConfig> ApiService::getAppContactConfig() {
    auto fetch = fetchSettings<AppContactConfig>(this, QStringLiteral("/api/v1/app/contact"), "contact",
                                                 QStringLiteral("app_contact"));
    co_return co_await std::move(fetch);
}

} // namespace vorlan
