/*
 * Defines the Hindi interface wording as a constant table and gives it to the AppLocalizations
 * base together with the code hi. Each text is a UTF-16 literal written directly in Devanagari, so
 * the compiler has to read this source in the encoding it was saved in, or the strings come out
 * garbled. Since kTexts is constexpr, its contents are fixed during compilation and need no
 * start-up code, which means the table is ready whenever the constructor runs. Texts with %1 and
 * %2 are templates whose values come from outside this table, so those markers must survive any
 * rewording.
 */
#include "app/l10n/app_localizations.h"

namespace vorlan {

namespace {

// Hindi.
constexpr AppLocalizationTexts kTexts = {
    .activeReciter = u"सक्रिय कारी",
    .alarmAccessStillOff =
        u"अलार्म की अनुमति अभी भी बंद है। आप सेटिंग्स देख सकते हैं, लेकिन अज़ान समय पर बजे, इसके लिए अलार्म की अनुमति ज़रूरी है।",
    .allSurahs = u"सभी सूरह",
    .allowNotificationsFirstPrayer = u"अज़ान के अलार्म दिखें, इसके लिए पहले सूचनाओं की अनुमति दें।",
    .appTitle = u"वोरलान",
    .asr = u"अस्र",
    .asrCalculation = u"अस्र की गणना",
    .ayahWidgetRequestSent = u"आयत विजेट का अनुरोध भेज दिया गया।",
    .browseByJuz = u"पारे के अनुसार देखें",
    .calculationMethod = u"गणना की विधि",
    .chooseDailyPrayers = u"रोज़ की नमाज़ें चुनें",
    .chooseLanguage = u"भाषा चुनें",
    .chooseReciter = u"कारी चुनें",
    .dailyReflection = u"दैनिक चिंतन",
    .dateLabel = u"तारीख़",
    .dhuhr = u"ज़ुहर",
    .enablePrayerCallAlarms = u"अज़ान के अलार्म चालू करें",
    .enablePrayerCallAlarmsSubtitle =
        u"अज़ान के लिए डिवाइस के अलार्म इस्तेमाल होते हैं। इसे चालू करने पर ज़रूरत हो तो ऐप अलार्म की अनुमति माँगेगा।",
    .fajr = u"फ़ज्र",
    .isha = u"इशा",
    .jumuah = u"जुमा",
    .juzLabel = u"पारा",
    .language = u"भाषा",
    .languageArabic = u"العربية",
    .languageBangla = u"বাংলা",
    .languageEnglish = u"English",
    .languageHindi = u"हिन्दी",
    .languageIndonesian = u"Bahasa Indonesia",
    .languageSystem = u"सिस्टम डिफ़ॉल्ट",
    .languageUrdu = u"اردو",
    .liveLabel = u"लाइव",
    .liveTimingsReady = u"लाइव समय तैयार हैं",
    .loadingDailyTafsir = u"दैनिक तफ़सीर लोड हो रही है...",
    .loadingPrayerTimes = u"नमाज़ के समय लोड हो रहे हैं...",
    .maghrib = u"मग़रिब",
    .methodHanafi = u"हनफ़ी",
    .methodStandard = u"मानक",
    .navHome = u"होम",
    .navLibrary = u"लाइब्रेरी",
    .navListen = u"सुनें",
    .navQuran = u"कुरआन",
    .navReciters = u"कारी",
    .nextBadge = u"अगली",
    .nextUp = u"अगली नमाज़",
    .passed = u"बीत गई",
    .prayerAlarmRemindersUpdated = u"नमाज़ के अलार्म रिमाइंडर अपडेट हो गए।",
    .prayerAlarms = u"नमाज़ अलार्म",
    .prayerCallAlarms = u"अज़ान अलार्म",
    .prayerCallAlarmsSubtitle =
        u"चुनें कि डिवाइस पर आपको कौन-से अज़ान अलार्म चाहिए। शुक्रवार को ज़ुहर की जगह जुमा होता है।",
    .prayerRemindersTurnedOff = u"नमाज़ के रिमाइंडर बंद कर दिए गए।",
    .prayerTimeSettings = u"नमाज़ के समय की सेटिंग्स",
    .prayerTimeSettingsSheetSubtitle = u"अपनी पसंद की गणना विधि और अस्र की विधि चुनें।",
    .prayerTimeSettingsSheetTitle = u"नमाज़ के समय की सेटिंग्स",
    .prayerTimeSettingsUpdated = u"नमाज़ के समय की सेटिंग्स अपडेट हो गईं।",
    .prayerTimesTitle = u"नमाज़ के समय",
    .prayerWidgetRequestSent = u"नमाज़ विजेट का अनुरोध भेज दिया गया।",
    .preciseLocation = u"सटीक स्थान",
    .preciseLocationSaved = u"सटीक स्थान सहेज लिया गया। नमाज़ के समय अभी अपडेट हो रहे हैं।",
    .privacyPolicy = u"गोपनीयता नीति",
    .recitationLibrary = u"तिलावत लाइब्रेरी",
    .recitationLibrarySubtitle = u"अपलोड की गई और चुनी हुई ऑडियो रिकॉर्डिंग सुनें",
    .refreshLocation = u"स्थान रीफ़्रेश करें",
    .refreshPrayerTimes = u"नमाज़ के समय रीफ़्रेश करने के लिए टैप करें।",
    .retryDailyTafsir = u"आज की तफ़सीर फिर से लोड करने के लिए टैप करें।",
    .revelationMeccan = u"मक्की",
    .revelationMedinan = u"मदनी",
    .savePreferences = u"पसंद सहेजें",
    .saveSettings = u"सेटिंग्स सहेजें",
    .separateJumuahReminder = u"जुमा के लिए अलग रिमाइंडर",
    .separateJumuahReminderSubtitle = u"शुक्रवार को जुमा का रिमाइंडर ज़ुहर के समय पर भेजें।",
    .sunrise = u"सूर्योदय",
    .sunset = u"सूर्यास्त",
    .switchToDarkMode = u"डार्क मोड पर जाएँ",
    .switchToLightMode = u"लाइट मोड पर जाएँ",
    .tafsirTitle = u"तफ़सीर",
    .todaysPrayerAlerts = u"आज की नमाज़ के अलर्ट",
    .todaysPrayerAlertsSubtitle = u"दिन की सभी 5 नमाज़ें यहाँ दिखती हैं, कुछ के बीत जाने के बाद भी।",
    .upcoming = u"आने वाली",
    .updating = u"अपडेट हो रहा है",
    .calculationSummary = u"%1 गणना • %2 अस्र",
    .untilPrayer = u"%2 तक %1",
    .surahVerseCount =
        {
            .one = u"1 आयत",
            .oneCounted = u"%1 आयत",
            .two = u"",
            .few = u"",
            .many = u"",
            .other = u"%1 आयतें",
        },
};

} // namespace

// Joins the hi code and the Hindi table in the base; nothing is computed or loaded at this point.
// QStringLiteral prepares the string data for the code at compile time, so passing it does not
// need a conversion from narrow characters at run time. Two templates order their values
// differently: calculationSummary puts %1 before %2, while untilPrayer is "%2 तक %1", so अस्र as
// %2 makes it begin "अस्र तक". In surahVerseCount the noun changes with number: oneCounted keeps
// the singular आयत, and other has the plural आयतें, so 7 there reads "7 आयतें". Reusing one noun
// for both would break the grammar.
AppLocalizationsHi::AppLocalizationsHi(QObject *parent)
    : AppLocalizations(QStringLiteral("hi"), kTexts, parent) {}

} // namespace vorlan
