#pragma once

#include "app/core/clock.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>

namespace vorlan {

// Fires at each whole minute of the clock. Prayer times are whole minutes, so the next prayer,
// its countdown and the passed marks change only then, and a screen that redraws on each firing
// follows the clock without asking for new times.
class MinuteTicker : public QObject {
    Q_OBJECT
public:
    explicit MinuteTicker(Clock &clock, QObject *parent = nullptr);
    ~MinuteTicker() override;

Q_SIGNALS:
    void ticked();

private:
    QCoro::Task<void> run(std::shared_ptr<bool> alive);

    Clock &m_clock;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vorlan
