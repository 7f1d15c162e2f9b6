/*
 * Checks the rules that turn prayer data into page text: times, countdowns, names, calculation
 * labels, the location button, and whether a time has passed or the day is Friday. The rules are
 * called directly, mostly over tables of input and expected result, with no screen or service
 * involved. Those that depend on the present moment take a clock, which the test sets to a fixed
 * instant. Labels depend on the app language, a global that the fixture sets to English before a
 * test and puts back after it.
 */
#include "app/l10n/app_localizations.h"
#include "app/models/ummah_prayer_times.h"
#include "app/screens/prayer_times/prayer_text_rules.h"
#include "manual_clock.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace prayer;

class PrayerRulesTest : public ::testing::Test {
protected:
    // The user's choice is cleared as well as the system list being set, because a locale left
    // over from elsewhere could win over "en-US". The refresh follows once both inputs are in
    // place.
    void SetUp() override {
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().setUserLocale(std::nullopt);
        AppLanguage::instance().refresh();
    }
    void TearDown() override {
        AppLanguage::instance().setUserLocale(std::nullopt);
        setSystemPreferredLanguagesForTesting(std::nullopt);
        AppLanguage::instance().refresh();
    }
};

TEST_F(PrayerRulesTest, TwelveAndTwentyFourHourTimes) {
    // The 24-hour form is the trimmed input, not a reformatted time: "7:5" stays "7:5" and
    // "13:05:59" keeps its seconds. The 12-hour form parses hour and minute, drops seconds and
    // pads the minute. Hour 24 becomes 0 and is written 12 AM; hour -1 becomes 23 and is written
    // 11 PM. Text without a numeric hour and minute comes back as it was in both forms.
    const struct {
        const char *raw;
        const char *twelve;
        const char *twentyFour;
    } cases[] = {
        {"05:07", "5:07 AM", "05:07"},
        {"00:15", "12:15 AM", "00:15"},
        {"12:30", "12:30 PM", "12:30"},
        {"13:05", "1:05 PM", "13:05"},
        {"13:05:59", "1:05 PM", "13:05:59"},
        {"--:--", "--:--", "--:--"},
        {" 05:07 ", "5:07 AM", "05:07"},
        // The hour is taken modulo 24 before the 12-hour form, never negative.
        {"24:10", "12:10 AM", "24:10"},
        {"-1:00", "11:00 PM", "-1:00"},
        {"7:5", "7:05 AM", "7:5"},
        {"", "", ""},
        {"0715", "0715", "0715"},
        {"ab:cd", "ab:cd", "ab:cd"},
        {"7:", "7:", "7:"},
    };
    for (const auto &c : cases) {
        // Names the failing input, since the two expectations below are shared by the whole table.
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(formatPrayerTime(QString::fromUtf8(c.raw), false), QString::fromUtf8(c.twelve));
        EXPECT_EQ(formatPrayerTime(QString::fromUtf8(c.raw), true), QString::fromUtf8(c.twentyFour));
    }
}

TEST_F(PrayerRulesTest, CountdownHasUnboundedHoursAndAsciiDigitsInEveryLanguage) {
    // Hours are whole sixties and never roll over into days: 75 is 1 and 15, 1500 is 25 and 0.
    // Minutes are padded to two digits, and a negative count is held at zero.
    const struct {
        std::optional<qint64> minutes;
        const char *text;
    } cases[] = {{0, "0:00"}, {5, "0:05"}, {75, "1:15"}, {1500, "25:00"}, {-3, "0:00"}, {6000, "100:00"}};
    for (const char *language : {"en", "ar", "bn", "hi", "ur"}) {
        SCOPED_TRACE(language);
        // Some of these languages have digits of their own, so the same expected text shows that
        // the countdown does not go through locale number formatting.
        AppLanguage::instance().setUserLocale(QLocale(QString::fromLatin1(language)));
        for (const auto &c : cases)
            EXPECT_EQ(formatPrayerCountdown(c.minutes), QString::fromLatin1(c.text)) << *c.minutes;
        // An absent count is different from zero: it gives a label in the current language instead
        // of "0:00".
        EXPECT_EQ(formatPrayerCountdown(std::nullopt), l10n().liveLabel());
    }
}

TEST_F(PrayerRulesTest, PrayerNamesWithTheFridayRule) {
    // Friday changes one name, "Dhuhr", and leaves the others as they are. Matching is
    // case-sensitive, so "dhuhr" counts as an unknown label and passes through untouched even on a
    // Friday.
    const struct {
        const char *name;
        bool friday;
        const char *shown;
    } cases[] = {
        {"Fajr", false, "Fajr"},     {"Sunrise", true, "Sunrise"}, {"Dhuhr", false, "Dhuhr"},
        {"Dhuhr", true, "Jumu'ah"},  {"Asr", true, "Asr"},         {"Maghrib", false, "Maghrib"},
        {"Sunset", false, "Sunset"}, {"Isha", false, "Isha"},      {"Next Prayer", true, "Next Prayer"},
        {"dhuhr", true, "dhuhr"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(localizedPrayerName(QString::fromUtf8(c.name), c.friday), QString::fromUtf8(c.shown))
            << c.name << " friday " << c.friday;
    // Another language names the prayers its own way but leaves an unknown label alone.
    AppLanguage::instance().setUserLocale(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(localizedPrayerName("Asr", false), l10n().asr());
    // Needed beside the line above: if the switch to Arabic had no effect, both sides there would
    // be the English word and still agree.
    EXPECT_NE(localizedPrayerName("Asr", false), QStringLiteral("Asr"));
    EXPECT_EQ(localizedPrayerName("Next Prayer", false), QStringLiteral("Next Prayer"));
}

TEST_F(PrayerRulesTest, MethodAndSchoolLabelsFollowTheServiceIds) {
    // An id outside the list, such as "7" or the empty string, gets the same label as "3", so a
    // damaged stored value still yields a readable summary.
    const struct {
        const char *id;
        const char *label;
    } methods[] = {{"3", "Muslim World League"},
                   {"2", "ISNA"},
                   {"5", "Egypt"},
                   {"1", "Karachi"},
                   {"4", "Umm al-Qura"},
                   {"8", "Gulf Region"},
                   {"9", "Kuwait"},
                   {"11", "Singapore"},
                   {"13", "Turkey"},
                   {"7", "Muslim World League"},
                   {"", "Muslim World League"}};
    for (const auto &c : methods)
        EXPECT_EQ(methodLabel(QString::fromLatin1(c.id)), QString::fromLatin1(c.label)) << c.id;
    // Stops the test on a wrong size, because front() and back() are not valid on an empty list.
    // The order is checked at both ends since it is not numeric: "3" leads and "13" closes.
    ASSERT_EQ(calculationMethodOptions().size(), 9);
    EXPECT_EQ(calculationMethodOptions().front().id, "3");
    EXPECT_EQ(calculationMethodOptions().back().id, "13");

    // "0" is the one id here that gives Standard; "1", an unknown "2" and an empty id give Hanafi.
    EXPECT_EQ(schoolLabel("0"), "Standard");
    for (const char *id : {"1", "2", ""})
        EXPECT_EQ(schoolLabel(QString::fromLatin1(id)), "Hanafi") << id;
    // What a first start shows, with nothing stored.
    const vorlan::PrayerCalculationPreferences defaults;
    EXPECT_EQ(l10n().calculationSummary(methodLabel(defaults.method), schoolLabel(defaults.school)),
              "Muslim World League calculation \u2022 Hanafi Asr");
}

TEST_F(PrayerRulesTest, LocationActionBySource) {
    // The wording depends on whether the source speaks of the device: a place already taken from
    // it can be refreshed, while the other shown sources offer a precise one. A manual or empty
    // source hides the action, and a null label marks rows where the text is not checked.
    const struct {
        const char *source;
        bool shown;
        const char *label;
    } cases[] = {
        {"device", true, "Refresh Location"},
        {"saved device location", true, "Refresh Location"},
        {"ip", true, "Precise Location"},
        {"saved IP location", true, "Precise Location"},
        {"default", true, "Precise Location"},
        {"Cache", true, "Precise Location"},
        {"manual", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(shouldShowLocationAction(QString::fromLatin1(c.source)), c.shown);
        if (c.label) {
            EXPECT_EQ(locationActionLabel(QString::fromLatin1(c.source)), QString::fromLatin1(c.label));
        }
    }
}

TEST_F(PrayerRulesTest, PassedIsStrictlyEarlierInThePlacesZoneOrOnTheDeviceClock) {
    test::ManualClock clock;
    // 13:05 in Riyadh (UTC+3); the device lives in UTC.
    clock.setCurrentTime(QDateTime(QDate(2026, 3, 5), QTime(10, 5), QTimeZone::utc()));
    // The comparison is by minute and strict, so a prayer at 13:05 has not passed while the clock
    // reads 13:05. The zone decides the result: 13:04 has passed in Riyadh but not under "Auto",
    // where the device reads 10:05. Text that is not a time never counts as passed.
    const struct {
        const char *raw;
        const char *zone;
        bool passed;
    } cases[] = {
        {"13:04", "Asia/Riyadh", true},
        {"13:05", "Asia/Riyadh", false},
        {"13:06", "Asia/Riyadh", false},
        {"--:--", "Asia/Riyadh", false},
        {"", "Asia/Riyadh", false},
        {"x:10", "Asia/Riyadh", false},
        // An unknown or absent zone falls back to the device's clock: 10:05 there.
        {"10:04", "Auto", true},
        {"10:06", "Auto", false},
        {"10:04", "", true},
        {"13:04", "Auto", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasPrayerTimePassed(QString::fromLatin1(c.raw), QString::fromLatin1(c.zone), clock),
                  c.passed)
            << c.raw << " in " << c.zone;
}

TEST_F(PrayerRulesTest, FridayIsThePlacesDateLikeToday) {
    test::ManualClock clock;
    // London is on UTC in early March, so the UTC instants below are also the device's local
    // times.
    clock.zone = QTimeZone("Europe/London");
    // Zones on both sides of midnight are used: 20:00 plus seven hours is 03:00 on Friday in
    // Jakarta, and 23:30 plus three is 02:30 on Saturday in Riyadh. Taking the device's date would
    // get both wrong.
    const struct {
        QDateTime now;
        const char *zone;
        bool friday;
    } cases[] = {
        // Thursday 20:00 in London is already Friday in Jakarta.
        {QDateTime(QDate(2026, 3, 5), QTime(20, 0), QTimeZone::utc()), "Asia/Jakarta", true},
        // Friday 23:30 in London is Saturday in Riyadh.
        {QDateTime(QDate(2026, 3, 6), QTime(23, 30), QTimeZone::utc()), "Asia/Riyadh", false},
        // No zone, or one the database does not know: the device's date.
        {QDateTime(QDate(2026, 3, 6), QTime(23, 30), QTimeZone::utc()), "", true},
        {QDateTime(QDate(2026, 3, 5), QTime(20, 0), QTimeZone::utc()), "Mars/Olympus", false},
    };
    for (const auto &c : cases) {
        clock.setCurrentTime(c.now);
        EXPECT_EQ(isFriday(QString::fromLatin1(c.zone), clock), c.friday)
            << c.now.toString(Qt::ISODate).toStdString() << " in " << c.zone;
    }
}

} // namespace
} // namespace vorlan
