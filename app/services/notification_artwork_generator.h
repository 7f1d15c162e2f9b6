#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QPainter;
class QColor;

namespace vorlan {

// Draws the 512 × 512 picture the system's now-playing display shows for a recitation: the
// surah's Arabic and English names and its number over a gradient in the player's colours.
class NotificationArtworkGenerator {
public:
    static constexpr int kSize = 512;

    // "<English name or VORLAN>:<reciter or Reciter>", both trimmed.
    static QString paletteSeedForNowPlaying(const QString &surahNameEn, const QString &reciterName);
    // Throws Error("PNG encode returned null") when the picture cannot be encoded.
    static QByteArray renderPngBytes(const QString &seed, const QString &arabicName,
                                     const QString &englishName, int surahNumber);
    // Writes the picture to the temporary directory under a name fixed by the four inputs,
    // replacing an older file of that name, and answers its file URL. Throws on failure.
    static QUrl renderToTempFile(const QString &seed, const QString &arabicName, const QString &englishName,
                                 int surahNumber);
    // "vorlan_notif_art_<first 24 hex digits of SHA-256 of seed|arabic|english|number>.png"
    static QString fileNameFor(const QString &seed, const QString &arabicName, const QString &englishName,
                               int surahNumber);

private:
    static void drawGoldFlourish(QPainter &painter, double width, double height, const QColor &accent);
};

} // namespace vorlan
