/*
 * Keeps stored files whole on disk. A write goes to a temporary file beside the target and takes
 * the target's name only at commit, so a reader finds the old content or the new. AtomicFile has
 * two paths, chosen by ExistingLink: one leaves the work to m_followed, the other makes, syncs and
 * renames the temporary by hand. Temporaries left behind are recognised by their name and removed
 * by StoreLock when it gets the lock exclusively.
 */
#include "app/core/files.h"

#include "app/core/errors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vorlan {

namespace {
Error fileError(const QString &path, const QString &reason) {
    return Error(path + QStringLiteral(": ") + reason);
}

// AtomicFile's file beside "name" is ".name." and six letters or digits (mkostemp's template).
constexpr QLatin1String kTemporarySuffix(".XXXXXX");

// Read by hand: every start sweeps the stores before its first frame, and a pattern there would
// page in and run the regular expression compiler for this alone.
bool isPartialFileName(const QString &name) {
    // This is where the suffix has to begin; below 2 there is no room for the leading dot and one
    // character of name. ".a.txt.Ab3xY9" has 13 characters, so dot is 6, the character there is a
    // dot and the six after it are letters or digits: a match.
    const qsizetype dot = name.size() - kTemporarySuffix.size();
    if (dot < 2 || !name.startsWith(u'.') || name.at(dot) != u'.' ||
        QStringView(name).left(dot).contains(u'\n'))
        return false;
    const auto letterOrDigit = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    };
    return std::all_of(name.begin() + dot + 1, name.end(), letterOrDigit);
}

mode_t currentUmask() {
    // The only way to read it is to set it; put straight back.
    const mode_t mask = ::umask(0022);
    ::umask(mask);
    return mask;
}
} // namespace

QString appDataDirectory(const QString &support, const QString &relative) {
    const QString base =
        support.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : support;
    if (base.isEmpty())
        throw Error("no application-support directory");
    const QString path = QDir(base).filePath(relative);
    if (!QDir(path).exists() && !QDir().mkpath(path))
        throw fileError(path, QStringLiteral("cannot create the directory"));
    return path;
}

AtomicFile::AtomicFile(const QString &path, ExistingLink existing)
    : m_path(path), m_existing(existing), m_followed(path) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::isOpen() const {
    return m_existing == ExistingLink::Follow ? m_followed.isOpen() : m_temporary.isOpen();
}

QString AtomicFile::errorString() const {
    return m_existing == ExistingLink::Follow ? m_followed.errorString() : m_temporary.errorString();
}

// Opening again while the by-hand temporary is open does nothing, so a second one is not made.
void AtomicFile::open() {
    if (m_existing == ExistingLink::Follow) {
        if (!m_followed.open(QIODevice::WriteOnly))
            throw fileError(m_path, m_followed.errorString());
        return;
    }
    if (isOpen())
        return;
    const QFileInfo info(m_path);
    // The temporary lies in the target's own directory because rename(2) cannot cross file
    // systems.
    QByteArray name = QFile::encodeName(
        QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + kTemporarySuffix));
    // mkostemp writes the name it chose back into the buffer, which is decoded below for the later
    // rename or unlink.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw fileError(m_path, QString::fromLocal8Bit(std::strerror(errno)));
    // A file replaced in place keeps its mode, as an editor's save would; a new one gets the usual.
    struct stat existing {};
    // With a umask of 0022 a new file gets 0666 & ~0022 = 0644. lstat looks at a link itself, so a
    // link's target does not lend its mode.
    mode_t mode = 0666 & ~currentUmask();
    if (::lstat(QFile::encodeName(m_path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;
    ::fchmod(fd, mode);
    m_temporaryPath = QFile::decodeName(name);
    // AutoCloseHandle passes the descriptor to the QFile only once open succeeds; until then it
    // has to be closed here.
    if (!m_temporary.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        dropTemporary();
        throw fileError(m_path, QStringLiteral("cannot open a file beside it"));
    }
}

bool AtomicFile::write(QByteArrayView bytes) {
    QFileDevice &file = m_existing == ExistingLink::Follow ? static_cast<QFileDevice &>(m_followed)
                                                           : static_cast<QFileDevice &>(m_temporary);
    // A short write counts as a failure.
    return file.isOpen() && file.write(bytes.data(), bytes.size()) == bytes.size();
}

void AtomicFile::commit() {
    if (m_existing == ExistingLink::Follow) {
        // commit() syncs the file to disk before the rename.
        if (!m_followed.isOpen() || !m_followed.commit())
            throw fileError(m_path, m_followed.errorString());
        return;
    }
    if (!m_temporary.isOpen())
        throw fileError(m_path, QStringLiteral("not open for writing"));
    // flush() empties Qt's buffer into the kernel and fsync() sends that to disk. Both come before
    // the rename, or a crash could leave the target's name on incomplete content.
    const bool flushed = m_temporary.flush() && ::fsync(m_temporary.handle()) == 0;
    const QString reason = flushed ? QString() : m_temporary.errorString();
    m_temporary.close();
    if (!flushed) {
        dropTemporary();
        throw fileError(m_path, reason);
    }
    // rename(2) takes the name itself: a link there is replaced, never followed.
    if (::rename(QFile::encodeName(m_temporaryPath).constData(), QFile::encodeName(m_path).constData()) !=
        0) {
        // errno is read before dropTemporary(), whose unlink could overwrite it.
        const QString failure = QString::fromLocal8Bit(std::strerror(errno));
        dropTemporary();
        throw fileError(m_path, failure);
    }
    // The temporary's name no longer exists; with the path cleared, the destructor's discard() has
    // nothing to unlink.
    m_temporaryPath.clear();
}

void AtomicFile::discard() {
    if (m_existing == ExistingLink::Follow) {
        if (!m_followed.isOpen())
            return;
        m_followed.cancelWriting();
        m_followed.commit(); // a cancelled write only removes its temporary file
        return;
    }
    m_temporary.close();
    dropTemporary();
}

void AtomicFile::dropTemporary() {
    if (!m_temporaryPath.isEmpty())
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
    m_temporaryPath.clear();
}

void writeFileAtomically(const QString &path, QByteArrayView bytes, ExistingLink existing) {
    AtomicFile file(path, existing);
    file.open();
    if (!file.write(bytes)) {
        const QString reason = file.errorString();
        file.discard();
        throw fileError(path, reason);
    }
    file.commit();
}

// Answers nullopt for a file that cannot be opened, is not regular or exceeds maxBytes; an empty
// file gives an empty array. O_NOFOLLOW refuses a link as the last part of the path, and
// O_NONBLOCK keeps the open from hanging on a pipe without a writer.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat status {};
    // fstat asks about the file already open, so replacing the name meanwhile cannot change the
    // answer.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes)
        return std::nullopt;
    // One byte more than its size tells a file that grows while it is read.
    QByteArray bytes = file.read(qint64(status.st_size) + 1);
    // For a file of 100 bytes, 101 are requested: getting 101 means it grew, fewer than 100 that
    // it shrank or failed to read.
    if (bytes.size() != qint64(status.st_size))
        return std::nullopt;
    return bytes;
}

// Creates the folder when it is missing, even if the answer then turns out false.
bool canWriteIn(const QString &folder, qint64 room) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs volume {};
    // f_bavail counts the blocks open to ordinary users in units of f_frsize: 1000 blocks of 4096
    // bytes make 4096000 bytes of room.
    if (::statvfs(path.constData(), &volume) != 0 || (volume.f_flag & ST_RDONLY) ||
        qint64(volume.f_bavail) * qint64(volume.f_frsize) < room)
        return false;
    // A free block count says little on every file system: a real write says it all.
    QByteArray name = path + "/.write-trial" + kTemporarySuffix.latin1();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray block(4096, '\0');
    const bool written = ::write(fd, block.constData(), size_t(block.size())) == block.size();
    ::close(fd);
    ::unlink(name.constData());
    return written;
}

// A holder that gets the lock exclusively knows no other holder is active, so the temporaries it
// finds belong to no holder's running write. It sweeps, then shares the lock for the rest of its
// life. Anyone else skips the sweep and just takes a share.
StoreLock::StoreLock(const QString &lockPath, const QStringList &sweptRoots) {
    const QFileInfo info(lockPath);
    if (lockPath.isEmpty() || !QDir().mkpath(info.absolutePath()))
        return;
    m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return;
    if (sweptRoots.isEmpty() || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // A signal can interrupt the wait, which then starts again.
        while (::flock(m_fd, LOCK_SH) != 0 && errno == EINTR) {
        }
        return;
    }
    for (const QString &root : sweptRoots) {
        if (root.isEmpty())
            continue;
        QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QFileInfo file = files.fileInfo();
            // isFile() follows links, hence the separate test that leaves links alone.
            if (file.isFile() && !file.isSymLink() && isPartialFileName(file.fileName()) &&
                QFile::remove(path))
                ++m_removed;
        }
    }
    // Others wait in their own flock(LOCK_SH) until this one is shared.
    ::flock(m_fd, LOCK_SH);
}

// Closing the descriptor releases the lock; the lock file itself stays for the next holder.
StoreLock::~StoreLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace vorlan
