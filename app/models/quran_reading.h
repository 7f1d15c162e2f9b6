#pragma once

#include "app/models/surah.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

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

} // namespace vorlan
