#pragma once

#include "app/models/rows_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

class ApiService;
class QuickActionsState;

struct ReciterRequestTexts {
    Q_GADGET
    QML_VALUE_TYPE(reciterRequestTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString close MEMBER close CONSTANT)
    Q_PROPERTY(QString cardTitle MEMBER cardTitle CONSTANT)
    Q_PROPERTY(QString cardBody MEMBER cardBody CONSTANT)
    Q_PROPERTY(QString alreadyVerified MEMBER alreadyVerified CONSTANT)
    Q_PROPERTY(QString runAgain MEMBER runAgain CONSTANT)
    Q_PROPERTY(QString loadingTitle MEMBER loadingTitle CONSTANT)
    Q_PROPERTY(QString loadingHint MEMBER loadingHint CONSTANT)
    Q_PROPERTY(QString checkingTitle MEMBER checkingTitle CONSTANT)
    Q_PROPERTY(QString checkingHint MEMBER checkingHint CONSTANT)
public:
    QString title = QStringLiteral("Request Reciter");
    QString close = QStringLiteral("Close request form");
    QString cardTitle = QStringLiteral("Request New Reciter");
    QString cardBody =
        QStringLiteral("Send reciter profile requests to admin review. YouTube link is required.");
    QString alreadyVerified = QStringLiteral("Security check already verified. You can send your request.");
    QString runAgain = QStringLiteral("Run security check again");
    QString loadingTitle = QStringLiteral("Loading verification…");
    QString loadingHint =
        QStringLiteral("Hang tight—this helps protect reciter requests. It usually takes only a moment.");
    QString checkingTitle = QStringLiteral("Checking security settings…");
    QString checkingHint = QStringLiteral(
        "We are confirming whether an extra verification step is needed before you send your request.");
};

// One opened reciter request sheet: its six fields, its captcha section and its send action.
// The quick-actions state makes one per opening and drops it when the sheet closes; the captcha
// token it reuses and keeps lives in that state.
class ReciterRequestForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the quick-actions state")
    Q_PROPERTY(vorlan::ReciterRequestTexts texts READ texts CONSTANT)
    // One row per field: label, maxLength, lines (1 or more), the input method hints and the
    // validator's message ("" for none; set only by a send).
    Q_PROPERTY(vorlan::RowsModel *fields READ fields CONSTANT)
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(bool configLoaded READ configLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool captchaRequired READ captchaRequired NOTIFY stateChanged)
    Q_PROPERTY(QString siteKey READ siteKey NOTIFY stateChanged)
    Q_PROPERTY(QString challengeDomain READ challengeDomain NOTIFY stateChanged)
    Q_PROPERTY(QString token READ token NOTIFY stateChanged)
    Q_PROPERTY(int captchaForm READ captchaForm NOTIFY stateChanged)
    // The visible challenge's ready flag, as its box reports it.
    Q_PROPERTY(bool challengeReady READ challengeReady WRITE setChallengeReady NOTIFY stateChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY stateChanged)
    Q_PROPERTY(bool statusVerified READ statusVerified NOTIFY stateChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY stateChanged)
public:
    enum Field { ReciterName, Profile, YoutubeUrl, Country, RequesterName, RequesterContact, FieldCount };
    // The captcha section: nothing, already verified, the challenge, or the settings still on
    // their way.
    enum CaptchaForm { NoCaptcha, Verified, Challenge, Checking };
    Q_ENUM(CaptchaForm)

    static inline const QString kNeedCaptcha = QStringLiteral("Please complete the captcha first.");
    static inline const QString kCaptchaFailed =
        QStringLiteral("Captcha check failed. Please complete it again and retry.");
    static inline const QString kRequestFailed = QStringLiteral("Request failed. Please retry.");
    static inline const QString kOtherFailure = QStringLiteral("Request failed. Please try again.");

    ReciterRequestForm(QuickActionsState *owner, ApiService *api, QObject *parent = nullptr);

    static bool _looksLikeYoutubeUrl(const QString &text);
    // The validator's message for a field's value, "" when it passes.
    static QString validate(Field field, const QString &value);
    static int maxLength(Field field);

    static ReciterRequestTexts texts() { return {}; }
    RowsModel *fields() const { return m_fields; }
    // The validators' messages, one per field.
    QStringList errors() const { return m_errors; }
    bool submitting() const { return m_submitting; }
    bool configLoaded() const { return m_configLoaded; }
    bool captchaRequired() const;
    QString siteKey() const;
    QString challengeDomain() const;
    QString token() const { return m_token; }
    int captchaForm() const;
    bool challengeReady() const { return m_challengeReady; }
    void setChallengeReady(bool ready);
    QString statusLine() const;
    bool statusVerified() const;
    QString sendLabel() const;
    bool isOpen() const { return m_open; }

    // Keeps at most the field's length and answers what was kept.
    Q_INVOKABLE QString setFieldText(int field, const QString &text);
    Q_INVOKABLE QString fieldText(int field) const { return m_values.value(field); }

    Q_INVOKABLE void submit();
    // "Run security check again": back to a fresh challenge.
    Q_INVOKABLE void runCheckAgain();
    // What the visible challenge reports.
    Q_INVOKABLE void acceptToken(const QString &token);
    Q_INVOKABLE void reportChallengeError(const QString &error);
    Q_INVOKABLE void reportLoadTimeout();

    // The captcha settings, once per sheet.
    QCoro::Task<void> loadSettings();
    QCoro::Task<void> _submit();
    // The sheet has closed: nothing lands in it any more.
    void markClosed() { m_open = false; }

Q_SIGNALS:
    void stateChanged();
    // A send stopped at a validator: the first field whose message now shows.
    void invalid(int field);

private:
    void forgetToken();
    void updateFields();

    QPointer<QuickActionsState> m_owner;
    ApiService *m_api;
    QStringList m_values;
    QStringList m_errors;
    RowsModel *m_fields;
    bool m_open = true;
    bool m_submitting = false;
    bool m_settingsStarted = false;
    bool m_configLoaded = false;
    std::optional<nlohmann::ordered_json> m_config;
    QString m_token;
    bool m_challengeReady = false;
    bool m_challengeToken = false;
};

} // namespace vorlan
