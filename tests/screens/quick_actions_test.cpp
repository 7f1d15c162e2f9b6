/*
 * Tests the quick actions without a window, then the captcha box in a small QML scene. The first
 * fixture drives one QuickActionsState directly: it opens the menu, chooses an entry, and checks
 * the presenter's sheet, the router's location and the cached captcha token. The second fixture
 * loads a CaptchaChallengeView over a fake web view and checks when a challenge is made, replaced
 * or missing. Much of the work finishes on the event loop, so the tests wait for a condition
 * before they check what follows from it.
 */
#include "app/screens/home/donation.h"
#include "app/screens/home/reciter_request.h"
#include "app/widgets/captcha_challenge_view.h"
#include "fake_web_view.h"
#include "qml_harness.h"
#include "quick_actions_rig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

class QuickActionsTest : public ::testing::Test {
protected:
    // The rig comes before `state`, so on destruction the state goes first, while the services it
    // points to still exist.
    test::QuickRig rig;
    std::unique_ptr<QuickActionsState> state = rig.makeState();

    // Reads one role from every row in row order, so one comparison checks both the texts and
    // their order.
    QStringList column(const char *role) const {
        QStringList out;
        for (const QVariantMap &row : state->entries()->rows())
            out << row.value(role).toString();
        return out;
    }
    // Opens the menu and picks an entry; answers once the menu has closed.
    void pick(const QString &key) {
        state->openMenu();
        // A failed ASSERT ends only this helper, not the test that called it.
        ASSERT_EQ(state->presenter()->sheet(), QuickActionsState::kMenuSheet);
        state->chooseEntry(key);
        // Checked without waiting, so the menu has to give up the sheet within chooseEntry itself.
        EXPECT_NE(state->presenter()->sheet(), QuickActionsState::kMenuSheet);
    }
};

TEST_F(QuickActionsTest, OnlyThePrivacyTitleFollowsTheLanguage) {
    const QStringList english = column("entryTitle");
    EXPECT_EQ(english, QStringList({"Donate", "Request Reciter", "Contact", "Privacy policy"}));
    const QStringList subtitles = column("entrySubtitle");
    // The rig's destructor clears the user locale again, so this switch does not reach the next
    // test.
    AppLanguage::instance().setUserLocale(QLocale(QStringLiteral("id")));
    EXPECT_EQ(column("entryTitle"),
              QStringList({"Donate", "Request Reciter", "Contact", "Kebijakan privasi"}));
    EXPECT_EQ(column("entrySubtitle"), subtitles);
    EXPECT_EQ(column("key"), QStringList({"donate", "request", "contact", "privacy"}));
}

// Each entry closes the menu, then opens its target; back from a pushed screen is home.
TEST_F(QuickActionsTest, EachEntryClosesTheMenuThenOpensItsTarget) {
    // Both sheets ask the server for something when they open, so both answers are in place before
    // the loop starts.
    rig.server.on("GET", "/api/v1/app/donation", test::FakeResponse::json(200, R"({"donation": {}})"));
    rig.captchaConfig(R"({"enabled": false})");
    struct Case {
        QString key;
        QString sheet;
        QString location;
    };
    // An empty sheet means that no sheet is open afterwards. The two sheet entries keep the
    // location "/" because they open over home instead of pushing a screen.
    const Case cases[] = {
        {"donate", QuickActionsState::kDonationSheet, "/"},
        {"request", QuickActionsState::kRequestSheet, "/"},
        {"contact", "", "/contact"},
        {"privacy", "", "/privacy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        AppRouter::instance().go("/");
        pick(c.key);
        // For a sheet entry the location is "/" from the start, so the sheet is what is really
        // waited for; for a pushed screen it is the location.
        ASSERT_TRUE(waitUntil([&] { return state->presenter()->sheet() == c.sheet; }));
        ASSERT_TRUE(waitUntil([&] { return AppRouter::instance().location() == c.location; }));
        EXPECT_EQ(state->requestForm() != nullptr, c.key == "request");
        EXPECT_EQ(state->donation() != nullptr, c.key == "donate");
        if (c.sheet.isEmpty()) {
            AppRouter::instance().pop();
            EXPECT_EQ(AppRouter::instance().location(), "/");
            EXPECT_FALSE(state->presenter()->isOpen());
        } else {
            state->presenter()->dismiss();
            // The form and the donation object go some time after the sheet is dismissed. Without
            // this wait the "request" round could still see the donation object of the "donate"
            // round.
            ASSERT_TRUE(waitUntil([&] { return !state->requestForm() && !state->donation(); }));
        }
    }
}

// The state is destroyed between the choice and the push that should follow it. The pending step
// must notice this and neither navigate nor touch the dead state.
TEST_F(QuickActionsTest, AButtonGoneBeforeTheMenuClosedPushesNothing) {
    state->openMenu();
    state->chooseEntry("contact");
    state.reset();
    // Runs the event loop for a while so that a leftover callback gets its chance to fire before
    // the location is checked.
    test::spinFor(50ms);
    EXPECT_EQ(AppRouter::instance().location(), "/");
}

TEST_F(QuickActionsTest, ACachedTokenIsReusedForLessThan240Seconds) {
    struct Case {
        std::chrono::milliseconds after;
        bool reusable;
    };
    // The limit itself is excluded: 239999ms is still fresh, while 240s, one millisecond later, is
    // not.
    const Case cases[] = {{0ms, true}, {239s, true}, {239999ms, true}, {240s, false}, {300s, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after.count());
        // Caching again in each round restarts the token's age at zero, so the ages of the cases
        // do not add up. The blanks around the token are trimmed away.
        state->_cacheReciterCaptchaToken("  tok-1 ");
        EXPECT_EQ(state->cachedCaptchaToken(), "tok-1");
        // The second argument must not be zero here, so the 0ms case passes 1ms instead.
        rig.clock.advance(c.after, c.after.count() > 0 ? c.after : 1ms);
        EXPECT_EQ(state->_hasReusableReciterCaptcha(), c.reusable);
        // A form opened now starts from the cached token only while it is fresh.
        ReciterRequestForm form(state.get(), &rig.api);
        EXPECT_EQ(form.token(), c.reusable ? "tok-1" : "");
    }
}

TEST_F(QuickActionsTest, ABlankTokenOrAClearEmptiesTheCache) {
    state->_cacheReciterCaptchaToken("tok");
    // Three blanks trim to nothing, and that clears the earlier "tok" and its time instead of
    // leaving them in place.
    state->_cacheReciterCaptchaToken("   ");
    EXPECT_EQ(state->cachedCaptchaToken(), "");
    EXPECT_FALSE(state->cachedCaptchaTime().has_value());
    state->_cacheReciterCaptchaToken("tok");
    // Makes sure there is something to clear, or the checks after the clear would prove nothing.
    ASSERT_TRUE(state->cachedCaptchaTime().has_value());
    state->_clearCachedReciterCaptchaToken();
    EXPECT_EQ(state->cachedCaptchaToken(), "");
    EXPECT_FALSE(state->cachedCaptchaTime().has_value());
    EXPECT_FALSE(state->_hasReusableReciterCaptcha());
}

// The token lives in the button's state: a second sheet soon after offers it again, a new
// button's state knows none.
TEST_F(QuickActionsTest, ASolvedCaptchaOutlivesItsSheetButNotTheButton) {
    rig.captchaConfig(R"({"enabled": true, "provider": "turnstile", "siteKey": "key"})");
    state->openMenu();
    state->chooseEntry("request");
    ASSERT_TRUE(waitUntil([&] { return state->requestForm() && state->requestForm()->configLoaded(); }));
    EXPECT_EQ(state->requestForm()->captchaForm(), ReciterRequestForm::Challenge);
    // Accepting the token has to store it in the button's state as well as in the form, because
    // the form opened further down is a new object and starts out verified.
    state->requestForm()->acceptToken("solved");
    EXPECT_EQ(state->requestForm()->captchaForm(), ReciterRequestForm::Verified);
    state->presenter()->dismiss();
    ASSERT_TRUE(waitUntil([&] { return !state->requestForm(); }));

    // 100 seconds is well under the 240 second limit, so the token is still fresh for the second
    // sheet.
    rig.clock.advance(100s, 100s);
    state->openMenu();
    state->chooseEntry("request");
    ASSERT_TRUE(waitUntil([&] { return state->requestForm() && state->requestForm()->configLoaded(); }));
    EXPECT_EQ(state->requestForm()->captchaForm(), ReciterRequestForm::Verified);
    state->presenter()->dismiss();

    // Built from the same rig and the same kind of services, so a token found here would mean that
    // the cache is kept outside the state.
    auto next = rig.makeState();
    EXPECT_FALSE(next->_hasReusableReciterCaptcha());
}

// The captcha box in a real scene, over a fake web view.
class CaptchaBoxTest : public ::testing::Test {
protected:
    // Declared before the harness, so the scene and its view are destroyed while the fake web view
    // is still registered.
    test::ScopedPlugin<platform::WebView, test::FakeWebView> web;
    test::QmlHarness harness{QSize(400, 300)};

    // Returns null when the QML fails to load or its root is another type. The EXPECT only reports
    // that, so callers assert on the result before using it. The site key is pasted into a QML
    // string and must not contain quotes or backslashes.
    CaptchaChallengeView *load(const char *siteKey) {
        const QByteArray qml = QByteArray("import QtQuick\nimport Vorlan\nCaptchaChallengeView { width: 300; "
                                          "height: 100; siteKey: \"") +
                               siteKey + "\"; domain: \"https://w.test\" }";
        auto *view = qobject_cast<CaptchaChallengeView *>(harness.loadInline(qml));
        EXPECT_NE(view, nullptr) << harness.errors().toStdString();
        return view;
    }
};

TEST_F(CaptchaBoxTest, OneVisibleChallengePerSiteKeyAndDomain) {
    CaptchaChallengeView *view = load("key");
    ASSERT_NE(view, nullptr);
    // The site key and the domain are two separate properties, yet loading the box with both of
    // them makes a single challenge.
    ASSERT_EQ(web->made.size(), 1);
    const platform::WebChallengeOptions &o = web->options[0];
    EXPECT_TRUE(o.visible);
    EXPECT_EQ(o.siteKey, "key");
    EXPECT_EQ(o.pageUrl, QUrl("https://w.test"));
    EXPECT_EQ(o.size, "normal");
    EXPECT_EQ(o.theme, "dark");
    EXPECT_EQ(o.language, "auto");
    EXPECT_EQ(o.retryInterval, std::chrono::seconds(8));
    EXPECT_TRUE(o.action.isEmpty());
    EXPECT_EQ(web->hosts[0], view);
    // The identity is the site key and the domain joined by "::", and a change in it decides
    // whether a new challenge is made.
    EXPECT_EQ(view->identity(), "key::https://w.test");

    QSignalSpy ready(view, &CaptchaChallengeView::readyChanged);
    QSignalSpy tokens(view, &CaptchaChallengeView::tokenReceived);
    QSignalSpy failures(view, &CaptchaChallengeView::failed);
    QSignalSpy timeouts(view, &CaptchaChallengeView::loadTimedOut);
    EXPECT_FALSE(view->isReady());
    web->last()->setReady(true);
    EXPECT_TRUE(view->isReady());
    // The fake emits each signal once, and the counts below check that the view passes each one on
    // exactly once.
    Q_EMIT web->last()->tokenReceived("t");
    Q_EMIT web->last()->failed("e");
    Q_EMIT web->last()->loadTimedOut();
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(tokens.count(), 1);
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(timeouts.count(), 1);

    // Either half of the identity changed: the old challenge goes, a fresh one comes.
    view->setDomain("https://other.test");
    ASSERT_EQ(web->made.size(), 2);
    // The old challenge is already destroyed when setDomain returns, so two challenges never share
    // the box.
    EXPECT_TRUE(web->made[0].isNull());
    // The first challenge was ready, but that must not carry over to its replacement.
    EXPECT_FALSE(view->isReady());
    view->setSiteKey("key2");
    EXPECT_EQ(web->made.size(), 3);
    // Setting the same key again leaves the identity as it was, so the running challenge is kept
    // and the count stays at three.
    view->setSiteKey("key2");
    EXPECT_EQ(web->made.size(), 3);
}

TEST_F(CaptchaBoxTest, WithoutAWebViewTheBoxStaysNotReady) {
    // Set before the box loads, so the very first attempt to make a challenge already fails.
    web->unavailable = true;
    CaptchaChallengeView *view = load("key");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isReady());
    EXPECT_EQ(view->challenge(), nullptr);
    // The second case: no web view is registered at all. The new site key makes the box try again
    // with nothing to ask.
    auto plugin = platform::PluginRegistry::instance().take(platform::WebView::kKey);
    view->setSiteKey("other");
    EXPECT_FALSE(view->isReady());
    // Put back so that the fixture is torn down with the same registry contents it set up.
    platform::PluginRegistry::instance().registerPlugin(platform::WebView::kKey, std::move(plugin));
}

} // namespace
} // namespace vorlan
