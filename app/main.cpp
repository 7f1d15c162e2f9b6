#include "app/main.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>

namespace vorlan {

void prepareQmlEngine(QQmlEngine &engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

void appMain(QQuickView &window) {
    prepareQmlEngine(*window.engine());
    window.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vorlan/Main.qml")));
    window.show();
}

} // namespace vorlan
