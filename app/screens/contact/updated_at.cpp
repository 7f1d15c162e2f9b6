/*
 * Reads the text as a date-time, or failing that as a bare date, and takes the day after moving to
 * the zone: 23:30Z on May 1 is May 2 at UTC+2.
 */
#include "app/screens/contact/updated_at.h"

#include <QDateTime>

namespace vorlan {

QString formatUpdatedAt(const QString &text, const QTimeZone &zone) {
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        // A date alone is midnight of that day.
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid())
            return QStringLiteral("recently");
        moment = QDateTime(day, QTime(0, 0), Qt::LocalTime);
    }
    // Swaps the zone but keeps the clock reading.
    if (moment.timeSpec() == Qt::LocalTime)
        moment = QDateTime(moment.date(), moment.time(), zone);
    return moment.toTimeZone(zone).date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace vorlan
