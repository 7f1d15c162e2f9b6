/*
 * Checks the links built from contact fields, the date shown for an update stamp, and the contact
 * screen that uses both. The table tests call the builders and the formatter directly. The screen
 * tests run an ApiService against a fake HTTP server, so a canned JSON body passes through the
 * request and the AsyncValue into the screen state before its texts are compared. Opening and
 * copying end in a recorder instead of the desktop. A reply is registered before the screen is set
 * up or refreshed, so that the fetch finds it.
 */
#include "app/screens/contact/contact_targets.h"
#include "app/screens/contact/updated_at.h"
#include "app/screens/contact_screen.h"
#include "app/services/api_service.h"
#include "host/plugins/desktop_link_opener.h"

#include "fake_http_server.h"
#include "task_runner.h"
#include "tests/services/api_test_settings.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using test::FakeResponse;
using test::waitUntil;

QString encoded(const std::optional<QUrl> &url) {
    return url ? QString::fromLatin1(url->toEncoded()) : QStringLiteral("<none>");
}

// The exact link each builder hands to the opener, and whether the opener's own scheme test
// lets it through for its kind.
TEST(ContactTargets, EveryBuilderGivesItsExactLink) {
    // `link` and `opens` are separate because a link can be built and still be refused:
    // "vorlan.app" comes back as it is, but has no scheme to match.
    struct Case {
        ContactChannel channel;
        QString field;
        QString link;
        bool opens;
    };
    // Phone keeps the plus and the digits, so the 4 of "ext. 4" joins the number and gives
    // +155501020304. WhatsApp drops the plus as well: "+44 7700 900123" becomes 447700900123. One
    // leading @ is taken off a Telegram name, so "@@vorlan" still holds one, escaped as %40.
    const Case cases[] = {
        {ContactChannel::Email, " team@vorlan.app ", "mailto:team@vorlan.app", true},
        {ContactChannel::Email, "a?cc=x@evil.test#b", "mailto:a%3Fcc=x@evil.test%23b", true},
        {ContactChannel::Email, "  ", "<none>", false},
        {ContactChannel::Phone, " +1 (555) 010-2030 ext. 4", "tel:+155501020304", true},
        {ContactChannel::Phone, "call us", "<none>", false},
        {ContactChannel::WhatsApp, "+44 7700 900123", "https://wa.me/447700900123", true},
        {ContactChannel::WhatsApp, "https://wa.me/123?text=hi", "https://wa.me/123?text=hi", true},
        {ContactChannel::WhatsApp, "whatsapp://send?phone=123", "whatsapp://send?phone=123", true},
        {ContactChannel::WhatsApp, "http://wa.me/99", "https://wa.me/99", true},
        {ContactChannel::WhatsApp, "no digits", "<none>", false},
        {ContactChannel::Telegram, "@vorlan", "tg://resolve?domain=vorlan", true},
        {ContactChannel::Telegram, "@@vorlan", "tg://resolve?domain=%40vorlan", true},
        {ContactChannel::Telegram, "@", "<none>", false},
        // One query member whatever the name holds.
        {ContactChannel::Telegram, "a&start=x#y", "tg://resolve?domain=a%26start%3Dx%23y", true},
        {ContactChannel::Telegram, "https://t.me/vorlan", "https://t.me/vorlan", true},
        {ContactChannel::Telegram, "tg://resolve?domain=v", "tg://resolve?domain=v", true},
        {ContactChannel::Website, " https://vorlan.app/about ", "https://vorlan.app/about", true},
        // No scheme is added, so it cannot be opened.
        {ContactChannel::Website, "vorlan.app", "vorlan.app", false},
        {ContactChannel::Website, "file:///etc/passwd", "file:///etc/passwd", false},
        {ContactChannel::Address, " 1 Main St, Cairo ",
         "https://www.google.com/maps/search/?api=1&query=1%20Main%20St%2C%20Cairo", true},
        {ContactChannel::Address, "O'Hara (rear)! *~",
         "https://www.google.com/maps/search/?api=1&query=O'Hara%20(rear)!%20*~", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const std::optional<QUrl> target = contactTarget(c.channel, c.field);
        EXPECT_EQ(encoded(target), c.link);
        EXPECT_EQ(target && plugins::DesktopLinkOpener::isAllowed(*target, contactAllowedSchemes(c.channel)),
                  c.opens);
    }
}

// A field of one kind holding a link of another never leaves as that other kind.
TEST(ContactTargets, OnlyTheSchemesOfTheirKindOpen) {
    struct Case {
        ContactChannel channel;
        QString field;
    };
    const Case cases[] = {
        {ContactChannel::WhatsApp, "https://evil.test/x"}, // an https link is this kind's own
        {ContactChannel::Telegram, "http://t.me/a"},
        {ContactChannel::Website, "http://vorlan.app"},
    };
    // The optional is dereferenced unchecked, so a field added to this table must be one that
    // builds a link.
    for (const Case &c : cases)
        EXPECT_TRUE(plugins::DesktopLinkOpener::isAllowed(*contactTarget(c.channel, c.field),
                                                          contactAllowedSchemes(c.channel)));
    // These URLs go to the scheme test without passing a builder, so the refusal comes from the
    // kind's allowed list alone.
    EXPECT_FALSE(plugins::DesktopLinkOpener::isAllowed(QUrl("smb://share/x"),
                                                       contactAllowedSchemes(ContactChannel::Website)));
    EXPECT_FALSE(plugins::DesktopLinkOpener::isAllowed(QUrl("javascript:alert(1)"),
                                                       contactAllowedSchemes(ContactChannel::Website)));
    // tel opens for Phone in the table above. The list is looked up per kind, so Email refuses the
    // same scheme.
    EXPECT_FALSE(
        plugins::DesktopLinkOpener::isAllowed(QUrl("tel:123"), contactAllowedSchemes(ContactChannel::Email)));
}

// QUrl keeps the encoded query as built: it neither decodes %20 and %2C nor encodes "!*'()".
TEST(ContactTargets, TheMapQuerySurvivesQUrlUnchanged) {
    // The sample mixes a space and a comma, which must be escaped, with five marks that must stay
    // bare.
    const QByteArray built =
        "https://www.google.com/maps/search/?api=1&query=" + encodeUriComponent("a b,c!*'()");
    EXPECT_EQ(built, "https://www.google.com/maps/search/?api=1&query=a%20b%2Cc!*'()");
    // StrictMode makes QUrl reject malformed input instead of repairing it, so equal bytes cannot
    // be the result of a silent correction.
    EXPECT_EQ(QUrl::fromEncoded(built, QUrl::StrictMode).toEncoded(), built);
    EXPECT_EQ(contactAddressUri("a b,c!*'()")->toEncoded(), built);
}

TEST(UpdatedAt, TheDateIsTheLocalDayOfTheMomentInTheGivenZone) {
    const QTimeZone cairo("Africa/Cairo");
    const QTimeZone losAngeles("America/Los_Angeles");
    // A system without time zone data gives an invalid zone. The test stops here then, instead of
    // failing row by row with misleading dates.
    ASSERT_TRUE(cairo.isValid());
    ASSERT_TRUE(losAngeles.isValid());
    struct Case {
        QString text;
        QTimeZone zone;
        QString shown;
    };
    // 23:30Z is already past midnight in Cairo, hence the 23rd. 03:30Z is 20:30 of the previous
    // day in Los Angeles, hence the 21st. 23:30+05:00 is 18:30Z, or 11:30 in Los Angeles, so the
    // day stays the 22nd.
    const Case cases[] = {
        {"2026-04-22T23:30:00Z", cairo, "2026-04-23"},
        {"2026-04-22T03:30:00Z", losAngeles, "2026-04-21"},
        {"2026-04-22T23:30:00+05:00", losAngeles, "2026-04-22"},
        {"2026-04-22T23:30:00", losAngeles, "2026-04-22"}, // no zone: the local time
        {"2026-04-22T23:30:00.250Z", cairo, "2026-04-23"},
        {"2026-04-22", cairo, "2026-04-22"},
        {" 2026-04-22", cairo, "recently"}, // the text is parsed untrimmed
        {"yesterday", cairo, "recently"},
        {"2026-13-40", cairo, "recently"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(formatUpdatedAt(c.text, c.zone), c.shown);
    }
}

// The link opener and the clipboard, recorded.
struct FakeOpenerAndClipboard : Clipboard {
    // Each link is kept with the schemes it was offered with, so a test can check the allowed list
    // as well as the address.
    QList<QPair<QUrl, QStringList>> opened;
    // What the opener reports back; false plays a link that did not open.
    bool answer = true;
    bool throws = false;
    QStringList copied;

    // Nothing here suspends, so the text is recorded by the time the awaited copy returns.
    QCoro::Task<void> setText(QString text) override {
        copied << text;
        co_return;
    }
    // The result points to this object and to the caller's config, so both must outlive the screen
    // that receives it.
    ContactScreenServices services(AsyncValue<AppContactConfig> *config) {
        FakeOpenerAndClipboard *self = this;
        ContactScreenServices s;
        s.config = config;
        s.clipboard = this;
        s.open = [self](QUrl url, QStringList schemes) -> QCoro::Task<bool> {
            self->opened.append({url, schemes});
            // The attempt is recorded before the throw, so a failing opener still counts as asked.
            if (self->throws)
                throw std::runtime_error("no handler");
            co_return self->answer;
        };
        return s;
    }
};

// Members are destroyed in reverse order, and the layout relies on it: the screen goes before the
// recorder and the config it points to, and those go before the API client and its server.
class ContactScreenTest : public ::testing::Test {
protected:
    test::FakeHttpServer server;
    ApiService api{test::base(server), nullptr, test::fastSettings()};
    AsyncValue<AppContactConfig> config{[this] { return api.getAppContactConfig(); }};
    FakeOpenerAndClipboard outside;
    ContactScreenState screen;
    QStringList messages;

    // Publishes one contact block, starts the screen and waits until loading ends. The signal is
    // connected before setUp so that a message sent during start-up is caught. Call it once per
    // test, because a second connection would record each message twice.
    void open(const QByteArray &contact) {
        server.on("GET", "/api/v1/app/contact", FakeResponse::json(200, "{\"contact\": " + contact + "}"));
        QObject::connect(&screen, &ContactScreenState::messageRequested,
                         [this](const QString &m) { messages << m; });
        screen.setServices(outside.services(&config));
        screen.setUp();
        ASSERT_TRUE(waitUntil([&] { return !screen.loading(); }));
    }
    // Rows are read in model order, so one comparison checks both which channels are present and
    // how they are sorted.
    QStringList labels() const {
        QStringList out;
        for (const QVariantMap &row : screen.channels()->rows())
            out << row.value("label").toString();
        return out;
    }
};

TEST_F(ContactScreenTest, TheBlockIsHiddenEmptyOrTheChannelsInTheirOrder) {
    struct Case {
        QByteArray contact;
        QString panel;
        QStringList channels;
    };
    // The fragment has no braces, so it can follow "enabled": false or stand alone. All six
    // channels are filled, which means the empty list in the first row can only come from the
    // switch.
    const QByteArray all = R"("email": "a@b.c", "phone": "1", "whatsapp": "2", "telegram": "@t",
                              "website": "https://w.test", "address": "Cairo")";
    // The order comes from the screen and not from the JSON: the last row sends address first and
    // still expects Email, then Address. Fields of spaces count as unpublished.
    const Case cases[] = {
        {"{\"enabled\": false, " + all + "}", "Contact information is temporarily hidden by admin.", {}},
        {R"({"email": " ", "phone": "", "whatsapp": "  ", "telegram": "", "website": " ", "address": ""})",
         "No contact channels are published yet. Please check back soon.",
         {}},
        {"{" + all + "}", "", {"Email", "Phone", "WhatsApp", "Telegram", "Website", "Address"}},
        {R"({"address": "Cairo", "email": "a@b.c"})", "", {"Email", "Address"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contact.toStdString());
        server.on("GET", "/api/v1/app/contact", FakeResponse::json(200, "{\"contact\": " + c.contact + "}"));
        // The first row starts the screen and the later ones refresh it, so the table also shows
        // that a refresh replaces the previous panel and list.
        if (!screen.config())
            open(c.contact);
        else
            test::runTask(screen.refresh());
        EXPECT_EQ(screen.panelText(), c.panel);
        EXPECT_EQ(labels(), c.channels);
    }
}

TEST_F(ContactScreenTest, OpenAndCopyNameTheirLabelsAndCopyTheTrimmedField) {
    open(R"({"phone": " +1 (555) 010 ", "website": " vorlan.app ", "telegram": "@",
             "updatedAt": "2026-04-22T10:00:00Z", "details": "  Write any time.  "})");
    // The indexes used below refer to this order: 0 is Phone, 1 is Telegram and 2 is Website.
    EXPECT_EQ(labels(), QStringList({"Phone", "Telegram", "Website"}));
    EXPECT_EQ(screen.details(), "Write any time.");
    // The last digit of the day is left open because 10:00Z can fall on the 21st, 22nd or 23rd,
    // depending on the zone of the machine.
    EXPECT_TRUE(screen.updatedLine().startsWith("Updated 2026-04-2"));
    test::runTask(screen.copyAt(0));
    test::runTask(screen.copyAt(2));
    // Copying does not need an openable field: "vorlan.app" has no scheme and is copied all the
    // same.
    EXPECT_EQ(outside.copied, QStringList({"+1 (555) 010", "vorlan.app"}));
    test::runTask(screen.openAt(0));
    ASSERT_EQ(outside.opened.size(), 1);
    // The copied number keeps its spaces and brackets, while the link is reduced to the plus and
    // the digits.
    EXPECT_EQ(outside.opened[0].first.toEncoded(), "tel:+1555010");
    EXPECT_EQ(outside.opened[0].second, QStringList({"tel"}));
    // A lone "@" builds no link: nothing is asked and nothing is said.
    test::runTask(screen.openAt(1));
    EXPECT_EQ(outside.opened.size(), 1);
    // A false answer on row 2 and an exception on row 0 must end in the same kind of sentence.
    outside.answer = false;
    test::runTask(screen.openAt(2));
    outside.throws = true;
    test::runTask(screen.openAt(0));
    // Copying says "Website URL" where opening says "Website", so the two labels are not
    // interchangeable.
    EXPECT_EQ(messages, QStringList({"Phone copied", "Website URL copied", "Could not open Website right now",
                                     "Could not open Phone right now"}));
}

TEST_F(ContactScreenTest, AnUnparsableOrBlankDateLine) {
    // A date that cannot be read still gives a line, while a blank one removes it, even though the
    // earlier reply had shown one.
    open(R"({"updatedAt": "soon"})");
    EXPECT_EQ(screen.updatedLine(), "Updated recently");
    server.on("GET", "/api/v1/app/contact", FakeResponse::json(200, R"({"contact": {"updatedAt": "  "}})"));
    test::runTask(screen.refresh());
    EXPECT_EQ(screen.updatedLine(), "");
}

TEST_F(ContactScreenTest, AnErrorStatusShowsItsSentence) {
    // open() always replies with status 200, so its steps are repeated here around a 403.
    server.on("GET", "/api/v1/app/contact", FakeResponse::json(403, R"({"error": "Forbidden here."})"));
    screen.setServices(outside.services(&config));
    screen.setUp();
    ASSERT_TRUE(waitUntil([&] { return !screen.loading(); }));
    // The wording is left free. What counts is that a failed load sets an error text and leaves no
    // config behind.
    EXPECT_FALSE(screen.errorText().isEmpty());
    EXPECT_FALSE(screen.hasConfig());
}

} // namespace
} // namespace vorlan
