#include "app/app_fonts.h"
#include "app/app_router.h"
#include "app/l10n/app_localizations.h"
#include "app/l10n/locale_controller.h"
#include "app/providers/app_scope.h"
#include "app/screens/home/reciter_request.h"
#include "app/screens/home_screen.h"
#include "app/screens/prayer_times_screen.h"
#include "app/screens/quran_reader_screen.h"
#include "app/services/api_service.h"
#include "app/theme_mode.h"
#include "artifacts.h"
#include "child_suite.h"
#include "fake_audio_player.h"
#include "fake_web_view.h"
#include "home_rig.h"
#include "prayer_rig.h"
#include "qml_harness.h"
#include "quick_actions_rig.h"
#include "reader_rig.h"
#include "surah_screens_rig.h"
#include "temp_dir.h"
#include "tests/services/api_test_settings.h"
#include "tests/services/ummah_rig.h"
#include "tests/support/fake_player_backend.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

constexpr char kChildFlag[] = "VORLAN_WINDOW_INPUT";

// The app in a real X window driven from outside, as a user does: the pointer and the wheel by
// xdotool at the places the X server shows, keys through X, and the window's pixels as X holds
// them. Each case runs in a second process on an X server of its own, where the window stays
// active.
class WindowInput : public ::testing::TestWithParam<const char *> {};

TEST_P(WindowInput, RunsInARealWindow) {
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "Neither xvfb-run nor a DISPLAY: the window needs an X server.";
    for (const char *tool : {"xdotool", "import"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) << tool;
    const test::ChildSuiteRun child = test::runChildSuite(
        kChildFlag, QStringLiteral("WindowInputChild.") + QLatin1String(GetParam()), true);
    EXPECT_TRUE(test::childSuitePassed(child, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowInput,
    ::testing::Values("WhatIsDrawnIsWhatIsClicked", "EscapeAltLeftAndTheMouseBackButtonGoBack",
                      "HomeSheetsAndTheJuzRowReadFromTheRightInArabicAndUrdu",
                      "TheSurahHeaderKeepsBackAndPillApartAndItsButtonsLineUp",
                      "TheContinueCardsArrowsPointOutward",
                      "TheMenuLeavesBeforeTheFormComesAndTheCloseButtonsRingIsWhole",
                      "AWheelPastTheTopNeverRefreshesAndADragDoes", "KeysAloneWalkHome",
                      "KeysAlonePlayFromTheSurahListThenPauseAndSeek", "KeysAloneWalkTheReader",
                      "KeysAloneWalkThePrayerTimesAndBothSheets", "KeysAloneSendAReciterRequest",
                      "KeysAloneCopyAContactValue"),
    [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

class WindowInputChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that WindowInput starts.";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        registerAppFonts();
    }
    // The window goes before the rigs its screens use.
    void TearDown() override {
        harness.reset();
        web.reset();
        quick.reset();
        prayer.reset();
        reader.reset();
        surahs.reset();
        home.reset();
        outside.reset();
    }

    void useLocale(const char *name) {
        test::runTask(AppScope::instance().localeProvider()->setLocale(QLocale(QString::fromLatin1(name))));
    }
    void openApp(QSize size = {1000, 900}) {
        harness = std::make_unique<test::QmlHarness>(size);
        const QByteArray qml =
            QStringLiteral("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: %1; height: %2 }")
                .arg(size.width())
                .arg(size.height())
                .toUtf8();
        ASSERT_NE(harness->loadInline(qml), nullptr) << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        harness->view().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->view(), 5000));
    }
    // Home with a list of surahs longer than the window, as the app's own is.
    void openHome() {
        home = std::make_unique<test::HomeRig>();
        for (int n = 3; n <= 40; ++n)
            if (n != 36)
                home->surahList << Surah(n, QStringLiteral("سورة"), QStringLiteral("Surah %1").arg(n),
                                         QStringLiteral("Meaning"), 10, 1, QStringLiteral("meccan"));
        keepOutsideLocal();
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(ThemeMode::Light));
        ASSERT_NO_FATAL_FAILURE(openApp());
        ASSERT_TRUE(test::waitUntil(
            [&] { return homeState() && homeState()->showBanner() && find("surahTile_1") != nullptr; }, 8s));
        ASSERT_TRUE(drawnAsScene()) << "the first frame already differs";
    }
    // The backend and the public services the pushed screens ask answer from a local server.
    void keepOutsideLocal() {
        outside = std::make_unique<test::FakeHttpServer>();
        outside->setFallback(
            [](const test::FakeRequest &) { return test::FakeResponse::json(404, R"({"message":"none"})"); });
        UmmahServiceSettings settings = test::ummahSettings(*outside, scratch.path());
        settings.makeApiService = test::noBackendApi;
        AppScope::instance().setUmmahApiServiceForTests(std::make_unique<UmmahApiService>(nullptr, settings));
        AppScope::instance().setApiServiceForTests(
            std::make_unique<ApiService>(outside->baseUrl().toString()));
    }
    HomeScreenState *homeState() {
        QQuickItem *screen = find("homeScreen");
        return screen ? screen->property("homeState").value<HomeScreenState *>() : nullptr;
    }
    static ThemeMode themeMode() { return AppScope::instance().themeModeProvider()->themeMode(); }
    static QString location() { return AppRouter::instance().location(); }

    // Items of the pages and of the sheets, which hang off the window's overlay.
    QQuickItem *find(const QString &name) { return harness->findInWindow(name, true); }
    static QRectF inScene(const QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    QPointF centreOf(const QString &name, qreal across = 0.5) {
        QQuickItem *item = find(name);
        EXPECT_NE(item, nullptr) << name.toStdString();
        if (!item)
            return {-1, -1};
        const QRectF box = inScene(item);
        return {box.left() + box.width() * across, box.center().y()};
    }
    QString focused() {
        QQuickItem *item = harness->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Whether the focused control draws its ring.
    bool ringShown() {
        QQuickItem *item = harness->view().activeFocusItem();
        auto *ring = item ? item->findChild<QQuickItem *>("focusRing") : nullptr;
        return ring && ring->isVisible();
    }

    // The focus shows: a control draws its ring (its own, one its parts draw such as a slider's
    // handle, or that of the field it sits in), a text field its cursor.
    bool focusVisible() {
        QQuickItem *item = harness->view().activeFocusItem();
        if (!item)
            return false;
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
            return item->property("cursorVisible").toBool();
        for (QQuickItem *ring : item->findChildren<QQuickItem *>(QStringLiteral("focusRing")))
            if (ring->isVisible())
                return true;
        for (int up = 0; item && up < 3; ++up, item = item->parentItem()) {
            for (QQuickItem *child : item->childItems())
                if (child->objectName() == QLatin1String("focusRing") && child->isVisible())
                    return true;
        }
        return false;
    }
    // Tab to a control by keys alone, the focus shown at every stop on the way.
    bool walkTo(const QString &name, int bound = 80, bool backwards = false) {
        for (int i = 0; i < bound && focused() != name; ++i) {
            if (backwards) {
                const QString before = focused();
                key("shift+Tab");
                test::waitUntil([&] { return focused() != before; }, 2s);
            } else {
                tab();
            }
            if (!focusVisible()) {
                ADD_FAILURE() << "the focus on " << focused().toStdString() << " does not show";
                return false;
            }
        }
        return focused() == name;
    }
    // Keys, then the control that takes the focus, shown.
    void keysTo(const char *keys, const QString &name) {
        key(keys);
        ASSERT_TRUE(test::waitUntil([&] { return focused() == name; }))
            << keys << " left the focus on " << focused().toStdString();
        EXPECT_TRUE(focusVisible()) << name.toStdString();
    }

    bool xdotool(const QStringList &arguments) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        const bool ran =
            tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        QCoreApplication::processEvents();
        return ran;
    }
    QStringList pointerAt(QPointF scene) {
        const QPoint at = harness->view().mapToGlobal(scene.toPoint());
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    }
    // A press and release of the real pointer at a place in the window.
    void clickAt(QPointF scene, int button = 1) {
        ASSERT_TRUE(xdotool(pointerAt(scene) << QStringLiteral("click") << QString::number(button)));
    }
    void key(const char *keys) { ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(keys)})); }
    void tab(int times = 1) {
        for (int i = 0; i < times; ++i) {
            const QString before = focused();
            key("Tab");
            test::waitUntil([&] { return focused() != before; }, 2s);
        }
    }
    bool tabTo(const QString &name, int bound = 80) {
        for (int i = 0; i < bound && focused() != name; ++i)
            tab();
        return focused() == name;
    }
    // Wheel notches over a place: 4 scrolls up, 5 down.
    void wheelAt(QPointF scene, int button, int notches) {
        QStringList arguments = pointerAt(scene);
        for (int i = 0; i < notches; ++i)
            arguments << QStringLiteral("click") << QString::number(button);
        ASSERT_TRUE(xdotool(arguments));
    }
    // Scrolls the home page by the wheel until the item lies wholly in the window above the dock
    // and the page has come to rest, where a press is a click and not the end of a scroll.
    bool wheelIntoView(const QString &name) {
        QQuickItem *scroller = find(QStringLiteral("homeScroller"));
        const QPointF over = centreOf(QStringLiteral("homeScroller"));
        const qreal height = harness->view().height();
        QRectF box;
        for (int turn = 0; turn < 80; ++turn) {
            QQuickItem *item = find(name);
            box = item ? inScene(item) : QRectF();
            if (item && box.top() >= 0 && box.bottom() < height - 220 &&
                test::waitUntil([&] { return !scroller->property("moving").toBool(); }))
                return true;
            const qreal before = scroller->property("contentY").toReal();
            const bool far = !item || box.bottom() < 0 || box.top() > height;
            wheelAt(over, !item || box.top() >= 0 ? 5 : 4, far ? 3 : 1);
            test::waitUntil([&] { return scroller->property("contentY").toReal() != before; }, 2s);
        }
        ADD_FAILURE() << name.toStdString() << " stayed at " << box.y() << " of " << height;
        return false;
    }

    // The window as the X server shows it, not as the scene would draw it now.
    QImage onScreen() {
        QProcess tool;
        tool.start(QStringLiteral("import"),
                   {QStringLiteral("-silent"), QStringLiteral("-window"),
                    QString::number(harness->view().winId()), QStringLiteral("png:-")});
        if (!tool.waitForFinished(15000) || tool.exitCode() != 0)
            return {};
        return QImage::fromData(tool.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    }
    // The share of pixels that differ clearly between what X shows and what the scene draws.
    double differingShare() {
        const QImage shown = onScreen();
        const QImage scene = harness->grab().convertToFormat(QImage::Format_RGB32);
        if (shown.isNull() || shown.size() != scene.size())
            return 1;
        qint64 differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(scene.constScanLine(y));
            for (int x = 0; x < shown.width(); ++x) {
                if (std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                        std::abs(qBlue(a[x]) - qBlue(b[x])) >
                    60)
                    ++differing;
            }
        }
        return double(differing) / double(shown.width() * shown.height());
    }
    // What X shows settles on what the scene holds, where the pointer and keys land.
    ::testing::AssertionResult drawnAsScene() {
        double share = 1;
        if (test::waitUntil([&] { return (share = differingShare()) < 0.01; }, 8s))
            return ::testing::AssertionSuccess();
        onScreen().save((test::artifactsDir() + QStringLiteral("/window-input-shown.png")));
        harness->grab().save((test::artifactsDir() + QStringLiteral("/window-input-scene.png")));
        return ::testing::AssertionFailure() << share * 100 << "% of the pixels shown are not the scene's";
    }
    // A sheet's item no longer moves: its panel's opening has ended.
    bool settledSheet(const QString &name) {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        const QRectF now = inScene(item);
        const bool same = m_lastSheetBox == now;
        m_lastSheetBox = now;
        return same;
    }
    QRectF m_lastSheetBox;
    // The message shown at the foot of the window.
    QString shownMessage() {
        QQuickItem *text = find(QStringLiteral("transientMessageText"));
        return text ? text->property("text").toString() : QString();
    }
    bool settled() {
        for (const char *name : {"rootStack", "shellStack"}) {
            QQuickItem *stack = find(QString::fromLatin1(name));
            if (stack && stack->property("busy").toBool())
                return false;
        }
        return true;
    }

    test::TempDir scratch;
    // The app's own player, on a scripted backend and audio player, for the cases that play.
    test::FakePlayerBackend playerBackend;
    test::FakeAudioPlayer audio;
    std::unique_ptr<test::FakeHttpServer> outside;
    std::unique_ptr<test::HomeRig> home;
    std::unique_ptr<test::SurahScreensRig> surahs;
    std::unique_ptr<test::ReaderRig> reader;
    std::unique_ptr<test::PrayerRig> prayer;
    std::unique_ptr<test::QuickRig> quick;
    std::unique_ptr<test::ScopedPlugin<platform::WebView, test::FakeWebView>> web;
    std::unique_ptr<test::QmlHarness> harness;
};

// The theme shortcut twice, each home sheet and the player opened and closed by the pointer: the
// page stays where it is drawn, and a drawn row and a drawn header button open what they show.
TEST_F(WindowInputChild, WhatIsDrawnIsWhatIsClicked) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    const QPointF theme = centreOf("themeShortcut");
    clickAt(theme);
    ASSERT_TRUE(test::waitUntil([] { return themeMode() == ThemeMode::Dark; }));
    EXPECT_TRUE(drawnAsScene()) << "after the theme's first click";
    EXPECT_EQ(centreOf("themeShortcut").y(), theme.y()) << "the click moved the page";
    clickAt(theme);
    ASSERT_TRUE(test::waitUntil([] { return themeMode() == ThemeMode::Light; }))
        << "the second click where the button was drawn missed it; at " << location().toStdString();
    EXPECT_EQ(location(), "/");
    EXPECT_TRUE(drawnAsScene()) << "after the theme's second click";

    const struct {
        const char *opener;
        const char *row;
    } sheets[] = {{"languageShortcut", "languageRow_SYS"},
                  {"quickActionsButton", "quickAction_donate"},
                  {"reciterBanner", "pickerRow_basit"}};
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.opener);
        clickAt(centreOf(QString::fromLatin1(sheet.opener)));
        ASSERT_TRUE(test::waitUntil([&] { return find(QString::fromLatin1(sheet.row)) != nullptr; }));
        EXPECT_TRUE(drawnAsScene()) << "under the sheet";
        key("Escape");
        ASSERT_TRUE(test::waitUntil([&] { return find(QString::fromLatin1(sheet.row)) == nullptr; }));
        EXPECT_TRUE(drawnAsScene()) << "after the sheet";
        EXPECT_EQ(centreOf("themeShortcut").y(), theme.y()) << "the sheet moved the page";
    }

    ASSERT_TRUE(wheelIntoView("playSurah_1"));
    clickAt(centreOf("playSurah_1"));
    ASSERT_TRUE(test::waitUntil([] { return location() == "/player"; }));
    ASSERT_TRUE(test::waitUntil([&] { return settled() && find("goBackButton") != nullptr; }));
    clickAt(centreOf("goBackButton"));
    ASSERT_TRUE(test::waitUntil([&] { return location() == "/" && settled(); }));
    EXPECT_TRUE(drawnAsScene()) << "after the player";

    ASSERT_TRUE(wheelIntoView("surahTile_1"));
    EXPECT_TRUE(drawnAsScene()) << "after the wheel";
    clickAt(centreOf("surahTile_1", 0.3));
    ASSERT_TRUE(test::waitUntil([] { return location() == "/surah/1"; }))
        << "at " << location().toStdString();
    AppRouter::instance().pop();
    ASSERT_TRUE(test::waitUntil([&] { return location() == "/" && settled(); }));
    ASSERT_TRUE(wheelIntoView("languageShortcut"));
    EXPECT_TRUE(drawnAsScene()) << "back from the surah";
    clickAt(centreOf("languageShortcut"));
    ASSERT_TRUE(test::waitUntil([&] { return homeState()->presenter()->sheet() == "language"; }))
        << "the drawn language button did not open its sheet; at " << location().toStdString();
}

// Escape, Alt+Left and the mouse's back button leave each pushed screen, whose back control is
// drawn in the window and reached by Tab with its ring; over a sheet they close the sheet first.
TEST_F(WindowInputChild, EscapeAltLeftAndTheMouseBackButtonGoBack) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    const struct {
        const char *place;
        const char *control;
        const char *way;
    } cases[] = {
        {"/contact", "backButton", "Escape"},        {"/privacy", "backButton", "alt+Left"},
        {"/prayer-times", "backButton", "button 8"}, {"/tafsir", "backButton", "space on the control"},
        {"/surah/1", "surahBack", "alt+Left"},       {"/player", "goBackButton", "Escape"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.place) + " by " + c.way);
        AppRouter::instance().push(QString::fromLatin1(c.place));
        ASSERT_TRUE(
            test::waitUntil([&] { return settled() && find(QString::fromLatin1(c.control)) != nullptr; }));
        const QRectF box = inScene(find(QString::fromLatin1(c.control)));
        EXPECT_TRUE(QRectF(0, 0, harness->view().width(), harness->view().height()).contains(box));
        ASSERT_TRUE(tabTo(QString::fromLatin1(c.control))) << "Tab never reached the back control";
        EXPECT_TRUE(ringShown());
        const QString way = QString::fromLatin1(c.way);
        if (way == "button 8")
            clickAt(box.center() + QPointF(0, box.height() * 2), 8);
        else if (way == "space on the control")
            key("space");
        else
            key(c.way);
        ASSERT_TRUE(test::waitUntil([&] { return location() == "/" && settled(); }))
            << "at " << location().toStdString();
    }

    // Over a sheet each way back closes the sheet and leaves the screen under it.
    HomeScreenState *hs = homeState();
    for (const char *way : {"button 8", "Escape", "alt+Left"}) {
        SCOPED_TRACE(way);
        AppRouter::instance().push(QStringLiteral("/privacy"));
        ASSERT_TRUE(test::waitUntil([&] { return settled() && find("privacyScreen") != nullptr; }));
        hs->openLanguageSheet();
        ASSERT_TRUE(test::waitUntil([&] { return focused() == "languageRow_SYS"; }));
        if (QByteArray(way) == "button 8")
            clickAt(centreOf("languageRow_SYS"), 8);
        else
            key(way);
        ASSERT_TRUE(test::waitUntil([&] { return !hs->presenter()->isOpen(); }))
            << "at " << location().toStdString() << ", the focus on " << focused().toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return find("languageRow_SYS") == nullptr; }));
        EXPECT_EQ(location(), "/privacy");
        if (QByteArray(way) == "button 8")
            clickAt(centreOf("privacyScreen"), 8);
        else
            key(way);
        ASSERT_TRUE(test::waitUntil([&] { return location() == "/" && settled(); }));
    }
    // At home nothing lies behind: Escape leaves the page as it is.
    key("Escape");
    EXPECT_EQ(location(), "/");
}

// In Arabic and Urdu the sheets mirror with the page, and the juz row opens at juz 1, at its right.
TEST_F(WindowInputChild, HomeSheetsAndTheJuzRowReadFromTheRightInArabicAndUrdu) {
    for (const char *language : {"ar", "ur"}) {
        SCOPED_TRACE(language);
        harness.reset();
        home = std::make_unique<test::HomeRig>();
        useLocale(language);
        ASSERT_NO_FATAL_FAILURE(openApp());
        ASSERT_TRUE(test::waitUntil([&] { return homeState() && find("juzChip_1") != nullptr; }, 8s));
        QQuickItem *row = find("juzRow");
        const QRectF shown = inScene(row);
        const QRectF first = inScene(find("juzChip_1"));
        EXPECT_TRUE(shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(first))
            << "juz 1 at " << first.x() << " outside the row's " << shown.x() << ".." << shown.right();
        EXPECT_GT(first.center().x(), shown.center().x()) << "juz 1 does not lead at the right";
        QQuickItem *number = harness->require("juzChip_1")->findChild<QQuickItem *>("juzNumber");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->property("text").toString(), "1");

        homeState()->openLanguageSheet();
        ASSERT_TRUE(test::waitUntil([&] { return find("languageRow_SYS") != nullptr; }));
        QQuickItem *option = find("languageRow_SYS");
        ASSERT_TRUE(test::waitUntil([&] { return inScene(option).bottom() <= harness->view().height(); }));
        QQuickItem *title = nullptr;
        for (QQuickItem *text : option->findChildren<QQuickItem *>()) {
            if (text->inherits("QQuickText") && !text->property("text").toString().isEmpty()) {
                title = text;
                break;
            }
        }
        ASSERT_NE(title, nullptr);
        EXPECT_GT(inScene(title).center().x(), inScene(option).center().x())
            << "the sheet's first row starts at the left";
        homeState()->presenter()->dismiss();
        ASSERT_TRUE(test::waitUntil([&] { return find("languageRow_SYS") == nullptr; }));
    }
}

// The texts shown in an item, in the order of its tree.
QList<QQuickItem *> textsOf(QQuickItem *item) {
    QList<QQuickItem *> texts;
    for (QQuickItem *child : item->findChildren<QQuickItem *>()) {
        if (child->inherits("QQuickText") && child->isVisible() &&
            !child->property("text").toString().isEmpty())
            texts << child;
    }
    return texts;
}

QString arrowOf(QQuickItem *button) {
    for (QObject *child : button->findChildren<QObject *>()) {
        const QString name = child->property("name").toString();
        if (name.startsWith(QLatin1String("arrow")))
            return name;
    }
    return {};
}

// The texts drawn in an item and the items inside it, in the order of its tree.
QStringList shownTexts(QQuickItem *item) {
    QStringList texts;
    if (!item || !item->isVisible())
        return texts;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        texts << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        texts << shownTexts(child);
    return texts;
}

// The surah's header keeps its back button and its "Surah 2" pill apart at their own edges, and
// its two playback buttons line up, in each reading direction.
TEST_F(WindowInputChild, TheSurahHeaderKeepsBackAndPillApartAndItsButtonsLineUp) {
    // One world for the three windows: the announcements' poll of one window may still be under
    // way with the scope's backend when the next opens.
    surahs = std::make_unique<test::SurahScreensRig>();
    test::SurahScreensRig &rig = *surahs;
    rig.server.setFallback(
        [](const test::FakeRequest &) { return test::FakeResponse::json(404, R"({"message":"none"})"); });
    rig.server.on(
        "GET", "/api/v1/surahs/2",
        test::FakeResponse::json(200, test::SurahScreensRig::surahAnswer(2, "Al-Baqarah", 286, "medinan")));
    rig.server.on("GET", "/api/v1/playlist/afs/2",
                  test::FakeResponse::json(200, test::SurahScreensRig::playlistAnswer("afs", 2, 12)));
    AppScope::instance().setSelectedReciter(Reciter(QStringLiteral("afs"), QStringLiteral("Mishary Alafasy"),
                                                    {}, QStringLiteral("Kuwait"), std::nullopt,
                                                    QStringLiteral("Murattal"), true, true, std::nullopt));
    for (const char *language : {"en", "ar", "ur"}) {
        SCOPED_TRACE(language);
        harness.reset();
        useLocale(language);
        AppRouter::instance().go(QStringLiteral("/surah/2"));
        ASSERT_NO_FATAL_FAILURE(openApp());
        ASSERT_TRUE(test::waitUntil([&] { return find("playSurahButton") && find("verseModeButton"); }, 8s));
        const bool mirrored = QByteArray(language) != "en";
        const QRectF back = inScene(find("surahBack")), pill = inScene(find("surahPill"));
        EXPECT_FALSE(back.intersects(pill)) << "the back button and the pill are drawn over each other";
        EXPECT_EQ(back.center().x() > pill.center().x(), mirrored)
            << "the back button is not at the start edge";
        EXPECT_EQ(arrowOf(find("surahBack")), mirrored ? "arrowRight" : "arrowLeft");

        // Each button shows its title over its subtitle, both lines at the same heights.
        const QList<QQuickItem *> play = textsOf(find("playSurahButton"));
        const QList<QQuickItem *> verses = textsOf(find("verseModeButton"));
        ASSERT_EQ(play.size(), 2);
        ASSERT_EQ(verses.size(), 2) << "the verse button shows no subtitle";
        EXPECT_EQ(verses[1]->property("text").toString(), "286 ayahs");
        for (int line = 0; line < 2; ++line)
            EXPECT_NEAR(inScene(verses[line]).top(), inScene(play[line]).top(), 0.5)
                << verses[line]->property("text").toString().toStdString() << " and "
                << play[line]->property("text").toString().toStdString() << " stand at different heights";
        harness.reset();
        AppRouter::instance().go(QStringLiteral("/"));
    }
}

// At the end of a surah the previous and next buttons point outward, the way their surahs lie,
// in either reading language.
TEST_F(WindowInputChild, TheContinueCardsArrowsPointOutward) {
    reader = std::make_unique<test::ReaderRig>();
    AppRouter::instance().go(QStringLiteral("/quran"));
    ASSERT_NO_FATAL_FAILURE(openApp());
    for (const char *reading : {"languageEnglish", "languageArabic"}) {
        SCOPED_TRACE(reading);
        // Clicked where it is drawn, once it is in the window.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                if (QQuickItem *list = find("readerScroller"))
                    list->setProperty("contentY", list->property("originY").toReal() -
                                                      list->property("topMargin").toReal());
                QQuickItem *card = find(QString::fromLatin1(reading));
                return card && inScene(card).top() >= 0 && inScene(card).bottom() <= harness->view().height();
            },
            8s));
        clickAt(centreOf(QString::fromLatin1(reading)));
        // The list makes its end card only once it scrolls into view.
        QQuickItem *scroller = nullptr;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                scroller = find("readerScroller");
                if (!scroller)
                    return false;
                QMetaObject::invokeMethod(scroller, "positionViewAtEnd");
                QQuickItem *previous = find("previousSurahButton");
                QQuickItem *next = find("nextSurahButton");
                // The card of the reading before may still be the one shown.
                return previous && next &&
                       (inScene(previous).center().x() > inScene(next).center().x()) ==
                           (QByteArray(reading) == "languageArabic");
            },
            8s))
            << "the Arabic reading lays the card out from the right";
        QQuickItem *previous = find("previousSurahButton");
        QQuickItem *next = find("nextSurahButton");
        const bool previousAtRight = inScene(previous).center().x() > inScene(next).center().x();
        EXPECT_EQ(arrowOf(previous), previousAtRight ? "arrowRight" : "arrowLeft");
        EXPECT_EQ(arrowOf(next), previousAtRight ? "arrowLeft" : "arrowRight");
        EXPECT_EQ(previousAtRight, QByteArray(reading) == "languageArabic")
            << "the Arabic reading lays the card out from the right";
    }
}

// The quick-actions menu has left the screen before the request form comes onto it, and the
// form's close button draws its whole ring, centred, inside the form.
TEST_F(WindowInputChild, TheMenuLeavesBeforeTheFormComesAndTheCloseButtonsRingIsWhole) {
    home = std::make_unique<test::HomeRig>();
    quick = std::make_unique<test::QuickRig>();
    web = std::make_unique<test::ScopedPlugin<platform::WebView, test::FakeWebView>>();
    quick->server.on("GET", "/api/v1/captcha/config", test::FakeResponse::json(200, R"({"enabled": false})"));
    ASSERT_NO_FATAL_FAILURE(openApp());
    const QRectF window(0, 0, harness->view().width(), harness->view().height());
    auto onScreen = [&](const char *name) {
        QQuickItem *item = find(QString::fromLatin1(name));
        return item && item->opacity() > 0 && inScene(item).intersects(window);
    };
    int framesWithBoth = 0;
    QObject::connect(&harness->view(), &QQuickWindow::frameSwapped, &harness->view(), [&] {
        if (onScreen("quickAction_request") && onScreen("requestClose"))
            ++framesWithBoth;
    });

    ASSERT_TRUE(tabTo("quickActionsButton"));
    key("Return");
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "quickAction_donate"; }))
        << focused().toStdString();
    tab();
    ASSERT_EQ(focused(), "quickAction_request");
    key("space");
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "requestClose" && settledSheet("requestClose"); }))
        << focused().toStdString();
    EXPECT_EQ(framesWithBoth, 0) << "the menu and the form were drawn together";

    QQuickItem *close = find("requestClose");
    auto *ring = close->findChild<QQuickItem *>("focusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    const QRectF drawn = inScene(ring);
    EXPECT_NEAR(drawn.center().x(), inScene(close).center().x(), 0.5);
    EXPECT_NEAR(drawn.center().y(), inScene(close).center().y(), 0.5);
    // The form's scroller clips what lies past its edges.
    const QRectF room = inScene(find("requestScroller"));
    EXPECT_TRUE(room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
        << "the ring " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height()
        << " is cut by the form's edge " << room.right() << "," << room.top();
}

// The wheel turned up at the top of the page scrolls no further and pulls nothing; a press and drag
// down pulls and refreshes.
TEST_F(WindowInputChild, AWheelPastTheTopNeverRefreshesAndADragDoes) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    // Unseen until a pull shows it.
    QQuickItem *indicator = harness->find("pullToRefresh");
    ASSERT_NE(indicator, nullptr);
    // How full the ring was drawn, frame by frame.
    qreal drawnPull = 0;
    QObject::connect(&harness->view(), &QQuickWindow::frameSwapped, indicator,
                     [&] { drawnPull = std::max(drawnPull, indicator->property("progress").toReal()); });
    QSignalSpy refreshed(indicator, SIGNAL(refresh()));
    const qsizetype loads = home->log.count("reciters");
    const QPointF middle = centreOf("homeScroller");
    wheelAt(middle, 4, 8);
    // Keys come after the wheel: once the Tab has landed, the notches have too.
    const QString before = focused();
    key("Tab");
    ASSERT_TRUE(test::waitUntil([&] { return focused() != before; }));
    EXPECT_EQ(std::max(drawnPull, indicator->property("progress").toReal()), 0)
        << "the wheel filled the refresh ring";
    EXPECT_EQ(refreshed.count(), 0);

    QPoint at = middle.toPoint();
    QTest::mousePress(&harness->view(), Qt::LeftButton, Qt::NoModifier, at);
    // Past the trigger by a margin: a slow machine sees fewer of the moves.
    for (int step = 0; step < 26; ++step) {
        at.ry() += 12;
        QTest::mouseMove(&harness->view(), at, 8);
    }
    EXPECT_EQ(indicator->property("progress").toReal(), 1) << "the drag did not fill the ring";
    QTest::mouseRelease(&harness->view(), Qt::LeftButton, Qt::NoModifier, at, 8);
    ASSERT_TRUE(test::waitUntil([&] { return refreshed.count() == 1; })) << "the drag did not refresh";
    EXPECT_TRUE(test::waitUntil([&] { return home->log.count("reciters") > loads; }));
}

// Keys alone, the focus shown at each step: a surah played from home, the player collapsed with
// Escape, the language chosen in its sheet.
TEST_F(WindowInputChild, KeysAloneWalkHome) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_TRUE(walkTo("playSurah_1"));
    key("Return");
    ASSERT_TRUE(test::waitUntil([] { return location() == "/player"; }));
    EXPECT_EQ(home->plays.size(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return settled(); }));
    key("Escape");
    ASSERT_TRUE(test::waitUntil([&] { return location() == "/" && settled(); }));

    ASSERT_TRUE(walkTo("languageShortcut", 80, true));
    keysTo("Return", "languageRow_SYS");
    keysTo("Tab", "languageRow_EN");
    key("space");
    ASSERT_TRUE(test::waitUntil([&] { return !homeState()->presenter()->isOpen(); }));
    EXPECT_EQ(homeState()->languageCode(), "EN");
}

// Keys alone on the surah list: a surah played from its row on the app's own player, then
// paused and moved on from the player's controls.
TEST_F(WindowInputChild, KeysAlonePlayFromTheSurahListThenPauseAndSeek) {
    surahs = std::make_unique<test::SurahScreensRig>();
    useLocale("en");
    surahs->server.setFallback(
        [](const test::FakeRequest &) { return test::FakeResponse::json(404, R"({"message":"none"})"); });
    // Ten minutes: a step of the slider is then a move the clock shows.
    audio.durationOnLoad = 10min;
    AppScope::instance().setPlayerForTests(
        std::make_unique<PlayerNotifier>(playerBackend.services(), &audio, nullptr));
    AppScope::instance().setSelectedReciter(test::PlayerRig::reciter());
    AppRouter::instance().go(QStringLiteral("/surahs"));
    ASSERT_NO_FATAL_FAILURE(openApp());
    PlayerNotifier *player = AppScope::instance().playerProvider();
    ASSERT_TRUE(test::waitUntil([&] { return find("surahPlay2") != nullptr; }, 8s));

    ASSERT_TRUE(walkTo("surahPlay2"));
    key("Return");
    ASSERT_TRUE(test::waitUntil([] { return location() == "/player"; }));
    ASSERT_TRUE(test::waitUntil(
        [&] { return settled() && player->state().isPlaying() && find("playPauseButton") != nullptr; }));
    ASSERT_TRUE(player->state().nowPlaying());
    EXPECT_EQ(player->state().nowPlaying()->surah().id(), 2);
    auto shown = [&](const char *name, const char *property) {
        QQuickItem *item = find(QString::fromLatin1(name));
        return item ? item->property(property).toString() : QString();
    };
    EXPECT_EQ(shown("playPauseButton", "label"), "Pause");

    ASSERT_TRUE(walkTo("playPauseButton"));
    key("space");
    ASSERT_TRUE(test::waitUntil([&] { return !player->state().isPlaying(); }));
    EXPECT_TRUE(test::waitUntil([&] { return shown("playPauseButton", "label") == "Play"; }));
    EXPECT_TRUE(focusVisible());
    const QString before = shown("elapsedTime", "text");

    ASSERT_TRUE(walkTo("positionSlider", 20, true));
    audio.calls.clear();
    key("Right");
    EXPECT_TRUE(test::waitUntil([&] { return shown("elapsedTime", "text") != before; }))
        << "the clock still shows " << before.toStdString();
    // One step of the slider's fifty.
    EXPECT_EQ(player->state().position(), 12s) << audio.calls.join(", ").toStdString();
    EXPECT_FALSE(player->state().isPlaying()) << "the seek started the paused surah";
    EXPECT_EQ(shown("playPauseButton", "label"), "Play");
    EXPECT_TRUE(focusVisible());
}

// Keys alone in the reader: a surah, a verse, the edition and the script from their sheets, and
// a verse's share sheet.
TEST_F(WindowInputChild, KeysAloneWalkTheReader) {
    reader = std::make_unique<test::ReaderRig>();
    AppRouter::instance().go(QStringLiteral("/quran"));
    ASSERT_NO_FATAL_FAILURE(openApp());
    auto readerState = [&] {
        QQuickItem *screen = find("quranReaderScreen");
        return screen ? screen->property("readerState").value<QuranReaderScreenState *>() : nullptr;
    };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return readerState() && readerState()->hasReading() &&
                   AppScope::instance().quranReaderSurahsProvider().value() &&
                   AppScope::instance().quranEditionsProvider().value();
        },
        8s));
    QuranReaderScreenState *rs = readerState();

    ASSERT_TRUE(walkTo("surahCard"));
    key("Return");
    ASSERT_TRUE(
        test::waitUntil([&] { return rs->sheets()->presenter()->sheet() == "surah" && focusVisible(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("yusuf")}));
    ASSERT_TRUE(test::waitUntil([&] { return rs->sheets()->tileList().size() == 1; }));
    tab();
    EXPECT_TRUE(focusVisible()) << focused().toStdString();
    key("space");
    ASSERT_TRUE(test::waitUntil([&] { return rs->currentSurah() == 12 && !rs->busy(); }));

    ASSERT_TRUE(walkTo("verseCard"));
    key("Return");
    ASSERT_TRUE(
        test::waitUntil([&] { return rs->sheets()->presenter()->sheet() == "verse" && focusVisible(); }));
    tab();
    tab();
    EXPECT_TRUE(focusVisible()) << focused().toStdString();
    key("Return");
    ASSERT_TRUE(test::waitUntil([&] { return rs->selectedVerse() == 2; }))
        << "at verse " << rs->selectedVerse().value_or(0);

    // Another edition's text takes the place of the shown translation.
    const char kOtherText[] = "Joseph, as the other edition tells it";
    reader->server.on("GET", "/api/v1/quran/read/12",
                      test::FakeResponse::json(200, test::readingAnswer(12, "other", kOtherText)));
    const QString edition = rs->editionSlug();
    const QStringList before = shownTexts(find("readerScroller"));
    ASSERT_FALSE(before.contains(kOtherText));
    ASSERT_TRUE(walkTo("translationCard", 80, true));
    key("Return");
    ASSERT_TRUE(
        test::waitUntil([&] { return rs->sheets()->presenter()->sheet() == "edition" && focusVisible(); }));
    tab();
    tab();
    EXPECT_TRUE(focusVisible()) << focused().toStdString();
    key("space");
    ASSERT_TRUE(test::waitUntil([&] { return !rs->sheets()->presenter()->isOpen(); }));
    ASSERT_TRUE(test::waitUntil(
        [&] { return !rs->busy() && shownTexts(find("readerScroller")).contains(kOtherText); }, 10s))
        << "the reader shows " << shownTexts(find("readerScroller")).join(" | ").toStdString();
    EXPECT_NE(rs->editionSlug(), edition);
    QStringList gone = before;
    for (const QString &text : shownTexts(find("readerScroller")))
        gone.removeAll(text);
    EXPECT_FALSE(gone.isEmpty()) << "the first edition's translation is still shown";

    ASSERT_TRUE(walkTo("scriptButton", 80, true));
    key("Return");
    ASSERT_TRUE(
        test::waitUntil([&] { return rs->sheets()->presenter()->sheet() == "script" && focusVisible(); }));
    tab();
    key("space");
    ASSERT_TRUE(test::waitUntil([&] { return rs->quranFont() == QuranFont::amiriQuran; }));

    ASSERT_TRUE(walkTo("shareButton"));
    key("Return");
    ASSERT_TRUE(test::waitUntil([&] { return rs->shareSheet() != nullptr && focusVisible(); }));
    key("Escape");
    ASSERT_TRUE(test::waitUntil([&] { return rs->shareSheet() == nullptr; }));
    EXPECT_TRUE(focusVisible()) << "after the share sheet, on " << focused().toStdString();
    test::runTask(rs->_setQuranFont(QuranFont::kfgqpcHafs));
}

// Keys alone on the prayer-times screen: both sheets opened from their buttons and saved.
TEST_F(WindowInputChild, KeysAloneWalkThePrayerTimesAndBothSheets) {
    prayer = std::make_unique<test::PrayerRig>();
    test::PrayerRig &rig = *prayer;
    outside = std::make_unique<test::FakeHttpServer>();
    test::FakeHttpServer &server = *outside;
    server.setFallback(
        [](const test::FakeRequest &) { return test::FakeResponse::json(503, R"({"error": "down"})"); });
    AppScope::instance().setApiServiceForTests(std::make_unique<ApiService>(server.baseUrl().toString()));
    PrayerScreenServices::setForTests(rig.services());
    AppRouter::instance().go(QStringLiteral("/prayer-times"));
    ASSERT_NO_FATAL_FAILURE(openApp());
    auto prayerState = [&] {
        QQuickItem *screen = find("prayerTimesScreen");
        return screen ? screen->property("prayerState").value<PrayerTimesScreenState *>() : nullptr;
    };
    ASSERT_TRUE(test::waitUntil(
        [&] { return prayerState() && prayerState()->hasSnapshot() && !prayerState()->isRefreshing(); }, 8s));
    PrayerTimesScreenState *ps = prayerState();

    ASSERT_TRUE(walkTo("prayerSettingsButton"));
    keysTo("Return", "methodChip0");
    keysTo("Tab", "methodChip1");
    key("space");
    ASSERT_TRUE(walkTo("saveCalculationButton", 20));
    key("Return");
    ASSERT_TRUE(test::waitUntil([&] { return ps->calculationPreferences().method == "2"; }));
    ASSERT_TRUE(test::waitUntil([&] { return !ps->presenter()->isOpen(); }));

    ASSERT_TRUE(walkTo("prayerAlarmPreferencesButton"));
    keysTo("Return", "enableAlarmsSwitch");
    const int saves = rig.log.count("savePreferences on") + rig.log.count("savePreferences off");
    key("space");
    ASSERT_TRUE(walkTo("saveAlarmsButton", 40));
    key("Return");
    ASSERT_TRUE(test::waitUntil(
        [&] { return rig.log.count("savePreferences on") + rig.log.count("savePreferences off") > saves; }));
    ASSERT_TRUE(test::waitUntil([&] { return !ps->presenter()->isOpen(); }));
}

// Keys alone from home: the request form filled field by field; Send while the challenge loads
// says what is missing, and once the challenge is solved Send sends.
TEST_F(WindowInputChild, KeysAloneSendAReciterRequest) {
    home = std::make_unique<test::HomeRig>();
    quick = std::make_unique<test::QuickRig>();
    web = std::make_unique<test::ScopedPlugin<platform::WebView, test::FakeWebView>>();
    quick->server.on(
        "GET", "/api/v1/captcha/config",
        test::FakeResponse::json(200, R"({"enabled": true, "provider": "turnstile", "siteKey": "k"})"));
    quick->server.on("POST", "/api/v1/reciter-requests",
                     test::FakeResponse::json(201, R"({"message": "Request queued."})"));
    ASSERT_NO_FATAL_FAILURE(openApp());

    ASSERT_TRUE(walkTo("quickActionsButton"));
    keysTo("Return", "quickAction_donate");
    ASSERT_TRUE(walkTo("quickAction_request", 10));
    keysTo("space", "requestClose");
    ASSERT_TRUE(test::waitUntil([&] { return find("captchaLoading") != nullptr; }));
    for (const auto &[field, text] :
         {std::pair{"requestField_0_input", "Sudais"}, std::pair{"requestField_1_area", "Imam of the Haram"},
          std::pair{"requestField_2_input", "https://youtu.be/x"}}) {
        ASSERT_TRUE(walkTo(QString::fromLatin1(field), 10));
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QString::fromLatin1(text)}));
        EXPECT_TRUE(test::waitUntil([&, text = text] {
            QQuickItem *at = harness->view().activeFocusItem();
            return at && at->property("text").toString() == QLatin1String(text);
        })) << field;
    }
    ASSERT_TRUE(walkTo("requestSend", 10));
    key("Return");
    EXPECT_TRUE(test::waitUntil([&] { return shownMessage() == ReciterRequestForm::kNeedCaptcha; }))
        << shownMessage().toStdString();
    EXPECT_EQ(focused(), "requestSend");
    EXPECT_TRUE(focusVisible());

    ASSERT_NE(web->get()->last(), nullptr);
    web->get()->last()->setReady(true);
    Q_EMIT web->get()->last()->tokenReceived("solved");
    ASSERT_TRUE(test::waitUntil([&] { return find("captchaVerified") != nullptr; }));
    ASSERT_TRUE(walkTo("requestSend", 10));
    key("space");
    EXPECT_TRUE(test::waitUntil([&] { return shownMessage() == "Request queued."; }))
        << shownMessage().toStdString();
    const QList<test::FakeRequest> requests = quick->server.requests();
    const auto sent = std::find_if(requests.begin(), requests.end(),
                                   [](const test::FakeRequest &r) { return r.method == "POST"; });
    ASSERT_NE(sent, requests.end());
    EXPECT_TRUE(sent->body.contains("Imam of the Haram")) << sent->body.toStdString();
}

// Keys alone from home to the contact screen, where a tile's copy action puts its value on the
// system clipboard.
TEST_F(WindowInputChild, KeysAloneCopyAContactValue) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    outside->on(
        "GET", "/api/v1/app/contact",
        test::FakeResponse::json(200, R"({"contact": {"email": "hello@vorlan.test", "phone": "+20 100"}})"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();

    ASSERT_TRUE(walkTo("quickActionsButton"));
    keysTo("Return", "quickAction_donate");
    ASSERT_TRUE(walkTo("quickAction_contact", 10));
    key("Return");
    ASSERT_TRUE(test::waitUntil([&] { return location() == "/contact" && settled() && find("channel0"); }));
    ASSERT_TRUE(walkTo("copyButton"));
    key("Return");
    EXPECT_TRUE(test::waitUntil([&] { return clipboard->text() == "hello@vorlan.test"; }))
        << clipboard->text().toStdString();
    EXPECT_TRUE(focusVisible()) << focused().toStdString();
}

} // namespace
} // namespace vorlan
