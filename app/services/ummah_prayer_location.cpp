/*
 * Finds the place that prayer times are computed for and saves it in the preference store.
 * resolvePrayerLocation joins callers onto one run of resolveOnce, which tries the device, the IP
 * services, the saved place and the default in that order. requestPrecisePrayerLocation is the
 * path that may prompt the user, and it reports failures where the other path moves on to the next
 * source. Both build device positions in the same way, borrowing a time zone from a place already
 * known. The table of runs in flight is shared by all callers.
 */
#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/core/shared_task.h"
#include "app/services/ummah_internal.h"
#include "platform/device_location.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <QHash>
#include <QPointer>

namespace vorlan::ummah {
namespace {

using platform::LocationPermission;

const QString kServicesOff = QStringLiteral("Turn on location services to use more precise salah times.");
const QString kNotGranted = QStringLiteral(
    "Location permission was not granted. Prayer times will continue using your approximate area.");

// Null when no such plug-in is registered. The raw pointer must not be kept across a wait; the
// callers here use it before their first one.
platform::PreferenceStore *preferenceStore() {
    return platform::PluginRegistry::instance().get<platform::PreferenceStore>();
}

// Held across waits: a plug-in that goes meanwhile counts as none.
QPointer<platform::DeviceLocation> deviceLocation() {
    return platform::PluginRegistry::instance().get<platform::DeviceLocation>();
}

// Call this anew before each use of the device, because the plug-in may go during any wait. The
// Error ends in "no place" in resolveDeviceLocation, but can leave requestPrecisePrayerLocation.
platform::DeviceLocation &stillThere(const QPointer<platform::DeviceLocation> &device) {
    if (!device)
        throw Error("the device location plug-in went away");
    return *device;
}

platform::PositionSettings positionSettings() {
    platform::PositionSettings settings;
    settings.highAccuracy = true;
    settings.distanceFilterMeters = 0;
    settings.timeLimit = std::chrono::seconds(15);
    return settings;
}

// No store, blank text, text that is not JSON and JSON that is not an object all count as nothing
// saved.
std::optional<UmmahPrayerLocation> readLocationCache() {
    platform::PreferenceStore *store = preferenceStore();
    if (!store)
        return std::nullopt;
    const std::optional<QString> text = store->getString(UmmahApiService::kLocationKey);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    try {
        const Json decoded = JsonReader::decode(text->toUtf8(), "saved prayer location");
        if (decoded.is_object())
            return UmmahPrayerLocation::fromJson(decoded);
    } catch (const FormatError &) {
    }
    return std::nullopt;
}

// The place is taken by value so that it stays valid while the write is awaited. A store that
// answers false is ignored: the place found is still good for this run.
QCoro::Task<void> writeLocationCache(UmmahPrayerLocation place) {
    platform::PreferenceStore *store = preferenceStore();
    if (!store)
        co_return;
    QCoro::Task<bool> writing =
        store->setString(UmmahApiService::kLocationKey, QString::fromStdString(place.toJson().dump()));
    co_await std::move(writing);
}

using IpReader = std::optional<UmmahPrayerLocation> (*)(const Json &, const QDateTime &);

// An empty result means that the service answered without a usable place. A failed request throws
// instead, and resolveIpLocation treats both as a reason to ask the next service.
QCoro::Task<std::optional<UmmahPrayerLocation>> askIpService(Ctx ctx, QString address, IpReader read) {
    QCoro::Task<Json> asking = getAbsoluteJson(ctx, QUrl(address), kLocationAnswerBound);
    const Json answer = co_await std::move(asking);
    co_return read(answer, ctx->now());
}

// ipwhois, IPinfo and ipapi in turn; the first place wins, a service that fails is skipped.
QCoro::Task<std::optional<UmmahPrayerLocation>> resolveIpLocation(Ctx ctx) {
    const QList<QPair<QString, IpReader>> services = {
        {ctx->settings.ipWhoBaseUrl + QStringLiteral("/"), &readIpWhoLocation},
        {ctx->settings.ipInfoBaseUrl + QStringLiteral("/json"), &readIpInfoLocation},
        {ctx->settings.ipApiBaseUrl + QStringLiteral("/json/"), &readIpApiLocation},
    };
    for (const auto &[address, read] : services) {
        try {
            QCoro::Task<std::optional<UmmahPrayerLocation>> asking = askIpService(ctx, address, read);
            std::optional<UmmahPrayerLocation> place = co_await std::move(asking);
            if (place)
                co_return place;
        } catch (...) {
        }
    }
    co_return std::nullopt;
}

// The place that lends a device position its zone: any saved place, else what the IP services say.
QCoro::Task<std::optional<UmmahPrayerLocation>> bestKnownPrayerLocationContext(Ctx ctx) {
    if (std::optional<UmmahPrayerLocation> saved = readLocationCache())
        co_return saved;
    QCoro::Task<std::optional<UmmahPrayerLocation>> asking = resolveIpLocation(std::move(ctx));
    co_return co_await std::move(asking);
}

// A context whose source contains "device" lends no zone, and neither does one with a blank zone;
// the timezone then keeps the default of UmmahPrayerLocation. Latitude and longitude always come
// from the position, never from the context.
UmmahPrayerLocation buildDevicePrayerLocation(const platform::GeoPosition &position,
                                              const std::optional<UmmahPrayerLocation> &context, bool precise,
                                              const QDateTime &now) {
    UmmahPrayerLocation place;
    place.latitude = position.latitude;
    place.longitude = position.longitude;
    if (context && !context->source.toLower().contains(QLatin1String("device"))) {
        const QString zone = context->trimmedTimezone();
        if (!zone.isEmpty())
            place.timezone = zone;
    }
    place.source = QStringLiteral("device");
    place.label = precise ? QStringLiteral("Precise device location") : QStringLiteral("Device location");
    place.updatedAt = now.toUTC();
    return place;
}

// Never prompts and never fails.
QCoro::Task<std::optional<UmmahPrayerLocation>> resolveDeviceLocation(Ctx ctx) {
    const QPointer<platform::DeviceLocation> device = deviceLocation();
    if (!device)
        co_return std::nullopt;
    try {
        // The permission first: it is read from a file, while asking for the service loads the
        // positioning libraries, which a start without a grant never needs.
        QCoro::Task<LocationPermission> reading = stillThere(device).checkPermission();
        const LocationPermission permission = co_await std::move(reading);
        if (permission != LocationPermission::WhileInUse && permission != LocationPermission::Always)
            co_return std::nullopt;
        QCoro::Task<bool> asking = stillThere(device).isLocationServiceEnabled();
        const bool enabled = co_await std::move(asking);
        if (!enabled)
            co_return std::nullopt;
        // The context is passed on as a copy because `ctx` is needed again for the time of the
        // result.
        QCoro::Task<std::optional<UmmahPrayerLocation>> finding = bestKnownPrayerLocationContext(ctx);
        const std::optional<UmmahPrayerLocation> context = co_await std::move(finding);
        std::optional<platform::GeoPosition> position;
        try {
            QCoro::Task<platform::GeoPosition> locating =
                stillThere(device).getCurrentPosition(positionSettings());
            position = co_await std::move(locating);
        } catch (...) {
        }
        // The fallback stands outside the handler because C++ does not allow co_await inside a
        // catch block. An empty position is what tells that the attempt failed.
        if (!position) {
            QCoro::Task<std::optional<platform::GeoPosition>> last =
                stillThere(device).getLastKnownPosition();
            position = co_await std::move(last);
        }
        if (!position)
            co_return std::nullopt;
        co_return buildDevicePrayerLocation(*position, context, false, ctx->now());
    } catch (...) {
        co_return std::nullopt;
    }
}

// The saved place is read first but used last, once both fresh sources have given nothing. It is
// read before the run can overwrite it.
QCoro::Task<UmmahPrayerLocation> resolveOnce(Ctx ctx) {
    const std::optional<UmmahPrayerLocation> saved = readLocationCache();
    QCoro::Task<std::optional<UmmahPrayerLocation>> fromDevice = resolveDeviceLocation(ctx);
    std::optional<UmmahPrayerLocation> fresh = co_await std::move(fromDevice);
    if (!fresh) {
        QCoro::Task<std::optional<UmmahPrayerLocation>> fromIp = resolveIpLocation(ctx);
        fresh = co_await std::move(fromIp);
    }
    if (fresh) {
        QCoro::Task<void> saving = writeLocationCache(*fresh);
        co_await std::move(saving);
        co_return *fresh;
    }
    // Fallbacks are not written back, so the store keeps the plain source "device" or "ip" that
    // these comparisons rely on. The default is not stored either, and the next run starts from
    // the same state.
    if (saved) {
        const QString source = saved->source;
        if (source == QLatin1String("device"))
            co_return saved->copyWith(QStringLiteral("saved device location"));
        if (source == QLatin1String("ip"))
            co_return saved->copyWith(QStringLiteral("saved IP location"));
        co_return saved->copyWith(QStringLiteral("cache"));
    }
    co_return UmmahPrayerLocation::defaultLocation();
}

// Runs in flight, by the services they ask: the home card, the pre-warm, the alarm sync and the
// prayer screen may all resolve at once, each costing up to 15 s of position and 36 s of IP requests.
QHash<QString, SharedTask<UmmahPrayerLocation>> &runsInFlight() {
    // No lock guards this table, so its users must all be on one thread.
    static QHash<QString, SharedTask<UmmahPrayerLocation>> runs;
    return runs;
}

// Contexts with the same three addresses share a run, while one pointed at other services gets its
// own. The line feed keeps the joined addresses apart, so "a" and "bc" do not give the same key as
// "ab" and "c".
QString runKey(const Context &ctx) {
    return QStringList{ctx.settings.ipWhoBaseUrl, ctx.settings.ipInfoBaseUrl, ctx.settings.ipApiBaseUrl}.join(
        QLatin1Char('\n'));
}

} // namespace

QCoro::Task<UmmahPrayerLocation> resolvePrayerLocation(Ctx ctx) {
    const QString key = runKey(*ctx);
    auto &runs = runsInFlight();
    auto running = runs.find(key);
    // A finished run is not reused, so a call made after it resolves the place afresh. Only
    // overlapping calls share a result.
    if (running == runs.end() || running->isDone()) {
        // Only runs in flight are kept.
        runs.removeIf([](const auto &entry) { return entry.value().isDone(); });
        // Removing entries may have invalidated `running`, so the iterator from insert takes its
        // place.
        running = runs.insert(key, SharedTask<UmmahPrayerLocation>(resolveOnce(ctx)));
    }
    // A copy is held because other calls may insert or remove entries during the wait, which would
    // leave the iterator dangling.
    const SharedTask<UmmahPrayerLocation> run = *running;
    QCoro::Task<UmmahPrayerLocation> joined = run.result();
    co_return co_await std::move(joined);
}

QCoro::Task<UmmahPrayerLocation> requestPrecisePrayerLocation(Ctx ctx) {
    const QPointer<platform::DeviceLocation> device = deviceLocation();
    if (!device)
        throw ApiException(kServicesOff, 400);
    // The service is checked before the permission, so a user who lacks both gets 400 and is not
    // prompted in vain.
    QCoro::Task<bool> asking = stillThere(device).isLocationServiceEnabled();
    const bool enabled = co_await std::move(asking);
    if (!enabled)
        throw ApiException(kServicesOff, 400);
    QCoro::Task<LocationPermission> reading = stillThere(device).checkPermission();
    LocationPermission permission = co_await std::move(reading);
    // A prompt follows a plain denial; DeniedForever goes straight to the 403 below.
    if (permission == LocationPermission::Denied) {
        QCoro::Task<LocationPermission> requesting = stillThere(device).requestPermission();
        permission = co_await std::move(requesting);
    }
    if (permission == LocationPermission::Denied || permission == LocationPermission::DeniedForever)
        throw ApiException(kNotGranted, 403);
    QCoro::Task<std::optional<UmmahPrayerLocation>> finding = bestKnownPrayerLocationContext(ctx);
    const std::optional<UmmahPrayerLocation> context = co_await std::move(finding);
    std::optional<platform::GeoPosition> position;
    // Kept for later, since the last known position can be awaited only after the handler has
    // ended.
    std::exception_ptr positionFailure;
    try {
        QCoro::Task<platform::GeoPosition> locating =
            stillThere(device).getCurrentPosition(positionSettings());
        position = co_await std::move(locating);
    } catch (...) {
        positionFailure = std::current_exception();
    }
    if (!position) {
        QCoro::Task<std::optional<platform::GeoPosition>> last = stillThere(device).getLastKnownPosition();
        position = co_await std::move(last);
    }
    // The failure is set whenever this is reached: the position can still be empty only if
    // getCurrentPosition threw and no last known one was found. Rethrowing a null pointer would be
    // undefined behaviour, so keep the two assignments paired.
    if (!position)
        std::rethrow_exception(positionFailure);
    const UmmahPrayerLocation place = buildDevicePrayerLocation(*position, context, true, ctx->now());
    QCoro::Task<void> saving = writeLocationCache(place);
    co_await std::move(saving);
    co_return place;
}

} // namespace vorlan::ummah
