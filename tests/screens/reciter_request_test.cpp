/*
 * Checks the form for requesting a reciter, first its static rules for links and field messages,
 * then the form inside the sheet that QuickActionsState opens against the rig's server. A typical
 * test sets the server's answers, opens the sheet, which loads its captcha settings, fills the
 * fields and sends. The send runs to its end through _submit(), or is left running through
 * submit(). The captcha token is kept by the state and not by the sheet, so a test can cache one
 * before the form exists. What the user would be told is read from rig.messages.
 */
#include "app/core/errors.h"
#include "app/core/log.h"
#include "app/screens/home/reciter_request.h"
#include "quick_actions_rig.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::FakeResponse;
using test::waitUntil;

// An http or https scheme has to be there, youtube.com is matched at the end of the host, and
// youtu.be only as the whole host. So m.youtube.com passes and sub.youtu.be does not, while
// youtu.be.evil.test fails because the known name is not at its end. Upper case and outer spaces
// make no difference.
TEST(ReciterRequestRules, TheVideoLinkTest) {
    struct Case {
        const char *link;
        bool accepted;
    };
    const Case cases[] = {
        {"https://youtu.be/abc123", true},
        {"http://m.youtube.com/watch?v=abc", true},
        {"HTTPS://WWW.YOUTUBE.COM/watch?v=abc", true},
        {"  https://www.youtube-nocookie.com/embed/x  ", true},
        {"https://music.youtube.com/watch?v=x", true},
        // A plain suffix test: the app only sends the link on.
        {"https://notyoutube.com/watch", true},
        {"youtube.com/watch?v=abc", false},
        {"www.youtube.com/watch?v=abc", false},
        {"ftp://youtube.com/x", false},
        {"https://youtu.be.evil.test/x", false},
        {"https://sub.youtu.be/x", false},
        {"https://vimeo.com/1", false},
        {"https://", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(ReciterRequestForm::_looksLikeYoutubeUrl(QString::fromLatin1(c.link)), c.accepted);
    }
}

// Values are judged after trimming, so three spaces count as empty. An empty message means the
// value is accepted. Country, requester name and contact are optional, and the contact is not
// checked for the form of an address.
TEST(ReciterRequestRules, TheValidatorsMessages) {
    using F = ReciterRequestForm;
    struct Case {
        F::Field field;
        const char *value;
        const char *message;
    };
    const Case cases[] = {
        {F::ReciterName, "", "Name is required"},
        {F::ReciterName, "   ", "Name is required"},
        {F::ReciterName, " Sudais ", ""},
        {F::Profile, "\n\t ", "Profile is required"},
        {F::YoutubeUrl, "   ", "YouTube URL is required"},
        {F::YoutubeUrl, "youtu.be/x", "Enter a valid YouTube link"},
        {F::YoutubeUrl, "ftp://youtube.com/x", "Enter a valid YouTube link"},
        {F::YoutubeUrl, " https://youtu.be/x ", ""},
        {F::Country, "", ""},
        {F::RequesterName, "   ", ""},
        {F::RequesterContact, "not an address", ""},
    };
    for (const Case &c : cases) {
        // The field number belongs in the trace because the same text occurs for several fields:
        // three spaces are an error for the name and the link but fine for the requester's name.
        SCOPED_TRACE(std::string(c.value) + " in field " + std::to_string(c.field));
        EXPECT_EQ(F::validate(c.field, QString::fromLatin1(c.value)), QString::fromLatin1(c.message));
    }
}

class ReciterRequestTest : public ::testing::Test {
protected:
    // Has to stay above state. Members are built in this order and makeState() is called on the
    // rig; they are destroyed in reverse, so the state goes while the server and the message list
    // still exist.
    test::QuickRig rig;
    std::unique_ptr<QuickActionsState> state = rig.makeState();

    // Opens a sheet and waits for its captcha settings.
    ReciterRequestForm *open() {
        // The task is started but not waited for, so the sheet is still up when open() returns.
        // The wait below covers only the form and its settings.
        runDetached(state->_showReciterRequestSheet(), QStringLiteral("[test] sheet"));
        // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
        // After a timeout the code therefore goes on, and the returned form can be null.
        EXPECT_TRUE(waitUntil([&] { return state->requestForm() && state->requestForm()->configLoaded(); }));
        return state->requestForm();
    }
    // Fills the three required fields and leaves the optional ones empty, so validation passes.
    // The spaces around the name are deliberate: the request must carry "Sudais", while the field
    // keeps " Sudais " after a failed send.
    static void fill(ReciterRequestForm *form) {
        form->setFieldText(ReciterRequestForm::ReciterName, " Sudais ");
        form->setFieldText(ReciterRequestForm::Profile, "Imam of the Haram.");
        form->setFieldText(ReciterRequestForm::YoutubeUrl, "https://youtu.be/abc");
    }
    void answerSend(FakeResponse response) { rig.server.on("POST", "/api/v1/reciter-requests", response); }
    // Returns the body of the first matching request, or nothing if none was sent. A test that
    // sends several times has to reset the server in between to see the latest one. A body that is
    // not JSON makes parse() throw.
    std::optional<nlohmann::json> sentBody() const {
        for (const test::FakeRequest &r : rig.server.requests())
            if (r.path == "/api/v1/reciter-requests")
                return nlohmann::json::parse(r.body.toStdString());
        return std::nullopt;
    }
};

// Only the JSON value true turns the captcha on: the string "true" and the number 1 do not. The
// provider is compared after trimming and without regard to case, so " Turnstile " counts.
// Settings of another shape, such as the array [true], mean no captcha.
TEST_F(ReciterRequestTest, CaptchaRequiredNeedsTrueAndTurnstile) {
    struct Case {
        QByteArray config;
        bool required;
        int form;
    };
    const Case cases[] = {
        {R"({"enabled": true, "provider": "turnstile", "siteKey": " k ", "widgetDomain": " https://w.test "})",
         true, ReciterRequestForm::Challenge},
        {R"({"enabled": true, "provider": " Turnstile ", "siteKey": "k"})", true,
         ReciterRequestForm::Challenge},
        {R"({"enabled": "true", "provider": "turnstile", "siteKey": "k"})", false,
         ReciterRequestForm::NoCaptcha},
        {R"({"enabled": 1, "provider": "turnstile"})", false, ReciterRequestForm::NoCaptcha},
        {R"({"enabled": true, "provider": "hcaptcha", "siteKey": "k"})", false,
         ReciterRequestForm::NoCaptcha},
        {R"({"enabled": true, "siteKey": "k"})", false, ReciterRequestForm::NoCaptcha},
        {R"([true])", false, ReciterRequestForm::NoCaptcha},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config.toStdString());
        rig.captchaConfig(c.config);
        ReciterRequestForm *form = open();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->captchaRequired(), c.required);
        EXPECT_EQ(form->captchaForm(), c.form);
        state->presenter()->dismiss();
        // The sheet must be gone before the next case. Otherwise open() could be satisfied by the
        // old form, whose settings are already loaded, and the new settings would go untested.
        ASSERT_TRUE(waitUntil([&] { return !state->requestForm(); }));
    }
    // The key and the domain as the challenge gets them; a missing domain is the client's base.
    rig.captchaConfig(
        R"({"enabled": true, "provider": "turnstile", "siteKey": " k ", "widgetDomain": " https://w.test "})");
    ReciterRequestForm *form = open();
    EXPECT_EQ(form->siteKey(), "k");
    EXPECT_EQ(form->challengeDomain(), "https://w.test");
    state->presenter()->dismiss();
    ASSERT_TRUE(waitUntil([&] { return !state->requestForm(); }));
    rig.captchaConfig(R"({"enabled": true, "provider": "turnstile", "siteKey": "k"})");
    form = open();
    EXPECT_EQ(form->challengeDomain(), rig.api.currentBaseUrl());
    // Without this the comparison above would also hold for two empty strings.
    EXPECT_FALSE(form->challengeDomain().isEmpty());
}

TEST_F(ReciterRequestTest, TheSettingsAreFetchedOncePerSheetAndAFailureMeansNoCaptcha) {
    rig.server.on("GET", "/api/v1/captcha/config", FakeResponse::json(500, R"({"error": "down"})"));
    // Opened by hand because open() waits for the settings, and the Checking form is visible only
    // before they arrive.
    runDetached(state->_showReciterRequestSheet(), QStringLiteral("[test] sheet"));
    ReciterRequestForm *form = state->requestForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->captchaForm(), ReciterRequestForm::Checking);
    ASSERT_TRUE(waitUntil([&] { return form->configLoaded(); }));
    EXPECT_EQ(form->captchaForm(), ReciterRequestForm::NoCaptcha);
    // A second load on the same sheet sends no request, although the first one failed: a failure
    // counts as loaded. The user is not told of it either.
    test::runTask(form->loadSettings());
    EXPECT_EQ(rig.server.count("/api/v1/captcha/config"), 1);
    EXPECT_TRUE(rig.messages.isEmpty());
}

TEST_F(ReciterRequestTest, ValidationRunsOnSendAndKeepsTheValues) {
    rig.captchaConfig(R"({"enabled": false})");
    ReciterRequestForm *form = open();
    // Stays attached for the whole test, so the edits and the updates from validation are both
    // checked against the rules for item models. In Fatal mode a breach ends the program.
    QAbstractItemModelTester tester(form->fields(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(form->errors(), QStringList(6, QString()));
    EXPECT_EQ(form->fields()->count(), 6);
    form->setFieldText(ReciterRequestForm::YoutubeUrl, "youtube.com/x");
    // A country is cut at 80 characters, so of these 100 the first check below finds 80.
    form->setFieldText(ReciterRequestForm::Country, QString(100, 'c'));
    EXPECT_EQ(form->fieldText(ReciterRequestForm::Country).size(), 80);
    // Attached after the edits above, so it counts only the changes that validation makes.
    QSignalSpy fieldChanges(form->fields(), &QAbstractItemModel::dataChanged);
    test::runTask(form->_submit());
    // One entry for each field in the order of the Field values: three messages for the required
    // fields, then three empty ones.
    EXPECT_EQ(form->errors(), QStringList({"Name is required", "Profile is required",
                                           "Enter a valid YouTube link", "", "", ""}));
    EXPECT_EQ(fieldChanges.count(), 3) << "only the fields whose message changed";
    EXPECT_EQ(form->fields()->get(2).value("error"), "Enter a valid YouTube link");
    EXPECT_EQ(form->fields()->get(3).value("error"), "");
    EXPECT_EQ(form->fieldText(ReciterRequestForm::YoutubeUrl), "youtube.com/x");
    EXPECT_EQ(rig.server.count("/api/v1/reciter-requests"), 0);
}

// fill() satisfies validation, so the missing token is the one thing that holds the send back. No
// request goes out and the form is left ready for another try.
TEST_F(ReciterRequestTest, ARequiredCaptchaWithoutATokenAsksForItFirst) {
    rig.captchaConfig(R"({"enabled": true, "provider": "turnstile", "siteKey": "k"})");
    ReciterRequestForm *form = open();
    fill(form);
    test::runTask(form->_submit());
    EXPECT_EQ(rig.messages, QStringList{"Please complete the captcha first."});
    EXPECT_EQ(rig.server.count("/api/v1/reciter-requests"), 0);
    EXPECT_FALSE(form->submitting());
}

// The token goes whenever there is one, also when this sheet asks for no captcha.
TEST_F(ReciterRequestTest, TheTokenIsSentWheneverItIsNotEmpty) {
    struct Case {
        QByteArray config;
        QString cached;
        nlohmann::json sent;
    };
    // The last case expects JSON null, which is what nlohmann builds from nullptr: an empty token
    // is sent as null and not as an empty string.
    const Case cases[] = {
        {R"({"enabled": true, "provider": "turnstile", "siteKey": "k"})", "fresh", "fresh"},
        {R"({"enabled": false})", "reused", "reused"},
        {R"({"enabled": false})", "", nullptr},
    };
    answerSend(FakeResponse::json(201, R"({"message": "Request queued."})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cached.toStdString());
        // sentBody() takes the first match, so the request of the previous case has to be gone.
        // The answers are set up again afterwards.
        rig.server.reset();
        rig.captchaConfig(c.config);
        answerSend(FakeResponse::json(201, R"({"message": "Request queued."})"));
        state->_cacheReciterCaptchaToken(c.cached);
        ReciterRequestForm *form = open();
        fill(form);
        test::runTask(form->_submit());
        const auto body = sentBody();
        ASSERT_TRUE(body.has_value());
        EXPECT_EQ((*body)["turnstileToken"], c.sent);
        // The name was typed with spaces around it and is sent trimmed.
        EXPECT_EQ((*body)["reciterName"], "Sudais");
        ASSERT_TRUE(waitUntil([&] { return !state->requestForm(); }));
    }
}

TEST_F(ReciterRequestTest, SuccessClearsTheCacheClosesTheSheetAndSaysTheAnswer) {
    rig.captchaConfig(R"({"enabled": false})");
    answerSend(FakeResponse::json(201, R"({"message": " Thanks, we will review it. "})"));
    state->_cacheReciterCaptchaToken("tok");
    ReciterRequestForm *form = open();
    fill(form);
    test::runTask(form->_submit());
    // The token is dropped even though this sheet asked for no captcha. The checks from here on go
    // through the state, because a successful send closes the sheet and the form pointer can no
    // longer be relied on.
    EXPECT_EQ(state->cachedCaptchaToken(), "");
    EXPECT_FALSE(state->presenter()->isOpen());
    EXPECT_EQ(rig.messages, QStringList{"Thanks, we will review it."});
}

// What a failed send says, with the sheet open; a captcha failure also brings a fresh challenge.
TEST_F(ReciterRequestTest, FailuresAndTheirMessages) {
    struct Case {
        std::function<QCoro::Task<QString>()> failure;
        QString message;
        bool captcha;
    };
    // Builds a service call that fails with the given exception. The parameter is auto so that the
    // exact type survives, since ApiException and other exceptions lead to different messages. The
    // co_return is never reached, but it makes the inner lambda a coroutine: the exception then
    // comes out when the task is awaited, not at the call.
    const auto throwing = [](auto error) {
        return [error]() -> QCoro::Task<QString> {
            throw error;
            co_return QString();
        };
    };
    // Either the text or the status can mark a captcha failure: "Bad VERIFICATION token" comes
    // with a plain 400, and "Not allowed." counts for its 403. Other API texts are shown trimmed.
    // A blank one ends in "Please retry." and a foreign exception in "Please try again.", so the
    // two fallbacks can be told apart.
    const Case cases[] = {
        {throwing(ApiException("Bad VERIFICATION token", 400)), ReciterRequestForm::kCaptchaFailed, true},
        {throwing(ApiException("Captcha verification failed. Please tap Send Request again.", 400)),
         ReciterRequestForm::kCaptchaFailed, true},
        {throwing(ApiException("Not allowed.", 403)), ReciterRequestForm::kCaptchaFailed, true},
        {throwing(ApiException("   ", 422)), "Request failed. Please retry.", false},
        {throwing(ApiException(" Reciter already requested. ", 409)), "Reciter already requested.", false},
        {throwing(std::runtime_error("boom")), "Request failed. Please try again.", false},
    };
    rig.captchaConfig(R"({"enabled": true, "provider": "turnstile", "siteKey": "k"})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        rig.messages.clear();
        QuickActionsServices s = rig.services();
        const auto failure = c.failure;
        s.submitRequest = [failure](ReciterRequest) { return failure(); };
        // A new state for each case brings the failing service with it, and neither the sheet nor
        // the token of the previous case carries over.
        state = rig.makeState(s);
        state->_cacheReciterCaptchaToken("tok");
        ReciterRequestForm *form = open();
        fill(form);
        // A token cached before opening is enough for Verified, with no challenge shown.
        ASSERT_EQ(form->captchaForm(), ReciterRequestForm::Verified);
        test::runTask(form->_submit());
        EXPECT_EQ(rig.messages, QStringList{c.message});
        EXPECT_EQ(form->captchaForm(),
                  c.captcha ? ReciterRequestForm::Challenge : ReciterRequestForm::Verified);
        // A refused token is thrown away, which is why the form is back at Challenge. After other
        // failures it is kept for the next try.
        EXPECT_EQ(state->cachedCaptchaToken(), c.captcha ? "" : "tok");
        // The sheet stays open with what was typed.
        EXPECT_TRUE(state->presenter()->isOpen());
        EXPECT_EQ(form->fieldText(ReciterRequestForm::ReciterName), " Sudais ");
        EXPECT_FALSE(form->submitting());
    }
}

TEST_F(ReciterRequestTest, TheOfflineSentenceOfTheClient) {
    ApiService offline(test::deadBase(), nullptr, test::fastSettings());
    QuickActionsServices s = rig.services();
    s.api = &offline;
    state = rig.makeState(s);
    ReciterRequestForm *form = open();
    ASSERT_NE(form, nullptr);
    // The settings request fails as well, and that means no captcha. So the send is not stopped
    // for want of a token and gets as far as the client.
    EXPECT_EQ(form->captchaForm(), ReciterRequestForm::NoCaptcha);
    fill(form);
    test::runTask(form->_submit());
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_EQ(rig.messages[0], "You appear to be offline. Check your internet connection and try again.");
    EXPECT_TRUE(state->presenter()->isOpen());
}

TEST_F(ReciterRequestTest, AClosedSheetOrAGoneButtonHearsNothing) {
    rig.captchaConfig(R"({"enabled": false})");
    // The delay keeps the answer away until the sheet or the state is gone. The 400 ms wait
    // further down outlasts it, so a late message would be caught.
    answerSend(FakeResponse::json(201, R"({"message": "Queued."})").withDelay(150));
    for (bool buttonGone : {false, true}) {
        SCOPED_TRACE(buttonGone);
        rig.messages.clear();
        // Needed in each round: the first leaves a dismissed sheet behind, and the second destroys
        // the state altogether.
        state = rig.makeState();
        ReciterRequestForm *form = open();
        fill(form);
        form->submit();
        // Shows that the send is under way, without which closing the sheet would prove nothing.
        ASSERT_TRUE(form->submitting());
        // A second tap while sending is ignored.
        form->submit();
        if (buttonGone)
            state.reset();
        else
            state->presenter()->dismiss();
        test::spinFor(400ms);
        EXPECT_TRUE(rig.messages.isEmpty());
    }
    // One request for each of the two rounds. The second taps added none, or there would be four.
    EXPECT_EQ(rig.server.count("/api/v1/reciter-requests"), 2);
}

TEST_F(ReciterRequestTest, TheChallengeReportsAreLoggedWithoutTheToken) {
    QStringList lines;
    // The sink refers to the local list, so it has to be removed again before the test ends.
    setLogSinkForTests([&](const QString &line) { lines << line; });
    rig.captchaConfig(R"({"enabled": true, "provider": "turnstile", "siteKey": "k"})");
    ReciterRequestForm *form = open();
    EXPECT_EQ(form->statusLine(), "Preparing security check… one moment.");
    form->setChallengeReady(true);
    EXPECT_EQ(form->statusLine(), "Complete the check above, then tap Send Request.");
    form->reportLoadTimeout();
    form->reportChallengeError("110200");
    // Accepting a token through the form stores it in the state's cache. runCheckAgain() below
    // undoes this: the token is emptied and the challenge has to report itself ready anew.
    form->acceptToken("secret-token");
    EXPECT_EQ(form->captchaForm(), ReciterRequestForm::Verified);
    EXPECT_EQ(state->cachedCaptchaToken(), "secret-token");
    form->runCheckAgain();
    EXPECT_EQ(form->captchaForm(), ReciterRequestForm::Challenge);
    EXPECT_FALSE(form->challengeReady());
    EXPECT_EQ(state->cachedCaptchaToken(), "");
    setLogSinkForTests({});
    // Comparing the whole list also proves that accepting the token logged nothing.
    EXPECT_EQ(lines, QStringList({"[captcha] turnstile load timeout", "[captcha] turnstile error: 110200"}));
}

} // namespace
} // namespace vorlan
