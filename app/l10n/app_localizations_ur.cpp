/*
 * Contains the Urdu interface wording as a constant table and passes it to the AppLocalizations
 * base under the code ur. The table and the constructor depend on each other only through the name
 * kTexts, so texts can be reworded without touching the constructor as long as the member names
 * and the numbered placeholders stay. The entries run in the same order as in the sibling tables:
 * alphabetical up to updating, followed by the two placeholder templates and the nested
 * verse-count forms. Like the Arabic table, it stores right-to-left text in logical order, so an
 * editor may show the markers in a different visual position.
 */
#include "app/l10n/app_localizations.h"

namespace vorlan {

namespace {

// Urdu.
constexpr AppLocalizationTexts kTexts = {
    .activeReciter = u"موجودہ قاری",
    .alarmAccessStillOff = u"الارم کی اجازت ابھی تک بند ہے۔ آپ ترتیبات دیکھ سکتے ہیں، لیکن اذان کے وقت پر "
                           u"بجنے کے لیے الارم کی اجازت ضروری ہے۔",
    .allSurahs = u"تمام سورتیں",
    .allowNotificationsFirstPrayer = u"اذان کے الارم دکھانے کے لیے پہلے اطلاعات کی اجازت دیں۔",
    .appTitle = u"وورلان",
    .asr = u"عصر",
    .asrCalculation = u"عصر کا حساب",
    .ayahWidgetRequestSent = u"آیت ویجیٹ کی درخواست بھیج دی گئی۔",
    .browseByJuz = u"پارے کے مطابق دیکھیں",
    .calculationMethod = u"حساب کا طریقہ",
    .chooseDailyPrayers = u"روزانہ کی نمازیں منتخب کریں",
    .chooseLanguage = u"زبان منتخب کریں",
    .chooseReciter = u"قاری منتخب کریں",
    .dailyReflection = u"روزانہ غور و فکر",
    .dateLabel = u"تاریخ",
    .dhuhr = u"ظہر",
    .enablePrayerCallAlarms = u"اذان کے الارم آن کریں",
    .enablePrayerCallAlarmsSubtitle = u"اذان کے لیے ڈیوائس کے الارم استعمال ہوتے ہیں۔ اسے آن کرنے پر ضرورت "
                                      u"ہو تو ایپ الارم کی اجازت مانگے گی۔",
    .fajr = u"فجر",
    .isha = u"عشاء",
    .jumuah = u"جمعہ",
    .juzLabel = u"پارہ",
    .language = u"زبان",
    .languageArabic = u"العربية",
    .languageBangla = u"বাংলা",
    .languageEnglish = u"English",
    .languageHindi = u"हिन्दी",
    .languageIndonesian = u"Bahasa Indonesia",
    .languageSystem = u"سسٹم ڈیفالٹ",
    .languageUrdu = u"اردو",
    .liveLabel = u"لائیو",
    .liveTimingsReady = u"لائیو اوقات تیار ہیں",
    .loadingDailyTafsir = u"روزانہ تفسیر لوڈ ہو رہی ہے...",
    .loadingPrayerTimes = u"نماز کے اوقات لوڈ ہو رہے ہیں...",
    .maghrib = u"مغرب",
    .methodHanafi = u"حنفی",
    .methodStandard = u"معیاری",
    .navHome = u"ہوم",
    .navLibrary = u"لائبریری",
    .navListen = u"سنیں",
    .navQuran = u"قرآن",
    .navReciters = u"قراء",
    .nextBadge = u"اگلی",
    .nextUp = u"اگلی نماز",
    .passed = u"گزر گئی",
    .prayerAlarmRemindersUpdated = u"نماز کے الارم کی یاد دہانیاں اپڈیٹ ہو گئیں۔",
    .prayerAlarms = u"نماز کے الارم",
    .prayerCallAlarms = u"اذان کے الارم",
    .prayerCallAlarmsSubtitle =
        u"منتخب کریں کہ آپ کو ڈیوائس پر کون سے اذان کے الارم چاہئیں۔ جمعے کے دن ظہر کی جگہ جمعہ ہوتا ہے۔",
    .prayerRemindersTurnedOff = u"نماز کی یاد دہانیاں بند کر دی گئیں۔",
    .prayerTimeSettings = u"نماز کے اوقات کی ترتیبات",
    .prayerTimeSettingsSheetSubtitle = u"اپنی پسند کا حساب کا طریقہ اور عصر کا طریقہ منتخب کریں۔",
    .prayerTimeSettingsSheetTitle = u"نماز کے اوقات کی ترتیبات",
    .prayerTimeSettingsUpdated = u"نماز کے اوقات کی ترتیبات اپڈیٹ ہو گئیں۔",
    .prayerTimesTitle = u"نماز کے اوقات",
    .prayerWidgetRequestSent = u"نماز ویجیٹ کی درخواست بھیج دی گئی۔",
    .preciseLocation = u"درست مقام",
    .preciseLocationSaved = u"درست مقام محفوظ ہو گیا۔ نماز کے اوقات ابھی اپڈیٹ ہو رہے ہیں۔",
    .privacyPolicy = u"رازداری کی پالیسی",
    .recitationLibrary = u"تلاوت لائبریری",
    .recitationLibrarySubtitle = u"اپلوڈ کی گئی اور منتخب آڈیو ریکارڈنگز سنیں",
    .refreshLocation = u"مقام ریفریش کریں",
    .refreshPrayerTimes = u"نماز کے اوقات ریفریش کرنے کے لیے ٹیپ کریں۔",
    .retryDailyTafsir = u"آج کی تفسیر دوبارہ لوڈ کرنے کے لیے ٹیپ کریں۔",
    .revelationMeccan = u"مکی",
    .revelationMedinan = u"مدنی",
    .savePreferences = u"ترجیحات محفوظ کریں",
    .saveSettings = u"ترتیبات محفوظ کریں",
    .separateJumuahReminder = u"جمعہ کے لیے الگ یاد دہانی",
    .separateJumuahReminderSubtitle = u"جمعے کے دن جمعہ کی یاد دہانی ظہر کے وقت پر بھیجیں۔",
    .sunrise = u"طلوعِ آفتاب",
    .sunset = u"غروبِ آفتاب",
    .switchToDarkMode = u"ڈارک موڈ پر جائیں",
    .switchToLightMode = u"لائٹ موڈ پر جائیں",
    .tafsirTitle = u"تفسیر",
    .todaysPrayerAlerts = u"آج کی نمازوں کے الرٹس",
    .todaysPrayerAlertsSubtitle = u"دن کی پانچوں نمازیں یہاں دکھائی جاتی ہیں، چاہے کچھ گزر چکی ہوں۔",
    .upcoming = u"آنے والی",
    .updating = u"اپڈیٹ ہو رہا ہے",
    .calculationSummary = u"%1 حساب • %2 عصر",
    .untilPrayer = u"%2 تک %1",
    .surahVerseCount =
        {
            .one = u"1 آیت",
            .oneCounted = u"%1 آیت",
            .two = u"",
            .few = u"",
            .many = u"",
            .other = u"%1 آیات",
        },
};

} // namespace

// Builds the Urdu variant purely by choosing arguments for the base, so the difference from its
// sibling classes lies in the code string and the table. The template for untilPrayer is "%2 تک
// %1", so عصر as %2 makes the text begin with "عصر تک" and leaves the %1 value for the end. Judge
// that order by the stored characters, because a right-to-left display can make it look reversed.
// For verse counts, oneCounted uses the singular آیت and other the plural آیات, so 7 in other
// reads "7 آیات". The fixed one form already contains its digit and has no %1 to fill.
AppLocalizationsUr::AppLocalizationsUr(QObject *parent)
    : AppLocalizations(QStringLiteral("ur"), kTexts, parent) {}

} // namespace vorlan
