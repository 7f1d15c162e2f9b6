#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <qqmlintegration.h>

#include <memory>

namespace vorlan {

namespace platform {
class WebChallenge;
}

// The box of a visible captcha challenge: the embedded web view's challenge laid out in this
// item. A change of the site key or the page's domain gives a fresh challenge. Without a web
// view the box stays not ready, which the form shows as its own waiting state.
class CaptchaChallengeView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString siteKey READ siteKey WRITE setSiteKey NOTIFY identityChanged)
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY identityChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
public:
    explicit CaptchaChallengeView(QQuickItem *parent = nullptr);
    ~CaptchaChallengeView() override;

    const QString &siteKey() const { return m_siteKey; }
    void setSiteKey(const QString &key);
    const QString &domain() const { return m_domain; }
    void setDomain(const QString &domain);
    bool isReady() const;
    // Site key + "::" + domain: what the current challenge was made for.
    QString identity() const { return m_siteKey + QStringLiteral("::") + m_domain; }
    platform::WebChallenge *challenge() const { return m_challenge.get(); }

Q_SIGNALS:
    void identityChanged();
    void readyChanged();
    void tokenReceived(const QString &token);
    void failed(const QString &error);
    void loadTimedOut();

protected:
    void componentComplete() override;

private:
    void rebuild();

    QString m_siteKey;
    QString m_domain;
    QString m_madeFor;
    std::unique_ptr<platform::WebChallenge> m_challenge;
};

} // namespace vorlan
