/*
 * Picks the path of a module by probing two places relative to the executable, in order.
 */
#include "host/plugins/lazy_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vorlan::plugins {

QString lazyModulePath(const QString &fileName, const QString &buildPath) {
    const QDir executableDir(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {executableDir.filePath(fileName),
                                     executableDir.filePath(QStringLiteral("../lib/vorlan/") + fileName)}) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    // Not checked for existence, so a missing module shows only when loading it fails.
    return buildPath;
}

} // namespace vorlan::plugins
