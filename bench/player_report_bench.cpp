#include "app/app_router.h"
#include "app/screens/player_screen.h"
#include "app/widgets/now_playing_bar.h"
#include "app/widgets/player_aya_spotlight.h"
#include "bench/frame_counting_window.h"
#include "fake_audio_player.h"
#include "tests/support/fake_player_backend.h"
#include "tests/support/player_rig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace std::chrono_literals;

// One position report of the audio player while the player screen's QML, shown in a window, and
// the now-playing bar follow the player: surah 2 (286 verses) in verse mode, the longest queue
// and strip of jump chips there is. The reports step a quarter second, as playback reports do;
// each runs the screen's bindings, and every fourth, a new second, changes the clock.
static void BM_PlayerPositionReport(benchmark::State &state) {
    vorlan::test::FakePlayerBackend backend;
    vorlan::test::FakeAudioPlayer audio;
    audio.durationOnLoad = 40min;
    vorlan::PlayerNotifier player(backend.services(), &audio, nullptr);
    QList<vorlan::Verse> verses;
    for (int n = 1; n <= 286; ++n)
        verses.append(vorlan::Verse(n, vorlan::test::FakePlayerBackend::verseUrl("afs", 2, n), 2));
    backend.playlists.insert(
        "afs:2", vorlan::SurahPlaylist(vorlan::test::FakePlayerBackend::fullUrl("afs", 2), verses, true));
    const vorlan::Surah baqarah(2, QStringLiteral(u"البقرة"), QStringLiteral("Al-Baqarah"),
                                QStringLiteral("The Cow"), 286, 1, QStringLiteral("medinan"));
    const vorlan::Reciter reciter(QStringLiteral("afs"), QStringLiteral("Mishary Rashid Alafasy"), QString(),
                                  QStringLiteral("Kuwait"), std::nullopt, QStringLiteral("Murattal"), true,
                                  true, std::nullopt);
    QCoro::waitFor(player.playFromVerse(baqarah, reciter, 10));

    // The spotlight follows the verse in a made-up text of the surah's length.
    vorlan::test::FakeSpotlightSources sources;
    sources.readings.insert(
        2, vorlan::test::readingOf(
               2, QStringList(286,
                              QStringLiteral(
                                  u"ذلك الكتاب لا ريب فيه هدى للمتقين الذين يؤمنون بالغيب ويقيمون الصلاة"))));
    vorlan::test::FakeSpotlightSources *fake = &sources;
    vorlan::PlayerSpotlightDataFamily::resetInstanceForTests([fake] { return fake->sources(); });

    vorlan::AppRouter router;
    vorlan::bench::FrameCountingWindow window;
    QQmlComponent component(window.view.engine());
    component.setData("import Vorlan\nPlayerScreen { anchors.fill: parent }", QUrl());
    std::unique_ptr<QObject> made(component.beginCreate(window.view.engine()->rootContext()));
    auto *item = qobject_cast<QQuickItem *>(made.get());
    if (!item) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    item->setParentItem(window.view.rootObject());
    component.completeCreate();
    // After the screen's own binding to the app's player.
    item->setProperty("player", QVariant::fromValue(&player));
    auto *screen = item->property("screenState").value<vorlan::PlayerScreenState *>();
    screen->setRouter(&router);
    vorlan::NowPlayingBarState bar;
    bar.setRouter(&router);
    bar.setPlayer(&player);
    QObject *spot = item->findChild<QObject *>(QStringLiteral("playerSpotlight"));
    QObject *spotState = spot ? spot->property("spotlight").value<QObject *>() : nullptr;
    const auto shown = [&] {
        return spotState->property("kind").toInt() == int(vorlan::PlayerAyaSpotlightState::Kind::Verse);
    };
    if (!spotState || !vorlan::test::waitUntil(shown, 30s) || !window.nextFrame()) {
        state.SkipWithError("the screen did not show the verse");
        return;
    }

    std::chrono::milliseconds position = 0ms;
    for (auto _ : state) {
        position = position >= 40min ? 0ms : position + 250ms;
        audio.reportPosition(position);
        benchmark::DoNotOptimize(screen->effectiveProgress());
    }
    // The rows the screen keeps, so that a run shows it measured the long surah.
    state.counters["queueRows"] = screen->queue()->count();
    state.counters["jumpChips"] = screen->jumpChips()->count();
    made.reset();
    bar.setPlayer(nullptr);
    player.dispose();
    vorlan::PlayerSpotlightDataFamily::resetInstanceForTests();
}
BENCHMARK(BM_PlayerPositionReport)->Unit(benchmark::kMicrosecond);
