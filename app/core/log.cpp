#include "app/core/log.h"

#include <QDebug>

namespace vorlan {
namespace {
std::function<void(const QString &)> &sink() {
    static std::function<void(const QString &)> current;
    return current;
}
} // namespace

void logLine(const QString &line) {
    if (sink())
        sink()(line);
    else
        qDebug().noquote() << line;
}

void setLogSinkForTests(std::function<void(const QString &)> s) { sink() = std::move(s); }

} // namespace vorlan
