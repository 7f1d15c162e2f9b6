/*
 * Provides the English interface wording as a constant table and binds it to the code en through
 * the AppLocalizations base. The member names in the table match those in the sibling language
 * tables, so adding a text means adding the same member to each of them as well as to the shared
 * struct. Unlike those siblings, this table gives the language names in English, such as "Arabic"
 * and "Hindi", instead of in their own scripts. Long sentences are split into adjacent literals
 * that the compiler joins without inserting anything, so the space at the end of the first piece
 * is what separates the words.
 */
#include "app/l10n/app_localizations.h"

namespace vorlan {

namespace {

// English.
constexpr AppLocalizationTexts kTexts = {
    .activeReciter = u"Active Reciter",
    .alarmAccessStillOff = u"Alarm access is still off. You can review the settings, but prayer calls will "
                           u"need alarm access to ring on time.",
    .allSurahs = u"All Surahs",
    .allowNotificationsFirstPrayer = u"Allow notifications first so prayer call alarms can appear.",
    .appTitle = u"VORLAN",
    .asr = u"Asr",
    .asrCalculation = u"Asr Calculation",
    .ayahWidgetRequestSent = u"Ayah widget request sent.",
    .browseByJuz = u"Browse by Juz",
    .calculationMethod = u"Calculation Method",
    .chooseDailyPrayers = u"Choose daily prayers",
    .chooseLanguage = u"Choose language",
    .chooseReciter = u"Choose Reciter",
    .dailyReflection = u"Daily reflection",
    .dateLabel = u"Date",
    .dhuhr = u"Dhuhr",
    .enablePrayerCallAlarms = u"Enable prayer call alarms",
    .enablePrayerCallAlarmsSubtitle = u"Prayer calls use on-device alarms. When you turn this on, the app "
                                      u"will ask for alarm access if needed.",
    .fajr = u"Fajr",
    .isha = u"Isha",
    .jumuah = u"Jumu'ah",
    .juzLabel = u"Juz",
    .language = u"Language",
    .languageArabic = u"Arabic",
    .languageBangla = u"Bangla",
    .languageEnglish = u"English",
    .languageHindi = u"Hindi",
    .languageIndonesian = u"Indonesian",
    .languageSystem = u"System default",
    .languageUrdu = u"Urdu",
    .liveLabel = u"Live",
    .liveTimingsReady = u"Live timings are ready",
    .loadingDailyTafsir = u"Loading daily tafsir...",
    .loadingPrayerTimes = u"Loading prayer times...",
    .maghrib = u"Maghrib",
    .methodHanafi = u"Hanafi",
    .methodStandard = u"Standard",
    .navHome = u"Home",
    .navLibrary = u"Library",
    .navListen = u"Listen",
    .navQuran = u"Quran",
    .navReciters = u"Reciters",
    .nextBadge = u"Next",
    .nextUp = u"Next up",
    .passed = u"Passed",
    .prayerAlarmRemindersUpdated = u"Prayer alarm reminders updated.",
    .prayerAlarms = u"Prayer Alarms",
    .prayerCallAlarms = u"Prayer Call Alarms",
    .prayerCallAlarmsSubtitle =
        u"Choose which on-device prayer call alarms you want. On Fridays, Jumu'ah replaces Dhuhr.",
    .prayerRemindersTurnedOff = u"Prayer reminders turned off.",
    .prayerTimeSettings = u"Prayer time settings",
    .prayerTimeSettingsSheetSubtitle = u"Choose your preferred calculation method and Asr method.",
    .prayerTimeSettingsSheetTitle = u"Prayer Time Settings",
    .prayerTimeSettingsUpdated = u"Prayer time settings updated.",
    .prayerTimesTitle = u"Prayer Times",
    .prayerWidgetRequestSent = u"Prayer widget request sent.",
    .preciseLocation = u"Precise Location",
    .preciseLocationSaved = u"Precise location saved. Salah times are refreshing now.",
    .privacyPolicy = u"Privacy policy",
    .recitationLibrary = u"Recitation Library",
    .recitationLibrarySubtitle = u"Listen to uploaded and curated audio tracks",
    .refreshLocation = u"Refresh Location",
    .refreshPrayerTimes = u"Tap to refresh your prayer times.",
    .retryDailyTafsir = u"Tap to try loading today's tafsir again.",
    .revelationMeccan = u"Meccan",
    .revelationMedinan = u"Medinan",
    .savePreferences = u"Save Preferences",
    .saveSettings = u"Save Settings",
    .separateJumuahReminder = u"Separate Jumu'ah reminder",
    .separateJumuahReminderSubtitle = u"Send the Friday Jumu'ah reminder using the Dhuhr time slot.",
    .sunrise = u"Sunrise",
    .sunset = u"Sunset",
    .switchToDarkMode = u"Switch to dark mode",
    .switchToLightMode = u"Switch to light mode",
    .tafsirTitle = u"Tafsir",
    .todaysPrayerAlerts = u"Today's Prayer Alerts",
    .todaysPrayerAlertsSubtitle = u"All 5 daily prayers are shown here, even after some have passed.",
    .upcoming = u"Upcoming",
    .updating = u"Updating",
    .calculationSummary = u"%1 calculation • %2 Asr",
    .untilPrayer = u"%1 until %2",
    .surahVerseCount =
        {
            .one = u"1 verse",
            .oneCounted = u"%1 verse",
            .two = u"",
            .few = u"",
            .many = u"",
            .other = u"%1 verses",
        },
};

} // namespace

// Only forwards to the base; parent is passed along without being checked or stored here. The
// table has static storage duration, so it outlives the objects built from it and remains valid
// even if a reference to it is held. English needs two noun forms in surahVerseCount: one is the
// fixed "1 verse", oneCounted is the singular with a placeholder, and other is the plural, so 7
// put into other reads "7 verses". Two settings texts differ only in capitals, "Prayer time
// settings" and "Prayer Time Settings"; they are separate members, so a wording change to one does
// not reach the other.
AppLocalizationsEn::AppLocalizationsEn(QObject *parent)
    : AppLocalizations(QStringLiteral("en"), kTexts, parent) {}

} // namespace vorlan
