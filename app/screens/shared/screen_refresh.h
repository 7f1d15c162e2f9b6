#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

namespace vorlan {

class AsyncValueBase;

// A screen's pull refresh: it says while the refresh runs, and a pull while it does starts nothing.
class ScreenRefresh : public QObject {
    Q_OBJECT
public:
    // The refresh itself; empty when there is nothing to refresh.
    using Work = std::function<QCoro::Task<void>()>;
    // Computing one holder again, waiting for its outcome; empty for no holder.
    static Work of(AsyncValueBase *holder);

    // `changed` runs each time `running` turns.
    explicit ScreenRefresh(std::function<void()> changed) : m_changed(std::move(changed)) {}

    bool running() const { return m_running; }
    // Runs the work without awaiting it, unless a refresh runs; its failures are logged under `logTag`.
    void start(Work work, const QString &logTag);
    QCoro::Task<void> run(Work work);

private:
    void setRunning(bool running);

    std::function<void()> m_changed;
    bool m_running = false;
};

} // namespace vorlan
