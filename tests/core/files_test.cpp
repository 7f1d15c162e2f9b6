#include "app/core/errors.h"
#include "app/core/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writePlain(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct FilesTest : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }
};

TEST_F(FilesTest, AWriteReplacesWhatWasThereAndLeavesNothingBeside) {
    const struct {
        const char *name;
        QByteArray before; // empty: no file yet
        QByteArray after;
    } cases[] = {
        {"new file", {}, "fresh"},
        {"replaced", "older and longer", "new"},
        {"emptied", "something", ""},
    };
    for (const auto &c : cases) {
        const QString target = path(QStringLiteral("file.bin"));
        QFile::remove(target);
        if (!c.before.isEmpty())
            writePlain(target, c.before);
        writeFileAtomically(target, c.after);
        EXPECT_EQ(readAll(target), c.after) << c.name;
        EXPECT_EQ(entries(), QStringList{"file.bin"}) << c.name;
    }
}

TEST_F(FilesTest, ALinkIsReplacedNotWrittenThrough) {
    const QString outside = path(QStringLiteral("outside.txt"));
    writePlain(outside, "keep me");
    const QString target = path(QStringLiteral("target.txt"));
    ASSERT_TRUE(QFile::link(outside, target));
    writeFileAtomically(target, "ours");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readAll(target), "ours");
    EXPECT_EQ(readAll(outside), "keep me");
}

TEST_F(FilesTest, ADroppedWriteLeavesTheTargetAsItWas) {
    const QString target = path(QStringLiteral("audio.mp3"));
    writePlain(target, "old recording");
    {
        AtomicFile file(target);
        file.open();
        ASSERT_TRUE(file.write("half a new"));
        file.discard();
    }
    {
        AtomicFile file(target); // gone before commit, as when its task is dropped
        file.open();
        ASSERT_TRUE(file.write("another half"));
    }
    EXPECT_EQ(readAll(target), "old recording");
    EXPECT_EQ(entries(), QStringList{"audio.mp3"});
}

TEST_F(FilesTest, AFileThatCannotBeWrittenNamesItsPath) {
    const QString target = path(QStringLiteral("missing/dir/file.txt"));
    try {
        writeFileAtomically(target, "x");
        FAIL() << "wrote into a missing directory";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(target)) << e.message().toStdString();
    }
}

TEST_F(FilesTest, TheDataDirectoryIsMadeOnce) {
    const QString made = appDataDirectory(dir.path(), QStringLiteral("vorlan_cache/audio"));
    EXPECT_EQ(made, path(QStringLiteral("vorlan_cache/audio")));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(appDataDirectory(dir.path(), QStringLiteral("vorlan_cache/audio")), made);
    // A plain file where the directory should be: no directory can be had.
    writePlain(path(QStringLiteral("blocked")), "x");
    EXPECT_THROW(appDataDirectory(dir.path(), QStringLiteral("blocked/readings")), Error);
}

} // namespace
} // namespace vorlan
