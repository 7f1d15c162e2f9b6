#pragma once

#include "app/core/clock.h"

#include <QObject>

namespace vorlan {

// Fires at each whole minute of the clock. Prayer times are whole minutes, so the next prayer,
// its countdown and the passed marks change only then, and a screen that redraws on each firing
// follows the clock without asking for new times.
class MinuteTicker : public QObject {
    Q_OBJECT
public:
    explicit MinuteTicker(Clock &clock, QObject *parent = nullptr);

Q_SIGNALS:
    void ticked();

private:
    void arm();

    Clock &m_clock;
};

} // namespace vorlan
