/*
 * Turns the donation settings and their list of options from JSON into values for the donation
 * sheet. AppDonationConfig::fromJson() hands each object under "items" to
 * AppDonationItem::fromJson() and keeps the result only if hasVisibleContent() accepts it. Both
 * readers take fallback texts from a default-constructed object of their own type, so changing a
 * default constructor also changes what incomplete JSON yields. The private qml...() methods
 * convert the stored values to types QML can read.
 */
#include "app/models/app_donation.h"

#include "app/core/json_reader.h"
#include "app/models/qml_values.h"

namespace vorlan {

namespace {

using Json = nlohmann::ordered_json;

bool notBlank(const QString &text) {
    return !text.trimmed().isEmpty();
}

} // namespace

// The fields not named here start as empty strings.
AppDonationItem::AppDonationItem()
    : m_provider(QStringLiteral("custom")), m_title(QStringLiteral("Donation Option")) {}

// Six strings in a row: a swapped pair compiles without complaint, so keep the order the same as
// in fromJson().
AppDonationItem::AppDonationItem(QString provider, QString network, QString title, QString details,
                                 QString copyText, QString actionUrl)
    : m_provider(std::move(provider)), m_network(std::move(network)), m_title(std::move(title)),
      m_details(std::move(details)), m_copyText(std::move(copyText)), m_actionUrl(std::move(actionUrl)) {}

AppDonationItem AppDonationItem::fromJson(const Json &json) {
    const JsonReader in(json, "AppDonationItem");
    const AppDonationItem defaults;
    // Lower case lets later comparisons ignore how the sender wrote it: " Custom " becomes
    // "custom", the same as the fallback.
    return AppDonationItem(in.trimmedText("provider", defaults.provider()).toLower(),
                           in.trimmedText("network", QString()).toLower(),
                           in.trimmedText("title", defaults.title()), in.textForm("details", QString()),
                           in.textForm("copyText", QString()), in.textForm("actionUrl", QString()));
}

// One filled field is enough. Provider and network do not count, as they classify the option.
bool AppDonationItem::hasVisibleContent() const {
    return notBlank(m_title) || notBlank(m_details) || notBlank(m_copyText) || notBlank(m_actionUrl);
}

AppDonationConfig::AppDonationConfig()
    : m_title(QStringLiteral("Support VORLAN")),
      m_subtitle(QStringLiteral("Donation details will be available soon.")),
      m_buttonText(QStringLiteral("Donate Now")) {}

AppDonationConfig::AppDonationConfig(bool enabled, QString title, QString subtitle, QString details,
                                     QList<AppDonationItem> items, QString donateUrl, QString buttonText,
                                     std::optional<QString> updatedAt)
    : m_enabled(enabled), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
      m_details(std::move(details)), m_items(std::move(items)), m_donateUrl(std::move(donateUrl)),
      m_buttonText(std::move(buttonText)), m_updatedAt(std::move(updatedAt)) {}

AppDonationConfig AppDonationConfig::fromJson(const Json &json) {
    const JsonReader in(json, "AppDonationConfig");
    const AppDonationConfig defaults;
    QList<AppDonationItem> items;
    // The loop works on pointers to the JSON elements, so nothing from them is kept beyond the
    // copy that fromJson() makes.
    for (const Json *element : in.objectsOnly("items")) {
        AppDonationItem item = AppDonationItem::fromJson(*element);
        // Tested before the append, so hasItems() is false when every option was dropped; the kept
        // ones stay in the order sent.
        if (item.hasVisibleContent())
            items.append(std::move(item));
    }
    // A missing "enabled" reads as not true and leaves donations off, matching the default of
    // m_enabled.
    return AppDonationConfig(in.isTrue("enabled"), in.trimmedText("title", defaults.title()),
                             in.trimmedText("subtitle", defaults.subtitle()),
                             in.textForm("details", QString()), std::move(items),
                             in.textForm("donateUrl", QString()),
                             in.trimmedText("buttonText", defaults.buttonText()), in.textForm("updatedAt"));
}

bool AppDonationConfig::hasDonateUrl() const {
    return notBlank(m_donateUrl);
}
bool AppDonationConfig::hasDetails() const {
    return notBlank(m_details);
}

// QML gets a list of variants built anew on each read, while C++ callers use the typed items().
QVariantList AppDonationConfig::qmlItems() const {
    return toVariantList(m_items);
}
QVariant AppDonationConfig::qmlUpdatedAt() const {
    return orNull(m_updatedAt);
}

} // namespace vorlan
