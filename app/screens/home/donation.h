#pragma once

#include "app/models/app_donation.h"
#include "app/models/rows_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <functional>
#include <optional>

namespace vorlan {

class Clipboard;
class Clock;

// The rules of the donation cards: what an item is, what it shows and what a tap does.
namespace donation {

QString _inferDonationProvider(const AppDonationItem &item);
QString _inferDonationNetwork(const AppDonationItem &item);
QString _formatDonationNetwork(const QString &network);
bool _copiesDonationValueOnTap(const QString &provider);
// Bank details as one labelled line each; any other text as given.
QString _formatDonationDetailsForDisplay(const QString &provider, const QString &text);
// "assets/payment-logos/<name>.png", or none for a provider without a logo.
std::optional<QString> _donationLogoAsset(const QString &provider, const QString &network);
// The updated-at line's date: the contact screen's rule, in the device's zone.
QString _fmtUpdatedAt(const QString &text, const QTimeZone &zone);

// What a card derives from its item.
struct Card {
    QString copyValue;
    QString provider;
    QString network;
    QString shownValue;
    QString displayText;
    bool copies = false;
    bool opensLink = false;
    bool tappable = false;
    QString actionUrl;
    static Card of(const AppDonationItem &item);
};

} // namespace donation

// What the donation sheet reaches outside itself.
struct DonationServices {
    Clipboard *clipboard = nullptr;
    // The link opener: opens the link when its scheme is allowed; answers whether it did.
    std::function<QCoro::Task<bool>(QUrl, QStringList)> open;
    // A short message at the bottom of the window; shown only while the quick-actions button is.
    std::function<void(QString)> say;
    // The device's zone for the updated-at date.
    Clock *clock = nullptr;
};

struct DonationTexts {
    Q_GADGET
    QML_VALUE_TYPE(donationTexts)
    Q_PROPERTY(QString loadFailed MEMBER loadFailed CONSTANT)
    Q_PROPERTY(QString paused MEMBER paused CONSTANT)
    Q_PROPERTY(QString comingSoon MEMBER comingSoon CONSTANT)
    Q_PROPERTY(QString copyDetails MEMBER copyDetails CONSTANT)
public:
    QString loadFailed = QStringLiteral("Could not load donation details right now.");
    QString paused = QStringLiteral("Donations are currently paused. Please check back later.");
    QString comingSoon = QStringLiteral("Donation methods will be added soon.");
    QString copyDetails = QStringLiteral("Copy Details");
};

// One opening of the donation sheet: its one request and what the answer shows.
class DonationSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the quick-actions state")
    Q_PROPERTY(vorlan::DonationTexts texts READ texts CONSTANT)
    // 0 waiting, 1 failed, 2 loaded.
    Q_PROPERTY(int status READ status NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool showPaused READ showPaused NOTIFY changed)
    Q_PROPERTY(QString details READ details NOTIFY changed)
    Q_PROPERTY(bool showSoon READ showSoon NOTIFY changed)
    Q_PROPERTY(bool showCopyDetails READ showCopyDetails NOTIFY changed)
    Q_PROPERTY(bool showDonateLink READ showDonateLink NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QString updatedLine READ updatedLine NOTIFY changed)
    // title, networkLabel, logo (a resource address or ""), value, tappable, opensLink.
    Q_PROPERTY(vorlan::RowsModel *cards READ cards CONSTANT)
public:
    enum Status { Waiting, Failed, Loaded };
    Q_ENUM(Status)

    DonationSheetState(DonationServices services, QObject *parent = nullptr);

    static DonationTexts texts() { return {}; }
    int status() const { return m_status; }
    const std::optional<AppDonationConfig> &config() const { return m_config; }
    QString title() const;
    QString subtitle() const;
    bool showPaused() const;
    QString details() const;
    bool showSoon() const;
    bool showCopyDetails() const;
    bool showDonateLink() const;
    QString buttonText() const;
    QString updatedLine() const;
    RowsModel *cards() const { return m_cards; }

    // The answer of the sheet's one request.
    void setConfig(AppDonationConfig config);
    void setFailed();
    QCoro::Task<void> load(QCoro::Task<AppDonationConfig> request);

    Q_INVOKABLE void copyDetails();
    Q_INVOKABLE void copyDonateLink();
    Q_INVOKABLE void tapCard(int row);
    QCoro::Task<void> _copyDetails();
    QCoro::Task<void> _copyDonateLink();
    // A tap on a card's value row, as the card hands it over.
    QCoro::Task<void> _handleDonationTap(QString title, QString actionUrl, QString copyValue,
                                         QString provider);
    QCoro::Task<void> tapCardAt(int row);
    QCoro::Task<bool> _launchPreferApp(QString uri);

Q_SIGNALS:
    void changed();

private:
    void rebuild();

    DonationServices m_services;
    int m_status = Waiting;
    std::optional<AppDonationConfig> m_config;
    QList<AppDonationItem> m_items;
    RowsModel *m_cards;
};

} // namespace vorlan
