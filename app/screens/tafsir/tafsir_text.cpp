#include "app/screens/tafsir/tafsir_text.h"

#include <QRegularExpression>

namespace vorlan {
namespace {

QStringList trimmedPieces(const QStringList &pieces) {
    QStringList out;
    for (const QString &piece : pieces) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

// Without the Unicode option \s would miss white space beyond ASCII, such as no-break spaces.
constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

} // namespace

QList<TafsirStep> buildExplanationSteps(const QString &text, bool arabic) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {{1, QStringLiteral("Explanation is not available yet.")}};
    static const QRegularExpression blankLine(QStringLiteral("\\n\\s*\\n+"), kUnicode);
    const QStringList paragraphs = trimmedPieces(trimmed.split(blankLine));
    const QStringList chunks = paragraphs.size() > 1 ? paragraphs : splitLongText(trimmed, arabic);
    QList<TafsirStep> steps;
    for (qsizetype i = 0; i < chunks.size(); ++i)
        steps.append({int(i + 1), chunks[i]});
    return steps;
}

QStringList splitLongText(const QString &text, bool arabic) {
    static const QRegularExpression arabicEnds(QStringLiteral(u"(?<=[\\.\u061F!])\\s+"), kUnicode);
    static const QRegularExpression otherEnds(QStringLiteral("(?<=[\\.!?;:])\\s+"), kUnicode);
    const QStringList sentences = trimmedPieces(text.split(arabic ? arabicEnds : otherEnds));
    if (sentences.size() < 2)
        return splitByLength(text, arabic ? 260 : 220);
    const qsizetype limit = arabic ? 300 : 240;
    QStringList chunks;
    QString buffer;
    for (const QString &sentence : sentences) {
        // The joining space counts.
        const qsizetype prospective =
            buffer.isEmpty() ? sentence.size() : buffer.size() + 1 + sentence.size();
        if (prospective > limit && !buffer.isEmpty()) {
            chunks << buffer.trimmed();
            buffer.clear();
        }
        if (!buffer.isEmpty())
            buffer += QLatin1Char(' ');
        buffer += sentence;
    }
    if (!buffer.isEmpty())
        chunks << buffer.trimmed();
    return chunks;
}

QStringList splitByLength(const QString &text, int length) {
    QStringList pieces;
    if (length <= 0)
        return trimmedPieces({text});
    for (qsizetype at = 0; at < text.size(); at += length)
        pieces << text.mid(at, length);
    return trimmedPieces(pieces);
}

} // namespace vorlan
