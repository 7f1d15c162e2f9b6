#pragma once

#include "host/plugins/web_view_module.h"
#include "platform/web_view.h"

#include <QPluginLoader>

#include <chrono>
#include <functional>

namespace vorlan::plugins {

// What decides whether the web engine can start in this process. Chromium ends the whole process
// when its sandbox cannot start (as root, or where user namespaces are refused) unless the sandbox
// is switched off by QTWEBENGINE_DISABLE_SANDBOX or "--no-sandbox".
struct WebEngineStartFacts {
    bool root = false;
    bool sandboxSwitchedOff = false;
    // Asked only when the answer matters: whether this process may make a user namespace.
    std::function<bool()> userNamespaces;

    static WebEngineStartFacts ofThisProcess();
};

// Why the web engine must not start, or "" when it can.
QString webEngineStartRefusal(const WebEngineStartFacts &facts);

struct WebViewSettings {
    // The provider's script; tests point it at a local imitation.
    QUrl providerScript = defaultProviderScript();
    // How long the page waits for that script before it reports a load time-out.
    std::chrono::milliseconds scriptLoadBound = std::chrono::seconds(15);
    // Empty: the module beside the executable, else the one in the build tree.
    QString modulePath;

    static QUrl defaultProviderScript();
    // The defaults, with VORLAN_CAPTCHA_SCRIPT_URL (an http(s) address) as the provider's script.
    static WebViewSettings fromEnvironment();
};

// The address a challenge page is given: an http(s) address with a host in the form the web
// engine reports it (a bare origin ends in "/"), anything else "http://localhost/", so that no
// page runs the provider's script with a local file's origin.
QUrl challengePageAddress(const QUrl &requested);

// Whether a frame of the challenge page at `page` may go to `url`: the top frame stays on the page,
// inner frames go only to the provider's origin (or stay empty).
bool challengeMayNavigate(const QUrl &url, bool mainFrame, const QUrl &page, const QUrl &provider);

// A report of the challenge page: "ready", "token:<token>", "error:<text>" or "timeout", split on
// its first colon. Any other kind is Unknown and is dropped.
struct ChallengeReport {
    enum class Kind { Ready, Token, Error, Timeout, Unknown };
    Kind kind = Kind::Unknown;
    QString detail;
};
ChallengeReport parseChallengeReport(const QString &report);

// The embedded web view on Qt WebEngine, which lives in a module loaded at the first challenge.
class WebEngineWebView final : public platform::WebView {
    Q_OBJECT
public:
    static constexpr const char *kModuleFile = "libvorlan_webview.so";
    static QString defaultModulePath();

    explicit WebEngineWebView(WebViewSettings settings = {}, QObject *parent = nullptr);

    std::unique_ptr<platform::WebChallenge> createChallenge(const platform::WebChallengeOptions &options,
                                                            QQuickItem *host) override;

    // Whether the web engine module has been loaded (it stays loaded for the process).
    bool moduleLoaded() const { return m_module != nullptr; }

private:
    WebViewModule *module();

    WebViewSettings m_settings;
    QString m_refusal;
    QPluginLoader m_loader;
    WebViewModule *m_module = nullptr;
};

} // namespace vorlan::plugins
