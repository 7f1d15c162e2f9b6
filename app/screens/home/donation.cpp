/*
 * Turns a donation config into the cards, texts and taps of the donation sheet. Plain functions
 * derive one card from one item, and Card::of runs them in the order they depend on each other.
 * DonationSheetState holds the config, set directly or through load(), and rebuild() writes the
 * card rows and the matching item list from it. A tap comes back as a row number, which
 * tapCardAt() looks up in that list before deriving the card again. Copies and taps run as
 * detached coroutines, so what they need after a wait is copied or guarded beforehand.
 */
#include "app/screens/home/donation.h"

#include "app/core/async_helpers.h"
#include "app/core/clock.h"
#include "app/screens/contact/clipboard.h"
#include "app/screens/contact/updated_at.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace vorlan {
namespace donation {
namespace {

// Spaces keep words of neighbouring fields apart, yet a two-word needle can still match across
// them: title "Prime" and details "Bank 12" give "prime bank 12".
QString searchText(const AppDonationItem &item) {
    return (item.title() + u' ' + item.details() + u' ' + item.copyText()).toLower();
}

bool containsAny(const QString &text, std::initializer_list<const char16_t *> needles) {
    for (const char16_t *needle : needles)
        if (text.contains(QStringView(needle)))
            return true;
    return false;
}

} // namespace

// A provider set on the item wins unless it is blank or "custom"; otherwise the item's text is
// searched. The first match in this order decides, so "USDT by Binance" gives "binance", not
// "usdt".
QString _inferDonationProvider(const AppDonationItem &item) {
    const QString given = item.provider().trimmed().toLower();
    if (!given.isEmpty() && given != u"custom"_s) {
        // These spellings become the one key that the logo, display and copy rules compare with.
        // An unlisted provider passes through as given and ends up with no logo and no tap.
        if (given == u"prime-bank"_s || given == u"prime bank"_s || given == u"primebank"_s)
            return u"prime_bank"_s;
        return given;
    }
    const QString t = searchText(item);
    if (t.contains(u"bkash"_s))
        return u"bkash"_s;
    if (t.contains(u"nagad"_s))
        return u"nagad"_s;
    if (containsAny(t, {u"prime bank", u"primebank", u"prime-bank"}))
        return u"prime_bank"_s;
    if (t.contains(u"binance"_s))
        return u"binance"_s;
    if (containsAny(t, {u"usdt", u"tether"}))
        return u"usdt"_s;
    return u"custom"_s;
}

// The network set on the item wins, trimmed and lower-cased; otherwise the text decides, with
// "trc20" tried ahead of the "bnb" words. An empty result means no network, and rebuild() then
// leaves the label empty.
QString _inferDonationNetwork(const AppDonationItem &item) {
    const QString given = item.network().trimmed().toLower();
    if (!given.isEmpty())
        return given;
    const QString t = searchText(item);
    if (t.contains(u"trc20"_s))
        return u"trc20"_s;
    if (containsAny(t, {u"bep20", u"bnb", u"smart chain"}))
        return u"bnb"_s;
    return {};
}

QString _formatDonationNetwork(const QString &network) {
    const QString n = network.trimmed().toLower();
    if (n == u"bnb"_s)
        return u"BNB"_s;
    if (n == u"trc20"_s)
        return u"TRC20"_s;
    return network.trimmed().toUpper();
}

// The comparison is exact, so it expects the lower-case keys that _inferDonationProvider()
// returns.
bool _copiesDonationValueOnTap(const QString &provider) {
    static const QStringList copying = {u"bkash"_s, u"nagad"_s, u"prime_bank"_s, u"binance"_s, u"usdt"_s};
    return copying.contains(provider);
}

// Cuts the text at its labels: "Name: A | Account: 12 | Routine: 34" becomes the lines "Name: A",
// "Account: 12" and "Routing: 34". Anything ahead of the first label is left out.
QString _formatDonationDetailsForDisplay(const QString &provider, const QString &text) {
    if (provider != u"prime_bank"_s)
        return text;
    // The colon is part of the match, so the word "bank" or "branch" inside a value does not start
    // a new line by itself.
    static const QRegularExpression label(u"\\b(name|account|branch|routing|routine|swift)\\b\\s*:"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    // The match offsets below count in this cleaned copy, so the values must be cut from it and
    // not from the text passed in.
    const QString s = QString(text).replace(u'|', u' ').trimmed();
    QList<QRegularExpressionMatch> matches;
    for (auto it = label.globalMatch(s); it.hasNext();)
        matches << it.next();
    // A single label gives nothing to split, so the text comes back untouched, with its pipes.
    if (matches.size() < 2)
        return text;
    QStringList lines;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        QString word = matches[i].captured(1).toLower();
        word = word == u"routine"_s ? u"Routing"_s : word.left(1).toUpper() + word.mid(1);
        const qsizetype from = matches[i].capturedEnd(0);
        // A value runs to the start of the next label, or to the end of the text for the last one.
        const qsizetype to = i + 1 < matches.size() ? matches[i + 1].capturedStart(0) : s.size();
        const QString value = s.mid(from, to - from).trimmed();
        // A label with nothing after it is dropped; if that drops all of them, the original text
        // is returned.
        if (!value.isEmpty())
            lines << word + u": "_s + value;
    }
    return lines.isEmpty() ? text : lines.join(u'\n');
}

// Only "usdt" looks at the network: with "trc20" it gives "assets/payment-logos/usdt-trc20.png",
// with an unlisted network the plain "usdt.png".
std::optional<QString> _donationLogoAsset(const QString &provider, const QString &network) {
    QString name;
    if (provider == u"bkash"_s || provider == u"nagad"_s || provider == u"binance"_s)
        name = provider;
    else if (provider == u"prime_bank"_s)
        name = u"prime-bank"_s;
    else if (provider == u"usdt"_s)
        name = network == u"trc20"_s ? u"usdt-trc20"_s : network == u"bnb"_s ? u"usdt-bnb"_s : u"usdt"_s;
    else
        return std::nullopt;
    return u"assets/payment-logos/"_s + name + u".png"_s;
}

QString _fmtUpdatedAt(const QString &text, const QTimeZone &zone) {
    return formatUpdatedAt(text, zone);
}

// The copied and the shown value stand in for each other, so both are empty only when the item has
// neither copy text nor details. Details "Send to A" with copy text "123" show the first and copy
// the second. The provider must be known before the display text, the copy flag and the link flag
// are worked out.
Card Card::of(const AppDonationItem &item) {
    Card c;
    c.copyValue = item.copyText().trimmed();
    if (c.copyValue.isEmpty())
        c.copyValue = item.details().trimmed();
    c.provider = _inferDonationProvider(item);
    c.network = _inferDonationNetwork(item);
    c.shownValue = item.details().trimmed();
    if (c.shownValue.isEmpty())
        c.shownValue = c.copyValue;
    c.displayText = _formatDonationDetailsForDisplay(c.provider, c.shownValue);
    c.copies = _copiesDonationValueOnTap(c.provider);
    c.actionUrl = item.actionUrl().trimmed();
    c.opensLink = c.provider == u"binance"_s && !c.actionUrl.isEmpty();
    // An item with nothing but an action link shows no value and so takes no tap.
    c.tappable = !c.shownValue.isEmpty() && ((c.copies && !c.copyValue.isEmpty()) || c.opensLink);
    return c;
}

} // namespace donation

// These names must match the keys of the maps that rebuild() fills.
DonationSheetState::DonationSheetState(DonationServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_cards(new RowsModel({"title", "networkLabel", "logo", "value", "tappable", "opensLink"}, this)) {}

QString DonationSheetState::title() const {
    return m_config ? m_config->title() : QString();
}

QString DonationSheetState::subtitle() const {
    return m_config ? m_config->subtitle() : QString();
}

bool DonationSheetState::showPaused() const {
    return m_config && !m_config->enabled();
}

QString DonationSheetState::details() const {
    return m_config && m_config->enabled() && m_config->hasDetails() ? m_config->details().trimmed()
                                                                     : QString();
}

// Tests the trimmed text, so details made of blanks offer no copy button.
bool DonationSheetState::showCopyDetails() const {
    return !details().isEmpty();
}

bool DonationSheetState::showDonateLink() const {
    return m_config && m_config->enabled() && m_config->hasDonateUrl();
}

// Needs an enabled config, so it cannot be true together with showPaused().
bool DonationSheetState::showSoon() const {
    return m_config && m_config->enabled() && !m_config->hasDetails() && !m_config->hasDonateUrl() &&
           !m_config->hasItems();
}

QString DonationSheetState::buttonText() const {
    return m_config ? m_config->buttonText() : QString();
}

QString DonationSheetState::updatedLine() const {
    if (!m_config || !m_config->updatedAt() || m_config->updatedAt()->trimmed().isEmpty())
        return {};
    const QTimeZone zone = (m_services.clock ? *m_services.clock : Clock::system()).deviceTimeZone();
    return u"Updated "_s + donation::_fmtUpdatedAt(*m_config->updatedAt(), zone);
}

// The rows are rebuilt before the signal, so a listener reads cards and texts of the same config.
void DonationSheetState::setConfig(AppDonationConfig config) {
    m_config = std::move(config);
    m_status = Loaded;
    rebuild();
    Q_EMIT changed();
}

// Dropping the config empties the texts and the cards, so nothing of an earlier answer stays
// beside the failure.
void DonationSheetState::setFailed() {
    m_config.reset();
    m_status = Failed;
    rebuild();
    Q_EMIT changed();
}

// The sheet can be deleted while the request runs, so the guard is checked before any member is
// touched. An exception just leaves the answer empty, which lets success and failure share that
// one check.
QCoro::Task<void> DonationSheetState::load(QCoro::Task<AppDonationConfig> request) {
    QPointer<DonationSheetState> self(this);
    std::optional<AppDonationConfig> answer;
    try {
        answer = co_await std::move(request);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (answer)
        setConfig(std::move(*answer));
    else
        setFailed();
}

// Rows and m_items grow together, so row i of the model is m_items[i]; skipping an item in one of
// them would make taps hit the wrong card. A paused config leaves both empty.
void DonationSheetState::rebuild() {
    m_items.clear();
    QList<QVariantMap> rows;
    if (m_config && m_config->enabled()) {
        for (const AppDonationItem &item : m_config->items()) {
            const donation::Card card = donation::Card::of(item);
            const std::optional<QString> logo = donation::_donationLogoAsset(card.provider, card.network);
            rows << QVariantMap{{u"title"_s, item.title()},
                                {u"networkLabel"_s, card.network.isEmpty()
                                                        ? QString()
                                                        : donation::_formatDonationNetwork(card.network)},
                                {u"logo"_s, logo ? u"qrc:/vorlan/"_s + *logo : QString()},
                                {u"value"_s, card.displayText},
                                {u"tappable"_s, card.tappable},
                                {u"opensLink"_s, card.opensLink}};
            m_items << item;
        }
    }
    m_cards->setRows(std::move(rows));
}

void DonationSheetState::copyDetails() {
    runDetached(_copyDetails(), u"[donation] copying the details"_s);
}

void DonationSheetState::copyDonateLink() {
    runDetached(_copyDonateLink(), u"[donation] copying the donate link"_s);
}

void DonationSheetState::tapCard(int row) {
    runDetached(tapCardAt(row), u"[donation] a card's tap"_s);
}

QCoro::Task<void> DonationSheetState::_copyDetails() {
    if (!showCopyDetails() || !m_services.clipboard)
        co_return;
    // Taken before the wait, because this object may be gone once the clipboard has finished;
    // nothing after the wait uses a member.
    const auto say = m_services.say;
    auto copied = m_services.clipboard->setText(details());
    co_await std::move(copied);
    if (say)
        say(u"Donation details copied"_s);
}

QCoro::Task<void> DonationSheetState::_copyDonateLink() {
    // The donate address is only ever copied, never opened.
    if (!showDonateLink() || !m_services.clipboard)
        co_return;
    const auto say = m_services.say;
    auto copied = m_services.clipboard->setText(m_config->donateUrl().trimmed());
    co_await std::move(copied);
    if (say)
        say(u"Donate link copied"_s);
}

// Works from the item and not from the row's text, so the tap copies the plain copy value rather
// than the relabelled lines. A row outside the list is ignored.
QCoro::Task<void> DonationSheetState::tapCardAt(int row) {
    if (row < 0 || row >= m_items.size())
        co_return;
    const AppDonationItem item = m_items[row];
    const donation::Card card = donation::Card::of(item);
    if (!card.tappable)
        co_return;
    auto tap = _handleDonationTap(item.title(), card.actionUrl, card.copyValue, card.provider);
    co_await std::move(tap);
}

// The strings are taken by value so that they live in the coroutine across its waits. Without a
// clipboard nothing happens, not even the opening of a link.
QCoro::Task<void> DonationSheetState::_handleDonationTap(QString title, QString actionUrl, QString copyValue,
                                                         QString provider) {
    if (!m_services.clipboard)
        co_return;
    QPointer<DonationSheetState> self(this);
    const auto say = m_services.say;
    Clipboard *clipboard = m_services.clipboard;
    // Stays silent once the sheet is gone, since the waits may outlast it.
    const auto tell = [&](const QString &text) {
        if (self && say)
            say(text);
    };
    // The value is copied before the link opens, so it is already on the clipboard when the
    // payment page appears. A page that opens brings no message; one that does not is reported,
    // with wording that depends on whether a value was copied.
    if (provider == u"binance"_s) {
        const bool copying = !copyValue.isEmpty();
        if (copying) {
            auto copied = clipboard->setText(copyValue);
            co_await std::move(copied);
        }
        if (!actionUrl.isEmpty()) {
            // The launch below is a member call, so the object must still exist after the copy.
            if (!self)
                co_return;
            auto launched = _launchPreferApp(actionUrl);
            const bool opened = co_await std::move(launched);
            if (!opened)
                tell(copying ? u"Binance UID copied, but the payment page could not open"_s
                             : u"Could not open Binance right now"_s);
            co_return;
        }
        if (!copying)
            co_return;
    } else {
        if (!donation::_copiesDonationValueOnTap(provider) || copyValue.isEmpty())
            co_return;
        auto copied = clipboard->setText(copyValue);
        co_await std::move(copied);
    }
    tell(title + u" copied"_s);
}

QCoro::Task<bool> DonationSheetState::_launchPreferApp(QString uri) {
    // The address comes from the backend: only a web page leaves the app, whatever it names.
    static const QStringList web = {u"http"_s, u"https"_s};
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !web.contains(url.scheme().toLower()) || !m_services.open)
        co_return false;
    // The local copy keeps the callable alive until its task ends, even if this object is deleted
    // meanwhile. An exception counts as not opened, so the caller can still report it.
    const auto open = m_services.open;
    try {
        auto opened = open(url, web);
        co_return co_await std::move(opened);
    } catch (...) {
        co_return false;
    }
}

} // namespace vorlan
