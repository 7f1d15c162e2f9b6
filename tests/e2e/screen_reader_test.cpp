// The real executable in a real X window as a screen reader meets it: the accessibility bus of the
// desktop (at-spi-bus-launcher on a session bus of the test's own) and the tree that AT-SPI gives a
// client, read with pyatspi. The app runs in a network namespace of its own, so it is offline.

#include "app_process.h"
#include "harness_report.h"
#include "private_session_bus.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace vorlan::test {
namespace {

using namespace std::chrono_literals;

// What the playlist request answers offline for a recitation that was never saved.
const QString kNotSaved = QStringLiteral(
    "This recitation is not saved offline yet. Play it once while connected to keep it on your device.");

struct Node {
    int depth = 0;
    QString role;
    QString name;
    QStringList states;
    // A scroll bar's least, current and greatest value.
    QList<double> value;
};
using Tree = QList<Node>;

// What the app's harness hook reports: the location, where its named items are, and every text
// it draws inside the window.
using Report = HarnessReport;

class ScreenReader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
        ASSERT_TRUE(display.isValid()) << display.error().toStdString();
        ASSERT_TRUE(scratch.isValid());
        // The app runs in a network namespace of its own, where nothing answers: other runs on
        // this machine may serve the backend's local addresses.
        if (toolOutput(QStringLiteral("unshare"),
                       {QStringLiteral("--net"), QStringLiteral("echo"), QStringLiteral("isolated")})
                .trimmed() != QLatin1String("isolated"))
            GTEST_SKIP() << "No network namespace can be made here.";
        QDir().mkpath(scratch.filePath("harness"));
        QDir().mkpath(scratch.filePath("runtime"));
        QFile::setPermissions(scratch.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // The desktop's accessibility bus, announced on this test's session bus.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        env.insert("DISPLAY", display.name());
        env.insert("XDG_RUNTIME_DIR", scratch.filePath("runtime"));
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::MergedChannels);
        launcher.start(QStringLiteral(VORLAN_ATSPI_BUS_LAUNCHER), {QStringLiteral("--launch-immediately")});
        ASSERT_TRUE(launcher.waitForStarted(10000)) << launcher.errorString().toStdString();
        QDBusConnection observer = bus.connect();
        ASSERT_TRUE(waitUntil([&] { return nameOwned(observer, QStringLiteral("org.a11y.Bus")); }, 20s))
            << QString::fromLocal8Bit(launcher.readAll()).toStdString();

        app.setProgram(QStringLiteral("unshare"));
        app.setEnvironment("XDG_RUNTIME_DIR", scratch.filePath("runtime"));
        app.setEnvironment("QT_QUICK_BACKEND", "software");
        app.setEnvironment("LANG", "en_US.UTF-8");
        app.setEnvironment("LANGUAGE", "en_US");
        app.setEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        app.setEnvironment("VORLAN_HARNESS_DIR", scratch.filePath("harness"));
        app.setEnvironment("VORLAN_HARNESS_ITEMS",
                           "dockItem0,dockItem1,dockItem2,dockItem3,dockItem4,playSurah_1,homeScroller");
    }

    void TearDown() override {
        if (HasFailure())
            std::cerr << "--- app output\n" << app.output().toStdString() << "--- last tree\n" << lastDump;
        app.terminate();
        if (launcher.state() != QProcess::NotRunning) {
            launcher.terminate();
            if (!launcher.waitForFinished(5000))
                launcher.kill();
            launcher.waitForFinished(5000);
        }
    }

    std::optional<Report> report() { return readHarnessReport(scratch.filePath("harness/state.json")); }

    // Waits until the app shows `location` with every one of `texts` drawn.
    std::optional<Report> waitForScreen(const QString &location, const QStringList &texts = {}) {
        std::optional<Report> shown;
        waitUntil(
            [&] {
                shown = report();
                if (!shown || shown->intro || shown->location != location)
                    return false;
                for (const QString &text : texts)
                    if (!shown->texts.contains(text))
                        return false;
                return true;
            },
            60s);
        if (!shown || shown->location != location)
            ADD_FAILURE() << "never at " << location.toStdString() << ", at "
                          << (shown ? shown->location.toStdString() : "?");
        else if (!std::all_of(texts.begin(), texts.end(),
                              [&](const QString &t) { return shown->texts.contains(t); }))
            ADD_FAILURE() << location.toStdString() << " drew " << shown->texts.join(" | ").toStdString();
        return shown;
    }

    bool pointerAt(const QString &item, const QString &button) {
        const std::optional<Report> r = report();
        if (!r || !r->items.contains(item))
            return false;
        const QPoint at = display.originOf(display.shownAppWindow()) + r->items.value(item).center();
        return display.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                QStringLiteral("click"), button});
    }

    bool click(const QString &item) { return pointerAt(item, QStringLiteral("1")); }

    // Wheels the home page down until the item lies inside the window, above the dock.
    bool scrollIntoView(const QString &item) {
        for (int turn = 0; turn < 60; ++turn) {
            const std::optional<Report> r = report();
            if (r && r->items.contains(item) && r->items.value(item).top() >= 0 &&
                r->items.value(item).bottom() < r->size.height() - 200)
                return true;
            const QRect before = r ? r->items.value(item) : QRect();
            if (!pointerAt(QStringLiteral("homeScroller"), QStringLiteral("5")))
                return false;
            waitUntil([&] { return report() && report()->items.value(item) != before; }, 2s);
        }
        return false;
    }

    // A second start hands its place to the running window and leaves.
    void openElsewhere(const QString &route) {
        AppProcess second(bus.address(), display.name());
        second.setEnvironment("XDG_RUNTIME_DIR", scratch.filePath("runtime"));
        ASSERT_TRUE(second.start({QStringLiteral("--open"), route}));
        EXPECT_TRUE(second.waitForExit(30s)) << second.output().toStdString();
    }

    Tree tree() {
        QProcess walker;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        env.remove("DISPLAY");
        env.remove("AT_SPI_BUS_ADDRESS");
        walker.setProcessEnvironment(env);
        walker.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(VORLAN_SOURCE_DIR "/tests/e2e/atspi_tree.py"), QString::number(app.pid())});
        // The app answers the walker from its own event loop, so this one only waits.
        if (!walker.waitForFinished(120000)) {
            walker.kill();
            walker.waitForFinished(5000);
        }
        const QByteArray out = walker.readAllStandardOutput();
        lastDump = out.left(20000).toStdString() + "\n" + walker.readAllStandardError().toStdString();
        Tree nodes;
        for (const QJsonValue &value : QJsonDocument::fromJson(out).array()) {
            const QJsonObject o = value.toObject();
            Node node;
            node.depth = o.value("depth").toInt();
            node.role = o.value("role").toString();
            node.name = o.value("name").toString();
            for (const QJsonValue &state : o.value("states").toArray())
                node.states << state.toString();
            for (const QJsonValue &v : o.value("value").toArray())
                node.value << v.toDouble();
            nodes << node;
        }
        return nodes;
    }

    static QStringList unread(const Tree &nodes, const QStringList &texts) {
        QStringList missing;
        for (const QString &text : texts) {
            // Static text or a heading, or the name of the control it labels.
            const bool read =
                std::any_of(nodes.begin(), nodes.end(), [&](const Node &n) { return n.name == text; });
            if (!read)
                missing << text;
        }
        return missing;
    }

    // The tree once every text the screen draws is in it; a text may change while data arrives.
    Tree readAloud(Report shown) {
        Tree nodes;
        QStringList missing = shown.texts;
        waitUntil(
            [&] {
                if (const std::optional<Report> now = report(); now && now->location == shown.location)
                    shown = *now;
                nodes = tree();
                missing = unread(nodes, shown.texts);
                return missing.isEmpty();
            },
            90s);
        EXPECT_TRUE(missing.isEmpty())
            << shown.location.toStdString()
            << " draws texts the tree lacks: " << missing.join(" | ").toStdString();
        return nodes;
    }

    static QList<Node> withRole(const Tree &nodes, const char *role) {
        QList<Node> out;
        for (const Node &n : nodes)
            if (n.role == QLatin1String(role))
                out << n;
        return out;
    }

    // Headings, scroll bars with names and values and, on a tab's own page, the dock's page tabs with that
    // one selected.
    void expectStructure(const Tree &nodes, const QString &screen, int selectedTab) {
        SCOPED_TRACE(screen.toStdString());
        EXPECT_FALSE(withRole(nodes, "heading").isEmpty());
        const QList<Node> tabs = withRole(nodes, "page tab");
        if (selectedTab >= 0) {
            EXPECT_EQ(withRole(nodes, "page tab list").size(), 1);
            ASSERT_EQ(tabs.size(), 5);
            for (int i = 0; i < tabs.size(); ++i) {
                EXPECT_FALSE(tabs[i].name.isEmpty());
                EXPECT_EQ(tabs[i].states.contains("selected"), i == selectedTab)
                    << tabs[i].name.toStdString();
            }
        }
        // A shown bar says where the view stands, inside a range that ends before the whole list.
        for (const Node &bar : withRole(nodes, "scroll bar")) {
            EXPECT_FALSE(bar.name.isEmpty());
            if (!bar.states.contains("visible"))
                continue;
            ASSERT_EQ(bar.value.size(), 3) << bar.name.toStdString();
            EXPECT_EQ(bar.value[0], 0);
            EXPECT_GE(bar.value[1], bar.value[0]);
            EXPECT_LE(bar.value[1], bar.value[2]);
            EXPECT_GT(bar.value[2], 0);
            EXPECT_LT(bar.value[2], 1);
        }
    }

    PrivateSessionBus bus;
    VirtualDisplay display{QSize(1600, 1000)};
    QTemporaryDir scratch;
    QProcess launcher;
    AppProcess app{bus.address(), display.name()};
    std::string lastDump;
};

TEST_F(ScreenReader, ReadsWhatEachScreenShows) {
    ASSERT_TRUE(
        app.start({QStringLiteral("--net"), QStringLiteral("--"), QStringLiteral(VORLAN_EXECUTABLE)}));

    // Home, with its surahs.
    std::optional<Report> shown = waitForScreen("/", {"Al-Fatihah"});
    ASSERT_TRUE(shown);
    Tree nodes = readAloud(*shown);
    expectStructure(nodes, "home", 0);

    // The reader: the verses' Arabic as well as their translation.
    ASSERT_TRUE(click("dockItem1"));
    shown = waitForScreen("/quran");
    ASSERT_TRUE(shown);
    nodes = readAloud(*shown);
    expectStructure(nodes, "reader", 1);
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const Node &n) {
        return n.role == QLatin1String("label") &&
               n.name.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]{3}")));
    })) << "no Arabic text in the reader's tree";

    // The listen tab's surah list is a list of rows that say what they hold.
    ASSERT_TRUE(click("dockItem2"));
    shown = waitForScreen("/surahs", {"Al-Fatihah"});
    ASSERT_TRUE(shown);
    nodes = readAloud(*shown);
    expectStructure(nodes, "surah list", 2);
    EXPECT_FALSE(withRole(nodes, "list").isEmpty());

    // Offline, the player says why nothing is loaded.
    ASSERT_TRUE(click("dockItem0"));
    ASSERT_TRUE(waitForScreen("/"));
    ASSERT_TRUE(waitUntil([&] { return report() && report()->items.contains("playSurah_1"); }, 30s));
    ASSERT_TRUE(scrollIntoView("playSurah_1"));
    ASSERT_TRUE(click("playSurah_1"));
    shown = waitForScreen("/player", {"No audio loaded", kNotSaved});
    ASSERT_TRUE(shown);
    readAloud(*shown);

    // Prayer times and contact, opened as a notification or a link would open them.
    openElsewhere("/prayer-times");
    shown = waitForScreen("/prayer-times");
    ASSERT_TRUE(shown);
    nodes = readAloud(*shown);
    expectStructure(nodes, "prayer times", -1);

    openElsewhere("/contact");
    shown = waitForScreen("/contact", {"Contact", "Contact VORLAN"});
    ASSERT_TRUE(shown);
    nodes = readAloud(*shown);
    expectStructure(nodes, "contact", -1);
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const Node &n) {
        return n.role == QLatin1String("heading") && n.name == QLatin1String("Contact");
    }));
    EXPECT_TRUE(app.running());
}

} // namespace
} // namespace vorlan::test
