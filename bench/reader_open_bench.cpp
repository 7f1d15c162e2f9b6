#include "app/app_router.h"
#include "app/screens/quran_reader_screen.h"
#include "bench/frame_counting_window.h"
#include "tests/screens/reader_rig.h"
#include "tests/support/task_runner.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <benchmark/benchmark.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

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
        const vorlan::RoutePage page = vorlan::AppRouter::match(QString::fromLatin1(location));
        std::unique_ptr<QObject> made(component.beginCreate(window.view.engine()->rootContext()));
        auto *screen = qobject_cast<QQuickItem *>(made.get());
        if (!screen) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return;
        }
        screen->setProperty("page", QVariant::fromValue(page));
        screen->setParentItem(window.view.rootObject());
        component.completeCreate();
        auto *reader = screen->property("readerState").value<vorlan::QuranReaderScreenState *>();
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
