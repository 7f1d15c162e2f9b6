/*
 * Serves captcha challenges through a web engine module that is loaded on first use.
 * createChallenge() checks its arguments, obtains the module, hands it the page's address,
 * settings and two callbacks, and attaches the returned frame to a ModuleChallenge. From then on
 * token requests go into the page as script, and the page's reports come back as text that is
 * parsed and turned into signals. The sandbox check has to come before the module load, and a
 * refusal is kept, so later challenges fail with the same reason without another check.
 */
#include "host/plugins/webengine_web_view.h"

#include "app/core/log.h"
#include "host/plugins/lazy_module.h"
#include "platform/platform_error.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QPointer>

#include <cerrno>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlan::plugins {
namespace {

using Json = nlohmann::ordered_json;

const QString kLoopbackPage = QStringLiteral("http://localhost/");

// An empty URL is not valid, so an unset page address or environment variable fails here too.
bool isWebAddress(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// A missing port counts as the scheme's default: https without a port matches https with port 443,
// but not port 8443. Two addresses that are not http(s) never match, even when they are equal.
bool sameOrigin(const QUrl &a, const QUrl &b) {
    const auto defaultPort = [](const QUrl &url) {
        return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return isWebAddress(a) && isWebAddress(b) && a.scheme().toLower() == b.scheme().toLower() &&
           a.host().toLower() == b.host().toLower() && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

std::string utf8(const QString &text) {
    return text.toStdString();
}

// The page's settings as a script literal; "</" is broken up so no value can end the page's script.
QString pageConfig(const platform::WebChallengeOptions &options, const QUrl &script,
                   std::chrono::milliseconds loadBound) {
    Json config = {
        {"siteKey", utf8(options.siteKey)},
        {"action", utf8(options.action)},
        {"visible", options.visible},
        {"size", utf8(options.size)},
        {"theme", utf8(options.theme)},
        {"language", utf8(options.language)},
        {"retryInterval", options.retryInterval.count()},
        {"scriptUrl", utf8(script.toString(QUrl::FullyEncoded))},
        {"loadTimeout", loadBound.count()},
    };
    // The -1 keeps the literal on one line, and the last argument escapes everything outside
    // ASCII, so the text does not depend on the encoding the page is read with.
    QString literal = QString::fromStdString(config.dump(-1, ' ', true));
    // JavaScript reads "\/" inside a string as "/", so the page still gets the original value.
    literal.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    return literal;
}

// Joins one page frame to the signals of a challenge. A token request made before the page is
// ready is remembered as a single flag, so several early requests become one.
class ModuleChallenge final : public platform::WebChallenge {
public:
    ModuleChallenge() = default;
    ~ModuleChallenge() override {
        // There is no frame when createFrame() failed and the half-built challenge is thrown away.
        if (m_frame)
            m_frame->retire();
    }

    void attach(ChallengeFrame *frame) { m_frame = frame; }

    bool isReady() const override { return m_ready; }
    void requestToken() override {
        if (m_ready && m_frame)
            m_frame->runScript(QStringLiteral("window.vorlanRequestToken()"));
        else
            m_tokenWanted = true;
    }

    void onReport(const QString &text) {
        const ChallengeReport report = parseChallengeReport(text);
        switch (report.kind) {
        case ChallengeReport::Kind::Ready:
            // A repeated "ready" is ignored, so readyChanged() is emitted once.
            if (m_ready)
                return;
            // Set before the signal, so a slot that reads isReady() or calls requestToken()
            // already finds the challenge ready.
            m_ready = true;
            Q_EMIT readyChanged();
            // The flag is cleared before the call, so one remembered request is not sent again
            // later.
            if (std::exchange(m_tokenWanted, false))
                requestToken();
            break;
        case ChallengeReport::Kind::Token:
            Q_EMIT tokenReceived(report.detail);
            break;
        case ChallengeReport::Kind::Error:
            Q_EMIT failed(report.detail);
            break;
        case ChallengeReport::Kind::Timeout:
            Q_EMIT loadTimedOut();
            break;
        case ChallengeReport::Kind::Unknown:
            break;
        }
    }

private:
    // Not deleted here: retire() hands the frame back, and it frees itself from the event loop.
    ChallengeFrame *m_frame = nullptr;
    bool m_ready = false;
    bool m_tokenWanted = false;
};

} // namespace

QUrl WebViewSettings::defaultProviderScript() {
    return QUrl(QStringLiteral("https://challenges.cloudflare.com/turnstile/v0/api.js?render=explicit"));
}

WebViewSettings WebViewSettings::fromEnvironment() {
    WebViewSettings settings;
    const QUrl script(qEnvironmentVariable("VORLAN_CAPTCHA_SCRIPT_URL"));
    // An unset or unusable variable leaves the default script in place.
    if (isWebAddress(script))
        settings.providerScript = script;
    return settings;
}

QUrl challengePageAddress(const QUrl &requested) {
    if (!isWebAddress(requested))
        return QUrl(kLoopbackPage);
    // As the web engine writes the page's address back in its reports: a bare origin gets its
    // "/", a default port goes, and no fragment.
    QUrl page = requested.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    if (page.path().isEmpty())
        page.setPath(QStringLiteral("/"));
    // challengeReportIn() compares addresses as text, so ":443" left on an https address would not
    // match the same address written without it. Port -1 is QUrl's "no port".
    const bool https = page.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (page.port() == (https ? 443 : 80))
        page.setPort(-1);
    return page;
}

// "error:a:b" gives Error with the detail "a:b", and "ready" gives Ready with an empty detail.
// Kinds are matched exactly, including case; anything else keeps the default Unknown.
ChallengeReport parseChallengeReport(const QString &report) {
    const qsizetype colon = report.indexOf(QLatin1Char(':'));
    const QStringView kind = colon < 0 ? QStringView(report) : QStringView(report).left(colon);
    ChallengeReport parsed;
    if (colon >= 0)
        parsed.detail = report.mid(colon + 1);
    if (kind == QLatin1String("ready"))
        parsed.kind = ChallengeReport::Kind::Ready;
    else if (kind == QLatin1String("token"))
        parsed.kind = ChallengeReport::Kind::Token;
    else if (kind == QLatin1String("error"))
        parsed.kind = ChallengeReport::Kind::Error;
    else if (kind == QLatin1String("timeout"))
        parsed.kind = ChallengeReport::Kind::Timeout;
    return parsed;
}

bool challengeMayNavigate(const QUrl &url, bool mainFrame, const QUrl &page, const QUrl &provider) {
    // Only the fragment may differ, so jumps within the page pass, while another path or query
    // counts as leaving it.
    if (mainFrame)
        return url.adjusted(QUrl::RemoveFragment) == page.adjusted(QUrl::RemoveFragment);
    // These two have no host, so the origin test below would refuse them; "srcdoc" is the address
    // of a frame whose content is given inline.
    if (url.scheme() == QLatin1String("about"))
        return url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc");
    return sameOrigin(url, provider);
}

namespace {

// Whole arguments are compared, so a longer switch that merely begins with this text does not
// count.
bool hasNoSandboxSwitch(const QStringList &arguments) {
    return arguments.contains(QLatin1String("--no-sandbox"));
}

// The test Chromium's namespace sandbox makes itself, in a child that only asks and leaves.
bool canMakeUserNamespace() {
    // unshare() would change this process itself, and the kernel refuses a new user namespace to a
    // process with several threads. A forked child has just the calling thread, and its namespaces
    // vanish with it.
    const pid_t child = fork();
    if (child < 0)
        return false;
    // _exit() skips exit handlers and the flushing of buffers copied from the parent, which would
    // otherwise run or be written twice.
    if (child == 0)
        _exit(unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    // A signal can interrupt the wait; it is then repeated, so the child is still collected.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A child ended by a signal has no exit code and counts as a refusal.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

WebEngineStartFacts WebEngineStartFacts::ofThisProcess() {
    WebEngineStartFacts facts;
    facts.root = geteuid() == 0;
    const QStringList flags =
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The command line can be read through Qt only once the application object exists; before
    // that, the two environment variables alone decide.
    facts.sandboxSwitchedOff =
        qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || hasNoSandboxSwitch(flags) ||
        (QCoreApplication::instance() && hasNoSandboxSwitch(QCoreApplication::arguments()));
    // Stored, not called, so the fork happens only if webEngineStartRefusal() gets as far as
    // asking.
    facts.userNamespaces = &canMakeUserNamespace;
    return facts;
}

QString webEngineStartRefusal(const WebEngineStartFacts &facts) {
    // The order matters: with the sandbox off, neither root nor missing namespaces stand in the
    // way, and root is refused without a fork. A missing probe counts as a refusal.
    if (facts.sandboxSwitchedOff)
        return {};
    if (facts.root)
        return QStringLiteral("the web engine's sandbox does not run as root");
    if (!facts.userNamespaces || !facts.userNamespaces())
        return QStringLiteral("the web engine's sandbox cannot make a user namespace here");
    return {};
}

QString WebEngineWebView::defaultModulePath() {
    return lazyModulePath(QString::fromLatin1(kModuleFile), QStringLiteral(VORLAN_WEBVIEW_MODULE));
}

WebEngineWebView::WebEngineWebView(WebViewSettings settings, QObject *parent)
    : WebView(parent), m_settings(std::move(settings)) {
    if (m_settings.modulePath.isEmpty())
        m_settings.modulePath = defaultModulePath();
}

// The module stays loaded once it is: Qt keeps plug-in libraries for the process.
// The sandbox is checked first, once: a web engine that cannot start it ends the process.
WebViewModule *WebEngineWebView::module() {
    // A loaded module or a refusal is final. A failed load leaves both unset, so the next
    // challenge tries again.
    if (m_module || !m_refusal.isEmpty())
        return m_module;
    m_refusal = webEngineStartRefusal(WebEngineStartFacts::ofThisProcess());
    if (!m_refusal.isEmpty()) {
        logLine(QStringLiteral("[captcha] web view not started: ") + m_refusal);
        return nullptr;
    }
    m_module = loadLazyModule<WebViewModule>(m_loader, m_settings.modulePath,
                                             QStringLiteral("[captcha] web view module"));
    return m_module;
}

std::unique_ptr<platform::WebChallenge>
WebEngineWebView::createChallenge(const platform::WebChallengeOptions &options, QQuickItem *host) {
    // Checked before module(), so a wrong call does not load the web engine.
    if (options.visible && !host)
        throw platform::PlatformError(QStringLiteral("no_host"),
                                      QStringLiteral("a visible challenge needs an item to fill"));
    WebViewModule *engine = module();
    // An empty refusal here means the sandbox check passed and the load failed, so the loader
    // holds the reason.
    if (!engine)
        throw platform::PlatformError(QStringLiteral("web_view_unavailable"),
                                      QStringLiteral("the embedded web view is not available: ") +
                                          (m_refusal.isEmpty() ? m_loader.errorString() : m_refusal));
    auto challenge = std::make_unique<ModuleChallenge>();
    const QUrl page = challengePageAddress(options.pageUrl);
    const QUrl provider = m_settings.providerScript;
    ChallengePage setup;
    setup.address = page;
    setup.config = pageConfig(options, provider, m_settings.scriptLoadBound);
    // Both addresses are captured by value, because the frame may ask long after this method has
    // returned.
    setup.allowNavigation = [page, provider](const QUrl &url, bool mainFrame) {
        return challengeMayNavigate(url, mainFrame, page, provider);
    };
    // The frame reports on the event loop; a report after the challenge went is dropped.
    setup.report = [target = QPointer<ModuleChallenge>(challenge.get())](const QString &report) {
        if (target)
            target->onReport(report);
    };
    QString error;
    // An invisible challenge gets no host even if the caller gave one, so its page is headless.
    ChallengeFrame *frame = engine->createFrame(std::move(setup), options.visible ? host : nullptr, &error);
    if (!frame)
        throw platform::PlatformError(QStringLiteral("web_view_unavailable"), error);
    challenge->attach(frame);
    return challenge;
}

} // namespace vorlan::plugins
