/*
 * Keeps one running process per D-Bus name and passes later starts on to it. start() exports this
 * object and claims the name; when another process owns it, handOver() calls that process instead.
 * In the owner, the call arrives at one of the slots at the end, which only emit signals. The two
 * argument readers turn a command line into the values a start acts on.
 */
#include "host/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace vorlan::host {

// The last value wins: "--open a --open=b" gives "b". "--open=" gives an empty payload, which
// differs from none, and a final "--open" without a value changes nothing.
std::optional<QString> openPayloadFromArguments(const QStringList &arguments) {
    const QString option = QStringLiteral("--open");
    const QString joined = option + QLatin1Char('=');
    std::optional<QString> payload;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == option) {
            // The next argument is taken as the value whatever it looks like, and skipped by the
            // loop.
            if (i + 1 < arguments.size())
                payload = arguments.at(++i);
        } else if (argument.startsWith(joined)) {
            payload = argument.mid(joined.size());
        }
    }
    return payload;
}

// Tells an absent option from an unreadable one: without it the result is empty and `malformed`
// false; "--deliver-notification=7" gives 7; "=x" in place of "=7" gives an empty result and
// `malformed` true.
std::optional<int> deliveryIdFromArguments(const QStringList &arguments, bool *malformed) {
    const QString option = QStringLiteral("--deliver-notification");
    const QString joined = option + QLatin1Char('=');
    std::optional<QString> value;
    bool present = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == option) {
            present = true;
            // Unlike in openPayloadFromArguments(), a final option without a value discards an
            // earlier one, so the whole line counts as malformed.
            value = i + 1 < arguments.size() ? std::optional<QString>(arguments.at(++i)) : std::nullopt;
        } else if (argument.startsWith(joined)) {
            present = true;
            value = argument.mid(joined.size());
        }
    }
    if (malformed)
        *malformed = false;
    if (!present)
        return std::nullopt;
    bool ok = false;
    // toInt() also clears `ok` for numbers outside the range of int; without a value `ok` simply
    // stays false.
    const int id = value ? value->toInt(&ok) : 0;
    if (!ok) {
        if (malformed)
            *malformed = true;
        return std::nullopt;
    }
    return id;
}

SingleInstance::SingleInstance(QDBusConnection bus, QString service)
    : m_bus(std::move(bus)), m_service(std::move(service)) {}

SingleInstance::~SingleInstance() {
    // The name goes before the object, the reverse of start(), so no other start finds the name
    // with nothing behind it.
    if (m_serviceRegistered)
        m_bus.unregisterService(m_service);
    if (m_objectRegistered)
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

SingleInstance::Role SingleInstance::start(const std::optional<QString> &payload,
                                           std::chrono::milliseconds answerBound) {
    // Without a session to talk to there is nobody to find, so this is not reported as an error.
    if (!m_bus.isConnected() || !m_bus.interface())
        return Role::Alone;
    // The object is there before the name, so a start that finds the name finds the object too.
    m_objectRegistered =
        m_bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportScriptableSlots);
    if (!m_objectRegistered) {
        m_error =
            QStringLiteral("the object path %1 is taken on this connection").arg(QLatin1String(kObjectPath));
        return Role::Failed;
    }
    // Two tries: the owner found on the first may quit before it answers, freeing the name.
    bool ownerGone = true;
    for (int attempt = 0; attempt < 2 && ownerGone; ++attempt) {
        // Without queueing, the reply says at once whether the name is taken, and this process
        // cannot become its owner unnoticed later.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            m_bus.interface()->registerService(m_service, QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid()) {
            m_error = reply.error().message();
            return Role::Failed;
        }
        if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_serviceRegistered = true;
            m_error.clear();
            return Role::First;
        }
        // On failure this sets ownerGone, which decides whether the loop tries again; m_error
        // already holds the reason.
        if (handOver(payload, answerBound, &ownerGone))
            return Role::HandedOver;
    }
    return Role::Failed;
}

bool SingleInstance::handOver(const std::optional<QString> &payload, std::chrono::milliseconds answerBound,
                              bool *ownerGone) {
    // The call must match the slots' signatures: Open() takes a list of strings and a map,
    // Activate() just the map. The map is sent empty.
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_service, QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface),
        payload ? QStringLiteral("Open") : QStringLiteral("Activate"));
    if (payload)
        call << QStringList{*payload};
    call << QVariantMap();
    // Blocks this thread for at most answerBound, so a hung owner cannot hold up the start for
    // longer.
    const QDBusMessage answer = m_bus.call(call, QDBus::Block, int(answerBound.count()));
    if (answer.type() == QDBusMessage::ReplyMessage) {
        m_error.clear();
        return true;
    }
    // Just these two errors mean that nobody owns the name any more. A time-out or a refused call
    // leaves the owner in place, so claiming the name again would be pointless.
    const QString name = answer.errorName();
    *ownerGone = name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                 name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    m_error = QStringLiteral("the running Vorlan did not take the start over: %1").arg(answer.errorMessage());
    return false;
}

void SingleInstance::Activate(const QVariantMap &) {
    Q_EMIT activated();
}

// activated() comes first and also for an empty list, so the call brings the window forward even
// with nothing to open.
void SingleInstance::Open(const QStringList &uris, const QVariantMap &) {
    Q_EMIT activated();
    // One place at a time: the window shows one route.
    if (!uris.isEmpty())
        Q_EMIT openRequested(uris.constFirst());
}

void SingleInstance::ActivateAction(const QString &, const QVariantList &, const QVariantMap &) {
    // No named actions are offered; coming to the front is the least surprise.
    Q_EMIT activated();
}

} // namespace vorlan::host
