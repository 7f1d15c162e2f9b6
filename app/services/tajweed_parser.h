#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorlan {

// One piece of a verse drawn in one style.
struct TajweedRun {
    QString text;
    std::optional<QColor> colour; // none: the base style

    bool operator==(const TajweedRun &) const = default;
};

// Splits one verse's tajweed markup into styled pieces. A marked piece is "[", a rule code, an
// optional ":" and an ignored identifier, a second "[", the letters and "]"; everything else is
// plain text. Positions count UTF-16 units. Malformed markup never fails: a piece that never opens
// its letters drops the rest of the text, one that never closes runs to the end. No run is empty;
// empty markup gives no runs.
QList<TajweedRun> parseTajweed(const QString &markup);

// The colour of a rule code (one letter, case-sensitive), or none for any other code.
std::optional<QColor> _colorForRule(QStringView code);

} // namespace vorlan
