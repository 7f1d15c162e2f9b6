/*
 * Tests how the app writes files so that a reader finds the old or the new content, not a
 * half-written one. The work goes through AtomicFile: open() starts a hidden partial file beside
 * the target, commit() puts it in place, and discard() or destruction drops it. Partial files left
 * by killed processes are swept by StoreLock, and only when nobody else holds the lock. Tests work
 * in a fresh temporary directory and often compare its complete listing, which is how a stray
 * partial file would be found.
 */
#include "app/core/errors.h"
#include "app/core/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlan {
namespace {

QByteArray readAll(const QString &path) {
    QFile file(path);
    // An unreadable file gives a marker instead of empty bytes, so a missing file cannot pass as
    // one that was correctly emptied.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes directly with QFile to set the scene without the code under test. The ASSERT inside needs
// a void function, and its failure ends this helper, not the calling test.
void writePlain(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct FilesTest : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QStringList entries() const {
        // Hidden brings in partial files, whose names begin with a dot, and System brings in links
        // that point at nothing. Without these two a leftover would escape the listing.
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
        // Clears the result of the case before; "new file" depends on there being no target.
        QFile::remove(target);
        if (!c.before.isEmpty())
            writePlain(target, c.before);
        writeFileAtomically(target, c.after);
        EXPECT_EQ(readAll(target), c.after) << c.name;
        EXPECT_EQ(entries(), QStringList{"file.bin"}) << c.name;
    }
}

// An existing link at the target's name is itself replaced by a regular file. Writing through it
// would change a file somewhere else, so the content behind the link is checked as well.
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

TEST_F(FilesTest, ALinkPlantedWhileTheFileIsWrittenIsReplacedOrFollowedAsAsked) {
    const struct {
        const char *name;
        ExistingLink mode;
        bool dangling;        // the link points at nothing
        bool linkStays;       // the name is still a link afterwards
        QByteArray elsewhere; // what the link's target holds afterwards; empty: not there
    } cases[] = {
        {"replaced", ExistingLink::Replace, false, false, "keep me"},
        {"replaced, dangling", ExistingLink::Replace, true, false, {}},
        {"followed", ExistingLink::Follow, false, true, "ours"},
    };
    for (const auto &c : cases) {
        const QString outside = path(QStringLiteral("outside.txt"));
        const QString target = path(QStringLiteral("target.png"));
        QFile::remove(outside);
        // Removing a link takes away the link and not the file behind it, which is why both names
        // are cleared.
        QFile::remove(target);
        if (!c.dangling)
            writePlain(outside, "keep me");
        AtomicFile file(target, c.mode);
        // In Follow mode the link is made after the object but before open(), so the place to
        // write is settled no earlier than open(). In Replace mode the target's name is still free
        // at that point.
        if (c.mode == ExistingLink::Follow) {
            ASSERT_TRUE(QFile::link(outside, target)) << c.name;
        }
        file.open();
        // Planted after the writer looked: only the final rename may decide.
        if (c.mode == ExistingLink::Replace) {
            ASSERT_TRUE(QFile::link(outside, target)) << c.name;
        }
        ASSERT_TRUE(file.write("ours")) << c.name;
        // The rename swaps the name itself and does not look through a link, so the planted link
        // disappears and its target stays untouched, or stays absent in the dangling case.
        file.commit();
        EXPECT_EQ(QFileInfo(target).isSymLink(), c.linkStays) << c.name;
        EXPECT_EQ(readAll(target), "ours") << c.name;
        if (c.elsewhere.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(outside)) << c.name;
        else
            EXPECT_EQ(readAll(outside), c.elsewhere) << c.name;
        QStringList expected{"outside.txt", "target.png"};
        if (!QFileInfo::exists(outside))
            expected = QStringList{"target.png"};
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), expected) << c.name;
    }
}

TEST_F(FilesTest, ADroppedWriteLeavesTheTargetAsItWas) {
    const QString target = path(QStringLiteral("audio.mp3"));
    writePlain(target, "old recording");
    for (const ExistingLink mode : {ExistingLink::Replace, ExistingLink::Follow}) {
        {
            AtomicFile file(target, mode);
            file.open();
            ASSERT_TRUE(file.write("half a new"));
            // An explicit discard and plain destruction without commit must end alike: old content
            // kept, no partial file left over. The second is the path taken when an exception or a
            // dropped coroutine unwinds the writer.
            file.discard();
        }
        {
            AtomicFile file(target, mode); // gone before commit, as when its task is dropped
            file.open();
            ASSERT_TRUE(file.write("another half"));
        }
        EXPECT_EQ(readAll(target), "old recording");
        EXPECT_EQ(entries(), QStringList{"audio.mp3"});
    }
}

TEST_F(FilesTest, AFileThatCannotBeWrittenNamesItsPath) {
    const QString target = path(QStringLiteral("missing/dir/file.txt"));
    try {
        writeFileAtomically(target, "x");
        FAIL() << "wrote into a missing directory";
    } catch (const Error &e) {
        // The message starts with the path the caller asked for, not the hidden partial name, so a
        // log line points to the file that matters.
        EXPECT_TRUE(e.message().startsWith(target)) << e.message().toStdString();
    }
}

TEST_F(FilesTest, TheDataDirectoryIsMadeOnce) {
    const QString made = appDataDirectory(dir.path(), QStringLiteral("vorlan_cache/audio"));
    EXPECT_EQ(made, path(QStringLiteral("vorlan_cache/audio")));
    EXPECT_TRUE(QFileInfo(made).isDir());
    // Asking again for a directory that exists is no error and gives the same path, so callers
    // need not check first.
    EXPECT_EQ(appDataDirectory(dir.path(), QStringLiteral("vorlan_cache/audio")), made);
    // A plain file where the directory should be: no directory can be had.
    writePlain(path(QStringLiteral("blocked")), "x");
    EXPECT_THROW(appDataDirectory(dir.path(), QStringLiteral("blocked/readings")), Error);
}

// A partial file as a killed process leaves it: a child starts writing and is killed mid-way.
QString partialFileOfAKilledWriter(const QString &target) {
    int ready[2];
    // The pipe tells the parent when the child has its partial file open. Killing it on a guess of
    // time could come before the file exists.
    if (::pipe(ready) != 0)
        return {};
    // A real process is needed here: SIGKILL runs no destructors, so AtomicFile gets no chance to
    // clean up, as it would if the object were merely dropped in this process.
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile file(target);
        file.open();
        file.write("half a recording");
        [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child's byte arrives. The kill and the wait after it make sure the child is
    // gone before the directory is searched.
    [[maybe_unused]] const ssize_t n = ::read(ready[0], &byte, 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    const QFileInfo info(target);
    const QStringList left = info.dir().entryList({QLatin1Char('.') + info.fileName() + QStringLiteral(".*")},
                                                  QDir::Files | QDir::Hidden);
    // The partial file carries a dot, the target's name, another dot and a generated ending. Any
    // count other than one gives an empty string, which callers take as a failed setup.
    return left.size() == 1 ? info.dir().filePath(left.first()) : QString();
}

TEST_F(FilesTest, APartialFileIsRemovedOnlyWhenNoOtherProcessWritesTheStores) {
    const QString audio = appDataDirectory(dir.path(), QStringLiteral("vorlan_cache/audio"));
    const QString stores = path(QStringLiteral("vorlan_cache"));
    const QString lock = path(QStringLiteral(".stores.lock"));
    const QString partial = partialFileOfAKilledWriter(QDir(audio).filePath(QStringLiteral("abc.wav")));
    ASSERT_FALSE(partial.isEmpty());
    // Names that only look alike, and what the stores keep.
    const QStringList kept = {QStringLiteral("abc.wav"), QStringLiteral(".abc.wav.X27"),
                              QStringLiteral("abc.wav.X272na"), QStringLiteral(".X272na")};
    for (const QString &name : kept)
        writePlain(QDir(audio).filePath(name), "kept");
    const QString outside = path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    writePlain(QDir(outside).filePath(QStringLiteral(".elsewhere.json.Ab12Cd")), "not ours");
    // The file behind this link has the full form of a partial name, so it survives only if the
    // sweep stays out of linked directories.
    ASSERT_TRUE(QFile::link(outside, QDir(audio).filePath(QStringLiteral("linked"))));

    {
        const StoreLock running(lock); // another process of the app, still writing
        // Both locks are held at once, so the lock is shared among running copies. What the second
        // lacks is being alone, and for that reason it leaves the partial file, which the first
        // might still be writing.
        const StoreLock second(lock, {stores});
        EXPECT_TRUE(second.held());
        EXPECT_EQ(second.removed(), 0);
        EXPECT_TRUE(QFileInfo::exists(partial));
    }
    // The scope above has released both locks, so this one is alone and may sweep. The partial
    // file lies in a subdirectory of the given store, so the sweep has to go down into it.
    const StoreLock alone(lock, {stores});
    EXPECT_TRUE(alone.held());
    EXPECT_EQ(alone.removed(), 1);
    EXPECT_FALSE(QFileInfo::exists(partial));
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(QDir(audio).filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(outside).filePath(QStringLiteral(".elsewhere.json.Ab12Cd"))));
    // Held now: a later start beside this one sweeps nothing.
    const QString another = partialFileOfAKilledWriter(QDir(audio).filePath(QStringLiteral("def.wav")));
    // A temporary lock taken while alone is still held: it finds company and removes nothing,
    // although a real leftover is there.
    EXPECT_EQ(StoreLock(lock, {stores}).removed(), 0);
    EXPECT_TRUE(QFileInfo::exists(another));
}

TEST_F(FilesTest, WithoutALockFileNothingIsSwept) {
    const QString partial = partialFileOfAKilledWriter(path(QStringLiteral("schedule.json")));
    ASSERT_FALSE(partial.isEmpty());
    writePlain(path(QStringLiteral("blocked")), "x");
    // The parent of the lock file is a plain file, so the lock cannot be created. Without it there
    // is no way to know whether another process is writing, so the sweep is skipped although the
    // directory does hold a partial file.
    const StoreLock lock(path(QStringLiteral("blocked/.stores.lock")), {dir.path()});
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(QFileInfo::exists(partial));
}

} // namespace
} // namespace vorlan
