#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The links of the contact channels, built from the raw fields the backend publishes, and the
// schemes each kind may open: a field can hold any text, and only a link of its own kind leaves
// the app.

namespace vorlan {

enum class ContactChannel { Email, Phone, WhatsApp, Telegram, Website, Address };

std::optional<QUrl> contactEmailUri(const QString &field);
std::optional<QUrl> contactPhoneUri(const QString &field);
std::optional<QUrl> contactWhatsappUri(const QString &field);
std::optional<QUrl> contactTelegramUri(const QString &field);
std::optional<QUrl> contactWebsiteUri(const QString &field);
std::optional<QUrl> contactAddressUri(const QString &field);

std::optional<QUrl> contactTarget(ContactChannel channel, const QString &field);
QStringList contactAllowedSchemes(ContactChannel channel);

// encodeURIComponent's set: everything but ASCII letters, digits and - _ . ! ~ * ' ( ).
QByteArray encodeUriComponent(const QString &text);

} // namespace vorlan
