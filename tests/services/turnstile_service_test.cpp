/*
 * Checks how a Turnstile token is obtained: the origin and site key are cleaned, a factory makes a
 * challenge, its token is awaited for a limited time and the challenge is disposed. A fake
 * challenge takes its answer and delay from the test and records its calls in a shared log.
 * Expected failures must arrive as a TurnstileSolveException with a sentence for the user, while
 * others pass through unchanged.
 */
#include "app/core/errors.h"
#include "app/services/turnstile_service.h"
#include "platform/plugin_registry.h"

#include "task_runner.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <functional>

namespace vorlan {
namespace {

using test::runTask;
using namespace std::chrono_literals;

// What the fake challenges saw; it outlives them.
struct ChallengeLog {
    int created = 0;
    int disposed = 0;
    // Counts requests that got past their delay, including those whose answer then throws.
    int finishedRequests = 0;
    QUrl baseUrl;
    QString siteKey;
    QString action;
};

class FakeChallenge : public TurnstileChallenge {
public:
    FakeChallenge(std::shared_ptr<ChallengeLog> log, std::function<std::optional<QString>()> answer,
                  std::chrono::milliseconds delay)
        : m_log(std::move(log)), m_answer(std::move(answer)), m_delay(delay) {}

    QCoro::Task<std::optional<QString>> requestToken() override {
        // Without a delay the answer comes at once, with no suspension.
        if (m_delay.count() > 0)
            co_await QCoro::sleepFor(m_delay);
        // Reached after the wait through a member, so the challenge must still exist then, even if
        // the solver has long given up.
        ++m_log->finishedRequests;
        // An exception thrown by the answer travels through this task to whoever awaits it, which
        // is how the failure cases work.
        co_return m_answer();
    }
    QCoro::Task<void> dispose() override {
        ++m_log->disposed;
        co_return;
    }

private:
    std::shared_ptr<ChallengeLog> m_log;
    std::function<std::optional<QString>()> m_answer;
    std::chrono::milliseconds m_delay;
};

TurnstileChallengeFactory fakeFactory(std::shared_ptr<ChallengeLog> log,
                                      std::function<std::optional<QString>()> answer,
                                      std::chrono::milliseconds delay = 0ms) {
    // Everything is captured by value, since an installed factory can be called after the function
    // that made it has returned.
    return [log, answer, delay](const QUrl &baseUrl, const QString &siteKey, const QString &action) {
        ++log->created;
        log->baseUrl = baseUrl;
        log->siteKey = siteKey;
        log->action = action;
        return std::make_unique<FakeChallenge>(log, answer, delay);
    };
}

// Returns the message for comparison. Another kind of exception is not caught here and fails the
// test, and a solved token is reported as a failure as well.
QString solveMessage(QCoro::Task<QString> task) {
    try {
        runTask(std::move(task));
    } catch (const TurnstileSolveException &e) {
        return e.message();
    }
    ADD_FAILURE() << "no TurnstileSolveException";
    return {};
}

TEST(TurnstileServiceTest, NormalizesTheChallengeOrigin) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "http://localhost/"},
        {"   ", "http://localhost/"},
        {"api.example.org", "http://localhost/"},
        {"localhost:3000", "http://localhost/"},
        {"http://[broken", "http://localhost/"},
        {" https://api.example.org ", "https://api.example.org/"},
        {"https://user@api.example.org:8443/a/b?x=1&y=2#frag",
         "https://user@api.example.org:8443/?x=1&y=2#frag"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(TurnstileService::_normalizeBaseUrl(input), expected) << input.toStdString();
}

TEST(TurnstileServiceTest, ABlankSiteKeyFailsWithoutAChallenge) {
    auto log = std::make_shared<ChallengeLog>();
    EXPECT_EQ(solveMessage(TurnstileService::solveToken("https://api.example.org", "  \t",
                                                        fakeFactory(log, [] { return QString("t"); }))),
              "Turnstile site key is missing.");
    // The key is checked before the factory is called, so there is nothing to dispose.
    EXPECT_EQ(log->created, 0);
}

TEST(TurnstileServiceTest, ReturnsTheTrimmedTokenAndDisposesTheChallenge) {
    auto log = std::make_shared<ChallengeLog>();
    const QString token =
        runTask(TurnstileService::solveToken(" https://api.example.org/x?y=1 ", "  site-key ",
                                             fakeFactory(log, [] { return QString("  tok  "); })));
    EXPECT_EQ(token, "tok");
    EXPECT_EQ(log->created, 1);
    EXPECT_EQ(log->disposed, 1);
    // The path /x is gone but the query is kept.
    EXPECT_EQ(log->baseUrl, QUrl("https://api.example.org/?y=1"));
    EXPECT_EQ(log->siteKey, "site-key");
    // The caller gave no action; the service supplies this one itself.
    EXPECT_EQ(log->action, "reciter_request");
}

// The name becomes part of the test's name, so it must be unique and free of spaces.
struct FailureCase {
    const char *name;
    std::function<std::optional<QString>()> answer;
    QString message;
};

class TurnstileFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TurnstileFailureTest, BecomesASentenceAndStillDisposes) {
    auto log = std::make_shared<ChallengeLog>();
    EXPECT_EQ(solveMessage(TurnstileService::solveToken("https://api.example.org", "key",
                                                        fakeFactory(log, GetParam().answer))),
              GetParam().message);
    // The challenge must be disposed once, whether it returned nothing or threw.
    EXPECT_EQ(log->disposed, 1);
}

// A missing token, a blank one and a challenge error without text all end in the same general
// sentence. An error with text of its own is shown trimmed, and a timeout reported by the
// challenge has a separate sentence.
INSTANTIATE_TEST_SUITE_P(
    Failures, TurnstileFailureTest,
    ::testing::Values(FailureCase{"NoToken", [] { return std::optional<QString>(); },
                                  "Captcha verification failed. Please retry."},
                      FailureCase{"BlankToken", [] { return QString(" \n "); },
                                  "Captcha verification failed. Please retry."},
                      FailureCase{"ChallengeError",
                                  []() -> std::optional<QString> {
                                      throw TurnstileChallengeError("  Widget failed to load.  ");
                                  },
                                  "Widget failed to load."},
                      FailureCase{"ChallengeErrorWithoutMessage",
                                  []() -> std::optional<QString> { throw TurnstileChallengeError("   "); },
                                  "Captcha verification failed. Please retry."},
                      FailureCase{"ChallengeTimedOut",
                                  []() -> std::optional<QString> { throw TimeoutError(); },
                                  "Captcha challenge timed out. Please retry."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TurnstileServiceTest, OtherFailuresPropagateUnchangedAfterDisposal) {
    auto log = std::make_shared<ChallengeLog>();
    // A type the service does not translate, so it must arrive as it was thrown and not as a
    // TurnstileSolveException.
    auto pageError = []() -> std::optional<QString> { throw std::runtime_error("page crashed"); };
    EXPECT_THROW(
        runTask(TurnstileService::solveToken("https://api.example.org", "key", fakeFactory(log, pageError))),
        std::runtime_error);
    EXPECT_EQ(log->disposed, 1);
}

TEST(TurnstileServiceTest, NoTokenWithinTheWaitIsAFailedVerification) {
    auto log = std::make_shared<ChallengeLog>();
    // The challenge needs 400 ms but the solver waits 100, so the token comes too late and is not
    // used. Running out of this wait gives the general sentence, not the one for a challenge that
    // timed out.
    EXPECT_EQ(solveMessage(TurnstileService::solveToken("https://api.example.org", "key",
                                                        fakeFactory(
                                                            log, [] { return QString("late"); }, 400ms),
                                                        100ms)),
              "Captcha verification failed. Please retry.");
    // Disposal does not wait for the request, which is still asleep at this point.
    EXPECT_EQ(log->disposed, 1);
    // The late answer lands in a challenge that is still alive.
    EXPECT_TRUE(test::waitUntil([&] { return log->finishedRequests == 1; }));
}

TEST(TurnstileServiceTest, WithoutAnInstalledChallengeTheWebViewIsUnavailable) {
    // The factory is shared by the whole process. Setting one returns the one before it, which is
    // kept so that it can be put back at the end.
    const TurnstileChallengeFactory previous = TurnstileService::setChallengeFactory({});
    // With no factory argument the installed one is used, and here there is none.
    EXPECT_THROW(runTask(TurnstileService::solveToken("https://api.example.org", "key")),
                 platform::PluginUnavailableError);
    auto log = std::make_shared<ChallengeLog>();
    TurnstileService::setChallengeFactory(fakeFactory(log, [] { return QString("tok"); }));
    EXPECT_EQ(runTask(TurnstileService::solveToken("https://api.example.org", "key")), "tok");
    // Later tests in the same process would otherwise still get the fake challenge.
    TurnstileService::setChallengeFactory(previous);
}

TEST(TurnstileServiceTest, ABlankTokenCountsAsNone) {
    EXPECT_FALSE(TurnstileService::presentToken(std::nullopt));
    EXPECT_FALSE(TurnstileService::presentToken(QString()));
    EXPECT_FALSE(TurnstileService::presentToken(QString(" \t ")));
    // The check for blankness does not alter the token; its spaces remain, and solveToken returns
    // it trimmed.
    EXPECT_EQ(TurnstileService::presentToken(QString(" tok ")), QString(" tok "));
}

} // namespace
} // namespace vorlan
