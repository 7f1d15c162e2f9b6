/*
 * Turns a termination signal into ordinary work on the event loop by way of a pipe. endOnSignals
 * makes the pipe, watches its read end with a notifier, and installs the handlers last, so none
 * can run before there is a pipe to write to. The notifier's slot then closes the window and ends
 * the loop outside signal context, where Qt calls and logging are allowed.
 */
#include "host/end_signals.h"

#include "app/core/log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vorlan::host {
namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    // The next one is not caught: an end that hangs can still be cut short.
    ::signal(number, SIG_DFL);
    errno = saved;
}

} // namespace

void endOnSignals(QWindow &window) {
    // A repeated call keeps the first pipe, notifier and handlers.
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        logLine(QStringLiteral("[startup] signals end the app at once: no pipe: ") +
                QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [window = QPointer<QWindow>(&window)] {
        unsigned char byte = 0;
        // The read end does not block, so this drains the queued bytes and stops once the pipe is
        // empty; SIGTERM arrives as 15 and is logged as TERM.
        while (::read(g_pipe[0], &byte, 1) == 1)
            logLine(QStringLiteral("[startup] ending on signal ") +
                    QString::fromLatin1(sigabbrev_np(byte) ? sigabbrev_np(byte) : "?"));
        if (window)
            window->close();
        // Before the first show, closing the window leaves no last window to end the loop.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace vorlan::host
