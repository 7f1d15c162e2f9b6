#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vorlan {

// One numbered explanation step of a tafsir text.
struct TafsirStep {
    int number = 0;
    QString text;
    friend bool operator==(const TafsirStep &, const TafsirStep &) = default;
};

// The text cut into steps: by blank-line paragraphs when there are several, else by sentences
// packed into chunks, else by length; never empty.
QList<TafsirStep> buildExplanationSteps(const QString &text, bool arabic);
// Sentences (". ؟ !" for Arabic, ". ! ? ; :" otherwise) packed to 300 / 240 code units; fewer than
// two sentences: pieces of 260 / 220.
QStringList splitLongText(const QString &text, bool arabic);
// Consecutive pieces of `length` code units, each trimmed, empty ones dropped.
QStringList splitByLength(const QString &text, int length);

} // namespace vorlan
