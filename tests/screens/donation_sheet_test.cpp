/*
 * Checks how donation settings from the server turn into a sheet of cards, and what a tap on a
 * card or button does. The rule tests call the inference, label, logo and formatting functions
 * with plain values. The sheet tests work on a rig with a fake server, clock, clipboard and
 * opener: the quick-actions state fetches the JSON and fills a sheet state, whose rows are then
 * read or tapped. The sheet is reached through the quick-actions state, so a pointer to it must
 * not be used after the sheet is dismissed or that state is destroyed.
 */
#include "app/screens/home/donation.h"
#include "quick_actions_rig.h"

#include <QFile>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using namespace donation;
using test::FakeResponse;
using test::waitUntil;

// The parameter order differs from the constructor's: the network comes last here and second
// there, so a row can leave it out.
AppDonationItem item(const char *provider, const char *title, const char *details = "", const char *copy = "",
                     const char *action = "", const char *network = "") {
    return AppDonationItem(provider, network, title, details, copy, action);
}

TEST(DonationRules, ProviderAndNetworkInference) {
    struct Case {
        AppDonationItem item;
        const char *provider;
        const char *network;
    };
    // A named provider is trimmed, lower-cased and brought to one spelling, so "Prime-Bank",
    // "prime bank" and "PRIMEBANK" all give prime_bank. With an empty or "custom" provider the
    // texts decide. bKash wins over Nagad when both are named, Tether counts as usdt, BEP20 and
    // "smart chain" count as bnb, and a text without a known name ends as custom.
    const Case cases[] = {
        {item(" BKash ", "Send"), "bkash", ""},
        {item("Prime-Bank", "Bank"), "prime_bank", ""},
        {item("prime bank", "Bank"), "prime_bank", ""},
        {item("PRIMEBANK", "Bank"), "prime_bank", ""},
        {item("paypal", "PayPal"), "paypal", ""},
        {item("custom", "bKash personal"), "bkash", ""},
        {item("", "Nagad and bKash"), "bkash", ""},
        {item("", "Nagad", "01700"), "nagad", ""},
        {item("", "Our account", "Prime-Bank Ltd"), "prime_bank", ""},
        {item("", "Binance Pay", "", "", "", " TRC20 "), "binance", "trc20"},
        {item("custom", "USDT TRC20", "", "TXabc"), "usdt", "trc20"},
        {item("", "Tether on BEP20"), "usdt", "bnb"},
        {item("", "USDT", "BNB Smart Chain"), "usdt", "bnb"},
        {item("", "usdt", "smart chain"), "usdt", "bnb"},
        {item("", "Bank transfer"), "custom", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.title().toStdString());
        EXPECT_EQ(_inferDonationProvider(c.item), c.provider);
        EXPECT_EQ(_inferDonationNetwork(c.item), c.network);
    }
}

TEST(DonationRules, LabelsCopyingAndLogos) {
    struct Case {
        const char *provider;
        const char *network;
        bool copies;
        const char *logo;
    };
    // The network changes the logo for usdt alone: nagad with trc20 and binance with bnb keep
    // their own picture. usdt on a network without a picture, here erc20, falls back to the
    // general usdt logo.
    const Case cases[] = {
        {"bkash", "", true, "assets/payment-logos/bkash.png"},
        {"nagad", "trc20", true, "assets/payment-logos/nagad.png"},
        {"prime_bank", "", true, "assets/payment-logos/prime-bank.png"},
        {"binance", "bnb", true, "assets/payment-logos/binance.png"},
        {"usdt", "trc20", true, "assets/payment-logos/usdt-trc20.png"},
        {"usdt", "bnb", true, "assets/payment-logos/usdt-bnb.png"},
        {"usdt", "erc20", true, "assets/payment-logos/usdt.png"},
        {"custom", "", false, ""},
        {"paypal", "", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.provider) + "/" + c.network);
        EXPECT_EQ(_copiesDonationValueOnTap(c.provider), c.copies);
        // A provider without a logo gives no value, which value_or turns into an empty string so
        // that it can be compared with the table.
        EXPECT_EQ(_donationLogoAsset(c.provider, c.network).value_or(QString()), c.logo);
        // Every logo named is compiled in and is a picture.
        if (*c.logo) {
            // QImage is null both for a missing resource and for data it cannot decode, so one
            // check covers the two.
            EXPECT_FALSE(QImage(QStringLiteral(":/vorlan/") + c.logo).isNull()) << c.logo;
        }
    }
    // Labels are trimmed and upper-cased, also for erc20, which has no logo of its own. An empty
    // network stays empty.
    const std::pair<const char *, const char *> labels[] = {
        {" BNB ", "BNB"}, {"trc20", "TRC20"}, {"TRC20", "TRC20"}, {" erc20 ", "ERC20"}, {"", ""}};
    for (const auto &[network, label] : labels)
        EXPECT_EQ(_formatDonationNetwork(network), label) << network;
}

TEST(DonationRules, BankDetailsAreOneLabelledLineEach) {
    struct Case {
        const char *provider;
        const char *text;
        const char *shown;
    };
    // Only the prime_bank text is split: the same two labels under bkash stay on one line.
    // "Routine" is shown as "Routing". Text that yields no value, such as "Name: | Account:",
    // comes back as it was, and so does a text with a single label, such as the one with "routing:
    // 1".
    const Case cases[] = {
        {"prime_bank", "Name: VORLAN Trust | Account: 123 456 | Branch: Gulshan | Routine: 170",
         "Name: VORLAN Trust\nAccount: 123 456\nBranch: Gulshan\nRouting: 170"},
        // Text before the first label goes; labels match in any case; an empty value adds no line.
        {"prime_bank", "Pay us! ACCOUNT : 99 |SWIFT: PRBLBDDH | branch:", "Account: 99\nSwift: PRBLBDDH"},
        {"prime_bank", "Account: 123 456", "Account: 123 456"},
        {"prime_bank", "Name: | Account:", "Name: | Account:"},
        // "accountant:" is no label.
        {"prime_bank", "accountant: a | routing: 1", "accountant: a | routing: 1"},
        {"bkash", "Name: A | Account: B", "Name: A | Account: B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(_formatDonationDetailsForDisplay(c.provider, QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.shown));
    }
}

TEST(DonationRules, TheUpdatedDateIsTheDeviceZonesDay) {
    // A fixed offset needs no time zone data and has no daylight saving, so 23:30Z is 05:30 on the
    // 23rd wherever the test runs.
    const QTimeZone sixAhead(6 * 3600);
    EXPECT_EQ(_fmtUpdatedAt("2026-04-22T23:30:00Z", sixAhead), "2026-04-23");
    EXPECT_EQ(_fmtUpdatedAt("2026-04-22T23:30:00Z", QTimeZone::utc()), "2026-04-22");
    EXPECT_EQ(_fmtUpdatedAt("not a date", sixAhead), "recently");
}

// The state is made from the rig, so the rig is declared first and is destroyed after it.
class DonationSheetTest : public ::testing::Test {
protected:
    test::QuickRig rig;
    std::unique_ptr<QuickActionsState> state = rig.makeState();

    // Starts the sheet detached, so the test keeps control while it is up, then polls until the
    // status leaves 0, after which Loaded and Failed can be told apart. If the wait times out, the
    // returned pointer may be null.
    DonationSheetState *open(const QByteArray &donation) {
        rig.server.on("GET", "/api/v1/app/donation",
                      FakeResponse::json(200, "{\"donation\": " + donation + "}"));
        runDetached(state->_showDonateSheet(), QStringLiteral("[test] donation"));
        EXPECT_TRUE(waitUntil([&] { return state->donation() && state->donation()->status() != 0; }));
        return state->donation();
    }
    // Waits until the state has let go of its sheet. Otherwise the next open() could find the old
    // sheet, with its status already set, and return that one.
    void close() {
        state->presenter()->dismiss();
        ASSERT_TRUE(waitUntil([&] { return !state->donation(); }));
    }
    // Flattens the visible parts into one list in a fixed order, so a single comparison catches a
    // missing part as well as one that should be hidden. The title is added even when it is empty.
    static QStringList shown(const DonationSheetState *s) {
        QStringList parts;
        parts << s->title();
        if (s->showPaused())
            parts << "paused";
        if (!s->details().isEmpty())
            parts << "details:" + s->details();
        for (const QVariantMap &card : s->cards()->rows())
            parts << "card:" + card.value("title").toString();
        if (s->showSoon())
            parts << "soon";
        if (s->showCopyDetails())
            parts << "copy details";
        if (s->showDonateLink())
            parts << "link:" + s->buttonText();
        if (!s->updatedLine().isEmpty())
            parts << s->updatedLine();
        return parts;
    }
};

TEST_F(DonationSheetTest, WhatTheSettingsShow) {
    // Six hours ahead of UTC turns 23:30Z on the 22nd into the 23rd, which the second row expects.
    rig.clock.zone = QTimeZone(6 * 3600);
    const QByteArray item = R"({"provider": "bkash", "title": "bKash", "details": "017"})";
    struct Case {
        QByteArray donation;
        QStringList shown;
    };
    // A paused sheet drops the details, cards and link although all of them are sent, but keeps
    // its title and date. "soon" needs an enabled sheet with nothing to give through: blank
    // details, a blank link and no items. A blank date adds no line, while an unreadable one reads
    // "recently".
    const Case cases[] = {
        // No settings anywhere: the built-in default.
        {"null", {"Support VORLAN", "paused"}},
        {R"({"enabled": false, "title": "T", "details": "D", "donateUrl": "https://d.test",
             "items": [)" +
             item + R"(], "updatedAt": "2026-04-22T23:30:00Z"})",
         {"T", "paused", "Updated 2026-04-23"}},
        {R"({"enabled": true, "title": "T", "details": "  ", "donateUrl": " ", "items": []})", {"T", "soon"}},
        {R"({"enabled": true, "title": "T", "donateUrl": "https://d.test", "buttonText": "Give"})",
         {"T", "link:Give"}},
        {R"({"enabled": true, "title": "T", "details": " Thank you. ", "items": [)" + item +
             R"(], "updatedAt": "soon"})",
         {"T", "details:Thank you.", "card:bKash", "copy details", "Updated recently"}},
        {R"({"enabled": true, "title": "T", "items": [)" + item + R"(], "updatedAt": "  "})",
         {"T", "card:bKash"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.donation.toStdString());
        DonationSheetState *s = open(c.donation);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->status(), DonationSheetState::Loaded);
        EXPECT_EQ(shown(s), c.shown);
        close();
    }
    // One request per row shows that each opening asks the server again. The null row counts too,
    // so the built-in default is used only after a real request.
    EXPECT_EQ(rig.server.count("/api/v1/app/donation"), int(std::size(cases)));
}

TEST_F(DonationSheetTest, AFailedRequestShowsItsTextOnly) {
    // A refusal is no connectivity failure: nothing cached stands in.
    rig.server.on("GET", "/api/v1/app/donation", FakeResponse::json(404, R"({"error": "nope"})"));
    // open() always replies with status 200, so its start and wait are repeated here around the
    // 404.
    runDetached(state->_showDonateSheet(), QStringLiteral("[test] donation"));
    ASSERT_TRUE(waitUntil([&] { return state->donation() && state->donation()->status() != 0; }));
    EXPECT_EQ(state->donation()->status(), DonationSheetState::Failed);
    EXPECT_EQ(state->donation()->title(), "");
    EXPECT_EQ(state->donation()->cards()->count(), 0);
}

TEST_F(DonationSheetTest, TheCardsValueRows) {
    // The first item names no provider or network. Both are inferred from its title, which gives
    // the card its TRC20 label and matching logo.
    DonationSheetState *s = open(R"({"enabled": true, "items": [
        {"title": "USDT TRC20", "copyText": " TXwallet "},
        {"provider": "Prime-Bank", "title": "Prime", "details": "Name: A | Account: 1 | Branch: B | Routine: 9", "copyText": "1"},
        {"provider": "custom", "title": "PayPal", "copyText": "me@pay.test"},
        {"provider": "binance", "title": "Binance", "actionUrl": "https://pay.test/x"},
        {"provider": "binance", "title": "Binance UID", "details": "UID 42", "copyText": "42", "actionUrl": "https://pay.test/y"}
    ]})");
    ASSERT_EQ(s->cards()->count(), 5);
    // `value` is the shown text and can differ from what is copied: the Prime card shows four
    // lines and copies "1". The first card has no details and shows its trimmed copy text instead.
    struct Row {
        const char *network;
        const char *logo;
        const char *value;
        bool tappable;
        bool opens;
    };
    const Row rows[] = {
        {"TRC20", "qrc:/vorlan/assets/payment-logos/usdt-trc20.png", "TXwallet", true, false},
        {"", "qrc:/vorlan/assets/payment-logos/prime-bank.png", "Name: A\nAccount: 1\nBranch: B\nRouting: 9",
         true, false},
        {"", "", "me@pay.test", false, false},
        // No value: the link cannot be reached.
        {"", "qrc:/vorlan/assets/payment-logos/binance.png", "", false, true},
        {"", "qrc:/vorlan/assets/payment-logos/binance.png", "UID 42", true, true},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QVariantMap card = s->cards()->get(i);
        EXPECT_EQ(card.value("networkLabel").toString(), rows[i].network);
        EXPECT_EQ(card.value("logo").toString(), rows[i].logo);
        EXPECT_EQ(card.value("value").toString(), rows[i].value);
        EXPECT_EQ(card.value("tappable").toBool(), rows[i].tappable);
        EXPECT_EQ(card.value("opensLink").toBool(), rows[i].opens);
    }
    for (int i = 0; i < 5; ++i)
        test::runTask(s->tapCardAt(i));
    // The copy value is never reformatted; only http(s) pages open.
    EXPECT_EQ(rig.outside.copied, QStringList({"TXwallet", "1", "42"}));
    ASSERT_EQ(rig.outside.opened.size(), 1);
    EXPECT_EQ(rig.outside.opened[0].first, QUrl("https://pay.test/y"));
    EXPECT_EQ(rig.outside.opened[0].second, QStringList({"http", "https"}));
    // A Binance tap that copies and opens says nothing, so two of the three copies are announced.
    EXPECT_EQ(rig.messages, QStringList({"USDT TRC20 copied", "Prime copied"}));
}

TEST_F(DonationSheetTest, ABinanceTapCopiesFirstThenOpens) {
    struct Case {
        const char *copyValue;
        const char *action;
        bool opens;
        bool throws;
        QStringList copied;
        QStringList messages;
    };
    // One sentence serves each case where the copy worked and the page did not open: a refusal, an
    // exception or an unusable link.
    const QString partly = "Binance UID copied, but the payment page could not open";
    // Without a value nothing is copied, so a failed opening gets the shorter sentence, and with
    // neither value nor link the tap does nothing. A link without a value is opened here because
    // the handler is called directly and not through a card.
    const Case cases[] = {
        {"42", "https://pay.test", true, false, {"42"}, {}},
        {"42", "https://pay.test", false, false, {"42"}, {partly}},
        {"42", "https://pay.test", true, true, {"42"}, {partly}},
        // Only a web page opens, whatever the backend sends.
        {"42", "bnc://pay?x=1", true, false, {"42"}, {partly}},
        {"42", "file:///etc/passwd", true, false, {"42"}, {partly}},
        {"42", "http://exa mple.test/x", true, false, {"42"}, {partly}},
        {"", "https://pay.test", false, false, {}, {"Could not open Binance right now"}},
        {"", "https://pay.test", true, false, {}, {}},
        {"42", "", true, false, {"42"}, {"Binance copied"}},
        {"", "", true, false, {}, {}},
    };
    // One sheet without items serves all rows, because the title, link and value are passed
    // straight to the handler.
    DonationSheetState *s = open(R"({"enabled": true})");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.copyValue) + " " + c.action);
        // The recorders are shared by the rows, so without clearing them the copies and messages
        // of one row would be counted in the next.
        rig.outside.copied.clear();
        rig.outside.opened.clear();
        rig.messages.clear();
        rig.outside.opens = c.opens;
        rig.outside.throws = c.throws;
        test::runTask(s->_handleDonationTap("Binance", c.action, c.copyValue, "binance"));
        EXPECT_EQ(rig.outside.copied, c.copied);
        EXPECT_EQ(rig.messages, c.messages);
        // The count depends on the link alone, since an attempt is recorded even when the opener
        // then refuses or throws. The other links, including the http one with a space in its
        // host, are stopped before they reach it.
        const bool webPage = QString(c.action).startsWith("https://");
        EXPECT_EQ(rig.outside.opened.size(), webPage ? 1 : 0);
    }
}

TEST_F(DonationSheetTest, TheButtonsCopyAndNeverOpen) {
    DonationSheetState *s =
        open(R"({"enabled": true, "details": " Bank: X ", "donateUrl": " https://give.test ",
                                     "buttonText": "Donate Now"})");
    // Both fields arrive with spaces around them and are copied without. The link is a valid https
    // address, so the empty list of openings is not due to a refused scheme.
    test::runTask(s->_copyDetails());
    test::runTask(s->_copyDonateLink());
    EXPECT_EQ(rig.outside.copied, QStringList({"Bank: X", "https://give.test"}));
    EXPECT_TRUE(rig.outside.opened.isEmpty());
    EXPECT_EQ(rig.messages, QStringList({"Donation details copied", "Donate link copied"}));
}

// A card's message needs its sheet; a button's only the quick-actions button.
TEST_F(DonationSheetTest, MessagesAfterTheSheetOrTheButtonWent) {
    // Holds each copy for 100 ms, which leaves time to close the sheet or destroy the state while
    // the copy is pending.
    struct SlowClipboard : Clipboard {
        QCoro::Task<void> setText(QString) override {
            // The timer is a local of the coroutine, so it lives across the wait and two
            // overlapping copies each have their own.
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(100);
            co_await timer;
        }
    } slow;
    QuickActionsServices services = rig.services();
    services.clipboard = &slow;
    state = rig.makeState(services);
    DonationSheetState *s = open(R"({"enabled": true, "donateUrl": "https://give.test",
                                     "items": [{"provider": "bkash", "title": "bKash", "details": "017"}]})");
    // Both actions are started and not awaited, so two copies are pending when the sheet closes.
    s->tapCard(0);
    s->copyDonateLink();
    close();
    // Three times the clipboard's delay, so both copies have finished and a message would have
    // arrived.
    test::spinFor(300ms);
    EXPECT_EQ(rig.messages, QStringList{"Donate link copied"});

    rig.messages.clear();
    s = open(R"({"enabled": true, "donateUrl": "https://give.test"})");
    s->copyDonateLink();
    // Now the quick-actions state goes while the copy is pending, so whatever resumes afterwards
    // must not report through it. The reset also ends the state, a member of the fixture, before
    // `slow`, a local of this test that it was given.
    state.reset();
    test::spinFor(300ms);
    EXPECT_TRUE(rig.messages.isEmpty());
}

} // namespace
} // namespace vorlan
