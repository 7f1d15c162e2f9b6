/*
 * Pure rules behind notifications: ids, time texts, picture extensions, splitting of the
 * announcement stream and reading of stored alarms. The functions depend on their arguments alone;
 * only EventStreamLineReader keeps state, namely the unfinished line and whether the last byte was
 * a CR. Its pieces must therefore be passed to take() in the order in which they arrived.
 */
#include "app/services/notification_rules.h"

#include "app/core/errors.h"
#include "app/core/json_reader.h"

#include <QStringDecoder>

#include <string>

namespace vorlan {

namespace notif {

int prayerNotificationId(const QDateTime &dateTime, const QString &prayerName) {
    const QString name = prayerName.toLower();
    int code = 0;
    if (name == QLatin1String("fajr"))
        code = 1;
    else if (name == QLatin1String("dhuhr"))
        code = 2;
    else if (name == QLatin1String("asr"))
        code = 3;
    else if (name == QLatin1String("maghrib"))
        code = 4;
    else if (name == QLatin1String("isha"))
        code = 5;
    else if (name == QLatin1String("jumu'ah") || name == QLatin1String("jumuah"))
        code = 6;
    // The item's own calendar date, in the zone it carries.
    const QDate date = dateTime.date();
    // Builds the decimal digits year, month, day and code: Asr on day 5 of month 3 in 2030 gives
    // 203003053. An unknown name ends in 0, so two unknown names on one day share an id.
    return ((date.year() * 100 + date.month()) * 100 + date.day()) * 10 + code;
}

QString instantText(const QDateTime &dateTime) {
    // Converts to UTC first, which makes the appended Z true: 15:30:00 at +03:00 becomes
    // 12:30:00Z. Fractions of a second are dropped.
    return dateTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

} // namespace notif

namespace notif {

int stableNotificationId(const QString &text) {
    // This is 32-bit FNV-1a over the UTF-8 bytes; the unsigned multiplication is meant to wrap.
    quint32 hash = 2166136261u;
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise extend their
        // sign into the upper bits and change the id.
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    // Clearing the top bit keeps the id from being negative.
    return int(hash & 0x7fffffffu);
}

QString pictureExtension(const QByteArray &contentType, const QString &path) {
    const QString type = QString::fromLatin1(contentType).toLower();
    const QString lowerPath = path.toLower();
    // The first match wins, whether by type or by path: a path ending in ".png" gives ".png" even
    // when the type says image/webp.
    if (type.contains(QLatin1String("image/png")) || lowerPath.endsWith(QLatin1String(".png")))
        return QStringLiteral(".png");
    if (type.contains(QLatin1String("image/webp")) || lowerPath.endsWith(QLatin1String(".webp")))
        return QStringLiteral(".webp");
    if (type.contains(QLatin1String("image/gif")) || lowerPath.endsWith(QLatin1String(".gif")))
        return QStringLiteral(".gif");
    if (type.contains(QLatin1String("image/heic")) || type.contains(QLatin1String("image/heif")))
        return QStringLiteral(".heic");
    return QStringLiteral(".jpg");
}

bool isEventStreamDataLine(QStringView line) {
    return line.startsWith(QLatin1String("data:"));
}

void EventStreamLineReader::keep(QByteArrayView bytes) {
    // Checked before appending, so the held line cannot grow past the limit; a line of exactly
    // kMaxLineBytes still passes.
    if (m_open.size() + bytes.size() > kMaxLineBytes) {
        m_open.clear();
        throw FormatError("an announcement stream line is longer than " + std::to_string(kMaxLineBytes) +
                          " bytes");
    }
    m_open.append(bytes);
}

// A line ends at LF, CR or CRLF, and empty lines are returned too. The CR flag lasts between
// calls: "a" and CR in one piece, then LF, "b" and LF in the next, give "a" and "b" with no empty
// line between them.
QStringList EventStreamLineReader::take(QByteArrayView piece) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char c = piece.at(i);
        if (c != '\n' && c != '\r') {
            m_lastWasCr = false;
            continue;
        }
        if (c == '\n' && m_lastWasCr) {
            // The LF of a CRLF whose CR ended the line already.
            m_lastWasCr = false;
            start = i + 1;
            continue;
        }
        keep(piece.sliced(start, i - start));
        // Stateless makes a character cut off at the end of the line an error instead of something
        // to be continued.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(m_open);
        // Emptied before the error check, so a bad line does not run into the next one.
        m_open.clear();
        if (decoder.hasError())
            throw FormatError("the announcement stream is not UTF-8");
        lines.append(line);
        m_lastWasCr = c == '\r';
        start = i + 1;
    }
    // A line still open may end in the middle of a character; only a complete one is judged.
    keep(piece.sliced(start));
    return lines;
}

QList<ScheduledAlarm> readScheduledAlarms(const QString &text) {
    QList<ScheduledAlarm> alarms;
    JsonReader::Json list;
    try {
        list = JsonReader::decode(text.toUtf8(), "scheduled prayer alarms");
    } catch (const FormatError &) {
        // Text that is not JSON counts as no alarms, just like JSON that is not an array.
        return alarms;
    }
    if (!list.is_array())
        return alarms;
    for (const JsonReader::Json &entry : list) {
        // Only an integer id is required; 5.5 or "5" drops the entry. The contains() test must
        // come first, since indexing a constant object with a missing key is undefined.
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer())
            continue;
        ScheduledAlarm alarm;
        alarm.id = entry["id"].get<int>();
        // A missing or wrongly typed name or time leaves that field at its default and keeps the
        // alarm.
        if (entry.contains("name") && entry["name"].is_string())
            alarm.name = QString::fromStdString(entry["name"].get<std::string>());
        if (entry.contains("at") && entry["at"].is_string())
            alarm.at = QString::fromStdString(entry["at"].get<std::string>());
        alarms.append(alarm);
    }
    return alarms;
}

} // namespace notif

} // namespace vorlan
