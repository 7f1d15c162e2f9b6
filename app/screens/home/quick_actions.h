#pragma once

#include "app/models/rows_model.h"
#include "app/screens/home/donation.h"
#include "app/screens/home/reciter_request.h"
#include "app/widgets/sheet_presenter.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <functional>
#include <optional>

namespace vorlan {

class ApiService;
class AppRouter;
class Clipboard;
class Clock;
struct ReciterRequest;

// What the quick actions reach outside themselves: the app's unless a test brings its own.
struct QuickActionsServices {
    ApiService *api = nullptr;
    AppRouter *router = nullptr;
    Clipboard *clipboard = nullptr;
    // The link opener: opens the link when its scheme is allowed; answers whether it did.
    std::function<QCoro::Task<bool>(QUrl, QStringList)> open;
    Clock *clock = nullptr;
    // Sends a reciter request; unset: the ApiService's own.
    std::function<QCoro::Task<QString>(ReciterRequest)> submitRequest;

    static QuickActionsServices app();
    // The services of the next states made; nullopt goes back to the app's.
    static void setForTests(std::optional<QuickActionsServices> services);
    static QuickActionsServices current();
};

struct QuickActionsTexts {
    Q_GADGET
    QML_VALUE_TYPE(quickActionsTexts)
    Q_PROPERTY(QString tooltip MEMBER tooltip CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
public:
    QString tooltip = QStringLiteral("Open quick actions");
    QString title = QStringLiteral("Quick Actions");
    QString subtitle = QStringLiteral("Open donation, reciter request, and contact in a cleaner list view.");
};

// The state of the home header's quick-actions button. It lives and dies with the button, and
// so does the captcha token it keeps for the request form. Its menu and both sheets are shown
// through its own presenter, one at a time.
class QuickActionsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorlan::QuickActionsTexts texts READ texts CONSTANT)
    Q_PROPERTY(vorlan::SheetPresenter *presenter READ presenter CONSTANT)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    // The menu's entries: key, glyph, entryTitle, entrySubtitle.
    Q_PROPERTY(vorlan::RowsModel *entries READ entries CONSTANT)
    // The open request form or donation sheet; null while none is.
    Q_PROPERTY(vorlan::ReciterRequestForm *requestForm READ requestForm NOTIFY requestFormChanged)
    Q_PROPERTY(vorlan::DonationSheetState *donation READ donation NOTIFY donationChanged)
public:
    static inline const QString kMenuSheet = QStringLiteral("quickActions");
    static inline const QString kRequestSheet = QStringLiteral("reciterRequest");
    static inline const QString kDonationSheet = QStringLiteral("donation");
    // A solved captcha is offered again for less than this.
    static constexpr qint64 kCaptchaReuseSeconds = 240;

    explicit QuickActionsState(QObject *parent = nullptr);
    QuickActionsState(QuickActionsServices services, QObject *parent = nullptr);
    ~QuickActionsState() override;

    static QuickActionsTexts texts() { return {}; }
    SheetPresenter *presenter() const { return m_presenter; }
    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    RowsModel *entries() const { return m_entries; }
    ReciterRequestForm *requestForm() const { return m_requestForm; }
    DonationSheetState *donation() const { return m_donation; }
    const QuickActionsServices &services() const { return m_services; }

    Q_INVOKABLE void openMenu();
    // A menu entry by its key: closes the menu, which then opens the entry's target.
    Q_INVOKABLE void chooseEntry(const QString &key);

    QCoro::Task<void> _showQuickActionsSheet();
    QCoro::Task<void> _showDonateSheet();
    QCoro::Task<void> _showReciterRequestSheet();

    // The captcha token kept for the request form.
    const QString &cachedCaptchaToken() const { return m_cachedToken; }
    const std::optional<QDateTime> &cachedCaptchaTime() const { return m_cachedTime; }
    bool _hasReusableReciterCaptcha() const;
    void _cacheReciterCaptchaToken(const QString &token);
    void _clearCachedReciterCaptchaToken();

    // A short message for the bottom of the window.
    void say(const QString &text) { Q_EMIT message(text); }

Q_SIGNALS:
    void message(const QString &text);
    void windowChanged();
    void requestFormChanged();
    void donationChanged();

private:
    void updateEntries();
    Clock &clock() const;

    QuickActionsServices m_services;
    SheetPresenter *m_presenter;
    RowsModel *m_entries;
    QPointer<QQuickWindow> m_window;
    QPointer<ReciterRequestForm> m_requestForm;
    QPointer<DonationSheetState> m_donation;
    QString m_cachedToken;
    std::optional<QDateTime> m_cachedTime;
};

} // namespace vorlan
