#include "app/core/files.h"

#include "app/core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlan {

namespace {
Error fileError(const QString &path, const QString &reason) {
    return Error(path + QStringLiteral(": ") + reason);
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

AtomicFile::AtomicFile(const QString &path) : m_path(path), m_file(path) {}

void AtomicFile::open() {
    // QSaveFile writes to the target of a link; a link of this name is none of ours.
    if (QFileInfo(m_path).isSymLink() && !QFile::remove(m_path))
        throw fileError(m_path, QStringLiteral("cannot replace the link"));
    if (!m_file.open(QIODevice::WriteOnly))
        throw fileError(m_path, m_file.errorString());
}

bool AtomicFile::write(QByteArrayView bytes) {
    return m_file.isOpen() && m_file.write(bytes.data(), bytes.size()) == bytes.size();
}

void AtomicFile::commit() {
    // commit() syncs the file to disk before the rename.
    if (!m_file.isOpen() || !m_file.commit())
        throw fileError(m_path, m_file.errorString());
}

void AtomicFile::discard() {
    if (!m_file.isOpen())
        return;
    m_file.cancelWriting();
    m_file.commit(); // a cancelled write only removes its temporary file
}

void writeFileAtomically(const QString &path, QByteArrayView bytes) {
    AtomicFile file(path);
    file.open();
    if (!file.write(bytes)) {
        const QString reason = file.errorString();
        file.discard();
        throw fileError(path, reason);
    }
    file.commit();
}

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
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes)
        return std::nullopt;
    // One byte more than its size tells a file that grows while it is read.
    QByteArray bytes = file.read(qint64(status.st_size) + 1);
    if (bytes.size() != qint64(status.st_size))
        return std::nullopt;
    return bytes;
}

} // namespace vorlan
