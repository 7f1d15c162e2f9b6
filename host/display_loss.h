#pragma once

namespace vorlan::host {

// When the X connection breaks (the server went, or the window was killed from the X side), Qt's
// xcb plug-in on the GUI thread, or Xlib on whichever thread meets it first, ends the process with
// exit(). Its exit handlers then tear down the GL driver and Qt's globals while the render thread
// still draws, and the process crashes. After this, a broken connection ends the process at once
// with status 1, its output flushed and no exit handler run. Call once the application object
// exists.
void guardAgainstDisplayLoss();

} // namespace vorlan::host
