/*
 * Checks an icon built from a map of side length to PNG path. The fixture writes solid-colour
 * squares into a temporary directory, and the tests read the colour back from the drawn pixmaps to
 * learn which file was used.
 */
#include "host/window_icon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

namespace vorlan::host {
namespace {

// Three sizes, each filled with a colour of its own, so that a picture tells which file it came from.
class SizedFilesIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with files
        // missing.
        ASSERT_TRUE(dir.isValid());
        for (const auto &[side, colour] : kFiles) {
            QImage image(side, side, QImage::Format_ARGB32);
            image.fill(colour);
            const QString path = dir.filePath(QStringLiteral("%1.png").arg(side));
            ASSERT_TRUE(image.save(path));
            files.insert(side, path);
        }
    }

    static constexpr std::pair<int, Qt::GlobalColor> kFiles[] = {
        {16, Qt::red}, {32, Qt::green}, {64, Qt::blue}};
    QTemporaryDir dir;
    QMap<int, QString> files;
};

TEST_F(SizedFilesIconTest, OffersEveryFilesSize) {
    const QIcon icon = iconFromSizedFiles(files);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}}));
    EXPECT_TRUE(iconFromSizedFiles({}).isNull());
}

TEST_F(SizedFilesIconTest, DrawsEachSizeFromTheNearestFileNotSmaller) {
    // 24 lies between two files and takes the 32 one, scaled down. 128 exceeds the largest file,
    // so the 64 one is scaled up.
    const struct {
        int asked;
        Qt::GlobalColor from;
    } cases[] = {{16, Qt::red}, {24, Qt::green}, {32, Qt::green}, {64, Qt::blue}, {128, Qt::blue}};
    const QIcon icon = iconFromSizedFiles(files);
    for (const auto &c : cases) {
        const QImage image = icon.pixmap(QSize(c.asked, c.asked)).toImage();
        EXPECT_EQ(image.size(), QSize(c.asked, c.asked)) << c.asked;
        EXPECT_EQ(image.pixelColor(c.asked / 2, c.asked / 2), QColor(c.from)) << c.asked;
    }
}

} // namespace
} // namespace vorlan::host
