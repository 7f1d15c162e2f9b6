/*
 * Makes tajweed-marked text out of a surah's built-in Arabic, and wraps such text in JSON shaped
 * like the service's answer. The verses are read from the offline store, marked one at a time
 * under a shared piece counter, and kept in maps ordered by verse number. A surah without a
 * built-in reading passes through as an empty map.
 */
#include "bench/tajweed_markup.h"

#include "app/services/offline_reading_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <qcoro/qcorotask.h>

namespace vorlan::bench {
namespace {

// The marks that stay with their letter; a dagger alef is a letter of its own here, as the service
// marks it apart.
bool isMark(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x064B && u <= 0x065F) || (u >= 0x06D6 && u <= 0x06ED);
}
// Unicode has two signs for it: the common sukun and the small high form used in Quran texts.
bool isSukun(QChar c) {
    return c == QChar(0x0652) || c == QChar(0x06E1);
}
bool isSunLetter(QChar c) {
    static const QString sun = QStringLiteral(u"تثدذرزسشصضطظلن");
    return sun.contains(c);
}
bool isQalqalah(QChar c) {
    static const QString letters = QStringLiteral(u"قطبجد");
    return letters.contains(c);
}

} // namespace

QMap<int, QString> builtinVerses(int surah) {
    QMap<int, QString> out;
    const std::optional<OfflineReadingStore::Json> reading =
        QCoro::waitFor(OfflineReadingStore::instance().getReadingJson(QString(), surah));
    if (!reading)
        return out;
    // A missing number counts as 0 and a missing text as empty; a repeated number replaces the
    // earlier verse.
    for (const auto &verse : reading->value("verses", OfflineReadingStore::Json::array()))
        out.insert(verse.value("verseNumber", 0),
                   QString::fromStdString(verse.value("arabicText", std::string())));
    return out;
}

QString markTajweed(const QString &verse, int &nextId) {
    QString out;
    out.reserve(verse.size() * 3 / 2);
    // With nextId at 7, a numbered piece of code h opens with "[h:7[" and leaves nextId at 8; an
    // unnumbered n opens with "[n[".
    const auto piece = [&](QStringView code, QStringView letters, bool numbered) {
        out += u'[';
        out += code;
        if (numbered)
            out += u':' + QString::number(nextId++);
        out += u'[';
        out += letters;
        out += u']';
    };
    // The marks that follow a letter, and where they end.
    const auto marksAfter = [&](qsizetype at) {
        // Starting one past the letter makes every step of the main loop advance, even over a
        // space or a stray mark.
        qsizetype end = at + 1;
        while (end < verse.size() && isMark(verse[end]))
            ++end;
        return end;
    };
    for (qsizetype i = 0; i < verse.size();) {
        const QChar c = verse[i];
        const qsizetype end = marksAfter(i);
        const QStringView letter = QStringView(verse).sliced(i, end - i);
        // The sukun has to be the last mark: a letter and its sukun give a length of 2 and pass, a
        // bare letter fails.
        const bool atRest = end - i >= 2 && isSukun(verse[end - 1]);
        const bool doubled = letter.contains(QChar(0x0651));
        if (c == QChar(0x0671)) {
            piece(u"h", letter, true);
            // The definite article's bare lam is silent before a sun letter, though not in the name
            // of Allah.
            const qsizetype lamEnd = end < verse.size() ? marksAfter(end) : end;
            // With alef wasla, lam and sheen at 0, 1 and 2, end is 1 and lamEnd is 2, so the lam
            // gets its own piece and the loop resumes at 2. A lam carrying a mark makes lamEnd 3
            // and is left for the next pass.
            if (lamEnd == end + 1 && lamEnd < verse.size() && verse[end] == QChar(0x0644) &&
                verse[lamEnd] != QChar(0x0644) && isSunLetter(verse[lamEnd])) {
                piece(u"l", QStringView(verse).sliced(end, 1), false);
                i = lamEnd;
                continue;
            }
        } else if (c == QChar(0x0670) ||
                   ((c == QChar(0x064A) || c == QChar(0x0648)) && end == i + 1 && i > 0 &&
                    (verse[i - 1] == QChar(0x0650) || verse[i - 1] == QChar(0x064F)))) {
            // A dagger alef, or a bare ya after kasrah or waw after dammah: a madd.
            const bool long_ = letter.contains(QChar(0x0653));
            // The madda sign decides first. A ya or waw gets here only without marks, so just a
            // dagger alef can become m.
            piece(long_ ? u"m" : c == QChar(0x0670) ? u"n" : u"p", letter, false);
        } else if ((c == QChar(0x0646) || c == QChar(0x0645)) && doubled) {
            piece(u"g", letter, true);
        } else if (isQalqalah(c) && atRest) {
            piece(u"q", letter, true);
        } else {
            out += letter;
        }
        i = end;
    }
    return out;
}

QMap<int, QString> markedSurah(int surah) {
    QMap<int, QString> out;
    // One counter runs through the whole surah, in ascending verse order, so no two pieces share
    // an identifier.
    int id = 1;
    const QMap<int, QString> verses = builtinVerses(surah);
    for (auto verse = verses.cbegin(); verse != verses.cend(); ++verse)
        out.insert(verse.key(), markTajweed(verse.value(), id));
    return out;
}

QByteArray tajweedAnswer(int surah, const QMap<int, QString> &verses) {
    QJsonArray ayahs;
    for (auto verse = verses.cbegin(); verse != verses.cend(); ++verse)
        ayahs.append(
            QJsonObject{{"number", verse.key()}, {"numberInSurah", verse.key()}, {"text", verse.value()}});
    const QJsonObject data{{"number", surah}, {"ayahs", ayahs}};
    return QJsonDocument(QJsonObject{{"code", 200}, {"status", "OK"}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

} // namespace vorlan::bench
