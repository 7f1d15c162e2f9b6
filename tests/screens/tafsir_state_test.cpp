/*
 * Tests the tafsir reader's state and its helper functions without a network or a window.
 * FakeTafsir supplies the surahs, sources and details from memory and records each detail run and
 * warm-up call, while a fake preference store holds the saved place and counts writes. Most tests
 * save a place, open a state on these fakes, let the event loop run briefly, then step, pick or
 * refresh and compare the place, the rows and the records. The order matters: saved values and
 * fake data must be in place before the state is made and set up, because it reads them then.
 */
#include "app/core/async_value_family.h"
#include "app/core/errors.h"
#include "app/screens/tafsir_screen.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::FakePreferenceStore;
using Store = test::ScopedPlugin<platform::PreferenceStore, FakePreferenceStore>;
using Value = platform::PreferenceStore::Value;

// Splits the id at its colon: "qel:zz-other" gives the provider qel4t and the key "zz-other". An
// id without a colon would be its own key, as indexOf gives -1 and the cut starts at 0.
UmmahTafsirSource sourceOf(const QString &id, const QString &language = "english",
                           const QString &author = "A") {
    UmmahTafsirSource source;
    source.id = id;
    source.name = "Name of " + id;
    source.language = language;
    source.author = author;
    source.provider = id.startsWith("qel:") ? "qel4t" : "ummah";
    source.key = id.mid(id.indexOf(':') + 1);
    return source;
}

// The gaps are deliberate test data: 3 to 11 and 19 are absent, so a step can start from or lead
// to an unlisted surah. The verse counts of 1, 108 and 114 are small enough to reach their
// borders.
const QList<Surah> kSurahs = {
    Surah(1, QString::fromUtf8("الفاتحة"), "Al-Fatihah", "The Opening", 7, 1, "meccan"),
    Surah(2, QString::fromUtf8("البقرة"), "Al-Baqarah", "The Cow", 286, 1, "medinan"),
    Surah(12, QString::fromUtf8("يوسف"), "Yusuf", "Joseph", 111, 12, "meccan"),
    Surah(20, QString::fromUtf8("طه"), "Ta-Ha", "Ta-Ha", 135, 16, "meccan"),
    Surah(108, QString::fromUtf8("الكوثر"), "Al-Kawthar", "The Abundance", 3, 30, "meccan"),
    Surah(113, QString::fromUtf8("الفلق"), "Al-Falaq", "The Daybreak", 5, 30, "meccan"),
    Surah(114, QString::fromUtf8("الناس"), "An-Nas", "Mankind", 6, 30, "meccan"),
};

// Holds the arguments of one warm-up call. The defaulted comparison lets whole lists of calls be
// compared at once.
struct Preload {
    int surah;
    int ayah;
    QString key;
    std::optional<int> previous;
    std::optional<int> next;
    friend bool operator==(const Preload &, const Preload &) = default;
};

// The reader's holders in memory: lists that load at once, details counted per selection.
struct FakeTafsir {
    // The first source is not a preferred one, which keeps the automatic choice apart from simply
    // taking the first.
    QList<UmmahTafsirSource> sources = {sourceOf("qel:zz-other"), sourceOf("ummah:ibn_vessor"),
                                        sourceOf("ummah:maarif")};
    // Counted when the loader runs, including runs that then fail. A selection that was never
    // asked for has no entry.
    QHash<TafsirSelection, int> detailRuns;
    bool failDetails = false;
    QList<Preload> preloads;
    AsyncValue<QList<Surah>> surahList{[] { return listOf(kSurahs); }};
    AsyncValue<QList<UmmahTafsirSource>> sourceList{[this] { return listOf(sources); }};
    AsyncValueFamily<TafsirSelection, UmmahTafsirDetail> details{
        [this](const TafsirSelection &s) { return detailOf(this, s); },
        AsyncValueFamily<TafsirSelection, UmmahTafsirDetail>::Keep::Always};

    template <typename T> static QCoro::Task<T> listOf(T list) { co_return list; }
    // The object and the selection come in as parameters, so the coroutine keeps copies of them in
    // its own frame and does not depend on the caller's variables.
    static QCoro::Task<UmmahTafsirDetail> detailOf(FakeTafsir *self, TafsirSelection selection) {
        ++self->detailRuns[selection];
        if (self->failDetails)
            throw ApiException(QStringLiteral("The selected tafsir source is not available."), 404);
        UmmahTafsirDetail detail;
        detail.verseKey = QStringLiteral("%1:%2").arg(selection.surah).arg(selection.ayah);
        // An unlisted source still gets a detail, with a source made from its key. A listed one
        // replaces it, so a language or author set by a test reaches the verse card.
        detail.source = sourceOf(selection.sourceKey);
        for (const UmmahTafsirSource &listed : self->sources) {
            if (listed.id == selection.sourceKey)
                detail.source = listed;
        }
        const auto found = std::find_if(kSurahs.begin(), kSurahs.end(),
                                        [&](const Surah &s) { return s.id() == selection.surah; });
        if (found != kSurahs.end())
            detail.surah = *found;
        detail.ayah = selection.ayah;
        detail.fullText = QStringLiteral("Text.");
        co_return detail;
    }
    TafsirScreenServices providers() {
        TafsirScreenServices p;
        p.surahs = &surahList;
        p.sources = &sourceList;
        p.detail = [this](const TafsirSelection &s) { return details.acquire(s); };
        // The call is recorded before anything could suspend, so it is in the list as soon as the
        // warm-up is called.
        p.preload = [this](int surah, int ayah, QString key, std::optional<int> previous,
                           std::optional<int> next) -> QCoro::Task<void> {
            preloads.append({surah, ayah, key, previous, next});
            co_return;
        };
        return p;
    }
};

class TafsirStateTest : public ::testing::Test {
protected:
    // The services must be set before setUp, which starts using them. The pause gives the lists,
    // the deferred choice of a source and the detail time to finish.
    std::unique_ptr<TafsirScreenState> open() {
        auto state = std::make_unique<TafsirScreenState>();
        state->setServices(fake.providers());
        state->setUp();
        test::spinFor(30ms);
        return state;
    }
    // Writes straight into the stored values, which leaves writeCount alone, so that counter shows
    // the state's own writes. All four keys are replaced, so nothing of an earlier place remains.
    void save(int surah, int ayah, const QString &key, const QString &map) {
        store->values.insert(tafsir::kSurahKey, Value(qint64(surah)));
        store->values.insert(tafsir::kAyahKey, Value(qint64(ayah)));
        store->values.insert(tafsir::kSourceKey, Value(key));
        store->values.insert(tafsir::kSourceBySurahKey, Value(map));
    }
    // Takes the opening method as a pointer, so one helper serves the three sheets. The sheet must
    // be open before a value can be picked, and the pause lets the pick take effect.
    void pick(TafsirScreenState &state, void (TafsirScreenState::*opener)(), const QVariant &value) {
        (state.*opener)();
        ASSERT_TRUE(test::waitUntil([&] { return state.sheets()->isOpen(); }));
        state.sheets()->pick(value);
        test::spinFor(30ms);
    }

    Store store;
    FakeTafsir fake;
};

// Each stored value is judged on its own, so a bad one falls back without spoiling the others.
// Numbers must be integers of at least 1, which turns 0, -3, 2.5 and the text "2" into 1. The
// source key is trimmed and a blank one counts as none. Numbers and booleans in the map become
// text, and anything that is not a JSON object gives an empty map.
TEST_F(TafsirStateTest, TheSavedPlaceIsRestoredByItsOwnRules) {
    const struct {
        const char *name;
        QHash<QString, Value> saved;
        TafsirPlace place;
    } cases[] = {
        {"nothing saved", {}, {1, 1, std::nullopt, {}}},
        {"everything",
         {{tafsir::kSurahKey, qint64(2)},
          {tafsir::kAyahKey, qint64(255)},
          {tafsir::kSourceKey, QString(" ummah:maarif ")},
          {tafsir::kSourceBySurahKey, QString(R"({"2":"ummah:maarif","3":5,"4":true})")}},
         {2, 255, "ummah:maarif", {{"2", "ummah:maarif"}, {"3", "5"}, {"4", "true"}}}},
        {"a broken map",
         {{tafsir::kSurahKey, qint64(3)}, {tafsir::kSourceBySurahKey, QString("{\"2\":")}},
         {3, 1, std::nullopt, {}}},
        {"a list for a map",
         {{tafsir::kAyahKey, qint64(4)}, {tafsir::kSourceBySurahKey, QString("[1,2]")}},
         {1, 4, std::nullopt, {}}},
        {"numbers of 0 and below, a blank key",
         {{tafsir::kSurahKey, qint64(0)},
          {tafsir::kAyahKey, qint64(-3)},
          {tafsir::kSourceKey, QString("  ")}},
         {1, 1, std::nullopt, {}}},
        {"values of other types",
         {{tafsir::kSurahKey, QString("2")}, {tafsir::kAyahKey, 2.5}},
         {1, 1, std::nullopt, {}}},
    };
    for (const auto &c : cases) {
        store->values = c.saved;
        EXPECT_EQ(tafsir::restorePlace(*store), c.place) << c.name;
        // The constructor alone restores the place; neither services nor setUp are needed for it.
        EXPECT_EQ(TafsirScreenState().place(), c.place) << c.name;
    }
}

// The preference list has an order of its own: in the first case ibn_vessor is chosen although
// maarif stands before it. A source remembered for the surah wins over a preferred one, but only
// while it is still listed.
TEST_F(TafsirStateTest, TheAutomaticChoiceTakesTheSurahsSourceThenThePreferenceListThenTheFirst) {
    const struct {
        const char *name;
        QList<UmmahTafsirSource> sources;
        QString map;
        QString chosen;
    } cases[] = {
        {"the first preferred in the list",
         {sourceOf("qel:zz"), sourceOf("ummah:maarif"), sourceOf("ummah:ibn_vessor")},
         "",
         "ummah:ibn_vessor"},
        {"the misspelt dataset key counts",
         {sourceOf("qel:zz"), sourceOf("qel:en-tafisr-ibn-vessor")},
         "",
         "qel:en-tafisr-ibn-vessor"},
        {"none preferred: the first", {sourceOf("qel:zz"), sourceOf("qel:yy")}, "", "qel:zz"},
        {"the surah's remembered one",
         {sourceOf("qel:zz"), sourceOf("ummah:maarif")},
         R"({"1":"qel:zz"})",
         "qel:zz"},
        {"a remembered one no longer listed",
         {sourceOf("qel:zz"), sourceOf("ummah:maarif")},
         R"({"1":"qel:gone"})",
         "ummah:maarif"},
    };
    for (const auto &c : cases) {
        store->values.clear();
        if (!c.map.isEmpty())
            store->values.insert(tafsir::kSourceBySurahKey, Value(c.map));
        // The store is shared by all cases, so the writes of the previous case have to be
        // forgotten.
        store->writeCount = 0;
        FakeTafsir local;
        local.sources = c.sources;
        auto state = std::make_unique<TafsirScreenState>();
        state->setServices(local.providers());
        state->setUp();
        // Chosen after the current frame, not during it.
        EXPECT_EQ(state->place().sourceKey, std::nullopt) << c.name;
        // Saving a place takes four writes, one for each key.
        ASSERT_TRUE(test::waitUntil([&] { return store->writeCount == 4; })) << c.name;
        // Another save would arrive during this pause and push the count past four.
        test::spinFor(30ms);
        EXPECT_EQ(state->place().sourceKey, c.chosen) << c.name;
        EXPECT_EQ(store->writeCount, 4) << c.name;
        EXPECT_EQ(store->values.value(tafsir::kSurahKey), Value(qint64(1))) << c.name;
        EXPECT_EQ(store->values.value(tafsir::kAyahKey), Value(qint64(1))) << c.name;
        EXPECT_EQ(store->values.value(tafsir::kSourceKey), Value(c.chosen)) << c.name;
        // The automatic choice is not remembered for the surah. The map is written back as it was,
        // even with a source that is no longer listed, and an absent map becomes an empty object.
        EXPECT_EQ(store->values.value(tafsir::kSourceBySurahKey), Value(c.map.isEmpty() ? "{}" : c.map))
            << c.name;
    }
}

TEST_F(TafsirStateTest, ASecondVisitReopensAtTheSavedPlaceAndSavesNothingOverIt) {
    // The lists are loaded already, as on a second visit.
    fake.sourceList.ensureStarted();
    fake.surahList.ensureStarted();
    ASSERT_TRUE(test::waitUntil([&] { return fake.sourceList.hasValue() && fake.surahList.hasValue(); }));
    save(2, 255, "ummah:maarif", R"({"2":"ummah:maarif"})");
    auto state = open();
    EXPECT_EQ(state->place(), (TafsirPlace{2, 255, "ummah:maarif", {{"2", "ummah:maarif"}}}));
    // Restoring is no change, so nothing may be written; a write here could replace the saved
    // place with defaults.
    EXPECT_EQ(store->writeCount, 0);
    // One selection was asked for and no other, so the reader did not first load a default verse
    // and then move.
    EXPECT_EQ(fake.detailRuns.keys(), (QList<TafsirSelection>{{2, 255, "ummah:maarif"}}));
    EXPECT_EQ(state->detailView(), "content");
    EXPECT_EQ(state->surahValue(), "Al-Baqarah");
    EXPECT_EQ(state->sourceValue(), "Name of ummah:maarif");

    // A saved key the list lacks is used unchanged until the list says otherwise.
    save(1, 3, "qel:missing", "");
    auto other = open();
    // Replacing the missing source leaves the verse alone: the ayah is still 3, and the preference
    // list supplies the source.
    EXPECT_EQ(other->place().ayah, 3);
    EXPECT_EQ(other->place().sourceKey, "ummah:ibn_vessor");
    EXPECT_TRUE(fake.detailRuns.contains({1, 3, "qel:missing"}));
}

// A step back from the first ayah lands on the last one of the surah before, so 2:1 leads to 1:7,
// and that takes the listed verse count. Where the needed surah is not listed, or the first or
// last surah ends the way, the place stays. Crossing into surah 2 takes its remembered source r,
// and k is kept when nothing is remembered.
TEST_F(TafsirStateTest, SteppingCrossesSurahBordersAndBringsTheRememberedSource) {
    const struct {
        TafsirPlace from;
        int step;
        TafsirPlace to;
    } cases[] = {
        {{2, 1, "k", {}}, -1, {1, 7, "k", {}}},
        {{1, 7, "k", {}}, +1, {2, 1, "k", {}}},
        {{1, 1, "k", {}}, -1, {1, 1, "k", {}}},
        {{114, 6, "k", {}}, +1, {114, 6, "k", {}}},
        {{2, 100, "k", {}}, +1, {2, 101, "k", {}}},
        {{1, 7, "k", {{"2", "r"}}}, +1, {2, 1, "r", {{"2", "r"}}}},
        {{1, 3, "k", {}}, 0, {1, 3, "k", {}}},
        {{5, 3, "k", {}}, +1, {5, 3, "k", {}}},   // not in the list
        {{20, 1, "k", {}}, -1, {20, 1, "k", {}}}, // surah 19 is not listed
    };
    for (const auto &c : cases) {
        // With no place to go to the function may give nullopt; the starting place then stands for
        // "stay here".
        const TafsirPlace to = tafsir::adjacentPlace(kSurahs, c.from, c.step).value_or(c.from);
        EXPECT_EQ(to, c.to) << c.from.surah << ":" << c.from.ayah << " by " << c.step;
    }
    EXPECT_EQ(tafsir::adjacentPlace({}, {2, 1, "k", {}}, -1), std::nullopt);

    save(1, 7, "ummah:ibn_vessor", R"({"2":"ummah:maarif"})");
    auto state = open();
    state->step(+1);
    // The place changes within the call and can be compared at once; the four writes follow later.
    EXPECT_EQ(state->place(), (TafsirPlace{2, 1, "ummah:maarif", {{"2", "ummah:maarif"}}}));
    ASSERT_TRUE(test::waitUntil([&] { return store->writeCount == 4; }));
    EXPECT_EQ(store->values.value(tafsir::kSurahKey), Value(qint64(2)));
}

// Moving from 2:200 to surah 108, which has 3 verses, brings the ayah down to 3. The source
// changes as well, because the saved map remembers one for 108.
TEST_F(TafsirStateTest, PicksClampTheAyahAndRememberTheSourcePerSurah) {
    save(2, 200, "ummah:ibn_vessor", R"({"108":"ummah:maarif"})");
    auto state = open();
    pick(*state, &TafsirScreenState::openSurahSheet, 108);
    EXPECT_EQ(state->place(), (TafsirPlace{108, 3, "ummah:maarif", {{"108", "ummah:maarif"}}}));

    pick(*state, &TafsirScreenState::openAyahSheet, 2);
    EXPECT_EQ(state->place().ayah, 2);

    // Picking a source replaces the entry remembered for the current surah and leaves the ayah at
    // 2.
    pick(*state, &TafsirScreenState::openSourceSheet, "qel:zz-other");
    EXPECT_EQ(state->place(), (TafsirPlace{108, 2, "qel:zz-other", {{"108", "qel:zz-other"}}}));
    ASSERT_TRUE(test::waitUntil([&] {
        return store->values.value(tafsir::kSourceBySurahKey) == Value(QString(R"({"108":"qel:zz-other"})"));
    }));

    // A sheet closed without a pick changes nothing.
    state->openSurahSheet();
    ASSERT_TRUE(test::waitUntil([&] { return state->sheets()->isOpen(); }));
    state->sheets()->dismiss();
    // The pause gives a wrong reaction to the closed sheet time to show before the place is
    // checked.
    test::spinFor(30ms);
    EXPECT_EQ(state->place().surah, 108);
}

// A number has to match whole, so "2" finds surah 2 and neither 12 nor 20. The query is trimmed
// before the names are searched: "  the  " finds the four meanings that contain "the", without
// regard to case.
TEST_F(TafsirStateTest, TheSurahSheetTrimsItsQueryAndMatchesNamesMeaningAndExactNumber) {
    const struct {
        const char *query;
        QList<qint64> ids;
    } cases[] = {
        {"2", {2}},     {" 12 ", {12}},
        {"COW", {2}},   {"  the  ", {1, 2, 108, 113}},
        {"يوسف", {12}}, {"", {1, 2, 12, 20, 108, 113, 114}},
    };
    for (const auto &c : cases) {
        QList<qint64> ids;
        for (const Surah &s : tafsir::filterSheetSurahs(kSurahs, QString::fromUtf8(c.query)))
            ids << s.id();
        EXPECT_EQ(ids, c.ids) << c.query;
    }
    auto state = open();
    state->setSurahQuery("kawthar");
    // Fatal on purpose, since the first row is read right after it.
    ASSERT_EQ(state->surahRows()->count(), 1);
    const QVariantMap row = state->surahRows()->get(0);
    EXPECT_EQ(row.value("title"), "108. Al-Kawthar");
    EXPECT_EQ(row.value("subtitle").toString(), QString::fromUtf8("الكوثر • The Abundance"));
    EXPECT_EQ(row.value("trailing"), "3 ayah");
}

// A keystroke in the surah search takes out and brings back only the rows it filters; the rows it
// keeps stay, with their delegates. A step to the next ayah moves the mark of two rows.
TEST_F(TafsirStateTest, TheSheetsListsChangeOnlyTheRowsThatChange) {
    save(1, 1, "ummah:maarif", "");
    auto state = open();
    // Each tester watches the signals of its model and ends the program on an inconsistent one.
    // They are declared after the state and so are destroyed before its models.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QAbstractItemModel *model :
         {state->surahRows(), state->ayahRows(), state->sourceRows(), state->steps()})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Fatal));
    RowsModel *surahs = state->surahRows();
    ASSERT_EQ(surahs->count(), kSurahs.size());
    QList<qint64> gone, come;
    int resets = 0;
    // The removed rows have to be read before the removal, while the model still has them.
    // Inserted rows can be read only afterwards, which is why the two handlers use different
    // signals.
    QObject::connect(surahs, &QAbstractItemModel::rowsAboutToBeRemoved,
                     [&](const QModelIndex &, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             gone << surahs->get(row).value("value").toLongLong();
                     });
    QObject::connect(surahs, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) {
                         for (int row = first; row <= last; ++row)
                             come << surahs->get(row).value("value").toLongLong();
                     });
    QObject::connect(surahs, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // The lists give the order of the signals too. For "al", rows 20 and 114 are apart and are
    // removed from the end, hence 114 before 20. For "al-f", 2 and 108 are neighbours and go as
    // one range, which the handler reads from first to last. Returning rows are reported from the
    // front.
    const struct {
        const char *query;
        QList<qint64> gone;
        QList<qint64> come;
    } keystrokes[] = {
        {"a", {12}, {}},       {"al", {114, 20}, {}},   {"al-f", {2, 108}, {}},
        {"al-", {}, {2, 108}}, {"", {}, {12, 20, 114}},
    };
    for (const auto &k : keystrokes) {
        SCOPED_TRACE(k.query);
        gone.clear();
        come.clear();
        state->setSurahQuery(QString::fromLatin1(k.query));
        // As vectors: Qt 6.4 compares two empty lists by a memcmp of null pointers.
        const auto asVector = [](const QList<qint64> &list) { return std::vector(list.begin(), list.end()); };
        EXPECT_EQ(asVector(gone), asVector(k.gone));
        EXPECT_EQ(asVector(come), asVector(k.come));
        // The signals alone do not prove the result, so the rows left in the model are also
        // compared, in order, with what the filter gives.
        QList<qint64> shown;
        for (const QVariantMap &row : surahs->rows())
            shown << row.value("value").toLongLong();
        QList<qint64> expected;
        for (const Surah &s : tafsir::filterSheetSurahs(kSurahs, QString::fromLatin1(k.query)))
            expected << s.id();
        EXPECT_EQ(shown, expected);
    }
    EXPECT_EQ(resets, 0);

    QSignalSpy ayahChanges(state->ayahRows(), &QAbstractItemModel::dataChanged);
    QSignalSpy ayahResets(state->ayahRows(), &QAbstractItemModel::modelReset);
    state->step(+1);
    // One change takes the mark from ayah 1 and the other gives it to ayah 2. The spies were made
    // after the search part, so they count this step alone.
    EXPECT_EQ(ayahChanges.count(), 2);
    EXPECT_EQ(ayahResets.count(), 0);
    // Rows count from 0, so row 1 is ayah 2.
    EXPECT_TRUE(state->ayahRows()->get(1).value("selected").toBool());
}

TEST_F(TafsirStateTest, TheSourceSheetAndTheVerseCardNameTheLanguageEachInItsOwnWay) {
    // Set before the state is opened, because the loader copies the list when it runs.
    fake.sources = {sourceOf("ummah:a", "english", "  "), sourceOf("ummah:b", "arabic", "Someone")};
    save(1, 1, "ummah:a", "");
    auto state = open();
    const QList<QVariantMap> rows = state->sourceRows()->rows();
    ASSERT_EQ(rows.size(), 2);
    // An author of blanks counts as none, and the subtitle falls back to the language with a
    // capital letter. The card's byline further down shows the same language as the source wrote
    // it, in small letters.
    EXPECT_EQ(rows[0].value("subtitle"), "English");
    EXPECT_EQ(rows[0].value("trailing"), "English");
    EXPECT_TRUE(rows[0].value("selected").toBool());
    EXPECT_EQ(rows[1].value("subtitle"), "Someone");
    ASSERT_EQ(state->detailView(), "content");
    EXPECT_EQ(state->sourceByline(), "english");
    EXPECT_EQ(state->verseTitle(), "Al-Fatihah • Ayah 1");
}

TEST_F(TafsirStateTest, TheWarmUpRunsOncePerSelectionWithItsNeighboursAndAgainAfterARefreshOrRetry) {
    save(1, 1, "ummah:ibn_vessor", "");
    auto state = open();
    // The last two values are the neighbouring surahs: nothing comes before 1, and 2 comes after
    // it. For surah 114 below it is the other way round, with 113 before and nothing after.
    ASSERT_EQ(fake.preloads, (QList<Preload>{{1, 1, "ummah:ibn_vessor", std::nullopt, 2}}));
    // Rebuilds of the lists warm nothing again.
    fake.surahList.refresh();
    test::spinFor(30ms);
    EXPECT_EQ(fake.preloads.size(), 1);

    save(114, 6, "ummah:ibn_vessor", "");
    auto last = open();
    EXPECT_EQ(fake.preloads.last(), (Preload{114, 6, "ummah:ibn_vessor", 113, std::nullopt}));
    last->step(-1);
    test::spinFor(30ms);
    EXPECT_EQ(fake.preloads.last(), (Preload{114, 5, "ummah:ibn_vessor", 113, std::nullopt}));
    // One call came from the first state, one from opening the second and one from its step.
    EXPECT_EQ(fake.preloads.size(), 3);

    test::runTask(last->refresh());
    test::spinFor(30ms);
    EXPECT_EQ(fake.preloads.size(), 4);
    last->retry();
    test::spinFor(30ms);
    EXPECT_EQ(fake.preloads.size(), 5);
    // The step, the refresh and the retry each loaded this verse once. The fake warm-up loads
    // nothing, so it adds no runs.
    EXPECT_EQ(fake.detailRuns.value({114, 5, "ummah:ibn_vessor"}), 3);
}

TEST_F(TafsirStateTest, ADetailKeepsWhatItShowedWhileItLoadsAgain) {
    save(1, 2, "ummah:ibn_vessor", "");
    // Set before opening, since the loader reads the flag on each run and the first run has to
    // fail.
    fake.failDetails = true;
    auto state = open();
    ASSERT_EQ(state->detailView(), "error");
    EXPECT_EQ(state->errorText(), "The selected tafsir source is not available.");
    fake.failDetails = false;
    QStringList views;
    // Records the view at every change, so a brief state between two results is seen and not just
    // the final one.
    QObject::connect(state.get(), &TafsirScreenState::detailChanged, [&] { views << state->detailView(); });
    state->retry();
    test::spinFor(30ms);
    // The first change after the retry still shows the error, so the old result stays on the card
    // until the new one arrives.
    EXPECT_EQ(views.first(), "error");
    EXPECT_EQ(state->detailView(), "content");
    views.clear();
    test::runTask(state->refresh());
    // The same holds for a refresh over a text: the content stays visible and the reader does not
    // fall back to its loading view.
    EXPECT_FALSE(views.contains("loading"));
    EXPECT_EQ(state->surahValue(), "Al-Fatihah");
}

} // namespace
} // namespace vorlan
