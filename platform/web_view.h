#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class QQuickItem;

namespace vorlan::platform {

// What a captcha challenge is given.
struct WebChallengeOptions {
    // The address the challenge page claims as its own; only an http(s) address with a host is
    // taken, anything else becomes "http://localhost/".
    QUrl pageUrl;
    QString siteKey;
    // Empty: no action name.
    QString action;
    // The visible form is laid out in the item given to createChallenge; the invisible one has no
    // item and gives a token when asked.
    bool visible = false;
    QString size = QStringLiteral("normal");
    QString theme = QStringLiteral("dark");
    QString language = QStringLiteral("auto");
    // Visible form: retries after this interval, and refreshes itself when its token expires or
    // the challenge times out.
    std::chrono::milliseconds retryInterval = std::chrono::seconds(8);
};

// One captcha challenge in a page of ours. It reports by signals and ends when it is destroyed.
class WebChallenge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
public:
    using QObject::QObject;

    virtual bool isReady() const = 0;
    // Invisible form: starts a solve, answered by tokenReceived or one of the failures.
    virtual void requestToken() = 0;

Q_SIGNALS:
    void readyChanged();
    void tokenReceived(const QString &token);
    // The challenge's own error text.
    void failed(const QString &error);
    // The provider's script or the challenge did not load in time.
    void loadTimedOut();
};

// An embedded web page, created only when a captcha has to be solved.
class WebView : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kWebView;
    using QObject::QObject;

    // A new challenge; a visible one fills `host` and lives no longer than it. Throws
    // PlatformError "web_view_unavailable" when the web engine cannot be loaded, and "no_host" for
    // a visible challenge without an item.
    virtual std::unique_ptr<WebChallenge> createChallenge(const WebChallengeOptions &options,
                                                          QQuickItem *host) = 0;
};

} // namespace vorlan::platform
