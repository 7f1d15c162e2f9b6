/*
 * Drives the quick-actions menu and the sheets and pages behind it. openMenu() starts a coroutine
 * that shows the menu and waits for the key that chooseEntry() hands to the presenter, then opens
 * the donation sheet, the reciter request form or a route. Each sheet's object is created and
 * announced before its sheet is shown, then withdrawn and deleted after it closes. The state can
 * vanish during a wait, so a guard is checked before its members are used again. It also keeps the
 * captcha token, which therefore outlives a single form.
 */
#include "app/screens/home/quick_actions.h"

#include "app/app.h"
#include "app/app_router.h"
#include "app/core/async_helpers.h"
#include "app/core/clock.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/screens/contact/clipboard.h"
#include "app/screens/home/donation.h"
#include "app/screens/home/reciter_request.h"
#include "app/services/api_service.h"
#include "platform/link_opener.h"
#include "platform/plugin_registry.h"

using namespace Qt::Literals::StringLiterals;

namespace vorlan {
namespace {

// An empty value means no replacement is set, and current() then builds the real services.
std::optional<QuickActionsServices> &testServices() {
    static std::optional<QuickActionsServices> services;
    return services;
}

// The plugin is looked up at each call. A missing one answers false, which the donation sheet
// reports like any link that did not open.
QCoro::Task<bool> openWithPlugin(QUrl url, QStringList schemes) {
    auto *opener = platform::PluginRegistry::instance().get<platform::LinkOpener>();
    if (!opener)
        co_return false;
    auto opened = opener->openExternal(url, schemes);
    co_return co_await std::move(opened);
}

} // namespace

QuickActionsServices QuickActionsServices::app() {
    QuickActionsServices s;
    s.api = &AppScope::instance().apiServiceProvider();
    s.router = &AppRouter::instance();
    s.clipboard = &Clipboard::system();
    s.open = &openWithPlugin;
    s.clock = &Clock::system();
    return s;
}

// A state copies its services when it is built, so this affects only those built afterwards
// through current(). Passing no value brings the real services back.
void QuickActionsServices::setForTests(std::optional<QuickActionsServices> services) {
    testServices() = std::move(services);
}

QuickActionsServices QuickActionsServices::current() {
    return testServices() ? *testServices() : app();
}

QuickActionsState::QuickActionsState(QObject *parent)
    : QuickActionsState(QuickActionsServices::current(), parent) {}

QuickActionsState::QuickActionsState(QuickActionsServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_presenter(new SheetPresenter(this)),
      m_entries(new RowsModel({"key", "glyph", "entryTitle", "entrySubtitle"}, this)) {
    // Only the privacy entry follows the language.
    connect(&AppLanguage::instance(), &AppLanguage::languageChanged, this, &QuickActionsState::updateEntries);
    updateEntries();
}

QuickActionsState::~QuickActionsState() = default;

void QuickActionsState::setWindow(QQuickWindow *window) {
    if (m_window == window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

// The keys here are the ones _showQuickActionsSheet() compares with, so a renamed or added key
// needs its branch there too.
void QuickActionsState::updateEntries() {
    const auto row = [](const char *key, const char *icon, QString title, const char *subtitle) {
        return QVariantMap{{u"key"_s, QString::fromLatin1(key)},
                           {u"glyph"_s, QString::fromLatin1(icon)},
                           {u"entryTitle"_s, std::move(title)},
                           {u"entrySubtitle"_s, QString::fromUtf8(subtitle)}};
    };
    m_entries->setRows({
        row("donate", "heart", u"Donate"_s, "Support VORLAN and copy payment details"),
        row("request", "reciters", u"Request Reciter"_s, "Send a reciter profile request to admin review"),
        row("contact", "contactSupport", u"Contact"_s, "View contact information managed from admin"),
        row("privacy", "shield", AppLanguage::instance().texts().privacyPolicy(),
            "Read VORLAN privacy and data handling details"),
    });
}

Clock &QuickActionsState::clock() const {
    return m_services.clock ? *m_services.clock : Clock::system();
}

void QuickActionsState::openMenu() {
    runDetached(_showQuickActionsSheet(), u"[quick actions] menu"_s);
}

// A choice that arrives when another sheet is up is ignored, so it cannot end that sheet with a
// menu key.
void QuickActionsState::chooseEntry(const QString &key) {
    if (m_presenter->sheet() == kMenuSheet)
        m_presenter->pick(key);
}

QCoro::Task<void> QuickActionsState::_showQuickActionsSheet() {
    QPointer<QuickActionsState> self(this);
    auto shown = m_presenter->show(kMenuSheet);
    const std::optional<QVariant> picked = co_await std::move(shown);
    // The menu has closed; its target opens only while the button is still shown.
    if (!self || !picked)
        co_return;
    const QString key = picked->toString();
    if (key == u"donate"_s) {
        auto sheet = _showDonateSheet();
        co_await std::move(sheet);
    } else if (key == u"request"_s) {
        auto sheet = _showReciterRequestSheet();
        co_await std::move(sheet);
    } else if ((key == u"contact"_s || key == u"privacy"_s) && m_services.router) {
        m_services.router->push(key == u"contact"_s ? u"/contact"_s : u"/privacy"_s);
    }
}

// The sheet's state is published before the presenter shows it, and loading runs detached, so the
// sheet opens at once in its waiting status. Without an API it starts as failed.
QCoro::Task<void> QuickActionsState::_showDonateSheet() {
    DonationServices services;
    services.clipboard = m_services.clipboard;
    services.open = m_services.open;
    services.clock = &clock();
    // Holds a guarded pointer because a copy may finish, and its message arrive, after this object
    // is gone.
    services.say = [owner = QPointer<QuickActionsState>(this)](const QString &text) {
        if (owner)
            owner->say(text);
    };
    auto *sheet = new DonationSheetState(std::move(services), this);
    m_donation = sheet;
    Q_EMIT donationChanged();
    if (m_services.api)
        runDetached(sheet->load(m_services.api->getAppDonationConfig()), u"[donation] loading"_s);
    else
        sheet->setFailed();
    QPointer<QuickActionsState> self(this);
    auto shown = m_presenter->show(kDonationSheet);
    co_await std::move(shown);
    // The sheet's state is a child of this object, so if this one is gone the child went with it
    // and must not be touched.
    if (!self)
        co_return;
    // Cleared and announced before the deletion, so listeners let go of the object while it still
    // exists.
    m_donation = nullptr;
    Q_EMIT donationChanged();
    sheet->deleteLater();
}

// The form receives this object as well as the API.
QCoro::Task<void> QuickActionsState::_showReciterRequestSheet() {
    auto *form = new ReciterRequestForm(this, m_services.api, this);
    m_requestForm = form;
    Q_EMIT requestFormChanged();
    QPointer<QuickActionsState> self(this);
    auto shown = m_presenter->show(kRequestSheet);
    // Queued before waiting for the sheet to close; placed after the wait, the captcha settings
    // would load only once the form was no longer shown.
    runAfterNextFrame(m_window, form, [form] { runDetached(form->loadSettings(), u"[captcha] settings"_s); });
    co_await std::move(shown);
    if (!self)
        co_return;
    // The form lives on until the event loop deletes it, so it is told of the closing first.
    form->markClosed();
    m_requestForm = nullptr;
    Q_EMIT requestFormChanged();
    form->deleteLater();
}

// The age is compared in milliseconds, and a token exactly at the limit no longer counts as
// reusable.
bool QuickActionsState::_hasReusableReciterCaptcha() const {
    if (m_cachedToken.isEmpty() || !m_cachedTime)
        return false;
    return m_cachedTime->msecsTo(clock().currentTime()) < kCaptchaReuseSeconds * 1000;
}

// Token and time are set or emptied together; a blank token therefore clears the cache. The time
// comes from the same clock that the reuse check reads, so a replaced clock governs both.
void QuickActionsState::_cacheReciterCaptchaToken(const QString &token) {
    m_cachedToken = token.trimmed();
    m_cachedTime = m_cachedToken.isEmpty() ? std::nullopt : std::optional(clock().currentTime());
}

void QuickActionsState::_clearCachedReciterCaptchaToken() {
    m_cachedToken.clear();
    m_cachedTime.reset();
}

} // namespace vorlan
