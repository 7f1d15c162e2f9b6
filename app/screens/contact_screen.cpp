/*
 * Drives the contact page from an asynchronous config value. setUp subscribes to that value; on
 * each change the properties are announced again and rebuild turns the filled-in fields into rows.
 * m_rowChannels runs parallel to those rows, so a row number coming back from the page leads to
 * the channel and its raw field. Opening builds a link and hands it to the injected open function,
 * reporting a failure; copying uses the injected clipboard and reports success. Services have to
 * be set before setUp, or the app's own are taken.
 */
#include "app/screens/contact_screen.h"

#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"
#include "app/screens/contact/updated_at.h"
#include "app/services/api_error_text.h"
#include "platform/link_opener.h"
#include "platform/plugin_registry.h"

namespace vorlan {
namespace {

// label names the channel in its row and in the failure message, copyLabel in the copy texts; icon
// fills both the kind and glyph roles.
struct ChannelInfo {
    ContactChannel kind;
    const char *label;
    const char *copyLabel;
    const char *icon;
};

// The order here is the order of the rows on the page. A new channel needs an entry here and a
// case in fieldOf.
const ChannelInfo kChannels[] = {
    {ContactChannel::Email, "Email", "Email", "email"},
    {ContactChannel::Phone, "Phone", "Phone", "call"},
    {ContactChannel::WhatsApp, "WhatsApp", "WhatsApp", "chat"},
    {ContactChannel::Telegram, "Telegram", "Telegram", "send"},
    {ContactChannel::Website, "Website", "Website URL", "globe"},
    {ContactChannel::Address, "Address", "Address", "location"},
};

const ChannelInfo &infoOf(ContactChannel kind) {
    for (const ChannelInfo &info : kChannels)
        if (info.kind == kind)
            return info;
    // Keeps the returned reference valid for a kind that has no entry.
    return kChannels[0];
}

QString fieldOf(const AppContactConfig &config, ContactChannel kind) {
    switch (kind) {
    case ContactChannel::Email:
        return config.email();
    case ContactChannel::Phone:
        return config.phone();
    case ContactChannel::WhatsApp:
        return config.whatsapp();
    case ContactChannel::Telegram:
        return config.telegram();
    case ContactChannel::Website:
        return config.website();
    case ContactChannel::Address:
        return config.address();
    }
    return {};
}

// Url and schemes are taken by value, so they live in the coroutine frame while the opener is
// awaited. A missing opener counts as a failed opening.
QCoro::Task<bool> openWithPlugin(QUrl url, QStringList schemes) {
    auto *opener = platform::PluginRegistry::instance().get<platform::LinkOpener>();
    if (!opener)
        co_return false;
    auto opened = opener->openExternal(url, schemes);
    co_return co_await std::move(opened);
}

} // namespace

ContactScreenServices ContactScreenServices::app() {
    ContactScreenServices services;
    services.config = &AppScope::instance().contactConfigProvider();
    services.open = &openWithPlugin;
    services.clipboard = &Clipboard::system();
    return services;
}

// The role names must match the keys that rebuild writes. The model is a child of this object and
// is destroyed with it.
ContactScreenState::ContactScreenState(QObject *parent)
    : QObject(parent),
      m_channels(new RowsModel({"kind", "ref", "label", "value", "glyph", "copyName"}, this)) {}

void ContactScreenState::setUp() {
    // A second call would connect again and rebuild twice for each change.
    if (m_setUp)
        return;
    m_setUp = true;
    // A null config decides for the whole set: a clipboard or opener given without a config is
    // replaced too.
    if (!m_services.config)
        m_services = ContactScreenServices::app();
    m_services.config->ensureStarted();
    connect(m_services.config, &AsyncValueBase::changed, this, [this] {
        Q_EMIT configChanged();
        rebuild();
    });
    // A later visit finds the value already held: what was read before the services were set
    // (loading, no config) is stale.
    Q_EMIT configChanged();
    rebuild();
}

// The value belongs to the config source; the callers here read it at once and do not store the
// pointer.
const AppContactConfig *ContactScreenState::config() const {
    return m_services.config ? m_services.config->value() : nullptr;
}

bool ContactScreenState::loading() const {
    // Before the services are set the screen counts as loading, not as failed or empty.
    return !m_services.config || m_services.config->loading();
}

QString ContactScreenState::errorText() const {
    if (!m_services.config || !m_services.config->hasError())
        return {};
    return userMessageForError(m_services.config->error(), kFallback);
}

QString ContactScreenState::heading() const {
    return config() ? config()->title() : QString();
}

QString ContactScreenState::subheading() const {
    return config() ? config()->subtitle() : QString();
}

QString ContactScreenState::details() const {
    return config() && config()->hasDetails() ? config()->details().trimmed() : QString();
}

// Hidden wins over having no channels. A non-empty text also makes rebuild leave the rows empty,
// so panel and channels are not shown together.
QString ContactScreenState::panelText() const {
    const AppContactConfig *c = config();
    if (!c)
        return {};
    if (!c->enabled())
        return QStringLiteral("Contact information is temporarily hidden by admin.");
    if (!c->hasAnyChannel())
        return QStringLiteral("No contact channels are published yet. Please check back soon.");
    return {};
}

QString ContactScreenState::updatedLine() const {
    const AppContactConfig *c = config();
    if (!c || !c->updatedAt() || c->updatedAt()->trimmed().isEmpty())
        return {};
    // A text that cannot be read as a date gives "Updated recently".
    return QStringLiteral("Updated ") + formatUpdatedAt(*c->updatedAt());
}

void ContactScreenState::rebuild() {
    QList<QVariantMap> rows;
    m_rowChannels.clear();
    const AppContactConfig *c = config();
    if (c && panelText().isEmpty()) {
        for (const ChannelInfo &info : kChannels) {
            const QString field = fieldOf(*c, info.kind);
            if (field.trimmed().isEmpty())
                continue;
            // ref is the row's index, taken before the channel is appended below: with just Phone
            // and Website filled in, they get 0 and 1.
            rows << QVariantMap{
                {QStringLiteral("kind"), QString::fromLatin1(info.icon)},
                {QStringLiteral("ref"), int(m_rowChannels.size())},
                {QStringLiteral("label"), QString::fromLatin1(info.label)},
                {QStringLiteral("value"), field.trimmed()},
                {QStringLiteral("glyph"), QString::fromLatin1(info.icon)},
                {QStringLiteral("copyName"), QStringLiteral("Copy ") + QLatin1String(info.copyLabel)}};
            m_rowChannels << Channel{info.kind, field};
        }
    }
    // Set last, so whatever reacts to the new rows already finds their channels in m_rowChannels.
    m_channels->setRows(std::move(rows));
}

void ContactScreenState::openChannel(int row) {
    runDetached(openAt(row), QStringLiteral("[contact] opening a channel"));
}

void ContactScreenState::copyChannel(int row) {
    runDetached(copyAt(row), QStringLiteral("[contact] copying a channel"));
}

QCoro::Task<void> ContactScreenState::openAt(int row) {
    if (row < 0 || row >= m_rowChannels.size())
        co_return;
    // A copy, because a config change during the await runs rebuild, which clears the list.
    const Channel channel = m_rowChannels[row];
    const std::optional<QUrl> target = contactTarget(channel.kind, channel.field);
    // A field that yields no link, such as a phone without digits, ends here without a message.
    if (!target)
        co_return;
    // The screen may be destroyed during the await. The guard tells afterwards, and the local copy
    // of open keeps the callable alive until then; past the await, members are touched only if
    // self still holds.
    QPointer<ContactScreenState> self(this);
    const auto open = m_services.open;
    bool opened = false;
    try {
        auto asked = open(*target, contactAllowedSchemes(channel.kind));
        opened = co_await std::move(asked);
    } catch (...) {
        // An exception counts as not opened; this includes the one std::function throws when open
        // was left empty.
        opened = false;
    }
    if (!opened && self)
        Q_EMIT messageRequested(QStringLiteral("Could not open ") +
                                QLatin1String(infoOf(channel.kind).label) + QStringLiteral(" right now"));
}

QCoro::Task<void> ContactScreenState::copyAt(int row) {
    if (row < 0 || row >= m_rowChannels.size() || !m_services.clipboard)
        co_return;
    const Channel channel = m_rowChannels[row];
    QPointer<ContactScreenState> self(this);
    // Copies the field's own text, not the link built from it.
    auto copied = m_services.clipboard->setText(channel.field.trimmed());
    co_await std::move(copied);
    if (self)
        Q_EMIT messageRequested(QLatin1String(infoOf(channel.kind).copyLabel) + QStringLiteral(" copied"));
}

void ContactScreenState::startRefresh() {
    m_refresh.start(ScreenRefresh::of(m_services.config), QStringLiteral("[contact] refresh"));
}

// Uses the same runner as startRefresh, but the caller can await the end.
QCoro::Task<void> ContactScreenState::refresh() {
    return m_refresh.run(ScreenRefresh::of(m_services.config));
}

} // namespace vorlan
