/*
 * Adapts the signals of an embedded web page to the awaitable TurnstileChallenge interface.
 * requestToken connects the page's signals to a shared Pending, starts the page and waits; the
 * first answer fills Pending and settles it. dispose() and the destructor settle it too, so a
 * waiting request wakes without a token. The factory at the end builds such challenges from a
 * plug-in registry.
 */
#include "app/services/turnstile_web_view_challenge.h"

#include "app/core/async_helpers.h"
#include "app/core/errors.h"

namespace vorlan {

// Shared by the object and the waiting coroutine, so it outlives whichever goes first.
struct TurnstileWebViewChallenge::Pending {
    bool settled = false;
    std::optional<QString> token;
    std::exception_ptr error;
    detail::RaceSignal signal;
};

TurnstileWebViewChallenge::TurnstileWebViewChallenge(std::unique_ptr<platform::WebChallenge> challenge)
    : m_challenge(std::move(challenge)) {}

TurnstileWebViewChallenge::~TurnstileWebViewChallenge() {
    if (m_pending)
        settle(m_pending);
}

void TurnstileWebViewChallenge::settle(const std::shared_ptr<Pending> &pending) {
    if (pending->settled)
        return;
    // Set before the signal, because emitting can resume the waiter at once and lead back here.
    pending->settled = true;
    Q_EMIT pending->signal.settled();
}

QCoro::Task<std::optional<QString>> TurnstileWebViewChallenge::requestToken() {
    if (!m_challenge)
        co_return std::nullopt;
    auto pending = std::make_shared<Pending>();
    m_pending = pending;
    platform::WebChallenge *challenge = m_challenge.get();
    // The connections end with the page or with the wait, whichever goes first.
    const std::weak_ptr<Pending> weak = pending;
    // The handlers hold Pending weakly: its own signal object is the context of their connections,
    // so a strong pointer would keep it alive through itself. The first answer wins and later ones
    // are dropped.
    auto answer = [weak](std::optional<QString> token, std::exception_ptr error) {
        if (std::shared_ptr<Pending> p = weak.lock(); p && !p->settled) {
            // The result is stored before settling, since the woken coroutine reads it straight
            // away.
            p->token = std::move(token);
            p->error = std::move(error);
            settle(p);
        }
    };
    QObject::connect(challenge, &platform::WebChallenge::tokenReceived, &pending->signal,
                     [answer](const QString &token) { answer(token, nullptr); });
    QObject::connect(challenge, &platform::WebChallenge::failed, &pending->signal,
                     [answer](const QString &error) {
                         answer(std::nullopt, std::make_exception_ptr(TurnstileChallengeError(error)));
                     });
    QObject::connect(challenge, &platform::WebChallenge::loadTimedOut, &pending->signal, [answer] {
        answer(std::nullopt,
               std::make_exception_ptr(TimeoutError("the captcha challenge did not load in time")));
    });
    challenge->requestToken();
    // The page may have answered inside the call above. Its signal has then already fired, and
    // waiting for it would not end.
    if (!pending->settled)
        co_await qCoro(&pending->signal, &detail::RaceSignal::settled);
    // `this` may be gone by now; only `pending` is safe.
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return pending->token;
}

QCoro::Task<void> TurnstileWebViewChallenge::dispose() {
    // The page goes first, so it can no longer answer when the waiter is woken. Emptying m_pending
    // leaves the destructor nothing to settle.
    m_challenge.reset();
    if (std::shared_ptr<Pending> pending = std::exchange(m_pending, nullptr))
        settle(pending);
    co_return;
}

// The factory keeps a reference, so the registry must outlive it. The web view is looked up on
// each call, so one registered after the factory was made is still found.
TurnstileChallengeFactory webViewChallengeFactory(const platform::PluginRegistry &registry) {
    return [&registry](const QUrl &baseUrl, const QString &siteKey,
                       const QString &action) -> std::unique_ptr<TurnstileChallenge> {
        platform::WebChallengeOptions options;
        options.pageUrl = baseUrl;
        options.siteKey = siteKey;
        options.action = action;
        options.visible = false;
        return std::make_unique<TurnstileWebViewChallenge>(
            registry.require<platform::WebView>().createChallenge(options, nullptr));
    };
}

// Replaces whatever factory was installed before and discards it.
void installWebViewChallenges() {
    TurnstileService::setChallengeFactory(webViewChallengeFactory(platform::PluginRegistry::instance()));
}

} // namespace vorlan
