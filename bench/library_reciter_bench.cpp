/*
 * Times a shown library screen from the choice of a reciter to the first drawn frame that follows
 * the settled list. The test rig serves fixed answers and holds the library state, the QML screen
 * is bound to that state, and the frame-counting window tells when a later scene has been drawn.
 * Each pass chooses the reciter with the clock running and clears the choice with it stopped, so
 * that passes start alike.
 */
#include "app/screens/library_screen.h"
#include "bench/frame_counting_window.h"
#include "tests/screens/library_rig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The library screen in a shown window opens a reciter with `recordings` recordings: timed from
// the choice, through the local answer (made once, before), to the first frame drawn with its
// list settled.

void openLibraryReciter(benchmark::State &state, int recordings) {
    vorlan::test::LibraryRig rig;
    rig.serveReciters({vorlan::test::LibraryRig::reciterJson("r1", "Reciter")});
    rig.serveCountries({});
    rig.server.on("GET", "/api/v1/library/tracks",
                  vorlan::test::FakeResponse::json(
                      200, vorlan::test::LibraryRig::tracksPage(0, recordings, recordings)));
    vorlan::bench::FrameCountingWindow window;
    QQmlComponent component(window.view.engine());
    component.setData("import Vorlan\nLibraryScreen { anchors.fill: parent }", QUrl());
    // Creation is split in two so that the library and the parent item are in place before
    // completeCreate() evaluates the bindings, among them the anchor to the parent.
    std::unique_ptr<QObject> made(component.beginCreate(window.view.engine()->rootContext()));
    auto *screen = qobject_cast<QQuickItem *>(made.get());
    if (!screen) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    auto *library = screen->property("libraryState").value<vorlan::LibraryScreenState *>();
    library->setLibrary(&rig.state, {});
    screen->setParentItem(window.view.rootObject());
    component.completeCreate();
    const auto settled = [&] {
        return vorlan::test::LibraryRig::settled(rig.state.reciters()) && library->tracks() &&
               vorlan::test::LibraryRig::settled(library->tracks()->value());
    };
    if (!vorlan::test::waitUntil(settled, std::chrono::seconds(30)) || !window.nextFrame()) {
        state.SkipWithError("the library did not settle");
        return;
    }
    const vorlan::LibraryReciter reciter = vorlan::test::LibraryRig::libraryReciter("r1", "Reciter");

    for (auto _ : state) {
        rig.state.setSelectedReciter(reciter);
        const bool shown = vorlan::test::waitUntil(
            [&] {
                // Settled is not enough: the value must exist and hold the full count, 5000 in the
                // long case, so a failed or empty answer keeps the wait going.
                const vorlan::PaginatedLibraryTracks *value = library->tracks()->value().value();
                return settled() && value && value->tracks.size() == recordings;
            },
            std::chrono::seconds(30));
        // The frame is asked for only after the list has settled, so its scene was taken with the
        // list in place.
        const bool drawn = shown && window.nextFrame();
        if (!drawn) {
            state.SkipWithError("the reciter's list did not settle");
            return;
        }
        // Clearing the choice makes the next one a change again. Its list settles and is drawn off
        // the clock, so that work is not charged to the next pass.
        state.PauseTiming();
        rig.state.setSelectedReciter(std::nullopt);
        vorlan::test::waitUntil(settled, std::chrono::seconds(30));
        window.nextFrame();
        state.ResumeTiming();
    }
}

} // namespace

// Ten recordings are the floor the longer list is read against.
BENCHMARK_CAPTURE(openLibraryReciter, TenRecordings, 10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(openLibraryReciter, FiveThousandRecordings, 5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
