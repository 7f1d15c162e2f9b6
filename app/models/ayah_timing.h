#pragma once

#include <QList>
#include <QMetaType>
#include <QVariantList>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

namespace vorlan {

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

} // namespace vorlan
