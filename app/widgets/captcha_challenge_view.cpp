/*
 * Keeps one web challenge matched to the site key and page address and passes its signals on as
 * the item's own. The setters and completion all end in rebuild, which leaves a live challenge
 * alone while what it was made for is unchanged.
 */
#include "app/widgets/captcha_challenge_view.h"

#include "app/core/log.h"
#include "platform/error.h"
#include "platform/plugin_registry.h"
#include "platform/web_view.h"

namespace vorlan {

CaptchaChallengeView::CaptchaChallengeView(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, false);
}

// Defined here, where WebChallenge is a complete type, because the unique_ptr must be able to
// delete it.
CaptchaChallengeView::~CaptchaChallengeView() = default;

void CaptchaChallengeView::setSiteKey(const QString &key) {
    if (m_siteKey == key)
        return;
    m_siteKey = key;
    Q_EMIT identityChanged();
    rebuild();
}

void CaptchaChallengeView::setDomain(const QString &domain) {
    if (m_domain == domain)
        return;
    m_domain = domain;
    Q_EMIT identityChanged();
    rebuild();
}

bool CaptchaChallengeView::isReady() const {
    return m_challenge && m_challenge->isReady();
}

void CaptchaChallengeView::componentComplete() {
    QQuickItem::componentComplete();
    rebuild();
}

void CaptchaChallengeView::rebuild() {
    // Both properties arrive one by one while the item is made: one challenge, once complete.
    if (!isComponentComplete() || (m_challenge && m_madeFor == identity()))
        return;
    // Taken before the reset, so that at the end readyChanged is sent only if the new challenge
    // differs in readiness.
    const bool wasReady = isReady();
    // The old challenge goes first and takes its connections with it, so no late token of it gets
    // through.
    m_challenge.reset();
    m_madeFor = identity();
    // An empty key leaves the item with no challenge and not ready.
    if (!m_siteKey.isEmpty()) {
        auto *web = platform::PluginRegistry::instance().get<platform::WebView>();
        platform::WebChallengeOptions options;
        options.pageUrl = QUrl(m_domain);
        options.siteKey = m_siteKey;
        options.visible = true;
        try {
            if (web)
                m_challenge = web->createChallenge(options, this);
        } catch (const Error &e) {
            // The box then stays not ready: the form asks for the captcha on send.
            logLine(QStringLiteral("[captcha] web view unavailable: ") + e.message());
        }
    }
    if (m_challenge) {
        platform::WebChallenge *c = m_challenge.get();
        connect(c, &platform::WebChallenge::readyChanged, this, &CaptchaChallengeView::readyChanged);
        connect(c, &platform::WebChallenge::tokenReceived, this, &CaptchaChallengeView::tokenReceived);
        connect(c, &platform::WebChallenge::failed, this, &CaptchaChallengeView::failed);
        connect(c, &platform::WebChallenge::loadTimedOut, this, &CaptchaChallengeView::loadTimedOut);
    }
    if (wasReady != isReady())
        Q_EMIT readyChanged();
}

} // namespace vorlan
