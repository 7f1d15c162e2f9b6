#pragma once

#include "app/core/log.h"

#include <QPluginLoader>
#include <QString>

namespace vorlan::plugins {

// Where a module that a plug-in loads at its first use lies: beside the executable (the build
// tree), else in "../lib/vorlan" from it (an installed prefix), else at `buildPath`, for test
// programs that run from elsewhere in the build tree.
QString lazyModulePath(const QString &fileName, const QString &buildPath);

// The module at `path`, loaded through `loader`, or null after a log line that `what` is
// unavailable and why. Qt keeps a loaded plug-in library for the process.
template <typename Module>
Module *loadLazyModule(QPluginLoader &loader, const QString &path, const QString &what) {
    loader.setFileName(path);
    auto *module = qobject_cast<Module *>(loader.instance());
    if (!module)
        logLine(what + QStringLiteral(" unavailable: ") + loader.errorString());
    return module;
}

} // namespace vorlan::plugins
