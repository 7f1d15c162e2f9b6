#include "app/app_router.h"
#include "app/screens/player_screen.h"
#include "app/widgets/now_playing_bar.h"
#include "fake_audio_player.h"
#include "tests/support/fake_player_backend.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

// One position report of the audio player while the player screen's state and the now-playing
// bar follow the player: surah 2 (286 verses) in verse mode, the longest queue and strip of
// jump chips there is. The reports step a quarter second, as playback reports do.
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

    vorlan::AppRouter router;
    vorlan::PlayerScreenState screen;
    screen.setRouter(&router);
    screen.setPlayer(&player);
    vorlan::NowPlayingBarState bar;
    bar.setRouter(&router);
    bar.setPlayer(&player);

    std::chrono::milliseconds position = 0ms;
    for (auto _ : state) {
        position = position >= 40min ? 0ms : position + 250ms;
        audio.reportPosition(position);
        benchmark::DoNotOptimize(screen.effectiveProgress());
    }
    // The rows the screen keeps, so that a run shows it measured the long surah.
    state.counters["queueRows"] = screen.queue()->count();
    state.counters["jumpChips"] = screen.jumpChips()->count();
    screen.setPlayer(nullptr);
    bar.setPlayer(nullptr);
    player.dispose();
}
BENCHMARK(BM_PlayerPositionReport)->Unit(benchmark::kMicrosecond);
