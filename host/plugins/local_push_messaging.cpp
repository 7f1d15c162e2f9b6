/*
 * Grants permission at once, keeps a list of subscribed topics and turns the messages passed to
 * deliver into signals; no method here waits for anything.
 */
#include "host/plugins/local_push_messaging.h"

#include "platform/platform_error.h"

namespace vorlan::plugins {

QCoro::Task<platform::PushAuthorization> LocalPushMessaging::requestPermission() {
    co_return platform::PushAuthorization::Authorized;
}

QCoro::Task<void> LocalPushMessaging::subscribeToTopic(QString topic) {
    // Checked before the list is touched, so a refused name is not recorded; the error quotes at
    // most its first 80 characters.
    if (!isValidTopic(topic))
        throw platform::PlatformError(QStringLiteral("invalid_topic"),
                                      QStringLiteral("not a topic name: \"%1\"").arg(topic.left(80)));
    if (!m_topics.contains(topic))
        m_topics.append(topic);
    co_return;
}

QCoro::Task<std::optional<platform::PushMessage>> LocalPushMessaging::initialMessage() {
    // Nothing launches the app with a push message here.
    co_return std::nullopt;
}

void LocalPushMessaging::deliver(const platform::PushMessage &message, bool opened) {
    if (opened)
        Q_EMIT openedMessage(message);
    else
        Q_EMIT foregroundMessage(message);
}

} // namespace vorlan::plugins
