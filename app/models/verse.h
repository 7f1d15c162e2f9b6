#pragma once

#include <QMetaType>
#include <QString>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

namespace vorlan {

// One verse of a reciter's playlist.
class Verse {
    Q_GADGET
    QML_VALUE_TYPE(verse)
    Q_PROPERTY(qint64 verseNumber READ verseNumber CONSTANT)
    Q_PROPERTY(QString audioUrl READ audioUrl CONSTANT)
    Q_PROPERTY(qint64 surahNumber READ surahNumber CONSTANT)
public:
    Verse() = default;
    Verse(qint64 verseNumber, QString audioUrl, qint64 surahNumber);

    // "verseNumber" and "audioUrl" are required; the surah number comes from the caller, since the
    // playlist answer names it once for all its verses.
    static Verse fromJson(const nlohmann::ordered_json &json, qint64 surahNumber);

    qint64 verseNumber() const { return m_verseNumber; }
    const QString &audioUrl() const { return m_audioUrl; }
    qint64 surahNumber() const { return m_surahNumber; }

private:
    qint64 m_verseNumber = 0;
    QString m_audioUrl;
    qint64 m_surahNumber = 0;
};

} // namespace vorlan
