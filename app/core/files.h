#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorlan {

// A directory under the app's own data directory, made when missing: `support` when given (tests
// point it at a temporary directory), else the system's application-data location. Throws Error when
// there is no such location or the directory cannot be made.
QString appDataDirectory(const QString &support, const QString &relative);

// What a write does with a symbolic link that holds the target's name.
enum class ExistingLink {
    // The link is replaced by the new file and what it points at stays as it was: a unique file
    // beside the name, then rename(2) onto the name. For names in shared folders such as the
    // temporary one, where anyone may plant a link, at any moment.
    Replace,
    // The new file lands where the link points, and the link stays.
    Follow,
};

// A file written beside its target and renamed over it on commit, after it is on disk: a reader sees
// the old file or the new one whole, never a part. Until commit nothing of it shows; a file dropped
// uncommitted leaves the target as it was.
class AtomicFile {
public:
    explicit AtomicFile(const QString &path, ExistingLink existing = ExistingLink::Replace);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Throws Error naming the path when the file cannot be opened for writing.
    void open();
    bool isOpen() const;
    // False when the bytes could not all be written; errorString() says why.
    bool write(QByteArrayView bytes);
    // Throws Error naming the path when the file cannot be put into place.
    void commit();
    // Drops what was written; the target stays as it was.
    void discard();
    QString errorString() const;
    const QString &path() const { return m_path; }

private:
    void dropTemporary();

    QString m_path;
    ExistingLink m_existing;
    QSaveFile m_followed; // Follow
    QFile m_temporary;    // Replace: the unique file beside the name
    QString m_temporaryPath;
};

// The whole contents at once, as AtomicFile writes them.
void writeFileAtomically(const QString &path, QByteArrayView bytes,
                         ExistingLink existing = ExistingLink::Replace);

// The bytes of a regular file of at most `maxBytes`, or none. Links are not followed and nothing
// else is read: a FIFO would block the caller and a device may never end. The check is made on the
// opened file itself, so the name cannot be swapped between the check and the read, and a file that
// changes size while it is read gives none.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

// Whether a new file can be made and written in the folder (made when missing), with at least
// `room` bytes free beside it: false on a full or read-only file system. The trial file goes again.
bool canWriteIn(const QString &folder, qint64 room = 0);

// Every process of the app that writes its stores (the window, a notification's delivery, a start
// beside another one without a session bus) holds this lock shared for its life. A process that
// finds no other holder knows no one writes the stores, and so may remove the partial files that
// AtomicFile leaves behind when its process dies in the middle of a write.
class StoreLock {
public:
    // Joins the holders of the lock file `lockPath`, waiting while a process sweeps. With no other
    // holder, first removes the partial files under each of `sweptRoots`, at any depth. Without a
    // lock file (a read-only home), nothing is swept and nothing is held.
    explicit StoreLock(const QString &lockPath, const QStringList &sweptRoots = {});
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    bool held() const { return m_fd >= 0; }
    // How many partial files the sweep removed.
    int removed() const { return m_removed; }

private:
    int m_fd = -1;
    int m_removed = 0;
};

} // namespace vorlan
