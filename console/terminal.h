// The terminal backend: draws the shown page with ncursesw in the terminal's
// top-left corner (only the cells that changed), decodes keys into the PC
// encoding and reads the local clock through the C library (so TZ and
// faketime apply). It draws on the terminal's normal screen, not the
// alternate one, so the program's last screen stays visible after it ends,
// with the shell's prompt below it. A terminal smaller than 80 x 25 shows a
// message instead of the page until it grows again.
//
// A read without waiting (collectKeys with timeout 0) never blocks: a
// waiting loop should wait for a key with a timeout between its passes
// (waitForKeyOrTimeout) rather than poll without pause.
#pragma once

#include <string>

#include "console/console.h"

namespace console {

// Starts curses mode and returns the backend (one per process). The terminal
// is restored by stopTerminal, at exit, on SIGINT, SIGTERM, SIGHUP, SIGQUIT
// and SIGABRT, and when an exception is left uncaught. When the terminal
// hangs up or fails while a key is awaited, the program ends with status 1,
// even with SIGHUP ignored. The program name goes into the message shown on
// a terminal smaller than 80 x 25. Without a terminal on standard input and
// output, or with a terminal type that is unknown or cannot place the
// cursor, it reports so and exits with status 1.
Backend* startTerminal(std::string programName = "TORV18");

// Leaves curses mode; the last screen stays visible in the terminal.
void stopTerminal();

} // namespace console
