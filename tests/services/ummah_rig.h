/*
 * Common ground for tests of the Ummah service: settings that point every base address at one
 * local fake server, builders for the JSON its services answer with, helpers that turn a failed
 * task into comparable values, and a fixture. A test usually adjusts the fixture's settings,
 * builds a service from them, scripts the server and then runs a task. The fake store sits behind
 * the cache and the saved place, so a test can plant entries before a call and read them
 * afterwards. Writes that follow an answer need settle() before the store is read.
 */
#pragma once

#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/services/ummah_api_service.h"

#include "fake_device_location.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "manual_clock.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <exception>
#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vorlan::test {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Every outside service on one fake server, each below a path of its own.
inline UmmahServiceSettings ummahSettings(const FakeHttpServer &server, const QString &supportDirectory) {
    // The separate prefixes let a test script or count one service by its path alone, such as
    // /ipwho/ against /ummah/.
    const QString base = server.baseUrl().toString();
    UmmahServiceSettings settings;
    settings.prayerBaseUrl = base + "/aladhan/v1";
    settings.ipWhoBaseUrl = base + "/ipwho";
    settings.ipInfoBaseUrl = base + "/ipinfo";
    settings.ipApiBaseUrl = base + "/ipapi";
    settings.ummahApiBaseUrl = base + "/ummah";
    settings.ummahApiKey.clear();
    settings.datasetBaseUrl = base + "/cdn";
    // Short, so that a scripted hang ends quickly. Tests with large answers raise it before they
    // build the service.
    settings.requestTimeout = 300ms;
    settings.supportDirectory = supportDirectory;
    return settings;
}

inline QByteArray jsonBytes(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

inline FakeResponse jsonAnswer(const Json &value, int status = 200) {
    return FakeResponse::json(status, jsonBytes(value));
}

// What a task failed with; none when it succeeded.
template <typename T> std::exception_ptr failureOf(QCoro::Task<T> task) {
    // The returned pointer keeps the exception alive after the handler ends, so the caller can
    // inspect it later with apiFailure().
    try {
        runTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The status and sentence of an ApiException, or {0, what} for any other failure.
inline std::pair<int, QString> apiFailure(std::exception_ptr failure) {
    // Rethrowing a null exception_ptr is undefined, so a success is turned into a text that no
    // real failure is expected to carry.
    if (!failure)
        return {0, QStringLiteral("<no failure>")};
    try {
        // Rethrowing is the way to get at the type again. ApiException is tried first so that its
        // status is kept, and a type outside std::exception passes through to the caller.
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return {e.statusCode(), e.message()};
    } catch (const std::exception &e) {
        return {0, QString::fromUtf8(e.what())};
    }
}

// One day object of the prayer-time service. Times are "HH:MM", "" to leave a member out.
inline Json aladhanDay(QDate date, const QString &zone, const QStringList &times) {
    static const char *names[] = {"Fajr", "Sunrise", "Dhuhr", "Asr", "Maghrib", "Sunset", "Isha"};
    Json timings = Json::object();
    // Stops at the shorter of the two lists, so a test may pass only the first few times. An empty
    // string leaves out its own member without shifting those after it.
    for (int i = 0; i < 7 && i < times.size(); ++i) {
        if (!times[i].isEmpty())
            timings[names[i]] = times[i].toStdString();
    }
    // Day first and zero-padded: 10 March 2026 becomes "10-03-2026".
    const QString day = QStringLiteral("%1-%2-%3")
                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                            .arg(date.year(), 4, 10, QLatin1Char('0'));
    Json out = Json::object();
    out["timings"] = timings;
    out["date"] = {{"readable", date.toString("dd MMM yyyy").toStdString()},
                   {"gregorian", {{"date", day.toStdString()}}}};
    // An empty zone leaves out the whole "meta" member, not just the time zone inside it.
    if (!zone.isEmpty())
        out["meta"] = {{"timezone", zone.toStdString()}};
    return out;
}

// In the order of the names in aladhanDay(), so the two equal 18:00 entries are Maghrib and
// Sunset.
inline const QStringList kDayTimes = {"05:00", "06:20", "12:10", "15:30", "18:00", "18:00", "19:30"};

inline Json dayAnswer(QDate date, const QString &zone, const QStringList &times = kDayTimes) {
    return Json{{"code", 200}, {"data", aladhanDay(date, zone, times)}};
}

// A month answer with every day of the month.
inline Json monthAnswer(int year, int month, const QString &zone, const QStringList &times = kDayTimes) {
    Json days = Json::array();
    const QDate first(year, month, 1);
    // Counts from zero because the offset is added to the first: in a 28-day February d runs from
    // 0 to 27 and ends on the 28th.
    for (int d = 0; d < first.daysInMonth(); ++d)
        days.push_back(aladhanDay(first.addDays(d), zone, times));
    return Json{{"code", 200}, {"data", days}};
}

// The service on the fake server, a fake store and a hand-moved clock; no device location unless a
// test brings one.
class UmmahRig : public ::testing::Test {
protected:
    // A fixed start, 10 March 2026 at 09:00 UTC, keeps date-dependent paths and keys the same on
    // every run. A derived fixture can move it in its own constructor, which runs after this one.
    UmmahRig() { clock.setCurrentTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc())); }

    // Takes the settings by value, so a change to the fixture's settings reaches only services
    // built after it.
    UmmahApiService service(UmmahServiceSettings settings) {
        return UmmahApiService(nullptr, std::move(settings), clock);
    }

    std::optional<Json> cacheEntry(const QString &key) const {
        const auto it = store->values.constFind(UmmahApiService::kCachePrefix + key);
        if (it == store->values.constEnd())
            return std::nullopt;
        // Expects the entry to be stored as text: std::get throws if a test has put another type
        // under the key.
        return JsonReader::decode(std::get<QString>(*it).toUtf8(), "test entry");
    }
    void putCache(const QString &key, const Json &value) {
        store->values.insert(UmmahApiService::kCachePrefix + key, QString::fromStdString(value.dump()));
    }
    void saveLocation(const Json &place) {
        store->values.insert(UmmahApiService::kLocationKey, QString::fromStdString(place.dump()));
    }
    std::optional<Json> savedLocation() const {
        const auto it = store->values.constFind(UmmahApiService::kLocationKey);
        if (it == store->values.constEnd())
            return std::nullopt;
        return JsonReader::decode(std::get<QString>(*it).toUtf8(), "test place");
    }
    // Lets the background writes that follow an answer land.
    void settle() { spinFor(50ms); }

    FakeHttpServer server;
    TempDir support;
    ScopedPlugin<platform::PreferenceStore, FakePreferenceStore> store;
    ManualClock clock;
    // Must stay below server and support, since members are initialised in declaration order and
    // this initialiser reads both.
    UmmahServiceSettings settings = ummahSettings(server, support.path());
};

} // namespace vorlan::test
