/*
 * Measures what the player screen costs while a recording plays, set against the same screen
 * paused. PlayingScreen builds the whole chain: a local server gives the audio and the verse
 * timings, a real audio player plays it, and the QML screen draws it in a counting window. open()
 * has to succeed before settle() or measure() is used, since it starts the player and finds the
 * orb. The benchmark then alternates measured phases with toggles of play and pause, and reports
 * the rates as counters.
 */
#include "app/app_fonts.h"
#include "app/providers/app_scope.h"
#include "app/providers/player_spotlight_provider.h"
#include "app/services/api_service.h"
#include "bench/frame_counting_window.h"
#include "host/plugins/qt_audio_player.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/fake_player_backend.h"
#include "tests/support/task_runner.h"
#include "tests/support/tone_wav.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {

// CPU time of the whole process, summed over its threads, so the local server and any decoding or
// rendering threads in this process count as well as the main one.
double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Each phase runs this long; VORLAN_BENCH_PHASE_SECONDS sets it (60 for the full measure).
std::chrono::milliseconds phaseLength() {
    // An unset, non-numeric, zero or negative value falls back to 10 s.
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VORLAN_BENCH_PHASE_SECONDS", &ok);
    return ok && seconds > 0 ? std::chrono::seconds(seconds) : 10s;
}

// All three are rates per second of the phase. For cpu that makes a share of one core: 2.5 s of
// CPU time in a 10 s phase is 0.25, and several busy threads can take it above 1.
struct Phase {
    double frames = 0;
    double cpu = 0;
    double reports = 0;
};

// Al-Fatihah in full-surah mode from a recording on this server, on the real audio plug-in, with the
// spotlight following this server's timings, shown in the player screen's own QML.
struct PlayingScreen {
    vorlan::test::FakeHttpServer server;
    std::unique_ptr<vorlan::ApiService> api;
    vorlan::test::FakePlayerBackend backend;
    vorlan::plugins::QtAudioPlayer audio;
    vorlan::bench::FrameCountingWindow window;
    std::unique_ptr<QObject> screen;
    QQuickItem *orb = nullptr;
    int frames = 0;
    int reports = 0;

    // Why the screen did not reach playing, or empty.
    QString open(std::chrono::milliseconds length) {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        vorlan::registerAppFonts();
        server.on("GET", "/audio/afs/1.wav",
                  vorlan::test::FakeResponse::media(vorlan::test::toneWav(length), "audio/wav"));
        // The seven verses share the recording evenly.
        QString timings = QStringLiteral(R"({"compatible": true, "verses": [)");
        // Whole milliseconds, with each end one below the next start so that verses do not
        // overlap. For a recording of 100 s the share is 14285: verse 1 covers 0 to 14284 and
        // verse 7 covers 85710 to 99994, which leaves the last 5 ms to no verse.
        const qint64 share = length.count() / 7;
        for (int verse = 1; verse <= 7; ++verse)
            timings += QStringLiteral(R"(%1{"verseNumber": %2, "fromMs": %3, "toMs": %4})")
                           .arg(verse > 1 ? "," : "")
                           .arg(verse)
                           .arg((verse - 1) * share)
                           .arg(verse * share - 1);
        timings += QStringLiteral("]}");
        server.on("GET", "/api/v1/audio/chapter-timings/afs/1",
                  vorlan::test::FakeResponse::json(200, timings.toUtf8()));
        api = std::make_unique<vorlan::ApiService>(server.baseUrl().toString());
        vorlan::ApiService *client = api.get();
        // The factory keeps a bare pointer to the client that api owns, so it must be replaced
        // before api is destroyed; the destructor does that.
        vorlan::PlayerSpotlightDataFamily::resetInstanceForTests(
            [client] { return vorlan::SpotlightSources::live(*client); });

        const QString url = server.url(QStringLiteral("/audio/afs/1.wav")).toString();
        // The playlist has a single entry for the whole recording, so the verse boundaries come
        // from the served timings.
        backend.playlists.insert("afs:1", vorlan::SurahPlaylist(url, {vorlan::Verse(1, url, 1)}, true));
        vorlan::AppScope::resetInstanceForTests();
        vorlan::AppScope::instance().setPlayerForTests(
            std::make_unique<vorlan::PlayerNotifier>(backend.services(), &audio, nullptr));
        vorlan::PlayerNotifier *player = vorlan::AppScope::instance().playerProvider();
        QObject::connect(player, &vorlan::PlayerNotifier::positionChanged, [this] { ++reports; });
        QObject::connect(&window.view, &QQuickWindow::frameSwapped, [this] { ++frames; });

        const vorlan::Surah fatihah(1, QStringLiteral(u"الفاتحة"), QStringLiteral("Al-Fatihah"),
                                    QStringLiteral("The Opening"), 7, 1, QStringLiteral("meccan"));
        const vorlan::Reciter reciter(QStringLiteral("afs"), QStringLiteral("Mishary Rashid Alafasy"),
                                      QString(), QStringLiteral("Kuwait"), std::nullopt,
                                      QStringLiteral("Murattal"), true, true, std::nullopt);
        vorlan::test::runTask(player->playSurah(fatihah, reciter));
        if (!vorlan::test::waitUntil([&] { return player->state().isPlaying(); }, 30s))
            return QStringLiteral("the recording did not play: ") +
                   player->state().error().value_or(QString());

        QQmlComponent component(window.view.engine());
        component.setData("import Vorlan\nPlayerScreen { anchors.fill: parent }", QUrl());
        // The item gets its parent between the two creation steps, so that the anchor to the
        // parent has something to fill when the bindings are evaluated.
        screen.reset(component.beginCreate(window.view.engine()->rootContext()));
        auto *item = qobject_cast<QQuickItem *>(screen.get());
        if (!item)
            return component.errorString();
        item->setParentItem(window.view.rootObject());
        component.completeCreate();
        QObject *spotlight = nullptr;
        const bool shown = vorlan::test::waitUntil(
            [&] {
                // The search is repeated until the item exists; after that the found pointer is
                // reused and only its properties are read again.
                spotlight = spotlight ? spotlight : item->findChild<QObject *>("playerSpotlight");
                return spotlight && spotlight->property("visible").toBool() &&
                       spotlight->property("spotlight").value<QObject *>()->property("kind").toInt() == 3;
            },
            30s);
        if (!shown)
            return QStringLiteral("the spotlight showed no verse");
        orb = item->findChild<QQuickItem *>("heroPlayOrb");
        if (!orb)
            return QStringLiteral("the screen has no play orb");
        return settle() ? QString() : QStringLiteral("the window drew no frame");
    }

    // A press of play or pause shrinks or grows the orb for a moment; a phase starts once it is
    // at rest and drawn, so that it counts what playing or pausing costs, not the change between.
    bool settle() {
        // The target follows the player's state at the time of the call, so the state has to have
        // changed before settle() is called. The frame is requested only once the orb is at rest.
        const double rest = player()->state().isPlaying() ? 1.0 : 0.93;
        return vorlan::test::waitUntil([&] { return qFuzzyCompare(orb->scale(), rest); }, 30s) &&
               window.nextFrame();
    }

    vorlan::PlayerNotifier *player() { return vorlan::AppScope::instance().playerProvider(); }

    // The counters keep running from open() onwards, so a phase is the difference between two
    // readings: 600 more frames over a 10 s phase give 60 per second.
    Phase measure(std::chrono::milliseconds length) {
        const int framesBefore = frames;
        const int reportsBefore = reports;
        const double cpuBefore = processCpuSeconds();
        vorlan::test::spinFor(length);
        const double seconds = double(length.count()) / 1000;
        return {(frames - framesBefore) / seconds, (processCpuSeconds() - cpuBefore) / seconds,
                (reports - reportsBefore) / seconds};
    }

    // The order matters: the screen goes first, while the providers it shows still exist, then the
    // player, which uses audio and backend, then the factory that points at api. All of this
    // happens before the members themselves are destroyed.
    ~PlayingScreen() {
        screen.reset();
        vorlan::AppScope::resetInstanceForTests();
        vorlan::PlayerSpotlightDataFamily::resetInstanceForTests();
    }
};

} // namespace

// Frames and CPU each second while the player screen plays, against the same screen paused in
// the same run: the floor is what the window and the paused pipeline cost. Under Xvfb give it
// QT_QPA_PLATFORM=xcb: the offscreen default draws with the software scene graph, which repaints
// only what changed, where a GL window redraws all of it each frame.
static void BM_PlayerScreenPlaying(benchmark::State &state) {
    const std::chrono::milliseconds phase = phaseLength();
    PlayingScreen screen;
    // The recording must outlast every playing phase, or the player would run out of sound. With
    // 10 s phases and one iteration it lasts 10 * 2 * 2 + 60 = 100 s, which leaves room for
    // opening and settling.
    const QString failure =
        screen.open(std::chrono::milliseconds(phase * 2 * (state.max_iterations + 1) + 60s));
    if (!failure.isEmpty()) {
        state.SkipWithError(failure.toStdString().c_str());
        return;
    }
    Phase playing, paused;
    // open() leaves the player playing, so that phase comes first, and each pass ends by resuming
    // so that the next would start the same way.
    for (auto _ : state) {
        playing = screen.measure(phase);
        vorlan::test::runTask(screen.player()->togglePlayPause());
        screen.settle();
        paused = screen.measure(phase);
        vorlan::test::runTask(screen.player()->togglePlayPause());
        // Without this wait settle() could still see a paused player and accept the orb at its
        // paused size.
        vorlan::test::waitUntil([&] { return screen.player()->state().isPlaying(); }, 30s);
        screen.settle();
    }
    state.counters["playFps"] = playing.frames;
    state.counters["pausedFps"] = paused.frames;
    state.counters["playCpuPct"] = playing.cpu * 100;
    state.counters["pausedCpuPct"] = paused.cpu * 100;
    // Reported as 0 when the paused phase used no CPU time, which avoids a division by zero.
    // Otherwise 12% playing over 3% paused gives 4.
    state.counters["cpuOverPaused"] = paused.cpu > 0 ? playing.cpu / paused.cpu : 0;
    state.counters["reportsPerS"] = playing.reports;
}
// One iteration per repetition, because the function keeps just the last pass's figures. Each of
// the five repetitions builds a new screen, and the added min and max show the spread between
// them.
BENCHMARK(BM_PlayerScreenPlaying)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max",
                        [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
