/*
 * Supplies the data and services the home screen needs, with no network or player behind them.
 * Each holder fetches through a step that can wait or fail, then answers with a value kept in the
 * rig, so a test can change, delay or break one source and read the order of calls. A gate or
 * failure takes effect only on a step that has not yet passed it. Process-wide language, scope,
 * route and services are set on construction, and the test overrides are taken out on destruction.
 */
#pragma once

#include "app/app_router.h"
#include "app/core/errors.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/screens/home_screen.h"
#include "fake_preference_store.h"
#include "manual_clock.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "test_gate.h"

#include <QStringList>

#include <memory>

namespace vorlan::test {

// Without `surahs` the reciter carries no list at all, which is not the same as an empty one.
inline Reciter homeReciter(const char *id, const char *name,
                           std::optional<QList<qint64>> surahs = std::nullopt) {
    return Reciter(id, name, QString(), QStringLiteral("Kuwait"), std::nullopt, QStringLiteral("Murattal"),
                   false, true, std::move(surahs));
}

// The ids jump from 2 to 36, so a position in the list cannot pass for a surah id.
inline QList<Surah> homeSurahs() {
    return {Surah(1, QStringLiteral("الفاتحة"), "Al-Fatihah", "The Opener", 7, 1, "meccan"),
            Surah(2, QStringLiteral("البقرة"), "Al-Baqarah", "The Cow", 286, 1, "medinan"),
            Surah(36, QStringLiteral("يس"), "Ya-Sin", "Ya Sin", 83, 22, "meccan")};
}

// The values are fixed and not derived from the rig's clock: 65 minutes before 15:45 is 14:40.
// Sunset and Maghrib differ by three minutes, so mixing them up shows.
inline UmmahPrayerTimesSnapshot homeSnapshot() {
    UmmahPrayerTimesSnapshot s;
    s.nextPrayer = QStringLiteral("Asr");
    s.nextPrayerTime = QStringLiteral("15:45");
    s.fajr = QStringLiteral("04:58");
    s.sunrise = QStringLiteral("06:14");
    s.dhuhr = QStringLiteral("12:10");
    s.asr = QStringLiteral("15:45");
    s.maghrib = QStringLiteral("18:05");
    s.sunset = QStringLiteral("18:02");
    s.isha = QStringLiteral("19:35");
    s.minutesUntilNextPrayer = 65;
    return s;
}

// One computation of a fake holder: a call log entry, an optional gate and an optional failure.
struct FakeStep {
    QString name;
    // Not owned, and used without a null check, so a step needs a log before it runs.
    QStringList *log = nullptr;
    TestGate *gate = nullptr;
    std::optional<QString> failure;

    QCoro::Task<void> run() {
        // Logged before the gate, so a call that is still waiting or is about to fail is already
        // listed.
        log->append(name);
        if (gate) {
            auto wait = gate->wait();
            co_await wait;
        }
        // Read after the gate, so a test can still set the failure while the step is held.
        if (failure)
            throw ApiException(*failure, 503);
    }
};

// The home screen's world on fakes, in English, with a store of its own. Every computation and
// call lands in `log`, in order.
struct HomeRig {
    ScopedPlugin<platform::PreferenceStore, FakePreferenceStore> prefs;
    ManualClock clock;
    QStringList log;
    // The steps store the address of `log`, and the holders below reach the rig through `this`, so
    // a rig must stay where it was built and not be copied.
    FakeStep recitersStep{"reciters", &log}, surahsStep{"surahs", &log}, prayerStep{"prayerTimes", &log},
        tafsirStep{"dailyTafsir", &log}, formatStep{"timeFormat", &log}, pollStep{"pollNow", &log};
    QList<Reciter> reciterList = {homeReciter("alafasy", "Mishary Alafasy"),
                                  homeReciter("basit", "Abdul Basit", QList<qint64>{1, 36})};
    QList<Surah> surahList = homeSurahs();
    UmmahPrayerTimesSnapshot snapshot = homeSnapshot();
    UmmahTafsirSnippet snippet{QStringLiteral("2:255"), QStringLiteral("The Throne Verse.")};
    bool use24Hour = false;
    // Playback started by the screen waits here; nobody opens it.
    TestGate playGate;
    QStringList plays;

    // The list is read after the step, so a change made while the gate is closed is part of the
    // answer. The other holders follow the same pattern.
    AsyncValue<QList<Reciter>> reciters{[this]() -> QCoro::Task<QList<Reciter>> {
        auto step = recitersStep.run();
        co_await step;
        QList<Reciter> answer = reciterList;
        co_return answer;
    }};
    AsyncValue<QList<Surah>> surahs{[this]() -> QCoro::Task<QList<Surah>> {
        auto step = surahsStep.run();
        co_await step;
        QList<Surah> answer = surahList;
        co_return answer;
    }};
    AsyncValue<UmmahPrayerTimesSnapshot> prayerTimes{[this]() -> QCoro::Task<UmmahPrayerTimesSnapshot> {
        auto step = prayerStep.run();
        co_await step;
        UmmahPrayerTimesSnapshot answer = snapshot;
        co_return answer;
    }};
    AsyncValue<UmmahTafsirSnippet> dailyTafsir{[this]() -> QCoro::Task<UmmahTafsirSnippet> {
        auto step = tafsirStep.run();
        co_await step;
        UmmahTafsirSnippet answer = snippet;
        co_return answer;
    }};
    AsyncValue<bool> timeFormat{[this]() -> QCoro::Task<bool> {
        auto step = formatStep.run();
        co_await step;
        const bool answer = use24Hour;
        co_return answer;
    }};

    // What an earlier test left in the shared objects is replaced first, and this rig's services
    // are installed last.
    HomeRig() {
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().setUserLocale(std::nullopt);
        AppLanguage::instance().refresh();
        AppScope::resetInstanceForTests();
        AppRouter::instance().go(QStringLiteral("/"));
        HomeScreenServices::setForTests(services());
    }
    // The services go first, because they point to members of this rig that are about to be
    // destroyed.
    ~HomeRig() {
        HomeScreenServices::setForTests(std::nullopt);
        AppScope::resetInstanceForTests();
        AppLanguage::instance().setUserLocale(std::nullopt);
        setSystemPreferredLanguagesForTesting(std::nullopt);
        AppLanguage::instance().refresh();
    }
    // The result holds pointers and lambdas into the rig and is valid only as long as the rig
    // lives.
    HomeScreenServices services() {
        HomeScreenServices s;
        s.reciters = &reciters;
        s.surahs = &surahs;
        s.prayerTimes = &prayerTimes;
        s.dailyTafsir = &dailyTafsir;
        s.prayerTimeFormat = &timeFormat;
        s.pollNow = [this] { return pollStep.run(); };
        s.playSurah = [this](Surah surah, Reciter reciter) -> QCoro::Task<void> {
            // Recorded before the wait, so a playback that never ends still shows, for example as
            // "36 by basit".
            plays << QStringLiteral("%1 by %2").arg(surah.id()).arg(reciter.id());
            auto wait = playGate.wait();
            co_await wait;
        };
        s.router = &AppRouter::instance();
        s.clock = &clock;
        return s;
    }
    // Lets every holder settle.
    static void settle() { spinFor(std::chrono::milliseconds(30)); }
};

} // namespace vorlan::test
