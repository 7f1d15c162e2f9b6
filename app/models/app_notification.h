#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// An announcement of the app's operators.
class AppNotification {
    Q_GADGET
    QML_VALUE_TYPE(appNotification)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QVariant imageUrl READ qmlImageUrl CONSTANT)
    Q_PROPERTY(QVariant actionUrl READ qmlActionUrl CONSTANT)
public:
    AppNotification() = default;
    AppNotification(QString id, QString title, QString message, std::optional<QString> imageUrl,
                    std::optional<QString> actionUrl);

    // Every key by its text form; only an absent or null title gives "VORLAN", an empty one stays empty.
    // "type", "createdAt" and "createdBy" are not kept.
    static AppNotification fromJson(const nlohmann::ordered_json &json);

    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    const std::optional<QString> &imageUrl() const { return m_imageUrl; }
    // The payload a tap opens.
    const std::optional<QString> &actionUrl() const { return m_actionUrl; }

private:
    QVariant qmlImageUrl() const;
    QVariant qmlActionUrl() const;

    QString m_id;
    QString m_title;
    QString m_message;
    std::optional<QString> m_imageUrl;
    std::optional<QString> m_actionUrl;
};

} // namespace vorlan
