#pragma once

#include <QString>

#include <functional>

namespace vorlan {

// One line on the debug console; lines carry their area prefix, such as "[startup] ".
void logLine(const QString &line);

// Tests read the lines instead of the console; an empty sink restores the console.
void setLogSinkForTests(std::function<void(const QString &)> sink);

} // namespace vorlan
