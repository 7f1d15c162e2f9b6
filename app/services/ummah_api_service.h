#pragma once

#include <qcoro/qcorotask.h>

namespace vorlan {

// The client of the prayer-time, location and tafsir services.
class UmmahApiService {
public:
    // Fills the response cache with this month's and next month's prayer calendar. Completes at
    // once until the prayer-time client is built.
    QCoro::Task<void> prewarmPrayerCalendarCache() { co_return; }
};

} // namespace vorlan
