#include "host/display_loss.h"

#include <QGuiApplication>
#include <QString>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace vorlan::host {
namespace {

XIOErrorHandler g_previous = nullptr;
QtMessageHandler g_previousMessages = nullptr;

// Without the exit handlers: they tear down the GL driver and Qt's globals under the render thread,
// which is still drawing, and crash it. What they would save is lost with the display anyway.
[[noreturn]] void endAfterLoss() {
    std::fflush(nullptr);
    std::_Exit(1);
}

int onConnectionLost(Display *display) {
    std::fprintf(stderr, "The X connection to %s broke\n", DisplayString(display));
    endAfterLoss();
}

// Qt's xcb plug-in logs this line and then calls exit() on the GUI thread.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (g_previousMessages)
        g_previousMessages(type, context, message);
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke")))
        endAfterLoss();
}

} // namespace

void guardAgainstDisplayLoss() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || g_previous)
        return;
    g_previous = XSetIOErrorHandler(onConnectionLost);
    g_previousMessages = qInstallMessageHandler(onMessage);
}

} // namespace vorlan::host
