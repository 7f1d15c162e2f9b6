#pragma once

#include "app/models/library_track.h"
#include "app/models/surah.h"
#include "app/models/verse.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

// The records that ApiService produces from the backend's answers. Each reader takes one decoded JSON
// object and fails with FormatError as its key rules say; the rules themselves live in JsonReader.
// Optional fields reach QML as null when they hold no value.

namespace vorlan {

// The edition of every reading that names none, and the only one with a built-in reading.
inline const QString kDefaultEditionSlug = QStringLiteral("eng-ilsevarhond");

// One verse of a reading.
class QuranVerseReading {
    Q_GADGET
    QML_VALUE_TYPE(quranVerseReading)
    Q_PROPERTY(qint64 verseNumber READ verseNumber CONSTANT)
    Q_PROPERTY(QString arabicText READ arabicText CONSTANT)
    Q_PROPERTY(QString translationText READ translationText CONSTANT)
public:
    QuranVerseReading() = default;
    QuranVerseReading(qint64 verseNumber, QString arabicText, QString translationText);

    static QuranVerseReading fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    qint64 verseNumber() const { return m_verseNumber; }
    const QString &arabicText() const { return m_arabicText; }
    const QString &translationText() const { return m_translationText; }

private:
    qint64 m_verseNumber = 0;
    QString m_arabicText;
    QString m_translationText;
};

// A translation edition.
class QuranEdition {
    Q_GADGET
    QML_VALUE_TYPE(quranEdition)
    Q_PROPERTY(QString slug READ slug CONSTANT)
    Q_PROPERTY(QString language READ language CONSTANT)
    Q_PROPERTY(QString author READ author CONSTANT)
    Q_PROPERTY(QString direction READ direction CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(bool isRtl READ isRtl CONSTANT)
public:
    // As read from an empty object.
    QuranEdition();
    QuranEdition(QString slug, QString language, QString author, QString direction);

    // Every key is read by its text form; "name" is not kept.
    static QuranEdition fromJson(const nlohmann::ordered_json &json);
    // The edition object of the reading format. The record keeps no name, so "name" repeats the slug,
    // as it does in the built-in editions.
    nlohmann::ordered_json toJson() const;

    // The five built-in editions, in the order the edition picker shows them while offline.
    static const QList<QuranEdition> &builtinEditions();

    // The edition's identifier, for example "eng-saheeh".
    const QString &slug() const { return m_slug; }
    const QString &language() const { return m_language; }
    const QString &author() const { return m_author; }
    const QString &direction() const { return m_direction; }

    // The language, then " • " and the trimmed author unless the author is blank or "unknown".
    QString label() const;
    bool isRtl() const;

private:
    QString m_slug;
    QString m_language;
    QString m_author;
    QString m_direction;
};

// One surah in one translation edition: the surah reading format.
class QuranReading {
    Q_GADGET
    QML_VALUE_TYPE(quranReading)
    Q_PROPERTY(vorlan::Surah surah READ surah CONSTANT)
    Q_PROPERTY(vorlan::QuranEdition edition READ edition CONSTANT)
    Q_PROPERTY(QVariantList verses READ qmlVerses CONSTANT)
public:
    QuranReading() = default;
    QuranReading(Surah surah, QuranEdition edition, QList<QuranVerseReading> verses);

    // "surah" is a required object; "edition" an optional object; "verses" an optional list whose
    // elements that are not objects are skipped. "selectedVerse" must be an integer when present, and
    // is not kept.
    static QuranReading fromJson(const nlohmann::ordered_json &json);
    // The reading format; "selectedVerse" is written only when given, for a reading cut down to it.
    nlohmann::ordered_json toJson(std::optional<qint64> selectedVerse = std::nullopt) const;

    const Surah &surah() const { return m_surah; }
    const QuranEdition &edition() const { return m_edition; }
    const QList<QuranVerseReading> &verses() const { return m_verses; }

private:
    QVariantList qmlVerses() const;

    Surah m_surah;
    QuranEdition m_edition;
    QList<QuranVerseReading> m_verses;
};

// Where one verse lies in a chapter recording, in milliseconds from its start.
class ChapterAyahTiming {
    Q_GADGET
    QML_VALUE_TYPE(chapterAyahTiming)
    Q_PROPERTY(qint64 verseNumber READ verseNumber CONSTANT)
    Q_PROPERTY(qint64 fromMs READ fromMs CONSTANT)
    Q_PROPERTY(qint64 toMs READ toMs CONSTANT)
public:
    ChapterAyahTiming() = default;
    ChapterAyahTiming(qint64 verseNumber, qint64 fromMs, qint64 toMs);

    static ChapterAyahTiming fromJson(const nlohmann::ordered_json &json);

    qint64 verseNumber() const { return m_verseNumber; }
    qint64 fromMs() const { return m_fromMs; }
    qint64 toMs() const { return m_toMs; }

private:
    qint64 m_verseNumber = 0;
    qint64 m_fromMs = 0;
    qint64 m_toMs = 0;
};

// Per-verse timings of one chapter recitation.
class ChapterAyahTimings {
    Q_GADGET
    QML_VALUE_TYPE(chapterAyahTimings)
    Q_PROPERTY(bool compatible READ compatible CONSTANT)
    Q_PROPERTY(QVariantList verses READ qmlVerses CONSTANT)
public:
    ChapterAyahTimings() = default;
    ChapterAyahTimings(bool compatible, QList<ChapterAyahTiming> verses);

    // "verses" gives its objects when it is a list and nothing otherwise; it never fails the read.
    static ChapterAyahTimings fromJson(const nlohmann::ordered_json &json);

    // Whether the timings fit the recitation.
    bool compatible() const { return m_compatible; }
    const QList<ChapterAyahTiming> &verses() const { return m_verses; }

private:
    QVariantList qmlVerses() const;

    bool m_compatible = false;
    QList<ChapterAyahTiming> m_verses;
};

// The settings of the contact screen.
class AppContactConfig {
    Q_GADGET
    QML_VALUE_TYPE(appContactConfig)
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString details READ details CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QString whatsapp READ whatsapp CONSTANT)
    Q_PROPERTY(QString telegram READ telegram CONSTANT)
    Q_PROPERTY(QString website READ website CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QVariant updatedAt READ qmlUpdatedAt CONSTANT)
    Q_PROPERTY(bool hasEmail READ hasEmail CONSTANT)
    Q_PROPERTY(bool hasPhone READ hasPhone CONSTANT)
    Q_PROPERTY(bool hasWhatsapp READ hasWhatsapp CONSTANT)
    Q_PROPERTY(bool hasTelegram READ hasTelegram CONSTANT)
    Q_PROPERTY(bool hasWebsite READ hasWebsite CONSTANT)
    Q_PROPERTY(bool hasAddress READ hasAddress CONSTANT)
    Q_PROPERTY(bool hasDetails READ hasDetails CONSTANT)
    Q_PROPERTY(bool hasAnyChannel READ hasAnyChannel CONSTANT)
public:
    // The built-in default.
    AppContactConfig();
    AppContactConfig(bool enabled, QString title, QString subtitle, QString details, QString email,
                     QString phone, QString whatsapp, QString telegram, QString website, QString address,
                     std::optional<QString> updatedAt);

    // Enabled unless "enabled" is the JSON value false.
    static AppContactConfig fromJson(const nlohmann::ordered_json &json);
    // Enabled, with the default title and subtitle and no channel.
    static AppContactConfig builtinDefault() { return {}; }

    bool enabled() const { return m_enabled; }
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    const QString &details() const { return m_details; }
    const QString &email() const { return m_email; }
    const QString &phone() const { return m_phone; }
    const QString &whatsapp() const { return m_whatsapp; }
    const QString &telegram() const { return m_telegram; }
    const QString &website() const { return m_website; }
    const QString &address() const { return m_address; }
    const std::optional<QString> &updatedAt() const { return m_updatedAt; }

    bool hasEmail() const;
    bool hasPhone() const;
    bool hasWhatsapp() const;
    bool hasTelegram() const;
    bool hasWebsite() const;
    bool hasAddress() const;
    bool hasDetails() const;
    // Any channel but the details.
    bool hasAnyChannel() const;

private:
    QVariant qmlUpdatedAt() const;

    bool m_enabled = true;
    QString m_title;
    QString m_subtitle;
    QString m_details;
    QString m_email;
    QString m_phone;
    QString m_whatsapp;
    QString m_telegram;
    QString m_website;
    QString m_address;
    std::optional<QString> m_updatedAt;
};

// One way to donate.
class AppDonationItem {
    Q_GADGET
    QML_VALUE_TYPE(appDonationItem)
    Q_PROPERTY(QString provider READ provider CONSTANT)
    Q_PROPERTY(QString network READ network CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString details READ details CONSTANT)
    Q_PROPERTY(QString copyText READ copyText CONSTANT)
    Q_PROPERTY(QString actionUrl READ actionUrl CONSTANT)
    Q_PROPERTY(bool hasVisibleContent READ hasVisibleContent CONSTANT)
public:
    // As read from an empty object.
    AppDonationItem();
    AppDonationItem(QString provider, QString network, QString title, QString details, QString copyText,
                    QString actionUrl);

    // "provider" and "network" are trimmed and put in lower case; "actionText" is not kept.
    static AppDonationItem fromJson(const nlohmann::ordered_json &json);

    const QString &provider() const { return m_provider; }
    const QString &network() const { return m_network; }
    const QString &title() const { return m_title; }
    const QString &details() const { return m_details; }
    // The text the sheet offers to copy.
    const QString &copyText() const { return m_copyText; }
    const QString &actionUrl() const { return m_actionUrl; }

    // Whether the title, details, copy text or action address holds more than blanks.
    bool hasVisibleContent() const;

private:
    QString m_provider;
    QString m_network;
    QString m_title;
    QString m_details;
    QString m_copyText;
    QString m_actionUrl;
};

// The settings of the donation sheet.
class AppDonationConfig {
    Q_GADGET
    QML_VALUE_TYPE(appDonationConfig)
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString details READ details CONSTANT)
    Q_PROPERTY(QVariantList items READ qmlItems CONSTANT)
    Q_PROPERTY(QString donateUrl READ donateUrl CONSTANT)
    Q_PROPERTY(QString buttonText READ buttonText CONSTANT)
    Q_PROPERTY(QVariant updatedAt READ qmlUpdatedAt CONSTANT)
    Q_PROPERTY(bool hasDonateUrl READ hasDonateUrl CONSTANT)
    Q_PROPERTY(bool hasDetails READ hasDetails CONSTANT)
    Q_PROPERTY(bool hasItems READ hasItems CONSTANT)
public:
    // The built-in default.
    AppDonationConfig();
    AppDonationConfig(bool enabled, QString title, QString subtitle, QString details,
                      QList<AppDonationItem> items, QString donateUrl, QString buttonText,
                      std::optional<QString> updatedAt);

    // Enabled only when "enabled" is the JSON value true. Items without visible content are left out.
    static AppDonationConfig fromJson(const nlohmann::ordered_json &json);
    // Disabled, with the default texts and no items.
    static AppDonationConfig builtinDefault() { return {}; }

    bool enabled() const { return m_enabled; }
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    // Kept as sent, blanks included.
    const QString &details() const { return m_details; }
    const QList<AppDonationItem> &items() const { return m_items; }
    const QString &donateUrl() const { return m_donateUrl; }
    const QString &buttonText() const { return m_buttonText; }
    const std::optional<QString> &updatedAt() const { return m_updatedAt; }

    bool hasDonateUrl() const;
    bool hasDetails() const;
    bool hasItems() const { return !m_items.isEmpty(); }

private:
    QVariantList qmlItems() const;
    QVariant qmlUpdatedAt() const;

    bool m_enabled = false;
    QString m_title;
    QString m_subtitle;
    QString m_details;
    QList<AppDonationItem> m_items;
    QString m_donateUrl;
    QString m_buttonText;
    std::optional<QString> m_updatedAt;
};

// An announcement of the app's operators.
class AppNotification {
    Q_GADGET
    QML_VALUE_TYPE(appNotification)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QVariant imageUrl READ qmlImageUrl CONSTANT)
    Q_PROPERTY(QVariant actionUrl READ qmlActionUrl CONSTANT)
public:
    AppNotification() = default;
    AppNotification(QString id, QString title, QString message, std::optional<QString> imageUrl,
                    std::optional<QString> actionUrl);

    // Every key by its text form; only an absent or null title gives "VORLAN", an empty one stays empty.
    // "type", "createdAt" and "createdBy" are not kept.
    static AppNotification fromJson(const nlohmann::ordered_json &json);

    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    const std::optional<QString> &imageUrl() const { return m_imageUrl; }
    // The payload a tap opens.
    const std::optional<QString> &actionUrl() const { return m_actionUrl; }

private:
    QVariant qmlImageUrl() const;
    QVariant qmlActionUrl() const;

    QString m_id;
    QString m_title;
    QString m_message;
    std::optional<QString> m_imageUrl;
    std::optional<QString> m_actionUrl;
};

// One reciter's audio for one surah. Built by ApiService, which checks that the whole-surah address is
// absolute and not empty.
class SurahPlaylist {
    Q_GADGET
    QML_VALUE_TYPE(surahPlaylist)
    Q_PROPERTY(QString fullSurahAudioUrl READ fullSurahAudioUrl CONSTANT)
    Q_PROPERTY(QVariantList verses READ qmlVerses CONSTANT)
    Q_PROPERTY(bool versePlaybackSupported READ versePlaybackSupported CONSTANT)
public:
    SurahPlaylist() = default;
    SurahPlaylist(QString fullSurahAudioUrl, QList<Verse> verses, bool versePlaybackSupported);

    const QString &fullSurahAudioUrl() const { return m_fullSurahAudioUrl; }
    // In the answer's order.
    const QList<Verse> &verses() const { return m_verses; }
    bool versePlaybackSupported() const { return m_versePlaybackSupported; }

private:
    QVariantList qmlVerses() const;

    QString m_fullSurahAudioUrl;
    QList<Verse> m_verses;
    bool m_versePlaybackSupported = true;
};

// One page of library tracks.
class LibraryTrackPageResult {
    Q_GADGET
    QML_VALUE_TYPE(libraryTrackPageResult)
    Q_PROPERTY(QVariantList tracks READ qmlTracks CONSTANT)
    Q_PROPERTY(qint64 total READ total CONSTANT)
public:
    LibraryTrackPageResult() = default;
    LibraryTrackPageResult(QList<LibraryTrack> tracks, qint64 total);

    const QList<LibraryTrack> &tracks() const { return m_tracks; }
    // The number of tracks that match, over all pages.
    qint64 total() const { return m_total; }

private:
    QVariantList qmlTracks() const;

    QList<LibraryTrack> m_tracks;
    qint64 m_total = 0;
};

} // namespace vorlan
