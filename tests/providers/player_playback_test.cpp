#include "app/providers/player_provider.h"
#include "fake_http_server.h"
#include "fake_media_session.h"
#include "fake_player_backend.h"
#include "host/plugins/qt_audio_player.h"
#include "task_runner.h"

#include <QDataStream>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// A quiet mono sine as a 16-bit PCM WAV file.
QByteArray tone(std::chrono::milliseconds length) {
    constexpr int rate = 22050;
    const int samples = int(rate * length.count() / 1000);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto tag = [&](const char *text) { out.writeRawData(text, 4); };
    tag("RIFF");
    out << quint32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    tag("data");
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        out << qint16(1500 * std::sin(2 * std::numbers::pi * 440 * i / rate));
    return bytes;
}

void useGstreamer() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer"); // never the FFmpeg backend without an audio device
}

Reciter wholeSurahReciter() {
    return Reciter(QStringLiteral("afs"), QStringLiteral("Mishary Alafasy"), QString(), QString(),
                   std::nullopt, QStringLiteral("Murattal"), true, false, std::nullopt);
}

TEST(PlayerPlayback, PlaysTheVersesOfASurahFromTheBackendToTheEnd) {
    useGstreamer();

    test::FakeHttpServer server;
    const QByteArray wav = tone(700ms);
    for (const char *path : {"/audio/114/1.wav", "/audio/114/2.wav"})
        server.on("GET", path, test::FakeResponse::text(200, wav, "audio/wav"));

    test::FakePlayerBackend backend;
    backend.playlists.insert("afs:114",
                             SurahPlaylist(server.url("/audio/114/full.wav").toString(),
                                           {Verse(1, server.url("/audio/114/1.wav").toString(), 114),
                                            Verse(2, server.url("/audio/114/2.wav").toString(), 114)},
                                           true));
    plugins::QtAudioPlayer player;
    test::FakeMediaSession session;
    PlayerNotifier notifier(backend.services(), &player, &session);

    QList<qint64> positions;
    QList<int> verses;
    QObject::connect(&notifier, &PlayerNotifier::stateChanged, [&] {
        const PlayerState &state = notifier.state();
        if (state.position() > 0ms)
            positions.append(state.position().count());
        if (state.nowPlaying() && (verses.isEmpty() || verses.last() != state.nowPlaying()->verseNumber()))
            verses.append(int(state.nowPlaying()->verseNumber()));
    });

    const Reciter reciter(QStringLiteral("afs"), QStringLiteral("Mishary Alafasy"), QString(), QString(),
                          std::nullopt, QStringLiteral("Murattal"), true, true, std::nullopt);
    test::runTask(notifier.playFromVerse(test::FakePlayerBackend::surah(114), reciter, 1));
    EXPECT_FALSE(notifier.state().error()) << notifier.state().error().value_or(QString()).toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return notifier.state().isPlaying(); }));

    // Verse 1 ends, verse 2 follows, and after the last verse of 114 without loop it stops.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return notifier.state().nowPlaying()->verseNumber() == 2 &&
                   player.processingState() == platform::AudioPlayer::ProcessingState::Completed;
        },
        20s));
    EXPECT_EQ(verses, (QList<int>{1, 2}));
    EXPECT_FALSE(notifier.state().isPlaying());
    EXPECT_FALSE(notifier.state().error());
    EXPECT_GE(positions.size(), 2) << "the position advanced while playing";
    EXPECT_EQ(server.count("/audio/114/1.wav") > 0, true);
    EXPECT_EQ(server.count("/audio/114/2.wav") > 0, true);
    EXPECT_EQ(session.mediaItem()->title, QString::fromUtf8("Surah 114 \u2022 Ayah 2"));
    EXPECT_TRUE(session.playbackState().controls.previous);
    EXPECT_FALSE(session.playbackState().controls.next);
}

TEST(PlayerPlayback, AFailedLoadWhileARecordingPlaysStopsItAndKeepsItsSentence) {
    useGstreamer();
    const QString loadFailure = QStringLiteral("Failed to load this recitation. If you are offline, open it "
                                               "once while connected to save it on your device.");
    test::FakeHttpServer server;
    server.on("GET", "/audio/1.wav", test::FakeResponse::text(200, tone(8000ms), "audio/wav"));
    server.on("GET", "/audio/missing.wav", test::FakeResponse::text(404, "Not found"));
    server.on("GET", "/audio/busy.wav", test::FakeResponse::text(200, "Service unavailable", "text/plain"));

    const struct {
        const char *name;
        QString address;
        QString sentence;
    } cases[] = {
        {"a missing recording", server.url("/audio/missing.wav").toString(), loadFailure},
        {"a body that is not audio", server.url("/audio/busy.wav").toString(), loadFailure},
        {"an address it cannot play", QStringLiteral("ftp://files.test/2.mp3"),
         QStringLiteral("Invalid audio URL for this track.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakePlayerBackend backend;
        backend.playlists.insert("afs:1", SurahPlaylist(server.url("/audio/1.wav").toString(), {}, true));
        backend.playlists.insert("afs:2", SurahPlaylist(c.address, {}, true));
        plugins::QtAudioPlayer player;
        test::FakeMediaSession session;
        PlayerNotifier notifier(backend.services(), &player, &session);

        test::runTask(notifier.playSurah(test::FakePlayerBackend::surah(1), wholeSurahReciter()));
        ASSERT_TRUE(test::waitUntil([&] { return notifier.state().position() > 200ms; }, 10s));

        test::runTask(notifier.playSurah(test::FakePlayerBackend::surah(2), wholeSurahReciter()), 20s);
        EXPECT_EQ(notifier.state().error(), c.sentence);
        EXPECT_EQ(notifier.state().nowPlaying()->surah().id(), 2);
        EXPECT_FALSE(player.hasSource()) << "the failed recording stays set";
        EXPECT_FALSE(session.mediaItem()) << "the system display shows the failed surah";

        // Nothing of either recording takes the sentence away or plays on.
        test::spinFor(800ms);
        EXPECT_EQ(notifier.state().error(), c.sentence);
        EXPECT_FALSE(notifier.state().isPlaying());
        EXPECT_FALSE(player.playing());
        EXPECT_EQ(notifier.state().position(), 0ms);
    }
}

} // namespace
} // namespace vorlan
