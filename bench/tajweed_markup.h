#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace vorlan::bench {

// The built-in Arabic text of a surah's verses, by verse number.
QMap<int, QString> builtinVerses(int surah);

// A verse marked up by a few of the rules the public tajweed service marks, in its format: a
// hamzat al-wasl, a silent lam of the definite article, the madd letters, the doubled noon and
// meem and the qalqalah letters at rest each become "[code:id[letters]" or "[code[letters]".
// `nextId` numbers the pieces that carry an identifier, across verses as the service does.
QString markTajweed(const QString &verse, int &nextId);

// Every verse of the surah's built-in text marked up.
QMap<int, QString> markedSurah(int surah);

// The service's answer for a surah: {"code": 200, "data": {"number", "ayahs": [...]}}.
QByteArray tajweedAnswer(int surah, const QMap<int, QString> &verses);

} // namespace vorlan::bench
