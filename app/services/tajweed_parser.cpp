/*
 * Turns one verse's marked-up text into a list of runs, each with its letters and, for a known
 * rule code, a colour. parseTajweed makes one left-to-right pass and asks _colorForRule about the
 * code of each marked piece. Plain text gathers until a "[" or the end flushes it as a run without
 * a colour.
 */
#include "app/services/tajweed_parser.h"

namespace vorlan {

std::optional<QColor> _colorForRule(QStringView code) {
    // Also turns away an empty code, so front() below has a character to read.
    if (code.size() != 1)
        return std::nullopt;
    QRgb argb = 0;
    switch (code.front().unicode()) {
    case u'h':
    case u's':
    case u'l':
        argb = 0xFFAAAAAA;
        break;
    case u'n':
        argb = 0xFF537FFF;
        break;
    case u'p':
        argb = 0xFF4050FF;
        break;
    case u'm':
        argb = 0xFF000EBC;
        break;
    case u'q':
        argb = 0xFFDD0008;
        break;
    case u'o':
        argb = 0xFF2144C1;
        break;
    case u'c':
        argb = 0xFFD500B7;
        break;
    case u'f':
        argb = 0xFF9400A8;
        break;
    case u'w':
        argb = 0xFF58B800;
        break;
    case u'i':
        argb = 0xFF26BFFD;
        break;
    case u'a':
        argb = 0xFF169777;
        break;
    case u'u':
        argb = 0xFF169200;
        break;
    case u'd':
    case u'b':
        argb = 0xFFA1A1A1;
        break;
    case u'g':
        argb = 0xFFFF7E1E;
        break;
    default:
        return std::nullopt;
    }
    return QColor::fromRgba(argb);
}

// For "a[n[bc]d" the runs are "a" plain, "bc" in the colour of n, and "d" plain.
QList<TajweedRun> parseTajweed(const QString &markup) {
    QList<TajweedRun> runs;
    const QStringView text(markup);
    const qsizetype end = text.size();
    qsizetype plainStart = 0; // where the pending plain text begins
    qsizetype p = 0;
    while (p < end) {
        if (text[p] != u'[') {
            ++p;
            continue;
        }
        if (p > plainStart)
            runs.append({text.sliced(plainStart, p - plainStart).toString(), std::nullopt});
        ++p;
        qsizetype q = p;
        // With "[h:12[" this stops at the ":" and the code is "h"; with "[h[" it stops at the
        // second "[" and the next loop has nothing to skip.
        while (q < end && text[q] != u':' && text[q] != u'[')
            ++q;
        const QStringView code = text.sliced(p, q - p);
        // Past the identifier, if any, to the "[" that opens the letters.
        while (q < end && text[q] != u'[')
            ++q;
        if (q < end)
            ++q;
        qsizetype close = text.indexOf(u']', q);
        if (close < 0)
            close = end;
        // Letters under an unknown code still make a run, only without a colour.
        if (close > q)
            runs.append({text.sliced(q, close - q).toString(), _colorForRule(code)});
        p = qMin(close + 1, end);
        plainStart = p;
    }
    if (end > plainStart)
        runs.append({text.sliced(plainStart, end - plainStart).toString(), std::nullopt});
    return runs;
}

} // namespace vorlan
