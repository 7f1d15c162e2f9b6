/*
 * Obtains a captcha token by creating a challenge through a replaceable factory, waiting for it a
 * limited time and then disposing of it. The short solveToken passes the installed factory to the
 * long one, which does the work. Errors are held until the challenge has been disposed of, then
 * raised in the form the caller should see. The installed factory is the only state shared between
 * calls.
 */
#include "app/services/turnstile_service.h"

#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "platform/plugin_kinds.h"
#include "platform/plugin_registry.h"

namespace vorlan {
namespace {

const QString kLoopbackOrigin = QStringLiteral("http://localhost/");

// A function-local static is built on first use, so installing a factory does not depend on the
// order in which files initialise their globals.
TurnstileChallengeFactory &installedFactory() {
    static TurnstileChallengeFactory factory;
    return factory;
}

// What the challenge gave, failures included, so that the only time-out the wait can raise is
// its own.
struct TokenOutcome {
    // Both members empty means that the challenge finished without a token.
    std::optional<QString> token;
    std::exception_ptr error;
};

// Holds its own share of the challenge, and stores a TimeoutError from it as data, so solveToken
// can tell it from the time-out of withTimeout.
QCoro::Task<TokenOutcome> askForToken(std::shared_ptr<TurnstileChallenge> challenge) {
    TokenOutcome outcome;
    try {
        outcome.token = co_await challenge->requestToken();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace

QString TurnstileService::_normalizeBaseUrl(const QString &address) {
    QUrl url(address.trimmed());
    // "localhost:8080" also falls back: it parses as scheme "localhost" with no host.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return kLoopbackOrigin;
    url.setPath(QStringLiteral("/"));
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QString> TurnstileService::presentToken(const std::optional<QString> &token) {
    if (!token || token->trimmed().isEmpty())
        return std::nullopt;
    // Handed back as it came; the trimming serves only the blank test.
    return token;
}

QCoro::Task<QString> TurnstileService::solveToken(QString baseAddress, QString siteKey) {
    // The factory is copied into the call, so replacing the installed one does not affect a solve
    // under way.
    co_return co_await solveToken(std::move(baseAddress), std::move(siteKey), installedFactory());
}

QCoro::Task<QString> TurnstileService::solveToken(QString baseAddress, QString siteKey,
                                                  TurnstileChallengeFactory factory,
                                                  std::chrono::milliseconds wait) {
    const QString key = siteKey.trimmed();
    const QUrl origin(_normalizeBaseUrl(baseAddress));
    if (key.isEmpty())
        throw TurnstileSolveException(kSiteKeyMissing);
    if (!factory)
        throw platform::PluginUnavailableError(QString::fromLatin1(platform::keys::kWebView));
    const std::shared_ptr<TurnstileChallenge> challenge = factory(origin, key, kAction);
    if (!challenge)
        throw platform::PluginUnavailableError(QString::fromLatin1(platform::keys::kWebView));

    QString token;
    // A catch block cannot contain co_await, so the error is kept here until dispose() has run.
    std::exception_ptr failure;
    try {
        // The request keeps the challenge alive if it outlives the wait.
        std::optional<TokenOutcome> outcome;
        try {
            // When this wait runs out, outcome stays empty and the solve ends as
            // kVerificationFailed; kTimedOut is for a TimeoutError that the challenge itself
            // reported.
            outcome = co_await withTimeout(askForToken(challenge), wait);
        } catch (const TimeoutError &) {
            // No token within the wait.
        }
        if (outcome && outcome->error)
            std::rethrow_exception(outcome->error);
        if (outcome && outcome->token)
            token = outcome->token->trimmed();
        if (token.isEmpty())
            throw TurnstileSolveException(kVerificationFailed);
    } catch (const TimeoutError &) {
        failure = std::make_exception_ptr(TurnstileSolveException(kTimedOut));
    } catch (const TurnstileChallengeError &e) {
        const QString message = e.message().trimmed();
        failure = std::make_exception_ptr(
            TurnstileSolveException(message.isEmpty() ? kVerificationFailed : message));
    } catch (...) {
        failure = std::current_exception();
    }

    // Reached on success and failure alike. An error from dispose() counts only when the solve had
    // none, and it then replaces the token.
    try {
        co_await challenge->dispose();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return token;
}

// The returned factory lets a caller put the earlier one back.
TurnstileChallengeFactory TurnstileService::setChallengeFactory(TurnstileChallengeFactory factory) {
    return std::exchange(installedFactory(), std::move(factory));
}

} // namespace vorlan
