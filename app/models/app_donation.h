#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// One way to donate.
class AppDonationItem {
    Q_GADGET
    QML_VALUE_TYPE(appDonationItem)
    Q_PROPERTY(QString provider READ provider CONSTANT)
    Q_PROPERTY(QString network READ network CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString details READ details CONSTANT)
    Q_PROPERTY(QString copyText READ copyText CONSTANT)
    Q_PROPERTY(QString actionUrl READ actionUrl CONSTANT)
    Q_PROPERTY(bool hasVisibleContent READ hasVisibleContent CONSTANT)
public:
    // As read from an empty object.
    AppDonationItem();
    AppDonationItem(QString provider, QString network, QString title, QString details, QString copyText,
                    QString actionUrl);

    // "provider" and "network" are trimmed and put in lower case; "actionText" is not kept.
    static AppDonationItem fromJson(const nlohmann::ordered_json &json);

    const QString &provider() const { return m_provider; }
    const QString &network() const { return m_network; }
    const QString &title() const { return m_title; }
    const QString &details() const { return m_details; }
    // The text the sheet offers to copy.
    const QString &copyText() const { return m_copyText; }
    const QString &actionUrl() const { return m_actionUrl; }

    // Whether the title, details, copy text or action address holds more than blanks.
    bool hasVisibleContent() const;

private:
    QString m_provider;
    QString m_network;
    QString m_title;
    QString m_details;
    QString m_copyText;
    QString m_actionUrl;
};

// The settings of the donation sheet.
class AppDonationConfig {
    Q_GADGET
    QML_VALUE_TYPE(appDonationConfig)
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString details READ details CONSTANT)
    Q_PROPERTY(QVariantList items READ qmlItems CONSTANT)
    Q_PROPERTY(QString donateUrl READ donateUrl CONSTANT)
    Q_PROPERTY(QString buttonText READ buttonText CONSTANT)
    Q_PROPERTY(QVariant updatedAt READ qmlUpdatedAt CONSTANT)
    Q_PROPERTY(bool hasDonateUrl READ hasDonateUrl CONSTANT)
    Q_PROPERTY(bool hasDetails READ hasDetails CONSTANT)
    Q_PROPERTY(bool hasItems READ hasItems CONSTANT)
public:
    // The built-in default.
    AppDonationConfig();
    AppDonationConfig(bool enabled, QString title, QString subtitle, QString details,
                      QList<AppDonationItem> items, QString donateUrl, QString buttonText,
                      std::optional<QString> updatedAt);

    // Enabled only when "enabled" is the JSON value true. Items without visible content are left out.
    static AppDonationConfig fromJson(const nlohmann::ordered_json &json);
    // Disabled, with the default texts and no items.
    static AppDonationConfig builtinDefault() { return {}; }

    bool enabled() const { return m_enabled; }
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    // Kept as sent, blanks included.
    const QString &details() const { return m_details; }
    const QList<AppDonationItem> &items() const { return m_items; }
    const QString &donateUrl() const { return m_donateUrl; }
    const QString &buttonText() const { return m_buttonText; }
    const std::optional<QString> &updatedAt() const { return m_updatedAt; }

    bool hasDonateUrl() const;
    bool hasDetails() const;
    bool hasItems() const { return !m_items.isEmpty(); }

private:
    QVariantList qmlItems() const;
    QVariant qmlUpdatedAt() const;

    bool m_enabled = false;
    QString m_title;
    QString m_subtitle;
    QString m_details;
    QList<AppDonationItem> m_items;
    QString m_donateUrl;
    QString m_buttonText;
    std::optional<QString> m_updatedAt;
};

} // namespace vorlan
