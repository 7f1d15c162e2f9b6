/*
 * Holds the editing state behind two QML sheets, one for the calculation method and Asr school,
 * the other for the prayer alarms. Setting the arguments copies the caller's values into members,
 * taps change those members, and rebuild() then writes fresh rows into the models. Nothing is
 * stored here: whoever opened the sheet takes result() and saves it. Both classes rebuild on a
 * language change because their rows carry translated text, and the alarm sheet also rebuilds on
 * each clock tick.
 */
#include "app/screens/prayer_times/prayer_sheets.h"

#include "app/l10n/app_localizations.h"
#include "app/screens/prayer_times/prayer_text_rules.h"

#include <QJSValue>

namespace vorlan {
namespace {

// What QML hands over may still be a script value.
QVariant plain(const QVariant &value) {
    // An object literal from QML can arrive as a QJSValue, on which toMap() would not give its
    // members; toVariant() turns it into a QVariantMap first.
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

} // namespace

// ---- Calculation sheet ----

PrayerCalculationSheetState::PrayerCalculationSheetState(QObject *parent)
    : QObject(parent), m_methods(new RowsModel({"optionId", "title", "chosen"}, this)),
      m_schools(new RowsModel({"optionId", "title", "chosen"}, this)) {
    connect(&AppLanguage::instance(), &AppLanguage::languageChanged, this, [this] {
        // The signal makes bindings read the fixed texts again; the row titles are stored strings,
        // so they need the rebuild.
        Q_EMIT languageChanged();
        rebuild();
    });
    // Runs the whole load once, so that both models have rows before QML sets any arguments.
    setArguments({});
}

// Starts the edit afresh: choices tapped since the last call are replaced by the given ones. Both
// ids are set before the signal, so a handler that reads them sees the new pair.
void PrayerCalculationSheetState::setArguments(const QVariant &arguments) {
    m_arguments = plain(arguments);
    const PrayerCalculationPreferences given = calculationFromVariant(m_arguments);
    m_methodId = given.method;
    m_schoolId = given.school;
    Q_EMIT argumentsChanged();
    rebuild();
}

// Works out the chosen mark by comparing each option's id with the current one. An id outside the
// list therefore marks no row.
void PrayerCalculationSheetState::rebuild() {
    QList<QVariantMap> methods;
    for (const prayer::PrayerCalculationOption &option : prayer::calculationMethodOptions())
        methods.append({{QStringLiteral("optionId"), option.id},
                        {QStringLiteral("title"), option.label},
                        {QStringLiteral("chosen"), option.id == m_methodId}});
    QList<QVariantMap> schools;
    // The school titles go through schoolLabel() to be translated, whereas the method labels above
    // are used as they stand.
    for (const prayer::PrayerCalculationOption &option : prayer::asrSchoolOptions())
        schools.append({{QStringLiteral("optionId"), option.id},
                        {QStringLiteral("title"), prayer::schoolLabel(option.id)},
                        {QStringLiteral("chosen"), option.id == m_schoolId}});
    // The model objects stay the same, as their properties are CONSTANT; only their rows are
    // replaced.
    m_methods->setRows(std::move(methods));
    m_schools->setRows(std::move(schools));
    Q_EMIT selectionChanged();
}

QString PrayerCalculationSheetState::title() const {
    return l10n().prayerTimeSettingsSheetTitle();
}
QString PrayerCalculationSheetState::subtitle() const {
    return l10n().prayerTimeSettingsSheetSubtitle();
}
QString PrayerCalculationSheetState::methodSection() const {
    return l10n().calculationMethod();
}
QString PrayerCalculationSheetState::schoolSection() const {
    return l10n().asrCalculation();
}
QString PrayerCalculationSheetState::saveText() const {
    return l10n().saveSettings();
}

// Tapping the chosen chip again leaves it chosen, unlike togglePrayer() on the alarm sheet: one
// method is always picked over another, not switched off.
void PrayerCalculationSheetState::chooseMethod(const QString &id) {
    m_methodId = id;
    rebuild();
}

void PrayerCalculationSheetState::chooseSchool(const QString &id) {
    m_schoolId = id;
    rebuild();
}

QVariant PrayerCalculationSheetState::result() const {
    // Both members are strings, so the order matters here: method first, then school.
    return calculationToVariant({m_methodId, m_schoolId});
}

// ---- Alarm sheet ----

PrayerAlarmSheetState::PrayerAlarmSheetState(QObject *parent)
    : QObject(parent), m_clock(PrayerScreenServices::app().clock),
      m_prayers(new RowsModel({"name", "title", "chosen"}, this)),
      m_alerts(new RowsModel({"key", "label", "time", "passed", "status"}, this)) {
    connect(&AppLanguage::instance(), &AppLanguage::languageChanged, this, [this] {
        Q_EMIT languageChanged();
        rebuild();
    });
    tickWith(*m_clock);
    // The load rebuilds the rows with m_clock, which the initialiser list has already set.
    setArguments({});
}

// The clock is borrowed, not owned, so it must outlive its use by this sheet. The rows are rebuilt
// at once instead of at the new clock's next tick.
void PrayerAlarmSheetState::setClock(Clock *clock) {
    m_clock = clock;
    tickWith(*clock);
    rebuild();
}

void PrayerAlarmSheetState::tickWith(Clock &clock) {
    // Deleting the old ticker also drops its connection, so rebuild() is not run by two clocks. On
    // the first call the pointer is null and the delete does nothing.
    delete m_ticker;
    // The passed and upcoming marks follow the clock while the sheet is open.
    m_ticker = new MinuteTicker(clock, this);
    connect(m_ticker, &MinuteTicker::ticked, this, &PrayerAlarmSheetState::rebuild);
}

// Replaces the whole edit: the switches, the selection, the snapshot and the time format. The
// signals come after all of them are set, because hasSnapshot is announced by argumentsChanged and
// the switches by choicesChanged.
void PrayerAlarmSheetState::setArguments(const QVariant &arguments) {
    m_arguments = plain(arguments);
    const QVariantMap map = m_arguments.toMap();
    const PrayerAlarmChoices given =
        PrayerAlarmChoices::fromVariant(map.value(QStringLiteral("preferences")));
    m_enabled = given.enabled;
    m_jumuahReminderEnabled = given.jumuahReminderEnabled;
    // Names are kept once each, in the order given. togglePrayer() removes a single entry, so with
    // "Asr" held twice one tap would leave the chip chosen.
    m_selected.clear();
    for (const QString &name : given.selectedPrayers) {
        if (!m_selected.contains(name))
            m_selected.append(name);
    }
    // A null or differently typed value clears the snapshot of an earlier call, which would
    // otherwise keep its rows on the sheet.
    const QVariant snapshot = map.value(QStringLiteral("snapshot"));
    if (snapshot.canConvert<UmmahPrayerTimesSnapshot>() && !snapshot.isNull())
        m_snapshot = snapshot.value<UmmahPrayerTimesSnapshot>();
    else
        m_snapshot.reset();
    m_use24HourTime = map.value(QStringLiteral("use24HourTime")).toBool();
    Q_EMIT argumentsChanged();
    Q_EMIT choicesChanged();
    rebuild();
}

void PrayerAlarmSheetState::rebuild() {
    QList<QVariantMap> prayers;
    for (const QString &name : prayer::dailyPrayerNames())
        // The chips keep the plain names: Dhuhr is not relabelled on a Friday.
        prayers.append({{QStringLiteral("name"), name},
                        {QStringLiteral("title"), prayer::localizedPrayerName(name, false)},
                        {QStringLiteral("chosen"), m_selected.contains(name)}});
    m_prayers->setRows(std::move(prayers));

    QList<QVariantMap> alerts;
    // Without a snapshot the list stays empty, and setRows() below then clears the alert rows.
    if (m_snapshot) {
        const UmmahPrayerTimesSnapshot &s = *m_snapshot;
        const bool friday = prayer::isFriday(s.timezone, *m_clock);
        // Must stay in the order of prayerTimeKeys(), since times and keys are paired by index.
        const QString times[] = {s.fajr, s.sunrise, s.dhuhr, s.asr, s.maghrib, s.sunset, s.isha};
        const QStringList &keys = prayer::prayerTimeKeys();
        for (int i = 0; i < keys.size(); ++i) {
            // One result feeds both the flag and the status text, so they cannot disagree. At
            // 13:20 in the place's zone, "13:05" is passed and "16:40" is upcoming.
            const bool passed = prayer::hasPrayerTimePassed(times[i], s.timezone, *m_clock);
            alerts.append({{QStringLiteral("key"), keys[i]},
                           {QStringLiteral("label"), prayer::localizedPrayerName(keys[i], friday)},
                           {QStringLiteral("time"), prayer::formatPrayerTime(times[i], m_use24HourTime)},
                           {QStringLiteral("passed"), passed},
                           {QStringLiteral("status"), passed ? l10n().passed() : l10n().upcoming()}});
        }
    }
    m_alerts->setRows(std::move(alerts));
}

QString PrayerAlarmSheetState::title() const {
    return l10n().prayerCallAlarms();
}
QString PrayerAlarmSheetState::subtitle() const {
    return l10n().prayerCallAlarmsSubtitle();
}
QString PrayerAlarmSheetState::enableTitle() const {
    return l10n().enablePrayerCallAlarms();
}
QString PrayerAlarmSheetState::enableSubtitle() const {
    return l10n().enablePrayerCallAlarmsSubtitle();
}
QString PrayerAlarmSheetState::jumuahTitle() const {
    return l10n().separateJumuahReminder();
}
QString PrayerAlarmSheetState::jumuahSubtitle() const {
    return l10n().separateJumuahReminderSubtitle();
}
QString PrayerAlarmSheetState::alertsTitle() const {
    return l10n().todaysPrayerAlerts();
}
QString PrayerAlarmSheetState::alertsSubtitle() const {
    return l10n().todaysPrayerAlertsSubtitle();
}
QString PrayerAlarmSheetState::chooseTitle() const {
    return l10n().chooseDailyPrayers();
}
QString PrayerAlarmSheetState::saveText() const {
    return l10n().savePreferences();
}

// Switching off leaves the selection and the Jumu'ah choice in place, so switching on again in the
// same sheet brings them back.
void PrayerAlarmSheetState::setEnabled(bool enabled) {
    m_enabled = enabled;
    Q_EMIT choicesChanged();
    rebuild();
}

void PrayerAlarmSheetState::setJumuahReminderEnabled(bool enabled) {
    if (!m_enabled)
        return;
    m_jumuahReminderEnabled = enabled;
    Q_EMIT choicesChanged();
    rebuild();
}

void PrayerAlarmSheetState::togglePrayer(const QString &name) {
    if (!m_enabled || !prayer::dailyPrayerNames().contains(name))
        return;
    // A prayer added back goes to the end: taking Asr off the five and adding it again gives Fajr,
    // Dhuhr, Maghrib, Isha, Asr.
    if (!m_selected.removeOne(name))
        m_selected.append(name);
    Q_EMIT choicesChanged();
    rebuild();
}

PrayerAlarmChoices PrayerAlarmSheetState::resultChoices() const {
    PrayerAlarmChoices choices;
    choices.enabled = m_enabled;
    // A new PrayerAlarmChoices already holds the five prayers, so skipping the assignment is what
    // turns an empty selection into all five.
    if (!m_selected.isEmpty())
        choices.selectedPrayers = m_selected;
    // Only the returned copy is forced off; the member keeps the user's choice.
    choices.jumuahReminderEnabled = m_enabled && m_jumuahReminderEnabled;
    return choices;
}

QVariant PrayerAlarmSheetState::result() const {
    return resultChoices().toVariant();
}

} // namespace vorlan
