// What other programs send over the session bus: a later start's Open call to the running app,
// and the calls and property writes of a media controller on the MPRIS player. The first byte
// chooses the reader; the rest is read as the bus would hand it over.

#include "app/app_router.h"
#include "app/core/log.h"
#include "app/services/notification_rules.h"
#include "host/plugins/mpris_media_session.h"
#include "host/plugins/mpris_player_adaptor.h"
#include "host/single_instance.h"

#include "input_reader.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QDBusObjectPath>

#include <cstdint>

namespace {

using namespace vorlan;

using Reader = fuzz::InputReader;

// Receives what openRequested carries: a payload that maps to a route goes on to the route table,
// and one that maps to none ends here.
void openThroughRoutes(const QString &payload) {
    if (const std::optional<QString> route = routeForNotificationPayload(payload))
        AppRouter::match(*route);
}

void callSingleInstance(Reader &in) {
    static host::SingleInstance instance(QDBusConnection(QStringLiteral("vorlan-fuzz-no-bus")));
    // The instance outlives a single input, so the connection is made in a static initialiser that
    // runs once. Connecting on each call would run the handler once more for every earlier input.
    static const bool connected = [] {
        QObject::connect(&instance, &host::SingleInstance::openRequested, &openThroughRoutes);
        return true;
    }();
    (void)connected;
    QStringList uris;
    // Each text() takes at least one byte, so the loop ends. The bytes a, NUL, NUL, b give three
    // strings: a, an empty one and b.
    while (!in.atEnd())
        uris << in.text();
    instance.Open(uris, {});
}

// A session showing a three-minute item, seekable, with next and previous.
plugins::MprisPlayerAdaptor &player() {
    static plugins::MprisMediaSession session(QStringLiteral("org.mpris.MediaPlayer2.vorlanfuzz"),
                                              QDBusConnection(QStringLiteral("vorlan-fuzz-no-bus")),
                                              QStringLiteral("/nonexistent/vorlan-fuzz-cache"));
    // Declared after session, so it is destroyed first at exit and takes its child adaptor along
    // while the session the adaptor was given still exists.
    static QObject exported;
    static plugins::MprisPlayerAdaptor *adaptor = [] {
        platform::MediaItem item;
        item.id = QStringLiteral("item");
        item.durationMs = 180000;
        test::runTask(session.setMediaItem(item));
        platform::MediaPlaybackState state;
        state.position = std::chrono::seconds(60);
        state.duration = std::chrono::minutes(3);
        state.controls.seek = true;
        state.controls.next = true;
        state.controls.previous = true;
        session.setPlaybackState(state);
        return new plugins::MprisPlayerAdaptor(&exported, &session);
    }();
    return *adaptor;
}

// The same adaptor serves each input and nothing here resets it, so a step may meet state left by
// an earlier run.
void callPlayer(Reader &in) {
    plugins::MprisPlayerAdaptor &adaptor = player();
    const QString track = plugins::MprisMediaSession::trackIdFor(QStringLiteral("item"));
    while (!in.atEnd()) {
        switch (in.byte() % 6) {
        case 0:
            adaptor.setLoopStatus(in.text());
            break;
        case 1:
            // The eight bytes are copied as they are, so the rate may also be negative, infinite
            // or NaN.
            adaptor.setRate(in.number<double>());
            break;
        case 2:
            adaptor.Seek(in.number<qlonglong>());
            break;
        case 3:
            adaptor.SetPosition(QDBusObjectPath(track), in.number<qlonglong>());
            break;
        case 4: {
            // Read into a local first: the order in which arguments are evaluated is unspecified,
            // and both values come from the same reader.
            const QString path = in.text();
            // A D-Bus object path begins with a slash, so other text, an empty one included, gives
            // way to the item's own path.
            adaptor.SetPosition(QDBusObjectPath(path.startsWith(QLatin1Char('/')) ? path : track),
                                in.number<qlonglong>());
            break;
        }
        default:
            adaptor.OpenUri(in.text());
            break;
        }
        // Read after every step so the getters meet each state in between; the results themselves
        // are not checked.
        adaptor.position();
        adaptor.metadata();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    setLogSinkForTests([](const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Reader in(data, size);
    // An empty input reads as byte 0, so it becomes an Open call with no addresses.
    if (in.byte() % 2 == 0)
        callSingleInstance(in);
    else
        callPlayer(in);
    return 0;
}
