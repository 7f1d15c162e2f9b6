/*
 * Carries the Indonesian interface wording in a constant table and connects it to the
 * AppLocalizations base with the code id. The table is private to this file through the unnamed
 * namespace, and the constructor is the one place here that uses it, so a text reaches the rest of
 * the program by way of the base. The app title stays in Latin letters as "VORLAN", as in the
 * English table, while the tables in other scripts spell it in their own letters. Where a sentence
 * is broken over two literals, the trailing space in the first piece must stay, since the compiler
 * joins them with nothing in between.
 */
#include "app/l10n/app_localizations.h"

namespace vorlan {

namespace {

// Indonesian.
constexpr AppLocalizationTexts kTexts = {
    .activeReciter = u"Qari Aktif",
    .alarmAccessStillOff = u"Akses alarm masih nonaktif. Anda dapat meninjau pengaturan, tetapi panggilan "
                           u"salat memerlukan akses alarm agar berbunyi tepat waktu.",
    .allSurahs = u"Semua Surah",
    .allowNotificationsFirstPrayer =
        u"Izinkan notifikasi terlebih dahulu agar alarm panggilan salat dapat muncul.",
    .appTitle = u"VORLAN",
    .asr = u"Asar",
    .asrCalculation = u"Perhitungan Asar",
    .ayahWidgetRequestSent = u"Permintaan widget ayat telah dikirim.",
    .browseByJuz = u"Telusuri per Juz",
    .calculationMethod = u"Metode Perhitungan",
    .chooseDailyPrayers = u"Pilih salat harian",
    .chooseLanguage = u"Pilih bahasa",
    .chooseReciter = u"Pilih Qari",
    .dailyReflection = u"Renungan harian",
    .dateLabel = u"Tanggal",
    .dhuhr = u"Zuhur",
    .enablePrayerCallAlarms = u"Aktifkan alarm panggilan salat",
    .enablePrayerCallAlarmsSubtitle = u"Panggilan salat menggunakan alarm perangkat. Saat Anda "
                                      u"mengaktifkannya, aplikasi akan meminta akses alarm jika diperlukan.",
    .fajr = u"Subuh",
    .isha = u"Isya",
    .jumuah = u"Jumat",
    .juzLabel = u"Juz",
    .language = u"Bahasa",
    .languageArabic = u"العربية",
    .languageBangla = u"বাংলা",
    .languageEnglish = u"English",
    .languageHindi = u"हिन्दी",
    .languageIndonesian = u"Bahasa Indonesia",
    .languageSystem = u"Default sistem",
    .languageUrdu = u"اردو",
    .liveLabel = u"Langsung",
    .liveTimingsReady = u"Jadwal langsung sudah siap",
    .loadingDailyTafsir = u"Memuat tafsir harian...",
    .loadingPrayerTimes = u"Memuat jadwal salat...",
    .maghrib = u"Magrib",
    .methodHanafi = u"Hanafi",
    .methodStandard = u"Standar",
    .navHome = u"Beranda",
    .navLibrary = u"Perpustakaan",
    .navListen = u"Dengar",
    .navQuran = u"Quran",
    .navReciters = u"Qari",
    .nextBadge = u"Berikutnya",
    .nextUp = u"Selanjutnya",
    .passed = u"Sudah lewat",
    .prayerAlarmRemindersUpdated = u"Pengingat alarm salat telah diperbarui.",
    .prayerAlarms = u"Alarm Salat",
    .prayerCallAlarms = u"Alarm Panggilan Salat",
    .prayerCallAlarmsSubtitle = u"Pilih alarm panggilan salat di perangkat yang Anda inginkan. Pada hari "
                                u"Jumat, salat Jumat menggantikan Zuhur.",
    .prayerRemindersTurnedOff = u"Pengingat salat dimatikan.",
    .prayerTimeSettings = u"Pengaturan jadwal salat",
    .prayerTimeSettingsSheetSubtitle = u"Pilih metode perhitungan dan metode Asar yang Anda inginkan.",
    .prayerTimeSettingsSheetTitle = u"Pengaturan Jadwal Salat",
    .prayerTimeSettingsUpdated = u"Pengaturan jadwal salat telah diperbarui.",
    .prayerTimesTitle = u"Jadwal Salat",
    .prayerWidgetRequestSent = u"Permintaan widget salat telah dikirim.",
    .preciseLocation = u"Lokasi Akurat",
    .preciseLocationSaved = u"Lokasi akurat disimpan. Jadwal salat sedang diperbarui.",
    .privacyPolicy = u"Kebijakan privasi",
    .recitationLibrary = u"Pustaka Tilawah",
    .recitationLibrarySubtitle = u"Dengarkan rekaman audio yang diunggah dan dikurasi",
    .refreshLocation = u"Perbarui Lokasi",
    .refreshPrayerTimes = u"Ketuk untuk memperbarui jadwal salat Anda.",
    .retryDailyTafsir = u"Ketuk untuk mencoba memuat tafsir hari ini lagi.",
    .revelationMeccan = u"Makkiyah",
    .revelationMedinan = u"Madaniyah",
    .savePreferences = u"Simpan Preferensi",
    .saveSettings = u"Simpan Pengaturan",
    .separateJumuahReminder = u"Pengingat Jumat terpisah",
    .separateJumuahReminderSubtitle = u"Kirim pengingat salat Jumat pada hari Jumat di waktu Zuhur.",
    .sunrise = u"Terbit",
    .sunset = u"Terbenam",
    .switchToDarkMode = u"Beralih ke mode gelap",
    .switchToLightMode = u"Beralih ke mode terang",
    .tafsirTitle = u"Tafsir",
    .todaysPrayerAlerts = u"Pengingat Salat Hari Ini",
    .todaysPrayerAlertsSubtitle = u"Kelima salat harian ditampilkan di sini, meskipun sebagian sudah lewat.",
    .upcoming = u"Akan datang",
    .updating = u"Memperbarui",
    .calculationSummary = u"Perhitungan %1 • Asar %2",
    .untilPrayer = u"%1 menuju %2",
    .surahVerseCount =
        {
            .one = u"1 ayat",
            .oneCounted = u"%1 ayat",
            .two = u"",
            .few = u"",
            .many = u"",
            .other = u"%1 ayat",
        },
};

} // namespace

// Leaves the work to the base constructor, which receives the code, the table and the parent in
// that order. The Indonesian noun does not change with number, so oneCounted and other in
// surahVerseCount are the same "%1 ayat": 1 gives "1 ayat" and 7 gives "7 ayat". They still need
// separate entries because the shared struct has a member for each. In calculationSummary both
// values follow their noun, so Hanafi as %2 gives "Asar Hanafi", the reverse of the English
// "Hanafi Asr". In untilPrayer, by contrast, the order matches English, with %1 first and %2 last.
// Translate whole templates rather than gluing words together.
AppLocalizationsId::AppLocalizationsId(QObject *parent)
    : AppLocalizations(QStringLiteral("id"), kTexts, parent) {}

} // namespace vorlan
