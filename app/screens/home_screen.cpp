/*
 * Turns the app's reciters, surahs, prayer times and daily tafsir into the rows and texts of the
 * home page, and turns taps into navigation, playback and changed settings. Each data holder's
 * change signal leads to a handler that rebuilds the affected rows in full or tells the page to
 * read its values again. The constructor connects these signals, then starts the holders, then
 * fills the page once. The selected reciter, theme and locale live in AppScope, so changes made
 * elsewhere arrive here too. The reciter and language sheets share one presenter, and slow work
 * runs in detached coroutines.
 */
#include "app/screens/home_screen.h"

#include "app/app.h"
#include "app/app_router.h"
#include "app/core/async_helpers.h"
#include "app/providers/app_scope.h"
#include "app/quran_theme.h"
#include "app/screens/prayer_times/prayer_text_rules.h"
#include "app/screens/shared/surah_play.h"
#include "app/services/api_error_text.h"
#include "app/services/app_notification_service.h"

using namespace Qt::Literals::StringLiterals;

namespace vorlan {
namespace {

std::optional<HomeScreenServices> &testServices() {
    static std::optional<HomeScreenServices> services;
    return services;
}

// A refresh step whose failure must not end the refresh.
QCoro::Task<void> swallowed(QCoro::Task<void> step) {
    // The step was passed by value, so this coroutine's frame owns it until it has finished.
    try {
        co_await std::move(step);
    } catch (...) {
    }
}

// Loading is tested first, so a holder that is fetching again after a failure shows as loading,
// not failed. A missing holder counts as loading.
home::CardState stateOf(const AsyncValueBase *holder) {
    if (!holder || holder->loading())
        return home::CardState::Loading;
    if (holder->hasError())
        return home::CardState::Failed;
    return home::CardState::Loaded;
}

} // namespace

HomeScreenServices HomeScreenServices::app() {
    AppScope &scope = AppScope::instance();
    HomeScreenServices s;
    s.reciters = &scope.recitersProvider();
    s.surahs = &scope.surahsProvider();
    s.prayerTimes = &scope.prayerTimesProvider();
    s.dailyTafsir = &scope.dailyTafsirProvider();
    s.prayerTimeFormat = &scope.prayerTimeFormatProvider();
    // This callable and playSurah look up their service when called, not when the struct is built.
    s.pollNow = [] {
        return AppNotificationService::instance().pollNow(&AppScope::instance().apiServiceProvider());
    };
    s.playSurah = [](Surah surah, Reciter reciter) {
        return AppScope::instance().playerProvider()->playSurah(std::move(surah), std::move(reciter));
    };
    s.router = &AppRouter::instance();
    return s;
}

void HomeScreenServices::setForTests(std::optional<HomeScreenServices> services) {
    testServices() = std::move(services);
}

// The answer is a copy, so a state already made keeps its services when a test sets others.
HomeScreenServices HomeScreenServices::current() {
    return testServices() ? *testServices() : app();
}

HomeScreenState::HomeScreenState(QObject *parent) : HomeScreenState(HomeScreenServices::current(), parent) {}

// The clock and all five holders must be set, since they are dereferenced or connected here
// without a check. m_ticker reads m_services during initialisation, so m_services must be declared
// before it in the class.
HomeScreenState::HomeScreenState(HomeScreenServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_presenter(new SheetPresenter(this)),
      m_pickerRows(new RowsModel({"reciterId", "flag", "name", "metaLine", "current"}, "reciterId", this)),
      m_surahRows(new RowsModel({"number", "nameEn", "meta", "name", "meccan", "badge"}, this)),
      m_languageRows(new RowsModel({"optionLabel", "code", "flag", "current"}, this)),
      m_timeline(new RowsModel({"key", "label", "time", "icon", "active", "flex"}, this)),
      m_ticker(new MinuteTicker(*m_services.clock, this)) {
    AppScope &scope = AppScope::instance();
    // The next prayer and its countdown follow the clock between requests.
    connect(m_ticker, &MinuteTicker::ticked, this, &HomeScreenState::updatePrayerCard);
    // The banner depends on both the list and the selection, so both signals lead to the same
    // handler.
    connect(m_services.reciters, &AsyncValueBase::changed, this, &HomeScreenState::onRecitersChanged);
    connect(&scope, &AppScope::selectedReciterChanged, this, &HomeScreenState::onRecitersChanged);
    connect(m_services.surahs, &AsyncValueBase::changed, this, &HomeScreenState::updateSurahs);
    connect(m_services.prayerTimes, &AsyncValueBase::changed, this, &HomeScreenState::updatePrayerCard);
    connect(m_services.prayerTimeFormat, &AsyncValueBase::changed, this, &HomeScreenState::updatePrayerCard);
    connect(m_services.dailyTafsir, &AsyncValueBase::changed, this, &HomeScreenState::reflectionChanged);
    // The card's backdrop is chosen by theme, and the theme shortcut offers the opposite of the
    // current one, so both follow a switch.
    connect(scope.themeModeProvider(), &ThemeModeController::themeModeChanged, this, [this] {
        updatePrayerCard();
        updateShortcuts();
    });
    connect(scope.localeProvider(), &LocaleController::localeChanged, this,
            &HomeScreenState::updateShortcuts);
    // Every text of the page follows the language.
    connect(&AppLanguage::instance(), &AppLanguage::languageChanged, this, [this] {
        updateSurahs();
        updateShortcuts();
        updatePrayerCard();
        Q_EMIT reflectionChanged();
    });
    connect(m_presenter, &SheetPresenter::sheetChanged, this, [this] {
        // The search belongs to one opening of the picker.
        if (m_presenter->sheet() != kReciterSheet && !m_pickerSearch.isEmpty()) {
            m_pickerSearch.clear();
            updatePicker();
        }
    });
    // Started only after the connections above, so a change signalled during the start is not
    // missed.
    for (AsyncValueBase *holder : std::initializer_list<AsyncValueBase *>{
             m_services.reciters, m_services.surahs, m_services.prayerTimes, m_services.dailyTafsir,
             m_services.prayerTimeFormat})
        holder->ensureStarted();
    // Shows whatever the holders already have; a holder filled before this page existed may have
    // no further change to signal.
    onRecitersChanged();
    updateSurahs();
    updateShortcuts();
    updatePrayerCard();
}

HomeScreenState::~HomeScreenState() = default;

void HomeScreenState::setWindow(QQuickWindow *window) {
    if (m_window == window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

void HomeScreenState::setHeaderWidth(qreal width) {
    if (qFuzzyCompare(m_headerWidth, width))
        return;
    // Read before the new width is stored, because header() computes from m_headerWidth. Only a
    // flip of compact is signalled, so dragging the window edge does not redraw the header at each
    // step.
    const bool wasCompact = header().compact;
    m_headerWidth = width;
    if (header().compact != wasCompact)
        Q_EMIT headerChanged();
}

HomeHeader HomeScreenState::header() const {
    const home::HeaderMetrics m = home::headerMetrics(m_headerWidth);
    return {m.compact, m.buttonSize, m.iconSize, m.wordmarkSize, m.buttonGap, m.columnGap};
}

// ---- Reciters, banner and picker ----

bool HomeScreenState::recitersLoading() const {
    return m_services.reciters->loading();
}

QString HomeScreenState::recitersError() const {
    const AsyncValue<QList<Reciter>> &holder = *m_services.reciters;
    // A failure comes before the empty-list message. A list that has not arrived gives no text at
    // all, as recitersLoading covers that case.
    if (holder.hasError())
        return userMessageForError(holder.error());
    if (holder.value() && holder.value()->isEmpty())
        return HomeTexts().noReciters;
    return {};
}

// Without a loaded list there is no banner, even if a reciter is selected. With one, the selected
// reciter wins and the first of the list stands in.
std::optional<Reciter> HomeScreenState::bannerReciter() const {
    const QList<Reciter> *list = m_services.reciters->value();
    if (!list || list->isEmpty())
        return std::nullopt;
    const std::optional<Reciter> &active = AppScope::instance().selectedReciterProvider();
    return active ? active : std::optional<Reciter>(list->first());
}

QVariant HomeScreenState::bannerReciterValue() const {
    const std::optional<Reciter> reciter = bannerReciter();
    return reciter ? QVariant::fromValue(*reciter) : QVariant();
}

void HomeScreenState::onRecitersChanged() {
    updatePicker();
    scheduleDefaultReciter();
    Q_EMIT recitersChanged();
}

void HomeScreenState::scheduleDefaultReciter() {
    const QList<Reciter> *list = m_services.reciters->value();
    // m_defaultPending keeps a second change within the same frame from queuing another callback.
    // A selection that already exists is left alone.
    if (m_defaultPending || !list || list->isEmpty() || AppScope::instance().selectedReciterProvider())
        return;
    m_defaultPending = true;
    // The banner already shows the first reciter; it becomes the active one after this frame.
    runAfterNextFrame(m_window, this, [this, first = list->first()] {
        // The user may have picked a reciter during the wait, so the selection is checked again
        // before the default is set. The callback holds its own copy of the first reciter, so the
        // list may be replaced meanwhile.
        m_defaultPending = false;
        if (!AppScope::instance().selectedReciterProvider())
            AppScope::instance().setSelectedReciter(first);
    });
}

void HomeScreenState::setPickerSearch(const QString &text) {
    if (m_pickerSearch == text)
        return;
    m_pickerSearch = text;
    updatePicker();
}

// The current mark follows the banner, not the stored selection, so the first reciter is already
// marked before it becomes the active one. Without a list the picker is emptied.
void HomeScreenState::updatePicker() {
    const QList<Reciter> *list = m_services.reciters->value();
    const std::optional<Reciter> shown = bannerReciter();
    QList<QVariantMap> rows;
    if (list) {
        for (const Reciter &reciter : home::matchReciters(*list, m_pickerSearch))
            rows << QVariantMap{{u"reciterId"_s, reciter.id()},
                                {u"flag"_s, reciter.flag()},
                                {u"name"_s, reciter.name()},
                                {u"metaLine"_s, reciter.metaLine()},
                                {u"current"_s, shown && shown->id() == reciter.id()}};
    }
    m_pickerRows->setRows(rows);
    Q_EMIT pickerChanged();
}

void HomeScreenState::openReciterPicker() {
    runDetached(_showReciterPicker(), u"[home] reciter picker"_s);
}

QCoro::Task<void> HomeScreenState::_showReciterPicker() {
    // Cleared before the sheet is shown, so it opens with the full list and not with filtered
    // rows.
    m_pickerSearch.clear();
    updatePicker();
    auto shown = m_presenter->show(kReciterSheet);
    co_await shown;
}

void HomeScreenState::pickReciter(const QString &id) {
    const QList<Reciter> *list = m_services.reciters->value();
    if (!list)
        return;
    // The selection changes only for an id in the current list, while the presenter is given the
    // id either way.
    for (const Reciter &reciter : *list) {
        if (reciter.id() == id) {
            AppScope::instance().setSelectedReciter(reciter);
            break;
        }
    }
    m_presenter->pick(id);
}

// ---- Surahs ----

bool HomeScreenState::surahsLoading() const {
    return m_services.surahs->loading();
}

QString HomeScreenState::surahsError() const {
    return m_services.surahs->hasError() ? userMessageForError(m_services.surahs->error()) : QString();
}

// The meta line and badge are translated text stored in the rows, which is why a language change
// has to rebuild them.
void HomeScreenState::updateSurahs() {
    const AppLocalizations &texts = l10n();
    QList<QVariantMap> rows;
    if (const QList<Surah> *list = m_services.surahs->value()) {
        rows.reserve(list->size());
        for (const Surah &surah : *list)
            rows << QVariantMap{
                {u"number"_s, surah.id()},
                {u"nameEn"_s, surah.nameEn()},
                {u"meta"_s, home::surahTileMeta(surah, texts)},
                {u"name"_s, surah.name()},
                {u"meccan"_s, surah.isMeccan()},
                {u"badge"_s, surah.isMeccan() ? texts.revelationMeccan() : texts.revelationMedinan()}};
    }
    m_surahRows->setRows(rows);
    Q_EMIT surahsChanged();
}

void HomeScreenState::playSurah(qint64 number) {
    const std::optional<Reciter> reciter = AppScope::instance().selectedReciterProvider();
    const SurahPlayDecision decision = decideSurahPlay(reciter, number);
    switch (decision.kind) {
    case SurahPlayDecision::Kind::Nothing:
        return;
    case SurahPlayDecision::Kind::NotOffered:
        Q_EMIT message(decision.message);
        return;
    case SurahPlayDecision::Kind::Play:
        break;
    }
    const QList<Surah> *list = m_services.surahs->value();
    if (!list)
        return;
    const Surah *surah = findSurah(*list, number);
    if (!surah)
        return;
    // The reciter is dereferenced without a check, so decideSurahPlay must answer Play only when
    // it was given one.
    playAndOpenPlayer(m_services.playSurah(*surah, *reciter), u"[home] play"_s, *m_services.router);
}

void HomeScreenState::openSurah(qint64 number) {
    m_services.router->push(u"/surah/"_s + QString::number(number));
}

void HomeScreenState::openLibrary() {
    m_services.router->go(u"/library"_s);
}

void HomeScreenState::openJuz(int juz) {
    m_services.router->go(u"/surahs?juz="_s + QString::number(juz));
}

// ---- Refresh ----

void HomeScreenState::refresh() {
    runDetached(_refreshHome(), u"[home] refresh"_s);
}

QCoro::Task<void> HomeScreenState::_refreshHome() {
    // A second pull during a refresh returns at once and leaves the running one to clear the flag.
    if (m_refreshing)
        co_return;
    QPointer<HomeScreenState> self(this);
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    // The cards redraw when these arrive; the refresh does not wait for them.
    m_services.dailyTafsir->refresh();
    m_services.prayerTimes->refresh();
    // Tasks start at once: the three run together.
    auto surahs = swallowed(m_services.surahs->refreshAndWait());
    auto reciters = swallowed(m_services.reciters->refreshAndWait());
    auto poll = swallowed(m_services.pollNow());
    // Awaiting them in turn takes only as long as the slowest: steps of 2, 5 and 1 seconds end
    // after about 5. None of the three can throw here, since swallowed catches their failures, so
    // the flag below is still cleared.
    co_await surahs;
    co_await reciters;
    co_await poll;
    // The page may have been left during the wait; its members must not be touched then.
    if (!self)
        co_return;
    m_refreshing = false;
    Q_EMIT refreshingChanged();
}

// ---- Shortcuts ----

bool HomeScreenState::themeOffersDark() const {
    return home::themeShortcutOffersDark(AppScope::instance().themeModeProvider()->themeMode());
}

QString HomeScreenState::themeTooltip() const {
    return themeOffersDark() ? l10n().switchToDarkMode() : l10n().switchToLightMode();
}

void HomeScreenState::toggleTheme() {
    runDetached(AppScope::instance().themeModeProvider()->toggleThemeMode(), u"[home] theme"_s);
}

namespace {
// Looked up afresh on each call, so the language getters below need no stored copy that could fall
// behind the locale.
home::LanguageOption currentLanguage() {
    return home::languageOptionForLocale(AppScope::instance().localeProvider()->locale());
}
} // namespace

bool HomeScreenState::languageIsSystem() const {
    return !currentLanguage().locale.has_value();
}

QString HomeScreenState::languageCode() const {
    return currentLanguage().code;
}

QString HomeScreenState::languageFlag() const {
    return currentLanguage().flag;
}

QString HomeScreenState::languageTooltip() const {
    return l10n().language() + u": "_s + currentLanguage().label;
}

// A tapped language changes the locale while the sheet is still up, and localeChanged leads here.
// Without m_sheetLocale the check mark would jump to the new row just before the sheet closes.
void HomeScreenState::updateShortcuts() {
    // While the sheet is open its check mark stays on the locale the button showed.
    const std::optional<QLocale> shown = m_presenter->sheet() == kLanguageSheet
                                             ? m_sheetLocale
                                             : AppScope::instance().localeProvider()->locale();
    QList<QVariantMap> rows;
    for (const home::LanguageOption &option : home::languageOptions())
        rows << QVariantMap{{u"optionLabel"_s, option.label},
                            {u"code"_s, option.code},
                            {u"flag"_s, option.flag},
                            {u"current"_s, home::sameLocale(option.locale, shown)}};
    m_languageRows->setRows(rows);
    Q_EMIT shortcutsChanged();
}

void HomeScreenState::openLanguageSheet() {
    runDetached(_showLanguageSheet(), u"[home] language sheet"_s);
}

QCoro::Task<void> HomeScreenState::_showLanguageSheet() {
    // Stored before the sheet is shown, because updateShortcuts reads it as soon as the presenter
    // reports this sheet. The rows are rebuilt after show for the same reason: earlier, they would
    // still follow the live locale.
    m_sheetLocale = AppScope::instance().localeProvider()->locale();
    auto shown = m_presenter->show(kLanguageSheet);
    updateShortcuts();
    co_await shown;
}

void HomeScreenState::pickLanguage(int row) {
    // The row is an index into the same option list that updateShortcuts builds its rows from, so
    // the two must keep one order.
    const QList<home::LanguageOption> options = home::languageOptions();
    if (row < 0 || row >= options.size())
        return;
    runDetached(_applyLanguage(options.at(row).locale), u"[home] language"_s);
}

QCoro::Task<void> HomeScreenState::_applyLanguage(std::optional<QLocale> locale) {
    QPointer<HomeScreenState> self(this);
    auto applied = AppScope::instance().localeProvider()->setLocale(std::move(locale));
    co_await applied;
    // The sheet stays up until the locale has been applied. If it was closed or replaced by then,
    // nothing is picked, as the pick would answer a different sheet. Should setLocale throw, this
    // line is not reached.
    if (self && m_presenter->sheet() == kLanguageSheet)
        m_presenter->pick(QVariant());
}

// ---- The two cards ----

home::CardState HomeScreenState::prayerState() const {
    return stateOf(m_services.prayerTimes);
}

bool HomeScreenState::use24HourTime() const {
    const bool *value = m_services.prayerTimeFormat->value();
    // Answers false until the setting has arrived; the card is rebuilt when it does.
    return value && *value;
}

QString HomeScreenState::prayerPlaceholder() const {
    switch (prayerState()) {
    case home::CardState::Loading:
        return l10n().loadingPrayerTimes();
    case home::CardState::Failed:
        // This wording matches what a tap does in this state: openPrayerCard starts a new fetch.
        return l10n().refreshPrayerTimes();
    case home::CardState::Loaded:
        break;
    }
    return {};
}

QString HomeScreenState::nextPrayerName() const {
    // Null when no prayer times are held; the name, time and pill are then empty.
    const UmmahPrayerTimesSnapshot *s = prayerNow();
    return s ? home::localizedHomePrayerName(s->nextPrayer) : QString();
}

QString HomeScreenState::nextPrayerTime() const {
    const UmmahPrayerTimesSnapshot *s = prayerNow();
    return s ? prayer::formatPrayerTime(s->nextPrayerTime, use24HourTime()) : QString();
}

QString HomeScreenState::prayerPill() const {
    const UmmahPrayerTimesSnapshot *s = prayerNow();
    return s ? home::prayerPillText(s->minutesUntilNextPrayer) : QString();
}

PrayerBackdropPalette HomeScreenState::backdrop() const {
    const UmmahPrayerTimesSnapshot *s = prayerNow();
    // Chosen by theme and next prayer together, so it can change on a clock tick as well as on a
    // theme switch.
    return PrayerBackdropPalette::fromPrayer(isLightTheme(activeQuranTheme()), s ? s->nextPrayer : QString());
}

void HomeScreenState::updatePrayerCard() {
    const UmmahPrayerTimesSnapshot *held = m_services.prayerTimes->value();
    // Worked out from the held snapshot for the present minute and stored before the rows are
    // built, since they and the card's texts read it through prayerNow. The holder's own value is
    // left as fetched, so each tick starts from the same data.
    m_prayerNow = held ? std::optional(held->at(m_services.clock->currentTime())) : std::nullopt;
    QList<QVariantMap> rows;
    if (const UmmahPrayerTimesSnapshot *s = prayerNow()) {
        // The active mark and the width share both come from s->nextPrayer, so when a tick moves
        // on to the next prayer the highlight and the layout change together.
        for (const home::PrayerTimelineEntry &entry : home::buildPrayerTimelineEntries(*s, use24HourTime()))
            rows << QVariantMap{{u"key"_s, entry.key},
                                {u"label"_s, entry.label},
                                {u"time"_s, entry.time},
                                {u"icon"_s, entry.icon},
                                {u"active"_s, entry.key == s->nextPrayer},
                                {u"flex"_s, home::timelineFlex(entry.key, s->nextPrayer)}};
    }
    m_timeline->setRows(rows);
    Q_EMIT prayerCardChanged();
}

// A tap during loading does nothing, so it cannot start a second fetch. After a failure it retries
// and stays on this page; only loaded times open the prayer page.
void HomeScreenState::openPrayerCard() {
    switch (prayerState()) {
    case home::CardState::Loading:
        return;
    case home::CardState::Failed:
        m_services.prayerTimes->refresh();
        return;
    case home::CardState::Loaded:
        m_services.router->push(u"/prayer-times"_s);
        return;
    }
}

home::CardState HomeScreenState::reflectionState() const {
    return stateOf(m_services.dailyTafsir);
}

QString HomeScreenState::reflectionBody() const {
    return home::reflectionBody(reflectionState(), m_services.dailyTafsir->value());
}

void HomeScreenState::openReflectionCard() {
    // Unlike the prayer card, this one opens its page in every state; after a failure it also
    // starts a new fetch, so the page opens with the request already made.
    if (reflectionState() == home::CardState::Failed)
        m_services.dailyTafsir->refresh();
    m_services.router->push(u"/tafsir"_s);
}

} // namespace vorlan
