/*
 * Drives the prayer-times page: it loads the stored choices, keeps the times fresh and turns them
 * into rows and texts for QML. Data flows from the client's shared holder through
 * takeSnapshotNow() into m_now, which the getters read, and redraw() rebuilds the rows and
 * announces the change. The actions are coroutines that can outlast the page, so after a wait they
 * check a QPointer, and m_shown where the page must still be open, before touching it. They work
 * on a copy of the services, whose shared pointers keep the client and alarm service alive. open()
 * starts the timers and restores, close() stops them, and the page can be opened again.
 */
#include "app/screens/prayer_times_screen.h"

#include "app/core/async_helpers.h"
#include "app/core/log.h"
#include "app/l10n/app_localizations.h"
#include "app/screens/prayer_times/prayer_text_rules.h"
#include "app/services/api_error_text.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <QGuiApplication>

namespace vorlan {
namespace {

// Prefix of this page's log lines and of the names given to its detached tasks.
const QString kArea = QStringLiteral("[prayer]");

// Isha has no test of its own: it takes the last return, as would an unknown key. The keys come
// from prayerTimeKeys(), so a name added there needs a branch here and in rowTime().
QString rowIcon(const QString &key, bool friday) {
    if (key == u"Fajr")
        return QStringLiteral("crescentMoon");
    if (key == u"Sunrise")
        return QStringLiteral("sun");
    if (key == u"Dhuhr")
        return friday ? QStringLiteral("mosque") : QStringLiteral("sunOutline");
    if (key == u"Asr")
        return QStringLiteral("sunSnow");
    if (key == u"Maghrib")
        return QStringLiteral("twilightOutline");
    if (key == u"Sunset")
        return QStringLiteral("twilight");
    return QStringLiteral("moonOutline");
}

QString rowTime(const UmmahPrayerTimesSnapshot &snapshot, const QString &key) {
    if (key == u"Fajr")
        return snapshot.fajr;
    if (key == u"Sunrise")
        return snapshot.sunrise;
    if (key == u"Dhuhr")
        return snapshot.dhuhr;
    if (key == u"Asr")
        return snapshot.asr;
    if (key == u"Maghrib")
        return snapshot.maghrib;
    if (key == u"Sunset")
        return snapshot.sunset;
    return snapshot.isha;
}

} // namespace

// Uses the services current at this moment, either the app's own or those set for a test; a later
// setForTests() does not reach an existing page.
PrayerTimesScreenState::PrayerTimesScreenState(QObject *parent)
    : PrayerTimesScreenState(PrayerScreenServices::app(), parent) {}

PrayerTimesScreenState::PrayerTimesScreenState(PrayerScreenServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_presenter(new SheetPresenter(this)),
      m_rows(new RowsModel({"key", "label", "time", "icon", "next"}, this)),
      m_ticker(new MinuteTicker(*m_services.clock, this)) {
    // The interval is only set here; the timer runs from open() to close().
    m_refreshTimer.setInterval(kRefreshInterval);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refresh(); });
    // The holder is shared across the app, so this also fires for a refresh started elsewhere. The
    // snapshot is taken before the signal so that a handler reading snapshot() gets the new one.
    m_holderConnection = connect(&m_services.client->prayerTimes(), &AsyncValueBase::changed, this, [this] {
        takeSnapshotNow();
        Q_EMIT snapshotChanged();
        redraw();
    });
    // The next prayer, its countdown and its mark follow the clock between refreshes.
    connect(m_ticker, &MinuteTicker::ticked, this, &PrayerTimesScreenState::redraw);
    m_languageConnection =
        connect(&AppLanguage::instance(), &AppLanguage::languageChanged, this, [this] { redraw(); });
    // The holder may already have a value from another screen, so the page can show rows before
    // its own first fetch.
    redraw();
}

// The connections are cut by hand because QObject drops them only in its own destructor, when the
// members used by these lambdas are already gone.
PrayerTimesScreenState::~PrayerTimesScreenState() {
    close();
    disconnect(m_holderConnection);
    disconnect(m_languageConnection);
}

// A second call while the page is open does nothing; otherwise each call would add another
// lifecycle connection.
void PrayerTimesScreenState::open() {
    if (m_shown)
        return;
    // Set before the restores start, as each of them applies its result only while the page is
    // shown.
    m_shown = true;
    runDetached(_restoreTimeFormatPreference(), kArea + QStringLiteral(" time format restore"));
    runDetached(_restoreCalculationPreferences(), kArea + QStringLiteral(" calculation settings restore"));
    runDetached(_restorePrayerPreferences(), kArea + QStringLiteral(" alarm preferences restore"));
    // After the first frame: the page is up before the fetch starts.
    QTimer::singleShot(0, this, [this] {
        // The page may have been closed between the call and this event loop turn.
        if (m_shown)
            refresh();
    });
    // The cast gives null when the application object is not a QGuiApplication; the page then
    // works without refreshing on return to the foreground.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_lifecycleListener =
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && m_shown)
                    refresh();
            });
    }
    m_refreshTimer.start();
}

// Can be called more than once, and the destructor calls it too. Coroutines already running are
// not cancelled; they find m_shown false and leave the page alone.
void PrayerTimesScreenState::close() {
    m_shown = false;
    m_refreshTimer.stop();
    disconnect(m_lifecycleListener);
}

// ---- What the page shows ----

PrayerTimesTexts PrayerTimesScreenState::texts() const {
    const AppLocalizations &t = l10n();
    PrayerTimesTexts texts;
    texts.title = t.prayerTimesTitle();
    texts.settingsTooltip = t.prayerTimeSettings();
    texts.nextUp = t.nextUp();
    texts.prayerAlarms = t.prayerAlarms();
    texts.alarmPreferences = t.prayerCallAlarms();
    texts.updating = t.updating();
    texts.dateLabel = t.dateLabel();
    texts.nextBadge = t.nextBadge();
    return texts;
}

// The pointer leads into m_now, which every redraw() and holder change replaces. Use it at once
// and do not keep it across a co_await.
const UmmahPrayerTimesSnapshot *PrayerTimesScreenState::snapshot() const {
    return m_now ? &*m_now : nullptr;
}

// The held snapshot is worked out anew for the clock's present time and stored as a copy, so the
// shared holder itself is not changed. An empty holder clears m_now.
void PrayerTimesScreenState::takeSnapshotNow() {
    const UmmahPrayerTimesSnapshot *held = m_services.client->prayerTimes().value();
    m_now = held ? std::optional(held->at(m_services.clock->currentTime())) : std::nullopt;
}

bool PrayerTimesScreenState::loading() const {
    return m_services.client->prayerTimes().loading();
}

bool PrayerTimesScreenState::hasError() const {
    return m_services.client->prayerTimes().hasError();
}

// Empty when the holder has no error, so a caller can read it without asking hasError() first.
QString PrayerTimesScreenState::errorText() const {
    const auto error = m_services.client->prayerTimes().error();
    return error ? userMessageForError(error) : QString();
}

// With no snapshot the zone is empty, and the rule then uses the device's zone.
bool PrayerTimesScreenState::friday() const {
    const UmmahPrayerTimesSnapshot *s = snapshot();
    return prayer::isFriday(s ? s->timezone : QString(), *m_services.clock);
}

QString PrayerTimesScreenState::nextPrayerName() const {
    const UmmahPrayerTimesSnapshot *s = snapshot();
    return s ? prayer::localizedPrayerName(s->nextPrayer, friday()) : QString();
}

QString PrayerTimesScreenState::headline() const {
    const UmmahPrayerTimesSnapshot *s = snapshot();
    if (!s)
        return {};
    return nextPrayerName() + QStringLiteral(" \u2022 ") +
           prayer::formatPrayerTime(s->nextPrayerTime, m_use24HourTime);
}

// Reads the page's own copy of the choices, so it changes only once a restore or a successful save
// has set them.
QString PrayerTimesScreenState::summary() const {
    return l10n().calculationSummary(prayer::methodLabel(m_calculationPreferences.method),
                                     prayer::schoolLabel(m_calculationPreferences.school));
}

QString PrayerTimesScreenState::countdownLine() const {
    const UmmahPrayerTimesSnapshot *s = snapshot();
    if (!s)
        return {};
    // With no minutes the line says the timings are live, not the countdown's own "Live".
    if (!s->minutesUntilNextPrayer)
        return l10n().liveTimingsReady();
    // 95 minutes left are passed on as "1:35", together with the translated name of the next
    // prayer.
    return l10n().untilPrayer(prayer::formatPrayerCountdown(s->minutesUntilNextPrayer), nextPrayerName());
}

bool PrayerTimesScreenState::showLocationAction() const {
    const UmmahPrayerTimesSnapshot *s = snapshot();
    return s && prayer::shouldShowLocationAction(s->locationSource);
}

QString PrayerTimesScreenState::locationActionText() const {
    // The running request is checked first, so the button says so even when there is no snapshot.
    if (m_isRequestingLocation)
        return l10n().updating();
    const UmmahPrayerTimesSnapshot *s = snapshot();
    return s ? prayer::locationActionLabel(s->locationSource) : QString();
}

QString PrayerTimesScreenState::dateValue() const {
    const UmmahPrayerTimesSnapshot *s = snapshot();
    return s ? s->date : QString();
}

QString PrayerTimesScreenState::placeLabel() const {
    const UmmahPrayerTimesSnapshot *s = snapshot();
    return s ? s->locationLabel : QString();
}

QString PrayerTimesScreenState::placeValue() const {
    const UmmahPrayerTimesSnapshot *s = snapshot();
    return s ? s->timezone : QString();
}

// The one place where the rows are made. It takes the snapshot again for the current time, so a
// tick can move the "next" mark without a fetch. Anything that changes the time format, language
// or snapshot has to end here.
void PrayerTimesScreenState::redraw() {
    takeSnapshotNow();
    QList<QVariantMap> rows;
    if (const UmmahPrayerTimesSnapshot *s = snapshot()) {
        // Asked once and used for both label and icon, so the Dhuhr row changes name and picture
        // together.
        const bool isFriday = friday();
        for (const QString &key : prayer::prayerTimeKeys()) {
            rows.append(
                {{QStringLiteral("key"), key},
                 {QStringLiteral("label"), prayer::localizedPrayerName(key, isFriday)},
                 {QStringLiteral("time"), prayer::formatPrayerTime(rowTime(*s, key), m_use24HourTime)},
                 {QStringLiteral("icon"), rowIcon(key, isFriday)},
                 // Exactly the key: "Next Prayer" marks no row.
                 {QStringLiteral("next"), key == s->nextPrayer}});
        }
    }
    // Also reached without a snapshot, where the empty list removes rows shown before.
    m_rows->setRows(std::move(rows));
    Q_EMIT pageChanged();
}

// Signals only on a real change, so setting the same value twice does not disturb the bindings.
void PrayerTimesScreenState::setRefreshing(bool refreshing) {
    if (m_isRefreshing == refreshing)
        return;
    m_isRefreshing = refreshing;
    Q_EMIT refreshingChanged();
}

// Messages for a closed page are dropped, not kept for its next opening.
void PrayerTimesScreenState::say(const QString &text) {
    if (m_shown)
        Q_EMIT message(text);
}

// ---- Actions ----

void PrayerTimesScreenState::refresh() {
    runDetached(_refreshPrayerTimes(), kArea + QStringLiteral(" refresh"));
}

void PrayerTimesScreenState::setTimeFormat(bool use24HourTime) {
    runDetached(_setTimeFormatPreference(use24HourTime), kArea + QStringLiteral(" time format save"));
}

// Ignored while a save is running, so that the toggle does not start from a choice still being
// stored.
void PrayerTimesScreenState::togglePrayerNotifications() {
    if (m_isSavingPrayerPreferences)
        return;
    runDetached(_togglePrayerNotifications(), kArea + QStringLiteral(" alarm toggle"));
}

void PrayerTimesScreenState::openPrayerNotificationPreferences() {
    if (m_isSavingPrayerPreferences)
        return;
    runDetached(_openPrayerNotificationPreferences(), kArea + QStringLiteral(" alarm preferences"));
}

void PrayerTimesScreenState::openPrayerCalculationSettings() {
    runDetached(_openPrayerCalculationSettings(), kArea + QStringLiteral(" calculation settings"));
}

void PrayerTimesScreenState::requestPreciseLocation() {
    runDetached(_requestPreciseLocation(), kArea + QStringLiteral(" precise location"));
}

// Refetches the times and, on success, brings the alarms in line with them. A call during a
// running refresh returns at once. Fetch errors do not leave this coroutine, so the actions that
// await it carry on after a failed fetch.
QCoro::Task<void> PrayerTimesScreenState::_refreshPrayerTimes() {
    if (m_isRefreshing)
        co_return;
    setRefreshing(true);
    QPointer<PrayerTimesScreenState> self(this);
    const PrayerScreenServices services = m_services;
    // Kept in case the page is destroyed during the fetch: the alarms are still synced by the last
    // choice known. While the page lives, its current choice counts, as it may have changed
    // meanwhile.
    const bool enabledAtStart = m_prayerPreferences.enabled;
    AsyncValue<UmmahPrayerTimesSnapshot> &holder = services.client->prayerTimes();
    bool failed = false;
    try {
        auto recompute = holder.refreshAndWait();
        co_await recompute;
        // A failure can show as an error kept in the holder as well as by a throw, so both are
        // looked at.
        failed = holder.hasError();
    } catch (...) {
        // The page shows the failure through its error view.
        failed = true;
    }
    if (!failed) {
        if (self ? self->m_prayerPreferences.enabled : enabledAtStart)
            runDetached(services.alarms->syncPrayerNotifications(),
                        QStringLiteral("[notif] prayer alarm sync"));
        // Runs after each successful refresh, whether the alarms are on or off. Both tasks are
        // detached, so the refresh mark goes away without waiting for them.
        runDetached(services.alarms->disablePrayerPushRegistration(),
                    QStringLiteral("[fcm] prayer push unregistration"));
    }
    if (self)
        self->setRefreshing(false);
}

// Has no co_await, so it runs to its end within the call and needs no QPointer. With no store or
// no stored value the current format stays.
QCoro::Task<void> PrayerTimesScreenState::_restoreTimeFormatPreference() {
    auto *prefs = platform::PluginRegistry::instance().get<platform::PreferenceStore>();
    const std::optional<bool> stored = prefs ? prefs->getBool(kUse24HourKey) : std::nullopt;
    if (m_shown && stored && *stored != m_use24HourTime) {
        m_use24HourTime = *stored;
        Q_EMIT timeFormatChanged();
        redraw();
    }
    co_return;
}

// The read can finish after the page is closed or gone, in which case its result is dropped.
QCoro::Task<void> PrayerTimesScreenState::_restoreCalculationPreferences() {
    QPointer<PrayerTimesScreenState> self(this);
    auto read = m_services.client->getPrayerCalculationPreferences();
    const PrayerCalculationPreferences stored = co_await read;
    if (self && self->m_shown) {
        self->m_calculationPreferences = stored;
        self->redraw();
    }
}

QCoro::Task<void> PrayerTimesScreenState::_restorePrayerPreferences() {
    QPointer<PrayerTimesScreenState> self(this);
    auto read = m_services.alarms->getPrayerPreferences();
    const PrayerAlarmChoices stored = co_await read;
    if (self && self->m_shown) {
        self->m_prayerPreferences = stored;
        // The signal is for the bindings on the choices themselves; redraw() announces the rest of
        // the page.
        Q_EMIT self->prayerPreferencesChanged();
        self->redraw();
    }
}

QCoro::Task<void> PrayerTimesScreenState::_setTimeFormatPreference(bool use24HourTime) {
    if (!m_shown)
        co_return;
    // The page switches before the write, so the user sees the new form without waiting for the
    // store.
    m_use24HourTime = use24HourTime;
    Q_EMIT timeFormatChanged();
    redraw();
    // Fetched before the wait, since this object may be gone by the time the write ends; nothing
    // after the co_await uses a member.
    AsyncValueBase &holder = m_services.client->timeFormat();
    auto *prefs = platform::PluginRegistry::instance().get<platform::PreferenceStore>();
    if (!prefs)
        co_return;
    auto write = prefs->setBool(kUse24HourKey, use24HourTime);
    // A failed write is only logged and the page keeps the new form.
    if (!co_await write)
        logLine(kArea + QStringLiteral(" the 24-hour choice was not stored"));
    // The home screen's card reads the stored choice again, also when this page has closed.
    holder.refresh();
}

QCoro::Task<void> PrayerTimesScreenState::_togglePrayerNotifications() {
    // Only the switch is turned over; the chosen prayers and the Jumu'ah reminder are carried
    // along unchanged.
    auto update = _updatePrayerPreferences(m_prayerPreferences.copyWith(!m_prayerPreferences.enabled));
    co_await update;
}

// Asks for alarm access if it is missing, then opens the sheet whatever the answer was. The result
// goes through the same update path as the toggle.
QCoro::Task<void> PrayerTimesScreenState::_openPrayerNotificationPreferences() {
    QPointer<PrayerTimesScreenState> self(this);
    const PrayerScreenServices services = m_services;
    const auto shown = [&self] { return self && self->m_shown; };
    auto canSchedule = services.alarms->canSchedulePrayerAlarms();
    // Checked on each opening, because the permission is asked of the service again and no answer
    // is remembered here.
    if (!co_await canSchedule) {
        auto request = services.alarms->requestPrayerAlarmPermission();
        const bool granted = co_await request;
        if (!shown())
            co_return;
        if (!granted)
            self->say(l10n().alarmAccessStillOff());
        else if (self->m_prayerPreferences.enabled)
            // Access just given: the alarms it held back.
            runDetached(services.alarms->syncPrayerNotifications(),
                        QStringLiteral("[notif] prayer alarm sync"));
    }
    // Covers the path where access was already there, which has also waited once. Past this point
    // self is not null.
    if (!shown())
        co_return;
    // Used up before the next co_await, as a tick during the open sheet replaces the value it
    // points to. Without a snapshot an empty QVariant goes in, and the sheet shows no alert rows.
    const UmmahPrayerTimesSnapshot *snapshot = self->snapshot();
    const QVariantMap arguments = {
        {QStringLiteral("preferences"), self->m_prayerPreferences.toVariant()},
        {QStringLiteral("snapshot"), snapshot ? QVariant::fromValue(*snapshot) : QVariant()},
        {QStringLiteral("use24HourTime"), self->m_use24HourTime},
    };
    auto sheet = self->m_presenter->show(kAlarmSheet, arguments);
    const std::optional<QVariant> result = co_await sheet;
    // No result means that the sheet was left without saving, so nothing changes.
    if (!result || !self)
        co_return;
    auto update = self->_updatePrayerPreferences(PrayerAlarmChoices::fromVariant(*result));
    co_await update;
}

// Checks permissions, shows the new choices, stores them, and on failure goes back to what the
// store holds. Switching the alarms off skips the permission part and goes straight to the save.
QCoro::Task<void> PrayerTimesScreenState::_updatePrayerPreferences(PrayerAlarmChoices wanted) {
    if (m_isSavingPrayerPreferences)
        co_return;
    QPointer<PrayerTimesScreenState> self(this);
    const PrayerScreenServices services = m_services;
    const auto shown = [&self] { return self && self->m_shown; };
    const PrayerAlarmChoices previous = m_prayerPreferences;

    // Two separate permissions are checked in turn. Refused notifications end the update with the
    // old choices in place; refused alarm access only brings a message.
    if (wanted.enabled) {
        auto enabled = services.alarms->areNotificationsEnabled();
        if (!co_await enabled) {
            auto flow = services.alarms->requestRealtimePermissionFlow();
            if (!co_await flow) {
                if (shown())
                    self->say(l10n().allowNotificationsFirstPrayer());
                co_return;
            }
        }
        auto canSchedule = services.alarms->canSchedulePrayerAlarms();
        if (!co_await canSchedule) {
            auto request = services.alarms->requestPrayerAlarmPermission();
            const bool granted = co_await request;
            if (!shown())
                co_return;
            // Saved all the same: the alarms ring once access is given.
            if (!granted)
                self->say(l10n().alarmAccessStillOff());
        }
    }
    // The user may have left during a permission prompt; then nothing is shown or stored.
    if (!shown())
        co_return;

    // The new choices and the saving flag are set together before the signal, so a binding does
    // not see one without the other.
    self->m_prayerPreferences = wanted;
    self->m_isSavingPrayerPreferences = true;
    Q_EMIT self->prayerPreferencesChanged();
    self->redraw();

    // C++ allows no co_await inside a catch block, and the recovery has to wait for a read. The
    // exception is therefore kept here and dealt with after the handler.
    std::exception_ptr failure;
    try {
        auto save = services.alarms->savePrayerPreferences(wanted);
        co_await save;
        // Reached only after a successful save, and detached so that its own failure cannot turn
        // the save into a failed one.
        runDetached(services.alarms->disablePrayerPushRegistration(),
                    QStringLiteral("[fcm] prayer push unregistration"));
        if (shown())
            self->say(wanted.enabled ? l10n().prayerAlarmRemindersUpdated()
                                     : l10n().prayerRemindersTurnedOff());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && shown()) {
        // The keys are written before the sync or cancel, so the store may no longer hold the
        // previous value: show what it holds.
        PrayerAlarmChoices restored = previous;
        try {
            auto read = services.alarms->getPrayerPreferences();
            restored = co_await read;
        } catch (...) {
            // The vorlan:: is needed: inside this class the plain name finds the member
            // errorText(), which takes no argument.
            logLine(kArea + QStringLiteral(" alarm preferences read after a failed save failed: ") +
                    vorlan::errorText(std::current_exception()));
        }
        // Asked again because the read was another wait, during which the page may have closed.
        if (shown()) {
            self->m_prayerPreferences = restored;
            Q_EMIT self->prayerPreferencesChanged();
            self->redraw();
            // The message is about the first failure, the save; one in the read afterwards goes
            // only to the log.
            self->say(userMessageForError(failure));
        }
    }
    // Comes after the recovery, so the toggle stays blocked until the page shows its final
    // choices.
    if (shown()) {
        self->m_isSavingPrayerPreferences = false;
        Q_EMIT self->prayerPreferencesChanged();
        self->redraw();
    }
}

// Opens the sheet on the current choices, saves the result and refetches the times. The page's own
// copy changes only at the end, so the summary keeps naming the old method until then.
QCoro::Task<void> PrayerTimesScreenState::_openPrayerCalculationSettings() {
    QPointer<PrayerTimesScreenState> self(this);
    const PrayerScreenServices services = m_services;
    auto sheet = m_presenter->show(kCalculationSheet, calculationToVariant(m_calculationPreferences));
    const std::optional<QVariant> result = co_await sheet;
    if (!result)
        co_return;
    const PrayerCalculationPreferences chosen = calculationFromVariant(*result);
    try {
        // The save is awaited before the refetch, so that the new times are asked for after the
        // choice is stored. It also completes when the page has been destroyed; only the refetch
        // needs the page.
        auto save = services.client->savePrayerCalculationPreferences(chosen);
        co_await save;
        if (self) {
            auto refreshed = self->_refreshPrayerTimes();
            co_await refreshed;
        }
        auto unregister = services.alarms->disablePrayerPushRegistration();
        co_await unregister;
    } catch (...) {
        // The page gets no message here, and its summary stays with the earlier choices.
        logLine(kArea + QStringLiteral(" calculation settings save failed: ") +
                vorlan::errorText(std::current_exception()));
        co_return;
    }
    if (self && self->m_shown) {
        self->m_calculationPreferences = chosen;
        self->redraw();
        self->say(l10n().prayerTimeSettingsUpdated());
    }
}

// Asks for the device's place and then refetches the times for it. A second tap during the request
// is ignored.
QCoro::Task<void> PrayerTimesScreenState::_requestPreciseLocation() {
    if (m_isRequestingLocation)
        co_return;
    m_isRequestingLocation = true;
    Q_EMIT requestingLocationChanged();
    // The button text depends on the flag, so it turns to "updating" before the permission prompt
    // appears.
    redraw();
    QPointer<PrayerTimesScreenState> self(this);
    const PrayerScreenServices services = m_services;
    const auto shown = [&self] { return self && self->m_shown; };
    std::exception_ptr failure;
    try {
        auto request = services.client->requestPrecisePrayerLocation();
        co_await request;
        if (self) {
            // A failed fetch does not throw out of this call, so the message below still tells
            // that the place was saved, and the page's error view shows the fetch problem.
            auto refreshed = self->_refreshPrayerTimes();
            co_await refreshed;
        }
        if (shown())
            self->say(l10n().preciseLocationSaved());
    } catch (...) {
        failure = std::current_exception();
    }
    // The client fails with a sentence meant for the user, for example when permission is refused,
    // and the page passes it on here.
    if (failure && shown())
        self->say(userMessageForError(failure));
    if (shown()) {
        // Reached after success and failure alike, so the button can be used again while the page
        // is open.
        self->m_isRequestingLocation = false;
        Q_EMIT self->requestingLocationChanged();
        self->redraw();
    }
}

} // namespace vorlan
