/*
 * Feeds hand-made scroll notices to the two pull trackers and checks what they decide, without a
 * window or real input. A tracker adds up overscroll from one notice to the next, so a case is an
 * ordered sequence on a fresh tracker. The reader's tracker answers as soon as its sum is reached
 * at the end of the page, while the refresh tracker waits for the scroll to end at the top. The
 * last test covers the equality and hash of the reading request used as a key.
 */
#include "app/providers/family_keys.h"
#include "app/screens/quran_reader/reader_pull_tracker.h"
#include "app/widgets/pull_to_refresh.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using Kind = ScrollNotice::Kind;

// A view of 1000 pixels of content that can scroll to 600.
ScrollNotice at(Kind kind, qreal position, qreal overscroll = 0, qreal extentAfter = -1,
                Qt::Orientation axis = Qt::Vertical) {
    ScrollNotice n;
    n.kind = kind;
    n.axis = axis;
    n.position = position;
    n.minExtent = 0;
    n.maxExtent = 600;
    n.overscroll = overscroll;
    // A negative extentAfter means it follows from the position: 576 leaves 24, and 630, past the
    // end, is held at 0. A case passes its own value to contradict the position.
    n.extentAfter = extentAfter >= 0 ? extentAfter : std::max<qreal>(0, 600 - position);
    return n;
}
// A positive amount pulls past the end and a negative one past the start; the default position is
// the end.
ScrollNotice pulled(qreal amount, qreal position = 600) {
    return at(Kind::Overscroll, position, amount);
}
ScrollNotice wheeled(qreal amount, qreal position = 600) {
    ScrollNotice n = pulled(amount, position);
    n.wheel = true;
    return n;
}

// The sum is read after the notice is handled, so a step that opens the next surah expects 0, not
// the total that opened it.
struct Step {
    ScrollNotice notice;
    bool opens;
    qreal sumAfter;
};

TEST(ReaderPull, NoticeSequencesOpenTheNextSurahAt88Pixels) {
    // The limits are inclusive: 30 + 30 + 28 is exactly 88 and opens. Position 575 is 25 from the
    // end and clears the sum, while 576 is 24 from it and keeps it.
    const struct {
        const char *name;
        QList<Step> steps;
    } cases[] = {
        {"three wheel notches at the end",
         {{pulled(40), false, 40}, {pulled(40), false, 80}, {pulled(40), true, 0}, {pulled(40), false, 40}}},
        {"a drag past the end in small steps",
         {{at(Kind::DirectionChange, 600), false, 0},
          {pulled(30, 630), false, 30},
          {pulled(30, 660), false, 60},
          {pulled(28, 688), true, 0}}},
        {"a scroll end before 88 starts again",
         {{pulled(60), false, 60}, {at(Kind::End, 600), false, 0}, {pulled(60), false, 60}}},
        {"a direction change starts again",
         {{pulled(80), false, 80}, {at(Kind::DirectionChange, 600), false, 0}}},
        {"more than 24 pixels from the end starts again",
         {{pulled(80), false, 80}, {at(Kind::Update, 575), false, 0}, {pulled(10), false, 10}}},
        {"24 pixels from the end keeps the sum",
         {{pulled(80), false, 80}, {at(Kind::Update, 576), false, 80}}},
        {"a plain update at the end changes nothing",
         {{pulled(50), false, 50}, {at(Kind::Update, 600), false, 50}}},
        {"overscroll with extent after adds nothing", {{at(Kind::Overscroll, 590, 50, 10), false, 0}}},
        {"overscroll past the start adds nothing", {{pulled(-50), false, 0}}},
        {"a horizontal view counts for nothing",
         {{pulled(60), false, 60},
          {at(Kind::Overscroll, 600, 60, 0, Qt::Horizontal), false, 60},
          {at(Kind::Update, 0, 0, -1, Qt::Horizontal), false, 60}}},
        {"a short page is always at its end",
         {{[] {
               // With no room to scroll, position 0 is both start and end; the sign of the amount
               // makes this a pull past the end, and 90 opens in one step.
               ScrollNotice n = pulled(90, 0);
               n.maxExtent = 0;
               n.extentAfter = 0;
               return n;
           }(),
           true, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReaderPullTracker tracker;
        for (qsizetype i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(tracker.handle(c.steps[i].notice), c.steps[i].opens) << "step " << i;
            EXPECT_EQ(tracker.sum(), c.steps[i].sumAfter) << "step " << i;
        }
    }
}

// Drag amounts count and wheel amounts do not: 50 + 30 asks even after a wheel turn of 90, while
// 40 + 39 stops at 79. A direction change or a move away from the top drops the pull before the
// end comes.
TEST(PullToRefresh, APullOf80AtTheTopAsksOnceWhenTheScrollEnds) {
    const struct {
        const char *name;
        QList<ScrollNotice> notices;
        bool asks;
    } cases[] = {
        {"a drag of 80 up, then its release", {pulled(-40, 0), pulled(-40, 0), at(Kind::End, 0)}, true},
        {"three wheel notches up, then the pause",
         {wheeled(-40, 0), wheeled(-40, 0), wheeled(-40, 0), at(Kind::End, 0)},
         false},
        {"a touchpad's long swipe up, then its end",
         {wheeled(-60, 0), wheeled(-60, 0), at(Kind::End, 0)},
         false},
        {"a wheel turn, then a drag of 80",
         {wheeled(-90, 0), at(Kind::End, 0), pulled(-50, 0), pulled(-30, 0), at(Kind::End, 0)},
         true},
        {"not far enough", {pulled(-40, 0), pulled(-39, 0), at(Kind::End, 0)}, false},
        {"turned round before the end",
         {pulled(-90, 0), at(Kind::DirectionChange, 0), at(Kind::End, 0)},
         false},
        {"away from the top", {pulled(-90, 0), at(Kind::Update, 30), at(Kind::End, 30)}, false},
        {"pulled past the end instead", {pulled(90), at(Kind::End, 600)}, false},
    };
    for (const auto &c : cases) {
        PullToRefreshTracker tracker;
        bool asked = false;
        // The tracker is called on the left of the or, so it still gets the notices that follow a
        // yes.
        for (const ScrollNotice &notice : c.notices)
            asked = tracker.handle(notice) || asked;
        EXPECT_EQ(asked, c.asks) << c.name;
        // Every case finishes with an End notice, which must leave nothing for the next pull,
        // whether it asked or not.
        EXPECT_EQ(tracker.pulled(), 0) << c.name;
    }
}

TEST(QuranReadingRequest, EqualRequestsHashAlike) {
    // An absent last field and a 0 there are different keys, so a hash or comparison that reads
    // absent as 0 would mix two requests.
    const QuranReadingRequest base{2, "eng-ilsevarhond", std::nullopt};
    const struct {
        QuranReadingRequest other;
        bool equal;
    } cases[] = {
        {{2, "eng-ilsevarhond", std::nullopt}, true}, {{3, "eng-ilsevarhond", std::nullopt}, false},
        {{2, "eng-saheeh", std::nullopt}, false},     {{2, "eng-ilsevarhond", 0}, false},
        {{2, "eng-ilsevarhond", 5}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(base == c.other, c.equal);
        if (c.equal) {
            // Hashes are compared for equal requests alone, since unequal ones may collide.
            EXPECT_EQ(qHash(base, 7), qHash(c.other, 7));
        }
    }
    EXPECT_EQ((QuranReadingRequest{2, "a", 5}), (QuranReadingRequest{2, "a", 5}));
    const QSet<QuranReadingRequest> keys{base, {2, "eng-ilsevarhond", 0}, base};
    EXPECT_EQ(keys.size(), 2);
}

} // namespace
} // namespace vorlan
