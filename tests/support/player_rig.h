/*
 * Gives player tests a real notifier running on fakes, plus spotlight data served from memory. The
 * rig wraps two backend services before it builds the notifier, so a cache check or an offline
 * save can be parked on a gate that the test opens later. Playback helpers block on the event loop
 * until the started task ends, whereas the spotlight sources are handed out as callbacks that
 * point back at their owner. Free functions at the end build readings and timings through the
 * models' own JSON parsing.
 */
#pragma once

#include "app/providers/player_provider.h"
#include "app/providers/player_spotlight_provider.h"
#include "fake_audio_player.h"
#include "task_runner.h"
#include "test_gate.h"
#include "tests/support/fake_player_backend.h"

#include <memory>

namespace vorlan::test {

// The app's player on a fake audio player and a scripted backend, with the saved check and the
// offline save able to wait for the test.
struct PlayerRig {
    FakePlayerBackend backend;
    FakeAudioPlayer audio;
    // Looked at when a check starts: clearing it lets later checks through, but those already
    // waiting still need their gate opened.
    bool holdChecks = false;
    bool holdSaves = false;
    // Gates in the order the calls came in, so a test can let a later call finish before an
    // earlier one.
    QList<std::shared_ptr<TestGate>> heldChecks;
    QList<std::shared_ptr<TestGate>> heldSaves;
    std::unique_ptr<PlayerNotifier> notifier;

    PlayerRig() {
        PlayerServices services = backend.services();
        PlayerRig *self = this;
        // The original is copied out first; a wrapper that looked it up in `services` when called
        // would find itself and recurse.
        const auto check = services.hasCachedBatch;
        services.hasCachedBatch = [self, check](OfflineAudioItems items) {
            return heldCheck(self, check, std::move(items));
        };
        const auto save = services.cacheAudioBatch;
        services.cacheAudioBatch = [self, save](OfflineAudioItems items,
                                                std::function<void(int, int)> progress) {
            return heldSave(self, save, std::move(items), std::move(progress));
        };
        // Built last, because the services it is given must already hold the wrappers.
        notifier = std::make_unique<PlayerNotifier>(services, &audio, nullptr);
    }
    ~PlayerRig() {
        // The notifier is disposed and destroyed while the backend and audio player it uses are
        // still alive.
        notifier->dispose();
        notifier.reset();
    }

    PlayerNotifier *player() const { return notifier.get(); }
    const PlayerState &state() const { return notifier->state(); }

    static Reciter reciter(bool versePlayback = true, QString id = QStringLiteral("afs"),
                           QString name = QStringLiteral("Mishary Alafasy")) {
        return Reciter(std::move(id), std::move(name), QString(), QStringLiteral("Kuwait"), std::nullopt,
                       QStringLiteral("Murattal"), true, versePlayback, std::nullopt);
    }
    static Surah surah(qint64 number, qint64 verses, QString nameEn = {}, QString revelation = "meccan",
                       qint64 juz = 1, QString arabic = QStringLiteral(u"الفاتحة")) {
        // Without an English name the number supplies one, so surah(2, 286) is called "Surah 2".
        return Surah(number, std::move(arabic),
                     nameEn.isEmpty() ? QStringLiteral("Surah %1").arg(number) : nameEn,
                     QStringLiteral("Meaning"), verses, juz, std::move(revelation));
    }
    // A playlist of `count` verses for the surah, whatever its verse count.
    void playlistOf(const QString &reciterId, qint64 number, int count, bool versePlayback = true) {
        QList<Verse> verses;
        for (int n = 1; n <= count; ++n)
            verses.append(Verse(n, FakePlayerBackend::verseUrl(reciterId, number, n), number));
        // Keyed as reciter, colon, surah number: playlistOf("afs", 2, 3) stores verses 1 to 3
        // under "afs:2". A count of 0 stores a playlist with no verses.
        backend.playlists.insert(
            reciterId + QLatin1Char(':') + QString::number(number),
            SurahPlaylist(FakePlayerBackend::fullUrl(reciterId, number), verses, versePlayback));
    }

    // Returns once the notifier's task has ended and rethrows what it threw. If that task waits on
    // a held gate, nothing here opens it, and runTask gives up with TaskTimedOut.
    void playSurah(const Surah &s, const Reciter &r = reciter()) { runTask(notifier->playSurah(s, r)); }
    void playFromVerse(const Surah &s, int verse, const Reciter &r = reciter()) {
        runTask(notifier->playFromVerse(s, r, verse));
    }
    void playTrack(QString title, QString reciterName, std::optional<qint64> surahId = std::nullopt) {
        const LibraryTrack track(QStringLiteral("t1"), std::move(title), std::move(reciterName), std::nullopt,
                                 surahId, std::nullopt, QStringLiteral("youtube"),
                                 QStringLiteral("https://library.test/a.mp3"));
        // The queue holds just this track, started at index 0, and its id is "t1" on each call.
        runTask(notifier->playExternalQueue({track}, 0));
    }
    // Lets the started operations of the screens run.
    void settle() { spinFor(std::chrono::milliseconds(20)); }

private:
    // Static with everything passed by value, so the coroutine frame owns the wrapped function and
    // the items across the wait instead of reaching into the lambda that called it.
    static QCoro::Task<bool> heldCheck(PlayerRig *self,
                                       std::function<QCoro::Task<bool>(OfflineAudioItems)> check,
                                       OfflineAudioItems items) {
        if (self->holdChecks) {
            // Shared between the list and this frame, so the gate outlives the wait even if the
            // test clears the list.
            auto gate = std::make_shared<TestGate>();
            self->heldChecks.append(gate);
            co_await gate->wait();
        }
        co_return co_await check(std::move(items));
    }
    static QCoro::Task<int>
    heldSave(PlayerRig *self,
             std::function<QCoro::Task<int>(OfflineAudioItems, std::function<void(int, int)>)> save,
             OfflineAudioItems items, std::function<void(int, int)> progress) {
        if (self->holdSaves) {
            auto gate = std::make_shared<TestGate>();
            self->heldSaves.append(gate);
            co_await gate->wait();
        }
        // The real save begins only after the gate opens, so no progress is reported while the
        // call is held.
        co_return co_await save(std::move(items), std::move(progress));
    }
};

// Spotlight sources that answer from memory, or hold until released.
struct FakeSpotlightSources {
    QHash<qint64, QuranReading> readings;
    std::optional<ChapterAyahTimings> timings;
    bool failReading = false;
    bool hold = false;
    QList<std::shared_ptr<TestGate>> held;
    int readingLoads = 0;

    // The callbacks keep a raw pointer to this object, so it must stay at its address for as long
    // as they may be called.
    SpotlightSources sources() {
        FakeSpotlightSources *self = this;
        return {[self](qint64 surah) { return readingOf(self, surah); },
                [self](QString, qint64) { return timingsOf(self); },
                [](QString, qint64) -> QCoro::Task<std::optional<ChapterAyahTimings>> {
                    co_return std::nullopt;
                }};
    }
    // Walks a copy, because a load started while the gates open could append to `held`. The hold
    // flag stays as it is, so later readings wait again until the next release.
    void release() {
        const auto gates = held;
        for (const auto &gate : gates)
            gate->open();
    }

private:
    static QCoro::Task<QuranReading> readingOf(FakeSpotlightSources *self, qint64 surah) {
        // Counted before the gate and the failure, so held and failing loads are included.
        ++self->readingLoads;
        if (self->hold) {
            auto gate = std::make_shared<TestGate>();
            self->held.append(gate);
            co_await gate->wait();
        }
        // Checked after the wait, which lets a test choose failure while the load is held.
        if (self->failReading)
            throw ApiException(QStringLiteral("offline"), 503);
        // A surah with no entry yields a default-constructed reading, not an error.
        co_return self->readings.value(surah);
    }
    static QCoro::Task<ChapterAyahTimings> timingsOf(FakeSpotlightSources *self) {
        // Unset timings surface as a 404 exception; the hold flag has no effect on this source.
        if (!self->timings)
            throw ApiException(QStringLiteral("no timings"), 404);
        co_return *self->timings;
    }
};

// Verses are numbered from 1 in list order: two texts give verses 1 and 2 and a surah whose verse
// count is 2. Translations are left empty.
inline QuranReading readingOf(qint64 surah, const QStringList &arabic) {
    nlohmann::ordered_json verses = nlohmann::ordered_json::array();
    for (qsizetype i = 0; i < arabic.size(); ++i)
        verses.push_back(
            {{"verseNumber", i + 1}, {"arabicText", arabic[i].toStdString()}, {"translationText", ""}});
    return QuranReading::fromJson({{"surah",
                                    {{"id", surah},
                                     {"name", ""},
                                     {"nameEn", "S"},
                                     {"verses", arabic.size()},
                                     {"juz", 1},
                                     {"revelation", "meccan"}}},
                                   {"verses", verses}});
}

// Each row is verse number, start and end in milliseconds, so {2, 4000, 9000} makes verse 2 run
// from 4000 to 9000.
inline ChapterAyahTimings timingsOf(std::initializer_list<std::array<qint64, 3>> rows,
                                    bool compatible = true) {
    nlohmann::ordered_json verses = nlohmann::ordered_json::array();
    for (const auto &row : rows)
        verses.push_back({{"verseNumber", row[0]}, {"fromMs", row[1]}, {"toMs", row[2]}});
    return ChapterAyahTimings::fromJson({{"compatible", compatible}, {"verses", verses}});
}

} // namespace vorlan::test
