/*
 * Checks how payloads and locations become routes, and how the router moves between pages. Pages
 * live on two stacks: the root stack holds the shell and the player, and the shell has its own
 * stack for the places shown inside it. go replaces what is shown, push adds to one of the stacks
 * and pop takes the top page off, while shellDisposed tells when a shell is dropped. The router
 * tests each build their own AppRouter, so no state passes between them.
 */
#include "app/app_router.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

TEST(RouteForNotificationPayload, MapsOurPayloadsAndIgnoresTheRest) {
    struct Case {
        std::optional<QString> payload;
        std::optional<QString> route;
    };
    const Case cases[] = {
        {std::nullopt, "/"},
        {"", "/"},
        {"   ", "/"},
        {"/surah/2", "/surah/2"},
        {"  /surahs?juz=3  ", "/surahs?juz=3"},
        {"/quran/2/255#x", "/quran/2/255#x"},
        {"vorlan://prayer-times", "/prayer-times"},
        {"VORLAN://surah/18", "/surah/18"},
        {"vorlan://quran/2/255", "/quran/2/255"},
        {"vorlan://surahs?juz=3", "/surahs?juz=3"},
        {"vorlan://surahs?", "/surahs?"},
        {"vorlan://surahs?q=a%20b+c", "/surahs?q=a%20b+c"},
        {"vorlan://", "/"},
        {"vorlan:", "/"},
        {"vorlan://quran/2/255#x", "/quran/2/255"},
        {"vorlan://quran/2/255#x?y", "/quran/2/255"},
        {"vorlan://surahs?juz=3#top?x", "/surahs?juz=3"},
        {"vorlan://surahs#?", "/surahs"},
        {"vorlan://surahs?a#b#c", "/surahs?a"},
        {"vorlan:///quran//%20/2", "/quran/2"},
        {"prayer-times", std::nullopt},
        {"https://example.org/surah/2", std::nullopt},
        {"mailto:someone@example.org", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(routeForNotificationPayload(c.payload), c.route)
            << c.payload.value_or("<none>").toStdString();
}

TEST(IndexForLocation, UsesPrefixesInOrder) {
    // "/surah/36" and "/surahs" share index 2. Places outside the four listed sections, such as
    // "/tafsir" or "/player", fall back to 0, the index of home.
    const std::pair<const char *, int> cases[] = {
        {"/", 0},         {"/quran", 1},   {"/quran/2/255", 1}, {"/surah/36", 2},     {"/surahs", 2},
        {"/reciters", 3}, {"/library", 4}, {"/tafsir", 0},      {"/prayer-times", 0}, {"/contact", 0},
        {"/player", 0},
    };
    for (const auto &[path, index] : cases)
        EXPECT_EQ(indexForLocation(path), index) << path;
}

TEST(RouteTable, ReadsParametersAsTheScreensExpect) {
    struct Case {
        const char *location;
        const char *screen;
        QVariantMap arguments;
        bool inShell;
    };
    // Bad parameters are dropped or defaulted without making the page unknown: a surah that is no
    // number becomes 1, and such a verse is left out. A juz counts from 1 to 30, so 0 and 31 leave
    // no argument. The first juz decides, so "juz=x&juz=4" gives none, and "%2B7" is decoded to
    // "+7" and read as 7.
    const Case cases[] = {
        {"/", "HomeScreen", {}, true},
        {"/quran", "QuranReaderScreen", {{"surah", 1}}, true},
        {"/quran/2/255", "QuranReaderScreen", {{"surah", 2}, {"verse", 255}}, true},
        {"/quran/abc/xyz", "QuranReaderScreen", {{"surah", 1}}, true},
        {"/quran/5/abc", "QuranReaderScreen", {{"surah", 5}}, true},
        {"/surahs?juz=3", "SurahListScreen", {{"juz", 3}}, true},
        {"/surahs?juz=30#top", "SurahListScreen", {{"juz", 30}}, true},
        {"/surahs?q=a&juz=%2B7", "SurahListScreen", {{"juz", 7}}, true},
        {"/surahs?juz=0", "SurahListScreen", {}, true},
        {"/surahs?juz=31", "SurahListScreen", {}, true},
        {"/surahs?juz=x", "SurahListScreen", {}, true},
        {"/surahs?juz=x&juz=4", "SurahListScreen", {}, true},
        {"/surahs?juz=", "SurahListScreen", {}, true},
        {"/surahs", "SurahListScreen", {}, true},
        {"/surah/36", "SurahDetailScreen", {{"id", 36}}, true},
        {"/player", "PlayerScreen", {}, false},
        {"/tafsir", "TafsirScreen", {}, true},
    };
    for (const Case &c : cases) {
        const RoutePage page = AppRouter::match(c.location);
        EXPECT_TRUE(page.found) << c.location;
        EXPECT_EQ(page.screen, c.screen) << c.location;
        EXPECT_EQ(page.inShell, c.inShell) << c.location;
        // A missing argument reads as 0 here, which no case expects, so it fails too. The size
        // check after the loop catches arguments that should not be there.
        for (auto it = c.arguments.begin(); it != c.arguments.end(); ++it)
            EXPECT_EQ(page.arguments.value(it.key()).toLongLong(), it.value().toLongLong()) << c.location;
        EXPECT_EQ(page.arguments.size(), c.arguments.size()) << c.location;
    }
    EXPECT_FALSE(AppRouter::match("/nowhere").found);
    // Unlike the reader, which falls back to surah 1, the detail page has no default: an id that
    // is no number matches no route.
    EXPECT_FALSE(AppRouter::match("/surah/x").found);
}

TEST(AppRouter, StartsAtHomeInsideTheShell) {
    AppRouter router;
    EXPECT_EQ(router.location(), "/");
    EXPECT_TRUE(router.shellShown());
    EXPECT_FALSE(router.canPop());
}

TEST(AppRouter, PushesDetailPlacesAndPopsBack) {
    AppRouter router;
    router.go("/surahs");
    router.push("/surah/2");
    EXPECT_EQ(router.location(), "/surah/2");
    EXPECT_TRUE(router.canPop());
    router.pop();
    EXPECT_EQ(router.location(), "/surahs");
    // go made "/surahs" the bottom page instead of stacking it on "/", so one pop uses up all
    // there is to go back to.
    EXPECT_FALSE(router.canPop());
    router.pop(); // nothing below: stays
    EXPECT_EQ(router.location(), "/surahs");
}

TEST(AppRouter, PlayerSitsAboveTheShellAndLeavesWithPop) {
    AppRouter router;
    router.push("/surah/2");
    router.push("/player");
    EXPECT_EQ(router.location(), "/player");
    EXPECT_FALSE(router.shellShown());
    // The shell kept its own pages while the player covered it, so removing the player shows
    // "/surah/2" again and not home.
    router.pop();
    EXPECT_EQ(router.location(), "/surah/2");
    EXPECT_TRUE(router.shellShown());
}

TEST(AppRouter, GoingToThePlayerAloneDisposesTheShell) {
    AppRouter router;
    QSignalSpy disposed(&router, &AppRouter::shellDisposed);
    router.go("/player");
    // The root stack now holds the player alone. The shell with its home page is gone, which is
    // why there is nothing to pop to.
    EXPECT_EQ(disposed.count(), 1);
    EXPECT_TRUE(router.shellPages().isEmpty());
    EXPECT_FALSE(router.canPop());
    // Nothing below: the player's back action goes home, which builds a new shell.
    router.popOrGoHome();
    EXPECT_EQ(router.location(), "/");
    EXPECT_TRUE(router.shellShown());
}

TEST(AppRouter, ReplacingFromAboveTheShellKeepsTheShell) {
    AppRouter router;
    router.push("/player");
    QSignalSpy disposed(&router, &AppRouter::shellDisposed);
    // The player leaves the root stack and the shell beneath stays. Inside it "/library" replaces
    // "/", so both stacks end with one page.
    router.go("/library");
    EXPECT_EQ(disposed.count(), 0);
    EXPECT_EQ(router.location(), "/library");
    EXPECT_EQ(router.rootPages().size(), 1);
    EXPECT_EQ(router.shellPages().size(), 1);
}

TEST(AppRouter, AReplaceReusesOnlyTheShellTheViewHolds) {
    RoutePage shell;
    shell.screen = "AppShell";
    shell.key = 4;
    // Copied from the shell so that it has the same key, 4. Only the screen name differs, which
    // proves that a matching key alone is not enough for reuse. The cases refer to both pages by
    // reference, so these must outlive the table.
    RoutePage player = shell;
    player.screen = "PlayerScreen";
    const struct {
        const char *name;
        const RoutePage &page;
        int bottomHostKey;
        bool reuses;
    } cases[] = {
        {"the same shell", shell, 4, true},
        {"another shell", shell, 3, false},
        {"nothing at the bottom", shell, 0, false},
        {"not a shell", player, 4, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppRouter::replaceReusesShell(c.page, c.bottomHostKey), c.reuses) << c.name;
}

TEST(AppRouter, PushingAShellPlaceFromThePlayerClosesThePlayerFirst) {
    AppRouter router;
    router.push("/player");
    router.push("/surah/3");
    EXPECT_EQ(router.location(), "/surah/3");
    // Only the shell is left on the root stack. "/surah/3" went onto the existing shell's pages
    // above "/", so the pop below ends at home and not at the player.
    EXPECT_EQ(router.rootPages().size(), 1);
    router.pop();
    EXPECT_EQ(router.location(), "/");
}

TEST(AppRouter, AShellOpenedAboveThePlayerPopsBackToThePlayer) {
    AppRouter router;
    router.go("/player");
    // No shell is left to take the page, so a new one opens above the player with "/surah/3" as
    // its only page.
    router.push("/surah/3");
    EXPECT_EQ(router.location(), "/surah/3");
    EXPECT_TRUE(router.shellShown());
    ASSERT_TRUE(router.canPop());
    // Created only now, because go("/player") has already disposed the first shell and that signal
    // would be counted too.
    QSignalSpy disposed(&router, &AppRouter::shellDisposed);
    // Taking the shell's last page would leave an empty shell on show, so the whole shell goes and
    // the player beneath appears.
    router.pop();
    EXPECT_EQ(router.location(), "/player");
    EXPECT_FALSE(router.shellShown());
    EXPECT_EQ(disposed.count(), 1);
    EXPECT_TRUE(router.shellPages().isEmpty());
    EXPECT_FALSE(router.canPop());
    router.pop();
    EXPECT_EQ(router.location(), "/player");
}

// Whatever the way there, a pop never leaves an empty stack on show, and canPop says so.
TEST(AppRouter, PoppingNeverEmptiesTheShownStack) {
    struct Step {
        enum { Go, Push, Pop } kind;
        const char *location;
    };
    using S = Step;
    // The paths mix shells below and above the player, repeated players and an unknown place. A
    // failure prints n, the index of the path in this list.
    const std::vector<std::vector<Step>> paths = {
        {{S::Go, "/player"}, {S::Push, "/surah/3"}},
        {{S::Go, "/player"}, {S::Push, "/surah/3"}, {S::Push, "/surah/4"}},
        {{S::Go, "/player"}, {S::Push, "/surah/3"}, {S::Push, "/player"}},
        {{S::Go, "/player"}, {S::Push, "/surah/3"}, {S::Pop, ""}, {S::Push, "/library"}},
        {{S::Push, "/surah/2"}, {S::Push, "/player"}, {S::Push, "/surah/3"}},
        {{S::Go, "/player"}, {S::Push, "/player"}, {S::Push, "/nowhere"}},
        {{S::Go, "/library"}, {S::Push, "/player"}, {S::Go, "/player"}, {S::Push, "/quran"}},
    };
    for (std::size_t n = 0; n < paths.size(); ++n) {
        AppRouter router;
        // The shell's stack may be empty while no shell is shown, so it is checked only when one
        // is. The root stack must hold a page at all times.
        auto wellFormed = [&] {
            EXPECT_FALSE(router.rootPages().isEmpty()) << n;
            if (router.shellShown()) {
                EXPECT_FALSE(router.shellPages().isEmpty()) << n;
            }
        };
        for (const Step &step : paths[n]) {
            if (step.kind == S::Go)
                router.go(step.location);
            else if (step.kind == S::Push)
                router.push(step.location);
            else
                router.pop();
            wellFormed();
        }
        // No path has more than four steps, so ten pops are plenty. The limit keeps a canPop that
        // stays true from looping forever, and the check after the loop then reports it.
        for (int guard = 0; router.canPop() && guard < 10; ++guard) {
            router.pop();
            wellFormed();
        }
        EXPECT_FALSE(router.canPop()) << n;
        // One pop more than canPop allows: it must leave the last page in place.
        router.pop();
        wellFormed();
    }
}

// The stacks' rows follow the stacks, and a push or a pop touches the one page it moves.
TEST(AppRouter, ThePageRowsFollowTheStacksOnePageAtATime) {
    AppRouter router;
    // The testers watch the models through all the changes below and abort the run at the first
    // signal or index that breaks the item model rules, so they have to exist before the first
    // push.
    QAbstractItemModelTester rootTester(router.rootPageRows(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester shellTester(router.shellPageRows(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto keysOf = [](const RowsModel *rows) {
        QList<int> keys;
        for (const QVariantMap &row : rows->rows())
            keys << row.value("page").value<RoutePage>().key;
        return keys;
    };
    const auto keysOfPages = [](const QList<RoutePage> &pages) {
        QList<int> keys;
        for (const RoutePage &page : pages)
            keys << page.key;
        return keys;
    };
    // Comparing keys in order shows that the rows hold the same pages in the same sequence, not
    // just equally many.
    const auto follows = [&] {
        return keysOf(router.rootPageRows()) == keysOfPages(router.rootPages()) &&
               keysOf(router.shellPageRows()) == keysOfPages(router.shellPages());
    };
    ASSERT_TRUE(follows());
    QSignalSpy shellInserts(router.shellPageRows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy shellRemovals(router.shellPageRows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy shellResets(router.shellPageRows(), &QAbstractItemModel::modelReset);

    router.push("/surah/2");
    EXPECT_TRUE(follows());
    EXPECT_EQ(shellInserts.count(), 1);
    // Argument 1 of rowsInserted is the first new row. Home keeps row 0, so the pushed page
    // arrives at row 1.
    EXPECT_EQ(shellInserts.last().at(1).toInt(), 1);
    router.push("/player");
    EXPECT_TRUE(follows());
    // The shell and the player. The player's row goes into the root model, so the shell's rows do
    // not change.
    EXPECT_EQ(router.rootPageRows()->count(), 2);
    router.pop();
    router.pop();
    EXPECT_TRUE(follows());
    // Two pops but one removal here: the first took the player off the root stack, the second took
    // "/surah/2" off the shell's.
    EXPECT_EQ(shellRemovals.count(), 1);
    // A reset would also end with the right rows, but would make a view rebuild the pages that
    // stayed.
    EXPECT_EQ(shellResets.count(), 0);
    EXPECT_EQ(router.shellPageRows()->get(0).value("page").value<RoutePage>().location, "/");

    router.go("/player");
    EXPECT_TRUE(follows());
    EXPECT_EQ(router.shellPageRows()->count(), 0);
    router.popOrGoHome();
    EXPECT_TRUE(follows());
}

TEST(AppRouter, UnknownPlacesOpenInsideTheShell) {
    AppRouter router;
    router.go("/nowhere?x=1");
    // The location keeps the query as given, while path() cuts it off.
    EXPECT_EQ(router.location(), "/nowhere?x=1");
    EXPECT_EQ(router.path(), "/nowhere");
    EXPECT_TRUE(router.shellShown());
    // The page is on the stack like a known one, and found is what marks it as unmatched.
    EXPECT_FALSE(router.shellPages().last().found);
}

} // namespace
} // namespace vorlan
