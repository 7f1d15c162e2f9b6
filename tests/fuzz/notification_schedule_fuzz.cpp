// The persisted notification schedule, as bytes found in the data directory, through its reader;
// whatever reads must write back to the same requests.

#include "host/plugins/notification_schedule.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto requests = vorlan::plugins::NotificationSchedule::parse(bytes);
    if (!requests)
        return 0;
    const QByteArray written = vorlan::plugins::NotificationSchedule::serialize(*requests);
    const auto again = vorlan::plugins::NotificationSchedule::parse(written);
    if (!again || *again != *requests) {
        std::fprintf(stderr, "the schedule does not read back as written\n");
        std::abort();
    }
    return 0;
}
