/*
 * Replaces the platform's web view and its challenges, so tests need no browser engine. The caller
 * owns each challenge, while the view keeps only a weak pointer through which the test drives it.
 */
#pragma once

#include "platform/platform_error.h"
#include "platform/web_view.h"

#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace vorlan::test {

// A challenge whose ready flag, token and failures the test drives.
class FakeChallenge : public platform::WebChallenge {
    Q_OBJECT
public:
    using platform::WebChallenge::WebChallenge;
    bool isReady() const override { return m_ready; }
    // Asking has no effect; the test decides when a token comes.
    void requestToken() override {}
    // The flag changes before the signal, so a slot that calls isReady() sees the new value.
    void setReady(bool ready) {
        m_ready = ready;
        Q_EMIT readyChanged();
    }

private:
    bool m_ready = false;
};

// The embedded web view on fakes: it records what each challenge was made with.
class FakeWebView : public platform::WebView {
    Q_OBJECT
public:
    using platform::WebView::WebView;
    bool unavailable = false;
    // An entry turns null when the owner destroys its challenge.
    QList<QPointer<FakeChallenge>> made;
    QList<platform::WebChallengeOptions> options;
    QList<QPointer<QQuickItem>> hosts;

    std::unique_ptr<platform::WebChallenge> createChallenge(const platform::WebChallengeOptions &given,
                                                            QQuickItem *host) override {
        // Throwing before anything is recorded keeps the three lists equal in length.
        if (unavailable)
            throw platform::PlatformError(QStringLiteral("web_view_unavailable"),
                                          QStringLiteral("no engine"));
        auto challenge = std::make_unique<FakeChallenge>();
        made << challenge.get();
        options << given;
        hosts << host;
        return challenge;
    }
    // Null when none was made, or when the latest one is already destroyed.
    FakeChallenge *last() const { return made.isEmpty() ? nullptr : made.last().data(); }
};

} // namespace vorlan::test
