/*
 * Supplies the Arabic interface wording as a compile-time table and hands it, with the language
 * code ar, to the shared AppLocalizations base. Data flows one way: kTexts is complete before any
 * object exists, and the constructor passes it on when one is built. The unnamed namespace gives
 * kTexts internal linkage, so the sibling language files can use the same name without a clash at
 * link time. Language names are written in their own scripts, so someone who cannot read Arabic
 * can still recognise theirs. Text is stored in logical order, first letter first, and
 * right-to-left layout is left to whatever displays it.
 */
#include "app/l10n/app_localizations.h"

namespace vorlan {

namespace {

// Arabic.
constexpr AppLocalizationTexts kTexts = {
    .activeReciter = u"القارئ الحالي",
    .alarmAccessStillOff = u"لا يزال إذن المنبّهات متوقفًا. يمكنك مراجعة الإعدادات، لكن الأذان يحتاج إلى إذن "
                           u"المنبّهات ليرنّ في وقته.",
    .allSurahs = u"جميع السور",
    .allowNotificationsFirstPrayer = u"اسمح بالإشعارات أولًا حتى تظهر منبّهات الأذان.",
    .appTitle = u"فورلان",
    .asr = u"العصر",
    .asrCalculation = u"حساب العصر",
    .ayahWidgetRequestSent = u"تم إرسال طلب أداة الآية.",
    .browseByJuz = u"تصفّح حسب الجزء",
    .calculationMethod = u"طريقة الحساب",
    .chooseDailyPrayers = u"اختر الصلوات اليومية",
    .chooseLanguage = u"اختر اللغة",
    .chooseReciter = u"اختر القارئ",
    .dailyReflection = u"تأمّل اليوم",
    .dateLabel = u"التاريخ",
    .dhuhr = u"الظهر",
    .enablePrayerCallAlarms = u"تفعيل منبّهات الأذان",
    .enablePrayerCallAlarmsSubtitle =
        u"يستخدم الأذان منبّهات الجهاز. عند تفعيل هذا الخيار سيطلب التطبيق إذن المنبّهات عند الحاجة.",
    .fajr = u"الفجر",
    .isha = u"العشاء",
    .jumuah = u"الجمعة",
    .juzLabel = u"الجزء",
    .language = u"اللغة",
    .languageArabic = u"العربية",
    .languageBangla = u"বাংলা",
    .languageEnglish = u"English",
    .languageHindi = u"हिन्दी",
    .languageIndonesian = u"Bahasa Indonesia",
    .languageSystem = u"لغة النظام",
    .languageUrdu = u"اردو",
    .liveLabel = u"مباشر",
    .liveTimingsReady = u"الأوقات المباشرة جاهزة",
    .loadingDailyTafsir = u"جارٍ تحميل التفسير اليومي...",
    .loadingPrayerTimes = u"جارٍ تحميل مواقيت الصلاة...",
    .maghrib = u"المغرب",
    .methodHanafi = u"حنفي",
    .methodStandard = u"قياسي",
    .navHome = u"الرئيسية",
    .navLibrary = u"المكتبة",
    .navListen = u"استماع",
    .navQuran = u"القرآن",
    .navReciters = u"القراء",
    .nextBadge = u"التالية",
    .nextUp = u"الصلاة القادمة",
    .passed = u"انقضت",
    .prayerAlarmRemindersUpdated = u"تم تحديث تذكيرات منبّهات الصلاة.",
    .prayerAlarms = u"منبّهات الصلاة",
    .prayerCallAlarms = u"منبّهات الأذان",
    .prayerCallAlarmsSubtitle =
        u"اختر منبّهات الأذان التي تريدها على جهازك. يوم الجمعة تحلّ صلاة الجمعة محلّ الظهر.",
    .prayerRemindersTurnedOff = u"تم إيقاف تذكيرات الصلاة.",
    .prayerTimeSettings = u"إعدادات مواقيت الصلاة",
    .prayerTimeSettingsSheetSubtitle = u"اختر طريقة الحساب وطريقة العصر اللتين تفضّلهما.",
    .prayerTimeSettingsSheetTitle = u"إعدادات مواقيت الصلاة",
    .prayerTimeSettingsUpdated = u"تم تحديث إعدادات مواقيت الصلاة.",
    .prayerTimesTitle = u"مواقيت الصلاة",
    .prayerWidgetRequestSent = u"تم إرسال طلب أداة الصلاة.",
    .preciseLocation = u"الموقع الدقيق",
    .preciseLocationSaved = u"تم حفظ الموقع الدقيق. يجري الآن تحديث مواقيت الصلاة.",
    .privacyPolicy = u"سياسة الخصوصية",
    .recitationLibrary = u"مكتبة التلاوات",
    .recitationLibrarySubtitle = u"استمع إلى التلاوات الصوتية المرفوعة والمختارة",
    .refreshLocation = u"تحديث الموقع",
    .refreshPrayerTimes = u"اضغط لتحديث مواقيت صلاتك.",
    .retryDailyTafsir = u"اضغط لإعادة محاولة تحميل تفسير اليوم.",
    .revelationMeccan = u"مكية",
    .revelationMedinan = u"مدنية",
    .savePreferences = u"حفظ التفضيلات",
    .saveSettings = u"حفظ الإعدادات",
    .separateJumuahReminder = u"تذكير منفصل لصلاة الجمعة",
    .separateJumuahReminderSubtitle = u"أرسل تذكير صلاة الجمعة يوم الجمعة في وقت الظهر.",
    .sunrise = u"الشروق",
    .sunset = u"الغروب",
    .switchToDarkMode = u"التبديل إلى الوضع الداكن",
    .switchToLightMode = u"التبديل إلى الوضع الفاتح",
    .tafsirTitle = u"التفسير",
    .todaysPrayerAlerts = u"تنبيهات صلوات اليوم",
    .todaysPrayerAlertsSubtitle = u"تظهر هنا الصلوات الخمس كلها، حتى بعد انقضاء بعضها.",
    .upcoming = u"القادمة",
    .updating = u"جارٍ التحديث",
    .calculationSummary = u"حساب %1 • عصر %2",
    .untilPrayer = u"%1 حتى %2",
    .surahVerseCount =
        {
            .one = u"آية واحدة",
            .oneCounted = u"",
            .two = u"آيتان",
            .few = u"%1 آيات",
            .many = u"%1 آية",
            .other = u"%1 آية",
        },
};

} // namespace

// The body is empty because the base constructor gets everything it needs from the initializer
// list, so wording changes belong in kTexts. Arabic grammar shapes surahVerseCount: one and two
// are finished phrases without %1, since the noun itself expresses a single verse or a pair, while
// few, many and other carry %1. With 5 filled in, few reads "5 آيات"; with 20, many reads "20
// آية". In calculationSummary the placeholders follow their nouns, so حنفي as %2 gives "عصر حنفي".
// Keep the numbers when rewording, because they, not the position in the sentence, tie a value to
// its place.
AppLocalizationsAr::AppLocalizationsAr(QObject *parent)
    : AppLocalizations(QStringLiteral("ar"), kTexts, parent) {}

} // namespace vorlan
