// The floor that the app's start-up is measured against: a Qt Quick window of the app's size with
// almost nothing in it, built as the app is, whose first frame the same smoke hook reports.

#include "host/smoke_hook.h"
#include "host/window_frame.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>

int main(int argc, char *argv[]) {
    QGuiApplication application(argc, argv);
    QQuickView window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(vorlan::host::initialOuterGeometry(screen->availableGeometry()));
    vorlan::host::installSmokeHook(window);
    window.setSource(QUrl(QStringLiteral("qrc:/qt/qml/VorlanBareWindow/BareWindow.qml")));
    window.show();
    return QGuiApplication::exec();
}
