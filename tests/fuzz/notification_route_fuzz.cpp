// A notification's payload or a vorlan:// link, as text from outside, mapped to an in-app route and
// matched against the route table.

#include "app/app_router.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString payload = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QString> route = vorlan::routeForNotificationPayload(payload);
    if (!route)
        return 0;
    // Every route the mapping gives is a location inside the app.
    if (!route->startsWith(QLatin1Char('/'))) {
        std::fprintf(stderr, "route outside the app: %s\n", route->toStdString().c_str());
        std::abort();
    }
    const vorlan::RoutePage page = vorlan::AppRouter::match(*route);
    vorlan::indexForLocation(page.location);
    return 0;
}
