#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

namespace vorlan {

// One line on the debug console; lines carry their area prefix, such as "[startup] ". Each area logs
// under its own category, "vorlan.<area>" ("vorlan" for a line without a prefix), so
// QT_LOGGING_RULES="vorlan.player.debug=false" silences one area.
void logLine(const QString &line);
// The same line under an area given apart from the text.
void logLine(QStringView area, const QString &line);

// The category of a line: the one of its "[area] " prefix, or "vorlan".
const QLoggingCategory &logCategoryOf(const QString &line);

// Tests read every line instead of the console, whatever the rules; an empty sink restores the console.
void setLogSinkForTests(std::function<void(const QString &)> sink);

} // namespace vorlan
