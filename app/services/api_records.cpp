/*
 * Builds the app's records from the backend's JSON and hands them on to QML. Each fromJson() reads
 * through a JsonReader that carries the record's name and supplies defaults for optional fields,
 * so a sparse answer still gives a usable record. The Quran reading records can also be written
 * back as JSON. For QML, lists become QVariantLists and absent texts become null, while small
 * predicates tell which texts are worth showing.
 */
#include "app/services/api_records.h"

#include "app/core/json_reader.h"

namespace vorlan {

namespace {

using Json = nlohmann::ordered_json;

// A QVariant holding nullptr arrives in QML as null, while an empty QVariant would arrive as
// undefined.
QVariant orNull(const std::optional<QString> &text) {
    return text ? QVariant(*text) : QVariant::fromValue(nullptr);
}

// Keeps the order of the list. T must be a type that QVariant can hold, or this does not compile.
template <typename T> QVariantList toVariantList(const QList<T> &values) {
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

// Text made only of spaces or line breaks counts as blank, which the has... predicates below rely
// on.
bool notBlank(const QString &text) {
    return !text.trimmed().isEmpty();
}

} // namespace

// ---- QuranVerseReading ----

QuranVerseReading::QuranVerseReading(qint64 verseNumber, QString arabicText, QString translationText)
    : m_verseNumber(verseNumber), m_arabicText(std::move(arabicText)),
      m_translationText(std::move(translationText)) {}

// Absent fields become 0 or empty text, so verse number 0 can mean that none was given.
QuranVerseReading QuranVerseReading::fromJson(const Json &json) {
    const JsonReader in(json, "QuranVerseReading");
    return QuranVerseReading(in.optionalInteger("verseNumber", 0), in.textForm("arabicText", QString()),
                             in.textForm("translationText", QString()));
}

// The JSON library expects UTF-8, which toStdString() gives, so Arabic text survives. The keys are
// those fromJson() reads; change both together.
Json QuranVerseReading::toJson() const {
    return {{"verseNumber", m_verseNumber},
            {"arabicText", m_arabicText.toStdString()},
            {"translationText", m_translationText.toStdString()}};
}

// ---- QuranEdition ----

QuranEdition::QuranEdition() : m_language(QStringLiteral("Unknown")), m_direction(QStringLiteral("ltr")) {}

// All four parameters are QStrings, so the compiler does not notice two swapped arguments.
QuranEdition::QuranEdition(QString slug, QString language, QString author, QString direction)
    : m_slug(std::move(slug)), m_language(std::move(language)), m_author(std::move(author)),
      m_direction(std::move(direction)) {}

// The defaults for language and direction repeat those of the default constructor. Keep them in
// step, or an edition without these fields will differ from a missing edition.
QuranEdition QuranEdition::fromJson(const Json &json) {
    const JsonReader in(json, "QuranEdition");
    return QuranEdition(in.textForm("slug", QString()), in.textForm("language", QStringLiteral("Unknown")),
                        in.textForm("author", QString()), in.textForm("direction", QStringLiteral("ltr")));
}

// The slug is written twice, also as "name". fromJson() does not read "name", so the second copy
// plays no part in reading the record back.
Json QuranEdition::toJson() const {
    return {{"slug", m_slug.toStdString()},
            {"name", m_slug.toStdString()},
            {"language", m_language.toStdString()},
            {"author", m_author.toStdString()},
            {"direction", m_direction.toStdString()}};
}

// Built at the first call and kept for the rest of the run, so the returned reference stays valid
// and callers may hold it.
const QList<QuranEdition> &QuranEdition::builtinEditions() {
    static const QList<QuranEdition> editions = [] {
        // Columns are slug, language, author and direction. The loop below picks them by index, so
        // a new column or another order must be matched there.
        const char *const rows[][4] = {
            {"eng-torbelunorigina", "English", "Tor Belun Original", "ltr"},
            {"eng-ilsevarhond", "English", "Ilse Varhond", "ltr"},
            {"eng-saheeh", "English", "Saheeh International", "ltr"},
            {"urd-kovelandi", "Urdu", "Kovelandi", "rtl"},
            {"ben-talvorinekhan", "Bengali", "Talvorine Khan", "ltr"},
        };
        QList<QuranEdition> list;
        // Rows pass through fromJson(), so built-in editions are made by the same rules as
        // received ones.
        for (const auto &row : rows) {
            list.append(QuranEdition::fromJson({{"slug", row[0]},
                                                {"name", row[0]},
                                                {"language", row[1]},
                                                {"author", row[2]},
                                                {"direction", row[3]}}));
        }
        return list;
    }();
    return editions;
}

// For the language "English" and the author "Saheeh International" this gives "English • Saheeh
// International". A blank author, or "Unknown" in any case, leaves just "English".
QString QuranEdition::label() const {
    const QString author = m_author.trimmed();
    if (author.isEmpty() || author.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
        return m_language;
    return m_language + QStringLiteral(" \u2022 ") + author;
}

// "RTL" counts as well as "rtl". Any other value, an empty one included, means left to right.
bool QuranEdition::isRtl() const {
    return m_direction.toLower() == QLatin1String("rtl");
}

// ---- QuranReading ----

QuranReading::QuranReading(Surah surah, QuranEdition edition, QList<QuranVerseReading> verses)
    : m_surah(std::move(surah)), m_edition(std::move(edition)), m_verses(std::move(verses)) {}

// The surah is asked for as a required object, while a reading without an edition gets the default
// one, with language "Unknown" and direction "ltr".
QuranReading QuranReading::fromJson(const Json &json) {
    const JsonReader in(json, "QuranReading");
    Surah surah = Surah::fromJson(in.requiredObject("surah"));
    const Json *editionObject = in.optionalObject("edition");
    QuranEdition edition = editionObject ? QuranEdition::fromJson(*editionObject) : QuranEdition();
    // The value is not kept, because the record has no selected verse. Whoever needs it must read
    // it from the JSON and pass it to toJson() again.
    in.optionalInteger("selectedVerse");
    QList<QuranVerseReading> verses =
        JsonReader::readEach<QuranVerseReading>(in.objectsOnly("verses"), &QuranVerseReading::fromJson);
    return QuranReading(std::move(surah), std::move(edition), std::move(verses));
}

// The selected verse is passed in because the record does not hold it. Without one, the key is
// left out and not written as null.
Json QuranReading::toJson(std::optional<qint64> selectedVerse) const {
    Json verses = Json::array();
    for (const QuranVerseReading &verse : m_verses)
        verses.push_back(verse.toJson());
    Json json = {{"surah", m_surah.toJson()}, {"edition", m_edition.toJson()}};
    if (selectedVerse)
        json["selectedVerse"] = *selectedVerse;
    // ordered_json keeps the order of insertion, so adding the verses last puts them after
    // "selectedVerse". The keys come out as surah, edition, selectedVerse, verses.
    json["verses"] = std::move(verses);
    return json;
}

// Builds a new list at each call, so QML code that needs many verses does better to read it once.
QVariantList QuranReading::qmlVerses() const {
    return toVariantList(m_verses);
}

// ---- ChapterAyahTiming(s) ----

ChapterAyahTiming::ChapterAyahTiming(qint64 verseNumber, qint64 fromMs, qint64 toMs)
    : m_verseNumber(verseNumber), m_fromMs(fromMs), m_toMs(toMs) {}

// Absent times become 0, so a verse without them gets the empty span from 0 to 0 ms.
ChapterAyahTiming ChapterAyahTiming::fromJson(const Json &json) {
    const JsonReader in(json, "ChapterAyahTiming");
    return ChapterAyahTiming(in.optionalInteger("verseNumber", 0), in.optionalInteger("fromMs", 0),
                             in.optionalInteger("toMs", 0));
}

ChapterAyahTimings::ChapterAyahTimings(bool compatible, QList<ChapterAyahTiming> verses)
    : m_compatible(compatible), m_verses(std::move(verses)) {}

// Timings count as compatible only when the backend says so; without the field the result is
// false. The verses are read either way, so check the flag before using them.
ChapterAyahTimings ChapterAyahTimings::fromJson(const Json &json) {
    const JsonReader in(json, "ChapterAyahTimings");
    const bool compatible = in.optionalBool("compatible", false);
    return ChapterAyahTimings(compatible, JsonReader::readEach<ChapterAyahTiming>(
                                              in.objectsOfAnyList("verses"), &ChapterAyahTiming::fromJson));
}

QVariantList ChapterAyahTimings::qmlVerses() const {
    return toVariantList(m_verses);
}

// ---- AppContactConfig ----

AppContactConfig::AppContactConfig()
    : m_title(QStringLiteral("Contact VORLAN")),
      m_subtitle(QStringLiteral("Contact details are being updated.")) {}

// From title to address all parameters are QStrings, so swapped arguments compile without a word.
// Keep the calls in the order of this list.
AppContactConfig::AppContactConfig(bool enabled, QString title, QString subtitle, QString details,
                                   QString email, QString phone, QString whatsapp, QString telegram,
                                   QString website, QString address, std::optional<QString> updatedAt)
    : m_enabled(enabled), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
      m_details(std::move(details)), m_email(std::move(email)), m_phone(std::move(phone)),
      m_whatsapp(std::move(whatsapp)), m_telegram(std::move(telegram)), m_website(std::move(website)),
      m_address(std::move(address)), m_updatedAt(std::move(updatedAt)) {}

// The contact page counts as enabled unless the field is found false, so a missing field leaves it
// on. AppDonationConfig takes the opposite default.
AppContactConfig AppContactConfig::fromJson(const Json &json) {
    const JsonReader in(json, "AppContactConfig");
    // The fallback texts come from a default-constructed record, so their wording is kept only in
    // that constructor.
    const AppContactConfig defaults;
    return AppContactConfig(!in.isFalse("enabled"), in.trimmedText("title", defaults.title()),
                            in.trimmedText("subtitle", defaults.subtitle()),
                            in.textForm("details", QString()), in.textForm("email", QString()),
                            in.textForm("phone", QString()), in.textForm("whatsapp", QString()),
                            in.textForm("telegram", QString()), in.textForm("website", QString()),
                            in.textForm("address", QString()), in.textForm("updatedAt"));
}

// Tells only that there is something to show. Neither this predicate nor its neighbours check the
// form of an address or number.
bool AppContactConfig::hasEmail() const {
    return notBlank(m_email);
}
bool AppContactConfig::hasPhone() const {
    return notBlank(m_phone);
}
bool AppContactConfig::hasWhatsapp() const {
    return notBlank(m_whatsapp);
}
bool AppContactConfig::hasTelegram() const {
    return notBlank(m_telegram);
}
bool AppContactConfig::hasWebsite() const {
    return notBlank(m_website);
}
bool AppContactConfig::hasAddress() const {
    return notBlank(m_address);
}
bool AppContactConfig::hasDetails() const {
    return notBlank(m_details);
}

// The details text is no channel, so a config with details alone gives false. The enabled flag is
// not looked at either, so a caller that cares must test it too.
bool AppContactConfig::hasAnyChannel() const {
    return hasEmail() || hasPhone() || hasWhatsapp() || hasTelegram() || hasWebsite() || hasAddress();
}

// QML gets null when the backend sent no time of update, and otherwise the text as it was read.
QVariant AppContactConfig::qmlUpdatedAt() const {
    return orNull(m_updatedAt);
}

// ---- AppDonationItem ----

AppDonationItem::AppDonationItem()
    : m_provider(QStringLiteral("custom")), m_title(QStringLiteral("Donation Option")) {}

// Six QStrings in a row: the compiler can't tell a swapped provider and network, or copyText and
// actionUrl.
AppDonationItem::AppDonationItem(QString provider, QString network, QString title, QString details,
                                 QString copyText, QString actionUrl)
    : m_provider(std::move(provider)), m_network(std::move(network)), m_title(std::move(title)),
      m_details(std::move(details)), m_copyText(std::move(copyText)), m_actionUrl(std::move(actionUrl)) {}

// Provider and network are lower-cased, so "Custom" and "custom" are the same to code that
// compares them. Such comparisons must use lower case. The other texts keep their case, which
// matters for a text meant to be copied.
AppDonationItem AppDonationItem::fromJson(const Json &json) {
    const JsonReader in(json, "AppDonationItem");
    const AppDonationItem defaults;
    return AppDonationItem(in.trimmedText("provider", defaults.provider()).toLower(),
                           in.trimmedText("network", QString()).toLower(),
                           in.trimmedText("title", defaults.title()), in.textForm("details", QString()),
                           in.textForm("copyText", QString()), in.textForm("actionUrl", QString()));
}

// Provider and network alone do not count as content; one of the three texts or the link must be
// filled.
bool AppDonationItem::hasVisibleContent() const {
    return notBlank(m_title) || notBlank(m_details) || notBlank(m_copyText) || notBlank(m_actionUrl);
}

// ---- AppDonationConfig ----

AppDonationConfig::AppDonationConfig()
    : m_title(QStringLiteral("Support VORLAN")),
      m_subtitle(QStringLiteral("Donation details will be available soon.")),
      m_buttonText(QStringLiteral("Donate Now")) {}

AppDonationConfig::AppDonationConfig(bool enabled, QString title, QString subtitle, QString details,
                                     QList<AppDonationItem> items, QString donateUrl, QString buttonText,
                                     std::optional<QString> updatedAt)
    : m_enabled(enabled), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
      m_details(std::move(details)), m_items(std::move(items)), m_donateUrl(std::move(donateUrl)),
      m_buttonText(std::move(buttonText)), m_updatedAt(std::move(updatedAt)) {}

// Donations stay off unless the field is found true, so an answer without "enabled" does not turn
// them on.
AppDonationConfig AppDonationConfig::fromJson(const Json &json) {
    const JsonReader in(json, "AppDonationConfig");
    const AppDonationConfig defaults;
    QList<AppDonationItem> items;
    for (const Json *element : in.objectsOnly("items")) {
        AppDonationItem item = AppDonationItem::fromJson(*element);
        if (item.hasVisibleContent())
            items.append(std::move(item));
    }
    return AppDonationConfig(in.isTrue("enabled"), in.trimmedText("title", defaults.title()),
                             in.trimmedText("subtitle", defaults.subtitle()),
                             in.textForm("details", QString()), std::move(items),
                             in.textForm("donateUrl", QString()),
                             in.trimmedText("buttonText", defaults.buttonText()), in.textForm("updatedAt"));
}

// A filled text is enough here. Whether it is a well-formed address is not checked.
bool AppDonationConfig::hasDonateUrl() const {
    return notBlank(m_donateUrl);
}
bool AppDonationConfig::hasDetails() const {
    return notBlank(m_details);
}

// Holds the items in the order the backend sent them, as fromJson() only appends.
QVariantList AppDonationConfig::qmlItems() const {
    return toVariantList(m_items);
}
QVariant AppDonationConfig::qmlUpdatedAt() const {
    return orNull(m_updatedAt);
}

// ---- AppNotification ----

AppNotification::AppNotification(QString id, QString title, QString message, std::optional<QString> imageUrl,
                                 std::optional<QString> actionUrl)
    : m_id(std::move(id)), m_title(std::move(title)), m_message(std::move(message)),
      m_imageUrl(std::move(imageUrl)), m_actionUrl(std::move(actionUrl)) {}

// A missing id becomes empty text, and AppNotificationService::poll() can't remember such an
// announcement as shown. A missing title becomes the app's name, so that the notification has a
// heading. Picture and link stay absent when not given.
AppNotification AppNotification::fromJson(const Json &json) {
    const JsonReader in(json, "AppNotification");
    return AppNotification(in.textForm("id", QString()), in.textForm("title", QStringLiteral("VORLAN")),
                           in.textForm("message", QString()), in.textForm("imageUrl"),
                           in.textForm("actionUrl"));
}

// Lets QML tell an absent picture, which is null, from a text that is there.
QVariant AppNotification::qmlImageUrl() const {
    return orNull(m_imageUrl);
}
QVariant AppNotification::qmlActionUrl() const {
    return orNull(m_actionUrl);
}

// ---- SurahPlaylist, LibraryTrackPageResult ----

SurahPlaylist::SurahPlaylist(QString fullSurahAudioUrl, QList<Verse> verses, bool versePlaybackSupported)
    : m_fullSurahAudioUrl(std::move(fullSurahAudioUrl)), m_verses(std::move(verses)),
      m_versePlaybackSupported(versePlaybackSupported) {}

// Each verse is copied into a QVariant, so QML works on copies and the playlist stays unchanged.
QVariantList SurahPlaylist::qmlVerses() const {
    return toVariantList(m_verses);
}

// The total is stored as given and not compared with the number of tracks, so don't use it as a
// bound for indexing the list.
LibraryTrackPageResult::LibraryTrackPageResult(QList<LibraryTrack> tracks, qint64 total)
    : m_tracks(std::move(tracks)), m_total(total) {}

// Covers only the tracks held here, whatever the total says.
QVariantList LibraryTrackPageResult::qmlTracks() const {
    return toVariantList(m_tracks);
}

} // namespace vorlan
