/*
 * Drives HomeScreenState the way the home page would and reads back what it would show. HomeRig
 * stands in for the data sources: each step can be held by a gate, given a failure or counted in a
 * log. A test sets up the rig first, because creating the state starts the loading, then calls
 * open() and acts on the state. Results are read from the state's getters, the router's location
 * and the holders shared through AppScope. The last test leaves the rig aside and loads reciters
 * over HTTP from a fake server.
 */
#include "app/services/api_service.h"
#include "fake_http_server.h"
#include "home_rig.h"
#include "prayer_moments.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

class HomeStateTest : public ::testing::Test {
protected:
    test::HomeRig rig;
    // Declared after the rig, so it is destroyed first, while the rig is still there.
    std::unique_ptr<HomeScreenState> state;

    // Gates and failures meant for the first load must be set before this call. A step whose gate
    // is closed is still pending when it returns, which is how the loading states are tested.
    void open() {
        state = std::make_unique<HomeScreenState>();
        test::HomeRig::settle();
    }
    QString location() const { return AppRouter::instance().location(); }
    // Looks a value up by role name. A name the row lacks would give an empty QVariant that
    // toBool() reads as false, so spell roles with care in EXPECT_FALSE checks.
    QVariant pickerRow(int row, const char *role) const {
        return state->pickerRows()->get(row).value(QString::fromLatin1(role));
    }
};

TEST_F(HomeStateTest, RefreshRunsItsThreeTasksTogetherAndDoesNotWaitForTheCards) {
    open();
    // The surahs, reciters and poll get a gate each, so they can finish one at a time. The two
    // cards share one that stays closed to the end.
    test::TestGate surahs, reciters, poll, cards;
    rig.surahsStep.gate = &surahs;
    rig.recitersStep.gate = &reciters;
    rig.pollStep.gate = &poll;
    rig.prayerStep.gate = &cards;
    rig.tafsirStep.gate = &cards;
    // Drops the entries written while opening, so that the log holds only what the refresh starts.
    rig.log.clear();

    // The task runs on being called, up to its first wait. Keeping it in a variable allows the
    // flag and the log to be checked while it is still held.
    auto refresh = state->_refreshHome();
    EXPECT_TRUE(state->isRefreshing());
    // Each of the three has started before any of them ends.
    EXPECT_EQ(rig.log, (QStringList{"dailyTafsir", "prayerTimes", "surahs", "reciters", "pollNow"}));
    // A second pull while one runs does nothing.
    test::runTask(state->_refreshHome());
    // Still the five entries of the first pull: the second call returned without starting a
    // request.
    EXPECT_EQ(rig.log.size(), 5);

    poll.open();
    surahs.open();
    // Nothing is expected to happen here, so there is no condition to wait for. The short spin
    // gives a refresh that ignored the reciters time to end and fail the next check.
    test::spinFor(20ms);
    EXPECT_TRUE(state->isRefreshing());
    reciters.open();
    // The stale cards are still held: the refresh ends without them.
    test::runTask(std::move(refresh));
    EXPECT_FALSE(state->isRefreshing());
    // The gate is still closed, which proves that the refresh ended without waiting for the cards.
    EXPECT_FALSE(cards.isOpen());
    // Meanwhile the cards keep their previous outcome.
    EXPECT_EQ(state->prayerState(), home::CardState::Loaded);
    EXPECT_EQ(state->reflectionBody(), QString::fromUtf8("2:255 \u2022 The Throne Verse."));
}

TEST_F(HomeStateTest, RefreshSwallowsEveryFailureAndShowsThemInTheirSections) {
    open();
    rig.surahsStep.failure = "The surahs are down.";
    rig.recitersStep.failure = "The reciters are down.";
    rig.pollStep.failure = "The announcements are down.";
    test::runTask(state->_refreshHome());
    // The flag must drop after failures too, or later pulls would be turned away as if one were
    // still running.
    EXPECT_FALSE(state->isRefreshing());
    EXPECT_EQ(state->surahsError(), "The surahs are down.");
    EXPECT_EQ(state->recitersError(), "The reciters are down.");
    EXPECT_FALSE(state->showBanner());
    // The failed list stays failed until the next refresh.
    test::HomeRig::settle();
    EXPECT_EQ(state->recitersError(), "The reciters are down.");
    // Only the reciters recover. The surahs and the poll still fail in the next refresh, yet the
    // banner returns, so one section's failure does not hold back another.
    rig.recitersStep.failure.reset();
    test::runTask(state->_refreshHome());
    EXPECT_EQ(state->recitersError(), "");
    EXPECT_TRUE(state->showBanner());
}

TEST_F(HomeStateTest, ReciterSectionStates) {
    test::TestGate held;
    rig.recitersStep.gate = &held;
    open();
    EXPECT_TRUE(state->recitersLoading());
    EXPECT_FALSE(state->showBanner());
    // Emptied while the load is held, so the load succeeds with no reciters. That outcome is shown
    // as an error text, and no default reciter is chosen from it.
    rig.reciterList.clear();
    held.open();
    test::HomeRig::settle();
    EXPECT_FALSE(state->recitersLoading());
    EXPECT_EQ(state->recitersError(), "No reciters are available right now.");
    EXPECT_FALSE(state->showBanner());
    EXPECT_FALSE(AppScope::instance().selectedReciterProvider().has_value());
}

TEST_F(HomeStateTest, DefaultReciterIsShownAtOnceAndSetAfterTheFrame) {
    // Built directly instead of through open(), because settling would run on past the moment when
    // the banner first appears.
    state = std::make_unique<HomeScreenState>();
    // The list arrives; the banner shows its first reciter before the holder is set.
    ASSERT_TRUE(test::waitUntil([&] { return state->showBanner(); }));
    EXPECT_EQ(state->bannerReciter()->id(), "alafasy");
    ASSERT_TRUE(test::waitUntil([] { return AppScope::instance().selectedReciterProvider().has_value(); }));
    EXPECT_EQ(AppScope::instance().selectedReciterProvider()->id(), "alafasy");
}

TEST_F(HomeStateTest, ReciterFromAnotherScreenStaysAndIsNotChecked) {
    // Set before the state exists and with an id that is not in the loaded list. The banner must
    // follow this choice and the default must not replace it. Neither picker row is marked, since
    // the mark goes by id.
    AppScope::instance().setSelectedReciter(test::homeReciter("elsewhere", "From The Library"));
    open();
    EXPECT_EQ(state->bannerReciter()->id(), "elsewhere");
    EXPECT_EQ(AppScope::instance().selectedReciterProvider()->id(), "elsewhere");
    ASSERT_EQ(state->pickerRows()->count(), 2);
    EXPECT_FALSE(pickerRow(0, "current").toBool());
    EXPECT_FALSE(pickerRow(1, "current").toBool());
}

TEST_F(HomeStateTest, PlayAction) {
    open();
    QSignalSpy messages(state.get(), &HomeScreenState::message);

    // No active reciter: nothing at all.
    AppScope::instance().setSelectedReciter(std::nullopt);
    state->playSurah(2);
    EXPECT_EQ(location(), "/");
    EXPECT_TRUE(rig.plays.isEmpty());
    EXPECT_EQ(messages.count(), 0);

    // Offered: playback starts, is not awaited, and the player opens at once.
    AppScope::instance().setSelectedReciter(rig.reciterList[1]);
    state->playSurah(36);
    EXPECT_EQ(rig.plays, QStringList{"36 by basit"});
    EXPECT_EQ(location(), "/player");

    // Not offered: the message, and no navigation.
    AppRouter::instance().go("/");
    state->playSurah(2);
    EXPECT_EQ(rig.plays.size(), 1);
    EXPECT_EQ(location(), "/");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0][0].toString(), "Abdul Basit does not have this surah in the current source yet.");
}

TEST_F(HomeStateTest, PickerMatchesChecksByIdSelectsBeforeClosingAndStartsEmpty) {
    open();
    // The default is set a little after the list arrives, and the first row is marked as current
    // only once it is there.
    ASSERT_TRUE(test::waitUntil([] { return AppScope::instance().selectedReciterProvider().has_value(); }));
    state->openReciterPicker();
    EXPECT_EQ(state->presenter()->sheet(), HomeScreenState::kReciterSheet);
    EXPECT_TRUE(pickerRow(0, "current").toBool());
    // Watches the model through every change below and aborts the run if its signals and contents
    // disagree.
    QAbstractItemModelTester tester(state->pickerRows(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(state->pickerRows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(state->pickerRows(), &QAbstractItemModel::modelReset);
    // The filter must remove the other row and keep this one, which moves from index 1 to 0. A
    // model that was rebuilt would report a reset or an insertion and lose the kept row's delegate
    // in the view.
    state->setPickerSearch("  BASIT ");
    ASSERT_EQ(state->pickerRows()->count(), 1);
    EXPECT_EQ(pickerRow(0, "reciterId"), "basit");
    EXPECT_EQ(inserted.count(), 0) << "the kept row stays";
    EXPECT_EQ(resets.count(), 0);
    EXPECT_FALSE(pickerRow(0, "current").toBool());
    state->setPickerSearch("nobody");
    EXPECT_EQ(state->pickerRows()->count(), 0);

    // Records the selection at the moment the sheet reports itself closed. If pickReciter() closed
    // the sheet before setting the choice, this would hold "alafasy".
    QString selectedWhenClosed;
    QObject::connect(state->presenter(), &SheetPresenter::sheetChanged, state.get(), [&] {
        if (!state->presenter()->isOpen())
            selectedWhenClosed = AppScope::instance().selectedReciterProvider()->id();
    });
    state->pickReciter("basit");
    EXPECT_EQ(selectedWhenClosed, "basit");
    EXPECT_EQ(state->bannerReciter()->id(), "basit");
    test::HomeRig::settle();

    // The last search was "nobody", which matched nothing. Two rows here show that opening the
    // picker clears the search and the filter with it.
    state->openReciterPicker();
    EXPECT_EQ(state->pickerSearch(), "");
    ASSERT_EQ(state->pickerRows()->count(), 2);
    EXPECT_TRUE(pickerRow(1, "current").toBool());
    // Dismissing changes nothing.
    state->presenter()->dismiss();
    test::HomeRig::settle();
    EXPECT_EQ(AppScope::instance().selectedReciterProvider()->id(), "basit");
}

TEST_F(HomeStateTest, ThemeShortcut) {
    open();
    ThemeModeController *theme = AppScope::instance().themeModeProvider();
    test::runTask(theme->setThemeMode(ThemeMode::Light));
    EXPECT_TRUE(state->themeOffersDark());
    EXPECT_EQ(state->themeTooltip(), "Switch to dark mode");
    state->toggleTheme();
    // The toggle is not awaited, so the test waits until the controller shows the new mode.
    ASSERT_TRUE(test::waitUntil([&] { return theme->themeMode() == ThemeMode::Dark; }));
    EXPECT_FALSE(state->themeOffersDark());
    EXPECT_EQ(state->themeTooltip(), "Switch to light mode");
    test::runTask(theme->setThemeMode(ThemeMode::System));
    state->toggleTheme();
    EXPECT_TRUE(test::waitUntil([&] { return theme->themeMode() == ThemeMode::Dark; }));
}

TEST_F(HomeStateTest, LanguageShortcutAndSheet) {
    open();
    LocaleController *locale = AppScope::instance().localeProvider();
    EXPECT_TRUE(state->languageIsSystem());
    EXPECT_EQ(state->languageTooltip(), "Language: System default");
    state->openLanguageSheet();
    EXPECT_EQ(state->presenter()->sheet(), HomeScreenState::kLanguageSheet);
    // Seven rows in the order of home::languageOptions(). pickLanguage() takes an index into them,
    // so 0 is the system row and 2 is Bangla.
    ASSERT_EQ(state->languageRows()->count(), 7);
    EXPECT_TRUE(state->languageRows()->get(0).value("current").toBool());

    // The Bangla row: applied, saved, then the sheet closes.
    state->pickLanguage(2);
    ASSERT_TRUE(test::waitUntil([&] { return !state->presenter()->isOpen(); }));
    ASSERT_TRUE(locale->locale().has_value());
    EXPECT_EQ(languageCodeOf(*locale->locale()), "bn");
    EXPECT_FALSE(state->languageIsSystem());
    EXPECT_EQ(state->languageCode(), "BN");
    EXPECT_EQ(state->languageFlag(), QString::fromUtf8("🇧🇩"));
    // Compared through l10n() and not with a literal, so the check holds in whichever language the
    // labels are after the pick.
    EXPECT_EQ(state->languageTooltip(), l10n().language() + ": " + l10n().languageBangla());
    state->openLanguageSheet();
    EXPECT_TRUE(state->languageRows()->get(2).value("current").toBool());
    EXPECT_FALSE(state->languageRows()->get(0).value("current").toBool());

    // The checked row again applies the same locale and closes.
    state->pickLanguage(2);
    ASSERT_TRUE(test::waitUntil([&] { return !state->presenter()->isOpen(); }));
    EXPECT_EQ(state->languageCode(), "BN");

    // The system row forgets the choice.
    state->openLanguageSheet();
    state->pickLanguage(0);
    ASSERT_TRUE(test::waitUntil([&] { return !state->presenter()->isOpen(); }));
    EXPECT_FALSE(locale->locale().has_value());
    EXPECT_TRUE(state->languageIsSystem());
}

TEST_F(HomeStateTest, NavigationTargets) {
    open();
    const struct {
        std::function<void(HomeScreenState &)> act;
        const char *location;
    } cases[] = {
        {[](HomeScreenState &s) { s.openJuz(30); }, "/surahs?juz=30"},
        {[](HomeScreenState &s) { s.openJuz(1); }, "/surahs?juz=1"},
        {[](HomeScreenState &s) { s.openLibrary(); }, "/library"},
        {[](HomeScreenState &s) { s.openSurah(36); }, "/surah/36"},
        {[](HomeScreenState &s) { s.openPrayerCard(); }, "/prayer-times"},
        {[](HomeScreenState &s) { s.openReflectionCard(); }, "/tafsir"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        // Starting from "/" each time keeps an action that does nothing from passing on the
        // location left by the one before it. The prayer card belongs in this table only because
        // open() has let its data load; while loading or failed, a tap on it stays on this page.
        AppRouter::instance().go("/");
        c.act(*state);
        EXPECT_EQ(location(), c.location);
    }
}

TEST_F(HomeStateTest, SurahRows) {
    open();
    ASSERT_EQ(state->surahRows()->count(), 3);
    const QVariantMap first = state->surahRows()->get(0);
    EXPECT_EQ(first.value("meta").toString(), QString::fromUtf8("The Opener · 7 verses"));
    EXPECT_EQ(first.value("badge").toString(), "Meccan");
    EXPECT_TRUE(first.value("meccan").toBool());
    EXPECT_EQ(state->surahRows()->get(1).value("badge").toString(), "Medinan");
}

TEST_F(HomeStateTest, PrayerCardStatesAndTaps) {
    test::TestGate held;
    rig.prayerStep.gate = &held;
    open();
    // Loading: the placeholder, and a tap does nothing.
    EXPECT_EQ(state->prayerState(), home::CardState::Loading);
    EXPECT_EQ(state->prayerPlaceholder(), "Loading prayer times...");
    state->openPrayerCard();
    EXPECT_EQ(location(), "/");
    // Still one request, the one made on opening: the tap during loading did not add another.
    EXPECT_EQ(rig.log.count("prayerTimes"), 1);

    // Failed: a tap asks again and stays here.
    rig.prayerStep.failure = "offline";
    held.open();
    test::HomeRig::settle();
    EXPECT_EQ(state->prayerState(), home::CardState::Failed);
    EXPECT_EQ(state->prayerPlaceholder(), "Tap to refresh your prayer times.");
    // Cleared before the tap, so the request that the tap starts can succeed.
    rig.prayerStep.failure.reset();
    state->openPrayerCard();
    EXPECT_EQ(location(), "/");
    EXPECT_EQ(rig.log.count("prayerTimes"), 2);
    test::HomeRig::settle();

    // Loaded: the panel's lines and the timeline.
    EXPECT_EQ(state->prayerState(), home::CardState::Loaded);
    EXPECT_EQ(state->nextPrayerName(), "Asr");
    EXPECT_EQ(state->nextPrayerTime(), "3:45 PM");
    EXPECT_EQ(state->prayerPill(), "in 1:05");
    // The backdrop has its own icon for Asr; the timeline entry for the same prayer uses
    // "sunSnow".
    EXPECT_EQ(state->backdrop().icon, "sunFilled");
    ASSERT_EQ(state->timeline()->count(), 6);
    EXPECT_TRUE(state->timeline()->get(3).value("active").toBool());
    EXPECT_EQ(state->timeline()->get(3).value("flex").toInt(), 13);
    EXPECT_EQ(state->timeline()->get(0).value("time").toString(), "4:58 AM");
}

TEST_F(HomeStateTest, TheCardFollowsTheClockWithoutANewRequest) {
    // 14:40 in UTC, the place's zone here; Asr at 15:45 is 65 minutes away.
    const QDate day(2026, 3, 5);
    rig.clock.setCurrentTime(QDateTime(day, QTime(14, 40), QTimeZone::utc()));
    // Gives the prayer times real instants on that day, which the card needs to follow the clock.
    // Tomorrow's Fajr is 04:57, one minute before today's 04:58, so the last step can tell which
    // of the two is shown.
    rig.snapshot = test::withMoments(rig.snapshot, day, QTimeZone::utc(), "04:57");
    open();
    // Offsets count from 14:40. At +65 minutes it is 15:45, Asr itself, and Maghrib at 18:05 is
    // 2:20 away. At +296 it is 19:36, which leaves 4:24 to midnight and 4:57 after it, 9:21 in
    // all.
    const struct {
        std::chrono::minutes after; // since the start
        const char *name, *time, *pill;
        int activeRow;
    } steps[] = {
        {0min, "Asr", "3:45 PM", "in 1:05", 3},
        {1min, "Asr", "3:45 PM", "in 1:04", 3},
        // The moment Asr passes, Maghrib is next.
        {65min, "Maghrib", "6:05 PM", "in 2:20", 4},
        // After Isha: tomorrow's own Fajr.
        {296min, "Fajr", "4:57 AM", "in 9:21", 0},
    };
    // A second past each minute: the marks move once the minute has begun.
    std::chrono::seconds elapsed{0};
    for (const auto &step : steps) {
        // The table holds offsets from the start, so the time already passed is taken off. The
        // second step moves on by 61 - 1 = 60 seconds and the third by 3901 - 61 = 3840.
        rig.clock.advance(step.after + 1s - elapsed, 1s);
        elapsed = step.after + 1s;
        ASSERT_TRUE(test::waitUntil([&] { return state->prayerPill() == step.pill; }))
            << step.pill << " at +" << step.after.count() << " min: " << state->prayerPill().toStdString();
        EXPECT_EQ(state->nextPrayerName(), step.name);
        EXPECT_EQ(state->nextPrayerTime(), step.time);
        EXPECT_TRUE(state->timeline()->get(step.activeRow).value("active").toBool()) << step.name;
    }
    // The changes over almost five hours came from the clock alone, with the snapshot that was
    // loaded at the start.
    EXPECT_EQ(rig.log.count("prayerTimes"), 1);
}

TEST_F(HomeStateTest, TwentyFourHourFormOnlyWithAValue) {
    test::TestGate held;
    rig.formatStep.gate = &held;
    // Only the reading of the setting is held; the prayer times load as usual. The card therefore
    // shows them in the 12-hour form first and changes to "15:45" once the setting arrives.
    rig.use24Hour = true;
    open();
    // Still loading: 12-hour form.
    EXPECT_EQ(state->nextPrayerTime(), "3:45 PM");
    held.open();
    test::HomeRig::settle();
    EXPECT_EQ(state->nextPrayerTime(), "15:45");
    EXPECT_EQ(state->timeline()->get(0).value("time").toString(), "04:58");
    // A failed read is 12-hour form too.
    rig.formatStep.failure = "unreadable";
    // The earlier 24-hour value must not live on after a failed read, and the failure ends in the
    // holder without being thrown at the caller.
    test::runTask(rig.timeFormat.refreshAndWait());
    EXPECT_EQ(state->nextPrayerTime(), "3:45 PM");
}

// Unlike the prayer card, this one navigates whatever its state. A tap while loading opens the
// page without a second request; a tap after a failure both asks again and opens the page.
TEST_F(HomeStateTest, ReflectionCardRunsItsTapInEveryState) {
    test::TestGate held;
    rig.tafsirStep.gate = &held;
    open();
    EXPECT_EQ(state->reflectionBody(), "Loading daily tafsir...");
    state->openReflectionCard();
    EXPECT_EQ(location(), "/tafsir");
    EXPECT_EQ(rig.log.count("dailyTafsir"), 1);

    AppRouter::instance().go("/");
    rig.tafsirStep.failure = "offline";
    held.open();
    test::HomeRig::settle();
    EXPECT_EQ(state->reflectionBody(), "Tap to try loading today's tafsir again.");
    rig.tafsirStep.failure.reset();
    state->openReflectionCard();
    EXPECT_EQ(location(), "/tafsir");
    EXPECT_EQ(rig.log.count("dailyTafsir"), 2);
    // Coming back shows the new snippet once it has arrived.
    test::HomeRig::settle();
    EXPECT_EQ(state->reflectionBody(), QString::fromUtf8("2:255 \u2022 The Throne Verse."));
}

TEST_F(HomeStateTest, HeaderFollowsItsWidth) {
    open();
    // Tries both sides of the 420 limit on one state, so the metrics must be worked out again
    // whenever the width changes.
    state->setHeaderWidth(419);
    EXPECT_TRUE(state->header().compact);
    EXPECT_EQ(state->header().buttonSize, 42);
    state->setHeaderWidth(420);
    EXPECT_FALSE(state->header().compact);
    EXPECT_EQ(state->header().buttonSize, 46);
}

// The app's own holder, on the shared client, against the fake backend.
TEST(HomeRecitersProvider, ComesFromTheBackendAndIsKeptUntilInvalidated) {
    // The fake preference store goes in before the scope is reset, so that the new scope finds it
    // and not the user's own settings.
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    AppScope::resetInstanceForTests();
    test::FakeHttpServer server;
    int asked = 0;
    // Answers whatever path is asked for but counts only the reciters, so other requests cannot
    // disturb the count.
    server.setFallback([&](const test::FakeRequest &request) {
        if (request.path == "/api/v1/reciters") {
            ++asked;
            return test::FakeResponse::json(
                200,
                R"({"reciters": [{"id": "r1", "name": "First", "style": "Murattal", "country": "Egypt"}]})");
        }
        return test::FakeResponse::json(404, "{}");
    });
    // Must be in place before recitersProvider() is first called, so that the load goes to the
    // fake server.
    AppScope::instance().setApiServiceForTests(std::make_unique<ApiService>(server.baseUrl().toString()));
    AsyncValue<QList<Reciter>> &holder = AppScope::instance().recitersProvider();
    ASSERT_TRUE(test::waitUntil([&] { return holder.hasValue(); }, 8s));
    ASSERT_EQ(holder.value()->size(), 1);
    EXPECT_EQ(holder.value()->first().id(), "r1");
    // Asking again gives the same object, and the count below shows that it sends no second
    // request. Only the refresh that follows does.
    EXPECT_EQ(&AppScope::instance().recitersProvider(), &holder);
    EXPECT_EQ(asked, 1);
    test::runTask(holder.refreshAndWait());
    EXPECT_EQ(asked, 2);
    // Resets the scope while the server and the preference store still exist. Both are locals and
    // go away at the closing brace, and the scope's client must not outlast them.
    AppScope::resetInstanceForTests();
}

} // namespace
} // namespace vorlan
