/*
 * Drives the browse screens of the whole app, with real key presses and clicks, in a second
 * process that owns an X window. The BrowseWindow test clears the screenshot folder, starts that
 * process with an environment flag and then checks the images it left. The BrowseChild tests skip
 * themselves without the flag; with it they run the app against a local fake server, fake audio
 * and fake platform plugins. App state lives in process-wide singletons, so the fixture resets
 * them around every test and closes the window before it drops the scope.
 */
#include "app/app_fonts.h"
#include "app/app_router.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/screens/library/library_state.h"
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"
#include "app/theme_mode.h"
#include "artifacts.h"
#include "child_suite.h"
#include "fake_audio_player.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "platform/link_opener.h"
#include "qml_harness.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"
#include "tests/support/fake_player_backend.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// Setting this variable to any non-empty value marks the window process; SetUp and TearDown both
// test it.
constexpr char kChildFlag[] = "VORLAN_BROWSE_WINDOW";
// Shared by both processes: the child writes its images here, and the parent empties the folder
// beforehand and looks for them afterwards.
const QString kShotsDir = test::artifactsDir(QStringLiteral("browse-screens"));

// The screenshots and the Tab walk need a real window that holds the keyboard, so they run in a
// second process of this program on an X server of its own.
TEST(BrowseWindow, RunsInARealWindowInBothThemes) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "Neither xvfb-run nor a DISPLAY: the browse screens need an X server.";
    // Old images must go before the child starts, or a screenshot left by an earlier run could
    // satisfy the check below.
    QDir(kShotsDir).removeRecursively();
    // The filter names only the BrowseChild tests, so the second process does not run this test
    // again and start a third.
    const test::ChildSuiteRun child = test::runChildSuite(kChildFlag, QStringLiteral("BrowseChild.*"), true);
    ASSERT_TRUE(test::childSuitePassed(child));
    // These names must match the ones EachScreenDrawsInBothThemes passes to save(); a new
    // screenshot has to be added in both places.
    const char *const shots[] = {"library-reciters", "library-surahs", "reciters", "contact", "privacy"};
    EXPECT_TRUE(test::shotsInBothThemes(kShotsDir, shots));
}

QByteArray compact(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The backend of the window process; it stays for the whole process, as late requests may come.
test::FakeHttpServer &backendServer() {
    // Built on the first call and never deleted, so every test of the process talks to the same
    // server and the same address.
    static test::FakeHttpServer *server = [] {
        auto *s = new test::FakeHttpServer;
        QJsonArray reciters;
        // One reciter more than a page of 50 makes the pagination card appear. Numbers are padded
        // to two digits, so the search "Reciter 0" matches exactly 01 to 09 and the first match is
        // lib0.
        for (int i = 0; i < 51; ++i)
            reciters.append(
                QJsonObject{{"id", QStringLiteral("lib%1").arg(i)},
                            {"name", QStringLiteral("Library Reciter %1").arg(i + 1, 2, 10, QChar('0'))},
                            {"country", i % 2 ? "Egypt" : "Kuwait"},
                            {"trackCount", i + 1},
                            {"kind", i == 1 ? "reciter" : "library"}});
        s->on("GET", "/api/v1/library/reciters",
              test::FakeResponse::json(200, compact({{"reciters", reciters}})));
        s->on("GET", "/api/v1/countries",
              test::FakeResponse::json(200, R"({"countries": [{"name": "Egypt", "trackCount": 26},
                                                               {"name": "Kuwait", "trackCount": 25}]})"));
        QJsonArray tracks;
        // Six recitations against a total of 40 leave more to load. The surah cycles through three
        // values, so each surah gets two recitations, for example t0 and t3 for the first.
        for (int i = 0; i < 6; ++i)
            tracks.append(
                QJsonObject{{"id", QStringLiteral("t%1").arg(i)},
                            {"title", QStringLiteral("Recitation %1").arg(i)},
                            {"reciter", "Library Reciter 01"},
                            {"surahId", i % 3 + 1},
                            {"surahName", QStringList{"Al-Fatiha", "Al-Baqarah", "Al-Imran"}[i % 3]},
                            {"streamUrl", QStringLiteral("/audio/%1.mp3").arg(i)}});
        // The reply is the same for every page asked for, so loading more appends another six rows
        // and brings the list to 12.
        s->on("GET", "/api/v1/library/tracks",
              test::FakeResponse::json(200, compact({{"tracks", tracks}, {"total", 40}})));
        // The third entry has no Arabic name, no popular flag and a blank country, so the cards
        // are also drawn with sparse data.
        s->on("GET", "/api/v1/reciters", test::FakeResponse::json(200, R"({"reciters": [
            {"id": "afs", "name": "Mishary Alafasy", "nameAr": "مشاري العفاسي", "style": "Murattal", "country": "Kuwait", "popular": true},
            {"id": "basit", "name": "Abdul Basit", "nameAr": "عبد الباسط", "style": "Mujawwad", "country": "Egypt", "popular": true},
            {"id": "husary", "name": "Mahmoud Khalil Al-Husary", "style": "Murattal", "country": " "}]})"));
        // Gives a value for every channel, which the screen shows as channel0 to channel5 in this
        // order: email, phone, whatsapp, telegram, website, address.
        s->on("GET", "/api/v1/app/contact", test::FakeResponse::json(200, R"({"contact": {
            "title": "Contact VORLAN", "subtitle": "We read every message.", "details": "Replies within two days.",
            "email": "team@vorlan.test", "phone": "+20 100 000 0000", "whatsapp": "+20 100 000 0000",
            "telegram": "@vorlan", "website": "https://vorlan.test", "address": "1 Main St, Cairo",
            "updatedAt": "2026-04-22T10:00:00Z"}})"));
        return s;
    }();
    return *server;
}

// Records the links the contact screen hands over, opening none.
class RecordingLinkOpener : public platform::LinkOpener {
public:
    QList<QUrl> opened;
    // Reports success to the caller, so the screen behaves as if the link had opened.
    QCoro::Task<bool> openExternal(const QUrl &url, const QStringList &) override {
        opened << url;
        co_return true;
    }
};

// Each test gets a new fixture, and with it new fakes and an empty support directory, while the
// server and the singletons live on between tests.
class BrowseChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that BrowseWindow starts.";
        // Window activation and the Tab walk rely on the X server's keyboard focus, so another
        // platform plugin stops the test here.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        QDir().mkpath(kShotsDir);
        registerAppFonts();
        // The tests compare English texts such as "Email copied". Clearing the user's choice lets
        // the fixed system language decide, whatever the machine is set to.
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().setUserLocale(std::nullopt);
        OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path());
        // The reset comes before the injections, which would otherwise go into the scope that is
        // about to be thrown away.
        AppScope::resetInstanceForTests();
        AppScope::instance().setApiServiceForTests(
            std::make_unique<ApiService>(backendServer().baseUrl().toString()));
        // The player keeps working with the address of the fixture's audio member, so the scope
        // that owns the player has to be reset in TearDown, before that member is destroyed.
        AppScope::instance().setPlayerForTests(
            std::make_unique<PlayerNotifier>(backend.services(), &audio, nullptr));
        AppRouter::instance().go("/");
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after SetUp has skipped, and in that case there is no
        // player or window to close.
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            return;
        // The window goes first because its QML uses the scope; then the player is closed while
        // the scope still exists, and only then is the scope reset.
        harness.reset();
        test::runTask(AppScope::instance().playerProvider()->closePlayer());
        AppScope::resetInstanceForTests();
        OfflineReadingStore::instance().setSupportDirectoryForTesting({});
        setSystemPreferredLanguagesForTesting(std::nullopt);
    }

    QQuickItem *find(const QString &name) { return harness->find(name); }
    QQuickWindow &window() { return harness->view(); }

    // Waits for the asynchronous change to finish, then gives the event loop 250 ms to redraw.
    void useTheme(ThemeMode mode) {
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(mode));
        test::spinFor(250ms);
    }
    // A failed ASSERT leaves only this helper, so the tests call it inside ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void openApp() {
        harness = std::make_unique<test::QmlHarness>(QSize(1180, 900));
        ASSERT_NE(
            harness->loadInline("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: 1180; height: 900 }"),
            nullptr)
            << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        // Key presses reach a focused item only in an active window, so the helper does not return
        // successfully before activation.
        window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 3000));
    }
    // Goes to the route and waits until the named screen is shown and settled.
    void show(const QString &route, const QString &screen) {
        AppRouter::instance().go(route);
        ASSERT_TRUE(test::waitUntil([&] { return find(screen) && find(screen)->isVisible(); }))
            << route.toStdString();
        test::spinFor(400ms);
    }
    // The shot and the theme form the file name, for example library-surahs-dark.png.
    void save(const QString &shot, const char *theme) {
        const QImage image = harness->grab();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QStringLiteral("%1/%2-%3.png").arg(kShotsDir, shot, theme)));
    }
    QString focused() {
        QQuickItem *item = window().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void press(Qt::Key key) {
        QTest::keyClick(&window(), key);
        test::spinFor(40ms);
    }
    // Presses Tab until the named item has focus, and not at all if it already has. It never goes
    // backwards, so an item behind the current one is reached only if the focus chain wraps. After
    // the bound it fails and lists the first twelve stops, where an empty name means nothing named
    // had focus.
    bool tabTo(const QString &name, int bound = 120) {
        QStringList walked;
        for (int i = 0; i < bound && focused() != name; ++i) {
            press(Qt::Key_Tab);
            walked << focused();
        }
        if (focused() != name)
            ADD_FAILURE() << "Tab never reached " << name.toStdString() << "; it walked "
                          << walked.mid(0, 12).join(", ").toStdString();
        return focused() == name;
    }
    // Checks whatever has focus now, so it belongs directly after tabTo. The ring is looked up
    // below the focused item, because many controls use the same object name for theirs.
    void expectRing() {
        QQuickItem *item = window().activeFocusItem();
        ASSERT_NE(item, nullptr);
        auto *ring = item->findChild<QQuickItem *>("focusRing");
        ASSERT_NE(ring, nullptr) << focused().toStdString();
        EXPECT_TRUE(ring->isVisible()) << focused().toStdString();
    }
    // The named item must be a view with positionViewAtEnd. Such views create only the rows near
    // the visible part, so an item at the end cannot be found until the list has been moved there.
    void scrollToEnd(const QString &flickable) {
        QQuickItem *list = find(flickable);
        ASSERT_NE(list, nullptr);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        test::spinFor(300ms);
    }

    // Members are destroyed in reverse order, so the directory and the plugins outlast the player
    // fakes and the window declared after them.
    test::TempDir dir;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    test::ScopedPlugin<platform::LinkOpener, RecordingLinkOpener> links;
    test::FakePlayerBackend backend;
    test::FakeAudioPlayer audio;
    std::unique_ptr<test::QmlHarness> harness;
};

struct ThemeCase {
    ThemeMode mode;
    // Becomes the last part of the screenshot's file name.
    const char *name;
};
const ThemeCase kThemes[] = {{ThemeMode::Light, "light"}, {ThemeMode::Dark, "dark"}};

TEST_F(BrowseChild, EachScreenDrawsInBothThemes) {
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        // The library state sits in the scope and survives the window, so the dark round would
        // otherwise start with the reciter chosen in the light round.
        AppScope::instance().libraryProvider().backToReciters();
        useTheme(theme.mode);
        ASSERT_NO_FATAL_FAILURE(openApp());
        show("/library", "libraryScreen");
        ASSERT_TRUE(test::waitUntil([&] { return find("reciterTile0") != nullptr; }));
        scrollToEnd("libraryList");
        ASSERT_TRUE(test::waitUntil([&] { return find("paginationCard") != nullptr; }));
        // 51 reciters at 50 a page give the range 1-50 on the first page.
        EXPECT_EQ(harness->require("paginationCard")
                      ->findChild<QQuickItem *>("showingLine")
                      ->property("text")
                      .toString(),
                  "Showing 1-50 of 51 reciters");
        save("library-reciters", theme.name);

        // Chosen through the provider rather than by a click, since the list has just been
        // scrolled away from its first tile.
        AppScope::instance().libraryProvider().chooseLibraryReciter(LibraryReciter(
            "lib0", "Library Reciter 01", QString("Kuwait"), std::nullopt, std::nullopt, 6, "library"));
        ASSERT_TRUE(test::waitUntil([&] { return find("loadMoreCard") != nullptr; }));
        test::spinFor(300ms);
        save("library-surahs", theme.name);

        show("/reciters", "recitersScreen");
        // The server sends three reciters, so the card with index 2 shows that all have arrived.
        ASSERT_TRUE(test::waitUntil([&] { return find("reciterCard2") != nullptr; }));
        save("reciters", theme.name);
        show("/contact", "contactScreen");
        ASSERT_TRUE(test::waitUntil([&] { return find("channel5") != nullptr; }));
        save("contact", theme.name);
        // Waits for no further item, as show() already waits for the screen to be visible and
        // settled.
        show("/privacy", "privacyScreen");
        save("privacy", theme.name);
        harness.reset();
    }
}

TEST_F(BrowseChild, TabReachesAndWorksTheLibraryControls) {
    AppScope::instance().libraryProvider().backToReciters();
    ASSERT_NO_FATAL_FAILURE(openApp());
    show("/library", "libraryScreen");
    ASSERT_TRUE(test::waitUntil([&] { return find("reciterTile0") != nullptr; }));
    ASSERT_TRUE(tabTo("librarySearch"));
    // Typed key by key into the focused field, so the search passes through the field's own input
    // handling.
    for (char c : std::string("Reciter 0"))
        QTest::keyClick(&window(), c);
    test::spinFor(100ms);
    EXPECT_EQ(AppScope::instance().libraryProvider().search(), "Reciter 0");
    // Nine matches ("Library Reciter 01".."09"): the first opens with Enter.
    ASSERT_TRUE(tabTo("countryDropdown"));
    expectRing();
    ASSERT_TRUE(tabTo("reciterTile0"));
    expectRing();
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return find("loadMoreCard") != nullptr; }));
    EXPECT_EQ(AppScope::instance().libraryProvider().selectedReciter()->id(), "lib0");
    // The stored search still filters the recordings: clear it from the field.
    ASSERT_TRUE(tabTo("librarySearch"));
    // Selects the whole text first, so a single Backspace empties the field.
    QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    EXPECT_EQ(AppScope::instance().libraryProvider().search(), "");
    ASSERT_TRUE(tabTo("playGroupButton"));
    expectRing();
    ASSERT_TRUE(tabTo("loadMoreCard"));
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] {
        // The first six recitations plus the six of the second request.
        return AppScope::instance().libraryProvider().currentTracks()->value().value()->tracks.size() == 12;
    }));
    ASSERT_TRUE(tabTo("backToReciters"));
    press(Qt::Key_Return);
    EXPECT_FALSE(AppScope::instance().libraryProvider().selectedReciter());
    // The country list opens from the keyboard and a choice narrows the reciters.
    ASSERT_TRUE(tabTo("countryDropdown"));
    // Space opens the list, Down moves the highlight and Return takes the entry, here Egypt, the
    // first country in the server's reply.
    press(Qt::Key_Space);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    test::spinFor(100ms);
    EXPECT_EQ(AppScope::instance().libraryProvider().country(), "Egypt");
}

TEST_F(BrowseChild, TabReachesAndWorksTheRecitersAndContactControls) {
    ASSERT_NO_FATAL_FAILURE(openApp());
    show("/reciters", "recitersScreen");
    ASSERT_TRUE(test::waitUntil([&] { return find("reciterCard2") != nullptr; }));
    ASSERT_TRUE(tabTo("recitersSearch"));
    // Index 1 is the second reciter of the reply, which is why its id is expected once the app has
    // moved on to the surahs.
    ASSERT_TRUE(tabTo("reciterCard1"));
    expectRing();
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return AppRouter::instance().location() == "/surahs"; }));
    ASSERT_TRUE(AppScope::instance().selectedReciterProvider());
    EXPECT_EQ(AppScope::instance().selectedReciterProvider()->id(), "basit");

    show("/contact", "contactScreen");
    ASSERT_TRUE(test::waitUntil([&] { return find("channel0") != nullptr; }));
    ASSERT_TRUE(tabTo("channel0"));
    expectRing();
    press(Qt::Key_Return);
    // The opener runs as a task, so the test waits for the link to be recorded before reading the
    // last one.
    ASSERT_TRUE(test::waitUntil([&] { return !links->opened.isEmpty(); }));
    EXPECT_EQ(links->opened.last().toString(), "mailto:team@vorlan.test");
    ASSERT_TRUE(tabTo("copyButton"));
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] {
        // Several messages can share this object name, so all of them are searched for the wanted
        // text.
        for (QQuickItem *item : harness->root()->findChildren<QQuickItem *>("transientMessageText"))
            if (item->property("text").toString() == "Email copied")
                return true;
        return false;
    }));
}

// What the pointer reaches from home: the quick actions' contact entry, twice. Each tile shows
// its value under its label, and the second visit finds the held settings at once.
TEST_F(BrowseChild, TheContactTilesShowTheirValuesOnEveryVisit) {
    ASSERT_NO_FATAL_FAILURE(openApp());
    // The centre is mapped to scene coordinates at the moment of the click, so the item must have
    // stopped moving; the fixed waits in openContact see to that.
    const auto click = [&](QQuickItem *item) {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window(), Qt::LeftButton, {}, centre.toPoint());
    };
    // The menu's entries hang off the window's overlay, outside the app's item.
    const auto inWindow = [&](const QString &name) { return harness->findInWindow(name, true); };
    const auto openContact = [&] {
        ASSERT_TRUE(test::waitUntil([&] { return find("quickActionsButton") != nullptr; }));
        test::spinFor(300ms);
        click(find("quickActionsButton"));
        ASSERT_TRUE(test::waitUntil([&] { return inWindow("quickAction_contact") != nullptr; }));
        test::spinFor(400ms);
        click(inWindow("quickAction_contact"));
        ASSERT_TRUE(
            test::waitUntil([&] { return find("contactScreen") && find("contactScreen")->isVisible(); }));
        test::spinFor(400ms);
    };
    // In the order of the tiles. Phone and whatsapp share one number, so rows 1 and 2 expect the
    // same text.
    const QStringList values = {"team@vorlan.test", "+20 100 000 0000",    "+20 100 000 0000",
                                "@vorlan",          "https://vorlan.test", "1 Main St, Cairo"};
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        openContact();
        ASSERT_TRUE(test::waitUntil([&] { return find("channel5") != nullptr; }));
        // The loading item must be hidden by the time the last tile exists, on the first visit as
        // well as the second.
        EXPECT_FALSE(harness->require("contactLoading")->isVisible());
        QQuickItem *header = find("contactHeader");
        EXPECT_TRUE(header->isVisible() && header->height() > 0);
        EXPECT_TRUE(test::textsLeftToRight(header).contains("Contact VORLAN"))
            << test::textsLeftToRight(header).toStdString();
        for (int row = 0; row < values.size(); ++row) {
            SCOPED_TRACE(row);
            QQuickItem *tile = find(QStringLiteral("channel%1").arg(row));
            // Every tile uses the same names for its label and value, so the search starts from
            // the tile and not from the window.
            auto *label = tile->findChild<QQuickItem *>("channelLabel");
            auto *value = tile->findChild<QQuickItem *>("channelValue");
            ASSERT_TRUE(label && value);
            EXPECT_EQ(value->property("text").toString(), values[row]);
            EXPECT_TRUE(value->isVisible());
            EXPECT_GT(value->height(), 0);
            // The value's top may not lie above the label's bottom; half a pixel is allowed for
            // rounding in the layout.
            EXPECT_GE(value->mapToScene({0, 0}).y(), label->mapToScene({0, label->height()}).y() - 0.5);
        }
        // Home through the dock, as the user leaves.
        click(find("dockItem0"));
        // The next round looks for the quick actions button on the home screen, so it must not
        // begin before the route has changed.
        ASSERT_TRUE(test::waitUntil([&] { return AppRouter::instance().location() == "/"; }));
    }
}

} // namespace
} // namespace vorlan
