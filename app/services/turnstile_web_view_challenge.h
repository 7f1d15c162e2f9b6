#pragma once

#include "app/services/turnstile_service.h"
#include "platform/plugin_registry.h"
#include "platform/web_view.h"

#include <memory>

namespace vorlan {

// The invisible challenge on the embedded web view plug-in: one headless page per solve.
class TurnstileWebViewChallenge final : public TurnstileChallenge {
public:
    explicit TurnstileWebViewChallenge(std::unique_ptr<platform::WebChallenge> challenge);
    ~TurnstileWebViewChallenge() override;

    // The page's token; its error text as TurnstileChallengeError, a load time-out as TimeoutError.
    QCoro::Task<std::optional<QString>> requestToken() override;
    // Closes the page; a request still waiting ends with no token.
    QCoro::Task<void> dispose() override;

private:
    struct Pending;
    static void settle(const std::shared_ptr<Pending> &pending);

    std::unique_ptr<platform::WebChallenge> m_challenge;
    std::shared_ptr<Pending> m_pending;
};

// Challenges from the web view that `registry` holds at the time of each solve. Making the factory
// creates nothing and loads no web engine.
TurnstileChallengeFactory webViewChallengeFactory(const platform::PluginRegistry &registry);

// Lets TurnstileService solve through the process's registered web view.
void installWebViewChallenges();

} // namespace vorlan
