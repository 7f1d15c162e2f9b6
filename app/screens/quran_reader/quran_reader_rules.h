#pragma once

#include "app/models/quran_reading.h"
#include "app/services/tajweed_parser.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

#include <array>
#include <functional>
#include <optional>

// The reader's rules that do not need a window: scripts and their families, the Basmala, the
// verse texts with their colours and markers, and the sizes of the Arabic page.

namespace vorlan {

// The Arabic scripts, in the order the script sheet lists them; stored by `name`.
enum class QuranFont {
    kfgqpcHafs,
    amiriQuran,
    arabQuranIslamic,
    indoPak,
    notoNaskhArabic,
    scheherazadeNew,
    tajweed
};

struct QuranFontInfo {
    QuranFont font;
    const char *name;
    // The family key the app's Quran fonts answer to (quran_fonts.h maps it to a real family).
    const char *familyKey;
    const char *label;
    const char *description;
    const char *badge;
};

const std::array<QuranFontInfo, 7> &quranFontTable();
const QuranFontInfo &quranFontInfo(QuranFont font);
// The member whose name is exactly `name`, none otherwise.
std::optional<QuranFont> quranFontNamed(const QString &name);

// The six family keys without the chosen one, in their order.
QStringList _quranFontFallbackFamilies(const QString &chosenKey);
// The chosen key followed by its fallbacks.
QStringList quranFontFamilyKeys(QuranFont font);
// The Basmala glyph's keys, whatever script is chosen.
QStringList basmalaFamilyKeys();

inline const QString kBasmalaGlyph = QStringLiteral(u"\uFDFD");

// ---- The Basmala ----
// The reader's own rules, apart from the spotlight's detector of the same phrase.
namespace reader {
QString _normalizeArabicPhrase(const QString &text);
QString _normalizeArabicWord(const QString &word);
bool _startsWithBasmala(const QString &text);
QString _stripLeadingBasmala(const QString &text);
bool _shouldRenderSurahBasmala(const QuranReading &reading);
QString _displayArabicVerseText(const QuranReading &reading, const QString &text, qint64 verseNumber);
bool _shouldHideVerseAfterBasmalaSplit(const QuranReading &reading, const QuranVerseReading &verse);
} // namespace reader

// ---- Verse texts ----

// Arabic-Indic digits U+0660..U+0669; any other character of the decimal form is dropped.
QString _toArabicDigits(qint64 number);
// A space, U+06DD, the number in Arabic-Indic digits and a space.
QString verseEndMarker(qint64 number);

// One piece of a marked-up verse: its text and, for a tajweed rule, its colour.
using ColouredRun = TajweedRun;
using TajweedParse = std::function<QList<ColouredRun>(const QString &)>;

// A text with the parts that are not drawn in the base colour. `colours` hold tajweed colours;
// `markers` are the end-of-verse markers (smaller, in the accent colour). Ranges never overlap.
struct ArabicTextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    QColor colour; // unset for a marker: the accent of the theme draws it
    friend bool operator==(const ArabicTextRange &, const ArabicTextRange &) = default;
};
struct ArabicText {
    Q_GADGET
    QML_VALUE_TYPE(arabicText)
    Q_PROPERTY(QString text MEMBER text)
public:
    QString text;
    QList<ArabicTextRange> colours;
    QList<ArabicTextRange> markers;
    bool isEmpty() const { return text.isEmpty(); }
    friend bool operator==(const ArabicText &, const ArabicText &) = default;
};

// The text a verse shows: its tajweed source parsed when there is one (the Basmala cut from what
// the parse leaves, the runs kept from the word after it), else the display text of its Arabic.
ArabicText verseArabicText(const QuranReading &reading, const QuranVerseReading &verse,
                           const std::optional<QString> &tajweedSource, const TajweedParse &parse);
// The whole Arabic page: every shown verse followed by its marker.
ArabicText arabicPageText(const QuranReading &reading, const QMap<int, QString> *tajweed,
                          const TajweedParse &parse);

// ---- Sizes ----

struct ArabicPageMetrics {
    int baseSize = 28;
    double lineHeight = 1.74;
    friend bool operator==(const ArabicPageMetrics &, const ArabicPageMetrics &) = default;
};
ArabicPageMetrics arabicPageMetrics(qreal width);
inline constexpr double kMarkerScale = 0.72;
inline constexpr int kVerseCardArabicSize = 30;
inline constexpr double kVerseCardLineHeight = 1.8;

// ---- The content below the top of the screen ----

struct ReaderContentElement {
    enum class Kind { SurahHero, Basmala, ArabicPage, VerseCard, NextSurah, Gap };
    Kind kind;
    int verseIndex = -1; // VerseCard: the verse's place in the reading
    int basmalaSize = 0; // Basmala: the glyph size
    int surahNumber = 0; // NextSurah
    bool hasPrevious = false, hasNext = false;
    friend bool operator==(const ReaderContentElement &, const ReaderContentElement &) = default;
};
QList<ReaderContentElement> readerContent(const QuranReading &reading, bool arabicLanguage);

} // namespace vorlan
