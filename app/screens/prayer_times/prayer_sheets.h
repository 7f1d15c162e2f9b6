#pragma once

#include "app/core/clock.h"
#include "app/models/rows_model.h"
#include "app/models/ummah_prayer_times.h"
#include "app/screens/prayer_times/minute_ticker.h"
#include "app/screens/prayer_times/prayer_screen_services.h"

#include <QObject>
#include <QVariant>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// The calculation sheet: one method and one Asr school, edited on a copy of what it was given.
class PrayerCalculationSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // {"method", "school"}: the choices the sheet opens with.
    Q_PROPERTY(QVariant arguments READ arguments WRITE setArguments NOTIFY argumentsChanged)
    Q_PROPERTY(QString methodId READ methodId NOTIFY selectionChanged)
    Q_PROPERTY(QString schoolId READ schoolId NOTIFY selectionChanged)
    // optionId, title, chosen
    Q_PROPERTY(vorlan::RowsModel *methods READ methods CONSTANT)
    Q_PROPERTY(vorlan::RowsModel *schools READ schools CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY languageChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY languageChanged)
    Q_PROPERTY(QString methodSection READ methodSection NOTIFY languageChanged)
    Q_PROPERTY(QString schoolSection READ schoolSection NOTIFY languageChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY languageChanged)
public:
    explicit PrayerCalculationSheetState(QObject *parent = nullptr);

    QVariant arguments() const { return m_arguments; }
    void setArguments(const QVariant &arguments);
    const QString &methodId() const { return m_methodId; }
    const QString &schoolId() const { return m_schoolId; }
    RowsModel *methods() const { return m_methods; }
    RowsModel *schools() const { return m_schools; }
    QString title() const;
    QString subtitle() const;
    QString methodSection() const;
    QString schoolSection() const;
    QString saveText() const;

    // A tap on a chip, also on the one already chosen.
    Q_INVOKABLE void chooseMethod(const QString &id);
    Q_INVOKABLE void chooseSchool(const QString &id);
    // What "Save Settings" hands back: {"method", "school"}.
    Q_INVOKABLE QVariant result() const;

Q_SIGNALS:
    void argumentsChanged();
    void selectionChanged();
    void languageChanged();

private:
    void rebuild();

    QVariant m_arguments;
    QString m_methodId;
    QString m_schoolId;
    RowsModel *m_methods;
    RowsModel *m_schools;
};

// The alarm sheet: the master switch, the Jumu'ah reminder, the five daily prayers and today's
// times marked passed or upcoming, edited on a copy of the choices it was given.
class PrayerAlarmSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // {"preferences", "snapshot" (or null), "use24HourTime"}
    Q_PROPERTY(QVariant arguments READ arguments WRITE setArguments NOTIFY argumentsChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY choicesChanged)
    Q_PROPERTY(bool jumuahReminderEnabled READ jumuahReminderEnabled NOTIFY choicesChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY argumentsChanged)
    // name, title, chosen
    Q_PROPERTY(vorlan::RowsModel *prayers READ prayers CONSTANT)
    // key, label, time, passed, status
    Q_PROPERTY(vorlan::RowsModel *alerts READ alerts CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY languageChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY languageChanged)
    Q_PROPERTY(QString enableTitle READ enableTitle NOTIFY languageChanged)
    Q_PROPERTY(QString enableSubtitle READ enableSubtitle NOTIFY languageChanged)
    Q_PROPERTY(QString jumuahTitle READ jumuahTitle NOTIFY languageChanged)
    Q_PROPERTY(QString jumuahSubtitle READ jumuahSubtitle NOTIFY languageChanged)
    Q_PROPERTY(QString alertsTitle READ alertsTitle NOTIFY languageChanged)
    Q_PROPERTY(QString alertsSubtitle READ alertsSubtitle NOTIFY languageChanged)
    Q_PROPERTY(QString chooseTitle READ chooseTitle NOTIFY languageChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY languageChanged)
public:
    explicit PrayerAlarmSheetState(QObject *parent = nullptr);

    // The clock of the Friday rule and of the passed rows; the screen's unless a test gives one.
    void setClock(Clock *clock);

    QVariant arguments() const { return m_arguments; }
    void setArguments(const QVariant &arguments);
    bool enabled() const { return m_enabled; }
    bool jumuahReminderEnabled() const { return m_jumuahReminderEnabled; }
    const QStringList &selected() const { return m_selected; }
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    RowsModel *prayers() const { return m_prayers; }
    RowsModel *alerts() const { return m_alerts; }
    QString title() const;
    QString subtitle() const;
    QString enableTitle() const;
    QString enableSubtitle() const;
    QString jumuahTitle() const;
    QString jumuahSubtitle() const;
    QString alertsTitle() const;
    QString alertsSubtitle() const;
    QString chooseTitle() const;
    QString saveText() const;

    Q_INVOKABLE void setEnabled(bool enabled);
    // Only while the alarms are on; otherwise the value stays.
    Q_INVOKABLE void setJumuahReminderEnabled(bool enabled);
    Q_INVOKABLE void togglePrayer(const QString &name);
    // The save rule: an empty choice gives the five, and with the alarms off the Jumu'ah
    // reminder is saved off.
    Q_INVOKABLE QVariant result() const;
    PrayerAlarmChoices resultChoices() const;

Q_SIGNALS:
    void argumentsChanged();
    void choicesChanged();
    void languageChanged();

private:
    // The rows are worked out at each change and at each minute, when a time may pass.
    void rebuild();
    void tickWith(Clock &clock);

    Clock *m_clock;
    MinuteTicker *m_ticker = nullptr;
    QVariant m_arguments;
    bool m_enabled = true;
    bool m_jumuahReminderEnabled = true;
    QStringList m_selected;
    std::optional<UmmahPrayerTimesSnapshot> m_snapshot;
    bool m_use24HourTime = false;
    RowsModel *m_prayers;
    RowsModel *m_alerts;
};

} // namespace vorlan
