/*
 * Declares the state object that QML binds to and the services it can be given. Most properties
 * share configChanged, so one config change refreshes them together, while the invokables take a
 * row number and return without a result. C++ callers can await openAt, copyAt and refresh
 * instead. QML runs setUp through componentComplete; an object made in C++ must have setUp called
 * on it, after setServices if it brings its own services.
 */
#pragma once

#include "app/core/async_value.h"
#include "app/models/app_contact_config.h"
#include "app/models/rows_model.h"
#include "app/screens/contact/clipboard.h"
#include "app/screens/contact/contact_targets.h"
#include "app/screens/shared/screen_refresh.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <functional>

namespace vorlan {

// What the contact screen reaches outside itself.
struct ContactScreenServices {
    // Not owned. Null makes setUp take the app's services.
    AsyncValue<AppContactConfig> *config = nullptr;
    // The link opener: opens the link when its scheme is allowed; answers whether it did.
    std::function<QCoro::Task<bool>(QUrl, QStringList)> open;
    // Not owned. With null, copyAt does nothing.
    Clipboard *clipboard = nullptr;
    static ContactScreenServices app();
};

struct ContactScreenTexts {
    Q_GADGET
    QML_VALUE_TYPE(contactScreenTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString copy MEMBER copy CONSTANT)
public:
    QString title = QStringLiteral("Contact");
    QString copy = QStringLiteral("Copy");
};

// The contact screen. Its channel rows hold kind, label, value and icon, in the fixed order.
class ContactScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vorlan::ContactScreenTexts texts READ texts CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY configChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY configChanged)
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY configChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY configChanged)
    Q_PROPERTY(QString subheading READ subheading NOTIFY configChanged)
    Q_PROPERTY(QString details READ details NOTIFY configChanged)
    // "", or the panel's text in place of the channels.
    Q_PROPERTY(QString panelText READ panelText NOTIFY configChanged)
    Q_PROPERTY(QString updatedLine READ updatedLine NOTIFY configChanged)
    Q_PROPERTY(vorlan::RowsModel *channels READ channels CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    // Handed to userMessageForError together with the config's error.
    static inline const QString kFallback =
        QStringLiteral("Contact information is unavailable right now. Please try again shortly.");

    explicit ContactScreenState(QObject *parent = nullptr);

    // Call before setUp: the change connection is made there, to the config held at that moment,
    // and is not moved later.
    void setServices(ContactScreenServices services) { m_services = std::move(services); }
    void classBegin() override {}
    // Waits until QML has finished assigning the object's initial properties.
    void componentComplete() override { setUp(); }
    void setUp();

    static ContactScreenTexts texts() { return {}; }
    bool loading() const;
    QString errorText() const;
    // Tells a missing config apart from a visible one, as panelText is empty for both.
    bool hasConfig() const { return config() != nullptr; }
    QString heading() const;
    QString subheading() const;
    QString details() const;
    QString panelText() const;
    QString updatedLine() const;
    RowsModel *channels() const { return m_channels; }
    bool refreshing() const { return m_refresh.running(); }
    const AppContactConfig *config() const;

    Q_INVOKABLE void openChannel(int row);
    Q_INVOKABLE void copyChannel(int row);
    Q_INVOKABLE void startRefresh();
    QCoro::Task<void> openAt(int row);
    QCoro::Task<void> copyAt(int row);
    QCoro::Task<void> refresh();

Q_SIGNALS:
    void configChanged();
    void refreshingChanged();
    // Carries a finished sentence for the user, after a failed opening or a completed copy.
    void messageRequested(const QString &text);

private:
    struct Channel {
        // Kept so that the link builder, the allowed schemes and the labels are chosen for the
        // same channel.
        ContactChannel kind;
        // The untrimmed field; the link builders and copyAt trim it themselves.
        QString field;
    };
    void rebuild();

    ContactScreenServices m_services;
    bool m_setUp = false;
    // Created once in the constructor and never replaced, which is why the channels property can
    // be CONSTANT; only its rows change.
    RowsModel *m_channels;
    // Indexed by row number. rebuild refills it along with the model, and the two must stay the
    // same length and order.
    QList<Channel> m_rowChannels;
    // The callback captures this, which holds because the runner is a member of the same object;
    // it drives the refreshing property.
    ScreenRefresh m_refresh{[this] { Q_EMIT refreshingChanged(); }};
};

} // namespace vorlan
