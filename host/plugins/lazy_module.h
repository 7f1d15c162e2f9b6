#pragma once

#include <QString>

namespace vorlan::plugins {

// Where a module that a plug-in loads at its first use lies: beside the executable (the build
// tree), else in "../lib/vorlan" from it (an installed prefix), else at `buildPath`, for test
// programs that run from elsewhere in the build tree.
QString lazyModulePath(const QString &fileName, const QString &buildPath);

} // namespace vorlan::plugins
