/*
 * Checks the text tables of six languages, the plural rules behind counted texts, the reading of
 * language tags and the choice of the app's language. ICU serves as the independent reference for
 * plural categories and canonical codes, while Qt's meta-object system reaches the text getters
 * without a list of their names. The tests follow the way to a text: a tag is reduced to a
 * language code, the code selects a table, and the table places arguments and picks the plural
 * form.
 */
#include "app/l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <QMetaProperty>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <limits>
#include <memory>
#include <vector>

namespace vorlan {
namespace {

// The loops below cover just these codes, so a new language has to be added here to be tested.
const char *const kLanguages[] = {"ar", "bn", "en", "hi", "id", "ur"};

// The caller owns the table. A code without texts makes the lookup throw instead of returning
// null.
std::unique_ptr<AppLocalizations> table(const char *code) {
    return lookupAppLocalizations(QString::fromLatin1(code));
}

// Every text getter with its value.
QList<std::pair<QString, QString>> textsOf(const AppLocalizations &t) {
    QList<std::pair<QString, QString>> out;
    const QMetaObject *meta = t.metaObject();
    // Starting at propertyOffset() leaves out inherited properties such as QObject's objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // The locale name is a code and not a text, so it would upset the count of texts.
        if (qstrcmp(p.name(), "localeName") != 0)
            out.append({QString::fromLatin1(p.name()), p.read(&t).toString()});
    }
    return out;
}

// QChar::isDigit() accepts decimal digits of other scripts too, so "১" is collected while "7" is
// not.
QString nonAsciiDigits(const QString &text) {
    QString found;
    for (QChar ch : text) {
        if (ch.isDigit() && (ch < u'0' || ch > u'9'))
            found += ch;
    }
    return found;
}

TEST(AppLocalizationsTables, EveryLanguageAnswersEveryKey) {
    for (const char *code : kLanguages) {
        const auto t = table(code);
        EXPECT_EQ(t->localeName(), code);
        const auto texts = textsOf(*t);
        // The number is fixed on purpose: a getter that is added or lost changes it and fails here
        // for that language.
        EXPECT_EQ(texts.size(), 79) << code;
        for (const auto &[key, text] : texts) {
            EXPECT_FALSE(text.trimmed().isEmpty()) << code << " " << key.toStdString();
            EXPECT_EQ(nonAsciiDigits(text), QString()) << code << " " << key.toStdString();
        }
        // The three message keys complete the 82.
        for (const char *method :
             {"calculationSummary(QString,QString)", "untilPrayer(QString,QString)", "surahVerseCount(int)"})
            EXPECT_GE(t->metaObject()->indexOfMethod(method), 0) << method;
    }
}

TEST(AppLocalizationsTables, LanguageNamesAndTitle) {
    for (const char *code : kLanguages) {
        const auto t = table(code);
        EXPECT_EQ(t->languageEnglish(), "English") << code;
        const bool latin = QByteArray(code) == "en" || QByteArray(code) == "id";
        // Comparing two booleans checks both directions: English and Indonesian must have the
        // Latin title, and the other four must not.
        EXPECT_EQ(t->appTitle() == "VORLAN", latin) << code;
    }
    EXPECT_EQ(table("ar")->languageHindi(), "हिन्दी");
    EXPECT_EQ(table("en")->languageHindi(), "Hindi");
    EXPECT_EQ(table("en")->navReciters(), "Reciters");
    EXPECT_EQ(table("id")->navLibrary(), "Perpustakaan");
}

TEST(AppLocalizationsTables, ArgumentsGoWhereEachLanguagePutsThem) {
    const struct {
        const char *code;
        const char *until;
        const char *summary;
    } cases[] = {
        {"ar", "2h 5m حتى Asr", "حساب Umm al-Qura • عصر Hanafi"},
        {"bn", "Asr পর্যন্ত 2h 5m", "Umm al-Qura হিসাব • Hanafi আসর"},
        {"en", "2h 5m until Asr", "Umm al-Qura calculation • Hanafi Asr"},
        {"hi", "Asr तक 2h 5m", "Umm al-Qura गणना • Hanafi अस्र"},
        {"id", "2h 5m menuju Asr", "Perhitungan Umm al-Qura • Asar Hanafi"},
        {"ur", "Asr تک 2h 5m", "Umm al-Qura حساب • Hanafi عصر"},
    };
    // Arabic, English and Indonesian put the time first, while Bengali, Hindi and Urdu put the
    // prayer first. Plain Latin arguments make the order visible in each script.
    for (const auto &c : cases) {
        const auto t = table(c.code);
        EXPECT_EQ(t->untilPrayer("2h 5m", "Asr"), QString::fromUtf8(c.until)) << c.code;
        EXPECT_EQ(t->calculationSummary("Umm al-Qura", "Hanafi"), QString::fromUtf8(c.summary)) << c.code;
    }
    // Arguments are taken as they are, never as placeholders themselves.
    EXPECT_EQ(table("en")->untilPrayer("%2", "%1"), "%2 until %1");
}

TEST(AppLocalizationsTables, VerseCountsFollowTheCldrCategories) {
    // U+09DF is written as an escape because Unicode normalisation splits it into two code points,
    // which would look the same in an editor but compare as different.
    const QString bnWord = QString::fromUtf8(" আ\u09DFাত");
    // Arabic goes by the last two digits from 3 upwards: 103 leaves 3 and takes the plural of 3 to
    // 10, while 111 leaves 11 and 286 leaves 86, which take the singular form. 100 and 102 leave 0
    // and 2 and take that form too, not the special words for 0 to 2.
    const struct {
        const char *code;
        int count;
        QString expected;
    } cases[] = {
        {"en", 1, "1 verse"},
        {"en", 0, "0 verses"},
        {"en", 7, "7 verses"},
        {"en", 286, "286 verses"},
        {"ar", 0, "0 آية"},
        {"ar", 1, "آية واحدة"},
        {"ar", 2, "آيتان"},
        {"ar", 3, "3 آيات"},
        {"ar", 7, "7 آيات"},
        {"ar", 10, "10 آيات"},
        {"ar", 11, "11 آية"},
        {"ar", 99, "99 آية"},
        {"ar", 100, "100 آية"},
        {"ar", 102, "102 آية"},
        {"ar", 103, "103 آيات"},
        {"ar", 111, "111 آية"},
        {"ar", 286, "286 آية"},
        {"bn", 1, QString::fromUtf8("১") + bnWord},
        // CLDR puts 0 in "one" here too; it must not read as one verse.
        {"bn", 0, "0" + bnWord},
        {"bn", 7, "7" + bnWord},
        {"hi", 1, "1 आयत"},
        {"hi", 0, "0 आयत"},
        {"hi", 2, "2 आयतें"},
        {"hi", 286, "286 आयतें"},
        {"id", 1, "1 ayat"},
        {"id", 0, "0 ayat"},
        {"id", 7, "7 ayat"},
        {"ur", 1, "1 آیت"},
        {"ur", 0, "0 آیات"},
        {"ur", 7, "7 آیات"},
    };
    // Hindi files 0 under "one" and so uses the singular for it, whereas English and Urdu use the
    // plural. Indonesian has one form for all counts.
    for (const auto &c : cases)
        EXPECT_EQ(table(c.code)->surahVerseCount(c.count), c.expected) << c.code << " " << c.count;
}

TEST(AppLocalizationsTables, PluralCategoriesAreIcusOwn) {
    // The extremes are included because the smallest int has no positive counterpart in int, so a
    // plain sign change would overflow. 1000011 ends in 11, which matters to rules that look at
    // the last two digits.
    std::vector<int> counts{std::numeric_limits<int>::min(), -111, -11, -3, -2, -1, 100000, 1000011,
                            std::numeric_limits<int>::max()};
    for (int count = 0; count <= 1000; ++count)
        counts.push_back(count);
    // "xx" and "" have no rules of their own, so ICU files every count under "other".
    for (const char *code : {"ar", "bn", "en", "hi", "id", "ur", "xx", ""}) {
        UErrorCode status = U_ZERO_ERROR;
        // forLocale() hands over ownership of the rules, hence the unique_ptr.
        const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(code), status));
        ASSERT_TRUE(U_SUCCESS(status)) << code;
        for (int count : counts) {
            const icu::UnicodeString expected = rules->select(count);
            // ICU and Qt both store UTF-16, so the buffer can be read as QChars. The length is
            // passed because the buffer need not be terminated. ASSERT stops at the first mismatch
            // instead of reporting a thousand.
            ASSERT_EQ(pluralCategory(code, count),
                      QString(reinterpret_cast<const QChar *>(expected.getBuffer()), expected.length()))
                << code << " " << count;
        }
    }
}

TEST(AppLocalizationsTables, CountsAreWrittenInAsciiDigitsInEveryLanguage) {
    for (const char *code : kLanguages) {
        const auto t = table(code);
        // The range runs past 286, the verse count of the longest surah.
        for (int count = 0; count <= 300; ++count) {
            const QString text = t->surahVerseCount(count);
            if (QByteArray(code) == "bn" && count == 1)
                continue; // the one fixed text that spells "১"
            EXPECT_EQ(nonAsciiDigits(text), QString()) << code << " " << count;
            // Arabic spells 1 and 2 as words without a digit, so the number is required for other
            // counts only.
            if (count != 1 && count != 2) {
                EXPECT_TRUE(text.contains(QString::number(count))) << code << " " << count;
            }
        }
    }
}

TEST(LanguageCodes, TakeTheLanguageSubtagWithCurrentCodes) {
    const struct {
        const char *tag;
        const char *code;
    } cases[] = {
        {"en", "en"},    {"en_GB", "en"}, {"en-US", "en"}, {"zh-Hant-TW", "zh"},  {"in", "id"},
        {"in_ID", "id"}, {"iw", "he"},    {"BN-bd", "bn"}, {"ur_PK.UTF-8", "ur"}, {"", ""},
    };
    // "zh" shows that a language without texts still gets its code; support is a separate
    // question. Older codes are replaced, so "iw" becomes "he", and case, region, script and
    // encoding drop out.
    for (const auto &c : cases)
        EXPECT_EQ(languageCodeOf(QString::fromLatin1(c.tag)), c.code) << c.tag;
    EXPECT_EQ(languageCodeOf(QLocale(QLocale::Bengali, QLocale::India)), "bn");
    EXPECT_TRUE(isSupportedLocale("in-ID"));
    EXPECT_FALSE(isSupportedLocale("C"));
    EXPECT_FALSE(isSupportedLocale("fr_FR"));
    EXPECT_EQ(supportedLanguageCodes(), QStringList({"ar", "bn", "en", "hi", "id", "ur"}));
}

TEST(LanguageCodes, AreIcusCanonicalLanguage) {
    // The list mixes valid tags with broken ones such as "en-$$" and "1234", since system settings
    // can hold either and the result must still agree with ICU.
    for (const char *tag :
         {"C",          "C.UTF-8", "POSIX", "c",           "EN_us",     "en_US.UTF-8", "en@calendar=x",
          "en-",        "en-$$",   "en US", "en_US_POSIX", "en-GB-oed", "ar-001",      "ar@",
          "bn-Beng-BD", "hi_Latn", "ur-PK", "id-ID",       "in",        "iw",          "sgn-BR",
          "zz",         "1234",    "e",     "i-klingon",   "x-en"}) {
        const icu::Locale expected = icu::Locale::createCanonical(tag);
        // A bogus locale reports an empty language, which would make the comparison below
        // meaningless.
        ASSERT_FALSE(expected.isBogus()) << tag;
        EXPECT_EQ(languageCodeOf(QString::fromLatin1(tag)), QString::fromLatin1(expected.getLanguage()))
            << tag;
    }
}

TEST(LanguageCodes, UnsupportedLanguageHasNoTable) {
    try {
        lookupAppLocalizations("fr-Latn-FR");
        // Without this line the test would pass when nothing is thrown. The try block is used
        // instead of EXPECT_THROW because the message is checked too, and it names the tag with
        // underscores.
        FAIL() << "no error";
    } catch (const UnsupportedLocaleError &error) {
        EXPECT_STREQ(error.what(),
                     "No texts for the unsupported locale \"fr_Latn_FR\": the app has texts for ar, "
                     "bn, en, hi, id and ur.");
    }
    EXPECT_THROW(lookupAppLocalizations("C"), UnsupportedLocaleError);
    EXPECT_EQ(lookupAppLocalizations("in_ID")->localeName(), "id");
}

TEST(LanguageResolution, ChoiceElseSystemLanguagesInOrderElseArabic) {
    // The first system language with texts wins: French is skipped twice before Hindi, and English
    // beats the Urdu behind it. A choice goes before the system list and is reduced to its code as
    // well, so "ur_PK" gives "ur".
    const struct {
        std::optional<QString> chosen;
        QStringList system;
        const char *expected;
    } cases[] = {
        {std::nullopt, {"in"}, "id"},
        {std::nullopt, {"fr-FR"}, "ar"},
        {std::nullopt, {"fr-FR", "fr", "hi-IN"}, "hi"},
        {std::nullopt, {"en-GB", "ur"}, "en"},
        {std::nullopt, {"C"}, "ar"},
        {std::nullopt, {}, "ar"},
        {QString("bn"), {"en-US"}, "bn"},
        {QString("ur_PK"), {"en-US"}, "ur"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveAppLanguage(c.chosen, c.system), c.expected) << c.system.join(',').toStdString();
}

} // namespace
} // namespace vorlan
