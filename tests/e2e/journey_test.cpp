// The real executable in a real X window, driven from outside as a user and the desktop would:
// pointer clicks, the media keys' D-Bus interface, a notification click and a second start.
// Everything it reaches is the test's own: an X server, a session bus with a notification server,
// the development backend on the app's first local address, a stand-in for systemctl, and a
// closed loopback port as the proxy of every outside (https) host.

#include "app_process.h"
#include "artifacts.h"
#include "fake_notification_server.h"
#include "harness_report.h"
#include "private_session_bus.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <iostream>
#include <memory>
#include <optional>

namespace vorlan::test {
namespace {

using namespace std::chrono_literals;

const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.vorlan");
constexpr quint16 kBackendPort = 3000; // the app's first local development address

// A loopback port with nothing listening: taken and released, so the kernel refuses connections.
quint16 closedLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 1;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The development backend as `make dev-backend` runs it, stopped with the test.
class DevBackend {
public:
    DevBackend() {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(VORLAN_NODE),
                        {QStringLiteral(VORLAN_SOURCE_DIR "/tools/dev-backend/server.mjs"),
                         QStringLiteral("--port"), QString::number(kBackendPort)});
        m_process.waitForStarted(10000);
    }
    ~DevBackend() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool waitUntilListening() {
        return waitUntil([&] { return log().contains(QLatin1String("listening on")) || !running(); }, 20s) &&
               running();
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    QString log() {
        m_log += QString::fromUtf8(m_process.readAll());
        return m_log;
    }

private:
    QProcess m_process;
    QString m_log;
};

// What the app's harness hook reports: the location and where its named items are.
using Report = HarnessReport;

class Journey : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
        ASSERT_TRUE(display.isValid()) << display.error().toStdString();
        observer = bus.connect();
        ASSERT_TRUE(notifications.serve(observer, QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(scratch.isValid());

        // A port someone else serves would answer in place of the backend.
        QTcpServer free;
        ASSERT_TRUE(free.listen(QHostAddress::LocalHost, kBackendPort))
            << "127.0.0.1:" << kBackendPort << " is taken; stop what listens there (make dev-backend?)";
        free.close();
        backend = std::make_unique<DevBackend>();
        ASSERT_TRUE(backend->waitUntilListening()) << backend->log().toStdString();

        writeTool("systemctl", "echo \"systemctl $*\" >> \"$(dirname \"$0\")/calls\"\nexit 0\n");
        QDir().mkpath(scratch.filePath("harness"));
        QDir().mkpath(scratch.filePath("home"));
        QDir().mkpath(scratch.filePath("runtime"));
        QFile::setPermissions(scratch.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void TearDown() override {
        if (testing::Test::HasFailure()) {
            std::cerr << "--- app output\n"
                      << app.output().toStdString() << "--- backend\n"
                      << (backend ? backend->log().toStdString() : std::string()) << "--- "
                      << display.serverReport().toStdString();
        }
    }

    // Every start shares the home, the folders, the bus and the display of this test.
    void prepare(AppProcess &process) {
        process.setEnvironment("HOME", scratch.filePath("home"));
        process.setEnvironment("XDG_RUNTIME_DIR", scratch.filePath("runtime"));
        process.setEnvironment("PATH",
                               scratch.filePath("bin") + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        const QString proxy = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());
        for (const char *name : {"https_proxy", "HTTPS_PROXY"})
            process.setEnvironment(name, proxy);
        process.setEnvironment("no_proxy", "127.0.0.1,localhost");
        process.setEnvironment("NO_PROXY", "127.0.0.1,localhost");
        process.setEnvironment("QT_QUICK_BACKEND", "software");
        process.setEnvironment("VORLAN_HARNESS_DIR", scratch.filePath("harness"));
        process.setEnvironment("VORLAN_HARNESS_ITEMS",
                               "dockItem0,dockItem1,dockItem2,dockItem3,dockItem4,playSurah_1,homeScroller");
    }

    void writeTool(const char *name, const char *body) {
        QDir().mkpath(scratch.filePath("bin"));
        QFile file(scratch.filePath(QStringLiteral("bin/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!/bin/sh\n") + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    std::optional<Report> report() { return readHarnessReport(scratch.filePath("harness/state.json")); }

    bool waitForReport(const std::function<bool(const Report &)> &condition,
                       std::chrono::milliseconds bound) {
        return waitUntil(
            [&] {
                const std::optional<Report> r = report();
                return r && condition(*r);
            },
            bound);
    }

    bool waitForLocation(const QString &location, std::chrono::milliseconds bound = 20s) {
        return waitForReport([&](const Report &r) { return !r.intro && r.location == location; }, bound);
    }

    // Asks the hook for a picture of the window, kept as a CI artefact.
    void screenshot(const QString &name) {
        const QString path = test::artifactsDir() + QStringLiteral("/e2e-%1.png").arg(name);
        QFile::remove(path);
        {
            QFile request(scratch.filePath("harness/shot.part"));
            ASSERT_TRUE(request.open(QIODevice::WriteOnly));
            request.write(path.toUtf8());
        }
        QFile::rename(scratch.filePath("harness/shot.part"), scratch.filePath("harness/shot"));
        EXPECT_TRUE(waitUntil([&] { return !QFile::exists(scratch.filePath("harness/shot")); }, 15s))
            << name.toStdString();
        EXPECT_TRUE(QFile::exists(path)) << name.toStdString();
    }

    bool click(const QString &item) {
        const std::optional<Report> r = report();
        if (!r || !r->items.contains(item))
            return false;
        const QPoint at = display.originOf(display.shownAppWindow()) + r->items.value(item).center();
        return display.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                QStringLiteral("click"), QStringLiteral("1")});
    }

    // Scrolls the home screen with the wheel until the item lies wholly inside the window.
    bool scrollIntoView(const QString &item) {
        for (int turn = 0; turn < 60; ++turn) {
            const std::optional<Report> r = report();
            if (r && r->items.contains(item)) {
                const QRect rect = r->items.value(item);
                if (rect.top() >= 0 && rect.bottom() < r->size.height() - 200)
                    return true;
            }
            if (!r || !r->items.contains(QStringLiteral("homeScroller")))
                return false;
            const QRect before = r->items.value(item);
            const QPoint at = display.originOf(display.shownAppWindow()) +
                              r->items.value(QStringLiteral("homeScroller")).center();
            display.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                             QStringLiteral("click"), QStringLiteral("5")});
            // The next step starts once the page has moved (or could not move further).
            waitForReport([&](const Report &now) { return now.items.value(item) != before; }, 2s);
        }
        return false;
    }

    QString mpris(const QString &property) {
        return toolOutput(QStringLiteral("gdbus"),
                          {QStringLiteral("call"), QStringLiteral("--address"), bus.address(),
                           QStringLiteral("--dest"), kMpris, QStringLiteral("--object-path"),
                           QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("--method"),
                           QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                           QStringLiteral("org.mpris.MediaPlayer2.Player"), property});
    }

    std::optional<qint64> position() {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral(R"(int64 (\d+))")).match(mpris("Position"));
        return m.hasMatch() ? std::optional<qint64>(m.captured(1).toLongLong()) : std::nullopt;
    }

    bool webEngineLoaded() {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.pid()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
    }

    // What a window manager sends when the user closes the window.
    bool requestClose(const QString &id) {
        Display *x = XOpenDisplay(display.name().toLatin1().constData());
        if (!x)
            return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(id.toULong(nullptr, 16));
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        const Status sent = XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
        XFlush(x);
        XCloseDisplay(x);
        return sent != 0;
    }

    PrivateSessionBus bus;
    VirtualDisplay display{QSize(1920, 1080)};
    QDBusConnection observer{QString()};
    FakeNotificationServer notifications;
    QTemporaryDir scratch;
    std::unique_ptr<DevBackend> backend;
    AppProcess app{bus.address(), display.name()};
};

TEST_F(Journey, ThroughTheShellPlaybackAnAnnouncementASecondStartAndTheClose) {
    prepare(app);
    ASSERT_TRUE(app.start());

    // The intro, then the shell at home.
    ASSERT_TRUE(waitForReport([](const Report &r) { return r.intro; }, 60s)) << "the intro never showed";
    screenshot("01-intro");
    ASSERT_TRUE(waitForLocation("/", 60s)) << "the shell never showed";
    screenshot("02-shell");
    EXPECT_FALSE(webEngineLoaded()) << "the web view's engine is loaded before anything needs it";
    const QString window = display.shownAppWindow();
    ASSERT_FALSE(window.isEmpty());
    // The launcher ties the window to the desktop entry by its class, and shows the window's icon.
    auto windowProperty = [&](const char *name) {
        return toolOutput(QStringLiteral("xprop"),
                          {QStringLiteral("-display"), display.name(), QStringLiteral("-id"), window,
                           QString::fromLatin1(name)});
    };
    QFile entry(QStringLiteral(VORLAN_BUILD_DIR "/host/com.tesk.vorlan.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString wmClass = QString::fromUtf8(entry.readAll())
                                .section(QLatin1String("StartupWMClass="), 1)
                                .section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(windowProperty("WM_CLASS").trimmed().endsWith(QStringLiteral(", \"%1\"").arg(wmClass)))
        << windowProperty("WM_CLASS").toStdString() << " for StartupWMClass=" << wmClass.toStdString();
    // Every size drawn for the entry, though the icon reads each only once the platform asks; xprop
    // shows them up to 128 px.
    const QString icons = windowProperty("_NET_WM_ICON");
    for (const int size : {16, 32, 48, 64, 128})
        EXPECT_TRUE(icons.contains(QStringLiteral("Icon (%1 x %1)").arg(size)))
            << "no _NET_WM_ICON of " << size;

    // The five dock tabs, by pointer, home last.
    const struct {
        const char *item;
        const char *location;
        const char *shot;
    } tabs[] = {{"dockItem1", "/quran", "03-tab-quran"},
                {"dockItem2", "/surahs", "04-tab-listen"},
                {"dockItem3", "/reciters", "05-tab-reciters"},
                {"dockItem4", "/library", "06-tab-library"},
                {"dockItem0", "/", "07-tab-home"}};
    for (const auto &tab : tabs) {
        ASSERT_TRUE(click(tab.item)) << tab.item;
        EXPECT_TRUE(waitForLocation(tab.location)) << tab.item << " did not open " << tab.location << ", at "
                                                   << (report() ? report()->location.toStdString() : "?");
        screenshot(tab.shot);
    }

    // Surah 1 from its tile on the home screen, with the backend's reciter.
    ASSERT_TRUE(waitForLocation("/"));
    ASSERT_TRUE(waitForReport([](const Report &r) { return r.items.contains("playSurah_1"); }, 30s))
        << "no play button on surah 1's tile";
    ASSERT_TRUE(scrollIntoView("playSurah_1"));
    ASSERT_TRUE(click("playSurah_1"));

    // The media keys' side: playing, with what is playing and a position that moves.
    EXPECT_TRUE(waitUntil([&] { return mpris("PlaybackStatus").contains("'Playing'"); }, 30s))
        << mpris("PlaybackStatus").toStdString();
    screenshot("08-playing");
    const QString metadata = mpris("Metadata");
    for (const char *key : {"xesam:title", "xesam:artist", "mpris:artUrl"})
        EXPECT_TRUE(metadata.contains(QLatin1String(key))) << key << " missing in " << metadata.toStdString();
    EXPECT_TRUE(metadata.contains(QLatin1String("Development Reciter"))) << metadata.toStdString();
    const std::optional<qint64> first = position();
    ASSERT_TRUE(first.has_value()) << mpris("Position").toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::optional<qint64> now = position();
            return now && *now > *first;
        },
        10s))
        << "the position stayed at " << *first;

    // The backend's announcement arrives as a notification; its default action opens its place.
    std::optional<FakeNotificationServer::Shown> announced;
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto &shown : notifications.shown) {
                if (shown.summary == QLatin1String("Library"))
                    announced = shown;
            }
            return announced.has_value();
        },
        40s));
    if (announced) {
        EXPECT_EQ(announced->hints.value("desktop-entry").toString(), "com.tesk.vorlan");
        notifications.click(announced->id);
        EXPECT_TRUE(waitForLocation("/library"));
        screenshot("09-announcement");
    }

    // A second start hands its place to this window and leaves.
    AppProcess second(bus.address(), display.name());
    prepare(second);
    ASSERT_TRUE(second.start({QStringLiteral("--open"), QStringLiteral("/prayer-times")}));
    EXPECT_TRUE(second.waitForExit(30s)) << second.output().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.output().toStdString();
    EXPECT_TRUE(waitForLocation("/prayer-times"));
    screenshot("10-second-start");
    EXPECT_FALSE(webEngineLoaded());

    // Closing the window ends the app.
    ASSERT_TRUE(requestClose(window));
    ASSERT_TRUE(app.waitForExit(30s)) << "the window's close request did not end the app";
    EXPECT_FALSE(app.crashed());
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(backend->log().contains(QLatin1String("GET /audio/001.wav"))) << backend->log().toStdString();
}

} // namespace
} // namespace vorlan::test
