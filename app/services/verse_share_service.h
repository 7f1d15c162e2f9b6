#pragma once

#include "app/models/quran_reading.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

class QPainter;

namespace vorlan {

// The six colours of one verse picture, in the table's order.
struct SharePalette {
    QRgb backgroundStart;
    QRgb backgroundMiddle;
    QRgb panel;
    QRgb accent;
    QRgb secondAccent;
    QRgb highlight;
};

// A text block fitted into its box: the size it ended at and its lines, the last one cut with
// "..." when the text ran past the line limit.
struct FittedText {
    QFont font;
    bool rightToLeft = false;
    qreal size = 0;
    qreal lineHeight = 0;
    QStringList lines;
    // The widest line: the block is centred on that width.
    qreal width = 0;
    qreal height = 0;
    bool truncated = false;
};

// Where the verse picture's moving parts go for one verse.
struct VerseCardLayout {
    int paletteIndex = 0;
    QPointF glowCentre;
    qreal geometryX = 0;
    FittedText arabic;
    QPointF arabicTopLeft;
    std::optional<FittedText> translation;
    // Both only with a translation.
    qreal dividerY = 0;
    QPointF translationTopLeft;
    QString metaText;
    QString badgeText;
    // The badge's text shrinks from 20 until the whole of it fits the badge.
    qreal badgeSize = 20;
    QPointF badgeTopLeft;
};

// Turns one verse of a reading into the 1080 × 1350 PNG picture that is shared or saved, names
// it, writes it for the share sheet and saves it to the photo library. The picture is an output
// format: it does not follow the app's theme.
class VerseShareService {
public:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1350;
    static inline const QString kLogoAsset = QStringLiteral(":/vorlan/assets/branding/vorlan-logo.png");
    static inline const QString kAlbum = QStringLiteral("VORLAN");
    static inline const QString kEncodeFailure = QStringLiteral("Could not encode verse card image.");

    static VerseShareService &instance();

    static const std::array<SharePalette, 4> &palettes();

    // The PNG bytes. Drawn and encoded on a worker thread, so the caller's event loop runs on
    // meanwhile. Throws when the logo cannot be read or decoded, or the encoder gives nothing.
    // `arabicFamily` is the registered family that stands for "ArabQuranIslamic".
    QCoro::Task<QByteArray> renderCard(QuranReading reading, QuranVerseReading verse,
                                       QString arabicFamily = QStringLiteral("ArabQuranIslamic"));
    // The same picture drawn where it is called; `logo` as decoded from the asset.
    static QImage paintCard(const QuranReading &reading, const QuranVerseReading &verse, const QImage &logo,
                            const QString &arabicFamily);
    static VerseCardLayout layoutCard(const QuranReading &reading, const QuranVerseReading &verse,
                                      const QString &arabicFamily);

    // "vorlan-<slug of nameEn>-<verse>" and the same with ".png".
    static QString slug(const QString &nameEn);
    static QString _baseName(const QuranReading &reading, const QuranVerseReading &verse);
    static QString fileName(const QuranReading &reading, const QuranVerseReading &verse);

    // Writes the picture as `fileName` into the temporary directory, replacing what is there under
    // that name (a link is replaced, never written through); answers the file's path.
    QCoro::Task<QString> writeTempFile(QByteArray png, QuranReading reading, QuranVerseReading verse);
    // Adds the picture to the album "VORLAN" of the photo library; its failure passes on.
    QCoro::Task<void> saveToGallery(QByteArray png, QuranReading reading, QuranVerseReading verse);

    // The text as one line within the width: the words past it are left out, with no ellipsis.
    static QString _singleLine(const QString &text, const QFont &font, qreal maxWidth);
    // Fits the text from `startSize` down by 2 to `smallestSize`; see the picture's rules.
    static FittedText _fitText(const QString &text, int maxLines, bool rightToLeft, QFont font, qreal width,
                               qreal heightLimit, qreal lineFactor, qreal startSize, qreal smallestSize);

    // Test seams; an empty text restores the default.
    void setLogoAssetForTesting(const QString &path);
    void setTemporaryDirectoryForTesting(const QString &directory);

private:
    VerseShareService() = default;

    QString m_logoAsset;
    QString m_temporaryDirectory;
};

} // namespace vorlan
