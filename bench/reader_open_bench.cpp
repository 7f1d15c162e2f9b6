#include "app/app_router.h"
#include "app/screens/quran_reader_screen.h"
#include "app/services/offline_reading_store.h"
#include "bench/frame_counting_window.h"
#include "bench/tajweed_markup.h"
#include "tests/screens/reader_rig.h"
#include "tests/support/task_runner.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The reader screen made from a route's page in the window; null, with the error told, when it
// cannot be made.
std::unique_ptr<QObject> makeReader(benchmark::State &state, vorlan::bench::FrameCountingWindow &window,
                                    QQmlComponent &component, const QString &location) {
    const vorlan::RoutePage page = vorlan::AppRouter::match(location);
    std::unique_ptr<QObject> made(component.beginCreate(window.view.engine()->rootContext()));
    auto *screen = qobject_cast<QQuickItem *>(made.get());
    if (!screen) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return nullptr;
    }
    screen->setProperty("page", QVariant::fromValue(page));
    screen->setParentItem(window.view.rootObject());
    component.completeCreate();
    return made;
}

vorlan::QuranReaderScreenState *readerOf(const std::unique_ptr<QObject> &screen) {
    return screen->property("readerState").value<vorlan::QuranReaderScreenState *>();
}

// Opens the reader from a route in a shown window, timed from the route's match to the first
// frame drawn with the reading on it; `full` then shows the whole surah and times that to its
// frame instead.
void openReader(benchmark::State &state, const char *location, bool full) {
    vorlan::test::ReaderRig rig;
    vorlan::bench::FrameCountingWindow window;
    QQmlComponent component(window.view.engine());
    component.setData("import Vorlan\nQuranReaderScreen { anchors.fill: parent }", QUrl());
    if (!window.nextFrame()) {
        state.SkipWithError("the window drew no frame");
        return;
    }

    for (auto _ : state) {
        if (full)
            state.PauseTiming();
        std::unique_ptr<QObject> made = makeReader(state, window, component, QString::fromLatin1(location));
        if (!made)
            return;
        vorlan::QuranReaderScreenState *reader = readerOf(made);
        bool drawn = vorlan::test::waitUntil([&] { return reader->hasReading(); }, 30s) && window.nextFrame();
        if (full && drawn) {
            state.ResumeTiming();
            reader->showFullSurah();
            // Al-Baqarah's 286 verses and the rows around them.
            drawn = vorlan::test::waitUntil(
                        [&] { return reader->hasReading() && reader->content()->count() > 286; }, 30s) &&
                    window.nextFrame();
        }
        if (!drawn) {
            state.SkipWithError("the reading did not reach the screen");
            return;
        }
        state.PauseTiming();
        made.reset();
        window.nextFrame();
        state.ResumeTiming();
    }
}

// The rows a list lets go are deleted later, once control is back in an event loop; the bench
// waits outside one, where that never comes, so every page it ever made would stay alive and lay
// the surah out again at each change. Delivered here as the app's loop would.
void deleteReleased() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A change the reader's top offers, made on a whole surah, and undone untimed before the next.
struct ReaderChange {
    std::function<void(vorlan::QuranReaderScreenState &)> make;
    std::function<void(vorlan::QuranReaderScreenState &)> undo;
    // True once the state shows what the change asked for.
    std::function<bool(const vorlan::QuranReaderScreenState &)> shown;
};

const QString kSecondEdition = QStringLiteral("eng-saheeh");

// "edition", "script", "arabic", "english" or "tajweed"; an "OnPage" suffix makes the change on
// the Arabic page.
ReaderChange change(std::string name) {
    using State = vorlan::QuranReaderScreenState;
    if (name.ends_with("OnPage"))
        name.resize(name.size() - 6);
    if (name == "edition")
        return {
            [](State &s) { s.setEditionSlug(kSecondEdition); },
            [](State &s) { s.setEditionSlug(vorlan::kDefaultEditionSlug); },
            [](const State &s) { return s.reading() && s.reading()->edition().slug() == kSecondEdition; }};
    if (name == "script")
        return {[](State &s) { s.chooseQuranFont(QStringLiteral("amiriQuran")); },
                [](State &s) { s.chooseQuranFont(QStringLiteral("kfgqpcHafs")); },
                [](const State &s) { return s.quranFont() == vorlan::QuranFont::amiriQuran; }};
    if (name == "arabic")
        return {[](State &s) { s.chooseLanguage(1); }, [](State &s) { s.chooseLanguage(0); },
                [](const State &s) { return s.isArabic(); }};
    if (name == "english")
        return {[](State &s) { s.chooseLanguage(0); }, [](State &s) { s.chooseLanguage(1); },
                [](const State &s) { return !s.isArabic(); }};
    return {[](State &s) { s.chooseQuranFont(QStringLiteral("tajweed")); },
            [](State &s) { s.chooseQuranFont(QStringLiteral("kfgqpcHafs")); },
            [](const State &s) { return s.tajweedSurah() == s.currentSurah(); }};
}

// The whole surah open in a shown window; timed from the change to the first frame drawn after
// the state shows it. Its tajweed texts are the surah's own, marked up; its second edition is
// saved for offline reading beforehand.
void changeReader(benchmark::State &state, int surah, const char *what) {
    vorlan::test::ReaderRig rig;
    rig.server.on("GET", QStringLiteral("/v1/surah/%1/quran-tajweed").arg(surah),
                  vorlan::test::FakeResponse::json(
                      200, vorlan::bench::tajweedAnswer(surah, vorlan::bench::markedSurah(surah))));
    std::optional<vorlan::OfflineReadingStore::Json> reading =
        QCoro::waitFor(vorlan::OfflineReadingStore::instance().getReadingJson(QString(), surah));
    if (!reading) {
        state.SkipWithError("no built-in reading");
        return;
    }
    (*reading)["edition"]["slug"] = kSecondEdition.toStdString();
    QCoro::waitFor(vorlan::OfflineReadingStore::instance().saveReadingJson(*reading, kSecondEdition, surah));

    vorlan::bench::FrameCountingWindow window;
    QQmlComponent component(window.view.engine());
    component.setData("import Vorlan\nQuranReaderScreen { anchors.fill: parent }", QUrl());
    const std::unique_ptr<QObject> made =
        makeReader(state, window, component, QStringLiteral("/quran/%1/1").arg(surah));
    if (!made)
        return;
    vorlan::QuranReaderScreenState *reader = readerOf(made);
    const ReaderChange step = change(what);
    // The English pages start from Arabic.
    if (std::string(what) == "english" || std::string(what).ends_with("OnPage"))
        reader->chooseLanguage(1);
    reader->showFullSurah();
    const auto whole = [&] { return reader->hasReading() && reader->reading()->verses().size() > 1; };
    if (!vorlan::test::waitUntil(whole, 30s) || !window.nextFrame()) {
        state.SkipWithError("the reading did not reach the screen");
        return;
    }

    for (auto _ : state) {
        step.make(*reader);
        deleteReleased();
        if (!vorlan::test::waitUntil([&] { return reader->hasReading() && step.shown(*reader); }, 30s) ||
            !window.nextFrame()) {
            state.SkipWithError("the change did not reach the screen");
            return;
        }
        state.PauseTiming();
        step.undo(*reader);
        vorlan::test::waitUntil([&] { return reader->hasReading() && !step.shown(*reader); }, 30s);
        deleteReleased();
        window.nextFrame();
        state.ResumeTiming();
    }
}

} // namespace

// Al-Fatihah is the floor the others are read against.
#define READER_BENCH(name, location, full)                                                                   \
    BENCHMARK_CAPTURE(openReader, name, location, full)                                                      \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()                                                                                      \
        ->MeasureProcessCPUTime()
READER_BENCH(AlFatihah, "/quran", false);
READER_BENCH(AlBaqarahAtVerse1, "/quran/2/1", false);
READER_BENCH(AlBaqarahAtVerse255, "/quran/2/255", false);
// From a verse of Al-Baqarah to the whole surah, as its full-surah button does.
READER_BENCH(AlBaqarahWhole, "/quran/2/255", true);

// Each change on Al-Baqarah, read against the same change on Al-Fatihah.
#define CHANGE_BENCH(name, surah, what)                                                                      \
    BENCHMARK_CAPTURE(changeReader, name, surah, what)                                                       \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()                                                                                      \
        ->MeasureProcessCPUTime()
CHANGE_BENCH(EditionOnAlFatihah, 1, "edition");
CHANGE_BENCH(EditionOnAlBaqarah, 2, "edition");
CHANGE_BENCH(ScriptOnAlFatihah, 1, "script");
CHANGE_BENCH(ScriptOnAlBaqarah, 2, "script");
CHANGE_BENCH(ToArabicOnAlFatihah, 1, "arabic");
CHANGE_BENCH(ToArabicOnAlBaqarah, 2, "arabic");
CHANGE_BENCH(ToEnglishOnAlFatihah, 1, "english");
CHANGE_BENCH(ToEnglishOnAlBaqarah, 2, "english");
CHANGE_BENCH(TajweedOnAlFatihah, 1, "tajweed");
CHANGE_BENCH(TajweedOnAlBaqarah, 2, "tajweed");
CHANGE_BENCH(ScriptOnTheArabicPageOfAlFatihah, 1, "scriptOnPage");
CHANGE_BENCH(ScriptOnTheArabicPageOfAlBaqarah, 2, "scriptOnPage");
CHANGE_BENCH(TajweedOnTheArabicPageOfAlFatihah, 1, "tajweedOnPage");
CHANGE_BENCH(TajweedOnTheArabicPageOfAlBaqarah, 2, "tajweedOnPage");
CHANGE_BENCH(EditionOnTheArabicPageOfAlFatihah, 1, "editionOnPage");
CHANGE_BENCH(EditionOnTheArabicPageOfAlBaqarah, 2, "editionOnPage");
