#pragma once

#include "app/core/errors.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace vorlan {

// The captcha could not be solved on this device; the message is a sentence for the user.
class TurnstileSolveException : public Error {
public:
    using Error::Error;
};

// The challenge component's own failure; its message may be shown to the user.
class TurnstileChallengeError : public Error {
public:
    using Error::Error;
};

// One invisible Turnstile challenge, hosted by the embedded web view. It is created for a single
// solve and disposed afterwards.
class TurnstileChallenge {
public:
    virtual ~TurnstileChallenge() = default;
    // The token, or none. May fail with TurnstileChallengeError, TimeoutError or a web page error.
    // A request still running when dispose() is called must finish soon after.
    virtual QCoro::Task<std::optional<QString>> requestToken() = 0;
    virtual QCoro::Task<void> dispose() = 0;
};

// Creates a challenge for the page origin, site key and action name.
using TurnstileChallengeFactory = std::function<std::unique_ptr<TurnstileChallenge>(
    const QUrl &baseUrl, const QString &siteKey, const QString &action)>;

// Obtains a Turnstile token without showing anything. Keeps no state between calls.
class TurnstileService {
public:
    static inline const QString kAction = QStringLiteral("reciter_request");
    static constexpr std::chrono::milliseconds kTokenWait = std::chrono::seconds(20);

    static inline const QString kSiteKeyMissing = QStringLiteral("Turnstile site key is missing.");
    static inline const QString kVerificationFailed =
        QStringLiteral("Captcha verification failed. Please retry.");
    static inline const QString kTimedOut = QStringLiteral("Captcha challenge timed out. Please retry.");

    // The origin the challenge page claims: the address with its path replaced by "/", or
    // "http://localhost/" when it has no scheme or no host.
    static QString _normalizeBaseUrl(const QString &address);

    // A token that the caller brought, or none when it is absent or blank (a blank token is no
    // token and must not skip the challenge).
    static std::optional<QString> presentToken(const std::optional<QString> &token);

    // The trimmed token, or TurnstileSolveException; failures of the web page propagate. Uses the
    // installed challenge factory, and PluginUnavailableError when none is installed.
    static QCoro::Task<QString> solveToken(QString baseAddress, QString siteKey);
    static QCoro::Task<QString> solveToken(QString baseAddress, QString siteKey,
                                           TurnstileChallengeFactory factory,
                                           std::chrono::milliseconds wait = kTokenWait);

    // The process-wide way to create challenges (the embedded web view installs it); answers the
    // one installed before.
    static TurnstileChallengeFactory setChallengeFactory(TurnstileChallengeFactory factory);
};

} // namespace vorlan
