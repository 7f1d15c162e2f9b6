#pragma once

#include <QDir>
#include <QString>

#include <unistd.h>

namespace vorlan::test {

// Where a test leaves its screenshots, made on first use: the folder the runner names for this
// run, else one per ctest run (the test's parent), so that two runs of one build never share one.
// A folder found here is handed on to the programs a test starts.
inline QString artifactsDir(const QString &sub = {}) {
    QString dir = qEnvironmentVariable("VORLAN_TEST_ARTIFACTS_DIR");
    if (dir.isEmpty()) {
        dir = QStringLiteral(VORLAN_TEST_ARTIFACTS_ROOT "/run-%1").arg(getppid());
        qputenv("VORLAN_TEST_ARTIFACTS_DIR", dir.toLocal8Bit());
    }
    if (!sub.isEmpty())
        dir += QLatin1Char('/') + sub;
    QDir().mkpath(dir);
    return dir;
}

} // namespace vorlan::test
