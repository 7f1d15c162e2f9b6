#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Executable, StartsShowsItsWindowAndSavesAScreenshot) {
    const QString shot = QStringLiteral(VORLAN_TEST_ARTIFACTS_DIR "/smoke-main-window.png");
    QFile::remove(shot);
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("VORLAN_SMOKE_SCREENSHOT", shot);
    env.insert("VORLAN_SMOKE_SETTLE_MS", "300");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VORLAN_EXECUTABLE), {});
    ASSERT_TRUE(process.waitForStarted(10000));
    const bool finished = process.waitForFinished(60000);
    if (!finished)
        process.kill();
    const QString output = QString::fromLocal8Bit(process.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << output.toStdString();
    // Nearly all of the 800 x 600 offscreen screen: its thin decorations come off the client.
    EXPECT_GE(image.width(), 780);
    EXPECT_GE(image.height(), 580);
    // The data directory was redirected, so the preference file landed there.
    EXPECT_TRUE(QFile::exists(home.filePath("data/Vorlan/Vorlan/preferences.sqlite")) ||
                QFile::exists(home.filePath("data/Vorlan/preferences.sqlite")))
        << output.toStdString();
}

} // namespace
