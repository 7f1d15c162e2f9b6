/*
 * Turns a raw contact field into an optional link and lists the schemes allowed for that kind of
 * link. contactTarget picks the builder by channel. Each builder trims the field and gives nullopt
 * when nothing usable is left; otherwise it puts the text behind a fixed prefix or parses it as a
 * complete URL. The scheme of a parsed link is not checked here, so a caller has to pair the link
 * with contactAllowedSchemes for the same channel.
 */
#include "app/screens/contact/contact_targets.h"

namespace vorlan {
namespace {

// Validity here is a matter of syntax; the scheme is left to the caller.
std::optional<QUrl> parsed(const QString &text) {
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

// Keeps ASCII digits alone, so toLatin1 on the result loses nothing. "+49 (30) 12-34" gives
// "+49301234" with keepPlus and "49301234" without.
QString keepOnly(const QString &text, bool keepPlus) {
    QString out;
    for (QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (keepPlus && c == QLatin1Char('+')))
            out.append(c);
    return out;
}

// A URL from text that is already percent-encoded where it must be.
QUrl encodedUrl(const QByteArray &text) {
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

} // namespace

QByteArray encodeUriComponent(const QString &text) {
    // Qt leaves letters, digits and - . _ ~ unencoded by itself; the second argument adds the
    // other five characters of the set.
    return QUrl::toPercentEncoding(text, "!*'()");
}

std::optional<QUrl> contactEmailUri(const QString &field) {
    const QString address = field.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    // Into the path, so that "?" and "#" stay part of the address instead of starting a query.
    return encodedUrl("mailto:" + QUrl::toPercentEncoding(address, "@!$&'()*+,;=:"));
}

std::optional<QUrl> contactPhoneUri(const QString &field) {
    const QString digits = keepOnly(field.trimmed(), true);
    if (digits.isEmpty())
        return std::nullopt;
    return encodedUrl("tel:" + digits.toLatin1());
}

std::optional<QUrl> contactWhatsappUri(const QString &field) {
    const QString text = field.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Must come before the digits are picked out: a pasted link would otherwise shrink to the
    // digits it happens to contain.
    if (text.startsWith(QLatin1String("whatsapp://")) || text.startsWith(QLatin1String("https://")))
        return parsed(text);
    const QString digits = keepOnly(text, false);
    if (digits.isEmpty())
        return std::nullopt;
    return encodedUrl("https://wa.me/" + digits.toLatin1());
}

std::optional<QUrl> contactTelegramUri(const QString &field) {
    const QString text = field.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1String("tg://")) || text.startsWith(QLatin1String("https://")) ||
        text.startsWith(QLatin1String("http://")))
        return parsed(text);
    // One leading "@" is removed, so "@news" and "news" give the same link and a lone "@" gives
    // none.
    const QString name = text.startsWith(QLatin1Char('@')) ? text.mid(1) : text;
    if (name.isEmpty())
        return std::nullopt;
    // One query member whatever the name holds: "&" or "#" cannot start another.
    return encodedUrl("tg://resolve?domain=" + encodeUriComponent(name));
}

std::optional<QUrl> contactWebsiteUri(const QString &field) {
    const QString text = field.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return parsed(text);
}

std::optional<QUrl> contactAddressUri(const QString &field) {
    const QString text = field.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Encoding keeps the address in one query member: "Main St 5 & 6" ends as
    // query=Main%20St%205%20%26%206.
    return encodedUrl("https://www.google.com/maps/search/?api=1&query=" + encodeUriComponent(text));
}

std::optional<QUrl> contactTarget(ContactChannel channel, const QString &field) {
    switch (channel) {
    case ContactChannel::Email:
        return contactEmailUri(field);
    case ContactChannel::Phone:
        return contactPhoneUri(field);
    case ContactChannel::WhatsApp:
        return contactWhatsappUri(field);
    case ContactChannel::Telegram:
        return contactTelegramUri(field);
    case ContactChannel::Website:
        return contactWebsiteUri(field);
    case ContactChannel::Address:
        return contactAddressUri(field);
    }
    // Reached only by a value outside the enum.
    return std::nullopt;
}

// Keep in step with the builders: WhatsApp needs https for the number links and whatsapp for
// pasted ones.
QStringList contactAllowedSchemes(ContactChannel channel) {
    switch (channel) {
    case ContactChannel::Email:
        return {QStringLiteral("mailto")};
    case ContactChannel::Phone:
        return {QStringLiteral("tel")};
    case ContactChannel::WhatsApp:
        return {QStringLiteral("https"), QStringLiteral("whatsapp")};
    case ContactChannel::Telegram:
        return {QStringLiteral("tg"), QStringLiteral("https"), QStringLiteral("http")};
    case ContactChannel::Website:
        return {QStringLiteral("http"), QStringLiteral("https")};
    case ContactChannel::Address:
        return {QStringLiteral("https")};
    }
    return {};
}

} // namespace vorlan
