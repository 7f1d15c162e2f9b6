/*
 * Runs the pictures-folder library and the desktop share sheet against real files in a temporary
 * directory and the clipboard of the running application. Their calls return tasks that
 * test::runTask drives to a result, and a failed task surfaces there as a thrown
 * platform::PlatformError. The clipboard and the URL handlers belong to the whole process, so a
 * test that relies on them sets them up before sharing.
 */
#include "host/plugins/desktop_share_sheet.h"
#include "host/plugins/pictures_folder_photo_library.h"
#include "platform/platform_error.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vorlan::plugins {
namespace {

// The PNG signature followed by plain text, which no decoder would accept as a picture. Since the
// results are compared byte for byte, the bytes have to pass through without being decoded or
// re-encoded.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray("picture bytes");

TEST(PicturesFolderPhotoLibrary, AddsIntoTheAlbumFolderAndNeverReplaces) {
    test::TempDir dir;
    // The pictures folder itself is missing, as on a fresh account.
    PicturesFolderPhotoLibrary library(dir.file("Pictures"));
    EXPECT_TRUE(test::runTask(library.requestAddPermission()));

    const QString album = dir.file("Pictures/VORLAN");
    // Order matters, because all cases write into one album: the second and third names are taken
    // by then and get -2 and -3.
    const struct {
        QByteArray bytes;
        const char *name;
        const char *expectedFile;
    } cases[] = {
        {kPng, "vorlan-al-fatihah-5", "vorlan-al-fatihah-5.png"},
        {kPng + "2", "vorlan-al-fatihah-5", "vorlan-al-fatihah-5-2.png"},
        {kPng + "3", "vorlan-al-fatihah-5", "vorlan-al-fatihah-5-3.png"},
        {kPng, "vorlan-an-nas-1", "vorlan-an-nas-1.png"},
        // A name cannot leave the album.
        {kPng, "../outside", "..-outside.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expectedFile);
        const QString saved = test::runTask(library.addImage(c.bytes, QString::fromUtf8(c.name), "VORLAN"));
        EXPECT_EQ(saved, QDir(album).filePath(QString::fromUtf8(c.expectedFile)));
        EXPECT_EQ(test::readFile(saved), c.bytes);
    }
    // Read again after the loop, since each round checks only the file it has just saved.
    EXPECT_EQ(test::readFile(QDir(album).filePath("vorlan-al-fatihah-5.png")), kPng) << "the first stays";
    // Where "../outside" would land if it were resolved from the album folder.
    EXPECT_FALSE(QFile::exists(dir.file("Pictures/outside.png")));
}

TEST(PicturesFolderPhotoLibrary, AReadOnlyPicturesFolderFails) {
    // Permission bits do not stop root, so the writes expected to fail would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    test::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("Pictures")));
    // Mode 0500 allows listing and entering but not creating, so the album folder cannot be made.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("Pictures")).constData(), 0500), 0);
    PicturesFolderPhotoLibrary library(dir.file("Pictures"));
    EXPECT_THROW(test::runTask(library.addImage(kPng, "vorlan-x-1", "VORLAN")), platform::PlatformError);
    // A read-only album folder fails the same way.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("Pictures")).constData(), 0700), 0);
    ASSERT_TRUE(QDir().mkpath(dir.file("Pictures/VORLAN")));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("Pictures/VORLAN")).constData(), 0500), 0);
    EXPECT_THROW(test::runTask(library.addImage(kPng, "vorlan-x-1", "VORLAN")), platform::PlatformError);
    ::chmod(QFile::encodeName(dir.file("Pictures/VORLAN")).constData(), 0700);
}

// Qt calls a URL handler by its slot name, hence a QObject with a slot, and the moc include at the
// end.
class OpenCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> seen;
public Q_SLOTS:
    void handle(const QUrl &url) { seen << url; }
};

TEST(DesktopShareSheet, PutsThePictureItsAddressAndTheTextOnTheClipboardThenOpensTheFile) {
    test::TempDir dir;
    const QString path = dir.file("vorlan-al-fatihah-5.png");
    test::writeFile(path, kPng);
    OpenCatcher catcher;
    // Registered before sharing, so the file URL reaches the catcher instead of a desktop viewer.
    QDesktopServices::setUrlHandler("file", &catcher, "handle");
    DesktopShareSheet sheet;
    test::runTask(sheet.share("Al-Fatihah • Ayah 5", {{path, "image/png", "vorlan-al-fatihah-5.png"}}));
    QDesktopServices::unsetUrlHandler("file");

    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->data("image/png"), kPng);
    EXPECT_EQ(held->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(held->text(), QString::fromUtf8("Al-Fatihah • Ayah 5"));
    EXPECT_EQ(catcher.seen, QList<QUrl>{QUrl::fromLocalFile(path)});
}

TEST(DesktopShareSheet, APictureThatCannotBeReadFailsAndLeavesTheClipboardAlone) {
    test::TempDir dir;
    // Known text put there first shows whether the failed share touched the clipboard.
    QGuiApplication::clipboard()->setText("kept");
    DesktopShareSheet sheet;
    EXPECT_THROW(test::runTask(sheet.share("text", {{dir.file("gone.png"), "image/png", "gone.png"}})),
                 platform::PlatformError);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

} // namespace
} // namespace vorlan::plugins

#include "photo_and_share_plugins_test.moc"
