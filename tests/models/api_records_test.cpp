/*
 * Checks how JSON is read into value records for Quran readings, editions, verse timings,
 * notifications, and donation and contact settings, and how such records reach QML. The records
 * differ in how strict they are: some fields take a value of another type by its text form, some
 * fall back to a default, and some raise FormatError. Most tests are tables of small JSON inputs
 * that pin down where one treatment ends and the next begins. One sample reading is shared by
 * several tests, which copy it before changing anything.
 */
#include "app/core/errors.h"
#include "app/models/app_contact_config.h"
#include "app/models/app_donation.h"
#include "app/models/app_notification.h"
#include "app/models/ayah_timing.h"
#include "app/models/quran_reading.h"
#include "app/models/reciter.h"

#include "qml_harness.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using Json = nlohmann::ordered_json;

// The edition's name repeats its slug because writing puts the slug there, and a different name
// would not survive the round trip. The surah states 4 verses while two are listed: the list is
// not held against that number.
const Json kReading = Json::parse(R"({
  "surah": {"id": 112, "name": "الإخلاص", "nameEn": "Al-Ikhlas", "nameTr": "The Sincerity", "verses": 4,
            "juz": 30, "revelation": "meccan"},
  "edition": {"slug": "eng-saheeh", "name": "eng-saheeh", "language": "English", "author": "Saheeh International",
              "direction": "ltr"},
  "verses": [{"verseNumber": 1, "arabicText": "قُلْ هُوَ ٱللَّهُ أَحَدٌ", "translationText": "Say, He is Allah, [who is] One,"},
             {"verseNumber": 2, "arabicText": "ٱللَّهُ ٱلصَّمَدُ", "translationText": "Allah, the Eternal Refuge."}]
})");

TEST(QuranReading, ReadsTheReadingFormat) {
    const QuranReading reading = QuranReading::fromJson(kReading);
    EXPECT_EQ(reading.surah().nameEn(), "Al-Ikhlas");
    EXPECT_EQ(reading.edition().slug(), "eng-saheeh");
    ASSERT_EQ(reading.verses().size(), 2);
    EXPECT_EQ(reading.verses()[1].verseNumber(), 2);
    EXPECT_EQ(reading.verses()[1].translationText(), "Allah, the Eternal Refuge.");
}

TEST(QuranReading, AppliesItsKeyRules) {
    struct Case {
        const char *key;
        const char *value; // "" removes the key
        bool fails;
    };
    // The surah is required and must be an object with more than an id. The edition and the verses
    // may be absent or null but not of another type. A selected verse has to be a JSON integer, so
    // 2.0 fails although its value is whole. Entries of the verse list that are no objects do not
    // fail the reading.
    const Case cases[] = {
        {"surah", "", true},
        {"surah", "null", true},
        {"surah", "[]", true},
        {"surah", R"({"id": 1})", true},
        {"edition", "\"eng\"", true},
        {"verses", "{}", true},
        {"selectedVerse", "\"2\"", true},
        {"selectedVerse", "2.0", true},
        {"selectedVerse", "2", false},
        {"selectedVerse", "null", false},
        {"edition", "", false},
        {"edition", "null", false},
        {"verses", "", false},
        {"verses", "null", false},
        {"verses", R"([1, "x", null, {}])", false},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps an earlier change from deciding a later result.
        Json json = kReading;
        // Absent and null are separate cases: the text "null" parses to a JSON null that stays
        // under the key.
        if (*c.value)
            json[c.key] = Json::parse(c.value);
        else
            json.erase(c.key);
        if (c.fails)
            EXPECT_THROW(QuranReading::fromJson(json), FormatError) << c.key << "=" << c.value;
        else
            EXPECT_NO_THROW(QuranReading::fromJson(json)) << c.key << "=" << c.value;
    }
}

TEST(QuranReading, FillsAMissingEditionAndSkipsVersesThatAreNoObjects) {
    Json json = kReading;
    json.erase("edition");
    // Of these four entries, 1 and "x" are dropped and the two objects stay, so the second verse
    // read is the fourth entry. Their fields are lenient: a missing number becomes 0, and 5 and
    // true become the texts "5" and "true".
    json["verses"] =
        Json::parse(R"([1, {"arabicText": 5}, "x", {"verseNumber": 3, "translationText": true}])");
    const QuranReading reading = QuranReading::fromJson(json);
    EXPECT_EQ(reading.edition().slug(), "");
    EXPECT_EQ(reading.edition().language(), "Unknown");
    EXPECT_EQ(reading.edition().author(), "");
    EXPECT_EQ(reading.edition().direction(), "ltr");
    ASSERT_EQ(reading.verses().size(), 2);
    EXPECT_EQ(reading.verses()[0].verseNumber(), 0);
    EXPECT_EQ(reading.verses()[0].arabicText(), "5");
    EXPECT_EQ(reading.verses()[0].translationText(), "");
    EXPECT_EQ(reading.verses()[1].translationText(), "true");
}

TEST(QuranReading, WritesTheReadingFormatBackAndReadsItAgain) {
    const QuranReading reading = QuranReading::fromJson(kReading);
    const Json whole = reading.toJson();
    // Comparing the dumped text also checks the order of the keys, which ordered_json keeps as
    // inserted. It shows as well that no "selectedVerse" is written when none is given.
    EXPECT_EQ(whole.dump(), kReading.dump());

    // The argument is a verse number and not an index: the cut list holds one verse, whose number
    // is 2.
    const Json cut = QuranReading(reading.surah(), reading.edition(), {reading.verses()[1]}).toJson(2);
    std::vector<std::string> keys;
    for (const auto &[key, value] : cut.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"surah", "edition", "selectedVerse", "verses"}));
    EXPECT_EQ(cut["selectedVerse"], 2);
    // The written form has to pass the reader's own rules, including the integer rule for the
    // selected verse.
    EXPECT_EQ(QuranReading::fromJson(cut).verses().size(), 1);
}

TEST(QuranEdition, LabelsAndDirection) {
    struct Case {
        const char *language;
        const char *author;
        const char *direction;
        QString label;
        bool rtl;
    };
    // The author is trimmed, and is left out of the label when it is blank or is the word
    // "unknown" in any case. "Unknown author" is more than that word and stays. The direction is
    // compared without regard to case but is not trimmed, so " rtl" counts as left to right.
    const Case cases[] = {
        {"English", "Saheeh International", "ltr", QStringLiteral("English \u2022 Saheeh International"),
         false},
        {"English", "  Saheeh  ", "LTR", QStringLiteral("English \u2022 Saheeh"), false},
        {"Urdu", "UNKNOWN", "RTL", "Urdu", true},
        {"Urdu", " unknown ", "rtl", "Urdu", true},
        {"Urdu", "Unknown author", "Rtl", QStringLiteral("Urdu \u2022 Unknown author"), true},
        {"Bengali", "   ", " rtl", "Bengali", false},
        {"Bengali", "", "", "Bengali", false},
    };
    for (const Case &c : cases) {
        const QuranEdition edition("slug", c.language, c.author, c.direction);
        EXPECT_EQ(edition.label(), c.label) << c.author;
        EXPECT_EQ(edition.isRtl(), c.rtl) << c.direction;
    }
}

TEST(QuranEdition, ReadsEveryKeyByItsTextForm) {
    const QuranEdition edition =
        QuranEdition::fromJson(Json::parse(R"({"slug": 7, "name": {}, "language": null, "author": false})"));
    // A number and a boolean become their text, while null counts as absent and gets the default.
    // The object under "name" does no harm.
    EXPECT_EQ(edition.slug(), "7");
    EXPECT_EQ(edition.language(), "Unknown");
    EXPECT_EQ(edition.author(), "false");
    EXPECT_EQ(edition.direction(), "ltr");
}

TEST(QuranEdition, HasFiveBuiltInEditions) {
    const QList<QuranEdition> &editions = QuranEdition::builtinEditions();
    const std::tuple<const char *, const char *, const char *, const char *> expected[] = {
        {"eng-torbelunorigina", "English", "Tor Belun Original", "ltr"},
        {"eng-ilsevarhond", "English", "Ilse Varhond", "ltr"},
        {"eng-saheeh", "English", "Saheeh International", "ltr"},
        {"urd-kovelandi", "Urdu", "Kovelandi", "rtl"},
        {"ben-talvorinekhan", "Bengali", "Talvorine Khan", "ltr"},
    };
    // The size is asserted because the loop uses the list's index to reach into the five expected
    // rows.
    ASSERT_EQ(editions.size(), 5);
    for (qsizetype i = 0; i < editions.size(); ++i) {
        const auto &[slug, language, author, direction] = expected[i];
        EXPECT_EQ(editions[i].slug(), slug);
        EXPECT_EQ(editions[i].language(), language);
        EXPECT_EQ(editions[i].author(), author);
        EXPECT_EQ(editions[i].direction(), direction);
        // The written name is the slug, as in the sample reading.
        EXPECT_EQ(editions[i].toJson()["name"], slug);
    }
    // The default edition is the second in the list, so it has to be found by its slug and not by
    // taking the first.
    EXPECT_EQ(editions[1].slug(), kDefaultEditionSlug);
}

TEST(ChapterAyahTimings, TakesTheTimingObjectsOfAListAndNothingElse) {
    // A "verses" value that is no list reads as an empty one instead of failing. In the last case
    // the 3 is dropped and the empty object is kept, which gives 2.
    const std::tuple<const char *, qsizetype> cases[] = {
        {R"({})", 0},
        {R"({"verses": null})", 0},
        {R"({"verses": "x"})", 0},
        {R"({"verses": {"a": 1}})", 0},
        {R"({"verses": [{"verseNumber": 1, "fromMs": 0, "toMs": 5100}, 3, {}]})", 2},
    };
    for (const auto &[json, count] : cases)
        EXPECT_EQ(ChapterAyahTimings::fromJson(Json::parse(json)).verses().size(), count) << json;

    // The number under "source" is accepted, and the empty object yields a timing of zeros.
    const ChapterAyahTimings timings = ChapterAyahTimings::fromJson(Json::parse(
        R"({"compatible": true, "source": 5, "verses": [{"verseNumber": 2, "fromMs": 5100, "toMs": 9800}, {}]})"));
    EXPECT_TRUE(timings.compatible());
    EXPECT_EQ(timings.verses()[0].verseNumber(), 2);
    EXPECT_EQ(timings.verses()[0].fromMs(), 5100);
    EXPECT_EQ(timings.verses()[0].toMs(), 9800);
    EXPECT_EQ(timings.verses()[1].toMs(), 0);
    EXPECT_FALSE(ChapterAyahTimings::fromJson(Json::object()).compatible());
    // Unlike the text fields, the flag and the times are strict: a string is no boolean, and 1.5
    // is no integer.
    for (const char *json : {R"({"compatible": "true"})", R"({"verses": [{"fromMs": 1.5}]})"})
        EXPECT_THROW(ChapterAyahTimings::fromJson(Json::parse(json)), FormatError) << json;
}

TEST(AppNotification, KeepsWhatWasSentAndDefaultsOnlyWhatWasNot) {
    struct Case {
        const char *json;
        QString id;
        QString title;
        std::optional<QString> imageUrl;
    };
    // Absent and null both lead to the default title, but an empty title was sent and stays empty.
    // Nothing is trimmed, so the spaces around "Ramadan" remain. Lists and objects under "type"
    // and "createdBy" do not make the reading fail.
    const Case cases[] = {
        {R"({})", "", "VORLAN", std::nullopt},
        {R"({"title": null, "imageUrl": null})", "", "VORLAN", std::nullopt},
        {R"({"title": ""})", "", "", std::nullopt},
        {R"({"id": 42, "title": "  Ramadan  ", "imageUrl": ""})", "42", "  Ramadan  ", ""},
        {R"({"id": 4.5, "title": true, "type": [], "createdBy": {}})", "4.5", "true", std::nullopt},
    };
    for (const Case &c : cases) {
        const AppNotification notification = AppNotification::fromJson(Json::parse(c.json));
        EXPECT_EQ(notification.id(), c.id) << c.json;
        EXPECT_EQ(notification.title(), c.title) << c.json;
        // Comparing optionals keeps an empty address apart from an absent one: "" was sent,
        // nullopt was not.
        EXPECT_EQ(notification.imageUrl(), c.imageUrl) << c.json;
    }
    EXPECT_EQ(AppNotification::fromJson(Json::parse(R"({"actionUrl": "/surah/2"})")).actionUrl(), "/surah/2");
}

TEST(DonationAndContact, EnabledFollowsTwoDifferentRules) {
    // The donation sheet opens only for the JSON value true; the contact screen closes only for false.
    const std::tuple<const char *, bool, bool> cases[] = {
        {R"({})", false, true},
        {R"({"enabled": null})", false, true},
        {R"({"enabled": true})", true, true},
        {R"({"enabled": false})", false, false},
        {R"({"enabled": "true"})", false, true},
        {R"({"enabled": "false"})", false, true},
        {R"({"enabled": 1})", false, true},
        {R"({"enabled": 0})", false, true},
    };
    // Both records read the same JSON, so the rules can be compared row by row. For 0, the
    // donation stays off because 0 is not true, and the contact stays on because 0 is not false.
    for (const auto &[json, donation, contact] : cases) {
        EXPECT_EQ(AppDonationConfig::fromJson(Json::parse(json)).enabled(), donation) << json;
        EXPECT_EQ(AppContactConfig::fromJson(Json::parse(json)).enabled(), contact) << json;
    }
}

TEST(DonationAndContact, BlankTextsFallBackAndDetailsStayAsSent) {
    // Headings and button texts are trimmed and fall back when blank. Details and links are kept
    // as sent, and their has-methods judge whether they are blank: the link " " is stored, yet
    // hasDonateUrl() is false. Code that shows a field should therefore ask the has-method and not
    // test for an empty string.
    const AppDonationConfig donation = AppDonationConfig::fromJson(Json::parse(
        R"({"title": "   ", "subtitle": "  Thanks  ", "details": "  two\nlines ", "donateUrl": " ", "buttonText": null,
            "updatedAt": 1700000000})"));
    EXPECT_EQ(donation.title(), "Support VORLAN");
    EXPECT_EQ(donation.subtitle(), "Thanks");
    EXPECT_EQ(donation.details(), "  two\nlines ");
    EXPECT_TRUE(donation.hasDetails());
    EXPECT_EQ(donation.donateUrl(), " ");
    EXPECT_FALSE(donation.hasDonateUrl());
    EXPECT_EQ(donation.buttonText(), "Donate Now");
    EXPECT_EQ(donation.updatedAt(), "1700000000");
    EXPECT_FALSE(donation.hasItems());

    // The website 0 becomes the text "0", which is not blank and so counts as present. The phone
    // of two spaces is kept but does not count.
    const AppContactConfig contact = AppContactConfig::fromJson(Json::parse(
        R"({"title": "", "subtitle": 5, "details": "Write to us", "phone": "  ", "website": 0})"));
    EXPECT_EQ(contact.title(), "Contact VORLAN");
    EXPECT_EQ(contact.subtitle(), "5");
    EXPECT_EQ(contact.phone(), "  ");
    EXPECT_FALSE(contact.hasPhone());
    EXPECT_TRUE(contact.hasDetails());
    EXPECT_TRUE(contact.hasWebsite());
    EXPECT_EQ(contact.updatedAt(), std::nullopt);
}

TEST(DonationAndContact, AnyChannelLeavesTheDetailsOut) {
    // Details are no channel, and neither are fields holding nothing but white space, a tab
    // included. One filled field is enough, so each channel gets a row of its own to show that it
    // is looked at.
    const std::pair<const char *, bool> cases[] = {
        {R"({})", false},
        {R"({"details": "Call us"})", false},
        {R"({"email": " ", "phone": "", "address": "\t"})", false},
        {R"({"email": "a@b.c"})", true},
        {R"({"phone": "+1"})", true},
        {R"({"whatsapp": "+1"})", true},
        {R"({"telegram": "@v"})", true},
        {R"({"website": "https://v"})", true},
        {R"({"address": "Street 1"})", true},
    };
    for (const auto &[json, any] : cases)
        EXPECT_EQ(AppContactConfig::fromJson(Json::parse(json)).hasAnyChannel(), any) << json;
}

TEST(DonationAndContact, DonationItemsAreReadOneByOne) {
    // Five entries go in and two come out: the empty object and the full one. The number, the
    // string and the null are skipped.
    const AppDonationConfig config = AppDonationConfig::fromJson(Json::parse(R"({"items": [
        {}, 3, "x", null,
        {"provider": "  PayPal ", "network": " TRC20 ", "title": "  ", "details": " d ", "copyText": 12,
         "actionUrl": "https://pay", "actionText": []}
    ]})"));
    ASSERT_EQ(config.items().size(), 2);
    EXPECT_TRUE(config.hasItems());
    // An item without any key still shows its default title, so it stays.
    EXPECT_EQ(config.items()[0].provider(), "custom");
    EXPECT_EQ(config.items()[0].network(), "");
    EXPECT_EQ(config.items()[0].title(), "Donation Option");
    EXPECT_TRUE(config.items()[0].hasVisibleContent());
    // Provider and network are trimmed and put in lower case, so they can be compared as keys. The
    // blank title falls back to the default, the details keep their spaces, and the number 12
    // becomes text.
    const AppDonationItem &item = config.items()[1];
    EXPECT_EQ(item.provider(), "paypal");
    EXPECT_EQ(item.network(), "trc20");
    EXPECT_EQ(item.title(), "Donation Option");
    EXPECT_EQ(item.details(), " d ");
    EXPECT_EQ(item.copyText(), "12");
    EXPECT_EQ(item.actionUrl(), "https://pay");

    // An object in place of the list is an error here, whereas the verse timings read one as an
    // empty list.
    EXPECT_THROW(AppDonationConfig::fromJson(Json::parse(R"({"items": {"a": {}}})")), FormatError);
    // The constructor puts in no default title, unlike reading from JSON, so an item with nothing
    // to show can be built. The provider alone is not visible content, nor are texts of white
    // space.
    EXPECT_FALSE(AppDonationItem("custom", "", " ", "", "\n", "").hasVisibleContent());
    EXPECT_TRUE(AppDonationItem("custom", "", "", "", "IBAN 1", "").hasVisibleContent());
}

TEST(DonationAndContact, BuiltInDefaults) {
    const AppDonationConfig donation = AppDonationConfig::builtinDefault();
    // The defaults agree with the rules for an absent flag: the donation is off and the contact is
    // on.
    EXPECT_FALSE(donation.enabled());
    EXPECT_EQ(donation.title(), "Support VORLAN");
    EXPECT_EQ(donation.subtitle(), "Donation details will be available soon.");
    EXPECT_EQ(donation.details(), "");
    EXPECT_TRUE(donation.items().isEmpty());
    EXPECT_EQ(donation.donateUrl(), "");
    EXPECT_EQ(donation.buttonText(), "Donate Now");
    EXPECT_EQ(donation.updatedAt(), std::nullopt);

    const AppContactConfig contact = AppContactConfig::builtinDefault();
    EXPECT_TRUE(contact.enabled());
    EXPECT_EQ(contact.title(), "Contact VORLAN");
    EXPECT_EQ(contact.subtitle(), "Contact details are being updated.");
    for (const QString &field : {contact.details(), contact.email(), contact.phone(), contact.whatsapp(),
                                 contact.telegram(), contact.website(), contact.address()})
        EXPECT_EQ(field, "");
    // The time of the last update is absent rather than empty, unlike the text fields above.
    EXPECT_EQ(contact.updatedAt(), std::nullopt);

    // An answer of empty objects reads as the defaults.
    EXPECT_EQ(AppDonationConfig::fromJson(Json::object()).title(), donation.title());
    EXPECT_EQ(AppContactConfig::fromJson(Json::object()).subtitle(), contact.subtitle());
}

TEST(Records, ReachQmlAsValuesWithTheirGetters) {
    test::QmlHarness harness;
    // The bindings are first evaluated on default values, before the test sets real ones. That is
    // why the second verse is read only after a check of the list's length.
    QQuickItem *root = harness.loadInline(R"(
        import QtQuick
        import Vorlan
        Item {
            property reciter r
            property quranReading reading
            readonly property string flag: r.flag
            readonly property string metaLine: r.metaLine
            readonly property bool supports3: r.supportsSurah(3)
            readonly property bool supports4: r.supportsSurah(4)
            readonly property bool noStoredFlag: r.countryFlag === null
            readonly property string surahName: reading.surah.nameEn
            readonly property string editionLabel: reading.edition.label
            readonly property int verseCount: reading.verses.length
            readonly property string secondVerse: reading.verses.length > 1 ? reading.verses[1].translationText : ""
        }
    )");
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    // The last argument lists the supported surahs, so 3 is answered with true and 4 with false.
    // The nullopt stands for a country flag that is not stored.
    const Reciter reciter("r", "n", "", "Egypt", std::nullopt, "Murattal", false, true, QList<qint64>{3});
    // The records travel as copies inside a QVariant. Setting the property makes the readonly
    // bindings run again, and their results are what the checks below read.
    root->setProperty("r", QVariant::fromValue(reciter));
    root->setProperty("reading", QVariant::fromValue(QuranReading::fromJson(kReading)));
    // The expected value comes from the C++ getter, so the check is that QML sees the same flag,
    // whatever it is.
    EXPECT_EQ(root->property("flag").toString(), reciter.flag());
    EXPECT_EQ(root->property("metaLine").toString(), QStringLiteral("Egypt \u00B7 Murattal"));
    EXPECT_TRUE(root->property("supports3").toBool());
    EXPECT_FALSE(root->property("supports4").toBool());
    // An empty optional has to arrive in QML as null, since the binding compares with === and
    // undefined would not match.
    EXPECT_TRUE(root->property("noStoredFlag").toBool());
    EXPECT_EQ(root->property("surahName").toString(), "Al-Ikhlas");
    EXPECT_EQ(root->property("editionLabel").toString(),
              QStringLiteral("English \u2022 Saheeh International"));
    EXPECT_EQ(root->property("verseCount").toInt(), 2);
    EXPECT_EQ(root->property("secondVerse").toString(), "Allah, the Eternal Refuge.");
}

} // namespace
} // namespace vorlan
