/*
 * Reads locale tags, picks the language to show and swaps in its text table. A tag goes through
 * languageCodeOf, which tries a cheap scan first and asks ICU only when the scan cannot answer.
 * Setting a choice, following a controller and refreshing all end in AppLanguage::apply, which
 * replaces the table, reloads Qt's translation files, sets the layout direction and then emits
 * languageChanged; L10nBinding passes that signal on to QML. The process shares one AppLanguage
 * object and one optional override of the system's languages.
 */
#include "app/l10n/app_localizations.h"

#include "app/l10n/locale_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QTranslator>

#include <unicode/locid.h>

namespace vorlan {

namespace {

// A function-local static is built on first use, so callers do not depend on the order in which
// files initialise. nullopt means that the system is asked.
std::optional<QStringList> &systemLanguagesOverride() {
    static std::optional<QStringList> tags;
    return tags;
}

// ICU's canonical form changes a language subtag only by lower-casing it or by replacing a retired
// one. These have no replacement, so the start's own tags need not load ICU's alias tables (about
// 0.6 MiB) to be read.
std::optional<QString> languageWithoutAliases(QStringView trimmedTag) {
    static const QStringList unaliased =
        supportedLanguageCodes() + QStringList{QStringLiteral("c"), QStringLiteral("posix")};
    qsizetype end = 0;
    // Scans up to the first separator: "en_US.UTF-8" stops with end at 2 and gives "en".
    while (end < trimmedTag.size() && !QStringView(u"-_.@").contains(trimmedTag[end])) {
        const QChar ch = trimmedTag[end];
        // nullopt means "ask ICU", not "invalid tag".
        if (ch.unicode() >= 128 || !ch.isLetter())
            return std::nullopt;
        ++end;
    }
    const QString language = trimmedTag.left(end).toString().toLower();
    // "in" is all letters but is not listed, so it goes to ICU, which turns it into "id".
    if (!unaliased.contains(language))
        return std::nullopt;
    return language;
}

icu::Locale canonicalIcuLocale(const QString &localeTag) {
    const QByteArray tag = localeTag.trimmed().toUtf8();
    return icu::Locale::createCanonical(tag.constData());
}

// "language_Script_REGION" with the parts the tag has, as the failure text shows it.
QString underscoreForm(const QString &localeTag) {
    const icu::Locale locale = canonicalIcuLocale(localeTag);
    if (locale.isBogus())
        return localeTag;
    QStringList parts{QString::fromLatin1(locale.getLanguage())};
    // ICU answers an absent part with an empty string, never a null pointer, so testing the first
    // character is enough.
    if (*locale.getScript())
        parts << QString::fromLatin1(locale.getScript());
    if (*locale.getCountry())
        parts << QString::fromLatin1(locale.getCountry());
    return parts.join(QLatin1Char('_'));
}

} // namespace

QString pluralCategory(const QString &languageCode, int count) {
    // CLDR's n is the absolute value; 64 bits so that the smallest int has one too.
    const qint64 n = qAbs(static_cast<qint64>(count));
    if (languageCode == u"ar") {
        if (n <= 2)
            return n == 0 ? QStringLiteral("zero") : n == 1 ? QStringLiteral("one") : QStringLiteral("two");
        // The last two digits decide: 7 and 103 are "few", while 11 and 111 go on to "many".
        if (n % 100 >= 3 && n % 100 <= 10)
            return QStringLiteral("few");
        if (n % 100 >= 11)
            return QStringLiteral("many");
        // Left over are counts from 100 up whose last two digits are 00, 01 or 02, such as 100 and
        // 202.
        return QStringLiteral("other");
    }
    if (languageCode == u"bn" || languageCode == u"hi")
        return n <= 1 ? QStringLiteral("one") : QStringLiteral("other");
    if (languageCode == u"en" || languageCode == u"ur")
        return n == 1 ? QStringLiteral("one") : QStringLiteral("other");
    // Indonesian ends here for every count, as does an unknown code.
    return QStringLiteral("other");
}

AppLocalizations::AppLocalizations(QString localeName, const AppLocalizationTexts &texts, QObject *parent)
    : QObject(parent), m_localeName(languageCodeOf(localeName)), m_texts(texts) {}

QString AppLocalizations::calculationSummary(const QString &method, const QString &asrMethod) const {
    // The multi-argument form substitutes once, so a label holding "%2" stays as it is.
    return m_texts.calculationSummary.toString().arg(method, asrMethod);
}

QString AppLocalizations::untilPrayer(const QString &countdown, const QString &prayer) const {
    return m_texts.untilPrayer.toString().arg(countdown, prayer);
}

QString AppLocalizations::surahVerseCount(int count) const {
    const VerseCountForms &forms = m_texts.surahVerseCount;
    // QString::number always writes 0-9; QLocale would write the language's own digits.
    const QString digits = QString::number(count);
    const auto counted = [&digits](QStringView form) { return form.toString().arg(digits); };
    // The fixed texts for 1 and 2 come before the plural rules and are returned without putting in
    // the number.
    if (count == 1)
        return forms.one.toString();
    if (count == 2 && !forms.two.isEmpty())
        return forms.two.toString();
    // In Hindi, 0 gives "one" and takes oneCounted; in Arabic, 0 gives "zero", which has no form
    // of its own and ends at the "other" text.
    const QString category = pluralCategory(m_localeName, count);
    // CLDR also files 0 under "one" in Bengali and Hindi; the fixed "1" text would be wrong there.
    if (category == u"one" && !forms.oneCounted.isEmpty())
        return counted(forms.oneCounted);
    if (category == u"few" && !forms.few.isEmpty())
        return counted(forms.few);
    if (category == u"many" && !forms.many.isEmpty())
        return counted(forms.many);
    return counted(forms.other);
}

QStringList supportedLanguageCodes() {
    return {QStringLiteral("ar"), QStringLiteral("bn"), QStringLiteral("en"),
            QStringLiteral("hi"), QStringLiteral("id"), QStringLiteral("ur")};
}

QString languageCodeOf(const QString &localeTag) {
    const QString tag = localeTag.trimmed();
    if (tag.isEmpty())
        return {};
    // The scan answers the app's own languages; anything else pays for ICU's canonical form.
    if (const std::optional<QString> language = languageWithoutAliases(tag))
        return *language;
    const icu::Locale locale = canonicalIcuLocale(tag);
    if (locale.isBogus())
        return {};
    return QString::fromLatin1(locale.getLanguage());
}

QString languageCodeOf(const QLocale &locale) {
    return languageCodeOf(locale.name());
}

bool isSupportedLocale(const QString &localeTag) {
    const QString code = languageCodeOf(localeTag);
    return !code.isEmpty() && supportedLanguageCodes().contains(code);
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &localeTag, QObject *parent) {
    const QString code = languageCodeOf(localeTag);
    if (code == u"ar")
        return std::make_unique<AppLocalizationsAr>(parent);
    if (code == u"bn")
        return std::make_unique<AppLocalizationsBn>(parent);
    if (code == u"en")
        return std::make_unique<AppLocalizationsEn>(parent);
    if (code == u"hi")
        return std::make_unique<AppLocalizationsHi>(parent);
    if (code == u"id")
        return std::make_unique<AppLocalizationsId>(parent);
    if (code == u"ur")
        return std::make_unique<AppLocalizationsUr>(parent);
    // The last code is split off for the "and": the list reads "ar, bn, en, hi, id and ur".
    QStringList codes = supportedLanguageCodes();
    const QString last = codes.takeLast();
    throw UnsupportedLocaleError(
        QStringLiteral("No texts for the unsupported locale \"%1\": the app has texts for %2 and %3.")
            .arg(underscoreForm(localeTag), codes.join(QStringLiteral(", ")), last)
            .toStdString());
}

QString resolveAppLanguage(const std::optional<QString> &chosenTag, const QStringList &preferredTags) {
    // A choice stands alone, as the system's list would: it never mixes with the system's languages.
    const QStringList candidates = chosenTag ? QStringList{*chosenTag} : preferredTags;
    // The first match wins: with "fr-FR", "ur-PK", "en-US" the result is "ur". A chosen tag
    // without a table goes straight to the fallback below, even if the system prefers a supported
    // language.
    for (const QString &tag : candidates) {
        if (isSupportedLocale(tag))
            return languageCodeOf(tag);
    }
    return QStringLiteral("ar");
}

QStringList systemPreferredLanguages() {
    if (const auto &tags = systemLanguagesOverride())
        return *tags;
    return QLocale::system().uiLanguages();
}

void setSystemPreferredLanguagesForTesting(std::optional<QStringList> tags) {
    systemLanguagesOverride() = std::move(tags);
}

AppLanguage &AppLanguage::instance() {
    // Lives with the application object, so its translators go before the application does.
    static QPointer<AppLanguage> current;
    // The pointer clears itself when the application deletes its child, so a later call builds a
    // new object. It is set only after the constructor returns, so nothing that refresh runs there
    // may call instance().
    if (!current) {
        current = new AppLanguage();
        if (QCoreApplication *app = QCoreApplication::instance())
            current->setParent(app);
    }
    return *current;
}

AppLanguage::AppLanguage() {
    refresh();
}

// Defined here because the header only declares QTranslator, and deleting the translators needs
// the full type.
AppLanguage::~AppLanguage() = default;

void AppLanguage::setUserLocale(std::optional<QLocale> locale) {
    m_userLocale = std::move(locale);
    refresh();
}

void AppLanguage::refresh() {
    // QLocale::name gives a form such as "en_GB", which resolveAppLanguage reduces to "en".
    const std::optional<QString> chosen =
        m_userLocale ? std::optional<QString>(m_userLocale->name()) : std::nullopt;
    apply(resolveAppLanguage(chosen, systemPreferredLanguages()));
}

void AppLanguage::follow(LocaleController *controller) {
    // Drops the former controller first, so that its later changes cannot overwrite the new one's
    // choice. Passing null ends the following but leaves the last choice in force.
    QObject::disconnect(m_followConnection);
    m_followed = controller;
    if (!controller)
        return;
    m_followConnection = connect(controller, &LocaleController::localeChanged, this, [this] {
        if (m_followed)
            setUserLocale(m_followed->locale());
    });
    // The signal tells only of later changes, so the present value is taken over by hand.
    setUserLocale(controller->locale());
}

bool AppLanguage::isRightToLeft() const {
    const QString code = languageCode();
    return code == u"ar" || code == u"ur";
}

void AppLanguage::apply(const QString &code) {
    // A switch from en_GB to en_US ends here: same table, no signal. In the constructor m_texts is
    // still empty, so the first call goes through.
    if (m_texts && m_texts->localeName() == code)
        return;
    // The old table is kept alive until the listeners have run. Since m_texts is empty during the
    // lookup, which throws for an unknown language, apply must be given only codes that
    // resolveAppLanguage returns.
    std::unique_ptr<AppLocalizations> previous = std::move(m_texts);
    m_texts = lookupAppLocalizations(code);
    loadQtTranslations(code);
    // Set explicitly: Qt would take the direction from its own translations, which Urdu lacks.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // Emitted after the table, translations and direction are in place, so that listeners read the
    // new state throughout.
    Q_EMIT languageChanged();
    // QML may still hold the old table until its bindings have run again.
    if (previous)
        previous.release()->deleteLater();
}

void AppLanguage::loadQtTranslations(const QString &code) {
    QCoreApplication *app = QCoreApplication::instance();
    // Translators are taken out of the application before they are destroyed below, since it holds
    // plain pointers to them.
    for (const auto &translator : m_translators) {
        if (app)
            QCoreApplication::removeTranslator(translator.get());
    }
    m_translators.clear();
    m_loadedTranslations.clear();
    if (!app)
        return;
    const QDir dir(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    static const char *const modules[] = {"qtbase", "qtdeclarative", "qtmultimedia", "qtlocation",
                                          "qtwebengine"};
    for (const char *module : modules) {
        // Checked first: QTranslator::load would fall back to the module's file without a language.
        const QString path = dir.filePath(QStringLiteral("%1_%2.qm").arg(QLatin1String(module), code));
        // Qt may ship no file for a module in this language, for example no "qtlocation_bn.qm";
        // that module is then skipped.
        if (!QFileInfo::exists(path))
            continue;
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(path))
            continue;
        QCoreApplication::installTranslator(translator.get());
        m_loadedTranslations << QFileInfo(path).fileName();
        // installTranslator takes no ownership, so the vector keeps the object alive. Moving the
        // unique_ptr leaves the installed address unchanged.
        m_translators.push_back(std::move(translator));
    }
}

const AppLocalizations &l10n() {
    return AppLanguage::instance().texts();
}

L10nBinding::L10nBinding(QQmlEngine *engine, QObject *parent) : QObject(parent), m_engine(engine) {
    // With this as the context, the connection ends when the binding is destroyed.
    connect(&AppLanguage::instance(), &AppLanguage::languageChanged, this, [this] {
        Q_EMIT languageChanged();
        // Qt's own controls take their texts through qsTr.
        if (m_engine)
            m_engine->retranslate();
    });
}

L10nBinding *L10nBinding::create(QQmlEngine *qmlEngine, QJSEngine *) {
    // No parent is given: the QML engine owns a singleton that its factory returns.
    return new L10nBinding(qmlEngine);
}

AppLocalizations *L10nBinding::texts() const {
    AppLocalizations *table = AppLanguage::instance().textsObject();
    // Marks the table as C++ owned, so that QML's garbage collector does not delete what
    // AppLanguage holds. Each switch makes a new object, hence the call on each read.
    QQmlEngine::setObjectOwnership(table, QQmlEngine::CppOwnership);
    return table;
}

QString L10nBinding::languageCode() const {
    return AppLanguage::instance().languageCode();
}

bool L10nBinding::rightToLeft() const {
    return AppLanguage::instance().isRightToLeft();
}

} // namespace vorlan
