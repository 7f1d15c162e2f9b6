// The notification server's signals over the bus: ActionInvoked and NotificationClosed name any
// server id and action key, mixed with the app's own notifications being shown and replaced. Each
// step's first byte chooses it; ids are small so that they meet shown ones.

#include "host/plugins/freedesktop_notifications.h"

#include "input_reader.h"

#include <QHash>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace vorlan;

using Reader = fuzz::InputReader;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Reader in(data, size);
    plugins::ShownNotifications shown;
    // What the server should still have on screen, to hold the handler to.
    QHash<uint, platform::NotificationResponse> expected;
    while (!in.atEnd()) {
        const std::uint8_t step = in.byte();
        const uint serverId = in.byte() % 8;
        switch (step % 3) {
        case 0: {
            const uint replaces = in.byte() % 8;
            const std::uint8_t id = in.byte();
            platform::NotificationResponse response{id % 2 ? std::optional<int>(id) : std::nullopt,
                                                    in.text()};
            shown.shown(serverId, replaces, response);
            if (replaces != 0)
                expected.remove(replaces);
            expected.insert(serverId, response);
            break;
        }
        case 1: {
            const QString action = in.text();
            const auto tap = shown.actionInvoked(serverId, action);
            const bool answers = expected.contains(serverId) && action == QLatin1String("default");
            if (tap.has_value() != answers || (tap && tap->payload != expected.value(serverId).payload))
                std::abort();
            break;
        }
        default: {
            const auto gone = shown.closed(serverId);
            if (gone.has_value() != expected.contains(serverId))
                std::abort();
            expected.remove(serverId);
            if (shown.closed(serverId))
                std::abort();
            break;
        }
        }
    }
    return 0;
}
