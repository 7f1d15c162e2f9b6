#include "host/display_loss.h"

#include <QGuiApplication>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vorlan::host {
namespace {

XIOErrorHandler g_previous = nullptr;
std::thread::id g_guiThread;

int onConnectionLost(Display *display) {
    if (std::this_thread::get_id() == g_guiThread && g_previous)
        return g_previous(display); // Xlib's own handler reports and exits
    // The GUI thread notices the same loss and runs the exit handlers; this thread must not race it.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::_Exit(1);
}

} // namespace

void guardAgainstDisplayLoss() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || g_previous)
        return;
    g_guiThread = std::this_thread::get_id();
    g_previous = XSetIOErrorHandler(onConnectionLost);
}

} // namespace vorlan::host
