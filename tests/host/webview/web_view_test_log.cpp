/*
 * Installs a Qt message handler that stores each message under a lock and then passes it on;
 * readers get a copy of the list.
 */
#include "web_view_test_log.h"

#include <QMutex>
#include <QtGlobal>

namespace vorlan::test {
namespace {

QMutex mutex;
QStringList messages;
QtMessageHandler previous = nullptr;

void record(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    {
        // Released before forwarding, so the previous handler runs unlocked.
        QMutexLocker lock(&mutex);
        messages << message;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

void recordQtMessages() {
    previous = qInstallMessageHandler(record);
}

QStringList recordedQtMessages() {
    QMutexLocker lock(&mutex);
    return messages;
}

} // namespace vorlan::test
