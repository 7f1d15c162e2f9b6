/*
 * Declares the text tables, the functions that map locale tags to languages, and the objects that
 * publish the current language to C++ and QML. A table is a QObject over a constant struct of
 * string views, and it does not change after construction; a language switch replaces the whole
 * object instead. AppLanguage owns the current table and decides when to replace it, l10n() is the
 * short way to it for C++, and L10nBinding exposes it to QML with a change signal. Code that keeps
 * a table or a reference to one must fetch it again after languageChanged.
 */
#pragma once

#include "app/core/errors.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Declared only, since this header holds just pointers to these types; files that create or
// destroy them include the full headers.
class QQmlEngine;
class QJSEngine;
class QTranslator;

namespace vorlan {

// AppLanguage keeps only a QPointer to it, so users of this header need not include the
// controller's own.
class LocaleController;

// Verse-count forms of one language. A form with "%1" takes the count in ASCII digits; an empty
// form means the language has none and the "other" form applies.
struct VerseCountForms {
    // Returned as it stands, with no number put in and no test for emptiness: a "%1" here would be
    // shown to the user, and a missing text would give an empty string.
    QStringView one;        // exactly 1
    // Counted, unlike the form above: in Hindi a count of 0 puts "0" into this text. Without it, 0
    // would take the "other" form.
    QStringView oneCounted; // other counts that CLDR files under "one" (0 in Bengali and Hindi)
    // Also returned without substitution. If it is empty, a count of 2 goes on to the plural
    // rules; Arabic files it under "two", which surahVerseCount does not look up, so it ends at
    // "other".
    QStringView two;        // exactly 2
    // Of the app's languages only Arabic reaches it, for counts whose last two digits are 03 to
    // 10, such as 5 or 110.
    QStringView few;
    // Likewise reached only in Arabic, for last two digits from 11 to 99, such as 11, 99 or 286.
    QStringView many;
    // The last resort, used without a test for emptiness, so every language must supply it.
    // Besides ordinary plurals it serves Arabic 0, 100 and 102.
    QStringView other;
};

// The constant texts of one language table.
struct AppLocalizationTexts {
    // The views own nothing: the characters they point at must outlive every table that uses the
    // struct. It is an aggregate, so initializers must follow the order of declaration, and a
    // member left out becomes an empty view and shows as an empty text. A new text needs three
    // matching entries: the member here, a Q_PROPERTY and a getter in AppLocalizations.
    QStringView activeReciter;
    QStringView alarmAccessStillOff;
    QStringView allSurahs;
    QStringView allowNotificationsFirstPrayer;
    QStringView appTitle;
    QStringView asr;
    QStringView asrCalculation;
    QStringView ayahWidgetRequestSent;
    QStringView browseByJuz;
    QStringView calculationMethod;
    QStringView chooseDailyPrayers;
    QStringView chooseLanguage;
    QStringView chooseReciter;
    QStringView dailyReflection;
    QStringView dateLabel;
    QStringView dhuhr;
    QStringView enablePrayerCallAlarms;
    QStringView enablePrayerCallAlarmsSubtitle;
    QStringView fajr;
    QStringView isha;
    QStringView jumuah;
    QStringView juzLabel;
    QStringView language;
    QStringView languageArabic;
    QStringView languageBangla;
    QStringView languageEnglish;
    QStringView languageHindi;
    QStringView languageIndonesian;
    QStringView languageSystem;
    QStringView languageUrdu;
    QStringView liveLabel;
    QStringView liveTimingsReady;
    QStringView loadingDailyTafsir;
    QStringView loadingPrayerTimes;
    QStringView maghrib;
    QStringView methodHanafi;
    QStringView methodStandard;
    QStringView navHome;
    QStringView navLibrary;
    QStringView navListen;
    QStringView navQuran;
    QStringView navReciters;
    QStringView nextBadge;
    QStringView nextUp;
    QStringView passed;
    QStringView prayerAlarmRemindersUpdated;
    QStringView prayerAlarms;
    QStringView prayerCallAlarms;
    QStringView prayerCallAlarmsSubtitle;
    QStringView prayerRemindersTurnedOff;
    QStringView prayerTimeSettings;
    QStringView prayerTimeSettingsSheetSubtitle;
    QStringView prayerTimeSettingsSheetTitle;
    QStringView prayerTimeSettingsUpdated;
    QStringView prayerTimesTitle;
    QStringView prayerWidgetRequestSent;
    QStringView preciseLocation;
    QStringView preciseLocationSaved;
    QStringView privacyPolicy;
    QStringView recitationLibrary;
    QStringView recitationLibrarySubtitle;
    QStringView refreshLocation;
    QStringView refreshPrayerTimes;
    QStringView retryDailyTafsir;
    QStringView revelationMeccan;
    QStringView revelationMedinan;
    QStringView savePreferences;
    QStringView saveSettings;
    QStringView separateJumuahReminder;
    QStringView separateJumuahReminderSubtitle;
    QStringView sunrise;
    QStringView sunset;
    QStringView switchToDarkMode;
    QStringView switchToLightMode;
    QStringView tafsirTitle;
    QStringView todaysPrayerAlerts;
    QStringView todaysPrayerAlertsSubtitle;
    QStringView upcoming;
    QStringView updating;
    // Both placeholders are filled in one call, so a translation may put %2 before %1. Both should
    // appear: QString::arg gives the first argument to the lowest number present, so a text with
    // only %2 would receive the method there.
    QStringView calculationSummary; // %1 calculation method, %2 Asr method
    // Filled the same way, with the countdown as the first argument and the prayer as the second.
    QStringView untilPrayer;        // %1 countdown, %2 prayer name
    // Nested by value, so its views fall under the same lifetime rule. surahVerseCount picks among
    // them: the fixed texts for 1 and 2 first, then the form of the plural category, then "other".
    VerseCountForms surahVerseCount;
};

// The app's own interface texts in one language. Each table passes its language code and its
// constant texts; the base answers every key from them.
class AppLocalizations : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Language tables come from L10n.texts")
    Q_PROPERTY(QString localeName READ localeName CONSTANT)
    Q_PROPERTY(QString activeReciter READ activeReciter CONSTANT)
    Q_PROPERTY(QString alarmAccessStillOff READ alarmAccessStillOff CONSTANT)
    Q_PROPERTY(QString allSurahs READ allSurahs CONSTANT)
    Q_PROPERTY(QString allowNotificationsFirstPrayer READ allowNotificationsFirstPrayer CONSTANT)
    Q_PROPERTY(QString appTitle READ appTitle CONSTANT)
    Q_PROPERTY(QString asr READ asr CONSTANT)
    Q_PROPERTY(QString asrCalculation READ asrCalculation CONSTANT)
    Q_PROPERTY(QString ayahWidgetRequestSent READ ayahWidgetRequestSent CONSTANT)
    Q_PROPERTY(QString browseByJuz READ browseByJuz CONSTANT)
    Q_PROPERTY(QString calculationMethod READ calculationMethod CONSTANT)
    Q_PROPERTY(QString chooseDailyPrayers READ chooseDailyPrayers CONSTANT)
    Q_PROPERTY(QString chooseLanguage READ chooseLanguage CONSTANT)
    Q_PROPERTY(QString chooseReciter READ chooseReciter CONSTANT)
    Q_PROPERTY(QString dailyReflection READ dailyReflection CONSTANT)
    Q_PROPERTY(QString dateLabel READ dateLabel CONSTANT)
    Q_PROPERTY(QString dhuhr READ dhuhr CONSTANT)
    Q_PROPERTY(QString enablePrayerCallAlarms READ enablePrayerCallAlarms CONSTANT)
    Q_PROPERTY(QString enablePrayerCallAlarmsSubtitle READ enablePrayerCallAlarmsSubtitle CONSTANT)
    Q_PROPERTY(QString fajr READ fajr CONSTANT)
    Q_PROPERTY(QString isha READ isha CONSTANT)
    Q_PROPERTY(QString jumuah READ jumuah CONSTANT)
    Q_PROPERTY(QString juzLabel READ juzLabel CONSTANT)
    Q_PROPERTY(QString language READ language CONSTANT)
    Q_PROPERTY(QString languageArabic READ languageArabic CONSTANT)
    Q_PROPERTY(QString languageBangla READ languageBangla CONSTANT)
    Q_PROPERTY(QString languageEnglish READ languageEnglish CONSTANT)
    Q_PROPERTY(QString languageHindi READ languageHindi CONSTANT)
    Q_PROPERTY(QString languageIndonesian READ languageIndonesian CONSTANT)
    Q_PROPERTY(QString languageSystem READ languageSystem CONSTANT)
    Q_PROPERTY(QString languageUrdu READ languageUrdu CONSTANT)
    Q_PROPERTY(QString liveLabel READ liveLabel CONSTANT)
    Q_PROPERTY(QString liveTimingsReady READ liveTimingsReady CONSTANT)
    Q_PROPERTY(QString loadingDailyTafsir READ loadingDailyTafsir CONSTANT)
    Q_PROPERTY(QString loadingPrayerTimes READ loadingPrayerTimes CONSTANT)
    Q_PROPERTY(QString maghrib READ maghrib CONSTANT)
    Q_PROPERTY(QString methodHanafi READ methodHanafi CONSTANT)
    Q_PROPERTY(QString methodStandard READ methodStandard CONSTANT)
    Q_PROPERTY(QString navHome READ navHome CONSTANT)
    Q_PROPERTY(QString navLibrary READ navLibrary CONSTANT)
    Q_PROPERTY(QString navListen READ navListen CONSTANT)
    Q_PROPERTY(QString navQuran READ navQuran CONSTANT)
    Q_PROPERTY(QString navReciters READ navReciters CONSTANT)
    Q_PROPERTY(QString nextBadge READ nextBadge CONSTANT)
    Q_PROPERTY(QString nextUp READ nextUp CONSTANT)
    Q_PROPERTY(QString passed READ passed CONSTANT)
    Q_PROPERTY(QString prayerAlarmRemindersUpdated READ prayerAlarmRemindersUpdated CONSTANT)
    Q_PROPERTY(QString prayerAlarms READ prayerAlarms CONSTANT)
    Q_PROPERTY(QString prayerCallAlarms READ prayerCallAlarms CONSTANT)
    Q_PROPERTY(QString prayerCallAlarmsSubtitle READ prayerCallAlarmsSubtitle CONSTANT)
    Q_PROPERTY(QString prayerRemindersTurnedOff READ prayerRemindersTurnedOff CONSTANT)
    Q_PROPERTY(QString prayerTimeSettings READ prayerTimeSettings CONSTANT)
    Q_PROPERTY(QString prayerTimeSettingsSheetSubtitle READ prayerTimeSettingsSheetSubtitle CONSTANT)
    Q_PROPERTY(QString prayerTimeSettingsSheetTitle READ prayerTimeSettingsSheetTitle CONSTANT)
    Q_PROPERTY(QString prayerTimeSettingsUpdated READ prayerTimeSettingsUpdated CONSTANT)
    Q_PROPERTY(QString prayerTimesTitle READ prayerTimesTitle CONSTANT)
    Q_PROPERTY(QString prayerWidgetRequestSent READ prayerWidgetRequestSent CONSTANT)
    Q_PROPERTY(QString preciseLocation READ preciseLocation CONSTANT)
    Q_PROPERTY(QString preciseLocationSaved READ preciseLocationSaved CONSTANT)
    Q_PROPERTY(QString privacyPolicy READ privacyPolicy CONSTANT)
    Q_PROPERTY(QString recitationLibrary READ recitationLibrary CONSTANT)
    Q_PROPERTY(QString recitationLibrarySubtitle READ recitationLibrarySubtitle CONSTANT)
    Q_PROPERTY(QString refreshLocation READ refreshLocation CONSTANT)
    Q_PROPERTY(QString refreshPrayerTimes READ refreshPrayerTimes CONSTANT)
    Q_PROPERTY(QString retryDailyTafsir READ retryDailyTafsir CONSTANT)
    Q_PROPERTY(QString revelationMeccan READ revelationMeccan CONSTANT)
    Q_PROPERTY(QString revelationMedinan READ revelationMedinan CONSTANT)
    Q_PROPERTY(QString savePreferences READ savePreferences CONSTANT)
    Q_PROPERTY(QString saveSettings READ saveSettings CONSTANT)
    Q_PROPERTY(QString separateJumuahReminder READ separateJumuahReminder CONSTANT)
    Q_PROPERTY(QString separateJumuahReminderSubtitle READ separateJumuahReminderSubtitle CONSTANT)
    Q_PROPERTY(QString sunrise READ sunrise CONSTANT)
    Q_PROPERTY(QString sunset READ sunset CONSTANT)
    Q_PROPERTY(QString switchToDarkMode READ switchToDarkMode CONSTANT)
    Q_PROPERTY(QString switchToLightMode READ switchToLightMode CONSTANT)
    Q_PROPERTY(QString tafsirTitle READ tafsirTitle CONSTANT)
    Q_PROPERTY(QString todaysPrayerAlerts READ todaysPrayerAlerts CONSTANT)
    Q_PROPERTY(QString todaysPrayerAlertsSubtitle READ todaysPrayerAlertsSubtitle CONSTANT)
    Q_PROPERTY(QString upcoming READ upcoming CONSTANT)
    Q_PROPERTY(QString updating READ updating CONSTANT)
public:
    // The bare language code: "ar", "bn", "en", "hi", "id" or "ur".
    QString localeName() const { return m_localeName; }

    // This getter and those below copy the characters into a new QString, so a returned text stays
    // valid after its table is gone. Their properties are CONSTANT because one table never changes
    // its texts; QML sees another language only by reading a new table through L10n.texts.
    QString activeReciter() const { return m_texts.activeReciter.toString(); }
    QString alarmAccessStillOff() const { return m_texts.alarmAccessStillOff.toString(); }
    QString allSurahs() const { return m_texts.allSurahs.toString(); }
    QString allowNotificationsFirstPrayer() const { return m_texts.allowNotificationsFirstPrayer.toString(); }
    QString appTitle() const { return m_texts.appTitle.toString(); }
    QString asr() const { return m_texts.asr.toString(); }
    QString asrCalculation() const { return m_texts.asrCalculation.toString(); }
    QString ayahWidgetRequestSent() const { return m_texts.ayahWidgetRequestSent.toString(); }
    QString browseByJuz() const { return m_texts.browseByJuz.toString(); }
    QString calculationMethod() const { return m_texts.calculationMethod.toString(); }
    QString chooseDailyPrayers() const { return m_texts.chooseDailyPrayers.toString(); }
    QString chooseLanguage() const { return m_texts.chooseLanguage.toString(); }
    QString chooseReciter() const { return m_texts.chooseReciter.toString(); }
    QString dailyReflection() const { return m_texts.dailyReflection.toString(); }
    QString dateLabel() const { return m_texts.dateLabel.toString(); }
    QString dhuhr() const { return m_texts.dhuhr.toString(); }
    QString enablePrayerCallAlarms() const { return m_texts.enablePrayerCallAlarms.toString(); }
    QString enablePrayerCallAlarmsSubtitle() const {
        return m_texts.enablePrayerCallAlarmsSubtitle.toString();
    }
    QString fajr() const { return m_texts.fajr.toString(); }
    QString isha() const { return m_texts.isha.toString(); }
    QString jumuah() const { return m_texts.jumuah.toString(); }
    QString juzLabel() const { return m_texts.juzLabel.toString(); }
    QString language() const { return m_texts.language.toString(); }
    QString languageArabic() const { return m_texts.languageArabic.toString(); }
    QString languageBangla() const { return m_texts.languageBangla.toString(); }
    QString languageEnglish() const { return m_texts.languageEnglish.toString(); }
    QString languageHindi() const { return m_texts.languageHindi.toString(); }
    QString languageIndonesian() const { return m_texts.languageIndonesian.toString(); }
    QString languageSystem() const { return m_texts.languageSystem.toString(); }
    QString languageUrdu() const { return m_texts.languageUrdu.toString(); }
    QString liveLabel() const { return m_texts.liveLabel.toString(); }
    QString liveTimingsReady() const { return m_texts.liveTimingsReady.toString(); }
    QString loadingDailyTafsir() const { return m_texts.loadingDailyTafsir.toString(); }
    QString loadingPrayerTimes() const { return m_texts.loadingPrayerTimes.toString(); }
    QString maghrib() const { return m_texts.maghrib.toString(); }
    QString methodHanafi() const { return m_texts.methodHanafi.toString(); }
    QString methodStandard() const { return m_texts.methodStandard.toString(); }
    QString navHome() const { return m_texts.navHome.toString(); }
    QString navLibrary() const { return m_texts.navLibrary.toString(); }
    QString navListen() const { return m_texts.navListen.toString(); }
    QString navQuran() const { return m_texts.navQuran.toString(); }
    QString navReciters() const { return m_texts.navReciters.toString(); }
    QString nextBadge() const { return m_texts.nextBadge.toString(); }
    QString nextUp() const { return m_texts.nextUp.toString(); }
    QString passed() const { return m_texts.passed.toString(); }
    QString prayerAlarmRemindersUpdated() const { return m_texts.prayerAlarmRemindersUpdated.toString(); }
    QString prayerAlarms() const { return m_texts.prayerAlarms.toString(); }
    QString prayerCallAlarms() const { return m_texts.prayerCallAlarms.toString(); }
    QString prayerCallAlarmsSubtitle() const { return m_texts.prayerCallAlarmsSubtitle.toString(); }
    QString prayerRemindersTurnedOff() const { return m_texts.prayerRemindersTurnedOff.toString(); }
    QString prayerTimeSettings() const { return m_texts.prayerTimeSettings.toString(); }
    QString prayerTimeSettingsSheetSubtitle() const {
        return m_texts.prayerTimeSettingsSheetSubtitle.toString();
    }
    QString prayerTimeSettingsSheetTitle() const { return m_texts.prayerTimeSettingsSheetTitle.toString(); }
    QString prayerTimeSettingsUpdated() const { return m_texts.prayerTimeSettingsUpdated.toString(); }
    QString prayerTimesTitle() const { return m_texts.prayerTimesTitle.toString(); }
    QString prayerWidgetRequestSent() const { return m_texts.prayerWidgetRequestSent.toString(); }
    QString preciseLocation() const { return m_texts.preciseLocation.toString(); }
    QString preciseLocationSaved() const { return m_texts.preciseLocationSaved.toString(); }
    QString privacyPolicy() const { return m_texts.privacyPolicy.toString(); }
    QString recitationLibrary() const { return m_texts.recitationLibrary.toString(); }
    QString recitationLibrarySubtitle() const { return m_texts.recitationLibrarySubtitle.toString(); }
    QString refreshLocation() const { return m_texts.refreshLocation.toString(); }
    QString refreshPrayerTimes() const { return m_texts.refreshPrayerTimes.toString(); }
    QString retryDailyTafsir() const { return m_texts.retryDailyTafsir.toString(); }
    QString revelationMeccan() const { return m_texts.revelationMeccan.toString(); }
    QString revelationMedinan() const { return m_texts.revelationMedinan.toString(); }
    QString savePreferences() const { return m_texts.savePreferences.toString(); }
    QString saveSettings() const { return m_texts.saveSettings.toString(); }
    QString separateJumuahReminder() const { return m_texts.separateJumuahReminder.toString(); }
    QString separateJumuahReminderSubtitle() const {
        return m_texts.separateJumuahReminderSubtitle.toString();
    }
    QString sunrise() const { return m_texts.sunrise.toString(); }
    QString sunset() const { return m_texts.sunset.toString(); }
    QString switchToDarkMode() const { return m_texts.switchToDarkMode.toString(); }
    QString switchToLightMode() const { return m_texts.switchToLightMode.toString(); }
    QString tafsirTitle() const { return m_texts.tafsirTitle.toString(); }
    QString todaysPrayerAlerts() const { return m_texts.todaysPrayerAlerts.toString(); }
    QString todaysPrayerAlertsSubtitle() const { return m_texts.todaysPrayerAlertsSubtitle.toString(); }
    QString upcoming() const { return m_texts.upcoming.toString(); }
    QString updating() const { return m_texts.updating.toString(); }

    // Texts with arguments are invokable methods rather than properties. QML calls them through
    // L10n.texts, so a binding depends on that property and runs again after a language switch.
    Q_INVOKABLE QString calculationSummary(const QString &method, const QString &asrMethod) const;
    Q_INVOKABLE QString untilPrayer(const QString &countdown, const QString &prayer) const;
    // Meant for counts from 0 up. In Arabic, 1 and 2 give fixed texts where the table has them, 7
    // uses "few" and 286 uses "many", since 286 % 100 is 86.
    Q_INVOKABLE QString surahVerseCount(int count) const;

protected:
    // Protected, so that only a language's subclass can build a table. The texts are kept by
    // reference, not copied: the struct passed in must outlive the object, and a temporary would
    // leave the reference dangling. The name is reduced to its language, so "en_GB" would be
    // stored as "en".
    AppLocalizations(QString localeName, const AppLocalizationTexts &texts, QObject *parent);

private:
    // Serves both as the key for the plural rules and as the value AppLanguage::apply compares to
    // see whether a switch is needed.
    QString m_localeName;
    // A reference, so that creating a table on each language switch copies no texts.
    const AppLocalizationTexts &m_texts;
};

// Each subclass adds only a constructor. A further language needs more than a class here: a branch
// in lookupAppLocalizations, an entry in supportedLanguageCodes, its rules in pluralCategory, and
// a place in isRightToLeft if it is written from right to left. A code that is listed but has no
// branch would pass isSupportedLocale and then make the lookup throw.
class AppLocalizationsAr final : public AppLocalizations {
public:
    // AppLanguage leaves the parent null, because its unique_ptr is the owner. A table with a
    // parent would have two owners, so its holder must make sure it is released before the parent
    // goes.
    explicit AppLocalizationsAr(QObject *parent = nullptr);
};
class AppLocalizationsBn final : public AppLocalizations {
public:
    explicit AppLocalizationsBn(QObject *parent = nullptr);
};
class AppLocalizationsEn final : public AppLocalizations {
public:
    explicit AppLocalizationsEn(QObject *parent = nullptr);
};
class AppLocalizationsHi final : public AppLocalizations {
public:
    explicit AppLocalizationsHi(QObject *parent = nullptr);
};
class AppLocalizationsId final : public AppLocalizations {
public:
    explicit AppLocalizationsId(QObject *parent = nullptr);
};
class AppLocalizationsUr final : public AppLocalizations {
public:
    explicit AppLocalizationsUr(QObject *parent = nullptr);
};

// Raised for a language without a table; callers check isSupportedLocale first.
class UnsupportedLocaleError : public Error {
public:
    using Error::Error;
};

// In the order the app declares them.
QStringList supportedLanguageCodes();

// The CLDR plural category of a whole count ("zero", "one", "two", "few", "many" or "other") in
// one of the app's languages; "other" in any other. The rules are written out rather than read
// from ICU: the first screen's verse counts alone made ICU's rule engine load about 1 MiB of its
// code and data, for six short integer rules.
QString pluralCategory(const QString &languageCode, int count);

// The language subtag of a locale tag ("en_GB", "en-US", "in"), lower-case, with deprecated
// subtags replaced by their current ones ("in" is "id"); "" when the tag names no language.
QString languageCodeOf(const QString &localeTag);
// Goes by QLocale::name, so a locale named "ur_PK" gives "ur". The C locale gives "c", which is
// not a supported language.
QString languageCodeOf(const QLocale &locale);
// Looks at the language alone: "en-AU" passes although no table is specific to Australia, and "fr"
// or an empty tag fails.
bool isSupportedLocale(const QString &localeTag);

// The table of the tag's language; throws UnsupportedLocaleError for any other language.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &localeTag, QObject *parent = nullptr);

// The language shown: the user's choice when there is one, else the first of the preferred
// languages that has a table, else Arabic.
QString resolveAppLanguage(const std::optional<QString> &chosenTag, const QStringList &preferredTags);

// The system's preferred languages, most preferred first. Tests replace them; nullopt restores
// the system's own.
QStringList systemPreferredLanguages();
// Changes only what the next resolution reads; the language shown stays until AppLanguage resolves
// again, for example through refresh(). An empty list is not the same as nullopt: it stands for a
// system without preferences, and with no user choice it leads to Arabic.
void setSystemPreferredLanguagesForTesting(std::optional<QStringList> tags);

// The language the app shows right now, process-wide. It also loads Qt's own translations of its
// controls for that language and sets the application's layout direction.
class AppLanguage : public QObject {
    Q_OBJECT
public:
    // Created on the first call and made a child of the application object if there is one by
    // then. The constructor already resolves a language, so a caller gets a filled table at once.
    // Do not keep the reference past the application's end.
    static AppLanguage &instance();
    // Destroys the translators, and each QTranslator takes itself out of a still living
    // application.
    ~AppLanguage() override;

    // The user's choice (nullopt: follow the system); applied at once.
    void setUserLocale(std::optional<QLocale> locale);
    // The choice as it was set, which need not match the language shown: after a choice of French
    // this still holds French, while languageCode() gives "ar".
    std::optional<QLocale> userLocale() const { return m_userLocale; }
    // Resolves again with the system's preferred languages as they are now.
    void refresh();
    // Keeps the user's choice equal to the controller's from now on.
    void follow(LocaleController *controller);

    // Needs no null check, because the constructor fills m_texts before anyone can call this.
    QString languageCode() const { return m_texts->localeName(); }
    bool isRightToLeft() const;
    // Valid only until the next language change. The old table is deleted on a later turn of the
    // event loop, so take the reference anew rather than storing it.
    const AppLocalizations &texts() const { return *m_texts; }
    // Non-const because QML properties need a plain QObject pointer. Ownership stays here, so
    // callers must not delete it.
    AppLocalizations *textsObject() const { return m_texts.get(); }
    // The Qt translation files loaded for the current language.
    QStringList loadedQtTranslations() const { return m_loadedTranslations; }

Q_SIGNALS:
    // Sent only when the language code really changes, not for a new region of the same language.
    // The first resolution runs in the constructor, before anyone can connect, so listeners must
    // read the starting state themselves.
    void languageChanged();

private:
    // Private, so that instance() is the only way to make one and the process never holds two
    // competing sets of translators.
    AppLanguage();
    // The single place that replaces the table. Expects a bare code from resolveAppLanguage, not a
    // full tag: "en_GB" would never equal the stored "en", so each call would rebuild everything.
    void apply(const QString &code);
    // Replaces the whole set on each call; without an application object it only empties the
    // lists.
    void loadQtTranslations(const QString &code);

    // nullopt means that the system's languages decide. An engaged value shuts them out
    // completely, even if it has no table.
    std::optional<QLocale> m_userLocale;
    // Owns the current table. During a switch, apply holds the former one separately and hands it
    // to deleteLater after the signal.
    std::unique_ptr<AppLocalizations> m_texts;
    // Owns what is installed in the application, so an entry must be removed there before it is
    // destroyed.
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    // Bare file names such as "qtbase_ar.qm", filled in step with m_translators, so equal
    // positions belong together.
    QStringList m_loadedTranslations;
    // Becomes null if the controller is destroyed first, and the slot checks this before reading
    // the locale.
    QPointer<LocaleController> m_followed;
    // Kept so that follow() can cut exactly this link. It starts out unconnected, and
    // disconnecting it then does nothing.
    QMetaObject::Connection m_followConnection;
};

// The table of the language shown now.
const AppLocalizations &l10n();

// QML's view of the current language: `L10n.texts.navHome`, `L10n.texts.untilPrayer(a, b)`.
// `texts` changes with the language, so bindings through it follow language switches.
class L10nBinding : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON
    Q_PROPERTY(vorlan::AppLocalizations *texts READ texts NOTIFY languageChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
public:
    // The engine may be null: the change signal is still passed on, but qsTr texts are not
    // evaluated again.
    explicit L10nBinding(QQmlEngine *engine = nullptr, QObject *parent = nullptr);
    // The factory that the QML engine calls for a singleton type; the second argument is unused.
    static L10nBinding *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Reads through to AppLanguage each time instead of caching, so that after a switch a binding
    // gets the new table and never the one about to be deleted.
    AppLocalizations *texts() const;
    QString languageCode() const;
    bool rightToLeft() const;

Q_SIGNALS:
    // One signal serves all three properties, since a language switch can change the table, the
    // code and the direction together.
    void languageChanged();

private:
    // Not owned. It turns null if the engine goes before this object, and the language slot then
    // skips the retranslation.
    QPointer<QQmlEngine> m_engine;
};

} // namespace vorlan
