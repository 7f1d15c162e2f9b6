/*
 * Reads an announcement from JSON and exposes its two optional addresses to QML.
 */
#include "app/models/app_notification.h"

#include "app/core/json_reader.h"
#include "app/models/qml_values.h"

namespace vorlan {

AppNotification::AppNotification(QString id, QString title, QString message, std::optional<QString> imageUrl,
                                 std::optional<QString> actionUrl)
    : m_id(std::move(id)), m_title(std::move(title)), m_message(std::move(message)),
      m_imageUrl(std::move(imageUrl)), m_actionUrl(std::move(actionUrl)) {}

AppNotification AppNotification::fromJson(const nlohmann::ordered_json &json) {
    const JsonReader in(json, "AppNotification");
    // The last two keys have no fallback, so an absent address stays an empty optional instead of
    // becoming an empty string.
    return AppNotification(in.textForm("id", QString()), in.textForm("title", QStringLiteral("VORLAN")),
                           in.textForm("message", QString()), in.textForm("imageUrl"),
                           in.textForm("actionUrl"));
}

// The optional is converted here because QML cannot read std::optional; the typed imageUrl() is
// for C++ callers.
QVariant AppNotification::qmlImageUrl() const {
    return orNull(m_imageUrl);
}
QVariant AppNotification::qmlActionUrl() const {
    return orNull(m_actionUrl);
}

} // namespace vorlan
