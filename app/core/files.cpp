#include "app/core/files.h"

#include "app/core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlan {

namespace {
Error fileError(const QString &path, const QString &reason) {
    return Error(path + QStringLiteral(": ") + reason);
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

void AtomicFile::open() {
    if (m_existing == ExistingLink::Follow) {
        if (!m_followed.open(QIODevice::WriteOnly))
            throw fileError(m_path, m_followed.errorString());
        return;
    }
    if (isOpen())
        return;
    const QFileInfo info(m_path);
    QByteArray name = QFile::encodeName(
        QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw fileError(m_path, QString::fromLocal8Bit(std::strerror(errno)));
    // A file replaced in place keeps its mode, as an editor's save would; a new one gets the usual.
    struct stat existing {};
    mode_t mode = 0666 & ~currentUmask();
    if (::lstat(QFile::encodeName(m_path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;
    ::fchmod(fd, mode);
    m_temporaryPath = QFile::decodeName(name);
    if (!m_temporary.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        dropTemporary();
        throw fileError(m_path, QStringLiteral("cannot open a file beside it"));
    }
}

bool AtomicFile::write(QByteArrayView bytes) {
    QFileDevice &file = m_existing == ExistingLink::Follow ? static_cast<QFileDevice &>(m_followed)
                                                           : static_cast<QFileDevice &>(m_temporary);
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
        const QString failure = QString::fromLocal8Bit(std::strerror(errno));
        dropTemporary();
        throw fileError(m_path, failure);
    }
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
