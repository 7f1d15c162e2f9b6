/*
 * Checks the state objects behind the two prayer sheets directly, with no window. Each test hands
 * a sheet its arguments as a variant map, calls the methods a tap would call, then reads the row
 * models and the result. The alarm tests also give the sheet the rig's clock before the arguments,
 * since row marks and the Friday label depend on the current time.
 */
#include "app/screens/prayer_times/prayer_sheets.h"
#include "prayer_rig.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

class PrayerSheetsTest : public ::testing::Test {
protected:
    test::PrayerRig rig;
};

// Collects the ids of the chosen rows in row order. Returning a list lets a test catch a second
// lit chip as well as a wrong one; an empty list means nothing is chosen.
QStringList chosen(const RowsModel &model, const char *idRole) {
    QStringList out;
    for (int row = 0; row < model.count(); ++row) {
        if (model.get(row).value("chosen").toBool())
            out << model.get(row).value(QString::fromLatin1(idRole)).toString();
    }
    return out;
}

TEST_F(PrayerSheetsTest, CalculationSheetChoosesOneOfEachAndHandsUnknownIdsBack) {
    const struct {
        const char *name;
        const char *method;
        const char *school;
        std::function<void(PrayerCalculationSheetState &)> taps;
        QStringList chosenMethods;
        QStringList chosenSchools;
        const char *savedMethod;
        const char *savedSchool;
    } cases[] = {
        {"nothing stored", "3", "1", [](auto &) {}, {"3"}, {"1"}, "3", "1"},
        {"a tap on each group",
         "3",
         "1",
         [](auto &s) {
             // Choosing "11" must also clear the stored "3", and "0" must clear "1". The expected
             // lists hold one id each, so a leftover choice fails the case.
             s.chooseMethod("11");
             s.chooseSchool("0");
         },
         {"11"},
         {"0"},
         "11",
         "0"},
        {"the chosen chip tapped again stays",
         "5",
         "0",
         [](auto &s) { s.chooseMethod("5"); },
         {"5"},
         {"0"},
         "5",
         "0"},
        {"unknown ids choose nothing and come back unchanged", "7", "2", [](auto &) {}, {}, {}, "7", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrayerCalculationSheetState sheet;
        sheet.setArguments(QVariantMap{{"method", c.method}, {"school", c.school}});
        c.taps(sheet);
        EXPECT_EQ(chosen(*sheet.methods(), "optionId"), c.chosenMethods);
        EXPECT_EQ(chosen(*sheet.schools(), "optionId"), c.chosenSchools);
        // The result is checked apart from the rows because the two may differ: "7" and "2" match
        // no row, so nothing is lit, yet both must come back as they went in.
        const QVariantMap result = sheet.result().toMap();
        EXPECT_EQ(result.value("method"), QString::fromLatin1(c.savedMethod));
        EXPECT_EQ(result.value("school"), QString::fromLatin1(c.savedSchool));
    }
}

TEST_F(PrayerSheetsTest, CalculationSheetLabelsKeepTheMethodsInEveryLanguage) {
    PrayerCalculationSheetState sheet;
    // An assert, because the lookups below index into these rows.
    ASSERT_EQ(sheet.methods()->count(), 9);
    EXPECT_EQ(sheet.methods()->get(0).value("title"), "Muslim World League");
    EXPECT_EQ(sheet.schools()->get(0).value("title"), "Standard");
    EXPECT_EQ(sheet.title(), "Prayer Time Settings");
    // The language changes while the same sheet stays alive, and no arguments are set again. The
    // school and the sheet title must follow the new locale, while method names such as "Gulf
    // Region" stay in English.
    AppLanguage::instance().setUserLocale(QLocale(QStringLiteral("id")));
    EXPECT_EQ(sheet.methods()->get(5).value("title"), "Gulf Region");
    EXPECT_EQ(sheet.schools()->get(1).value("title"), l10n().methodHanafi());
    EXPECT_EQ(sheet.title(), l10n().prayerTimeSettingsSheetTitle());
    // Without this line the comparison above would also pass if the locale change had no effect,
    // since both sides would still be the English text.
    EXPECT_NE(sheet.title(), "Prayer Time Settings");
}

// A missing snapshot is passed as an invalid QVariant under its key, so the key is present in
// either case.
QVariantMap alarmArguments(const PrayerAlarmChoices &choices,
                           std::optional<UmmahPrayerTimesSnapshot> snapshot, bool use24HourTime = false) {
    return {{"preferences", choices.toVariant()},
            {"snapshot", snapshot ? QVariant::fromValue(*snapshot) : QVariant()},
            {"use24HourTime", use24HourTime}};
}

TEST_F(PrayerSheetsTest, AlarmSheetSaveRule) {
    const QStringList five = PrayerAlarmChoices().selectedPrayers;
    const struct {
        const char *name;
        std::function<void(PrayerAlarmSheetState &)> taps;
        bool enabled;
        QStringList selected;
        bool jumuah;
    } cases[] = {
        {"untouched", [](auto &) {}, true, five, true},
        {"every prayer deselected gives the five",
         [&](auto &s) {
             // Toggling all five leaves nothing selected, and saving then falls back to the full
             // five instead of an empty list.
             for (const QString &name : five)
                 s.togglePrayer(name);
         },
         true, five, true},
        {"a prayer deselected and picked again goes last",
         [](auto &s) {
             // The first toggle removes Fajr from the front and the second appends it. QStringList
             // comparison respects order, so this pins the order of picking, not the order of the
             // day.
             s.togglePrayer("Fajr");
             s.togglePrayer("Fajr");
         },
         true, QStringList{"Dhuhr", "Asr", "Maghrib", "Isha", "Fajr"}, true},
        {"alarms off saves the reminder off and keeps the prayers",
         [](auto &s) {
             // Asr is toggled before the switch goes off, because toggles made while it is off are
             // ignored, as the next case shows.
             s.togglePrayer("Asr");
             s.setEnabled(false);
         },
         false, QStringList{"Fajr", "Dhuhr", "Maghrib", "Isha"}, false},
        {"while off the reminder and the chips keep their values",
         [](auto &s) {
             // The switch must go off first: the two calls after it are then expected to change
             // nothing. The reminder is on again at the end, so being off only hides its value
             // from the saved result.
             s.setEnabled(false);
             s.setJumuahReminderEnabled(false);
             s.togglePrayer("Isha");
             s.setEnabled(true);
         },
         true, five, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrayerAlarmSheetState sheet;
        sheet.setClock(&rig.clock);
        sheet.setArguments(alarmArguments({}, std::nullopt));
        c.taps(sheet);
        const PrayerAlarmChoices saved = sheet.resultChoices();
        EXPECT_EQ(saved.enabled, c.enabled);
        EXPECT_EQ(saved.selectedPrayers, c.selected);
        EXPECT_EQ(saved.jumuahReminderEnabled, c.jumuah);
        // The variant handed to the caller must decode to the same choices, so no field may get
        // lost in the conversion.
        EXPECT_EQ(PrayerAlarmChoices::fromVariant(sheet.result()), saved);
    }
}

TEST_F(PrayerSheetsTest, AlarmSheetRowsArePassedOrUpcomingAtEachDraw) {
    // 13:05 in Riyadh.
    UmmahPrayerTimesSnapshot snapshot = test::riyadhSnapshot();
    // Dhuhr and Asr sit one minute either side of 13:05, so one row has passed and the next has
    // not. Sunset has no readable time and must count as upcoming.
    snapshot.dhuhr = "13:04";
    snapshot.asr = "13:06";
    snapshot.sunset = "--:--";
    PrayerAlarmSheetState sheet;
    sheet.setClock(&rig.clock);
    sheet.setArguments(alarmArguments({}, snapshot));
    ASSERT_EQ(sheet.alerts()->count(), 7);
    const struct {
        int row;
        const char *label;
        const char *time;
        bool passed;
    } rows[] = {{0, "Fajr", "4:58 AM", true}, {1, "Sunrise", "6:14 AM", true}, {2, "Dhuhr", "1:04 PM", true},
                {3, "Asr", "1:06 PM", false}, {5, "Sunset", "--:--", false},   {6, "Isha", "7:35 PM", false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(sheet.alerts()->get(r.row).value("label"), QString::fromLatin1(r.label));
        EXPECT_EQ(sheet.alerts()->get(r.row).value("time"), QString::fromLatin1(r.time));
        EXPECT_EQ(sheet.alerts()->get(r.row).value("passed").toBool(), r.passed);
        EXPECT_EQ(sheet.alerts()->get(r.row).value("status"), r.passed ? l10n().passed() : l10n().upcoming());
    }
    // Left open, the marks follow the clock: the moment Asr's time has come, its row has passed.
    rig.clock.advance(std::chrono::minutes(2), std::chrono::seconds(1));
    EXPECT_TRUE(test::waitUntil([&] { return sheet.alerts()->get(3).value("passed").toBool(); }));
    EXPECT_EQ(sheet.alerts()->get(3).value("status"), l10n().passed());
    EXPECT_FALSE(sheet.alerts()->get(6).value("passed").toBool());

    // An unknown zone judges by the device clock (10:07 UTC); 24-hour times show as they are.
    snapshot.timezone = "Auto";
    // At 10:07 Fajr's 4:58 has passed but Dhuhr's 13:04 has not, although the same row had passed
    // by Riyadh time. That difference shows which clock was used.
    sheet.setArguments(alarmArguments({}, snapshot, true));
    EXPECT_EQ(sheet.alerts()->get(0).value("passed").toBool(), true);
    EXPECT_EQ(sheet.alerts()->get(2).value("passed").toBool(), false);
    EXPECT_EQ(sheet.alerts()->get(2).value("time"), "13:04");

    // Without a snapshot there is no box; everything else works.
    sheet.setArguments(alarmArguments({}, std::nullopt));
    // This sheet held seven rows a moment ago, so the check also covers clearing the old ones.
    EXPECT_FALSE(sheet.hasSnapshot());
    EXPECT_EQ(sheet.alerts()->count(), 0);
    EXPECT_EQ(sheet.prayers()->count(), 5);
}

TEST_F(PrayerSheetsTest, OnAFridayTheDhuhrRowIsJumuahButTheChipStaysDhuhr) {
    // 6 March 2026 is a Friday, and 10:05 UTC is 13:05 in Riyadh, so the date is the same in both
    // zones.
    rig.clock.setCurrentTime(QDateTime(QDate(2026, 3, 6), QTime(10, 5), QTimeZone::utc()));
    PrayerAlarmSheetState sheet;
    sheet.setClock(&rig.clock);
    sheet.setArguments(alarmArguments({}, test::riyadhSnapshot()));
    EXPECT_EQ(sheet.alerts()->get(2).value("label"), "Jumu'ah");
    // Dhuhr is index 1 here but row 2 among the alerts, because the chips leave out Sunrise.
    EXPECT_EQ(sheet.prayers()->get(1).value("title"), "Dhuhr");
}

} // namespace
} // namespace vorlan
