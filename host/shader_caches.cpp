/*
 * Switches off the on-disk shader caches of Mesa and Qt together when a write check on Mesa's
 * folder fails.
 */
#include "host/shader_caches.h"

#include "app/core/files.h"
#include "app/core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace vorlan::host {
namespace {

// Room for Mesa's index and a few entries beside it.
constexpr qint64 kShaderCacheRoom = 32LL * 1024 * 1024;

} // namespace

void leaveShaderCachesOffAFullDisk() {
    // The generic cache folder does not contain the application's name, so it can be asked for
    // before the application object exists.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString mesa = qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DIR")
                             ? QDir(cache).filePath(QStringLiteral("mesa_shader_cache"))
                             : qEnvironmentVariable("MESA_SHADER_CACHE_DIR");
    if (canWriteIn(mesa, kShaderCacheRoom))
        return;
    logLine(QStringLiteral("[startup] no room for shader caches in ") + mesa +
            QStringLiteral(": they stay off"));
    // Mesa versions differ in which name they read, so both are set.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("MESA_GLSL_CACHE_DISABLE", "true");
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

} // namespace vorlan::host
