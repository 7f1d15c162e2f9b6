/*
 * Records images in memory instead of saving them, and lets a test hold or fail an addition
 * through a gate. started counts calls at entry and added lists those completed, so the two differ
 * while one is held or after it failed.
 */
#pragma once

#include "platform/photo_library.h"
#include "platform/platform_error.h"

#include "test_gate.h"

#include <QPointer>

namespace vorlan::test {

// Records what is added; a gate holds an addition, a failing gate makes it fail.
class FakePhotoLibrary : public platform::PhotoLibrary {
    Q_OBJECT
public:
    struct Added {
        QByteArray png;
        QString name;
        QString album;
    };
    int permissionRequests = 0;
    QList<Added> added;
    int started = 0;
    QPointer<TestGate> gate;

    QCoro::Task<bool> requestAddPermission() override {
        ++permissionRequests;
        co_return true;
    }
    QCoro::Task<QString> addImage(QByteArray png, QString name, QString album) override {
        ++started;
        // The local copy keeps to the same gate if the test swaps the member meanwhile. It turns
        // null if the gate is destroyed, hence the second check after the wait.
        if (QPointer<TestGate> held = gate) {
            co_await held->wait();
            if (held && held->failure())
                throw platform::PlatformError(*held->failure(), QStringLiteral("cannot save"));
        }
        added.append({png, name, album});
        co_return album + QLatin1Char('/') + name + QStringLiteral(".png");
    }
};

} // namespace vorlan::test
