/*
 * Checks the reader screen's state object without any QML: which readings it requests, how it
 * moves between surahs, how it keeps the script, when it loads tajweed texts, what its labels say
 * and how it refreshes. Providers supplies the data from memory and logs each load, FakeView
 * stands for the scrolling page, and a fake preference store holds the settings. open() wires
 * these into a new state and waits for the first load to end. Tests then call the state's methods
 * and compare both its values and the logs. A TestGate holds a coroutine at a chosen point, so a
 * test can look at the state in the middle of an operation.
 */
#include "app/app_router.h"
#include "app/core/async_helpers.h"
#include "app/core/async_value_family.h"
#include "app/screens/quran_reader_screen.h"
#include "app/services/api_service.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "test_gate.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// A view whose scroll to the top waits for the test.
struct FakeView : ReaderScrollView {
    // When false, the reader is expected to skip the scroll altogether, so animations does not
    // grow.
    bool attached = true;
    int animations = 0;
    // Null means that animateToTop() finishes at once; otherwise it finishes when the gate is
    // opened.
    std::shared_ptr<test::TestGate> gate;
    bool isAttached() const override { return attached; }
    QCoro::Task<void> animateToTop() override {
        ++animations;
        if (gate) {
            // The copy keeps the gate alive while the coroutine is suspended, even if the test
            // resets or replaces the member meanwhile.
            const std::shared_ptr<test::TestGate> held = gate;
            co_await held->wait();
        }
    }
};

// Builds the answer to a request. The surah's number is taken from it, but the names, the 286
// verses and the revelation are the same for every surah, which the hero texts below count on.
QuranReading readingFor(const QuranReadingRequest &request) {
    QList<QuranVerseReading> verses;
    // A positive verse gives that verse alone, so 5 yields the range 5 to 5. No verse, 0 or a
    // negative number yields verses 1 to 3.
    const int first = request.verse.value_or(1) > 0 ? request.verse.value_or(1) : 1;
    const int last = request.verse && *request.verse > 0 ? *request.verse : 3;
    for (int n = first; n <= last; ++n)
        verses.append(
            QuranVerseReading(n, QStringLiteral(u"ذَٰلِكَ %1").arg(n), QStringLiteral("Verse %1").arg(n)));
    return QuranReading(Surah(request.surah, QStringLiteral(u"البقرة"), QStringLiteral("Al-Baqarah"),
                              QStringLiteral("The Cow"), 286, 1, QStringLiteral("medinan")),
                        QuranEdition(request.edition, QStringLiteral("English"), QStringLiteral("Ilse"),
                                     QStringLiteral("ltr")),
                        verses);
}

// The reader's providers on memory: every request is counted; a failing surah fails.
struct Providers {
    // Requests in the order they reached the loader, failed ones included; one answered from a
    // kept reading adds nothing.
    QList<QuranReadingRequest> asked;
    QSet<int> failing;
    int editionLoads = 0;
    int surahLoads = 0;
    // Names each load as it starts, across the three providers, so a test can compare their order.
    QStringList order;
    AsyncValueFamily<QuranReadingRequest, QuranReading> readings{
        [this](const QuranReadingRequest &request) -> QCoro::Task<QuranReading> {
            // Logged before the failure is thrown, so a failing request still counts as asked.
            asked.append(request);
            order << QStringLiteral("reading");
            if (failing.contains(request.surah))
                throw ApiException(QStringLiteral("You appear to be offline."), 503);
            co_return readingFor(request);
        },
        AsyncValueFamily<QuranReadingRequest, QuranReading>::Keep::Always};
    // The lambdas in this struct capture this, so a Providers object has to stay where it was
    // built.
    AsyncValue<QList<QuranEdition>> editions{[this]() -> QCoro::Task<QList<QuranEdition>> {
        ++editionLoads;
        order << QStringLiteral("editions");
        co_return QList<QuranEdition>{QuranEdition(kDefaultEditionSlug, QStringLiteral("English"),
                                                   QStringLiteral("Ilse"), QStringLiteral("ltr"))};
    }};
    // These names differ on purpose from the ones in readingFor(): "Surah 2" can only come from
    // this list, "Al-Baqarah" only from a reading.
    AsyncValue<QList<Surah>> surahs{[this]() -> QCoro::Task<QList<Surah>> {
        ++surahLoads;
        order << QStringLiteral("surahs");
        QList<Surah> list;
        for (int n = 1; n <= 114; ++n)
            list.append(Surah(n, QStringLiteral(u"سورة %1").arg(n), QStringLiteral("Surah %1").arg(n),
                              QStringLiteral("Meaning"), 7, 1, QStringLiteral("meccan")));
        co_return list;
    }};

    // Hands out pointers and a lambda into this object, so it has to outlive each state that
    // receives them.
    QuranReaderScreenServices get() {
        return {[this](const QuranReadingRequest &r) { return readings.acquire(r); }, &editions, &surahs};
    }
};

class ReaderStateTest : public ::testing::Test {
protected:
    // Hands everything over before setUp(), because the arguments shape the first request. The
    // wait ends when loading does or after 2 s, and its result is not checked, so a test that
    // depends on the outcome has to check it itself. A failed reading also ends loading.
    std::unique_ptr<QuranReaderScreenState> open(QVariantMap arguments = {{"surah", 1}}) {
        auto state = std::make_unique<QuranReaderScreenState>();
        state->setServices(providers.get());
        state->setScrollView(&view);
        state->setTajweedLoader([this](int surah) { return loadTajweed(surah); });
        state->setArguments(arguments);
        state->setUp();
        // The two lists are started here by the test; they may still be on their way when open()
        // returns.
        providers.editions.ensureStarted();
        providers.surahs.ensureStarted();
        test::waitUntil([&] { return !state->loading(); }, 2s);
        return state;
    }
    QCoro::Task<QMap<int, QString>> loadTajweed(int surah) {
        tajweedAsked << surah;
        if (holdTajweed) {
            // Each held call gets a gate of its own, in call order, so a test can let a later
            // answer overtake an earlier one.
            auto gate = std::make_shared<test::TestGate>();
            tajweedGates.append(gate);
            co_await gate->wait();
        }
        // The markup holds one tagged run, which should become one colour range on the card. The
        // surah's number in the text shows which request an answer belongs to.
        co_return QMap<int, QString>{{1, QStringLiteral(u"ذَٰ[n[لِ]كَ %1").arg(surah)}};
    }
    // An absent value reads as an empty string.
    QString storedScript() const {
        const auto value = prefs->getString(QuranReaderScreenState::kFontPreferenceKey);
        return value.value_or(QString());
    }

    Providers providers;
    FakeView view;
    // Declared before prefs, because members are initialised in order and the fake has to be
    // registered when prefs looks it up.
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefsPlugin;
    test::FakePreferenceStore *prefs = static_cast<test::FakePreferenceStore *>(
        platform::PluginRegistry::instance().get<platform::PreferenceStore>());
    QList<int> tajweedAsked;
    // Switched on by a test before the call it wants to hold; it does not affect calls that
    // already wait.
    bool holdTajweed = false;
    QList<std::shared_ptr<test::TestGate>> tajweedGates;
};

// The route's values become the first request; the surah is clamped, the verse kept as it is.
TEST_F(ReaderStateTest, RoutesOpenTheirSurahAndVerse) {
    const struct {
        const char *location;
        int surah;
        std::optional<int> verse;
    } cases[] = {
        {"/quran", 1, std::nullopt}, {"/quran/2/255", 2, 255}, {"/quran/0/x", 1, std::nullopt},
        {"/quran/200/5", 114, 5},    {"/quran/2/0", 2, 0},     {"/quran/x/3", 1, 3},
        {"/quran/-4/-1", 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        const RoutePage page = AppRouter::match(QString::fromLatin1(c.location));
        ASSERT_EQ(page.screen, "QuranReaderScreen");
        const auto state = open(page.arguments);
        EXPECT_EQ(state->currentSurah(), c.surah);
        EXPECT_EQ(state->selectedVerse(), c.verse);
        ASSERT_FALSE(providers.asked.isEmpty());
        EXPECT_EQ(providers.asked.last(), (QuranReadingRequest{c.surah, kDefaultEditionSlug, c.verse}));
        // Verse 0 is a verse: the chip shows it and Full Surah is offered.
        EXPECT_EQ(state->canShowFullSurah(), c.verse.has_value());
        // Some routes lead to the same request: "/quran" and "/quran/0/x" both ask for surah 1
        // without a verse. With the old family the second would find a kept reading, and the check
        // that something was asked would fail. The log and the family are therefore replaced after
        // each case.
        providers.asked.clear();
        providers.readings = AsyncValueFamily<QuranReadingRequest, QuranReading>(
            [this](const QuranReadingRequest &r) -> QCoro::Task<QuranReading> {
                providers.asked.append(r);
                co_return readingFor(r);
            });
    }
}

TEST_F(ReaderStateTest, EachRequestValueAsksOnceAndAFailureStaysWithItsRequest) {
    // Surah, edition and verse together form the key. Verse 4, the full surah, another edition and
    // surah 3 make four keys; the later returns to surahs 2 and 3 repeat known keys and add no
    // request.
    providers.failing = {3};
    const auto state = open({{"surah", 2}, {"verse", 4}});
    EXPECT_TRUE(state->hasReading());
    state->showFullSurah();
    ASSERT_TRUE(test::waitUntil([&] { return state->hasReading(); }));
    state->setEditionSlug(QStringLiteral("eng-saheeh"));
    ASSERT_TRUE(test::waitUntil([&] { return state->hasReading(); }));
    test::runTask(state->_selectSurah(3));
    ASSERT_TRUE(test::waitUntil([&] { return state->hasError(); }));
    EXPECT_EQ(state->errorText(), "You appear to be offline.");
    // No wait is needed after this switch, as the reading for this key is already there.
    test::runTask(state->_selectSurah(2));
    EXPECT_TRUE(state->hasReading());
    test::runTask(state->_selectSurah(3));
    EXPECT_TRUE(state->hasError()) << "the failure is kept, not asked again";
    EXPECT_EQ(providers.asked, (QList<QuranReadingRequest>{{2, kDefaultEditionSlug, 4},
                                                           {2, kDefaultEditionSlug, std::nullopt},
                                                           {2, "eng-saheeh", std::nullopt},
                                                           {3, "eng-saheeh", std::nullopt}}));
    // A new reader state finds the readings of the old one.
    const auto again = open({{"surah", 2}});
    EXPECT_TRUE(again->hasReading());
    EXPECT_EQ(providers.asked.size(), 4);
}

TEST_F(ReaderStateTest, AFailureWithoutItsOwnSentenceShowsTheReadersFallback) {
    providers.readings = AsyncValueFamily<QuranReadingRequest, QuranReading>(
        [](const QuranReadingRequest &) -> QCoro::Task<QuranReading> {
            throw std::runtime_error("bad");
            // Never reached, but a co_return is what makes the lambda a coroutine. Without it the
            // exception would fly straight to the caller of the loader and not end up in the task.
            co_return QuranReading();
        });
    const auto state = open();
    ASSERT_TRUE(test::waitUntil([&] { return state->hasError(); }));
    // The exception's own text, "bad", must not appear; only an ApiException brings a sentence for
    // the user, as the test before shows.
    EXPECT_EQ(state->errorText(), QuranReaderScreenState::kReadingFallback);
}

TEST_F(ReaderStateTest, PreviousAndNextAreBusyUntilTheScrollToTheTopEnds) {
    const auto state = open({{"surah", 2}, {"verse", 7}});
    // Set after open(), so only the scroll that goToNext() starts is held.
    view.gate = std::make_shared<test::TestGate>();
    QSignalSpy busy(state.get(), &QuranReaderScreenState::busyChanged);
    state->goToNext();
    // The new surah shows at once and the verse is dropped; just the end of busy waits for the
    // scroll.
    EXPECT_EQ(state->currentSurah(), 3);
    EXPECT_EQ(state->selectedVerse(), std::nullopt);
    EXPECT_TRUE(state->busy());
    // Further switches during the animation do nothing.
    state->goToNext();
    state->goToPrevious();
    // A pull is refused like the buttons: the handler returns false, and the checks below find
    // surah 3 and a single animation.
    EXPECT_TRUE(state->_handleReaderScroll([] {
        ScrollNotice n;
        n.kind = ScrollNotice::Kind::Overscroll;
        n.overscroll = 100;
        return n;
    }()) == false);
    EXPECT_EQ(state->currentSurah(), 3);
    EXPECT_EQ(view.animations, 1);
    view.gate->open();
    ASSERT_TRUE(test::waitUntil([&] { return !state->busy(); }));
    // One change to busy and one back; the ignored calls in between must not add signals.
    EXPECT_EQ(busy.size(), 2);
    // No view: no wait, and busy ends at once.
    view.gate.reset();
    view.attached = false;
    // The surah goes from 3 to 2 and busy is over by the time the call returns, so the checks
    // follow without a wait.
    state->goToPrevious();
    EXPECT_EQ(state->currentSurah(), 2);
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(view.animations, 1);
}

TEST_F(ReaderStateTest, TheEndsDisableTheirButtonsAndAPullAtTheLastSurahChangesNothing) {
    const struct {
        int surah;
        bool previous, next;
    } cases[] = {{1, false, true}, {2, true, true}, {113, true, true}, {114, true, false}};
    // 2 and 113 are the neighbours of the ends and catch a limit that is off by one.
    for (const auto &c : cases) {
        const auto state = open({{"surah", c.surah}});
        EXPECT_EQ(state->canGoPrevious(), c.previous) << c.surah;
        EXPECT_EQ(state->canGoNext(), c.next) << c.surah;
    }
    const auto last = open({{"surah", 114}});
    ScrollNotice pull;
    pull.kind = ScrollNotice::Kind::Overscroll;
    pull.overscroll = 90;
    last->_handleReaderScroll(pull);
    // The pull of 90 is not even added up, so nothing is left over that a later pull could
    // complete.
    EXPECT_EQ(last->overscrollSum(), 0);
    EXPECT_EQ(last->currentSurah(), 114);
    EXPECT_FALSE(last->busy());
    // At the start, Previous is nothing to do.
    const auto first = open({{"surah", 1}});
    // Surah 1 - 1 = 0 does not exist, so the call ends without a scroll; the counter is still 0
    // for the whole test.
    test::runTask(first->_goToAdjacentSurah(-1));
    EXPECT_EQ(first->currentSurah(), 1);
    EXPECT_EQ(view.animations, 0);
}

TEST_F(ReaderStateTest, AScriptSetComesBackInANewStateAndAnUnknownNameKeepsHafs) {
    {
        // The inner block destroys this state before the next one opens, so the script can only
        // come back through the store.
        const auto state = open();
        test::runTask(state->_setQuranFont(QuranFont::notoNaskhArabic));
        EXPECT_EQ(storedScript(), "notoNaskhArabic");
        EXPECT_TRUE(state->scriptTooltip().endsWith("Noto Naskh Arabic"));
    }
    EXPECT_EQ(open()->quranFont(), QuranFont::notoNaskhArabic);
    // The stored name has to match in full and in case: an empty text, a mere beginning, capitals
    // and a made-up short name each give Hafs.
    for (const char *stored : {"", "Noto", "NOTONASKHARABIC", "hafs"}) {
        prefs->values.insert(QuranReaderScreenState::kFontPreferenceKey, QString::fromLatin1(stored));
        EXPECT_EQ(open()->quranFont(), QuranFont::kfgqpcHafs) << stored;
    }
    // A value of another type under the same key must be handled like a missing one.
    prefs->values.insert(QuranReaderScreenState::kFontPreferenceKey, qint64(3));
    EXPECT_EQ(open()->quranFont(), QuranFont::kfgqpcHafs) << "not a text";
}

TEST_F(ReaderStateTest, TajweedIsLoadedForTheShownSurahOnlyAndForgottenWithAnotherScript) {
    // Stored before open(), so the state starts in the tajweed script and loads the texts for its
    // first surah.
    prefs->values.insert(QuranReaderScreenState::kFontPreferenceKey, QStringLiteral("tajweed"));
    const auto state = open({{"surah", 2}});
    ASSERT_TRUE(test::waitUntil([&] { return state->tajweedSurah() == 2; }));
    EXPECT_EQ(tajweedAsked, QList<int>{2});
    const QuranReaderContentModel::Row *card = nullptr;
    for (const auto &row : state->content()->rows())
        if (row.element.kind == ReaderContentElement::Kind::VerseCard && row.verseNumber == 1)
            card = &row;
    ASSERT_NE(card, nullptr);
    // One tagged run in loadTajweed()'s text, hence one colour range.
    EXPECT_EQ(card->arabic.colours.size(), 1) << "the card is coloured";

    // An answer for a surah the reader has left is dropped.
    holdTajweed = true;
    runDetached(state->_selectSurah(3), QStringLiteral("[test] switch"));
    ASSERT_EQ(tajweedGates.size(), 1);
    // Surah 4 is chosen while the answer for surah 3 is still held. Gate 0 now belongs to surah 3
    // and gate 1 to surah 4.
    test::runTask(state->_selectSurah(4));
    ASSERT_EQ(tajweedGates.size(), 2);
    tajweedGates[0]->open();
    // The expected result is that nothing changes, so there is no condition to wait for; the pause
    // gives the late answer time to arrive.
    test::spinFor(20ms);
    EXPECT_EQ(state->tajweedSurah(), 0);
    EXPECT_TRUE(state->tajweedTexts().isEmpty());
    tajweedGates[1]->open();
    ASSERT_TRUE(test::waitUntil([&] { return state->tajweedSurah() == 4; }));
    // The 4 at the end proves that the text came from the second request, not from the dropped
    // one.
    EXPECT_EQ(state->tajweedTexts().value(1), QStringLiteral(u"ذَٰ[n[لِ]كَ 4"));
    // The same surah again asks for nothing; another script forgets the texts.
    holdTajweed = false;
    test::runTask(state->_setQuranFont(QuranFont::tajweed));
    // The script was tajweed already and the texts of surah 4 are at hand, so the log still ends
    // with 4.
    EXPECT_EQ(tajweedAsked, (QList<int>{2, 3, 4}));
    test::runTask(state->_setQuranFont(QuranFont::amiriQuran));
    EXPECT_EQ(state->tajweedSurah(), 0);
    EXPECT_TRUE(state->tajweedTexts().isEmpty());
    for (const auto &row : state->content()->rows())
        EXPECT_TRUE(row.arabic.colours.isEmpty());
}

TEST_F(ReaderStateTest, AStateGoneBeforeItsTajweedArrivesIsLeftAlone) {
    holdTajweed = true;
    prefs->values.insert(QuranReaderScreenState::kFontPreferenceKey, QStringLiteral("tajweed"));
    // open() waits for the reading, not for the tajweed texts, so the state is destroyed while its
    // loader is still held.
    open({{"surah", 5}}).reset();
    ASSERT_EQ(tajweedGates.size(), 1);
    tajweedGates[0]->open();
    // No value is left to compare: the test passes if the resumed load does not touch the
    // destroyed state.
    test::spinFor(20ms);
}

// Every text pair follows the reading language, not the app's.
TEST_F(ReaderStateTest, TextsFollowTheReadingLanguage) {
    const auto state = open({{"surah", 2}, {"verse", 5}});
    // Both lists load on their own schedule; until then the values show their fallback, and the
    // table below would fail.
    ASSERT_TRUE(test::waitUntil([&] { return state->translationValue() != "Choose translation"; }));
    ASSERT_TRUE(test::waitUntil([&] { return state->surahValue() != "Select surah"; }));
    using Text = QString (QuranReaderScreenState::*)() const;
    const struct {
        const char *name;
        Text text;
        const char16_t *english;
        const char16_t *arabic;
    } cases[] = {
        {"title", &QuranReaderScreenState::title, u"Quran Reader", u"القرآن"},
        {"translation label", &QuranReaderScreenState::translationLabel, u"Translation", u"الترجمة"},
        {"translation value", &QuranReaderScreenState::translationValue, u"English • Ilse", u"العربية فقط"},
        {"translation hint", &QuranReaderScreenState::translationHint,
         u"Choose any translation for this surah.", u"بدّل إلى EN لعرض الترجمة."},
        {"surah value", &QuranReaderScreenState::surahValue, u"2. Surah 2", u"2. سورة 2"},
        {"surah hint", &QuranReaderScreenState::surahHint, u"Search by name or number",
         u"ابحث بالاسم أو الرقم"},
        {"verse label", &QuranReaderScreenState::verseLabel, u"Verse", u"الآية"},
        {"verse value", &QuranReaderScreenState::verseValue, u"Ayah 5", u"آية 5"},
        {"verse hint", &QuranReaderScreenState::verseHint, u"Focused reading mode", u"وضع قراءة مركّز"},
        {"surah chip", &QuranReaderScreenState::surahChip, u"Surah 2", u"سورة 2"},
        {"verse chip", &QuranReaderScreenState::verseChip, u"Ayah 5", u"آية 5"},
        {"edition chip", &QuranReaderScreenState::editionChip, u"English", u""},
        {"previous", &QuranReaderScreenState::previousText, u"Previous", u"السابق"},
        {"full surah", &QuranReaderScreenState::fullSurahText, u"Full Surah", u"السورة كاملة"},
        {"next", &QuranReaderScreenState::nextText, u"Next", u"التالي"},
        {"script", &QuranReaderScreenState::scriptTooltip, u"Quran script: KFGQPC Hafs",
         u"خط المصحف: KFGQPC Hafs"},
        {"revelation", &QuranReaderScreenState::heroRevelation, u"Medinan", u"مدنية"},
        {"verse count", &QuranReaderScreenState::heroVerseCount, u"286 ayah", u"286 آية"},
    };
    // 0 is English and 1 is Arabic. The same state is switched back and forth, so the texts have
    // to be worked out anew from the current language.
    for (int language : {0, 1}) {
        state->chooseLanguage(language);
        for (const auto &c : cases)
            EXPECT_EQ((state.get()->*c.text)(), QString::fromUtf16(language ? c.arabic : c.english))
                << c.name << (language ? " in Arabic" : " in English");
    }
    // Without a verse and before the lists load, the fallbacks.
    state->chooseLanguage(0);
    state->showFullSurah();
    EXPECT_EQ(state->verseValue(), "All verses");
    EXPECT_EQ(state->verseChip(), "All ayah");
    EXPECT_EQ(state->verseHint(), "Read the full surah");
    state->chooseLanguage(1);
    EXPECT_EQ(state->verseChip(), QStringLiteral(u"كل الآيات"));
    // A second set of providers whose editions fail. It is declared before the state that uses it
    // and so is destroyed after it.
    Providers empty;
    empty.editions.setCompute([]() -> QCoro::Task<QList<QuranEdition>> {
        throw ApiException(QStringLiteral("offline"), 503);
        co_return QList<QuranEdition>();
    });
    auto bare = std::make_unique<QuranReaderScreenState>();
    // The surah list is a null pointer here, which the state has to treat as a list that is not
    // there yet.
    bare->setServices(
        {[&](const QuranReadingRequest &r) { return empty.readings.acquire(r); }, &empty.editions, nullptr});
    bare->setArguments({{"surah", 7}});
    bare->setUp();
    empty.editions.ensureStarted();
    ASSERT_TRUE(test::waitUntil([&] { return empty.editions.hasError(); }));
    EXPECT_EQ(bare->translationValue(), "Choose translation");
    EXPECT_EQ(bare->surahValue(), "Select surah");
    EXPECT_EQ(bare->surahChip(), "Surah 7");
    EXPECT_EQ(bare->editionChip(), "Translation");
    bare->chooseLanguage(1);
    EXPECT_EQ(bare->surahValue(), QStringLiteral(u"اختر السورة"));
    // The article tells the two sources apart: with the list loaded, the Arabic chip for surah 2
    // was the list's own name, without it.
    EXPECT_EQ(bare->surahChip(), QStringLiteral(u"السورة 7"));
}

TEST_F(ReaderStateTest, RefreshAsksAllThreeAgainAndWaitsForThem) {
    const auto state = open({{"surah", 2}});
    ASSERT_TRUE(
        test::waitUntil([&] { return providers.editions.hasValue() && providers.surahs.hasValue(); }));
    // Opening has logged its own loads, which must not mix with those of the refresh.
    providers.order.clear();
    test::runTask(state->refresh());
    // The list is compared as a whole, so a changed order fails just as a missing load does.
    EXPECT_EQ(providers.order, (QStringList{"surahs", "editions", "reading"}));
    // One request from opening and one from the refresh, both for the same key: a refresh asks
    // again although a reading is kept.
    EXPECT_EQ(providers.asked.size(), 2);
    EXPECT_TRUE(state->hasReading());
    QSignalSpy refreshing(state.get(), &QuranReaderScreenState::refreshingChanged);
    state->startRefresh();
    // Two signals stand for the flag going on and off again.
    ASSERT_TRUE(test::waitUntil([&] { return refreshing.size() == 2; }));
    EXPECT_FALSE(state->refreshing());
}

} // namespace
} // namespace vorlan
