#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace vorlan {

// Where a copied text goes; the system clipboard unless a test brings its own.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QCoro::Task<void> setText(QString text) = 0;

    static Clipboard &system();
};

} // namespace vorlan
