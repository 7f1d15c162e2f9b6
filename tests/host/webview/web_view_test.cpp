/*
 * Runs the web view plug-in's challenges in the real engine against local fake servers, one of
 * which serves an imitation of the provider's script. The imitation packs the options it was given
 * into the token, so comparing one string checks the page address and every option at once.
 * Signals are gathered in order as text and compared with the exact expected sequence. Further
 * tests cover the app's own solve through the plug-in registry, the late loading of the engine,
 * the sandbox rule and a missing module. The checks that no engine is mapped look at the whole
 * process, so they need one in which no earlier test has loaded it.
 */
#include "web_view_test_log.h"

#include "app/services/turnstile_service.h"
#include "app/services/turnstile_web_view_challenge.h"
#include "fake_http_server.h"
#include "host/plugins/register_plugins.h"
#include "host/plugins/webengine_web_view.h"
#include "platform/platform_error.h"
#include "platform/plugin_registry.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace vorlan::test {
namespace {

using namespace std::chrono_literals;

// WebEngine starts in seconds, more on a busy machine.
constexpr auto kEngineBound = 30s;

// The provider's script as far as the page uses it. A token names what the widget was given:
// "tok|<page address>|<site key>|<action>|<theme>|<size>|<language>|<retry interval>|<execution>".
QByteArray providerScript(const QByteArray &solve) {
    // The argument becomes the body of the inner solve(opts), so it can use opts and
    // describe(opts). With execution "execute" it runs when execute() is called, otherwise 50 ms
    // after render().
    return R"JS(
window.turnstile = (function () {
  var widgets = {};
  var count = 0;
  function describe(opts) {
    return ["tok", location.href, opts.sitekey, opts.action || "", opts.theme, opts.size,
            opts.language, String(opts["retry-interval"]), opts.execution || "render"].join("|");
  }
  function solve(opts) {
)JS" + solve +
           R"JS(
  }
  return {
    render: function (el, opts) {
      var id = "w" + (++count);
      widgets[id] = opts;
      if (opts.execution !== "execute")
        setTimeout(function () { solve(opts); }, 50);
      return id;
    },
    execute: function (id) { setTimeout(function () { solve(widgets[id]); }, 50); }
  };
})();
)JS";
}

enum class Outcome { Token, Error, LoadTimeout };

struct ChallengeCase {
    const char *name;
    const char *script; // path of the imitation on the fake server
    bool visible;
    const char *pageUrl;
    const char *action;
    Outcome outcome;
    const char *expected; // the token, or the error text
};

const ChallengeCase kCases[] = {
    {"visible_ready_then_token", "/token.js", true, "http://localhost:4321/request", "", Outcome::Token,
     "tok|http://localhost:4321/request|site-key||dark|normal|auto|8000|render"},
    // A bare origin, as the development backend's base is, reports as its "/" page.
    {"visible_bare_origin", "/token.js", true, "http://localhost:4321", "", Outcome::Token,
     "tok|http://localhost:4321/|site-key||dark|normal|auto|8000|render"},
    {"visible_error_text", "/error.js", true, "http://localhost:4321/", "", Outcome::Error, "110200"},
    {"script_never_loads", "/hang.js", false, "http://localhost:4321/", "reciter_request",
     Outcome::LoadTimeout, ""},
    {"headless_token_on_request", "/token.js", false, "https://localhost:4321/", "reciter_request",
     Outcome::Token, "tok|https://localhost:4321/|site-key|reciter_request|dark|normal|auto|8000|execute"},
    {"file_page_address", "/token.js", false, "file:///etc/passwd", "reciter_request", Outcome::Token,
     "tok|http://localhost/|site-key|reciter_request|dark|normal|auto|8000|execute"},
    {"script_page_address", "/token.js", false, "javascript:alert(document.cookie)", "", Outcome::Token,
     "tok|http://localhost/|site-key||dark|normal|auto|8000|execute"},
    {"navigation_elsewhere_refused", "/navigate.js", true, "http://localhost:4321/", "", Outcome::Token,
     "tok|http://localhost:4321/|site-key||dark|normal|auto|8000|render"},
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ChallengeCase &c, std::ostream *os) {
    *os << c.name;
}

class WebViewChallenge : public ::testing::TestWithParam<ChallengeCase> {
protected:
    void SetUp() override {
        // Another origin: the same host on another port.
        m_elsewhere.setFallback(
            [](const FakeRequest &) { return FakeResponse::text(200, "<p>elsewhere</p>", "text/html"); });
        const QByteArray away = m_elsewhere.baseUrl().toString().toUtf8();
        m_provider.on("GET", "/token.js", js("opts.callback(describe(opts));"));
        m_provider.on("GET", "/error.js", js("opts['error-callback']('110200');"));
        // No answer comes, so the script load bound from settings() has to end the wait.
        m_provider.on("GET", "/hang.js", FakeResponse::hang());
        // Tries a frame, a popup and, after 100 ms, a move of the page itself. The token follows
        // at 1500 ms, so it arrives only if the page has survived all three attempts.
        m_provider.on("GET", "/navigate.js",
                      js("var frame = document.createElement('iframe');\n"
                         "frame.src = '" +
                         away +
                         "/frame';\n"
                         "document.body.appendChild(frame);\n"
                         "window.open('" +
                         away +
                         "/popup');\n"
                         "setTimeout(function () { location.href = '" +
                         away +
                         "/top'; }, 100);\n"
                         "setTimeout(function () { opts.callback(describe(opts)); }, 1500);"));
    }

    void TearDown() override {
        // The record is not cleared between tests, so this also looks at messages from earlier
        // tests in the same process.
        for (const QString &message : recordedQtMessages()) {
            EXPECT_FALSE(message.contains(QLatin1String("initialized from a plugin")))
                << message.toStdString();
            EXPECT_FALSE(message.contains(QLatin1String("tok|"))) << "a token reached the log";
        }
    }

    static FakeResponse js(const QByteArray &solve) {
        return FakeResponse::text(200, providerScript(solve), "text/javascript");
    }

    plugins::WebViewSettings settings(const char *script) const {
        plugins::WebViewSettings s;
        s.providerScript = m_provider.url(QString::fromLatin1(script));
        // Short, so the hanging script times out well within the 30 s allowed for the events.
        s.scriptLoadBound = 2s;
        return s;
    }

    FakeHttpServer m_provider;
    FakeHttpServer m_elsewhere;
};

TEST_P(WebViewChallenge, ReportsWhatTheProviderSays) {
    const ChallengeCase &c = GetParam();
    plugins::WebEngineWebView webView(settings(c.script));

    QQmlEngine engine;
    QQuickWindow window;
    window.resize(400, 200);
    // Declared after the engine and the window, so an early return from a failed assertion
    // destroys the item before them.
    std::unique_ptr<QQuickItem> host;
    if (c.visible) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: 320; height: 100 }", QUrl());
        // The cast gives null both when creation fails and when the root is not an item; the
        // assertion below catches either.
        host.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(host) << component.errorString().toStdString();
        // Sets the visual parent only; the unique_ptr keeps ownership of the item.
        host->setParentItem(window.contentItem());
        window.show();
    }

    platform::WebChallengeOptions options;
    options.pageUrl = QUrl(QString::fromLatin1(c.pageUrl));
    options.siteKey = QStringLiteral("site-key");
    options.action = QString::fromLatin1(c.action);
    options.visible = c.visible;
    // For headless cases the host is null.
    std::unique_ptr<platform::WebChallenge> challenge = webView.createChallenge(options, host.get());
    ASSERT_TRUE(challenge);

    // Connected before the event loop runs again, so signals that come through it are recorded
    // from the first one on.
    QStringList events;
    QObject::connect(challenge.get(), &platform::WebChallenge::readyChanged, [&] {
        events << (challenge->isReady() ? QStringLiteral("ready") : QStringLiteral("not ready"));
    });
    QObject::connect(challenge.get(), &platform::WebChallenge::tokenReceived,
                     [&](const QString &token) { events << QStringLiteral("token ") + token; });
    QObject::connect(challenge.get(), &platform::WebChallenge::failed,
                     [&](const QString &error) { events << QStringLiteral("error ") + error; });
    QObject::connect(challenge.get(), &platform::WebChallenge::loadTimedOut,
                     [&] { events << QStringLiteral("timeout"); });
    // A headless widget waits for execute(), so a token has to be asked for; a visible one solves
    // by itself after rendering.
    if (!c.visible)
        challenge->requestToken();

    QStringList expected;
    switch (c.outcome) {
    case Outcome::Token:
        expected = {QStringLiteral("ready"), QStringLiteral("token ") + QLatin1String(c.expected)};
        break;
    case Outcome::Error:
        expected = {QStringLiteral("ready"), QStringLiteral("error ") + QLatin1String(c.expected)};
        break;
    case Outcome::LoadTimeout:
        // No "ready" and no "error" may come along with the timeout.
        expected = {QStringLiteral("timeout")};
        break;
    }
    // Waits for the number of events, not their content, so a wrong event ends the wait early and
    // is shown in the comparison below.
    EXPECT_TRUE(waitUntil([&] { return events.size() >= expected.size(); }, kEngineBound))
        << events.join(", ").toStdString();
    // Anything refused would have arrived by now.
    spinFor(300ms);
    EXPECT_EQ(events.join(QStringLiteral("\n")).toStdString(),
              expected.join(QStringLiteral("\n")).toStdString());
    // The streamed text is evaluated only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_EQ(m_elsewhere.requests().size(), 0) << m_elsewhere.requests().first().path.toStdString();

    // The challenge was given the host item, so it goes first. Spinning the event loop afterwards
    // lets deferred clean-up run while the window and the engine still exist.
    challenge.reset();
    host.reset();
    spinFor(100ms);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebViewChallenge, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The app's invisible solve, on the real plug-in and its headless page.
TEST(WebViewTurnstile, SolvesThroughTheRegisteredWebViewWithinTheTokenWait) {
    FakeHttpServer provider;
    // The token is padded with blanks, as is the site key below, and the expected text has
    // neither: both must be trimmed on the way.
    provider.on("GET", "/token.js",
                FakeResponse::text(200, providerScript("opts.callback('  ' + describe(opts) + '  ');"),
                                   "text/javascript"));
    plugins::WebViewSettings settings;
    settings.providerScript = provider.url(QStringLiteral("/token.js"));
    platform::PluginRegistry registry;
    registry.registerPlugin(QString::fromLatin1(platform::keys::kWebView),
                            std::make_unique<plugins::WebEngineWebView>(settings));

    // The outer limit is 5 s longer than the service's own wait, so the service's timeout would
    // come first. From the address "/api/v1?x=1" the path is dropped and the query kept, which
    // gives "/?x=1".
    const QString token =
        runTask(TurnstileService::solveToken(QStringLiteral("http://localhost:4321/api/v1?x=1"),
                                             QStringLiteral(" site-key "), webViewChallengeFactory(registry)),
                TurnstileService::kTokenWait + 5s);
    EXPECT_EQ(token,
              QStringLiteral(
                  "tok|http://localhost:4321/?x=1|site-key|reciter_request|dark|normal|auto|8000|execute"));
    for (const QString &message : recordedQtMessages())
        EXPECT_FALSE(message.contains(token)) << "the token reached the log";
}

// Linux lists each mapped library by path in this file, so the search finds the engine however it
// was loaded. If the file cannot be read, the answer is the same as for an engine not loaded.
bool webEngineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

// Registering the plug-ins and the app's challenge factory loads no web engine; the first
// challenge does.
TEST(WebViewStartup, LoadsTheWebEngineOnlyForTheFirstChallenge) {
    TempDir dir;
    platform::PluginRegistry registry;
    plugins::registerGeneratedPlugins(registry, {dir.file("prefs.sqlite")});
    const TurnstileChallengeFactory factory = webViewChallengeFactory(registry);
    // Fetching the web view from the registry must not load the engine either, so this comes
    // before the first check.
    auto *webView = registry.get<platform::WebView>();
    ASSERT_NE(webView, nullptr);
    EXPECT_FALSE(webEngineMapped());

    std::unique_ptr<TurnstileChallenge> challenge = factory(
        QUrl(QStringLiteral("http://localhost/")), QStringLiteral("site-key"), TurnstileService::kAction);
    ASSERT_TRUE(challenge);
    EXPECT_TRUE(webEngineMapped());
    // Runs the disposal to its end while the registry and the plug-in it holds are still alive.
    runTask(challenge->dispose());
}

// Chromium ends the process when its sandbox cannot start; the plug-in must not start it there.
TEST(WebViewStartup, TheEngineStartsOnlyWhereItsSandboxCanOrIsSwitchedOff) {
    struct Case {
        bool root;
        bool switchedOff;
        bool namespaces;
        bool starts;
    };
    // Root without the switch is refused even where namespaces work; with the switch, the engine
    // starts in both rows that lack them. An ordinary user without the switch depends on
    // namespaces alone.
    const Case cases[] = {
        {true, false, true, false},   {true, true, false, true},  {false, false, true, true},
        {false, false, false, false}, {false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "root " << c.root << ", off " << c.switchedOff << ", namespaces " << c.namespaces);
        plugins::WebEngineStartFacts facts;
        facts.root = c.root;
        facts.sandboxSwitchedOff = c.switchedOff;
        // Captures the loop's case by reference, which is fine because facts ends with the same
        // iteration.
        facts.userNamespaces = [&] { return c.namespaces; };
        // An empty refusal text means that the engine may start.
        EXPECT_EQ(plugins::webEngineStartRefusal(facts).isEmpty(), c.starts);
    }
}

TEST(WebViewStartup, AMissingEngineModuleIsAnErrorNotACrash) {
    plugins::WebViewSettings settings;
    settings.modulePath = QStringLiteral("/nonexistent/libvorlan_webview.so");
    plugins::WebEngineWebView webView(settings);
    platform::WebChallengeOptions options;
    options.siteKey = QStringLiteral("site-key");
    try {
        webView.createChallenge(options, nullptr);
        // Reached only if nothing was thrown; an exception of another type leaves the test body
        // and fails it as well.
        ADD_FAILURE() << "no error";
    } catch (const platform::PlatformError &e) {
        EXPECT_EQ(e.code(), QStringLiteral("web_view_unavailable"));
    }
    EXPECT_FALSE(webEngineMapped());
}

} // namespace
} // namespace vorlan::test
