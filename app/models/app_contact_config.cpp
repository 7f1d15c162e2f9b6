/*
 * Builds the contact screen's settings from JSON and answers which of them are worth showing.
 * fromJson() reads each key through a JsonReader and takes its fallback texts from a
 * default-constructed object, so the built-in wording is written once, in the default constructor.
 * The has...() tests then work on the stored strings through notBlank(), and nothing changes a
 * value after construction.
 */
#include "app/models/app_contact_config.h"

#include "app/core/json_reader.h"
#include "app/models/qml_values.h"

namespace vorlan {

namespace {

// Trims a copy for the test only: "   " counts as blank, while the stored text stays untouched.
bool notBlank(const QString &text) {
    return !text.trimmed().isEmpty();
}

} // namespace

AppContactConfig::AppContactConfig()
    : m_title(QStringLiteral("Contact VORLAN")),
      m_subtitle(QStringLiteral("Contact details are being updated.")) {}

// Nine QString parameters stand in a row, so two swapped arguments would still compile; keep the
// order in step with fromJson().
AppContactConfig::AppContactConfig(bool enabled, QString title, QString subtitle, QString details,
                                   QString email, QString phone, QString whatsapp, QString telegram,
                                   QString website, QString address, std::optional<QString> updatedAt)
    : m_enabled(enabled), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
      m_details(std::move(details)), m_email(std::move(email)), m_phone(std::move(phone)),
      m_whatsapp(std::move(whatsapp)), m_telegram(std::move(telegram)), m_website(std::move(website)),
      m_address(std::move(address)), m_updatedAt(std::move(updatedAt)) {}

AppContactConfig AppContactConfig::fromJson(const nlohmann::ordered_json &json) {
    const JsonReader in(json, "AppContactConfig");
    const AppContactConfig defaults;
    // A missing "enabled" is not false, so it leaves the contact screen on. "updatedAt" is read
    // without a fallback and can therefore stay empty as an optional.
    return AppContactConfig(!in.isFalse("enabled"), in.trimmedText("title", defaults.title()),
                            in.trimmedText("subtitle", defaults.subtitle()),
                            in.textForm("details", QString()), in.textForm("email", QString()),
                            in.textForm("phone", QString()), in.textForm("whatsapp", QString()),
                            in.textForm("telegram", QString()), in.textForm("website", QString()),
                            in.textForm("address", QString()), in.textForm("updatedAt"));
}

bool AppContactConfig::hasEmail() const {
    return notBlank(m_email);
}
bool AppContactConfig::hasPhone() const {
    return notBlank(m_phone);
}
bool AppContactConfig::hasWhatsapp() const {
    return notBlank(m_whatsapp);
}
bool AppContactConfig::hasTelegram() const {
    return notBlank(m_telegram);
}
bool AppContactConfig::hasWebsite() const {
    return notBlank(m_website);
}
bool AppContactConfig::hasAddress() const {
    return notBlank(m_address);
}
bool AppContactConfig::hasDetails() const {
    return notBlank(m_details);
}

// With only a phone number set, hasEmail() is false, hasPhone() is true and the rest is not
// evaluated.
bool AppContactConfig::hasAnyChannel() const {
    return hasEmail() || hasPhone() || hasWhatsapp() || hasTelegram() || hasWebsite() || hasAddress();
}

QVariant AppContactConfig::qmlUpdatedAt() const {
    return orNull(m_updatedAt);
}

} // namespace vorlan
