#pragma once

#include "platform/plugin_kinds.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::platform {

struct PushNotificationPart {
    QString title;
    QString body;
    friend bool operator==(const PushNotificationPart &, const PushNotificationPart &) = default;
};

// One push message: what the notification part shows and the data beside it. A data value that
// is null (an invalid QVariant) counts as absent.
struct PushMessage {
    std::optional<PushNotificationPart> notification;
    QVariantMap data;
    friend bool operator==(const PushMessage &, const PushMessage &) = default;
};

enum class PushAuthorization { Authorized, Provisional, Denied, NotDetermined };

// Start-up of the push messaging service.
class PushCore : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kPushCore;
    using QObject::QObject;

    // Throws PlatformError when the service cannot start.
    virtual QCoro::Task<void> initializeApp() = 0;
};

// Permission, topic subscriptions and incoming push messages.
class PushMessaging : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kPushMessaging;
    using QObject::QObject;

    // A topic name: 1 to 900 of letters, digits and "-", "_", ".", "~", "%".
    static bool isValidTopic(const QString &topic);

    virtual QCoro::Task<PushAuthorization> requestPermission() = 0;
    // Throws PlatformError "invalid_topic" for a name outside the rule.
    virtual QCoro::Task<void> subscribeToTopic(QString topic) = 0;
    // The message whose notification launched the app, if one did.
    virtual QCoro::Task<std::optional<PushMessage>> initialMessage() = 0;

Q_SIGNALS:
    // A message that arrived while the app was in front.
    void foregroundMessage(const vorlan::platform::PushMessage &message);
    // A message whose notification the user opened.
    void openedMessage(const vorlan::platform::PushMessage &message);
};

inline bool PushMessaging::isValidTopic(const QString &topic) {
    if (topic.isEmpty() || topic.size() > 900)
        return false;
    for (const QChar c : topic) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                             (u >= u'0' && u <= u'9') || u == u'-' || u == u'_' || u == u'.' || u == u'~' ||
                             u == u'%';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace vorlan::platform

Q_DECLARE_METATYPE(vorlan::platform::PushMessage)
