/*
 * Drives a media session over a private D-Bus bus and checks both directions of its traffic. Items
 * and playback states set in the process must show up as MPRIS properties and signals on a second
 * connection, while calls made by dbus-send or playerctl must come back as request signals and
 * leave the published state alone. The session answers on the event loop of the test's own thread,
 * so helpers wait by running that loop instead of blocking. The later tests follow artwork through
 * download, cache and index, and end with name conflicts.
 */
#include "fake_http_server.h"
#include "host/plugins/mpris_media_session.h"
#include "host/plugins/qt_sqlite_databases.h"
#include "platform/platform_error.h"
#include "private_session_bus.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace vorlan::plugins {
namespace {

using namespace std::chrono_literals;
using State = platform::AudioPlayer::ProcessingState;
constexpr const char *kPath = "/org/mpris/MediaPlayer2";
constexpr const char *kPlayer = "org.mpris.MediaPlayer2.Player";

// Records PropertiesChanged signals seen by a connection that is not the session's own.
class PropertiesWatcher : public QObject {
    Q_OBJECT
public:
    struct Change {
        QString interface;
        QVariantMap changed;
    };
    QList<Change> changes;
    QList<qlonglong> seeks;

    // Takes the size of changes noted earlier as its start, so a test sees only what came after
    // that moment. A property announced twice is listed twice.
    QStringList namesSince(qsizetype from) const {
        QStringList names;
        for (qsizetype i = from; i < changes.size(); ++i)
            names << changes[i].changed.keys();
        return names;
    }

public Q_SLOTS:
    // The argument types must match the SLOT strings used when connecting, since those are looked
    // up by text at run time. The list of invalidated properties is not recorded.
    void onChanged(const QString &interface, const QVariantMap &changed, const QStringList &) {
        changes.append({interface, changed});
    }
    // Positions arrive in microseconds, as MPRIS sends them.
    void onSeeked(qlonglong position) { seeks.append(position); }
};

// Carries no artwork, so tests that don't set artUri need no server. The 45 s length is what the
// seek tests measure their limits against.
platform::MediaItem fatiha() {
    platform::MediaItem item;
    item.id = "https://cdn.example/audio/001.mp3";
    item.title = "Al-Fatiha";
    item.album = "Full Surah";
    item.artist = "Mishary Alafasy";
    item.durationMs = 45000;
    return item;
}

// Every control is switched on here; tests that need one unavailable switch it off in the returned
// copy.
platform::MediaPlaybackState playingAt(std::chrono::milliseconds position) {
    platform::MediaPlaybackState state;
    state.playing = true;
    state.processingState = State::Ready;
    state.position = position;
    state.controls = {true, true, true, true, true};
    return state;
}

QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The session owns one connection and the observer uses another, so what the observer reads has
// really crossed the bus.
class MprisMediaSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
        serviceBus = bus.connect();
        observer = bus.connect();
        ASSERT_TRUE(serviceBus.isConnected());
        ASSERT_TRUE(observer.isConnected());
        // configure claims the service name, so it has to succeed before a client can reach the
        // session by that name. The watcher is connected last and records only what the tests
        // themselves cause.
        session = std::make_unique<MprisMediaSession>(service, serviceBus, cache.path(), &databases);
        test::runTask(session->configure({}));
        ASSERT_TRUE(observer.connect(service, kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                     &watcher, SLOT(onChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(observer.connect(service, kPath, kPlayer, "Seeked", &watcher, SLOT(onSeeked(qlonglong))));
    }
    // Ends the session while the watcher and both connections still exist. Left to member
    // destruction, the watcher would go first, as it is declared after the session.
    void TearDown() override { session.reset(); }

    // Calls a method from outside the process; the event loop runs meanwhile so the session answers.
    bool callFromOutside(const QString &method, const QStringList &args = {}) {
        QProcess process;
        process.start("dbus-send", QStringList{"--bus=" + bus.address(), "--print-reply", "--dest=" + service,
                                               kPath, method} +
                                       args);
        // Leaves early once the process has stopped, and gives up after 10 s.
        const bool finished = test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10s);
        // Both streams are kept, so a failed assertion can print the D-Bus error as well as a
        // normal reply.
        lastOutput = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        // With --print-reply dbus-send waits for the answer and exits with a nonzero code on an
        // error reply, so true means the method was accepted, not merely sent.
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The call is asynchronous because the session that answers lives on this same thread; a
    // blocking call would stop it from replying. An error is recorded as a test failure and yields
    // an invalid variant.
    QVariant property(const QString &interface, const QString &name) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(service, kPath, "org.freedesktop.DBus.Properties", "Get");
        get << interface << name;
        QDBusPendingCall call = observer.asyncCall(get, 5000);
        EXPECT_TRUE(test::waitUntil([&] { return call.isFinished(); }));
        QDBusPendingReply<QDBusVariant> reply = call;
        EXPECT_FALSE(reply.isError()) << reply.error().message().toStdString();
        return reply.value().variant();
    }

    // A map nested in a variant arrives still marshalled as a QDBusArgument, so it needs an
    // explicit cast before its keys can be read.
    QVariantMap metadata() {
        return qdbus_cast<QVariantMap>(property(kPlayer, "Metadata").value<QDBusArgument>());
    }

    // Gives unwanted signals time to arrive. Checks that nothing happened need it, because there
    // is no event they could wait for.
    void settle() { test::spinFor(100ms); }

    // Declared first and so destroyed last: the bus outlives the connections and the session that
    // use it.
    test::PrivateSessionBus bus;
    // QDBusConnection has no default constructor, so both members start with an empty name and are
    // replaced in SetUp.
    QDBusConnection serviceBus{QString()};
    QDBusConnection observer{QString()};
    // The process id keeps the name different between test processes.
    QString service =
        QStringLiteral("org.mpris.MediaPlayer2.vorlan_test_%1").arg(QCoreApplication::applicationPid());
    test::TempDir cache;
    // The session is given a pointer to this object, so it must be declared before the session and
    // outlive it.
    QtSqliteDatabases databases;
    std::unique_ptr<MprisMediaSession> session;
    PropertiesWatcher watcher;
    QString lastOutput;
};

// Takes one session from no item through playing, paused and completed, then back to no item,
// reading the properties after each step.
TEST_F(MprisMediaSessionTest, PublishesIdentityStatusAndMetadataOfTheItem) {
    ASSERT_TRUE(callFromOutside("org.freedesktop.DBus.Properties.Get",
                                {"string:org.mpris.MediaPlayer2", "string:Identity"}))
        << lastOutput.toStdString();
    // The desktop entry's name and its file name without ".desktop", as MPRIS clients look them up.
    EXPECT_TRUE(lastOutput.contains("\"VORLAN\"")) << lastOutput.toStdString();
    ASSERT_TRUE(callFromOutside("org.freedesktop.DBus.Properties.Get",
                                {"string:org.mpris.MediaPlayer2", "string:DesktopEntry"}))
        << lastOutput.toStdString();
    EXPECT_TRUE(lastOutput.contains("\"com.tesk.vorlan\"")) << lastOutput.toStdString();
    EXPECT_EQ(property(kPlayer, "PlaybackStatus").toString(), "Stopped");
    // With no item set, the track id is still present and holds the reserved path for no track.
    EXPECT_EQ(metadata().value("mpris:trackid").value<QDBusObjectPath>().path(), MprisMediaSession::kNoTrack);

    const QString art = cache.file("local-art.png");
    // An empty file is enough, as a local artUri is expected to come out as the same URL.
    QFile(art).open(QIODevice::WriteOnly);
    platform::MediaItem item = fatiha();
    item.artUri = QUrl::fromLocalFile(art);
    test::runTask(session->setMediaItem(item));
    auto state = playingAt(12s);
    state.speed = 1.5;
    state.loopMode = platform::AudioPlayer::LoopMode::All;
    state.controls.previous = false;
    session->setPlaybackState(state);

    const QVariantMap shown = metadata();
    const QString trackId = shown.value("mpris:trackid").value<QDBusObjectPath>().path();
    EXPECT_EQ(trackId, MprisMediaSession::trackIdFor(item.id));
    EXPECT_TRUE(trackId.startsWith("/org/vorlan/track/"));
    EXPECT_EQ(shown.value("xesam:title").toString(), "Al-Fatiha");
    EXPECT_EQ(shown.value("xesam:album").toString(), "Full Surah");
    EXPECT_EQ(shown.value("xesam:artist").toStringList(), QStringList{"Mishary Alafasy"});
    EXPECT_EQ(shown.value("mpris:artUrl").toString(), QUrl::fromLocalFile(art).toString());
    // Lengths go in as milliseconds and come out as microseconds: 45000 ms becomes 45'000'000.
    EXPECT_EQ(shown.value("mpris:length").toLongLong(), 45'000'000);

    EXPECT_EQ(property(kPlayer, "PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(property(kPlayer, "Rate").toDouble(), 1.5);
    EXPECT_EQ(property(kPlayer, "LoopStatus").toString(), "Playlist");
    // Playback is running, so the position may have moved on from 12 s by the time it is read. The
    // test accepts a range from there up to the track's end instead of one value.
    EXPECT_GE(property(kPlayer, "Position").toLongLong(), 12'000'000);
    EXPECT_LT(property(kPlayer, "Position").toLongLong(), 45'000'000);
    EXPECT_TRUE(property(kPlayer, "CanGoNext").toBool());
    EXPECT_FALSE(property(kPlayer, "CanGoPrevious").toBool());
    EXPECT_TRUE(property(kPlayer, "CanControl").toBool());

    // The length comes from the playback state when the item has none.
    item.durationMs.reset();
    // With the item's own length gone, the 61 s of the state must show through as 61'000'000.
    test::runTask(session->setMediaItem(item));
    state.duration = 61s;
    session->setPlaybackState(state);
    EXPECT_EQ(metadata().value("mpris:length").toLongLong(), 61'000'000);

    state.playing = false;
    session->setPlaybackState(state);
    EXPECT_EQ(property(kPlayer, "PlaybackStatus").toString(), "Paused");
    // Completed outweighs the playing flag: that flag is false both here and above, yet the status
    // goes from Paused to Stopped although the item is still set.
    state.processingState = State::Completed;
    session->setPlaybackState(state);
    EXPECT_EQ(property(kPlayer, "PlaybackStatus").toString(), "Stopped");
    test::runTask(session->setMediaItem(std::nullopt));
    EXPECT_EQ(metadata().value("mpris:trackid").value<QDBusObjectPath>().path(), MprisMediaSession::kNoTrack);
}

// Position is the one property whose change is not announced, since clients work it out from the
// rate. Only a jump is told to them, through Seeked.
TEST_F(MprisMediaSessionTest, SignalsChangedPropertiesAndJumpsButNotThePositionAlone) {
    test::runTask(session->setMediaItem(fatiha()));
    session->setPlaybackState(playingAt(1s));
    // Waiting for the first announcement matters: a late one would otherwise be counted among the
    // changes after the mark set below.
    ASSERT_TRUE(test::waitUntil([&] { return watcher.namesSince(0).contains("PlaybackStatus"); }));
    EXPECT_TRUE(watcher.namesSince(0).contains("Metadata"));
    EXPECT_EQ(watcher.changes.first().interface, kPlayer);

    const qsizetype before = watcher.changes.size();
    // Steps of 200 ms look like ordinary playback, so neither a property change nor a seek may
    // follow.
    session->setPlaybackState(playingAt(1200ms));
    session->setPlaybackState(playingAt(1400ms));
    settle();
    EXPECT_EQ(watcher.changes.size(), before) << watcher.namesSince(before).join(",").toStdString();

    // Keeps the last position, so that only the two fields changed below differ from what was
    // published.
    auto paused = playingAt(1400ms);
    paused.playing = false;
    paused.loopMode = platform::AudioPlayer::LoopMode::One;
    session->setPlaybackState(paused);
    ASSERT_TRUE(test::waitUntil([&] { return watcher.changes.size() > before; }));
    settle();
    QStringList names = watcher.namesSince(before);
    // Sorting makes the check independent of the order of the names and of whether they came in
    // one signal or two.
    names.sort();
    EXPECT_EQ(names, (QStringList{"LoopStatus", "PlaybackStatus"}));
    EXPECT_EQ(watcher.changes.last().changed.value("LoopStatus").toString(), "Track");
    EXPECT_TRUE(watcher.seeks.isEmpty());

    // A jump that playback alone cannot explain is announced.
    session->setPlaybackState(playingAt(30s));
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.seeks.isEmpty(); }));
    EXPECT_EQ(watcher.seeks, QList<qlonglong>{30'000'000});
}

// Each call must raise exactly one request or none. SetPosition counts only when it names the
// current track and a position inside it, so a stale track id, 99 s in a 45 s track and a negative
// position are all dropped without a D-Bus error.
TEST_F(MprisMediaSessionTest, ControlsFromOutsideBecomeRequests) {
    const platform::MediaItem item = fatiha();
    test::runTask(session->setMediaItem(item));
    session->setPlaybackState(playingAt(20s));
    const QString track = "objpath:" + MprisMediaSession::trackIdFor(item.id);

    // value is compared only when a signal is expected, and stays zero for requests that carry no
    // time. Offsets are microseconds on the bus and milliseconds in the request: -10000000 becomes
    // -10 s.
    struct Case {
        QString method;
        QStringList args;
        const char *expected; // the signal that must fire, or none
        std::chrono::milliseconds value;
    };
    const QList<Case> cases = {
        {"Play", {}, "play", {}},
        {"Pause", {}, "pause", {}},
        {"PlayPause", {}, "playPause", {}},
        {"Stop", {}, "stop", {}},
        {"Next", {}, "next", {}},
        {"Previous", {}, "previous", {}},
        {"Seek", {"int64:-10000000"}, "seekBy", -10s},
        {"Seek", {"int64:10000000"}, "seekBy", 10s},
        {"SetPosition", {track, "int64:30000000"}, "seek", 30s},
        {"SetPosition", {"objpath:/org/vorlan/track/other", "int64:30000000"}, nullptr, {}},
        {"SetPosition", {track, "int64:99000000"}, nullptr, {}}, // beyond the end
        {"SetPosition", {track, "int64:-1"}, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + c.args.join(" ").toStdString());
        QStringList fired;
        std::chrono::milliseconds value{};
        // Declared after the variables the lambdas capture, so it is destroyed before them and
        // takes the connections with it. Without it, handlers from earlier rounds would still fire
        // into variables that are gone.
        QObject context;
        QObject::connect(session.get(), &platform::MediaSession::playRequested, &context,
                         [&] { fired << "play"; });
        QObject::connect(session.get(), &platform::MediaSession::pauseRequested, &context,
                         [&] { fired << "pause"; });
        QObject::connect(session.get(), &platform::MediaSession::playPauseRequested, &context,
                         [&] { fired << "playPause"; });
        QObject::connect(session.get(), &platform::MediaSession::stopRequested, &context,
                         [&] { fired << "stop"; });
        QObject::connect(session.get(), &platform::MediaSession::nextRequested, &context,
                         [&] { fired << "next"; });
        QObject::connect(session.get(), &platform::MediaSession::previousRequested, &context,
                         [&] { fired << "previous"; });
        QObject::connect(session.get(), &platform::MediaSession::seekRequested, &context, [&](auto p) {
            fired << "seek";
            value = p;
        });
        QObject::connect(session.get(), &platform::MediaSession::seekByRequested, &context, [&](auto p) {
            fired << "seekBy";
            value = p;
        });
        ASSERT_TRUE(callFromOutside(QString(kPlayer) + "." + c.method, c.args)) << lastOutput.toStdString();
        settle();
        // Comparing the whole list also catches a second request fired by the same call.
        if (c.expected) {
            EXPECT_EQ(fired, QStringList{c.expected});
            EXPECT_EQ(value, c.value);
        } else {
            EXPECT_TRUE(fired.isEmpty()) << fired.join(",").toStdString();
        }
    }
}

// Writing a property only asks the app for a change. Numbers out of range are pulled to the
// nearest limit, 0.5 to 2 for the rate and 0 to 1 for the volume, while an unknown loop name is
// dropped.
TEST_F(MprisMediaSessionTest, RateAndLoopStatusAreSetFromOutside) {
    test::runTask(session->setMediaItem(fatiha()));
    session->setPlaybackState(playingAt(20s));
    using Loop = platform::AudioPlayer::LoopMode;
    const struct {
        const char *property;
        const char *value;    // as dbus-send writes a variant
        const char *expected; // the request that must follow, with its value, or none
    } cases[] = {
        {"Rate", "variant:double:1.25", "rate 1.25"},
        {"Rate", "variant:double:3.0", "rate 2"}, // clamped to MaximumRate
        {"Rate", "variant:double:0.1", "rate 0.5"},
        {"Rate", "variant:double:0.0", "pause"}, // as though Pause were called
        {"LoopStatus", "variant:string:Track", "loop One"},
        {"LoopStatus", "variant:string:Playlist", "loop All"},
        {"LoopStatus", "variant:string:None", "loop Off"},
        {"LoopStatus", "variant:string:Shuffle", nullptr},
        {"Volume", "variant:double:0.5", "volume 0.5"},
        {"Volume", "variant:double:1.7", "volume 1"},
        {"Volume", "variant:double:-0.2", "volume 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.value);
        QStringList fired;
        QObject context;
        // arg() prints a double in its shortest form, so a rate of 2.0 is recorded as 2, which is
        // how the expected strings are written.
        QObject::connect(session.get(), &platform::MediaSession::rateRequested, &context,
                         [&](double rate) { fired << QStringLiteral("rate %1").arg(rate); });
        QObject::connect(session.get(), &platform::MediaSession::loopModeRequested, &context, [&](Loop mode) {
            // Indexed by the enum's value, so the names must stay in the order of LoopMode.
            static const char *const names[] = {"Off", "One", "All"};
            fired << QStringLiteral("loop ") + QString::fromLatin1(names[int(mode)]);
        });
        QObject::connect(session.get(), &platform::MediaSession::pauseRequested, &context,
                         [&] { fired << "pause"; });
        QObject::connect(session.get(), &platform::MediaSession::volumeRequested, &context,
                         [&](double volume) { fired << QStringLiteral("volume %1").arg(volume); });
        ASSERT_TRUE(callFromOutside(
            "org.freedesktop.DBus.Properties.Set",
            {QStringLiteral("string:") + kPlayer, QStringLiteral("string:") + c.property, c.value}))
            << lastOutput.toStdString();
        settle();
        EXPECT_EQ(fired, c.expected ? QStringList{c.expected} : QStringList());
    }
    // What is shown stays what the app publishes.
    EXPECT_EQ(property(kPlayer, "Rate").toDouble(), 1.0);
    EXPECT_EQ(property(kPlayer, "LoopStatus").toString(), "None");
    EXPECT_EQ(property(kPlayer, "Volume").toDouble(), 1.0);

    // The volume the app applies is shown and announced.
    const qsizetype before = watcher.changes.size();
    auto quieter = playingAt(20s);
    quieter.volume = 0.5;
    session->setPlaybackState(quieter);
    ASSERT_TRUE(test::waitUntil([&] { return watcher.namesSince(before).contains("Volume"); }));
    EXPECT_EQ(watcher.changes.last().changed.value("Volume").toDouble(), 0.5);
    EXPECT_EQ(property(kPlayer, "Volume").toDouble(), 0.5);
}

// playerctl, a client none of us wrote, reads and drives the session under the app's own name.
TEST_F(MprisMediaSessionTest, PlayerctlReadsAndDrivesTheSession) {
    if (QStandardPaths::findExecutable("playerctl").isEmpty())
        GTEST_SKIP() << "playerctl is not installed (scripts/apt-packages.txt lists it)";
    const QString name = QString::fromLatin1(MprisMediaSession::kDefaultService);
    // Needs a connection of its own: the fixture's session already occupies the MPRIS object path
    // on serviceBus, and a path holds one object per connection.
    MprisMediaSession app(name, bus.connect(), cache.path(), &databases);
    test::runTask(app.configure({}));
    PropertiesWatcher appWatcher;
    ASSERT_TRUE(observer.connect(name, kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                 &appWatcher, SLOT(onChanged(QString, QVariantMap, QStringList))));

    // Runs playerctl to its end and returns what it printed. It uses EXPECT because ASSERT returns
    // without a value, which a function returning a string can't do.
    const auto playerctl = [&](const QStringList &args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points playerctl at the private bus; with the inherited address it would look for
        // players on the desktop's own bus.
        env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        process.setProcessEnvironment(env);
        // playerctl names a player by what follows the common MPRIS prefix, hence the last dotted
        // part of the service name.
        process.start("playerctl", QStringList{"--player=" + name.section('.', -1)} + args);
        EXPECT_TRUE(test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15s));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 0) << args.join(' ').toStdString() << ": " << err.toStdString();
        return out;
    };

    // As the app publishes them: playing offers pause only, paused offers play only.
    const auto shownAs = [](bool playing) {
        auto state = playingAt(12s);
        state.playing = playing;
        state.controls.play = !playing;
        state.controls.pause = playing;
        return state;
    };
    // The second round reuses the session and adds artwork, which shows that mpris:artUrl is
    // listed only when there is a picture.
    for (const bool withArtwork : {false, true}) {
        SCOPED_TRACE(withArtwork ? "with artwork" : "without artwork");
        platform::MediaItem item = fatiha();
        if (withArtwork) {
            const QString art = cache.file("art.png");
            QFile file(art);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(pngBytes(8, 8));
            // Closing flushes the picture to disk before the session is told about it.
            file.close();
            item.artUri = QUrl::fromLocalFile(art);
        }
        test::runTask(app.setMediaItem(item));
        app.setPlaybackState(shownAs(true));

        const QString table = playerctl({"metadata"});
        for (const char *line : {"xesam:title", "Al-Fatiha", "xesam:album", "Full Surah", "xesam:artist",
                                 "Mishary Alafasy", "mpris:length", "45000000", "mpris:trackid"})
            EXPECT_TRUE(table.contains(QString::fromUtf8(line))) << line << " in\n" << table.toStdString();
        EXPECT_EQ(table.contains("mpris:artUrl"), withArtwork) << table.toStdString();
        EXPECT_EQ(playerctl({"metadata", "--format", "{{artist}} - {{title}}"}).trimmed(),
                  "Mishary Alafasy - Al-Fatiha");
        EXPECT_EQ(playerctl({"status"}).trimmed(), "Playing");
        app.setPlaybackState(shownAs(false));
        // Metadata has to stay readable while paused, when the pause control is off and play is
        // on.
        EXPECT_TRUE(playerctl({"metadata"}).contains("Al-Fatiha"));
    }

    // Collects every request, so the check below also fails if one command asks twice.
    QList<double> asked;
    QObject::connect(&app, &platform::MediaSession::volumeRequested, &app,
                     [&](double volume) { asked.append(volume); });
    playerctl({"volume", "0.5"});
    ASSERT_TRUE(test::waitUntil([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, QList<double>{0.5});
    // The app applies it and publishes it back.
    auto quieter = shownAs(true);
    quieter.volume = 0.5;
    app.setPlaybackState(quieter);
    // Waits for the announcement before starting playerctl again, so the value it reads is the new
    // one.
    ASSERT_TRUE(test::waitUntil([&] { return appWatcher.namesSince(0).contains("Volume"); }));
    EXPECT_EQ(playerctl({"volume"}).trimmed().toDouble(), 0.5);
}

// Starts each case at 20 s of a 45 s track. An offset of 30 s would reach 50 s, past the end, and
// turns into a request for the next track if there is one; 20 s reaches 40 s and stays a seek.
TEST_F(MprisMediaSessionTest, SeekingPastTheEndGoesToTheNextTrack) {
    test::runTask(session->setMediaItem(fatiha())); // 45 s long
    // Offsets are microseconds and the expected text is in milliseconds. A seek is passed on
    // whole, even when it would end outside the track: -30 s from 20 s is still -30000. The
    // smallest 64-bit value divided by 1000 drops its fraction, giving -9223372036854775.
    const struct {
        const char *offset;
        bool canGoNext;
        const char *expected;
    } cases[] = {
        {"int64:30000000", true, "next"},
        {"int64:30000000", false, "seekBy 30000"}, // no next: the seek stops at the end
        {"int64:20000000", true, "seekBy 20000"},  // inside the track
        {"int64:-30000000", true, "seekBy -30000"},
        // A controller may send any offset: the farthest ones must not wrap round.
        {"int64:9223372036854775807", true, "next"},
        {"int64:-9223372036854775808", true, "seekBy -9223372036854775"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.offset) + (c.canGoNext ? " with next" : " without next"));
        auto state = playingAt(20s);
        state.playing = false; // the position stays where it was reported
        state.controls.next = c.canGoNext;
        session->setPlaybackState(state);
        QStringList fired;
        QObject context;
        QObject::connect(session.get(), &platform::MediaSession::nextRequested, &context,
                         [&] { fired << "next"; });
        QObject::connect(
            session.get(), &platform::MediaSession::seekByRequested, &context,
            [&](std::chrono::milliseconds by) { fired << QStringLiteral("seekBy %1").arg(by.count()); });
        ASSERT_TRUE(callFromOutside(QString(kPlayer) + ".Seek", {c.offset})) << lastOutput.toStdString();
        settle();
        EXPECT_EQ(fired, QStringList{c.expected});
    }
}

// The calls themselves still succeed on the bus; being unavailable shows only in the absence of a
// request.
TEST_F(MprisMediaSessionTest, ControlsThatAreNotAvailableDoNothing) {
    test::runTask(session->setMediaItem(fatiha()));
    auto state = playingAt(5s);
    // An empty initializer switches every control off.
    state.controls = {};
    session->setPlaybackState(state);
    int requests = 0;
    for (auto signal : {&platform::MediaSession::playRequested, &platform::MediaSession::pauseRequested,
                        &platform::MediaSession::playPauseRequested, &platform::MediaSession::nextRequested,
                        &platform::MediaSession::previousRequested})
        QObject::connect(session.get(), signal, [&] { ++requests; });
    // Connected apart from the others because its signal carries an argument, so its pointer has a
    // different type and can't join the list.
    QObject::connect(session.get(), &platform::MediaSession::seekByRequested, [&] { ++requests; });
    for (const char *method : {"Play", "Pause", "PlayPause", "Next", "Previous"})
        ASSERT_TRUE(callFromOutside(QString(kPlayer) + "." + method)) << lastOutput.toStdString();
    ASSERT_TRUE(callFromOutside(QString(kPlayer) + ".Seek", {"int64:5000000"}));
    settle();
    EXPECT_EQ(requests, 0);
}

// A picture is downloaded for the first item that names it and then served from disk, across items
// and sessions. An address that gives no picture leaves the item published without artwork.
TEST_F(MprisMediaSessionTest, RemoteArtworkIsFetchedOnceAndShownFromTheCache) {
    test::FakeHttpServer server;
    server.on("GET", "/art/cover.png", test::FakeResponse::text(200, pngBytes(1280, 720), "image/png"));
    server.on("GET", "/art/missing.png", test::FakeResponse::text(404, "not here"));
    server.on("GET", "/art/page.png", test::FakeResponse::text(200, "<html>no picture</html>", "text/html"));
    platform::MediaSessionConfig config;
    config.artDownscaleSize = QSize(512, 512);
    // Configuring a session that already runs is allowed and puts the new picture size into
    // effect.
    test::runTask(session->configure(config));

    platform::MediaItem item = fatiha();
    item.artUri = server.url("/art/cover.png");
    test::runTask(session->setMediaItem(item));
    const QUrl shown = session->shownArtUrl();
    ASSERT_TRUE(shown.isLocalFile()) << shown.toString().toStdString();
    EXPECT_TRUE(shown.toLocalFile().startsWith(cache.path()));
    EXPECT_EQ(metadata().value("mpris:artUrl").toString(), shown.toString());
    // The picture is fitted into the 512 by 512 box with its proportions kept: 512 / 1280 is 0.4,
    // and 720 * 0.4 is 288.
    EXPECT_EQ(QImage(shown.toLocalFile()).size(), QSize(512, 288));

    // Another item, and a new session over the same cache, reuse the file.
    item.id = "second";
    test::runTask(session->setMediaItem(item));
    // The first session is gone before the second exists, so the reuse can't come from anything it
    // held in memory.
    session.reset();
    MprisMediaSession later(service, serviceBus, cache.path(), &databases);
    // This session is never configured; it takes items and finds artwork without being on the bus.
    test::runTask(later.setMediaItem(item));
    EXPECT_EQ(later.shownArtUrl(), shown);
    // Three items were set with this address, by two sessions, for one request.
    EXPECT_EQ(server.count("/art/cover.png"), 1);
    auto index = databases.open(cache.file("media_artwork.sqlite"));
    EXPECT_EQ(index->select("SELECT url FROM artwork WHERE url = ?", {item.artUri.toString()}).size(), 1);

    // One address answers with an error status, the other with status 200 and a page that is no
    // image. Either way the task ends normally and the title is kept.
    for (const char *path : {"/art/missing.png", "/art/page.png"}) {
        item.artUri = server.url(path);
        test::runTask(later.setMediaItem(item));
        EXPECT_TRUE(later.shownArtUrl().isEmpty()) << path;
        EXPECT_EQ(later.mediaItem()->title, "Al-Fatiha");
    }
    // A scheme other than HTTP is treated like a failed download: no artwork and no exception.
    item.artUri = QUrl("ftp://example.invalid/art.png");
    test::runTask(later.setMediaItem(item));
    EXPECT_TRUE(later.shownArtUrl().isEmpty());
}

TEST_F(MprisMediaSessionTest, ItemsAskingForTheSameArtworkAtOnceShareOneDownload) {
    test::FakeHttpServer server;
    server.on("GET", "/shared.png",
              test::FakeResponse::text(200, pngBytes(64, 64), "image/png").withDelay(300));
    platform::MediaItem first = fatiha();
    first.artUri = server.url("/shared.png");
    platform::MediaItem second = first;
    second.id = "second";
    // Left unawaited, so its download is still held back by the server's delay when the second
    // item asks for the same address.
    auto older = session->setMediaItem(first);
    test::runTask(session->setMediaItem(second));
    // Awaiting the older task last lets it finish after the newer one was shown; the checks below
    // prove it did not take the item back.
    test::runTask(std::move(older));
    EXPECT_EQ(server.count("/shared.png"), 1);
    EXPECT_EQ(session->mediaItem()->id, "second");
    EXPECT_TRUE(session->shownArtUrl().isLocalFile());
    EXPECT_TRUE(QFile::exists(session->shownArtUrl().toLocalFile()));
}

// File names read from the index are not taken at their word: an entry that leads out of the
// artwork directory is passed over and the picture is fetched again.
TEST_F(MprisMediaSessionTest, AnIndexEntryPointingOutsideTheCacheIsNotShown) {
    test::FakeHttpServer server;
    server.on("GET", "/cover.png", test::FakeResponse::text(200, pngBytes(64, 64), "image/png"));
    platform::MediaItem item = fatiha();
    item.artUri = server.url("/cover.png");
    test::runTask(session->setMediaItem(item));
    ASSERT_TRUE(session->shownArtUrl().isLocalFile());

    test::TempDir elsewhere;
    const QString outside = elsewhere.file("outside.png");
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(outside));
    // The index stores addresses fully encoded, so the key has to be written the same way or the
    // updates would match no row.
    const QString key = item.artUri.toString(QUrl::FullyEncoded);
    auto index = databases.open(cache.file("media_artwork.sqlite"));
    // Tries both ways out of the directory, a relative path that climbs with .. and an absolute
    // one.
    for (const QString &stored : {QDir(cache.file("media_artwork")).relativeFilePath(outside), outside}) {
        SCOPED_TRACE(stored.toStdString());
        index->execute("UPDATE artwork SET file = ? WHERE url = ?", {stored, key});
        // A new id makes this a different item, so its artwork is looked up again.
        item.id += "+";
        test::runTask(session->setMediaItem(item));
        const QFileInfo shown(session->shownArtUrl().toLocalFile());
        // Canonical paths resolve links and .. parts, so the comparison is between real
        // directories and not spellings.
        EXPECT_EQ(shown.canonicalPath(), QFileInfo(cache.file("media_artwork")).canonicalFilePath());
        EXPECT_NE(shown.canonicalFilePath(), QFileInfo(outside).canonicalFilePath());
    }
    // One download for the first item and one for each of the two altered entries.
    EXPECT_EQ(server.count("/cover.png"), 3);
}

// The slow item's artwork arrives after a newer item has been set, and must not bring the old item
// back.
TEST_F(MprisMediaSessionTest, TheNewestItemWinsWhileArtworkIsFetched) {
    test::FakeHttpServer server;
    server.on("GET", "/slow.png",
              test::FakeResponse::text(200, pngBytes(64, 64), "image/png").withDelay(300));
    platform::MediaItem slow = fatiha();
    slow.artUri = server.url("/slow.png");
    platform::MediaItem quick = fatiha();
    quick.id = "quick";
    quick.title = "Al-Baqarah";
    auto first = session->setMediaItem(slow);
    // This item has no artwork, so it can finish while the first still waits for the server.
    test::runTask(session->setMediaItem(quick));
    // The late result has to be in before the checks; otherwise they would pass without testing
    // it.
    test::runTask(std::move(first));
    EXPECT_EQ(session->mediaItem()->title, "Al-Baqarah");
    EXPECT_EQ(metadata().value("xesam:title").toString(), "Al-Baqarah");
}

TEST_F(MprisMediaSessionTest, ASecondSessionCannotTakeATakenName) {
    // Uses the observer's connection because the name is held by serviceBus, and the conflict
    // needs a different owner.
    MprisMediaSession second(service, observer, cache.path(), &databases);
    try {
        test::runTask(second.configure({}));
        FAIL() << "the name was taken twice";
    } catch (const platform::PlatformError &error) {
        EXPECT_EQ(error.code(), "name_taken");
    }
    // A connection name that was never registered gives a disconnected object, so configure must
    // fail for want of a bus rather than for a taken name.
    MprisMediaSession offline(service, QDBusConnection(QString("vorlan-no-such-connection")), cache.path(),
                              &databases);
    EXPECT_THROW(test::runTask(offline.configure({})), platform::PlatformError);
}

} // namespace
} // namespace vorlan::plugins

#include "mpris_media_session_test.moc"
