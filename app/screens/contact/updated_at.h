#pragma once

#include <QString>
#include <QTimeZone>

namespace vorlan {

// The date of an "updated at" text as the contact and donation screens show it: the untrimmed
// text read as an ISO-8601 date or date-time (its zone honoured; without one, a time of `zone`),
// then written as yyyy-MM-dd in `zone`; "recently" when it is no such date.
QString formatUpdatedAt(const QString &text, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace vorlan
