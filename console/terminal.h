// The terminal backend: draws the shown page with ncursesw in the terminal's
// top-left corner, decodes keys into the PC encoding and reads the local
// clock through the C library (so TZ and faketime apply).
#pragma once

#include "console/console.h"

namespace console {

// Starts curses mode and returns the backend (one per process). The terminal
// is restored by stopTerminal, at exit, and on SIGINT, SIGTERM and SIGHUP.
Backend* startTerminal();

// Leaves curses mode; the last screen stays visible in the terminal.
void stopTerminal();

} // namespace console
