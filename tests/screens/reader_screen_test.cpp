#include "app/screens/quran_reader_screen.h"
#include "app/services/offline_reading_store.h"
#include "qml_harness.h"
#include "reader_rig.h"
#include "task_runner.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The real reader screen, offscreen, on the app's scope with its built-in readings.
class ReaderScreenTest : public ::testing::Test {
protected:
    void open(int surah = 1, int width = 900) {
        harness = std::make_unique<test::QmlHarness>(QSize(width, 800));
        const QByteArray qml = QStringLiteral("import QtQuick\nimport Vorlan\n"
                                              "QuranReaderScreen { width: %1; height: 800;"
                                              " page: ({ \"arguments\": { \"surah\": %2 } }) }\n")
                                   .arg(width)
                                   .arg(surah)
                                   .toUtf8();
        ASSERT_NE(harness->loadInline(qml), nullptr) << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        state = harness->root()->property("readerState").value<QuranReaderScreenState *>();
        ASSERT_NE(state, nullptr);
        scroller = harness->require("readerScroller");
        ASSERT_TRUE(test::waitUntil([&] { return state->hasReading(); }, 5s));
        test::spinFor(50ms);
    }
    void click(const QString &name) {
        QQuickItem *item = harness->find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void waitForSurah(int surah) {
        ASSERT_TRUE(test::waitUntil([&] { return state->currentSurah() == surah && !state->busy(); }, 3s))
            << "at " << state->currentSurah();
        ASSERT_TRUE(test::waitUntil([&] { return state->hasReading(); }, 5s));
        test::spinFor(30ms);
    }
    void toTheEnd() {
        const qreal origin = scroller->property("originY").toReal();
        const qreal start = origin - scroller->property("topMargin").toReal();
        const qreal end = origin + scroller->property("contentHeight").toReal() +
                          scroller->property("bottomMargin").toReal() - scroller->height();
        scroller->setProperty("contentY", std::max(start, end));
        test::spinFor(20ms);
    }
    // The verse whose card holds the focus, or 0.
    int verseOfFocus() const {
        static const QRegularExpression card(QStringLiteral("^verse\\d+$"));
        for (QQuickItem *item = harness->view().activeFocusItem(); item; item = item->parentItem())
            if (card.match(item->objectName()).hasMatch())
                return item->property("verseNumber").toInt();
        return 0;
    }
    // The verses Tab brings the focus to, each once, until there are `count`.
    QList<int> versesTabReaches(int count, QList<int> reached = {}) {
        for (int press = 0; press < 60 && reached.size() < count; ++press) {
            // A user's next key comes after the frame that shows the focus, and the rows it brought.
            QSignalSpy drawn(&harness->view(), &QQuickWindow::frameSwapped);
            QTest::keyClick(&harness->view(), Qt::Key_Tab);
            drawn.wait(2000);
            const int verse = verseOfFocus();
            if (verse > 0 && !reached.contains(verse))
                reached << verse;
        }
        return reached;
    }
    QPointF middle() const {
        return scroller->mapToScene(QPointF(scroller->width() / 2, scroller->height() / 2));
    }
    void wheel(QPoint angle, QPoint pixels, Qt::ScrollPhase phase) {
        QWheelEvent event(middle(), harness->view().mapToGlobal(middle()), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(&harness->view(), &event);
        QCoreApplication::processEvents();
    }

    test::ReaderRig rig;
    std::unique_ptr<test::QmlHarness> harness;
    QuranReaderScreenState *state = nullptr;
    QQuickItem *scroller = nullptr;
};

TEST_F(ReaderScreenTest, SurahOneReadsOfflineInBothReadingLanguages) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    EXPECT_EQ(state->content()->count(), 1 + 7 + 2)
        << "the surah card, seven verses, the next card and the gap";
    EXPECT_NE(harness->find("verse1"), nullptr);
    EXPECT_EQ(harness->find("arabicPage"), nullptr);
    click("languageArabic");
    ASSERT_TRUE(test::waitUntil([&] { return harness->find("arabicPage") != nullptr; }));
    EXPECT_TRUE(state->isArabic());
    EXPECT_EQ(harness->require("readerTitle")->property("text").toString(), QStringLiteral(u"القرآن"));
    QQuickItem *page = harness->find("arabicPageText");
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->height(), 100);
    EXPECT_TRUE(state->pageText().text.contains(QStringLiteral(u" ۝٧ ")));
    click("languageEnglish");
    ASSERT_TRUE(test::waitUntil([&] { return harness->find("verse1") != nullptr; }));
}

TEST_F(ReaderScreenTest, PreviousAndNextChangeTheSurah) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    EXPECT_FALSE(harness->require("previousButton")->isEnabled());
    click("nextButton");
    waitForSurah(2);
    click("previousButton");
    waitForSurah(1);
}

// Three wheel notches at the end open the next surah; a pause in between starts again.
TEST_F(ReaderScreenTest, WheelNotchesAtTheEndOpenTheNextSurah) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    toTheEnd();
    wheel({0, -120}, {}, Qt::NoScrollPhase);
    wheel({0, -120}, {}, Qt::NoScrollPhase);
    test::spinFor(450ms);
    EXPECT_EQ(state->overscrollSum(), 0) << "the pause ended the scroll";
    for (int notch = 0; notch < 3; ++notch)
        wheel({0, -120}, {}, Qt::NoScrollPhase);
    waitForSurah(2);
}

TEST_F(ReaderScreenTest, ATouchpadPullAtTheEndOpensTheNextSurahAndItsEndStartsAgain) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    toTheEnd();
    wheel({}, {}, Qt::ScrollBegin);
    wheel({0, -60}, {0, -50}, Qt::ScrollUpdate);
    wheel({}, {}, Qt::ScrollEnd);
    EXPECT_EQ(state->overscrollSum(), 0);
    wheel({}, {}, Qt::ScrollBegin);
    wheel({0, -60}, {0, -50}, Qt::ScrollUpdate);
    // Turning round starts again too.
    wheel({0, 24}, {0, 20}, Qt::ScrollUpdate);
    EXPECT_EQ(state->overscrollSum(), 0);
    toTheEnd();
    wheel({0, -60}, {0, -50}, Qt::ScrollUpdate);
    wheel({0, -60}, {0, -50}, Qt::ScrollUpdate);
    waitForSurah(2);
}

TEST_F(ReaderScreenTest, ADragPastTheEndOpensTheNextSurah) {
    ASSERT_NO_FATAL_FAILURE(open(114));
    // An-Nas is short: its page ends within the window, and the view still pulls.
    state->chooseLanguage(1);
    test::spinFor(50ms);
    click("previousButton");
    waitForSurah(113);
    toTheEnd();
    QPoint at = middle().toPoint();
    QTest::mousePress(&harness->view(), Qt::LeftButton, Qt::NoModifier, at);
    for (int step = 0; step < 24; ++step) {
        at.ry() -= 12;
        QTest::mouseMove(&harness->view(), at, 8);
    }
    QTest::mouseRelease(&harness->view(), Qt::LeftButton, Qt::NoModifier, at, 8);
    waitForSurah(114);
}

// The tajweed script colours the verse from the one shaping: the inked pixels of Al-Fatihah's
// first verses are those of the plain Hafs text, only their colours differ.
TEST_F(ReaderScreenTest, TajweedFromTheServerKeepsTheLettersJoined) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    const auto verseImage = [&](const QString &name) {
        QQuickItem *text = nullptr;
        for (QQuickItem *item : harness->require(name)->findChildren<QQuickItem *>()) {
            if (item->objectName() == QLatin1String("verseArabic"))
                text = item;
        }
        if (!text) {
            ADD_FAILURE() << name.toStdString() << " draws no Arabic";
            return QImage();
        }
        const QImage shot = harness->grab();
        return shot.copy(text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect());
    };
    const QImage plain = verseImage("verse1");
    ASSERT_FALSE(plain.isNull());
    state->chooseQuranFont("tajweed");
    ASSERT_TRUE(test::waitUntil([&] { return state->tajweedSurah() == 1; }, 5s));
    EXPECT_EQ(rig.server.count("/v1/surah/1/quran-tajweed"), 1);
    test::spinFor(50ms);
    const QImage tinted = verseImage("verse1");
    ASSERT_EQ(plain.size(), tinted.size());
    const QRgb background = plain.pixel(0, 0);
    qsizetype inked = 0, differing = 0, coloured = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const bool a = plain.pixel(x, y) != background;
            const bool b = tinted.pixel(x, y) != background;
            inked += a;
            differing += a != b;
            coloured += b && plain.pixel(x, y) != tinted.pixel(x, y);
        }
    }
    EXPECT_GT(inked, 500);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(coloured, 20);
}

// Al-Baqarah's cards are made as they come into view; a new script reaches the cards that are
// there in place, and the view stays where the reader was.
TEST_F(ReaderScreenTest, ALongSurahMakesItsCardsAsTheyComeIntoView) {
    ASSERT_NO_FATAL_FAILURE(open(2));
    ASSERT_GT(state->content()->count(), 280);
    // The top of the screen stands above the rows, not over them.
    QQuickItem *top = harness->find("readerColumn");
    QQuickItem *hero = harness->find("surahHeroCard");
    ASSERT_NE(hero, nullptr);
    EXPECT_LE(top->mapToScene({0, top->height()}).y(), hero->mapToScene({0, 0}).y());
    // The rows around the view are made at the list's next polish.
    ASSERT_TRUE(test::waitUntil([&] { return harness->find("verse3") != nullptr; }));
    EXPECT_EQ(harness->find("verse200"), nullptr) << "a card far below the view was made";
    QQuickItem *card = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        scroller->setProperty("contentY", scroller->property("contentY").toReal() + 400);
        card = harness->find("verse100");
        return card != nullptr;
    }));
    const qreal at = scroller->property("contentY").toReal();
    EXPECT_TRUE(test::waitUntil([&] { return harness->find("verse3") == nullptr; }))
        << "a card far above the view was kept";
    QSignalSpy drawn(&harness->view(), &QQuickWindow::frameSwapped);
    state->chooseQuranFont("amiriQuran");
    ASSERT_TRUE(test::waitUntil([&] { return state->quranFont() == QuranFont::amiriQuran; }));
    ASSERT_TRUE(drawn.wait(5000) || drawn.size() > 0);
    EXPECT_EQ(harness->find("verse100"), card) << "the card on screen was made again";
    EXPECT_EQ(scroller->property("contentY").toReal(), at);
}

// Each change of the reader's top on Al-Baqarah makes at most the rows around the view again: a
// script or tajweed reaches the rows there in place, a new edition or language makes those in
// view, never the hundreds below.
TEST_F(ReaderScreenTest, AChangeOnALongSurahMakesNoRowOutOfView) {
    // A second edition of the surah, saved for offline reading.
    auto reading = test::runTask(OfflineReadingStore::instance().getReadingJson(QString(), 2));
    ASSERT_TRUE(reading);
    (*reading)["edition"]["slug"] = "eng-saheeh";
    test::runTask(OfflineReadingStore::instance().saveReadingJson(*reading, "eng-saheeh", 2));
    open(2);
    ASSERT_TRUE(test::waitUntil([&] { return state->reading()->verses().size() == 286; }, 5s));
    // The rows around the view are made at the list's next polish: on a busy machine that comes
    // after the reading has arrived.
    QSignalSpy settled(&harness->view(), &QQuickWindow::frameSwapped);
    harness->view().update();
    ASSERT_TRUE(settled.wait(5000));
    QQuickItem *rows = scroller->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(rows, nullptr);
    // By class name: the signal also comes while a row is taken down, when its properties are gone.
    const auto isRow = [](QQuickItem *item) {
        return QByteArray(item->metaObject()->className()).startsWith("ReaderRow");
    };
    QSet<QQuickItem *> seen;
    int made = 0;
    const auto look = [&] {
        for (QQuickItem *child : rows->childItems())
            if (isRow(child) && !seen.contains(child)) {
                seen.insert(child);
                ++made;
            }
    };
    // Gone with this test's locals, before the window is taken down.
    QObject watch;
    QObject::connect(rows, &QQuickItem::childrenChanged, &watch, look);
    look();
    // On a busy machine the list can take a few frames to fill the rows around the view.
    for (int before = -1; before != made;) {
        before = made;
        QSignalSpy frame(&harness->view(), &QQuickWindow::frameSwapped);
        harness->view().update();
        ASSERT_TRUE(frame.wait(5000));
    }
    const auto rowsNow = [&] {
        const QList<QQuickItem *> children = rows->childItems();
        return std::count_if(children.cbegin(), children.cend(), isRow);
    };
    const qsizetype around = rowsNow();
    ASSERT_LT(around, 100) << "the rows around the view, not the surah";

    const struct {
        const char *what;
        std::function<void()> make;
        std::function<bool()> shown;
        bool inPlace;
    } changes[] = {
        {"script", [&] { state->chooseQuranFont("amiriQuran"); },
         [&] { return state->quranFont() == QuranFont::amiriQuran; }, true},
        {"tajweed", [&] { state->chooseQuranFont("tajweed"); }, [&] { return state->tajweedSurah() == 2; },
         true},
        {"edition", [&] { state->setEditionSlug("eng-saheeh"); },
         [&] { return state->hasReading() && state->reading()->edition().slug() == "eng-saheeh"; }, false},
        {"Arabic", [&] { state->chooseLanguage(1); }, [&] { return harness->find("arabicPage") != nullptr; },
         false},
        {"English", [&] { state->chooseLanguage(0); }, [&] { return harness->find("verse3") != nullptr; },
         false},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.what);
        made = 0;
        QSignalSpy drawn(&harness->view(), &QQuickWindow::frameSwapped);
        change.make();
        ASSERT_TRUE(test::waitUntil(change.shown, 5s));
        ASSERT_TRUE(drawn.wait(5000) || drawn.size() > 0);
        look();
        if (change.inPlace)
            EXPECT_EQ(made, 0);
        else
            EXPECT_LE(made, around + 2);
    }
}

// Tab walks the header, then the verses from the first, also after scrolling away and back.
TEST_F(ReaderScreenTest, TabReachesTheVersesInTheirOrderAfterAScroll) {
    ASSERT_NO_FATAL_FAILURE(open(2));
    toTheEnd();
    ASSERT_TRUE(test::waitUntil([&] { return harness->find("nextSurahCard") != nullptr; }));
    scroller->setProperty("contentY",
                          scroller->property("originY").toReal() - scroller->property("topMargin").toReal());
    ASSERT_TRUE(test::waitUntil([&] { return harness->find("verse3") != nullptr; }));
    harness->require("nextButton")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(versesTabReaches(3), (QList<int>{1, 2, 3}));
}

// Rows scrolled back into view from below are made above the others; Tab still walks on down.
TEST_F(ReaderScreenTest, TabWalksDownFromARowMadeAboveTheOthers) {
    ASSERT_NO_FATAL_FAILURE(open(2));
    toTheEnd();
    ASSERT_TRUE(test::waitUntil([&] { return harness->find("nextSurahCard") != nullptr; }));
    for (int step = 0; step < 6; ++step) {
        QSignalSpy drawn(&harness->view(), &QQuickWindow::frameSwapped);
        scroller->setProperty("contentY", scroller->property("contentY").toReal() - 250);
        drawn.wait(2000);
    }
    // The highest verse in view, where focus starts.
    QQuickItem *topCard = nullptr;
    const QRectF view = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
    for (int row = 0; row <= 290; ++row)
        if (QQuickItem *card = harness->find(QStringLiteral("verse%1").arg(row))) {
            const qreal y = card->mapToScene({0, 0}).y();
            if (card->isVisible() && y >= view.top() && (!topCard || y < topCard->mapToScene({0, 0}).y()))
                topCard = card;
        }
    ASSERT_NE(topCard, nullptr);
    const int top = topCard->property("verseNumber").toInt();
    QQuickItem *share = topCard->findChild<QQuickItem *>(QStringLiteral("shareButton"));
    ASSERT_NE(share, nullptr);
    share->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(versesTabReaches(4, {verseOfFocus()}), (QList<int>{top, top + 1, top + 2, top + 3}));
}

TEST_F(ReaderScreenTest, BelowAWidthOf352TheHeaderControlsTakeASecondLine) {
    for (const int width : {900, 340}) {
        ASSERT_NO_FATAL_FAILURE(open(1, width));
        QQuickItem *controls = harness->find("readerHeaderControls");
        QQuickItem *title = harness->find("readerTitle");
        const qreal controlsTop = controls->mapToScene({0, 0}).y();
        const qreal titleBottom = title->mapToScene({0, title->height()}).y();
        EXPECT_EQ(controlsTop >= titleBottom, width < 352) << width;
        EXPECT_LE(controls->mapToScene({controls->width(), 0}).x(), width) << width;
    }
}

} // namespace
} // namespace vorlan
