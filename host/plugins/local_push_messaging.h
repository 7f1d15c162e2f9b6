#pragma once

#include "platform/push_messaging.h"

namespace vorlan::plugins {

// No push vendor serves this desktop: the service starts at once.
class LocalPushCore final : public platform::PushCore {
    Q_OBJECT
public:
    using PushCore::PushCore;
    QCoro::Task<void> initializeApp() override { co_return; }
};

// A local push layer: permission is granted, subscriptions are recorded, and the messages are the
// ones handed to it.
class LocalPushMessaging final : public platform::PushMessaging {
    Q_OBJECT
public:
    using PushMessaging::PushMessaging;

    QCoro::Task<platform::PushAuthorization> requestPermission() override;
    QCoro::Task<void> subscribeToTopic(QString topic) override;
    QCoro::Task<std::optional<platform::PushMessage>> initialMessage() override;

    QStringList topics() const { return m_topics; }
    // Hands a message over as the app in front receives it, or as one whose notification was opened.
    void deliver(const platform::PushMessage &message, bool opened = false);

private:
    QStringList m_topics;
};

} // namespace vorlan::plugins
