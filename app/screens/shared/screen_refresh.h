#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

namespace vorlan {

class AsyncValueBase;

// A screen's pull refresh of the one holder it shows: it says while the holder computes again,
// and a pull while it does starts nothing.
class HolderRefresh : public QObject {
    Q_OBJECT
public:
    // `changed` runs each time `running` turns.
    explicit HolderRefresh(std::function<void()> changed) : m_changed(std::move(changed)) {}

    bool running() const { return m_running; }
    // Runs the refresh without awaiting it, unless one runs; failures are the holder's to show.
    void start(AsyncValueBase *holder, const QString &logTag);
    // Nothing for no holder.
    QCoro::Task<void> run(AsyncValueBase *holder);

private:
    void setRunning(bool running);

    std::function<void()> m_changed;
    bool m_running = false;
};

} // namespace vorlan
