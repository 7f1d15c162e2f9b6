// The web view's tests start the real web engine, which reads its switches once, before the
// application object: this program sets them, as the executable's main() sets its attribute.

#include "web_view_test_log.h"

#include "app/core/http_client.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStandardPaths>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests run as root, where Chromium's sandbox refuses to start.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication::setOrganizationName(QStringLiteral("VorlanTests"));
    QGuiApplication::setApplicationName(QStringLiteral("VorlanTests"));
    vorlan::test::recordQtMessages();
    // As in the executable: the engine module is loaded long after the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // What the last tests left asking ends while what it asks through is still there.
    vorlan::HttpClient::endAll(std::chrono::seconds(5));
    return failed;
}
