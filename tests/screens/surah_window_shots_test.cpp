/*
 * Draws the surah list, the surah detail and the tafsir reader in a real window and saves a
 * picture of each in the light and the dark theme. The program plays two parts: the parent test
 * clears the picture directory and starts a child process, and the child's fixture, which skips
 * itself elsewhere, sets up a fake server, saved preferences and a QML harness. In the child, each
 * theme goes through the screens in turn, and each screen gets a freshly loaded app. The parent
 * then checks the child's result and the pictures it left on disk.
 */
#include "app/app_fonts.h"
#include "app/app_router.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/screens/surah_detail_screen.h"
#include "app/screens/surah_list_screen.h"
#include "app/screens/tafsir_screen.h"
#include "app/services/offline_reading_store.h"
#include "app/theme_mode.h"
#include "artifacts.h"
#include "child_suite.h"
#include "player_rig.h"
#include "qml_harness.h"
#include "surah_screens_rig.h"
#include "task_runner.h"
#include "tests/services/api_test_settings.h"
#include "tests/services/ummah_rig.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::FakeResponse;
using test::Json;

// An environment variable by this name marks the child process; without it the child suite skips
// itself.
constexpr char kChildFlag[] = "VORLAN_SURAH_SHOTS_WINDOW";
const QString kShotsDir = test::artifactsDir(QStringLiteral("surah-screens"));
// These names must match those given to save(), which adds the theme, as in surah-list-light.png.
// A picture saved under a name missing here would go unchecked.
const char *const kShots[] = {"surah-list", "surah-detail", "tafsir-reader", "tafsir-source-sheet"};

// The screenshots need a real window, so they run in a second process of this program on the X
// display, on a session bus of its own.
TEST(SurahWindowShots, RunInARealWindowInBothThemes) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "No DISPLAY is set: the surah screens' window screenshots need an X server "
                        "(make test runs the tests under xvfb-run).";
    // Pictures of an earlier run are removed first, so they cannot stand in for ones the child
    // failed to draw.
    QDir(kShotsDir).removeRecursively();
    const test::ChildSuiteRun child = test::runChildSuite(kChildFlag, QStringLiteral("SurahShotsChild.*"));
    ASSERT_TRUE(test::childSuitePassed(child));
    EXPECT_TRUE(test::shotsInBothThemes(kShotsDir, kShots));
}

class SurahShotsChild : public ::testing::Test {
protected:
    // The skip comes before anything is built. gtest still calls TearDown after it, which then
    // resets two empty pointers.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that SurahWindowShots starts.";
        // Another platform plugin, such as offscreen, would also produce images, but not of a real
        // X window.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        QDir().mkpath(kShotsDir);
        registerAppFonts();
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().refresh();
        // The rig resets the scope, so everything placed into AppScope below has to come after
        // this line.
        rig = std::make_unique<test::SurahScreensRig>();
        auto &server = rig->server;
        server.on(
            "GET", "/api/v1/surahs/2",
            FakeResponse::json(200, test::SurahScreensRig::surahAnswer(2, "Al-Baqarah", 286, "medinan")));
        // The surah claims 286 verses but its playlist has 12, so a count of 12 on the detail
        // screen shows that the playlist has arrived.
        server.on("GET", "/api/v1/playlist/afs/2",
                  FakeResponse::json(200, test::SurahScreensRig::playlistAnswer("afs", 2, 12)));
        server.on("GET", "/ummah/api/tafsir",
                  test::jsonAnswer(
                      {{"data",
                        {{"tafasir",
                          {{{"key", "ibn_vessor"},
                            {"name", "Ibn Vessor (Abridged)"},
                            {"language", "en"},
                            {"author", "Hafiz Ibn Vessor"}},
                           {{"key", "muyassar"}, {"name", "Tafsir Muyassar"}, {"language", "ar"}}}}}}}));
        // An empty list of editions leaves the two sources above as the only ones offered.
        server.on("GET", "/cdn/gh/qel4t/tafsir_api@main/tafsir/editions.json",
                  test::jsonAnswer(Json::array()));
        server.on("GET", "/ummah/api/tafsir/ibn_vessor/surah/1/ayah/2",
                  test::jsonAnswer(
                      {{"data",
                        {{"verse_key", "1:2"},
                         {"tafsir",
                          {{"text", "All praise belongs to Allah alone. He is the Lord of every world "
                                    "that exists, the one who sustains it. Nothing of praise is due to "
                                    "another as it is due to Him."}}}}}}));
        // Requests without a route of their own get a quick 404 instead of reaching a real
        // service.
        server.setFallback(
            [](const test::FakeRequest &) { return FakeResponse::json(404, R"({"message":"none"})"); });
        UmmahServiceSettings settings = test::ummahSettings(server, rig->dir.path());
        settings.makeApiService = test::noBackendApi;
        AppScope::instance().setUmmahApiServiceForTests(std::make_unique<UmmahApiService>(nullptr, settings));
        // The reader starts from these saved values: surah 1, ayah 2, and a source written as the
        // provider, a colon and the key from the list above. That verse is the one with a text on
        // the server.
        rig->prefs->values.insert(tafsir::kSurahKey, qint64(1));
        rig->prefs->values.insert(tafsir::kAyahKey, qint64(2));
        rig->prefs->values.insert(tafsir::kSourceKey, QString("ummah:ibn_vessor"));
    }
    // The harness goes first, because its QML items use the scope and the router that the rig's
    // destructor resets.
    void TearDown() override {
        harness.reset();
        rig.reset();
        setSystemPreferredLanguagesForTesting(std::nullopt);
    }

    // Waits for the setting to finish, then lets the event loop run so that the change has been
    // handled before an app is opened.
    void useTheme(ThemeMode mode) {
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(mode));
        test::spinFor(250ms);
    }
    // The former app is dropped before the router moves, so it does not follow to the new
    // location, and the new one starts there. A fatal failure here returns from this function
    // alone, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void openApp(const QString &location) {
        harness.reset();
        AppRouter::instance().go(location);
        harness = std::make_unique<test::QmlHarness>(QSize(1000, 900));
        ASSERT_NE(
            harness->loadInline("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: 1000; height: 900 }"),
            nullptr)
            << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
    }
    // Gives null when the item is missing and also when the property holds another type, so
    // callers assert on the result before using it.
    template <typename State> State *stateOf(const char *screen, const char *property) {
        QQuickItem *item = harness->find(screen);
        return item ? item->property(property).value<State *>() : nullptr;
    }
    // Compares in scene coordinates and wants the whole box within the view. An item 150 wide at x
    // 900 would end at 1050, past the window's 1000, and fail although most of it can be seen.
    void expectInside(const QString &name) {
        QQuickItem *item = harness->find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(item->isVisible()) << name.toStdString();
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(QRectF(0, 0, harness->view().width(), harness->view().height()).contains(box))
            << name.toStdString();
    }
    // The pause lets running transitions end and late frames arrive before the window is grabbed.
    void save(const char *shot, const char *theme) {
        test::spinFor(300ms);
        const QImage image = harness->grab();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QStringLiteral("%1/%2-%3.png").arg(kShotsDir, shot, theme)));
    }

    std::unique_ptr<test::SurahScreensRig> rig;
    std::unique_ptr<test::QmlHarness> harness;
};

struct ThemeCase {
    ThemeMode mode;
    const char *name;
};
const ThemeCase kThemes[] = {{ThemeMode::Light, "light"}, {ThemeMode::Dark, "dark"}};

TEST_F(SurahShotsChild, TheThreeScreensDrawInsideTheWindow) {
    // Set once for both themes, since openApp replaces the harness but not the scope. The id is
    // the one in the playlist route of the fake server.
    AppScope::instance().setSelectedReciter(Reciter(QStringLiteral("afs"), QStringLiteral("Mishary Alafasy"),
                                                    {}, QStringLiteral("Kuwait"), std::nullopt,
                                                    QStringLiteral("Murattal"), true, true, std::nullopt));
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        useTheme(theme.mode);

        // Without this the second theme would start with the juz left by the first, and the pill
        // would prove nothing about the location.
        AppScope::instance().surahJuzProvider().setJuz(std::nullopt);
        ASSERT_NO_FATAL_FAILURE(openApp("/surahs?juz=30"));
        auto *list = stateOf<SurahListScreenState>("surahListScreen", "listState");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return list->hasSurahs(); }, 8s));
        EXPECT_EQ(list->juzPill(), "Juz 30");
        for (const char *name : {"surahListTitle", "juzPill", "surahSearch", "surahChips"})
            expectInside(name);
        save("surah-list", theme.name);

        // Opening the next screen destroys the harness with its items, so the state pointer of the
        // screen before must not be used from here on.
        ASSERT_NO_FATAL_FAILURE(openApp("/surah/2"));
        auto *detail = stateOf<SurahDetailScreenState>("surahDetailScreen", "detailState");
        ASSERT_NE(detail, nullptr);
        ASSERT_TRUE(
            test::waitUntil([&] { return detail->hasSurah() && detail->verses()->count() == 12; }, 8s));
        for (const char *name : {"surahHeader", "surahBasmala", "playSurahButton", "verseModeButton"})
            expectInside(name);
        save("surah-detail", theme.name);

        ASSERT_NO_FATAL_FAILURE(openApp("/tafsir"));
        auto *reader = stateOf<TafsirScreenState>("tafsirScreen", "tafsirState");
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return reader->detailView() == "content"; }, 8s));
        // Nothing in this test steps or picks a verse, so both themes find the reader at the saved
        // 1:2.
        EXPECT_EQ(reader->verseKey(), "1:2");
        for (const char *name : {"tafsirHeader", "tafsirControls", "tafsirSurahButton", "tafsirSourceButton"})
            expectInside(name);
        save("tafsir-reader", theme.name);
        // A sheet is a popup: its drawn part is its content item, there once it has opened.
        const auto sheetPanel = [&](const char *name) -> QQuickItem * {
            QObject *sheet = harness->root()->findChild<QObject *>(name);
            return sheet && sheet->property("opened").toBool()
                       ? sheet->property("contentItem").value<QQuickItem *>()
                       : nullptr;
        };
        reader->openSourceSheet();
        ASSERT_TRUE(test::waitUntil([&] { return sheetPanel("tafsirSourceSheet") != nullptr; }));
        const QString sourceTexts = test::textsLeftToRight(sheetPanel("tafsirSourceSheet"));
        EXPECT_TRUE(sourceTexts.contains("Ibn Vessor (Abridged)")) << sourceTexts.toStdString();
        EXPECT_TRUE(sourceTexts.contains("Tafsir Muyassar")) << sourceTexts.toStdString();
        save("tafsir-source-sheet", theme.name);
        reader->sheets()->dismiss();
        // Waits until the first sheet is closed, so the next one opens on its own.
        ASSERT_TRUE(test::waitUntil([&] { return !reader->sheets()->isOpen(); }));

        // Typed into the surah search, a narrower query only takes rows out, and the sheet draws
        // what is left.
        reader->openSurahSheet();
        ASSERT_TRUE(test::waitUntil([&] { return sheetPanel("tafsirSurahSheet") != nullptr; }));
        RowsModel *surahs = reader->surahRows();
        // The count and the two spies are taken with the sheet already open and filled, so they
        // see only what the typing does.
        const int before = surahs->count();
        QSignalSpy inserted(surahs, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(surahs, &QAbstractItemModel::modelReset);
        QQuickItem *search = nullptr;
        // Walks the drawn tree depth first and keeps the first match. QML adds a generated suffix
        // to the class names of its types, hence the test on the beginning of the name. A
        // std::function is used because the lambda has to call itself.
        const std::function<void(QQuickItem *)> findField = [&](QQuickItem *item) {
            if (!search && QByteArray(item->metaObject()->className()).startsWith("SheetSearchField"))
                search = item;
            for (QQuickItem *child : item->childItems())
                findField(child);
        };
        findField(sheetPanel("tafsirSurahSheet"));
        ASSERT_NE(search, nullptr);
        const QPointF field = search->mapToScene(QPointF(search->width() / 2, search->height() / 2));
        // A click in the middle of the field gives it the focus; the key events below go to the
        // window, which hands them to the focused item.
        QTest::mouseClick(&harness->view(), Qt::LeftButton, {}, field.toPoint());
        for (const char key : {'a', 'l', '-', 'f'})
            QTest::keyClick(&harness->view(), key);
        ASSERT_TRUE(test::waitUntil([&] { return surahs->count() > 0 && surahs->count() < before; }));
        // Narrowing must take rows out and nothing else. A reset or an insertion would make the
        // view build delegates again for rows that were there already.
        EXPECT_EQ(inserted.count(), 0);
        EXPECT_EQ(resets.count(), 0);
        const QString shown = surahs->get(0).value("title").toString();
        // The model changes before the view has drawn it, so the text of the first remaining row
        // is waited for in the sheet itself.
        ASSERT_TRUE(test::waitUntil([&] {
            return test::textsLeftToRight(sheetPanel("tafsirSurahSheet")).contains(shown);
        })) << shown.toStdString();
        reader->sheets()->dismiss();
        test::spinFor(300ms);
        // The app is gone before the next round changes the theme, so no open window has to follow
        // the change.
        harness.reset();
    }
}

} // namespace
} // namespace vorlan
