#include "host/plugins/pictures_folder_photo_library.h"

#include "platform/platform_error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace vorlan::plugins {
namespace {
// Far more than any album holds pictures of one verse; it only bounds the search.
constexpr int kMaxSuffix = 10000;

// A name is one path segment: separators and the special names would reach outside the album.
QString safeSegment(const QString &name) {
    QString segment = name;
    segment.replace(QLatin1Char('/'), QLatin1Char('-'));
    segment.remove(QChar(0));
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
        segment = QStringLiteral("picture");
    return segment;
}
} // namespace

PicturesFolderPhotoLibrary::PicturesFolderPhotoLibrary(QString picturesRoot, QObject *parent)
    : PhotoLibrary(parent), m_root(std::move(picturesRoot)) {
    if (m_root.isEmpty())
        m_root = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (m_root.isEmpty())
        m_root = QDir::home().filePath(QStringLiteral("Pictures"));
}

QCoro::Task<bool> PicturesFolderPhotoLibrary::requestAddPermission() {
    // A folder of the user's own needs no grant.
    co_return true;
}

QCoro::Task<QString> PicturesFolderPhotoLibrary::addImage(QByteArray png, QString name, QString album) {
    // A fresh account may have no pictures folder yet.
    const QString folder = QDir(m_root).filePath(safeSegment(album));
    if (!QDir().mkpath(folder))
        throw platform::PlatformError(QStringLiteral("album"),
                                      folder + QStringLiteral(": cannot create the album folder"));
    const QString base = safeSegment(name);
    for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
        const QString fileName =
            suffix == 1 ? base + QStringLiteral(".png") : base + QStringLiteral("-%1.png").arg(suffix);
        const QString path = QDir(folder).filePath(fileName);
        QFile file(path);
        // NewOnly: a name taken meanwhile is refused, never replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            throw platform::PlatformError(QStringLiteral("write"),
                                          path + QStringLiteral(": ") + file.errorString());
        }
        if (file.write(png) != png.size() || !file.flush()) {
            const QString reason = file.errorString();
            file.close();
            file.remove();
            throw platform::PlatformError(QStringLiteral("write"), path + QStringLiteral(": ") + reason);
        }
        file.close();
        co_return path;
    }
    throw platform::PlatformError(QStringLiteral("full"), folder + QStringLiteral(": no free picture name"));
}

} // namespace vorlan::plugins
