/*
 * Drives a token solve through the web view path with a scripted page in place of a real one. Each
 * case puts a fake web view into a registry, hands the registry's challenge factory to the solve,
 * and runs the task until it yields a token or throws. The fake view keeps the options it was
 * asked for and a weak pointer to the page it made, so once the solve has ended the test can check
 * both the request and the page's destruction. A last test runs the same solve against an empty
 * registry.
 */
#include "app/core/errors.h"
#include "app/services/turnstile_service.h"
#include "app/services/turnstile_web_view_challenge.h"
#include "platform/plugin_registry.h"
#include "platform/web_view.h"

#include "task_runner.h"

#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace vorlan {
namespace {

using test::runTask;
using namespace std::chrono_literals;

// A page that answers a token request with one scripted report on the next event-loop turn.
class ScriptedChallenge final : public platform::WebChallenge {
public:
    explicit ScriptedChallenge(std::function<void(ScriptedChallenge &)> answer)
        : m_answer(std::move(answer)) {}
    bool isReady() const override { return true; }
    void requestToken() override {
        // The challenge itself is the timer's context, so a page destroyed before the next turn
        // never runs its answer. Waiting a turn also lets requestToken() return before a signal is
        // emitted.
        QTimer::singleShot(0, this, [this] {
            // An empty function means the page stays silent, which is how the "no_answer" case is
            // made.
            if (m_answer)
                m_answer(*this);
        });
    }

private:
    std::function<void(ScriptedChallenge &)> m_answer;
};

class ScriptedWebView final : public platform::WebView {
public:
    std::function<void(ScriptedChallenge &)> answer;
    platform::WebChallengeOptions seen;
    // Becomes null by itself when the challenge is destroyed, although the caller owns the
    // challenge through a unique_ptr.
    QPointer<ScriptedChallenge> last;

    std::unique_ptr<platform::WebChallenge> createChallenge(const platform::WebChallengeOptions &options,
                                                            QQuickItem *) override {
        seen = options;
        auto challenge = std::make_unique<ScriptedChallenge>(answer);
        last = challenge.get();
        return challenge;
    }
};

struct SolveCase {
    const char *name;
    std::function<void(ScriptedChallenge &)> answer;
    const char *token;   // the solved token, or null
    const char *message; // else the TurnstileSolveException's message
};

void PrintTo(const SolveCase &c, std::ostream *os) {
    *os << c.name;
}

class TurnstileWebViewChallengeTest : public ::testing::TestWithParam<SolveCase> {};

TEST_P(TurnstileWebViewChallengeTest, TurnsThePagesReportsIntoTheSolveOutcome) {
    const SolveCase &c = GetParam();
    platform::PluginRegistry registry;
    auto owned = std::make_unique<ScriptedWebView>();
    // Taken before the move empties the unique_ptr. The registry holds the view from then on and
    // lives to the end of the test, so the pointer stays valid for the checks after the solve.
    ScriptedWebView *webView = owned.get();
    webView->answer = c.answer;
    registry.registerPlugin(QString::fromLatin1(platform::keys::kWebView), std::move(owned));

    // The 300ms limit keeps the case with a silent page short.
    auto solve = TurnstileService::solveToken(QStringLiteral("https://example.org/x"), QStringLiteral("key"),
                                              webViewChallengeFactory(registry), 300ms);
    if (c.token) {
        EXPECT_EQ(runTask(std::move(solve)), QString::fromLatin1(c.token));
    } else {
        // Written out instead of EXPECT_THROW because the message is checked too. A solve that
        // returns normally reaches ADD_FAILURE, and an exception of another type leaves the test
        // body and fails it.
        try {
            runTask(std::move(solve));
            ADD_FAILURE() << "no failure";
        } catch (const TurnstileSolveException &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
    // A headless page for the one action, gone once the solve ended.
    EXPECT_FALSE(webView->seen.visible);
    EXPECT_EQ(webView->seen.action, TurnstileService::kAction);
    EXPECT_EQ(webView->seen.pageUrl, QUrl(QStringLiteral("https://example.org/")));
    EXPECT_TRUE(webView->last.isNull());
}

// The padded token " t0k " must come out as "t0k", and an error text made only of spaces must give
// way to the general sentence, while "110200" is passed on as it is.
INSTANTIATE_TEST_SUITE_P(
    Reports, TurnstileWebViewChallengeTest,
    ::testing::Values(
        SolveCase{"token", [](ScriptedChallenge &c) { Q_EMIT c.tokenReceived(QStringLiteral(" t0k ")); },
                  "t0k", nullptr},
        SolveCase{"error_text", [](ScriptedChallenge &c) { Q_EMIT c.failed(QStringLiteral("110200")); },
                  nullptr, "110200"},
        SolveCase{"blank_error", [](ScriptedChallenge &c) { Q_EMIT c.failed(QStringLiteral("  ")); }, nullptr,
                  "Captcha verification failed. Please retry."},
        SolveCase{"load_timeout", [](ScriptedChallenge &c) { Q_EMIT c.loadTimedOut(); }, nullptr,
                  "Captcha challenge timed out. Please retry."},
        SolveCase{"no_answer", {}, nullptr, "Captcha verification failed. Please retry."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TurnstileWebViewChallengeFactory, WithoutAWebViewTheSolveFailsAsUnavailable) {
    // Nothing is registered, so the lookup of the web view has to surface as
    // PluginUnavailableError and not as a TurnstileSolveException.
    platform::PluginRegistry registry;
    EXPECT_THROW(
        runTask(TurnstileService::solveToken(QStringLiteral("https://example.org/"), QStringLiteral("key"),
                                             webViewChallengeFactory(registry))),
        platform::PluginUnavailableError);
}

} // namespace
} // namespace vorlan
