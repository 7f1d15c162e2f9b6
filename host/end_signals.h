#pragma once

class QWindow;

namespace vorlan::host {

// SIGTERM (the desktop's logout), SIGINT and SIGHUP end the app as closing its window does: the
// event loop returns 0 and the normal way out releases the plug-ins, drops the bus names and
// flushes the stores. The handler only writes the signal's number to a pipe the event loop reads;
// a second signal while the app ends takes the default action. Call once the window exists.
void endOnSignals(QWindow &window);

} // namespace vorlan::host
