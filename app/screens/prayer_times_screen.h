#pragma once

#include "app/models/rows_model.h"
#include "app/models/ummah_prayer_times.h"
#include "app/screens/prayer_times/minute_ticker.h"
#include "app/screens/prayer_times/prayer_screen_services.h"
#include "app/widgets/sheet_presenter.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <chrono>

namespace vorlan {

// The page's texts: the fixed ones and those of the current language.
struct PrayerTimesTexts {
    Q_GADGET
    QML_VALUE_TYPE(prayerTimesTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString settingsTooltip MEMBER settingsTooltip CONSTANT)
    Q_PROPERTY(QString nextUp MEMBER nextUp CONSTANT)
    Q_PROPERTY(QString twelveHour MEMBER twelveHour CONSTANT)
    Q_PROPERTY(QString twentyFourHour MEMBER twentyFourHour CONSTANT)
    Q_PROPERTY(QString prayerAlarms MEMBER prayerAlarms CONSTANT)
    Q_PROPERTY(QString on MEMBER on CONSTANT)
    Q_PROPERTY(QString off MEMBER off CONSTANT)
    Q_PROPERTY(QString alarmPreferences MEMBER alarmPreferences CONSTANT)
    Q_PROPERTY(QString updating MEMBER updating CONSTANT)
    Q_PROPERTY(QString dateLabel MEMBER dateLabel CONSTANT)
    Q_PROPERTY(QString nextBadge MEMBER nextBadge CONSTANT)
    Q_PROPERTY(QString errorTitle MEMBER errorTitle CONSTANT)
    Q_PROPERTY(QString retry MEMBER retry CONSTANT)
public:
    QString title, settingsTooltip, nextUp;
    QString twelveHour = QStringLiteral("12h");
    QString twentyFourHour = QStringLiteral("24h");
    QString prayerAlarms;
    QString on = QStringLiteral("ON");
    QString off = QStringLiteral("OFF");
    QString alarmPreferences;
    QString updating, dateLabel, nextBadge;
    QString errorTitle = QStringLiteral("Prayer Times");
    QString retry = QStringLiteral("Retry");
};

// Everything the prayer-times screen shows and does; its QML only lays it out. It opens when its
// component completes (or `open` is called) and stops its timer and its resume listener when it
// closes; work under way goes on to its end but touches the screen only while it is shown.
class PrayerTimesScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vorlan::SheetPresenter *presenter READ presenter CONSTANT)
    Q_PROPERTY(vorlan::PrayerTimesTexts texts READ texts NOTIFY pageChanged)

    // Today's times: loading before the first outcome, failed with the sentence, or shown.
    Q_PROPERTY(bool loading READ loading NOTIFY snapshotChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY snapshotChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY snapshotChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged)

    Q_PROPERTY(bool use24HourTime READ use24HourTime NOTIFY timeFormatChanged)
    Q_PROPERTY(bool alarmsEnabled READ alarmsEnabled NOTIFY prayerPreferencesChanged)
    Q_PROPERTY(bool savingPrayerPreferences READ isSavingPrayerPreferences NOTIFY prayerPreferencesChanged)
    Q_PROPERTY(bool requestingLocation READ isRequestingLocation NOTIFY requestingLocationChanged)
    // A refresh runs: the pull indicator turns.
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY refreshingChanged)

    // The next-prayer card, the place card and the seven rows.
    Q_PROPERTY(QString headline READ headline NOTIFY pageChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY pageChanged)
    Q_PROPERTY(QString countdownLine READ countdownLine NOTIFY pageChanged)
    Q_PROPERTY(bool showLocationAction READ showLocationAction NOTIFY pageChanged)
    Q_PROPERTY(QString locationActionText READ locationActionText NOTIFY pageChanged)
    Q_PROPERTY(QString dateValue READ dateValue NOTIFY pageChanged)
    Q_PROPERTY(QString placeLabel READ placeLabel NOTIFY pageChanged)
    Q_PROPERTY(QString placeValue READ placeValue NOTIFY pageChanged)
    // key, label, time, icon, next
    Q_PROPERTY(vorlan::RowsModel *rows READ rows CONSTANT)
public:
    static constexpr std::chrono::seconds kRefreshInterval{600};
    static inline const QString kUse24HourKey = QStringLiteral("prayer_times_use_24h");
    static inline const QString kCalculationSheet = QStringLiteral("prayerCalculation");
    static inline const QString kAlarmSheet = QStringLiteral("prayerAlarms");

    explicit PrayerTimesScreenState(QObject *parent = nullptr);
    // Tests bring their own services; the app's are used otherwise.
    PrayerTimesScreenState(PrayerScreenServices services, QObject *parent = nullptr);
    ~PrayerTimesScreenState() override;

    void classBegin() override {}
    void componentComplete() override { open(); }
    // The opening steps: the three restores, a refresh after this turn of the event loop, the
    // resume listener and the timer.
    void open();
    // Leaving the page.
    void close();
    bool isShown() const { return m_shown; }

    SheetPresenter *presenter() const { return m_presenter; }
    PrayerTimesTexts texts() const;
    bool loading() const;
    bool hasError() const;
    QString errorText() const;
    bool hasSnapshot() const { return snapshot() != nullptr; }
    // The holder's snapshot as of now, also while a refresh runs; null while it has none.
    const UmmahPrayerTimesSnapshot *snapshot() const;

    bool use24HourTime() const { return m_use24HourTime; }
    const PrayerCalculationPreferences &calculationPreferences() const { return m_calculationPreferences; }
    const PrayerAlarmChoices &prayerPreferences() const { return m_prayerPreferences; }
    bool alarmsEnabled() const { return m_prayerPreferences.enabled; }
    bool isSavingPrayerPreferences() const { return m_isSavingPrayerPreferences; }
    bool isRequestingLocation() const { return m_isRequestingLocation; }
    bool isRefreshing() const { return m_isRefreshing; }
    const QTimer &refreshTimer() const { return m_refreshTimer; }
    QTimer &refreshTimerForTests() { return m_refreshTimer; }

    QString headline() const;
    QString summary() const;
    QString countdownLine() const;
    bool showLocationAction() const;
    QString locationActionText() const;
    QString dateValue() const;
    QString placeLabel() const;
    QString placeValue() const;
    RowsModel *rows() const { return m_rows; }
    // Whether the place's date is a Friday at this moment.
    bool friday() const;

    // The page's actions, started without waiting. The alarm controls do nothing while a save
    // runs.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setTimeFormat(bool use24HourTime);
    Q_INVOKABLE void togglePrayerNotifications();
    Q_INVOKABLE void openPrayerNotificationPreferences();
    Q_INVOKABLE void openPrayerCalculationSettings();
    Q_INVOKABLE void requestPreciseLocation();

    QCoro::Task<void> _refreshPrayerTimes();
    QCoro::Task<void> _restoreTimeFormatPreference();
    QCoro::Task<void> _restoreCalculationPreferences();
    QCoro::Task<void> _restorePrayerPreferences();
    QCoro::Task<void> _setTimeFormatPreference(bool use24HourTime);
    QCoro::Task<void> _togglePrayerNotifications();
    QCoro::Task<void> _openPrayerNotificationPreferences();
    QCoro::Task<void> _updatePrayerPreferences(PrayerAlarmChoices wanted);
    QCoro::Task<void> _openPrayerCalculationSettings();
    QCoro::Task<void> _requestPreciseLocation();

Q_SIGNALS:
    // A short message for the bottom of the window.
    void message(const QString &text);
    void snapshotChanged();
    void timeFormatChanged();
    void prayerPreferencesChanged();
    void requestingLocationChanged();
    void refreshingChanged();
    void pageChanged();

private:
    void redraw();
    void takeSnapshotNow();
    void setRefreshing(bool refreshing);
    void say(const QString &text);
    QString nextPrayerName() const;

    PrayerScreenServices m_services;
    SheetPresenter *m_presenter;
    RowsModel *m_rows;
    MinuteTicker *m_ticker;
    std::optional<UmmahPrayerTimesSnapshot> m_now;
    bool m_shown = false;

    bool m_isRequestingLocation = false;
    bool m_isRefreshing = false;
    bool m_isSavingPrayerPreferences = false;
    bool m_use24HourTime = false;
    PrayerCalculationPreferences m_calculationPreferences;
    PrayerAlarmChoices m_prayerPreferences;
    QTimer m_refreshTimer;
    QMetaObject::Connection m_lifecycleListener;
    QMetaObject::Connection m_holderConnection;
    QMetaObject::Connection m_languageConnection;
};

} // namespace vorlan
