/*
 * Checks how the place used for prayer times is written, read and found. The record is tried alone
 * first, as JSON out and JSON in; the fixture tests then run the resolution against a fake HTTP
 * server, a fake device position and a settings store in memory. A position from the device comes
 * first when permission is already granted, then the three IP services in turn, then the saved
 * place, and at last the default one. Store, server and clock are shared through the rig, so a
 * loop has to clear or overwrite what its previous case left, and a saved place must be written
 * before the resolution starts.
 */
#include "ummah_rig.h"

namespace vorlan {
namespace {

using namespace test;
using platform::LocationPermission;

// ---- The record ----

TEST(PrayerLocationRecord, WritesItsMembersInOrderWithAUtcStamp) {
    UmmahPrayerLocation place = UmmahPrayerLocation::defaultLocation();
    // The dumped text is compared, so the order of the members counts as much as their values:
    // latitude leads, although sorting by name would put city first.
    EXPECT_EQ(place.toJson().dump(),
              R"({"latitude":21.4225,"longitude":39.8262,"timezone":"Asia/Riyadh","source":"default",)"
              R"("city":"Makkah","country":"Saudi Arabia","label":"Makkah, Saudi Arabia","updatedAt":null})");
    // Dubai is four hours ahead of UTC, so 12:30:05.007 there must be written as 08:30:05.007Z,
    // with the milliseconds padded to three digits.
    place.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 30, 5, 7), QTimeZone("Asia/Dubai"));
    // An absent member is written as null and not left out, so the record keeps the same set of
    // members.
    place.city.reset();
    EXPECT_EQ(place.toJson()["updatedAt"], "2026-03-01T08:30:05.007Z");
    EXPECT_TRUE(place.toJson()["city"].is_null());
    // The stamp comes back in UTC while the original is in Dubai time. The two records are still
    // equal, because QDateTime compares moments and not wall clocks.
    EXPECT_EQ(UmmahPrayerLocation::fromJson(place.toJson()), place);
    EXPECT_EQ(place.copyWith("cache").source, "cache");
    EXPECT_EQ(place.copyWith("cache").label, place.label);
}

// Each member falls back by itself, so one bad value does not cost the rest of the record. Only
// the outer shape is strict: the last check expects a throw for something that is no object.
TEST(PrayerLocationRecord, ReadsTolerantly) {
    struct Case {
        const char *name;
        Json json;
        std::function<void(const UmmahPrayerLocation &)> check;
    };
    const std::vector<Case> cases = {
        {"empty", Json::object(),
         [](const UmmahPrayerLocation &p) {
             // With nothing to read, the coordinates are those of the default place but the zone
             // is not: a missing zone stays missing instead of becoming Asia/Riyadh. The source
             // "cache" and the label "Saved location" also set this record apart from
             // defaultLocation().
             EXPECT_EQ(p.latitude, 21.4225);
             EXPECT_EQ(p.longitude, 39.8262);
             EXPECT_FALSE(p.timezone);
             EXPECT_EQ(p.source, "cache");
             EXPECT_EQ(p.label, "Saved location");
             EXPECT_FALSE(p.city);
             EXPECT_FALSE(p.updatedAt);
         }},
        {"an unreadable latitude keeps the longitude",
         {{"latitude", "north"}, {"longitude", "12.5"}},
         [](const UmmahPrayerLocation &p) {
             // The pair is not replaced as a whole: "north" gives the default 21.4225, while
             // "12.5" beside it is read from its text. The result mixes a default with a saved
             // coordinate.
             EXPECT_EQ(p.latitude, 21.4225);
             EXPECT_EQ(p.longitude, 12.5);
         }},
        {"numbers as text, trimmed",
         {{"latitude", " -33.9 "}, {"longitude", 18}},
         [](const UmmahPrayerLocation &p) {
             EXPECT_EQ(p.latitude, -33.9);
             EXPECT_EQ(p.longitude, 18);
         }},
        {"a null zone is none",
         {{"timezone", nullptr}},
         [](const UmmahPrayerLocation &p) { EXPECT_FALSE(p.timezone); }},
        {"a blank zone is none",
         {{"timezone", "  "}},
         [](const UmmahPrayerLocation &p) { EXPECT_FALSE(p.timezone); }},
        {"members by their text form",
         {{"source", 3}, {"city", true}, {"label", 1.5}},
         [](const UmmahPrayerLocation &p) {
             // A value of another type is turned into text and not dropped, so the number 3
             // becomes "3" and true becomes "true".
             EXPECT_EQ(p.source, "3");
             EXPECT_EQ(p.city, "true");
             EXPECT_EQ(p.label, "1.5");
         }},
        {"an unreadable stamp is none",
         {{"updatedAt", "yesterday"}},
         [](const UmmahPrayerLocation &p) { EXPECT_FALSE(p.updatedAt); }},
        {"a stamp with microseconds",
         {{"updatedAt", "2026-03-01T08:30:05.007000Z"}},
         [](const UmmahPrayerLocation &p) {
             // The check must stop here if the stamp is missing, since the next line dereferences
             // it. Six fraction digits are accepted, and .007000 counts as 7 ms; comparing
             // milliseconds since the epoch leaves the time zone of the result out of it.
             ASSERT_TRUE(p.updatedAt);
             EXPECT_EQ(
                 p.updatedAt->toMSecsSinceEpoch(),
                 QDateTime(QDate(2026, 3, 1), QTime(8, 30, 5, 7), QTimeZone::utc()).toMSecsSinceEpoch());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.check(UmmahPrayerLocation::fromJson(c.json));
    }
    // An array has no members to fall back from, so this throws where an empty object would give
    // defaults. The resolution depends on the difference to treat such a saved record as none.
    EXPECT_THROW(UmmahPrayerLocation::fromJson(Json::array()), FormatError);
}

// ---- The chain ----

class PrayerLocationTest : public UmmahRig {
protected:
    // A complete record that tests alter by its source. Its zone is the same as the default
    // place's, so it is the label and the coordinates that tell the two apart.
    Json savedIpPlace() const {
        return {{"latitude", 24.7}, {"longitude", 46.7}, {"timezone", "Asia/Riyadh"}, {"source", "ip"},
                {"city", "Riyadh"}, {"country", "SA"},   {"label", "Riyadh, SA"},     {"updatedAt", nullptr}};
    }
    // In the order first asked; Qt sends a GET again once when the connection closes unanswered.
    QStringList ipPaths() const {
        QStringList paths;
        for (const FakeRequest &r : server.requests())
            paths << r.path;
        // Qt keeps the first occurrence of each entry, so a repeated GET disappears without
        // disturbing the order that the tests compare.
        paths.removeDuplicates();
        return paths;
    }
};

// One row of the chain: what each of the three services answers, which paths must have been asked
// as a result, and the place that comes out. A service missing from the asked list must not have
// been contacted.
struct ChainCase {
    const char *name;
    FakeResponse ipWho;
    FakeResponse ipInfo;
    FakeResponse ipApi;
    QStringList asked;
    QString source; // "" for the default place
    QString label;
    std::optional<QString> timezone;
};

TEST_F(PrayerLocationTest, TheIpServicesAreAskedInTurnUntilOneNamesAPlace) {
    const FakeResponse down = FakeResponse::json(503, "{}");
    const QStringList all = {"/ipwho/", "/ipinfo/json", "/ipapi/json/"};
    // An answer counts only as a whole. A success of false rejects good coordinates, and so does a
    // zone given as text where ipwhois has an object with an id. IPinfo's loc needs exactly two
    // numbers: " 3 , 4 " passes, while "3 4", "3,4,5" and "3,east" do not. The label joins city
    // and country, uses whichever exists, or else says "Approximate location"; country_name wins
    // over country, hence "Chile" and not "CL".
    const std::vector<ChainCase> cases = {
        {"all down: the default place", down, down, down, all, "", "Makkah, Saudi Arabia", "Asia/Riyadh"},
        {"ipwhois",
         jsonAnswer({{"latitude", 1},
                     {"longitude", "2"},
                     {"city", " Paris "},
                     {"country", "FR"},
                     {"timezone", {{"id", "Europe/Paris"}}}}),
         down,
         down,
         {"/ipwho/"},
         "ip",
         "Paris, FR",
         "Europe/Paris"},
        {"ipwhois says no",
         jsonAnswer({{"success", false}, {"latitude", 1}, {"longitude", 2}}),
         jsonAnswer({{"loc", "3,4"}, {"city", "Oslo"}}),
         down,
         {"/ipwho/", "/ipinfo/json"},
         "ip",
         "Oslo",
         std::nullopt},
        {"ipwhois with a text zone is skipped",
         jsonAnswer({{"latitude", 1}, {"longitude", 2}, {"timezone", "UTC"}}),
         jsonAnswer({{"loc", "3,4"}, {"country", "NO"}, {"timezone", "Europe/Oslo"}}),
         down,
         {"/ipwho/", "/ipinfo/json"},
         "ip",
         "NO",
         "Europe/Oslo"},
        {"ipwhois without a coordinate",
         jsonAnswer({{"latitude", 1}}),
         jsonAnswer({{"loc", " 3 , 4 "}}),
         down,
         {"/ipwho/", "/ipinfo/json"},
         "ip",
         "Approximate location",
         std::nullopt},
        {"IPinfo without a comma", down, jsonAnswer({{"loc", "3 4"}}),
         jsonAnswer({{"latitude", 5}, {"longitude", 6}, {"country_name", "Chile"}, {"country", "CL"}}), all,
         "ip", "Chile", std::nullopt},
        {"IPinfo with three parts", down, jsonAnswer({{"loc", "3,4,5"}}),
         jsonAnswer({{"latitude", 5}, {"longitude", 6}, {"city", ""}, {"timezone", " "}}), all, "ip",
         "Approximate location", std::nullopt},
        {"IPinfo with a part that is no number", down, jsonAnswer({{"loc", "3,east"}}), down, all, "",
         "Makkah, Saudi Arabia", "Asia/Riyadh"},
        {"not JSON", FakeResponse::text(200, "<html/>", "text/html"), FakeResponse::closeBeforeReply(),
         FakeResponse::hang(), all, "", "Makkah, Saudi Arabia", "Asia/Riyadh"},
    };
    for (const ChainCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A case that succeeds saves its place, and that place would be found by a later case
        // which expects the default one.
        store->values.clear();
        // The asked paths are taken from the server's list of requests, so each case needs a
        // server without the previous case's requests.
        server.reset();
        server.on("GET", "/ipwho/", c.ipWho);
        server.on("GET", "/ipinfo/json", c.ipInfo);
        server.on("GET", "/ipapi/json/", c.ipApi);
        UmmahApiService api = service(settings);
        const UmmahPrayerLocation place = runTask(api._resolvePrayerLocation());
        EXPECT_EQ(ipPaths(), c.asked);
        EXPECT_EQ(place.label, c.label);
        EXPECT_EQ(place.timezone, c.timezone);
        // The whole record is compared for the default place, including its null stamp: a failed
        // search must not look like a fresh result.
        if (c.source.isEmpty()) {
            EXPECT_EQ(place, UmmahPrayerLocation::defaultLocation());
            EXPECT_FALSE(savedLocation()) << "the default place is never saved";
        } else {
            EXPECT_EQ(place.source, c.source);
            // The stamp is taken from the rig's clock and not from the system's, which is what
            // makes an exact comparison possible. The record returned and the record saved are the
            // same, stamp included.
            EXPECT_EQ(place.updatedAt, clock.currentTime());
            EXPECT_EQ(savedLocation(), place.toJson());
        }
    }
}

// When no service can be reached, the saved place is returned with a source that tells the user it
// is an old one. Only "ip" and "device" have such a name here; "default" and "cache" both become
// "cache". The new name is not written back, so the stored record keeps its short source for the
// next run.
TEST_F(PrayerLocationTest, OfflineASavedPlaceStandsInRenamedAndUnsaved) {
    const std::vector<std::pair<QString, QString>> cases = {{"ip", "saved IP location"},
                                                            {"device", "saved device location"},
                                                            {"default", "cache"},
                                                            {"cache", "cache"}};
    // A closed connection gives no HTTP status at all, unlike the 503 used above, and it covers
    // every path that has no route of its own.
    server.setFallback([](const FakeRequest &) { return FakeResponse::closeBeforeReply(); });
    for (const auto &[saved, shown] : cases) {
        SCOPED_TRACE(saved.toStdString());
        Json place = savedIpPlace();
        place["source"] = saved.toStdString();
        saveLocation(place);
        // Taken after the test's own save, so that the comparison below counts nothing but writes
        // made by the resolution.
        const int writes = store->writeCount;
        const UmmahPrayerLocation resolved = runTask(service(settings)._resolvePrayerLocation());
        EXPECT_EQ(resolved.source, shown);
        EXPECT_EQ(resolved.label, "Riyadh, SA");
        EXPECT_EQ(store->writeCount, writes);
    }
    // A saved record that does not read is none.
    store->values.insert(UmmahApiService::kLocationKey, QStringLiteral("[1,2]"));
    // The text is valid JSON but an array, so fromJson throws. The resolution swallows that and
    // goes on to the default place instead of failing.
    EXPECT_EQ(runTask(service(settings)._resolvePrayerLocation()), UmmahPrayerLocation::defaultLocation());
}

// One row of device state and the place expected from it. An empty savedSource means that nothing
// is saved, which is different from a saved place without a zone.
struct DeviceCase {
    const char *name;
    bool enabled;
    LocationPermission permission;
    bool fix;       // the current position answers
    bool lastKnown; // a last known position exists
    std::optional<QString> savedSource;
    QString source;                  // of the place resolved
    std::optional<QString> timezone; // of the place resolved
};

TEST_F(PrayerLocationTest, TheDeviceGivesThePlaceWhenItMayWithoutAsking) {
    // A device position carries no zone, so it borrows one. A saved IP place lends Asia/Riyadh,
    // but a saved device place lends nothing, even though its record has a zone and ipwhois could
    // answer. Denied and undetermined permissions both lead to the IP services without a prompt.
    const std::vector<DeviceCase> cases = {
        {"granted, saved IP place lends its zone", true, LocationPermission::WhileInUse, true, false, "ip",
         "device", "Asia/Riyadh"},
        {"always, saved device place lends none", true, LocationPermission::Always, true, false, "device",
         "device", std::nullopt},
        {"no fix: the last known position", true, LocationPermission::WhileInUse, false, true, "ip", "device",
         "Asia/Riyadh"},
        {"no position at all: the IP services", true, LocationPermission::WhileInUse, false, false, "ip",
         "ip", "Europe/Oslo"},
        {"denied: the IP services", true, LocationPermission::Denied, true, false, "ip", "ip", "Europe/Oslo"},
        {"undetermined: the IP services", true, LocationPermission::Undetermined, true, false, std::nullopt,
         "ip", "Europe/Oslo"},
        {"services off: the IP services", false, LocationPermission::WhileInUse, true, false, "ip", "ip",
         "Europe/Oslo"},
    };
    // The service answers with Europe/Oslo and the saved place holds Asia/Riyadh, so the zone of
    // the result shows which of them supplied it.
    server.on("GET", "/ipwho/",
              jsonAnswer({{"latitude", 59.9}, {"longitude", 10.7}, {"timezone", {{"id", "Europe/Oslo"}}}}));
    for (const DeviceCase &c : cases) {
        SCOPED_TRACE(c.name);
        store->values.clear();
        if (c.savedSource) {
            Json saved = savedIpPlace();
            saved["source"] = c.savedSource->toStdString();
            saveLocation(saved);
        }
        // Declared inside the loop so that each case has a new fake with its counters at zero; the
        // checks on prompts and service queries depend on that.
        ScopedPlugin<platform::DeviceLocation, FakeDeviceLocation> device;
        device->servicesEnabled = c.enabled;
        device->permission = c.permission;
        if (!c.fix)
            device->position.reset();
        if (c.lastKnown)
            device->lastKnown = platform::GeoPosition{1.25, 2.5};
        const UmmahPrayerLocation place = runTask(service(settings)._resolvePrayerLocation());
        EXPECT_EQ(place.source, c.source);
        EXPECT_EQ(place.timezone, c.timezone);
        EXPECT_EQ(device->permissionRequests, 0) << "an ordinary resolution never asks";
        // Asking for the service loads the positioning libraries: not worth it without a grant.
        const bool granted =
            c.permission == LocationPermission::WhileInUse || c.permission == LocationPermission::Always;
        // The permission is looked at first. In the case with services off the permission is
        // granted, so the query is made once and its answer then sends the search to the IP
        // services.
        EXPECT_EQ(device->serviceQueries, granted ? 1 : 0);
        if (c.source == "device") {
            EXPECT_EQ(place.label, "Device location");
            // 51.5072 is the fake's own current position and 1.25 the last known one set above, so
            // the latitude tells which of the two was used.
            EXPECT_EQ(place.latitude, c.fix ? 51.5072 : 1.25);
            ASSERT_TRUE(device->lastSettings);
            // The settings are checked for the last known position too: a current position is
            // asked for first, with its 15 second limit, and the older one is used when that
            // brings nothing.
            EXPECT_EQ(device->lastSettings->timeLimit, 15s);
            EXPECT_TRUE(device->lastSettings->highAccuracy);
        }
        EXPECT_EQ(savedLocation(), place.toJson());
    }
}

// Here the two sources work together: the device gives the position and ipwhois only the zone.
// This differs from the case with a saved device place above, where the zone stays empty.
TEST_F(PrayerLocationTest, WithNothingSavedTheIpServicesLendTheDevicePlaceItsZone) {
    server.on("GET", "/ipwho/",
              jsonAnswer({{"latitude", 59.9}, {"longitude", 10.7}, {"timezone", {{"id", "Europe/Oslo"}}}}));
    ScopedPlugin<platform::DeviceLocation, FakeDeviceLocation> device;
    const UmmahPrayerLocation place = runTask(service(settings)._resolvePrayerLocation());
    EXPECT_EQ(place.source, "device");
    EXPECT_EQ(place.timezone, "Europe/Oslo");
    EXPECT_FALSE(place.city);
}

TEST_F(PrayerLocationTest, OverlappingResolutionsShareOneRunAndOneSave) {
    ScopedPlugin<platform::DeviceLocation, FakeDeviceLocation> device;
    saveLocation(savedIpPlace());
    // Holds back the position answer, so the first resolution is still running when the second one
    // starts. Without it the first could end early and the two would not overlap.
    TestGate gate;
    device->positionGate = &gate;
    // Two separate service objects over the same settings: the running resolution must be shared
    // between objects, not just within one.
    UmmahApiService home = service(settings);
    UmmahApiService alarms = service(settings);
    std::vector<UmmahPrayerLocation> places;
    // The coroutine reaches places through the lambda's captures, so both the lambda and the
    // vector have to outlive the tasks it returns.
    auto resolve = [&](UmmahApiService &api) -> QCoro::Task<void> {
        QCoro::Task<UmmahPrayerLocation> resolving = api._resolvePrayerLocation();
        places.push_back(co_await std::move(resolving));
    };
    const int writes = store->writeCount;
    QCoro::Task<void> first = resolve(home);
    QCoro::Task<void> second = resolve(alarms);
    // A QCoro task starts when it is called, so both resolutions have already run up to the gate
    // here. One position request shows that the second joined the first.
    EXPECT_EQ(device->positionRequests, 1);
    gate.open();
    runTask(std::move(first));
    runTask(std::move(second));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], places[1]);
    EXPECT_EQ(device->positionRequests, 1);
    EXPECT_EQ(store->writeCount, writes + 1);

    // A resolution after the run has ended is a run of its own.
    runTask(home._resolvePrayerLocation());
    // The count goes from 1 to 2: what is shared is the run in progress, and its result is not
    // kept for later callers.
    EXPECT_EQ(device->positionRequests, 2);
}

// ---- The precise place ----

struct PreciseCase {
    // One row of a precise request. A status of 0 means success, a positive one is the status of
    // the service's own failure, and a negative one stands for a platform error that passes
    // through unchanged. afterRequest is the permission the fake is set to take once a prompt has
    // been shown.
    const char *name;
    bool enabled;
    LocationPermission permission;
    LocationPermission afterRequest;
    bool fix;
    bool lastKnown;
    int status;      // 0: a place
    QString message; // the failure's sentence
    int prompts;
};

TEST_F(PrayerLocationTest, APreciseRequestAsksOnlyWhenDeniedAndSavesThePlace) {
    const QString off = "Turn on location services to use more precise salah times.";
    const QString refused =
        "Location permission was not granted. Prayer times will continue using your approximate area.";
    // Only Denied leads to a prompt. The row for DeniedForever would be granted if it asked, so
    // its 403 with no prompts shows that it does not. Undetermined goes straight on to the
    // position, unlike in the ordinary resolution, which turns to the IP services.
    const std::vector<PreciseCase> cases = {
        {"services off", false, LocationPermission::WhileInUse, LocationPermission::WhileInUse, true, false,
         400, off, 0},
        {"denied, then granted", true, LocationPermission::Denied, LocationPermission::WhileInUse, true,
         false, 0, "", 1},
        {"denied, still denied", true, LocationPermission::Denied, LocationPermission::Denied, true, false,
         403, refused, 1},
        {"denied for good: no prompt", true, LocationPermission::DeniedForever,
         LocationPermission::WhileInUse, true, false, 403, refused, 0},
        {"undetermined goes on", true, LocationPermission::Undetermined, LocationPermission::Denied, true,
         false, 0, "", 0},
        {"no fix: the last known one", true, LocationPermission::Always, LocationPermission::Always, false,
         true, 0, "", 0},
        {"no position at all: its own failure", true, LocationPermission::WhileInUse,
         LocationPermission::WhileInUse, false, false, -1, "no fix", 0},
    };
    server.setFallback([](const FakeRequest &) { return FakeResponse::closeBeforeReply(); });
    for (const PreciseCase &c : cases) {
        SCOPED_TRACE(c.name);
        store->values.clear();
        // The saved place has two uses here: it lends its zone to a successful request, and it
        // must still be there unchanged after a refused one.
        saveLocation(savedIpPlace());
        ScopedPlugin<platform::DeviceLocation, FakeDeviceLocation> device;
        device->servicesEnabled = c.enabled;
        device->permission = c.permission;
        device->permissionAfterRequest = c.afterRequest;
        if (!c.fix)
            device->position.reset();
        if (c.lastKnown)
            device->lastKnown = platform::GeoPosition{1.25, 2.5};
        std::optional<UmmahPrayerLocation> place;
        // The lambda is a temporary that lives until the end of this statement, and the coroutine
        // uses its captures, so failureOf has to run the task to its end before it returns. When
        // the request throws, place stays empty.
        const std::exception_ptr failure = failureOf([&]() -> QCoro::Task<void> {
            UmmahApiService api = service(settings);
            QCoro::Task<UmmahPrayerLocation> requesting = api.requestPrecisePrayerLocation();
            place = co_await std::move(requesting);
        }());
        EXPECT_EQ(device->permissionRequests, c.prompts);
        if (c.status == 0) {
            ASSERT_TRUE(place) << apiFailure(failure).second.toStdString();
            EXPECT_EQ(place->label, "Precise device location");
            EXPECT_EQ(place->source, "device");
            EXPECT_EQ(place->timezone, "Asia/Riyadh");
            EXPECT_EQ(savedLocation(), place->toJson());
        } else if (c.status < 0) {
            // With permission granted and no position of either kind, the caller gets the
            // platform's error and its own text, not a 400 or 403.
            EXPECT_THROW(std::rethrow_exception(failure), platform::PlatformError);
            EXPECT_EQ(apiFailure(failure).second, c.message);
        } else {
            EXPECT_EQ(apiFailure(failure), std::make_pair(c.status, c.message));
            // A refused request leaves the approximate place as it was, which is what the sentence
            // about continuing with it promises.
            EXPECT_EQ(savedLocation(), savedIpPlace());
        }
    }
}

} // namespace
} // namespace vorlan
