/*
 * Checks the list of reciters, first the search as a plain function, then the screen state against
 * a fake server. For the screen, SetUp() puts an ApiService for that server into the shared
 * AppScope, serve() sets the answer, and open() builds the screen and waits for its load. shown()
 * turns the rows into short strings that the tests compare. The scope and the router are shared by
 * all tests, so both are put back after each one.
 */
#include "app/app_router.h"
#include "app/providers/app_scope.h"
#include "app/screens/reciters_screen.h"
#include "app/services/api_service.h"

#include "fake_http_server.h"
#include "task_runner.h"
#include "tests/services/api_test_settings.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using test::FakeResponse;
using test::waitUntil;

// Leaves open only the values that the tests vary; verse playback is on and no list of surahs is
// given.
Reciter reciter(QString id, QString name, QString nameAr, QString country, QString style, bool popular) {
    return Reciter(std::move(id), std::move(name), std::move(nameAr), std::move(country), std::nullopt,
                   std::move(style), popular, true, std::nullopt);
}

TEST(RecitersRules, SearchLooksAtEveryNamedFieldAndTheId) {
    const QList<Reciter> all = {
        reciter("afs", "Mishary Alafasy", QStringLiteral(u"مشاري"), "Kuwait", "Murattal", true),
        reciter("basit_mj", "Abdul Basit", QString(), " ", "Mujawwad", false)};
    struct Case {
        QString search;
        QStringList ids;
    };
    // The search text is trimmed and found anywhere in a field, without regard to case. "_mj"
    // occurs only in an id, so it proves that ids are searched. Spaces inside the text do count:
    // "abdulbasit" does not find "Abdul Basit".
    const Case cases[] = {
        {"", {"afs", "basit_mj"}}, {"   ", {"afs", "basit_mj"}},
        {"MISHARY", {"afs"}},      {QStringLiteral(u"مشا"), {"afs"}},
        {"kuw", {"afs"}},          {"mujaw", {"basit_mj"}},
        {"_mj", {"basit_mj"}},     {" abdul basit ", {"basit_mj"}},
        {"abdulbasit", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        QStringList ids;
        for (const Reciter &r : filterReciters(all, c.search))
            ids << r.id();
        EXPECT_EQ(ids, c.ids);
    }
}

class RecitersScreenTest : public ::testing::Test {
protected:
    test::FakeHttpServer server;
    std::unique_ptr<RecitersScreenState> screen;

    void SetUp() override {
        // Clears what an earlier test selected or loaded. The service has to be in place before
        // open(), because the screen starts loading in its setUp().
        AppScope::resetInstanceForTests();
        AppScope::instance().setApiServiceForTests(
            std::make_unique<ApiService>(test::base(server), nullptr, test::fastSettings()));
        AppRouter::instance().go("/reciters");
    }
    void TearDown() override {
        // The screen goes first, while the scope it worked with is still set up.
        screen.reset();
        AppScope::resetInstanceForTests();
        AppRouter::instance().go("/");
    }
    void open() {
        screen = std::make_unique<RecitersScreenState>();
        screen->setUp();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(waitUntil([&] { return !screen->loading(); }));
    }
    void serve(const QByteArray &reciters) {
        server.on("GET", "/api/v1/reciters", FakeResponse::json(200, "{\"reciters\": " + reciters + "}"));
    }
    // Writes each row as kind:title, with a star at the end for the active reciter. A row without
    // one of these values gives an empty text or no star, so headings and reciters can share one
    // list.
    QStringList shown() const {
        QStringList out;
        for (const QVariantMap &row : screen->rows()->rows())
            out << row.value("kind").toString() + ":" + row.value("title").toString() +
                       (row.value("active").toBool() ? "*" : "");
        return out;
    }
};

// The one reciter who is not popular stands in the middle and simply lacks the flag, so the
// sections have to reorder the list. His country is blank, which the rows must show as empty.
const QByteArray kThree = R"([
    {"id": "afs", "name": "Mishary", "style": "Murattal", "country": "Kuwait", "popular": true},
    {"id": "basit", "name": "Abdul Basit", "style": "", "country": "  "},
    {"id": "husary", "name": "Husary", "style": "Murattal", "popular": true}])";

TEST_F(RecitersScreenTest, SectionsSplitPopularFromTheRestUnderACountLine) {
    serve(kThree);
    open();
    EXPECT_EQ(shown(), QStringList({"count:Showing 3 of 3 reciters", "section:POPULAR", "reciter:Mishary",
                                    "reciter:Husary", "section:MORE RECITERS", "reciter:Abdul Basit"}));
    const QVariantMap basit = screen->rows()->rows().last();
    EXPECT_EQ(basit.value("style"), "");
    EXPECT_EQ(basit.value("country"), "");
    // The first number of the count line follows the search while the second stays at the full
    // total. A section without matches loses its heading too.
    screen->setSearchText("HUS");
    EXPECT_EQ(shown(), QStringList({"count:Showing 1 of 3 reciters", "section:POPULAR", "reciter:Husary"}));
    screen->setSearchText("basit");
    EXPECT_EQ(shown(),
              QStringList({"count:Showing 1 of 3 reciters", "section:MORE RECITERS", "reciter:Abdul Basit"}));
    screen->setSearchText("nobody");
    EXPECT_EQ(shown(),
              QStringList({"count:Showing 0 of 3 reciters",
                           "empty:No reciters matched your search. Try another spelling, Arabic name, "
                           "or country."}));
}

TEST_F(RecitersScreenTest, AnEmptyBackendShowsZeroOfZeroAndThePanel) {
    serve("[]");
    open();
    EXPECT_EQ(shown().size(), 2);
    EXPECT_EQ(shown().first(), "count:Showing 0 of 0 reciters");
    EXPECT_TRUE(shown().last().startsWith("empty:"));
}

TEST_F(RecitersScreenTest, ATapMakesTheReciterActiveAndGoesToTheSurahs) {
    serve(kThree);
    open();
    // The index counts reciters in the order shown, without the count line and the headings:
    // Mishary is 0, Husary 1 and Abdul Basit 2. In the served order Husary would be 2.
    screen->selectReciter(1); // Husary
    ASSERT_TRUE(AppScope::instance().selectedReciterProvider());
    EXPECT_EQ(AppScope::instance().selectedReciterProvider()->id(), "husary");
    EXPECT_EQ(AppRouter::instance().location(), "/surahs");
    EXPECT_TRUE(shown().contains("reciter:Husary*"));
    // Tapping the active reciter again still opens the surahs.
    AppRouter::instance().go("/reciters");
    screen->selectReciter(1);
    EXPECT_EQ(AppRouter::instance().location(), "/surahs");
}

TEST_F(RecitersScreenTest, AServerErrorShowsItsOwnSentenceAndARefreshRecovers) {
    // The queued answer is used up by the first load, so the refresh gets the regular one from
    // serve().
    server.enqueue("GET", "/api/v1/reciters",
                   FakeResponse::json(422, R"({"error": "Reciters are resting."})"));
    serve(kThree);
    open();
    EXPECT_FALSE(screen->errorText().isEmpty());
    EXPECT_TRUE(screen->rows()->rows().isEmpty());
    test::runTask(screen->refresh());
    EXPECT_TRUE(screen->errorText().isEmpty());
    EXPECT_EQ(shown().first(), "count:Showing 3 of 3 reciters");
    EXPECT_FALSE(screen->refreshing());
}

} // namespace
} // namespace vorlan
