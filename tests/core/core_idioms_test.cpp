/*
 * Covers the small tools the rest of the app leans on: one error base with readable text, log
 * lines sorted into Qt categories, detached tasks whose failures are logged, time bounds,
 * owner-bound timers and lists of waiting coroutines. Log output is caught either at the app's own
 * test sink or at Qt's message handler; both are process-wide and are put back by destructors.
 * Where timing decides the result, a manual clock is moved forward by hand, and real sleeps are
 * kept to a few milliseconds. Several checks run right before or after a turn of the event loop,
 * since that turn is part of the behaviour.
 */
#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/log.h"
#include "app/core/waiters.h"
#include "app/l10n/app_localizations.h"
#include "app/services/offline_cache_service.h"
#include "app/services/turnstile_service.h"
#include "manual_clock.h"
#include "platform/platform_error.h"
#include "platform/plugin_registry.h"
#include "task_runner.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// Every line logLine writes while it lives.
struct CapturedLog {
    QStringList lines;
    CapturedLog() {
        // The sink holds a pointer to this object, so it must stay where it was built. There is
        // one sink for the process: a second capture would take the lines of the first, and the
        // end of either clears it.
        setLogSinkForTests([this](const QString &line) { lines.append(line); });
    }
    ~CapturedLog() { setLogSinkForTests({}); }
};

// ---- Errors ----

TEST(Errors, OurOwnFailuresShareOneBaseAndKeepTheirText) {
    // One row for a type that must derive from vorlan::Error, with the text a reader should get.
    // PlatformError takes a code and a message, and the message is what counts as its text;
    // PluginUnavailableError builds its sentence from the plugin's name.
    const struct {
        const char *name;
        std::function<void()> raise;
        QString text;
    } cases[] = {
        {"api", [] { throw ApiException(QStringLiteral("Server words"), 418); }, "Server words"},
        {"timeout", [] { throw TimeoutError(); }, "operation timed out"},
        {"socket", [] { throw SocketError("refused"); }, "refused"},
        {"http client", [] { throw HttpClientError("aborted"); }, "aborted"},
        {"format", [] { throw FormatError("not JSON"); }, "not JSON"},
        {"audio download",
         [] { throw AudioDownloadError(QStringLiteral("HTTP 404"), QUrl("http://127.0.0.1/a.mp3"), 404); },
         "HTTP 404"},
        {"captcha solve", [] { throw TurnstileSolveException(QStringLiteral("Verification failed")); },
         "Verification failed"},
        {"captcha challenge", [] { throw TurnstileChallengeError(QStringLiteral("page gone")); },
         "page gone"},
        {"locale", [] { throw UnsupportedLocaleError(std::string("No texts for \"xx\"")); },
         "No texts for \"xx\""},
        {"platform",
         [] { throw platform::PlatformError(QStringLiteral("show_failed"), QStringLiteral("no bus")); },
         "no bus"},
        {"plugin", [] { throw platform::PluginUnavailableError(QStringLiteral("audio")); },
         "The native service \"audio\" is not available on this system."},
        {"non-ASCII", [] { throw ApiException(QStringLiteral("تعذر التحميل"), 500); }, "تعذر التحميل"},
    };
    for (const auto &c : cases) {
        // Stays null if the raise throws nothing or something foreign. errorText() of null is
        // empty and no row expects empty text, so the last check fails in both cases.
        std::exception_ptr caught;
        try {
            c.raise();
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.text) << c.name;
            // what() has to carry the same text as UTF-8 bytes; the Arabic row would break under a
            // Latin-1 or locale conversion.
            EXPECT_EQ(QString::fromUtf8(e.what()), c.text) << c.name;
            caught = std::current_exception();
        } catch (...) {
            ADD_FAILURE() << c.name << " is not a vorlan::Error";
        }
        EXPECT_EQ(errorText(caught), c.text) << c.name;
    }
}

// Failures from outside the app still give printable text: what() for a standard exception, a
// fixed phrase for a thrown value that is no exception, and nothing for a null pointer.
TEST(Errors, ErrorTextOfForeignFailures) {
    EXPECT_EQ(errorText(std::make_exception_ptr(std::logic_error("bug"))), "bug");
    EXPECT_EQ(errorText(std::make_exception_ptr(42)), "unknown error");
    EXPECT_EQ(errorText(nullptr), "");
}

// ---- Logging ----

TEST(Log, EachAreaHasItsOwnCategory) {
    const struct {
        QString line;
        const char *category;
    } cases[] = {
        {"[notif] tap opens /home", "vorlan.notif"},
        {"[player] seek failed: x", "vorlan.player"},
        {"[media-session] artwork", "vorlan.media-session"},
        {"no prefix at all", "vorlan"},
        {"[] empty", "vorlan"},
        {"[not an area] text", "vorlan"},
        {"[unclosed text", "vorlan"},
        {" [startup] indented", "vorlan"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(logCategoryOf(c.line).categoryName(), c.category) << c.line.toStdString();
    // Compares addresses, not names: lines of one area share a single category object and do not
    // make a new one per line.
    EXPECT_EQ(&logCategoryOf("[notif] a"), &logCategoryOf("[notif] b"));
}

// What reaches the console, through Qt's own message handler.
struct ConsoleCapture {
    // Qt's handler is a plain function pointer, so the lambda below cannot capture and reaches the
    // current capture through these statics. That allows one ConsoleCapture at a time.
    static inline QStringList *lines = nullptr;
    static inline QStringList *categories = nullptr;
    QStringList captured;
    QStringList capturedCategories;
    QtMessageHandler previous;
    ConsoleCapture() {
        lines = &captured;
        categories = &capturedCategories;
        previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
                lines->append(text);
                categories->append(QString::fromUtf8(context.category));
            });
    }
    ~ConsoleCapture() {
        // The old handler goes back before the pointers are cleared, because the installed one
        // writes through them without checking. Filter rules are global too, and an empty string
        // removes the ones a test has set.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        lines = nullptr;
        categories = nullptr;
    }
};

TEST(Log, RulesSilenceOneAreaAndTheTextStaysAsWritten) {
    ConsoleCapture console;
    // The rule names the debug level, so it also shows the level logLine uses. Three of the four
    // lines below come through, with brackets and quotes unchanged. The form that takes the area
    // separately prints the bare text and files it under "vorlan.reading".
    QLoggingCategory::setFilterRules(QStringLiteral("vorlan.player.debug=false"));
    logLine(QStringLiteral("[player] seek failed: gone"));
    logLine(QStringLiteral("[notif] tap opens /home \"quoted\""));
    logLine(QStringLiteral("plain line"));
    logLine(u"reading", QStringLiteral("saved surah 2"));
    EXPECT_EQ(console.captured,
              QStringList({"[notif] tap opens /home \"quoted\"", "plain line", "saved surah 2"}));
    EXPECT_EQ(console.capturedCategories, QStringList({"vorlan.notif", "vorlan", "vorlan.reading"}));
}

// Tests that inspect log lines must not depend on the filter rules in force, so the sink is fed
// even when the category is switched off for the console.
TEST(Log, TheTestSinkSeesLinesTheRulesSilence) {
    ConsoleCapture console;
    QLoggingCategory::setFilterRules(QStringLiteral("vorlan.*.debug=false"));
    CapturedLog log;
    logLine(QStringLiteral("[player] seek failed: gone"));
    EXPECT_EQ(log.lines, QStringList({"[player] seek failed: gone"}));
    EXPECT_TRUE(console.captured.isEmpty());
}

// ---- Fire and forget ----

QCoro::Task<void> failAfter(std::chrono::milliseconds delay, QString text) {
    // With a delay of 0 the throw comes before any suspension, and the caller receives a task that
    // has already failed. Otherwise the failure arrives later from the event loop. runDetached has
    // to handle both. The text is taken by value because the coroutine can outlive the caller's
    // argument.
    if (delay.count() > 0)
        co_await QCoro::sleepFor(delay);
    throw SocketError(text.toStdString());
}

QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, bool *done) {
    co_await QCoro::sleepFor(delay);
    *done = true;
    co_return 7;
}

TEST(RunDetached, AFailureIsLoggedAsOneLine) {
    const struct {
        // The expected line is label, outcome, colon and error text: "[notif] poll" with the usual
        // "failed" and "refused" gives "[notif] poll failed: refused".
        const char *name;
        std::chrono::milliseconds delay;
        const char *outcome; // none: the usual "failed"
        const char *line;
    } cases[] = {
        {"at once", 0ms, nullptr, "[notif] poll failed: refused"},
        {"after a suspension", 10ms, nullptr, "[notif] poll failed: refused"},
        {"in the caller's words", 10ms, "failed; app remains usable",
         "[notif] poll failed; app remains usable: refused"},
    };
    for (const auto &c : cases) {
        CapturedLog log;
        if (c.outcome)
            runDetached(failAfter(c.delay, QStringLiteral("refused")), QStringLiteral("[notif] poll"),
                        QString::fromLatin1(c.outcome));
        else
            runDetached(failAfter(c.delay, QStringLiteral("refused")), QStringLiteral("[notif] poll"));
        ASSERT_TRUE(test::waitUntil([&] { return !log.lines.isEmpty(); })) << c.name;
        // The first line has already arrived; the extra spin gives a duplicate time to show, so
        // the comparison proves there is exactly one.
        test::spinFor(20ms);
        EXPECT_EQ(log.lines, QStringList({c.line})) << c.name;
    }
}

TEST(RunDetached, ASuccessLogsNothingAndAValueIsDropped) {
    CapturedLog log;
    bool done = false;
    runDetached(answerAfter(5ms, &done), QStringLiteral("[theme] mode change"));
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    // done is set just before the coroutine returns, so the loop gets a little longer for
    // runDetached to see the end and log something if it were going to.
    test::spinFor(10ms);
    EXPECT_TRUE(log.lines.isEmpty());
}

// ---- Time bounds and timed calls ----

QCoro::Task<int> answerOnTheClock(test::ManualClock &clock, std::chrono::milliseconds after) {
    co_await clock.sleep(after);
    co_return 7;
}

// The bound is 3 s in both rows. Work of 1 s wins and gives 7; work of 5 s loses and TimeoutError
// is thrown at 3 s. Time moves only through the manual clock, so the result does not depend on the
// speed of the machine.
TEST(WithTimeout, TheFirstToEndDecidesAndNothingIsLeftWaitingForTheBound) {
    const struct {
        const char *name;
        std::chrono::milliseconds work;
        bool timesOut;
    } cases[] = {
        {"the work ends first", 1s, false},
        {"the bound ends first", 5s, true},
    };
    for (const auto &c : cases) {
        test::ManualClock clock;
        std::optional<int> value;
        bool timedOut = false;
        // The closure has a name so that it lives as long as the coroutine it started, which keeps
        // using the captures after its first suspension.
        auto race = [&]() -> QCoro::Task<void> {
            try {
                value = co_await withTimeout(answerOnTheClock(clock, c.work), 3s, clock);
            } catch (const TimeoutError &) {
                timedOut = true;
            }
        };
        QCoro::Task<void> running = race();
        // Moves exactly to the earlier of the two ends, 1 s or 3 s, so the loser has not come due
        // when the race is decided.
        clock.advance(std::min<std::chrono::milliseconds>(c.work, 3s));
        // The race's end reaches its awaiter on the loop's next turn.
        ASSERT_TRUE(test::waitUntil([&] { return running.isReady(); })) << c.name;
        EXPECT_EQ(timedOut, c.timesOut) << c.name;
        EXPECT_EQ(value.has_value(), !c.timesOut) << c.name;
        // A race the work won holds no wait for the bound any more.
        if (!c.timesOut) {
            EXPECT_EQ(clock.sleepers(), 0) << c.name;
            EXPECT_EQ(clock.alarms(), 0) << c.name;
        }
        // In the timed-out row the work was still asleep at 3 s. Once the clock has run out, no
        // alarm from either side may be left behind.
        clock.runOut();
        EXPECT_EQ(clock.alarms(), 0) << c.name;
    }
}

TEST(CallAfter, TheSystemClockCallsOnceAndNotOnceItsOwnerHasGone) {
    Clock &clock = Clock::system();
    auto gone = std::make_unique<QObject>();
    QObject kept;
    int goneCalls = 0;
    int keptCalls = 0;
    clock.callAfter(1ms, *gone, [&] { ++goneCalls; });
    clock.callAfter(5ms, kept, [&] { ++keptCalls; });
    // The owner dies before its 1 ms call can fire, since the loop has not turned yet. Its
    // callback must then never run, as it could use members of the destroyed owner.
    gone.reset();
    // Timers fire in the order of their deadlines, so the later one firing shows the first is gone.
    ASSERT_TRUE(test::waitUntil([&] { return keptCalls == 1; }));
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(keptCalls, 1);
    // The spent timer goes too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.children().isEmpty());
}

TEST(CallAfter, ARepeatStopsWithItsOwnerAlsoFromItsOwnTick) {
    test::ManualClock clock;
    auto owner = std::make_unique<QObject>();
    int ticks = 0;
    // The third tick destroys the owner from inside the callback, so the repeat must not touch the
    // owner afterwards or arm itself again.
    clock.repeat(10s, *owner, [&] {
        if (++ticks == 3)
            owner.reset();
    });
    // Ticks fall at 10 s and 20 s, so 25 s gives two. The next 60 s reach 85 s: the tick at 30 s
    // is the third and ends the owner, and those due from 40 s on do not come.
    clock.advance(25s);
    EXPECT_EQ(ticks, 2);
    clock.advance(60s);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(clock.alarms(), 0);
}

QCoro::Task<void> waitOnce(Waiters &list, std::optional<bool> &woken) {
    // next() gives true for a wake and false when the list ended; an empty optional means still
    // waiting. The coroutine runs up to this await as soon as it is called, so the caller is in
    // the list by the time the call returns.
    woken = co_await list.next();
}

// A wake resumes each waiter once, on the loop's next turn; the list's end resumes them at once,
// and tells the rest of a wake that one waiter's resume ended the list.
TEST(Waiters, AWakeResumesOnTheNextTurnAndTheEndAtOnce) {
    auto list = std::make_unique<Waiters>();
    std::optional<bool> first, second;
    auto a = waitOnce(*list, first);
    auto b = waitOnce(*list, second);
    list->wake();
    EXPECT_FALSE(first || second) << "a wake resumed before the loop turned";
    ASSERT_TRUE(test::waitUntil([&] { return first && second; }));
    EXPECT_TRUE(*first && *second);

    first.reset();
    second.reset();
    auto c = waitOnce(*list, first);
    auto d = waitOnce(*list, second);
    // The next line checks both waiters without turning the loop: the destructor has to resume
    // them itself, since afterwards nobody is left to do so.
    list.reset();
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(*first || *second);

    list = std::make_unique<Waiters>();
    first.reset();
    second.reset();
    // The lambda is a temporary that is gone after this statement, so it captures nothing and gets
    // what it needs as parameters, which the coroutine keeps in its own frame.
    auto ender = [](std::unique_ptr<Waiters> &owner, std::optional<bool> &woken) -> QCoro::Task<void> {
        woken = co_await owner->next();
        owner.reset();
    }(list, first);
    // Joins after ender and is therefore resumed after it. By then ender has destroyed the list in
    // the middle of the wake, so this waiter gets false where ender got true.
    auto e = waitOnce(*list, second);
    list->wake();
    ASSERT_TRUE(test::waitUntil([&] { return first && second; }));
    EXPECT_TRUE(*first);
    EXPECT_FALSE(*second);
    // Every coroutine ran to its end; none was left suspended on a list that no longer exists.
    EXPECT_TRUE(a.isReady() && b.isReady() && c.isReady() && d.isReady() && e.isReady() && ender.isReady());
}

} // namespace
} // namespace vorlan
