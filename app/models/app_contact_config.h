/*
 * Declares an immutable value that carries the contact settings to C++ and QML alike. Code fills
 * it through a constructor or fromJson(), and readers then use plain getters for the texts and
 * has...() for deciding what to show. There are no setters or signals, so new settings arrive as a
 * whole new object that replaces the old one.
 */
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// The settings of the contact screen.
class AppContactConfig {
    // A gadget has no signals, which is why the properties are CONSTANT; a binding updates when
    // the property holding this value changes, not through the value itself.
    Q_GADGET
    QML_VALUE_TYPE(appContactConfig)
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString details READ details CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QString whatsapp READ whatsapp CONSTANT)
    Q_PROPERTY(QString telegram READ telegram CONSTANT)
    Q_PROPERTY(QString website READ website CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QVariant updatedAt READ qmlUpdatedAt CONSTANT)
    Q_PROPERTY(bool hasEmail READ hasEmail CONSTANT)
    Q_PROPERTY(bool hasPhone READ hasPhone CONSTANT)
    Q_PROPERTY(bool hasWhatsapp READ hasWhatsapp CONSTANT)
    Q_PROPERTY(bool hasTelegram READ hasTelegram CONSTANT)
    Q_PROPERTY(bool hasWebsite READ hasWebsite CONSTANT)
    Q_PROPERTY(bool hasAddress READ hasAddress CONSTANT)
    Q_PROPERTY(bool hasDetails READ hasDetails CONSTANT)
    Q_PROPERTY(bool hasAnyChannel READ hasAnyChannel CONSTANT)
public:
    // The built-in default.
    AppContactConfig();
    // Takes the strings by value so that callers can move them in.
    AppContactConfig(bool enabled, QString title, QString subtitle, QString details, QString email,
                     QString phone, QString whatsapp, QString telegram, QString website, QString address,
                     std::optional<QString> updatedAt);

    // Enabled unless "enabled" is the JSON value false.
    static AppContactConfig fromJson(const nlohmann::ordered_json &json);
    // Enabled, with the default title and subtitle and no channel.
    static AppContactConfig builtinDefault() { return {}; }

    // The getters below return references into this object, so a reference must not outlive it;
    // copy the QString to keep it longer.
    bool enabled() const { return m_enabled; }
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    const QString &details() const { return m_details; }
    const QString &email() const { return m_email; }
    const QString &phone() const { return m_phone; }
    const QString &whatsapp() const { return m_whatsapp; }
    const QString &telegram() const { return m_telegram; }
    const QString &website() const { return m_website; }
    const QString &address() const { return m_address; }
    const std::optional<QString> &updatedAt() const { return m_updatedAt; }

    // These are computed on each call from the stored text and not cached, so they cannot disagree
    // with it.
    bool hasEmail() const;
    bool hasPhone() const;
    bool hasWhatsapp() const;
    bool hasTelegram() const;
    bool hasWebsite() const;
    bool hasAddress() const;
    bool hasDetails() const;
    // Any channel but the details.
    bool hasAnyChannel() const;

private:
    // Serves the updatedAt property, since QML cannot read a std::optional; C++ code uses
    // updatedAt().
    QVariant qmlUpdatedAt() const;

    // The default constructor does not set this, so the initializer is what makes the built-in
    // default enabled.
    bool m_enabled = true;
    QString m_title;
    QString m_subtitle;
    QString m_details;
    QString m_email;
    QString m_phone;
    QString m_whatsapp;
    QString m_telegram;
    QString m_website;
    QString m_address;
    // Empty when no value was given, which stays distinct from an empty string.
    std::optional<QString> m_updatedAt;
};

} // namespace vorlan
