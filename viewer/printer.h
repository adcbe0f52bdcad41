// The printer, where the environment variable TORV_PRINTER says:
//  - a path (a file, or a device such as /dev/usb/lp0): a raw printer that
//    receives the printout's bytes in the PC character set, appended;
//  - "|command": the printout in UTF-8 on the standard input of that
//    command, run by /bin/sh; "|" with no command (or blanks only) is a
//    printer that is not there;
//  - unset or empty: the printout in UTF-8 to the system spooler, lp, which
//    finds its destination itself (LPDEST, PRINTER, the default printer).
// The spooler gets the job's title with -t; a command finds it in the
// environment variable TORV_PRINT_TITLE (for "|lp -t \"$TORV_PRINT_TITLE\"").
// Every line ends with CR LF. A printer that does not take a line, or a
// command that has not ended, within printerTimeoutMs of being asked is a
// printer failure: printing never hangs the viewer.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "common/descriptor.h"

namespace viewer {

constexpr int printerTimeoutMs = 5000;

// Failure codes of the printer.
constexpr int failDeviceTimeout = 24;
constexpr int failDeviceFault = 25; // the command or spooler refused the printout
constexpr int failDeviceUnavailable = 68;

inline const char* const printerVariable = "TORV_PRINTER";
inline const char* const spoolerCommand = "lp";
inline const char* const titleVariable = "TORV_PRINT_TITLE";

// An open printer. Closes itself when dropped; a command still running then
// is ended.
struct Printer {
    common::Descriptor fd; // where the lines are written
    pid_t command = -1;    // the command or spooler reading them, when there is one
    bool utf8 = false;     // lines are translated to UTF-8
    int timeoutMs = printerTimeoutMs;
    std::string title; // the job's title (PC character set), set before opening
    Printer() = default;
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
};

// Opens the printer that TORV_PRINTER names; 0 or a failure code.
int openPrinter(Printer& printer, int timeoutMs = printerTimeoutMs);

// Sends one line of the printout (CP437) with its CR LF; 0 or a failure code.
int printLine(Printer& printer, std::string_view line);

// Ends the printout: closes the path, or ends the command's input and waits
// for it to finish; 0, or a failure code when it failed or did not finish.
int closePrinter(Printer& printer);

} // namespace viewer
