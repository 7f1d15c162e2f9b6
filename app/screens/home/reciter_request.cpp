/*
 * Keeps the text typed into a reciter request, checks it, works out from fetched settings whether
 * a captcha is needed, and sends it. Text arrives through setFieldText, settings through
 * loadSettings and the token through acceptToken; _submit reads all three. The token is also kept
 * in the owning quick-actions state, so a later form can start with it. The captcha section,
 * status line and send label are computed on demand, with stateChanged as the cue to read them
 * again. An awaited call can outlast the form, so the coroutines test a guarded pointer before
 * touching it afterwards.
 */
#include "app/screens/home/reciter_request.h"

#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "app/screens/home/quick_actions.h"
#include "app/services/api_service.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace vorlan {
namespace {

struct FieldInfo {
    const char *label;
    int maxLength;
    int lines;
    Qt::InputMethodHints hints;
};

// Indexed by a Field value, so the rows must stay in the order of that enum; a new field needs its
// row in the matching place.
const FieldInfo kFields[ReciterRequestForm::FieldCount] = {
    {"Reciter Name *", 160, 1, Qt::ImhNone},
    {"Reciter Profile *", 2000, 4, Qt::ImhNone},
    {"YouTube URL *", 2048, 1, Qt::ImhUrlCharactersOnly},
    {"Country (optional)", 80, 1, Qt::ImhNone},
    {"Your Name (optional)", 120, 1, Qt::ImhNone},
    {"Contact (optional)", 160, 1, Qt::ImhEmailCharactersOnly},
};

} // namespace

ReciterRequestForm::ReciterRequestForm(QuickActionsState *owner, ApiService *api, QObject *parent)
    : QObject(parent), m_owner(owner), m_api(api),
      m_fields(new RowsModel({"label", "maxLength", "lines", "hints", "error"}, this)) {
    // One empty entry per field is needed up front, because setFieldText and _submit index these
    // lists directly.
    for (int i = 0; i < FieldCount; ++i) {
        m_values << QString();
        m_errors << QString();
    }
    updateFields();
    // With a token taken over here, captchaForm answers Verified instead of Challenge once the
    // settings ask for a captcha.
    if (owner && owner->_hasReusableReciterCaptcha())
        m_token = owner->cachedCaptchaToken();
}

bool ReciterRequestForm::_looksLikeYoutubeUrl(const QString &text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    // A link typed without its scheme, such as youtu.be/abc, still parses as a valid relative URL;
    // its empty scheme is what gets it refused here.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return false;
    const QString host = url.host().toLower();
    // A plain suffix test: the link is only sent on, never opened here.
    return host == u"youtu.be"_s || host.endsWith(u"youtube.com"_s) ||
           host.endsWith(u"youtube-nocookie.com"_s) || host.endsWith(u"music.youtube.com"_s);
}

// The three optional fields fall to the default case and pass with whatever they hold. Text of
// spaces only counts as blank.
QString ReciterRequestForm::validate(Field field, const QString &value) {
    const bool blank = value.trimmed().isEmpty();
    switch (field) {
    case ReciterName:
        return blank ? u"Name is required"_s : QString();
    case Profile:
        return blank ? u"Profile is required"_s : QString();
    case YoutubeUrl:
        if (blank)
            return u"YouTube URL is required"_s;
        return _looksLikeYoutubeUrl(value) ? QString() : u"Enter a valid YouTube link"_s;
    default:
        return {};
    }
}

int ReciterRequestForm::maxLength(Field field) {
    return field >= 0 && field < FieldCount ? kFields[field].maxLength : 0;
}

// The rows carry no typed text, which stays in m_values, so a failed send can replace them all
// just to change the messages.
void ReciterRequestForm::updateFields() {
    QList<QVariantMap> rows;
    for (int i = 0; i < FieldCount; ++i) {
        const FieldInfo &info = kFields[i];
        rows << QVariantMap{{u"label"_s, QString::fromLatin1(info.label)},
                            {u"maxLength"_s, info.maxLength},
                            {u"lines"_s, info.lines},
                            {u"hints"_s, int(info.hints)},
                            {u"error"_s, m_errors.value(i)}};
    }
    m_fields->setRows(std::move(rows));
}

// Also false while the settings are on their way, so a caller that must tell "not needed" from
// "not known yet" has to look at m_configLoaded too, as captchaForm does.
bool ReciterRequestForm::captchaRequired() const {
    if (!m_configLoaded || !m_config || !m_config->is_object())
        return false;
    const JsonReader in(*m_config, "CaptchaConfig");
    return in.isTrue("enabled") && in.textForm("provider", QString()).trimmed().toLower() == u"turnstile"_s;
}

QString ReciterRequestForm::siteKey() const {
    if (!captchaRequired())
        return {};
    return JsonReader(*m_config, "CaptchaConfig").textForm("siteKey", QString()).trimmed();
}

// The domain named by the settings wins; the service's base URL stands in when they name none or
// ask for no captcha.
QString ReciterRequestForm::challengeDomain() const {
    QString domain;
    if (captchaRequired())
        domain = JsonReader(*m_config, "CaptchaConfig").textForm("widgetDomain", QString()).trimmed();
    if (domain.isEmpty() && m_api)
        domain = m_api->currentBaseUrl();
    return domain;
}

// A failed fetch also sets m_configLoaded, so it ends at NoCaptcha and does not stay at Checking.
int ReciterRequestForm::captchaForm() const {
    if (captchaRequired())
        return m_token.isEmpty() ? Challenge : Verified;
    return m_configLoaded ? NoCaptcha : Checking;
}

void ReciterRequestForm::setChallengeReady(bool ready) {
    if (m_challengeReady == ready)
        return;
    m_challengeReady = ready;
    Q_EMIT stateChanged();
}

QString ReciterRequestForm::statusLine() const {
    if (!m_challengeReady)
        return u"Preparing security check… one moment."_s;
    return statusVerified() ? u"Verified — you can send your request."_s
                            : u"Complete the check above, then tap Send Request."_s;
}

// m_challengeToken is set only by this form's own challenge; a token taken over from the owner
// leaves it false.
bool ReciterRequestForm::statusVerified() const {
    return m_challengeReady && m_challengeToken;
}

QString ReciterRequestForm::sendLabel() const {
    return m_submitting ? u"Sending..."_s : u"Send Request"_s;
}

QString ReciterRequestForm::setFieldText(int field, const QString &text) {
    if (field < 0 || field >= FieldCount)
        return text;
    // The caller gets back what was stored so it can show the same text: 100 characters typed as
    // Country (limit 80) come back as the first 80.
    const QString kept = text.left(kFields[field].maxLength);
    m_values[field] = kept;
    return kept;
}

void ReciterRequestForm::submit() {
    runDetached(_submit(), u"[reciter request] send"_s);
}

// The owner's copy has to go as well, or the next form would start with the token just dropped.
void ReciterRequestForm::forgetToken() {
    m_token.clear();
    m_challengeReady = false;
    m_challengeToken = false;
    if (m_owner)
        m_owner->_clearCachedReciterCaptchaToken();
    Q_EMIT stateChanged();
}

void ReciterRequestForm::runCheckAgain() {
    forgetToken();
}

void ReciterRequestForm::acceptToken(const QString &token) {
    m_token = token;
    m_challengeToken = !token.isEmpty();
    if (m_owner)
        m_owner->_cacheReciterCaptchaToken(token);
    Q_EMIT stateChanged();
}

void ReciterRequestForm::reportChallengeError(const QString &error) {
    logLine(u"[captcha] turnstile error: "_s + error);
}

void ReciterRequestForm::reportLoadTimeout() {
    logLine(u"[captcha] turnstile load timeout"_s);
}

QCoro::Task<void> ReciterRequestForm::loadSettings() {
    if (m_configLoaded || m_settingsStarted || !m_api)
        co_return;
    // Set before the wait, so a second call during the fetch returns at once. It is not reset, so
    // one form asks only once, even after a failure.
    m_settingsStarted = true;
    QPointer<ReciterRequestForm> self(this);
    std::optional<nlohmann::ordered_json> config;
    try {
        auto fetched = m_api->getReciterRequestCaptchaConfig();
        config = co_await std::move(fetched);
    } catch (...) {
        // No settings: no captcha section, and the service decides on sending.
    }
    if (!self || !m_open)
        co_return;
    // Reached after a failed fetch too, with config empty; captchaRequired then answers false.
    m_config = std::move(config);
    m_configLoaded = true;
    Q_EMIT stateChanged();
}

QCoro::Task<void> ReciterRequestForm::_submit() {
    if (m_submitting || !m_api)
        co_return;
    // All fields are checked before stopping, so every message shows in one go and those of
    // corrected fields disappear. Only the first failing field is signalled.
    QStringList errors;
    bool valid = true;
    for (int i = 0; i < FieldCount; ++i) {
        errors << validate(Field(i), m_values[i]);
        valid = valid && errors.last().isEmpty();
    }
    if (errors != m_errors) {
        m_errors = errors;
        updateFields();
    }
    if (!valid) {
        for (int i = 0; i < FieldCount; ++i) {
            if (!errors[i].isEmpty()) {
                Q_EMIT invalid(i);
                break;
            }
        }
        co_return;
    }
    if (captchaRequired() && m_token.isEmpty()) {
        if (m_owner)
            m_owner->say(kNeedCaptcha);
        co_return;
    }
    // Raised before the wait, so a second tap during the send returns at the top of this function.
    m_submitting = true;
    Q_EMIT stateChanged();

    ReciterRequest request;
    request.reciterName = m_values[ReciterName];
    request.profile = m_values[Profile];
    request.youtubeUrl = m_values[YoutubeUrl];
    request.country = m_values[Country];
    request.requesterName = m_values[RequesterName];
    request.requesterContact = m_values[RequesterContact];
    // Also a token reused from an earlier sheet when this one asks for none.
    if (!m_token.isEmpty())
        request.turnstileToken = m_token;

    // Both the form and its owner may be gone when the answer comes, so the code after the wait
    // goes through these pointers. shown() also turns false once the sheet is closed, which
    // silences late messages.
    QPointer<ReciterRequestForm> self(this);
    QPointer<QuickActionsState> owner(m_owner);
    const auto shown = [&] { return self && owner && self->m_open; };
    std::optional<QString> answer;
    std::optional<ApiException> refused;
    bool failed = false;
    // A copy, so the callable stays alive through the wait even if the owner is destroyed.
    const auto send = m_owner ? m_owner->services().submitRequest : nullptr;
    try {
        auto sending = send ? send(std::move(request)) : m_api->submitReciterRequest(std::move(request));
        answer = co_await std::move(sending);
    } catch (const ApiException &e) {
        refused = e;
    } catch (...) {
        failed = true;
    }

    // The kept token is cleared even if the sheet was closed meanwhile, so one that went out with
    // an accepted request is not offered again.
    if (answer) {
        if (owner)
            owner->_clearCachedReciterCaptchaToken();
        if (shown()) {
            owner->presenter()->dismiss();
            owner->say(*answer);
        }
    } else if (refused && shown()) {
        const QString text = refused->message().trimmed();
        const QString lower = text.toLower();
        // A refusal that mentions the captcha, or any 403, drops the token and brings the
        // challenge back. Other refusals keep the token for the next try: a 500 saying "Server
        // busy" just shows that text.
        if (lower.contains(u"captcha"_s) || lower.contains(u"verification"_s) ||
            refused->statusCode() == 403) {
            forgetToken();
            owner->say(kCaptchaFailed);
        } else {
            owner->say(text.isEmpty() ? kRequestFailed : text);
        }
    } else if (failed && shown()) {
        owner->say(kOtherFailure);
    }
    // dismiss() above may have led to the form's removal, so the pointer is tested again.
    if (self) {
        m_submitting = false;
        Q_EMIT stateChanged();
    }
}

} // namespace vorlan
