/*
 * Checks that each request for a sheet gets exactly one answer: a picked value, or nothing when
 * the sheet is dismissed, replaced or loses its presenter. A test starts a coroutine that asks for
 * a sheet and waits, then plays both the user, through pick and dismiss, and the screen, through
 * setDrawn. The coroutine notes its answer in an Outcome, which the test reads after turning the
 * event loop until it is marked done.
 */
#include "app/widgets/sheet_presenter.h"
#include "tests/support/task_runner.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

struct Outcome {
    // An empty result is also what a dismissed sheet gives, so only this flag tells an answer of
    // nothing from no answer yet.
    bool done = false;
    std::optional<QVariant> result;
};

// A QCoro task starts running when called, so the sheet has been asked for by the time this
// returns. The name and arguments are taken by value to live in the coroutine's frame; the
// presenter and the outcome are references and must outlive the wait.
QCoro::Task<void> await(SheetPresenter &presenter, QString sheet, QVariant arguments, Outcome &out) {
    auto shown = presenter.show(std::move(sheet), std::move(arguments));
    out.result = co_await shown;
    out.done = true;
}

TEST(SheetPresenterTest, PickAndDismissAnswerTheOpenSheetOnce) {
    struct Case {
        const char *name;
        std::function<void(SheetPresenter &)> answer;
        // An empty optional means no pick was made, while an optional holding an invalid QVariant
        // means that nothing was picked on purpose. The two must not compare equal.
        std::optional<QVariant> expected;
    };
    const Case cases[] = {
        {"pick", [](SheetPresenter &p) { p.pick(7); }, QVariant(7)},
        {"pick of nothing is a pick", [](SheetPresenter &p) { p.pick(QVariant()); }, QVariant()},
        {"dismiss", [](SheetPresenter &p) { p.dismiss(); }, std::nullopt},
        {"a second answer is ignored",
         [](SheetPresenter &p) {
             // Both answers come before the loop turns, so the waiting flow may not have resumed
             // when the second arrives; the first must already stand.
             p.dismiss();
             p.pick(3);
         },
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SheetPresenter presenter;
        Outcome out;
        // The returned task is kept in a variable for as long as the flow is in use.
        auto running = await(presenter, QStringLiteral("verse"), QVariantList{1, 2}, out);
        ASSERT_FALSE(out.done);
        EXPECT_EQ(presenter.sheet(), QStringLiteral("verse"));
        EXPECT_EQ(presenter.arguments(), QVariant(QVariantList{1, 2}));
        c.answer(presenter);
        ASSERT_TRUE(test::waitUntil([&] { return out.done; }));
        EXPECT_EQ(out.result, c.expected);
        EXPECT_FALSE(presenter.isOpen());
        EXPECT_FALSE(presenter.arguments().isValid());
    }
}

TEST(SheetPresenterTest, AskingForAnotherSheetClosesTheOpenOneWithoutAPick) {
    SheetPresenter presenter;
    QSignalSpy changes(&presenter, &SheetPresenter::sheetChanged);
    Outcome first, second;
    auto a = await(presenter, QStringLiteral("surah"), {}, first);
    auto b = await(presenter, QStringLiteral("edition"), {}, second);
    ASSERT_TRUE(test::waitUntil([&] { return first.done; }));
    EXPECT_EQ(first.result, std::nullopt);
    EXPECT_FALSE(second.done);
    EXPECT_EQ(presenter.sheet(), QStringLiteral("edition"));
    presenter.pick(QStringLiteral("eng-x"));
    ASSERT_TRUE(test::waitUntil([&] { return second.done; }));
    EXPECT_EQ(second.result, QVariant(QStringLiteral("eng-x")));
    // Opening the first sheet and picking from the second account for two changes, which leaves
    // two for the switch between them.
    EXPECT_EQ(changes.count(), 4);
}

// A sheet asked for again before the loop turns, as a pick's handler may do, is a new sheet: each
// ask gets its own answer.
TEST(SheetPresenterTest, TheSameSheetAskedForAgainAtOnceGetsItsOwnAnswer) {
    SheetPresenter presenter;
    Outcome first, second;
    auto a = await(presenter, QStringLiteral("reciter"), {}, first);
    presenter.pick(1);
    // The first flow may still be waiting to resume here. Both requests carry the same name, so
    // the name cannot tell which of them the answer 1 belongs to.
    auto b = await(presenter, QStringLiteral("reciter"), {}, second);
    EXPECT_EQ(presenter.sheet(), QStringLiteral("reciter"));
    ASSERT_TRUE(test::waitUntil([&] { return first.done; }));
    EXPECT_EQ(first.result, QVariant(1));
    EXPECT_FALSE(second.done);
    presenter.pick(2);
    ASSERT_TRUE(test::waitUntil([&] { return second.done; }));
    EXPECT_EQ(second.result, QVariant(2));
}

// A menu that opens a form: the form is asked for only once the menu's closing has ended on screen,
// and a sheet asked for while it waits, and then another, leaves the first one unshown.
TEST(SheetPresenterTest, TheNextSheetWaitsUntilTheLastHasLeftTheScreen) {
    SheetPresenter presenter;
    Outcome menu, form;
    auto a = await(presenter, QStringLiteral("menu"), {}, menu);
    // The test stands in for the screen: from here the menu counts as drawn, even after it has
    // been answered, until it is reported gone.
    presenter.setDrawn(QStringLiteral("menu"), true);
    presenter.pick(QStringLiteral("request"));
    ASSERT_TRUE(test::waitUntil([&] { return menu.done; }));
    auto b = await(presenter, QStringLiteral("form"), {}, form);
    EXPECT_EQ(presenter.sheet(), QString()) << "the form showed while the menu was still drawn";
    presenter.setDrawn(QStringLiteral("menu"), false);
    ASSERT_TRUE(test::waitUntil([&] { return presenter.sheet() == QStringLiteral("form"); }));

    presenter.setDrawn(QStringLiteral("form"), true);
    presenter.dismiss();
    ASSERT_TRUE(test::waitUntil([&] { return form.done; }));
    // The form has been answered but is still drawn, so both requests have to wait. The later one
    // takes the place of the earlier, which ends with nothing without ever having been the open
    // sheet.
    Outcome skipped, shown;
    auto c = await(presenter, QStringLiteral("skipped"), {}, skipped);
    auto d = await(presenter, QStringLiteral("shown"), {}, shown);
    presenter.setDrawn(QStringLiteral("form"), false);
    ASSERT_TRUE(test::waitUntil([&] { return skipped.done; }));
    EXPECT_EQ(skipped.result, std::nullopt);
    EXPECT_EQ(presenter.sheet(), QStringLiteral("shown"));
    presenter.pick(5);
    ASSERT_TRUE(test::waitUntil([&] { return shown.done; }));
    EXPECT_EQ(shown.result, QVariant(5));
}

// A screen closed with its sheet open, or with a sheet waiting for the last to leave the screen:
// its flow ends at once with nothing, and sees that its owner has gone, so no wait outlives them.
TEST(SheetPresenterTest, APresenterThatGoesAnswersItsWaitingSheetsWithNothing) {
    struct Case {
        const char *name;
        bool anotherDrawn;
    };
    for (const Case &c : {Case{"the sheet open", false}, Case{"waiting for a drawn sheet to go", true}}) {
        SCOPED_TRACE(c.name);
        auto *owner = new QObject;
        auto *presenter = new SheetPresenter(owner);
        // A sheet drawn under another name is enough to make the request below wait, so isOpen
        // stays false in this case.
        if (c.anotherDrawn)
            presenter->setDrawn(QStringLiteral("menu"), true);
        Outcome out;
        // Starts true, so that false at the end proves the flow ran past its wait and found the
        // owner gone.
        bool ownerSeen = true;
        // The lambda captures nothing and takes all it needs as parameters, because they are
        // copied into the coroutine's frame, while captures would vanish with the temporary lambda
        // at the end of this statement.
        auto flow = [](SheetPresenter *p, QPointer<QObject> self, Outcome &o,
                       bool &seen) -> QCoro::Task<void> {
            o.result = co_await p->show(QStringLiteral("form"));
            o.done = true;
            seen = bool(self);
        }(presenter, owner, out, ownerSeen);
        EXPECT_EQ(presenter->isOpen(), !c.anotherDrawn);
        // Deleting the owner deletes the presenter as its child. Qt clears QPointers to an object
        // before it deletes the children, so a flow resumed from the presenter's destructor
        // already sees a null owner. No wait follows, because the flow has to end within this
        // call.
        delete owner;
        EXPECT_TRUE(out.done);
        EXPECT_EQ(out.result, std::nullopt);
        EXPECT_FALSE(ownerSeen);
        EXPECT_TRUE(flow.isReady());
    }
}

// Stray answers must not even signal a change, or listeners would react to a sheet that never was.
TEST(SheetPresenterTest, AnswersWithoutAnOpenSheetDoNothing) {
    SheetPresenter presenter;
    QSignalSpy changes(&presenter, &SheetPresenter::sheetChanged);
    presenter.pick(1);
    presenter.dismiss();
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace vorlan
