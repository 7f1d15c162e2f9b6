// `cmake --install` into a fresh prefix: the layout a package or a desktop finds, the desktop
// entry that validates and names the app as its language tables do, and an installed executable
// that starts from there alone.

#include "app/l10n/app_localizations.h"
#include "app_process.h"
#include "artifacts.h"
#include "private_session_bus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vorlan::test {
namespace {

using namespace std::chrono_literals;

// The [Desktop Entry] group as key/value lines; localized keys keep their "[xx]".
QHash<QString, QString> desktopEntry(const QString &path) {
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new QTemporaryDir;
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(VORLAN_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(VORLAN_BUILD_DIR),
                       QStringLiteral("--prefix"), prefix->path()});
        installed = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit &&
                    install.exitCode() == 0;
        log = new QString(QString::fromLocal8Bit(install.readAll()));
    }
    static void TearDownTestSuite() {
        delete prefix;
        delete log;
    }
    void SetUp() override { ASSERT_TRUE(installed) << log->toStdString(); }
    static QString path(const QString &relative) { return QDir(prefix->path()).filePath(relative); }

    static inline QTemporaryDir *prefix = nullptr;
    static inline QString *log = nullptr;
    static inline bool installed = false;
};

TEST_F(Installed, LaysOutTheExecutableItsLibrariesTheEntryAndTheIcons) {
    for (const char *file :
         {"bin/vorlan", "lib/vorlan/libvorlan_audio.so", "lib/vorlan/libvorlan_positioning.so",
          "lib/vorlan/libvorlan_webview.so", "share/applications/com.tesk.vorlan.desktop"})
        EXPECT_TRUE(QFile::exists(path(QLatin1String(file)))) << file;
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString icon =
            path(QStringLiteral("share/icons/hicolor/%1x%1/apps/com.tesk.vorlan.png").arg(size));
        const QImage image(icon);
        EXPECT_EQ(image.size(), QSize(size, size)) << icon.toStdString();
        // The round mark: its middle is drawn, its corners are see-through.
        if (!image.isNull()) {
            EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        }
    }
    // The installed executable needs nothing of the build tree, and finds every library it needs.
    const QString libraries = toolOutput(QStringLiteral("ldd"), {path("bin/vorlan")});
    EXPECT_TRUE(libraries.contains(QLatin1String("libQt6Quick.so"))) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(QStringLiteral(VORLAN_BUILD_DIR))) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(QLatin1String("not found"))) << libraries.toStdString();
}

// An empty entry in a library search path is the working folder: a library put there would load
// into the app. Neither the built nor the installed files may have one.
TEST_F(Installed, NoSearchPathOfTheExecutableOrItsLibrariesNamesTheWorkingFolder) {
    const QString build = QStringLiteral(VORLAN_BUILD_DIR);
    const QStringList files = {build + "/host/vorlan",
                               build + "/lib/vorlan/libvorlan_app.so",
                               build + "/host/libvorlan_audio.so",
                               build + "/host/libvorlan_positioning.so",
                               build + "/host/libvorlan_webview.so",
                               path("bin/vorlan"),
                               path("lib/vorlan/libvorlan_audio.so"),
                               path("lib/vorlan/libvorlan_positioning.so"),
                               path("lib/vorlan/libvorlan_webview.so")};
    for (const QString &file : files) {
        const QString dynamic = toolOutput(QStringLiteral("readelf"), {QStringLiteral("-dW"), file});
        ASSERT_FALSE(dynamic.isEmpty()) << file.toStdString();
        for (const QString &line : dynamic.split(QLatin1Char('\n'))) {
            if (!line.contains(QLatin1String("(RUNPATH)")) && !line.contains(QLatin1String("(RPATH)")))
                continue;
            const QString list = line.section(QLatin1Char('['), 1).section(QLatin1Char(']'), 0, 0);
            EXPECT_FALSE(list.split(QLatin1Char(':')).contains(QString()))
                << file.toStdString() << ": " << line.trimmed().toStdString();
        }
    }
}

TEST_F(Installed, TheDesktopEntryValidatesAndNamesTheAppInItsLanguages) {
    const QString entry = path("share/applications/com.tesk.vorlan.desktop");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished(10000)) << "desktop-file-validate did not run";
    const QString verdict = QString::fromLocal8Bit(validate.readAll());
    EXPECT_EQ(validate.exitCode(), 0) << verdict.toStdString();
    EXPECT_FALSE(verdict.contains(QLatin1String("error"), Qt::CaseInsensitive)) << verdict.toStdString();

    const QHash<QString, QString> keys = desktopEntry(entry);
    const struct {
        const char *key;
        const char *language;
    } names[] = {
        {"Name", "en"}, {"Name[ar]", "ar"}, {"Name[bn]", "bn"}, {"Name[hi]", "hi"}, {"Name[ur]", "ur"}};
    for (const auto &name : names)
        EXPECT_EQ(keys.value(QLatin1String(name.key)),
                  lookupAppLocalizations(QLatin1String(name.language))->appTitle())
            << name.key;
    EXPECT_EQ(keys.value("Name"), "VORLAN");
    // Named by where the install put it: a prefix whose bin/ is not on the PATH still starts.
    EXPECT_EQ(keys.value("Exec"), path("bin/vorlan"));
    EXPECT_TRUE(QFileInfo(keys.value("Exec")).isExecutable()) << keys.value("Exec").toStdString();
    EXPECT_EQ(keys.value("Icon"), "com.tesk.vorlan");
    EXPECT_EQ(keys.value("Categories"), "AudioVideo;Audio;Player;");
    // Qt takes WM_CLASS's class from the application name; the journey reads it off the window.
    EXPECT_EQ(keys.value("StartupWMClass"), "Vorlan");
}

TEST_F(Installed, TheInstalledExecutableStartsAndDrawsItsWindow) {
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    const QString shot = test::artifactsDir() + QStringLiteral("/e2e-installed.png");
    QFile::remove(shot);
    AppProcess app(bus.address());
    app.setProgram(path("bin/vorlan"));
    app.setEnvironment("VORLAN_SMOKE_SCREENSHOT", shot);
    app.setEnvironment("VORLAN_SMOKE_SETTLE_MS", "300");
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForExit(60s)) << app.output().toStdString();
    EXPECT_FALSE(app.crashed()) << app.output().toStdString();
    EXPECT_EQ(app.exitCode(), 0) << app.output().toStdString();
    EXPECT_FALSE(QImage(shot).isNull()) << app.output().toStdString();
}

} // namespace
} // namespace vorlan::test
