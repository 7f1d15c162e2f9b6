#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The fixed rules of the notification service: ids, texts of instants, picture names and the
// announcement stream's lines.
namespace vorlan {

namespace notif {
// The alarm id of a prayer moment: its own calendar date, then the prayer's code digit.
int prayerNotificationId(const QDateTime &dateTime, const QString &prayerName);
// An instant as the keys and log lines write it: UTC, to the second, the same in every run.
QString instantText(const QDateTime &dateTime);
// FNV-1a (32 bit) over the UTF-8 text, masked to a non-negative 31-bit number.
int stableNotificationId(const QString &text);
// The extension of a downloaded picture, from its content type and the fetched address's path.
QString pictureExtension(const QByteArray &contentType, const QString &path);
// Whether the event-stream line asks for a poll.
bool isEventStreamDataLine(QStringView line);
// Splits what the stream sends into lines ending in LF, CR or CRLF, piece by piece: each byte is
// looked at once, and only the line still open is kept.
class EventStreamLineReader {
public:
    // Far above any line the backend sends; a stream that never ends its line is dropped here.
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    // The lines that this piece ends. Throws FormatError for a line that is not UTF-8 or that grows
    // past kMaxLineBytes.
    QStringList take(QByteArrayView piece);

private:
    void keep(QByteArrayView bytes);

    QByteArray m_open;
    bool m_lastWasCr = false;
};

// A prayer alarm an earlier sync scheduled, as the preference store keeps it.
struct ScheduledAlarm {
    int id = 0;
    QString name;
    QString at;
};
// The stored list's text read back; a damaged entry is skipped and a damaged list reads as none.
QList<ScheduledAlarm> readScheduledAlarms(const QString &text);
} // namespace notif

} // namespace vorlan
