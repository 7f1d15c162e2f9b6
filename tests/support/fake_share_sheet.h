#pragma once

#include "platform/platform_error.h"
#include "platform/share_sheet.h"

#include "test_gate.h"

#include <QPointer>

namespace vorlan::test {

// Records what is shared; a gate holds a share, a failing gate makes it fail.
class FakeShareSheet : public platform::ShareSheet {
    Q_OBJECT
public:
    struct Shared {
        QString text;
        QList<platform::SharedFile> files;
    };
    QList<Shared> shared;
    int started = 0;
    QPointer<TestGate> gate;

    QCoro::Task<void> share(QString text, QList<platform::SharedFile> files) override {
        ++started;
        if (QPointer<TestGate> held = gate) {
            co_await held->wait();
            if (held && held->failure())
                throw platform::PlatformError(*held->failure(), QStringLiteral("cannot share"));
        }
        shared.append({text, files});
    }
};

} // namespace vorlan::test
