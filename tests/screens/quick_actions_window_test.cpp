/*
 * Runs the quick actions in the app's real window, driven mostly by the keyboard, and saves
 * screenshots. Two parent tests start this program again with an environment flag and a filter,
 * then check the child's result and, for the first, its image files. The child fixtures skip
 * themselves unless their flag is set, so an ordinary run leaves them out. Inside the child, SetUp
 * builds the rigs and registers a web view, openApp shows the window, and the helpers open sheets,
 * press keys and wait for items to appear or settle.
 */
#include "app/app_fonts.h"
#include "app/screens/home/donation.h"
#include "app/screens/home/reciter_request.h"
#include "app/theme_mode.h"
#include "artifacts.h"
#include "child_suite.h"
#include "fake_web_view.h"
#include "home_rig.h"
#include "host/plugins/webengine_web_view.h"
#include "qml_harness.h"
#include "quick_actions_rig.h"
#include "test_gate.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::FakeResponse;

// The parent passes this name to the child run, and SetUp looks for it in the environment, so both
// sides have to use the same constant.
constexpr char kChildFlag[] = "VORLAN_QUICK_ACTIONS_WINDOW";
// Worked out separately in the parent and in the child: the child writes its images here and the
// parent looks for them here, so both must arrive at the same directory.
const QString kShotsDir = test::artifactsDir(QStringLiteral("quick-actions"));
// The middle part of each file name, which must match what the child passes to save(): "menu" in
// the light theme is quick-menu-light.png. Seven names in two themes make fourteen files.
const char *const kShots[] = {"menu",          "request-checking", "request-loading",
                              "request-ready", "request-verified", "request-none",
                              "donation"};

// The menu and both sheets in a real window: screenshots in both themes and a Tab walk. Keys
// reach only the active window, so it runs in a second process on an X server of its own.
TEST(QuickActionsWindow, RunsInARealWindow) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "Neither xvfb-run nor a DISPLAY: the window needs an X server.";
    // Old images are removed first, so a file found after the run was written by this run.
    QDir(kShotsDir).removeRecursively();
    const test::ChildSuiteRun child =
        test::runChildSuite(kChildFlag, QStringLiteral("QuickActionsWindowChild.*"), true);
    // Three is the number of tests on the QuickActionsWindowChild fixture, so it changes when a
    // test is added or removed there.
    ASSERT_TRUE(test::childSuitePassed(child, 3));
    for (const char *theme : {"light", "dark"})
        for (const char *shot : kShots) {
            const QString file = QStringLiteral("%1/quick-%2-%3.png").arg(kShotsDir, shot, theme);
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        }
}

constexpr char kNoEngineFlag[] = "VORLAN_QUICK_ACTIONS_NO_ENGINE";

// The form on the real web view where the web engine's sandbox cannot start (as root without the
// sandbox switched off, or where user namespaces are refused): the engine would end the process.
TEST(QuickActionsWindow, TheFormOutlivesAWebEngineThatCannotStart) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "Neither xvfb-run nor a DISPLAY: the window needs an X server.";
    // Either variable can switch the engine's sandbox off, and then the refusal this test depends
    // on would not occur. They stay unset for the rest of this process.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // An empty refusal means that the engine is able to start, so there is nothing to test on this
    // machine.
    if (plugins::webEngineStartRefusal(plugins::WebEngineStartFacts::ofThisProcess()).isEmpty())
        GTEST_SKIP() << "The web engine's sandbox can start here.";
    const test::ChildSuiteRun child =
        test::runChildSuite(kNoEngineFlag, QStringLiteral("QuickActionsNoEngineChild.*"), true);
    ASSERT_TRUE(test::childSuitePassed(child, 1));
}

// The common ground of both child suites. A subclass changes only the flag that enables it and the
// web view it registers.
class QuickActionsWindowChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(childFlag()))
            GTEST_SKIP() << "Runs in the window process that QuickActionsWindow starts.";
        // "xcb" is Qt's X11 platform. On the offscreen platform the tests would run without a real
        // window to activate.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        QDir().mkpath(kShotsDir);
        registerAppFonts();
        home = std::make_unique<test::HomeRig>();
        // Built after HomeRig, so the language, scope and route that QuickRig sets are the ones in
        // force when the app opens. TearDown removes the two in the opposite order.
        quick = std::make_unique<test::QuickRig>();
        registerWebView();
    }
    // GoogleTest calls this after a skipped SetUp too; the pointers are then null and the resets
    // do nothing. The window goes first because its items use the web view and the services, then
    // the web view, then the rigs.
    void TearDown() override {
        harness.reset();
        web.reset();
        engine.reset();
        quick.reset();
        home.reset();
    }
    // Called from SetUp and not from a constructor, so the subclass's override is the one that
    // runs.
    virtual const char *childFlag() const { return kChildFlag; }
    virtual void registerWebView() {
        web = std::make_unique<test::ScopedPlugin<platform::WebView, test::FakeWebView>>();
    }
    void useTheme(ThemeMode mode) {
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(mode));
        // Gives the event loop time to apply the change before a screenshot or a key press depends
        // on it.
        test::spinFor(150ms);
    }
    // Starts each window at home. Failures here end only this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE before they go on to use the harness.
    void openApp() {
        AppRouter::instance().go("/");
        harness = std::make_unique<test::QmlHarness>(QSize(1000, 900));
        ASSERT_NE(
            harness->loadInline("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: 1000; height: 900 }"),
            nullptr)
            << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        // The button may appear some time after the first frame, and state() stays null until
        // then. Loading the whole app can be slow, hence the longer limit.
        ASSERT_TRUE(test::waitUntil([&] { return state() != nullptr; }, 8s));
        test::spinFor(300ms);
    }
    // Looked up afresh on each call because the state belongs to the button of the current window;
    // a pointer kept from an earlier window would dangle. Null when there is no button or it holds
    // no state yet.
    QuickActionsState *state() {
        QQuickItem *button = harness->find("quickActionsButton");
        return button ? button->property("quickState").value<QuickActionsState *>() : nullptr;
    }
    // Searches the whole window because sheets hang off its overlay, outside the app's root item.
    // Qt Quick counts an item of zero height as visible, so the height is checked as well.
    bool shown(const QString &name) {
        QQuickItem *item = harness->findInWindow(name);
        return item && item->isVisible() && item->height() > 0;
    }
    // The form's captcha section sits at its end.
    void showFormEnd() {
        QQuickItem *scroller = harness->findInWindow("requestScroller");
        ASSERT_NE(scroller, nullptr);
        test::spinFor(300ms);
        // The furthest scroll position is the content height minus the visible height: content of
        // 1200 in a view of 700 gives 500. Content shorter than the view gives a negative number,
        // which is raised to 0 below.
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        scroller->setProperty("contentY", std::max<qreal>(0, end));
    }
    void save(const QString &file) {
        // Lets slides and fades finish, so that the image shows the settled state.
        test::spinFor(400ms);
        const QImage image = harness->grab();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QStringLiteral("%1/%2.png").arg(kShotsDir, file)));
    }
    // Empty both when nothing has the focus and when the focused item has no object name.
    QString focused() {
        QQuickItem *item = harness->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void press(Qt::Key key) {
        QTest::keyClick(&harness->view(), key);
        test::spinFor(40ms);
    }
    // Sends one key click per byte to whatever has the focus, so the text must be plain ASCII and
    // the right field must be focused beforehand.
    void type(const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(&harness->view(), *c);
        test::spinFor(40ms);
    }
    // Presses Tab only while the focus is elsewhere, so a control that already has it costs no key
    // press. The limit of 30 ends the walk when the control cannot be reached, and the assertion
    // then names where the focus stopped.
    void tabTo(const QString &name) {
        for (int i = 0; i < 30 && focused() != name; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focused(), name);
    }
    // Opens the request sheet through the menu, with `config` as the captcha settings. When a gate
    // is given, the server holds that answer until the test opens it, which keeps the form in its
    // checking state.
    void openRequest(const QByteArray &config, std::shared_ptr<test::TestGate> held = nullptr) {
        quick->server.on("GET", "/api/v1/captcha/config", FakeResponse::json(200, config).heldBy(held));
        state()->openMenu();
        ASSERT_TRUE(test::waitUntil([&] { return harness->findInWindow("quickAction_request") != nullptr; }));
        // Lets the menu finish sliding in before an entry is chosen.
        test::spinFor(300ms);
        state()->chooseEntry("request");
        ASSERT_TRUE(test::waitUntil([&] { return harness->findInWindow("requestSend") != nullptr; }));
        // Its fields are where they are drawn only once the sheet has slid all the way in.
        ASSERT_TRUE(test::waitUntil([&] {
            // Searched as a plain QObject because a Qt Quick popup is not itself an item. A sheet
            // that is not there yet counts as not opened, so the wait goes on.
            const QObject *sheet =
                harness->root()->findChild<QObject *>(QStringLiteral("reciterRequestSheet"));
            return sheet && sheet->property("opened").toBool();
        }));
    }
    void closeSheet() {
        state()->presenter()->dismiss();
        // The form and the donation object outlive the dismissal for a moment; once both are gone
        // the next sheet can be told apart from this one.
        ASSERT_TRUE(test::waitUntil([&] { return !state()->requestForm() && !state()->donation(); }));
        test::spinFor(300ms);
    }

    // Whether the item lies wholly inside the request form's visible part.
    bool inFormView(QQuickItem *item) {
        QQuickItem *scroller = harness->findInWindow("requestScroller");
        if (!item || !scroller || !item->isVisible())
            return false;
        // Both rectangles are mapped to scene coordinates, since the item and the scroller each
        // have a coordinate system of their own.
        const QRectF view = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Half a pixel of slack absorbs fractional layout: with the view ending at 700, a box
        // ending at 700.3 is inside and one ending at 700.6 is not.
        return view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box);
    }
    // The message as it stands at the foot of the window, drawn over any open sheet: on the
    // window's content item, stacked above the overlay the sheets hang off.
    // Every screen keeps a message box of its own: the one that counts is the one shown.
    QString toastAboveSheets() {
        const QList<QQuickItem *> top = harness->view().contentItem()->childItems();
        const auto overlay = std::find_if(top.begin(), top.end(),
                                          [](QQuickItem *item) { return item->inherits("QQuickOverlay"); });
        // Without an overlay there is nothing to compare the stacking with, so the answer is
        // empty. Callers poll, and an empty answer simply means not yet.
        if (overlay == top.end())
            return {};
        // The text must be a direct child of an item on the window's content item. Equal z does
        // not count as above, so a toast merely level with the overlay is passed over.
        for (QQuickItem *toast : top)
            for (QQuickItem *item : toast->childItems())
                if (item->objectName() == QLatin1String("transientMessageText") && toast->isVisible() &&
                    toast->z() > (*overlay)->z())
                    return item->property("text").toString();
        return {};
    }

    std::unique_ptr<test::HomeRig> home;
    std::unique_ptr<test::QuickRig> quick;
    // registerWebView fills either this or `engine`, and the other stays null, so tests that reach
    // into `web` only work on the fixture with the fake.
    std::unique_ptr<test::ScopedPlugin<platform::WebView, test::FakeWebView>> web;
    std::unique_ptr<test::ScopedPlugin<platform::WebView, plugins::WebEngineWebView>> engine;
    std::unique_ptr<test::QmlHarness> harness;
};

// Linux lists the files mapped into a process in /proc/self/maps, so the library's name appears
// there once it is loaded. When the file cannot be read the answer is false, the same as not
// loaded.
bool webEngineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// The same world with the app's own web view plug-in in place of the fake.
class QuickActionsNoEngineChild : public QuickActionsWindowChild {
protected:
    const char *childFlag() const override { return kNoEngineFlag; }
    void registerWebView() override {
        engine = std::make_unique<test::ScopedPlugin<platform::WebView, plugins::WebEngineWebView>>();
    }
};

// With the engine refused, the challenge box still appears but stays in its loading state. A
// complete form then gets the captcha message on send, and the process lives on to show it.
TEST_F(QuickActionsNoEngineChild, TheChallengeStaysNotReadyAndSendAsksForIt) {
    useTheme(ThemeMode::Dark);
    ASSERT_NO_FATAL_FAILURE(openApp());
    harness->view().requestActivate();
    // X delivers the activation later, and the focus checks below depend on the window being
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->view(), 3000));
    openRequest(R"({"enabled": true, "provider": "turnstile", "siteKey": "k"})");
    ASSERT_TRUE(test::waitUntil([&] { return shown("captchaChallengeBox"); }));
    EXPECT_TRUE(shown("captchaLoading"));
    EXPECT_EQ(harness->findInWindow("captchaStatus")->property("text").toString(),
              "Preparing security check… one moment.");
    // The plug-in has to refuse before it loads the engine's library, because starting the engine
    // here would end the process.
    EXPECT_FALSE(webEngineMapped());

    // The three fields a send needs, each typed where the pointer puts the focus.
    for (const auto &[input, text] :
         {std::pair{"requestField_0_input", "Sudais"}, std::pair{"requestField_1_area", "Imam"},
          std::pair{"requestField_2_input", "https://youtu.be/x"}}) {
        QQuickItem *item = harness->findInWindow(input);
        ASSERT_NE(item, nullptr) << input;
        // mouseClick takes window coordinates, so the point is mapped to the scene: 24 pixels from
        // the item's left edge, halfway down.
        QTest::mouseClick(&harness->view(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(24, item->height() / 2)).toPoint());
        ASSERT_TRUE(test::waitUntil([&] { return focused() == QLatin1String(input); })) << input;
        type(text);
        ASSERT_TRUE(test::waitUntil([&] { return item->property("text").toString() == QLatin1String(text); }))
            << input << ": " << item->property("text").toString().toStdString();
    }
    tabTo("requestSend");
    press(Qt::Key_Return);
    // The name, profile and link are filled in, so the captcha is the one thing still missing and
    // its message is the one expected.
    EXPECT_TRUE(test::waitUntil([&] { return toastAboveSheets() == ReciterRequestForm::kNeedCaptcha; }))
        << state()->requestForm()->errors().join('|').toStdString();
    EXPECT_TRUE(shown("captchaLoading"));
    // Checked again because the send could have started the engine too.
    EXPECT_FALSE(webEngineMapped());
}

TEST_F(QuickActionsWindowChild, TheMenuTheFormsAndTheDonationSheetInBothThemes) {
    const QByteArray turnstile = R"({"enabled": true, "provider": "turnstile", "siteKey": "k"})";
    for (const auto &[mode, theme] : {std::pair{ThemeMode::Light, QStringLiteral("light")},
                                      std::pair{ThemeMode::Dark, QStringLiteral("dark")}}) {
        SCOPED_TRACE(theme.toStdString());
        useTheme(mode);
        ASSERT_NO_FATAL_FAILURE(openApp());
        ASSERT_NE(state(), nullptr);

        state()->openMenu();
        ASSERT_TRUE(test::waitUntil([&] { return harness->findInWindow("quickAction_privacy") != nullptr; }));
        save("quick-menu-" + theme);
        state()->presenter()->dismiss();
        test::spinFor(300ms);

        // The settings still on their way, then the challenge before and after it is ready.
        auto settings = std::make_shared<test::TestGate>();
        openRequest(turnstile, settings);
        EXPECT_TRUE(shown("captchaChecking"));
        showFormEnd();
        save("quick-request-checking-" + theme);
        settings->open();
        ASSERT_TRUE(test::waitUntil([&] { return shown("captchaChallengeBox"); }));
        EXPECT_TRUE(shown("captchaLoading"));
        // The box is on screen, so the fake must have been asked for a challenge. The steps below
        // drive that one by hand from loading to ready to solved.
        ASSERT_NE(web->get()->last(), nullptr);
        showFormEnd();
        save("quick-request-loading-" + theme);
        web->get()->last()->setReady(true);
        test::spinFor(100ms);
        EXPECT_FALSE(shown("captchaLoading"));
        showFormEnd();
        save("quick-request-ready-" + theme);
        Q_EMIT web->get()->last()->tokenReceived("solved");
        ASSERT_TRUE(test::waitUntil([&] { return shown("captchaVerified"); }));
        EXPECT_FALSE(shown("captchaChallengeBox"));
        showFormEnd();
        save("quick-request-verified-" + theme);
        closeSheet();
        // The solved token outlives its sheet, and the rig's clock has not moved, so the next form
        // would still be offered it.
        state()->_clearCachedReciterCaptchaToken();

        // The path already has an answer from the first sheet; this one has to take its place for
        // the form to load without a captcha.
        openRequest(R"({"enabled": false})");
        ASSERT_TRUE(test::waitUntil([&] { return state()->requestForm()->configLoaded(); }));
        test::spinFor(100ms);
        EXPECT_FALSE(shown("captchaChecking"));
        EXPECT_FALSE(shown("captchaChallengeBox"));
        showFormEnd();
        save("quick-request-none-" + theme);
        closeSheet();

        // The four items differ on purpose: one has details only, one has a copy text and no
        // provider, one has details split by "|", and one has a custom provider.
        quick->server.on("GET", "/api/v1/app/donation", FakeResponse::json(200, R"({"donation": {
            "enabled": true, "title": "Support VORLAN", "subtitle": "Every gift keeps the recitations free.",
            "details": "Thank you for your support.", "donateUrl": "https://give.test", "buttonText": "Donate Now",
            "updatedAt": "2026-04-22T10:00:00Z", "items": [
              {"provider": "bkash", "title": "bKash", "details": "01700-000000"},
              {"title": "USDT TRC20", "copyText": "TXwallet000"},
              {"provider": "prime-bank", "title": "Prime Bank", "details": "Name: VORLAN | Account: 12 | Branch: Gulshan | Routine: 170"},
              {"provider": "custom", "title": "Card", "details": "Ask us by mail"}]}})"));
        state()->openMenu();
        ASSERT_TRUE(test::waitUntil([&] { return harness->findInWindow("quickAction_donate") != nullptr; }));
        test::spinFor(300ms);
        state()->chooseEntry("donate");
        // Cards are counted from zero, so this is the third of the four.
        ASSERT_TRUE(test::waitUntil([&] { return shown("donationCard_2"); }));
        // The missing logo of a custom provider falls back to its badge; the others load.
        save("quick-donation-" + theme);
        closeSheet();
        // openApp builds the new harness before assigning it, so without this reset the old window
        // would still exist while the next one is being made.
        harness.reset();
    }
}

// The challenge never gets ready. Each send, from the keyboard, says what is missing where it
// can be seen while the sheet stays open, and nothing is sent.
TEST_F(QuickActionsWindowChild, EverySendWhileTheCaptchaLoadsSaysWhatIsMissing) {
    useTheme(ThemeMode::Light);
    ASSERT_NO_FATAL_FAILURE(openApp());
    harness->view().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->view(), 3000));
    openRequest(R"({"enabled": true, "provider": "turnstile", "siteKey": "k"})");
    // Nothing in this test tells the fake that it is ready, so the box stays in this state to the
    // end.
    ASSERT_TRUE(test::waitUntil([&] { return shown("captchaLoading"); }));

    tabTo("requestField_0_input");
    type("Sudais");
    tabTo("requestSend");
    press(Qt::Key_Return);
    // Only the name is filled in, so the profile is the first field that fails. The send must show
    // its error, move the focus there and scroll it into view.
    ASSERT_TRUE(test::waitUntil([&] { return shown("requestField_1_error"); }));
    EXPECT_EQ(harness->findInWindow("requestField_1_error")->property("text").toString(),
              "Profile is required");
    EXPECT_EQ(focused(), "requestField_1_area");
    // The send button sits far down the form, so the error may start out of sight; the wait allows
    // for the scrolling.
    EXPECT_TRUE(test::waitUntil([&] { return inFormView(harness->findInWindow("requestField_1_error")); }));

    // The profile typed after Tab from the name arrives, and is kept.
    tabTo("requestField_0_input");
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "requestField_1_area");
    type("Imam of the Haram");
    EXPECT_EQ(harness->findInWindow("requestField_1_area")->property("text").toString(), "Imam of the Haram");
    // Compares the form's own copy as well as the text on screen, since a send uses what the form
    // holds.
    EXPECT_EQ(state()->requestForm()->fieldText(1), "Imam of the Haram");
    // Tab leaves the profile for the link field, so the text typed next lands there.
    press(Qt::Key_Tab);
    type("https://youtu.be/x");
    tabTo("requestSend");
    // The first send used Return and this one uses Space, so both keys are covered.
    press(Qt::Key_Space);
    EXPECT_TRUE(test::waitUntil([&] { return toastAboveSheets() == ReciterRequestForm::kNeedCaptcha; }))
        << quick->messages.join('|').toStdString();
    EXPECT_TRUE(shown("captchaLoading"));
    ASSERT_NE(state()->requestForm(), nullptr);
    EXPECT_EQ(state()->requestForm()->fieldText(1), "Imam of the Haram");
    // The captcha settings request is expected among these; a POST would mean that the form was
    // sent without a token.
    for (const test::FakeRequest &request : quick->server.requests())
        EXPECT_NE(request.method, "POST") << request.path.toStdString();
}

TEST_F(QuickActionsWindowChild, TabReachesAndWorksEachControl) {
    useTheme(ThemeMode::Light);
    // One walk opens both sheets and sends the form, so the answers are all set before the window
    // is shown.
    quick->server.on("GET", "/api/v1/captcha/config", FakeResponse::json(200, R"({"enabled": false})"));
    quick->server.on("POST", "/api/v1/reciter-requests",
                     FakeResponse::json(201, R"({"message": "Request queued."})"));
    quick->server.on("GET", "/api/v1/app/donation", FakeResponse::json(200, R"({"donation": {
        "enabled": true, "details": "Bank: X", "donateUrl": "https://give.test",
        "items": [{"provider": "bkash", "title": "bKash", "details": "017"}]}})"));
    ASSERT_NO_FATAL_FAILURE(openApp());
    harness->view().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->view(), 3000));

    // The button follows the language shortcut; Enter opens the menu on its first entry.
    tabTo("languageShortcut");
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "quickActionsButton");
    press(Qt::Key_Return);
    // The focus moves once the menu has opened, which takes a moment, so it is waited for and not
    // checked at once.
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "quickAction_donate"; }))
        << focused().toStdString();
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "quickAction_request");
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "requestClose"; })) << focused().toStdString();
    // With the captcha switched off, a loaded configuration leaves only the fields to decide
    // whether a send goes through.
    ASSERT_TRUE(test::waitUntil([&] { return state()->requestForm()->configLoaded(); }));

    // The fields in order; a send with a bad link shows the validators' messages.
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "requestField_0_input");
    type("Sudais");
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "requestField_1_area");
    type("Imam");
    EXPECT_EQ(state()->requestForm()->fieldText(1), "Imam");
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "requestField_2_input");
    type("youtu.be/x");
    // Fields 3 to 5 are passed over and stay empty; the later send succeeds all the same, so they
    // are optional.
    for (int field = 3; field < 6; ++field) {
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("requestField_%1_input").arg(field));
    }
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "requestSend");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return shown("requestField_2_error"); }));
    EXPECT_EQ(state()->requestForm()->errors()[2], "Enter a valid YouTube link");
    EXPECT_EQ(state()->requestForm()->fieldText(0), "Sudais");

    // Mend the link and send with Space: the sheet closes and the answer shows.
    harness->findInWindow("requestField_2_input")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Home);
    type("https://");
    tabTo("requestSend");
    press(Qt::Key_Space);
    // The form is gone once the send succeeds. The text after the check is built only when the
    // wait fails, that is, while the form still exists to be read.
    ASSERT_TRUE(test::waitUntil([&] { return !state()->requestForm(); }))
        << state()->requestForm()->fieldText(2).toStdString() << " / "
        << state()->requestForm()->errors().join('|').toStdString() << " / "
        << quick->messages.join('|').toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return toastAboveSheets() == "Request queued."; }));

    // The donation sheet: the card's value, then the two buttons.
    harness->require("quickActionsButton")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "quickAction_donate"; }));
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "donationCard_0_value"; }))
        << focused().toStdString();
    press(Qt::Key_Space);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "donationCopyDetails");
    press(Qt::Key_Return);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "donationCopyLink");
    press(Qt::Key_Space);
    // Three key presses make three copies: Space on the card's value gives "017", Return on the
    // details gives "Bank: X", and Space on the link gives its address. The list is compared in
    // that order.
    ASSERT_TRUE(test::waitUntil([&] { return quick->outside.copied.size() == 3; }));
    EXPECT_EQ(quick->outside.copied, QStringList({"017", "Bank: X", "https://give.test"}));
    // The link button copies the address and must not open it.
    EXPECT_TRUE(quick->outside.opened.isEmpty());

    // Escape closes the sheet without a message of its own.
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return !state()->donation(); }));

    // Contact from the menu, and back is home.
    harness->require("quickActionsButton")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "quickAction_donate"; }));
    // Walks on from the first entry, past the request entry, to reach the contact one.
    tabTo("quickAction_contact");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return AppRouter::instance().location() == "/contact"; }));
    AppRouter::instance().pop();
    EXPECT_EQ(AppRouter::instance().location(), "/");
}

} // namespace
} // namespace vorlan
