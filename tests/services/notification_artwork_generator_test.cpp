/*
 * Checks how a notification picture is made: the two names give a seed, the seed and the texts
 * give a file name, and the same inputs are drawn as a PNG that can be written to the temporary
 * directory. What is drawn is tested by comparing pixels with a picture of the same seed and no
 * texts. The areas compared are tied to the 512 by 512 layout, so moving a text in the generator
 * means moving them here too.
 */
#include "app/player_palette.h"
#include "app/services/notification_artwork_generator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using Generator = NotificationArtworkGenerator;

TEST(NotificationArtwork, SeedFallsBackPerPartAndIsTrimmed) {
    // Each part is trimmed and replaced on its own before the two are joined with a colon, so
    // "Yasin" with a blank reciter gives "Yasin:Reciter".
    const struct {
        QString surah, reciter, seed;
    } cases[] = {
        {"Al-Fatiha", "Mishary Alafasy", "Al-Fatiha:Mishary Alafasy"},
        {"  Al-Fatiha ", "\tMishary Alafasy\n", "Al-Fatiha:Mishary Alafasy"},
        {"", "Mishary Alafasy", "VORLAN:Mishary Alafasy"},
        {"   ", "Mishary Alafasy", "VORLAN:Mishary Alafasy"},
        {"Yasin", " ", "Yasin:Reciter"},
        {"", "", "VORLAN:Reciter"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Generator::paletteSeedForNowPlaying(c.surah, c.reciter), c.seed) << c.seed.toStdString();
}

TEST(NotificationArtwork, FileNameIsFixedByTheUntrimmedInputs) {
    const QString name = Generator::fileNameFor("Al-Fatiha:Reciter", "الفاتحة", "Al-Fatiha", 1);
    // Worked out again from the four inputs joined by "|", so a change of order, separator or hash
    // fails here. The name uses the first 24 of the 64 hex digits.
    const QByteArray digest =
        QCryptographicHash::hash(QString("Al-Fatiha:Reciter|الفاتحة|Al-Fatiha|1").toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex();
    EXPECT_EQ(name, "vorlan_notif_art_" + digest.left(24) + ".png");
    EXPECT_TRUE(QRegularExpression("^vorlan_notif_art_[0-9a-f]{24}\\.png$").match(name).hasMatch());

    // The same inputs must give the same name again, so nothing like a clock or a counter may
    // enter it.
    EXPECT_EQ(Generator::fileNameFor("Al-Fatiha:Reciter", "الفاتحة", "Al-Fatiha", 1), name);
    // Each variant changes one input: a trailing space, the number, a leading space, and the case
    // of a letter in the seed.
    for (const QString &other : {Generator::fileNameFor("Al-Fatiha:Reciter", "الفاتحة", "Al-Fatiha ", 1),
                                 Generator::fileNameFor("Al-Fatiha:Reciter", "الفاتحة", "Al-Fatiha", 2),
                                 Generator::fileNameFor("Al-Fatiha:Reciter", " الفاتحة", "Al-Fatiha", 1),
                                 Generator::fileNameFor("Al-Fatiha:reciter", "الفاتحة", "Al-Fatiha", 1)})
        EXPECT_NE(other, name);
}

TEST(NotificationArtwork, RendersA512SquarePngForAnyMixOfTexts) {
    const struct {
        QString arabic, english;
        int number;
    } cases[] = {
        {"الفاتحة", "Al-Fatiha", 1},
        {"", "", 0}, // nothing but the background and ornament
        {"الفاتحة الفاتحة الفاتحة الفاتحة الفاتحة الفاتحة الفاتحة الفاتحة الفاتحة",
         "An English name far too long for one line", 114},
    };
    for (const auto &c : cases) {
        const QByteArray png = Generator::renderPngBytes("Seed:Reciter", c.arabic, c.english, c.number);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        // Data that cannot be decoded gives a null image, whose size of 0 by 0 fails the next
        // check.
        const QImage image = QImage::fromData(png, "PNG");
        EXPECT_EQ(image.size(), QSize(512, 512)) << c.english.toStdString();
    }
}

TEST(NotificationArtwork, TextsAndThePaletteShowInThePicture) {
    // Both pictures use seed "A", so a pixel that differs between them comes from the texts and
    // not from the palette.
    const QImage plain = QImage::fromData(Generator::renderPngBytes("A", "", "", 0));
    const QImage named = QImage::fromData(Generator::renderPngBytes("A", "الفاتحة", "Al-Fatiha", 7));
    const QImage otherPalette = QImage::fromData(Generator::renderPngBytes("AB", "", "", 0));
    ASSERT_FALSE(plain.isNull());
    // The next comparison proves something about the palette only if the two seeds pick different
    // ones.
    ASSERT_NE(playerPaletteIndexForSeed("A"), playerPaletteIndexForSeed("AB"));
    EXPECT_NE(plain, otherPalette);
    // The number sits in the top left corner, the names in the middle band.
    const auto differs = [&](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (plain.pixel(x, y) != named.pixel(x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE(differs(QRect(28, 28, 120, 24)));
    EXPECT_TRUE(differs(QRect(40, 174, 432, 80)));
    EXPECT_TRUE(differs(QRect(40, 317, 432, 30)));
    // Rows 420 to 479 lie below both names and must stay as they are without texts.
    EXPECT_FALSE(differs(QRect(40, 420, 432, 60)));
}

TEST(NotificationArtwork, ALongArabicNameStopsAfterTwoLines) {
    const QImage plain = QImage::fromData(Generator::renderPngBytes("A", "", "", 0));
    const QString longName = QString("سورة الفاتحة ").repeated(12);
    const QImage named = QImage::fromData(Generator::renderPngBytes("A", longName, "", 0));
    // Counts rows with at least one differing pixel. The break leaves the inner loop alone, so a
    // row counts once.
    const auto differingRows = [&](int top, int bottom) {
        int rows = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != named.pixel(x, y)) {
                    ++rows;
                    break;
                }
        return rows;
    };
    // Lines of 1.15 × 66.56 from 174.08: the second ends near 327.
    EXPECT_GT(differingRows(260, 320), 20);
    // A third line would run from about 327 to 404, so text there would change rows in this range.
    EXPECT_EQ(differingRows(345, 420), 0);
}

TEST(NotificationArtwork, WritesTheFileInTheTemporaryDirectoryReplacingAnOlderOne) {
    const QString expected =
        QDir(QDir::tempPath()).filePath(Generator::fileNameFor("Yasin:Reciter", "يس", "Ya-Sin", 36));
    {
        // The inner block closes the file at its end, so the old content is on disk before the
        // generator writes to the same path.
        QFile stale(expected);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an older, broken picture");
    }
    const QUrl url = Generator::renderToTempFile("Yasin:Reciter", "يس", "Ya-Sin", 36);
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), expected);
    const QImage written(expected, "PNG");
    EXPECT_EQ(written.size(), QSize(512, 512));
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Drawing must be repeatable to the byte, and nothing of the older content may remain.
    EXPECT_EQ(file.readAll(), Generator::renderPngBytes("Yasin:Reciter", "يس", "Ya-Sin", 36));
    // Closed before removal, since some platforms refuse to delete an open file.
    file.close();
    QFile::remove(expected);
}

} // namespace
} // namespace vorlan
