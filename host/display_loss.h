#pragma once

namespace vorlan::host {

// Xlib ends the process from whichever thread first meets a broken X connection. Under the
// threaded render loop that can be the render thread while the GUI thread is already inside
// exit(), and two exit() calls at once crash in glibc's exit handlers. After this, only the GUI
// thread ends the process; another thread that meets the loss waits for it, and ends the process
// itself only if the GUI thread never does. Call once the application object exists.
void guardAgainstDisplayLoss();

} // namespace vorlan::host
