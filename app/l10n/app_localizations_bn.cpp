/*
 * Holds the Bengali interface wording in one constant table and feeds it to the AppLocalizations
 * base under the code bn. There is no lookup or formatting logic here: the constructor connects
 * table and base, and templates with %1 or %2 stay unfilled in the table. Entries are named with
 * designated initializers, which C++20 requires in the order the struct declares its members, so a
 * new text must go at the matching place rather than at the end. An entry left out would still
 * compile and simply take its default value, so a forgotten translation does not stop the build by
 * itself.
 */
#include "app/l10n/app_localizations.h"

namespace vorlan {

namespace {

// Bengali.
constexpr AppLocalizationTexts kTexts = {
    .activeReciter = u"সক্রিয় কারী",
    .alarmAccessStillOff = u"অ্যালার্মের অনুমতি এখনও বন্ধ আছে। আপনি সেটিংস দেখে নিতে পারেন, তবে সময়মতো আজান "
                           u"বাজাতে অ্যালার্মের অনুমতি লাগবে।",
    .allSurahs = u"সব সূরা",
    .allowNotificationsFirstPrayer = u"আজানের অ্যালার্ম দেখাতে আগে নোটিফিকেশনের অনুমতি দিন।",
    .appTitle = u"ভোরলান",
    .asr = u"আসর",
    .asrCalculation = u"আসরের হিসাব",
    .ayahWidgetRequestSent = u"আয়াত উইজেটের অনুরোধ পাঠানো হয়েছে।",
    .browseByJuz = u"পারা অনুযায়ী দেখুন",
    .calculationMethod = u"হিসাবের পদ্ধতি",
    .chooseDailyPrayers = u"দৈনিক নামাজ বেছে নিন",
    .chooseLanguage = u"ভাষা বেছে নিন",
    .chooseReciter = u"কারী বেছে নিন",
    .dailyReflection = u"দৈনিক ভাবনা",
    .dateLabel = u"তারিখ",
    .dhuhr = u"যোহর",
    .enablePrayerCallAlarms = u"আজানের অ্যালার্ম চালু করুন",
    .enablePrayerCallAlarmsSubtitle =
        u"আজান ডিভাইসের অ্যালার্ম ব্যবহার করে। এটি চালু করলে প্রয়োজন হলে অ্যাপ অ্যালার্মের অনুমতি চাইবে।",
    .fajr = u"ফজর",
    .isha = u"এশা",
    .jumuah = u"জুমা",
    .juzLabel = u"পারা",
    .language = u"ভাষা",
    .languageArabic = u"العربية",
    .languageBangla = u"বাংলা",
    .languageEnglish = u"English",
    .languageHindi = u"हिन्दी",
    .languageIndonesian = u"Bahasa Indonesia",
    .languageSystem = u"সিস্টেম ডিফল্ট",
    .languageUrdu = u"اردو",
    .liveLabel = u"লাইভ",
    .liveTimingsReady = u"লাইভ সময়সূচি প্রস্তুত",
    .loadingDailyTafsir = u"দৈনিক তাফসির লোড হচ্ছে...",
    .loadingPrayerTimes = u"নামাজের সময় লোড হচ্ছে...",
    .maghrib = u"মাগরিব",
    .methodHanafi = u"হানাফি",
    .methodStandard = u"স্ট্যান্ডার্ড",
    .navHome = u"হোম",
    .navLibrary = u"লাইব্রেরি",
    .navListen = u"শুনুন",
    .navQuran = u"কুরআন",
    .navReciters = u"কারী",
    .nextBadge = u"পরবর্তী",
    .nextUp = u"পরবর্তী নামাজ",
    .passed = u"পেরিয়ে গেছে",
    .prayerAlarmRemindersUpdated = u"নামাজের অ্যালার্ম রিমাইন্ডার হালনাগাদ হয়েছে।",
    .prayerAlarms = u"নামাজের অ্যালার্ম",
    .prayerCallAlarms = u"আজানের অ্যালার্ম",
    .prayerCallAlarmsSubtitle =
        u"ডিভাইসে কোন কোন আজানের অ্যালার্ম চান, বেছে নিন। শুক্রবারে যোহরের বদলে জুমা থাকে।",
    .prayerRemindersTurnedOff = u"নামাজের রিমাইন্ডার বন্ধ করা হয়েছে।",
    .prayerTimeSettings = u"নামাজের সময়ের সেটিংস",
    .prayerTimeSettingsSheetSubtitle = u"আপনার পছন্দের হিসাবের পদ্ধতি ও আসরের পদ্ধতি বেছে নিন।",
    .prayerTimeSettingsSheetTitle = u"নামাজের সময়ের সেটিংস",
    .prayerTimeSettingsUpdated = u"নামাজের সময়ের সেটিংস হালনাগাদ হয়েছে।",
    .prayerTimesTitle = u"নামাজের সময়সূচি",
    .prayerWidgetRequestSent = u"নামাজ উইজেটের অনুরোধ পাঠানো হয়েছে।",
    .preciseLocation = u"সঠিক অবস্থান",
    .preciseLocationSaved = u"সঠিক অবস্থান সংরক্ষিত হয়েছে। নামাজের সময় এখন হালনাগাদ হচ্ছে।",
    .privacyPolicy = u"গোপনীয়তা নীতি",
    .recitationLibrary = u"তিলাওয়াত লাইব্রেরি",
    .recitationLibrarySubtitle = u"আপলোড করা ও বাছাই করা অডিও শুনুন",
    .refreshLocation = u"অবস্থান রিফ্রেশ করুন",
    .refreshPrayerTimes = u"নামাজের সময় রিফ্রেশ করতে ট্যাপ করুন।",
    .retryDailyTafsir = u"আজকের তাফসির আবার লোড করতে ট্যাপ করুন।",
    .revelationMeccan = u"মাক্কী",
    .revelationMedinan = u"মাদানী",
    .savePreferences = u"পছন্দ সংরক্ষণ করুন",
    .saveSettings = u"সেটিংস সংরক্ষণ করুন",
    .separateJumuahReminder = u"জুমার জন্য আলাদা রিমাইন্ডার",
    .separateJumuahReminderSubtitle = u"শুক্রবারে যোহরের সময়ে জুমার রিমাইন্ডার পাঠান।",
    .sunrise = u"সূর্যোদয়",
    .sunset = u"সূর্যাস্ত",
    .switchToDarkMode = u"ডার্ক মোডে যান",
    .switchToLightMode = u"লাইট মোডে যান",
    .tafsirTitle = u"তাফসির",
    .todaysPrayerAlerts = u"আজকের নামাজের অ্যালার্ট",
    .todaysPrayerAlertsSubtitle = u"দিনের 5 ওয়াক্ত নামাজই এখানে দেখানো হয়, কিছু পেরিয়ে গেলেও।",
    .upcoming = u"আসন্ন",
    .updating = u"হালনাগাদ হচ্ছে",
    .calculationSummary = u"%1 হিসাব • %2 আসর",
    .untilPrayer = u"%2 পর্যন্ত %1",
    .surahVerseCount =
        {
            .one = u"১ আয়াত",
            .oneCounted = u"%1 আয়াত",
            .two = u"",
            .few = u"",
            .many = u"",
            .other = u"%1 আয়াত",
        },
};

} // namespace

// Hands the base the bn code together with the table from this file's unnamed namespace; kTexts
// here can only mean the Bengali one. Bengali word order reverses untilPrayer: the template is "%2
// পর্যন্ত %1", so with আসর as %2 the text starts "আসর পর্যন্ত" and the %1 value comes last.
// Swapping the numbers to look like the English template would attach each value to the wrong part
// of the phrase. In surahVerseCount, one has the Bengali digit ১ written into it, whereas
// oneCounted and other show whatever digits are put in for %1; the noun আয়াত is the same in these
// three forms.
AppLocalizationsBn::AppLocalizationsBn(QObject *parent)
    : AppLocalizations(QStringLiteral("bn"), kTexts, parent) {}

} // namespace vorlan
