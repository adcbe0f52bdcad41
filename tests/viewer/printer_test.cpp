/*
 * Checks that a printout reaches a file, the input of a command or the lp spooler in the right
 * bytes, and that a printer that fails, hangs or goes away is reported by a code. TORV_PRINTER
 * decides where it goes: text that begins with "|" is a command, other text a path, and unset or
 * empty means lp. print() runs a whole job, from openPrinter through printLine for each line to
 * closePrinter. The scratch folder and the environment values have to be set up before it is
 * called, as the target is relative to that folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support.h"
#include "viewer/printer.h"

namespace {

using namespace viewertest;

enum class FailsAt { nowhere, open, line, close };

// Opens the printer, sends the lines and closes it; where it failed and how.
struct Outcome {
    FailsAt at = FailsAt::nowhere;
    int code = 0;
};

// The first code other than 0 ends the job, so the step recorded is the one the code came from,
// and closePrinter is tried only after all lines were taken. Tests that wait for a timeout pass a
// short one to stay quick.
Outcome print(const std::vector<std::string>& lines, int timeoutMs = viewer::printerTimeoutMs,
              const std::string& title = "") {
    viewer::Printer printer;
    // Has to be set before the printer is opened, as lp receives the title as an argument when it
    // is started.
    printer.title = title;
    Outcome outcome;
    if ((outcome.code = viewer::openPrinter(printer, timeoutMs)) != 0) {
        outcome.at = FailsAt::open;
        return outcome;
    }
    for (const std::string& line : lines) {
        if ((outcome.code = viewer::printLine(printer, line)) != 0) {
            outcome.at = FailsAt::line;
            return outcome;
        }
    }
    if ((outcome.code = viewer::closePrinter(printer)) != 0) outcome.at = FailsAt::close;
    return outcome;
}

// The same two lines in both encodings: the PC character \xCD becomes the three bytes E2 95 90 in
// UTF-8, and \xDF becomes E2 96 80. Lines end with CR LF either way.
const std::vector<std::string> twoLines = {"\xCD\xCD TORV \xDF", "9535  Radio"};
const std::string twoLinesRaw = "\xCD\xCD TORV \xDF\r\n9535  Radio\r\n";
const std::string twoLinesUtf8 = "\xE2\x95\x90\xE2\x95\x90 TORV \xE2\x96\x80\r\n9535  Radio\r\n";

TEST(Printer, WhereThePrintoutGoesAndInWhichBytes) {
    struct Case {
        const char* name;
        std::string target; // TORV_PRINTER, relative to the scratch folder
        std::string before; // what out.prn holds before
        std::string after;  // what out.prn holds after
    } cases[] = {
        {"a path: raw PC bytes, CR LF", "out.prn", "", twoLinesRaw},
        {"a path: appended to what the file holds", "out.prn", "earlier\r\n",
         "earlier\r\n" + twoLinesRaw},
        {"a command: UTF-8 on its input", "|cat >out.prn", "", twoLinesUtf8},
        {"a command with blanks and a pipe of its own", "| tr a-z A-Z | cat >out.prn", "",
         "\xE2\x95\x90\xE2\x95\x90 TORV \xE2\x96\x80\r\n9535  RADIO\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path is appended to, so each case needs a folder of its own; otherwise the printout of
        // one would still be in out.prn for the next.
        ScratchFolder folder;
        if (!c.before.empty()) std::ofstream("out.prn", std::ios::binary) << c.before;
        EnvironmentValue target(viewer::printerVariable, c.target.c_str());
        Outcome outcome = print(twoLines);
        EXPECT_EQ(outcome.at, FailsAt::nowhere) << "code " << outcome.code;
        EXPECT_EQ(contentsOf("out.prn"), c.after);
    }
}

// Bad paths and empty commands are known when the printer is opened. A command's own failure shows
// later, from its exit status, because the shell starts well even if it can't find the command.
// The fifo case matters because a plain open for writing would wait until a reader comes.
TEST(Printer, FailuresAreReportedNotHung) {
    struct Case {
        const char* name;
        std::string target;
        FailsAt at;
        int code;
        FailsAt orAt; // a command that ends before it has read: a write may be the first to fail
    } cases[] = {
        {"a missing directory", "no/such/folder/out.prn", FailsAt::open, 76, FailsAt::open},
        {"a folder as the path", ".", FailsAt::open, 70, FailsAt::open},
        {"a command that fails", "|cat >/dev/null; exit 3", FailsAt::close, viewer::failDeviceFault,
         FailsAt::close},
        {"a command that does not exist", "|no-such-printer-command-here", FailsAt::close,
         viewer::failDeviceFault, FailsAt::line},
        {"a command that never ends", "|cat >/dev/null; sleep 60", FailsAt::close,
         viewer::failDeviceTimeout, FailsAt::close},
        {"a pipe without a reader", "fifo", FailsAt::open, viewer::failDeviceUnavailable,
         FailsAt::open},
        {"no command", "|", FailsAt::open, viewer::failDeviceUnavailable, FailsAt::open},
        {"blanks for a command", "|   ", FailsAt::open, viewer::failDeviceUnavailable,
         FailsAt::open},
        {"blanks and tabs for a command", "| \t ", FailsAt::open, viewer::failDeviceUnavailable,
         FailsAt::open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        ::mkfifo("fifo", 0600);
        EnvironmentValue target(viewer::printerVariable, c.target.c_str());
        // With 300 ms the command that sleeps for 60 seconds must come back as a timeout and not
        // hold up the test.
        Outcome outcome = print(twoLines, 300);
        EXPECT_TRUE(outcome.at == c.at || outcome.at == c.orAt) << static_cast<int>(outcome.at);
        EXPECT_EQ(outcome.code, c.code);
    }
}

TEST(Printer, APrinterThatTakesNothingTimesOut) {
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    // Must be open before the printer, which would otherwise find no reader and fail at once.
    // O_NONBLOCK lets this open return although nobody writes yet.
    int reader = ::open("fifo", O_RDONLY | O_NONBLOCK); // held, never read
    ASSERT_GE(reader, 0);
    EnvironmentValue target(viewer::printerVariable, "fifo");
    // More than a pipe holds: the printer stops taking lines.
    std::vector<std::string> lines(2000, std::string(100, 'x'));
    // 2000 lines of 100 characters and CR LF are 204,000 bytes; a Linux pipe holds 65,536 by
    // default, so the writes stall partway.
    Outcome outcome = print(lines, 200);
    EXPECT_EQ(outcome.at, FailsAt::line);
    EXPECT_EQ(outcome.code, viewer::failDeviceTimeout);
    ::close(reader);
}

TEST(Printer, ACommandThatEndsEarlyIsAFailureNotTheViewersEnd) {
    ScratchFolder folder;
    EnvironmentValue target(viewer::printerVariable, "|exit 0");
    // Enough text that the pipe can't take it all before the command is gone, so the failure shows
    // at a line and not at the close.
    std::vector<std::string> lines(2000, std::string(100, 'x'));
    Outcome outcome = print(lines);
    EXPECT_EQ(outcome.at, FailsAt::line); // the write found no reader (SIGPIPE ignored)
    EXPECT_EQ(outcome.code, viewer::failDeviceFault);
    // With no new action given, sigaction only reports the present one. The default action of
    // SIGPIPE would end the whole process at a write without a reader.
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the viewer's own SIGPIPE action is put back";
}

TEST(Printer, ACommandThatHangsIsEnded) {
    ScratchFolder folder;
    // The shell leaves its process number in a file, then cat takes all lines, so that it is the
    // close that has to wait for the sleep.
    EnvironmentValue target(viewer::printerVariable, "|echo $$ >pid; cat >/dev/null; sleep 60");
    EXPECT_EQ(print(twoLines, 300).code, viewer::failDeviceTimeout);
    pid_t pid = std::atoi(contentsOf("pid").c_str());
    // An empty or missing number reads as 0, and kill with 0 would ask about the test's own
    // process group.
    ASSERT_GT(pid, 0);
    // Signal 0 only asks whether the process exists. A process that has ended but was not waited
    // for still counts, so an error here shows that it was reaped as well.
    EXPECT_NE(::kill(pid, 0), 0) << "the command was ended and reaped";
}

// Without TORV_PRINTER the printout goes to lp from PATH, which finds its
// destination in the environment itself. The lp here records what it gets.
TEST(Printer, TheSpoolerByDefault) {
    struct Case {
        const char* name;
        const char* printerVariable; // TORV_PRINTER
        const char* destination;     // PRINTER
    } cases[] = {
        {"unset", nullptr, "office"},
        {"empty", "", "hall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        ::mkdir("bin", 0755);
        // Records the number of arguments and PRINTER: without a title the count must be 0, which
        // gives "0 office" for the first case.
        writeScript("bin/lp", "echo \"$# $PRINTER\" >lp.args; cat >lp.in; echo request id is q-1");
        // The folder comes first so that this lp is found before an installed one; the rest of
        // PATH stays because the script needs cat.
        std::string path = folder.path + "/bin:" + std::getenv("PATH");
        EnvironmentValue searched("PATH", path.c_str());
        EnvironmentValue target(viewer::printerVariable, c.printerVariable);
        EnvironmentValue destination("PRINTER", c.destination);
        EXPECT_EQ(print(twoLines).at, FailsAt::nowhere);
        EXPECT_EQ(contentsOf("lp.in"), twoLinesUtf8);
        EXPECT_EQ(contentsOf("lp.args"), std::string("0 ") + c.destination + "\n");
    }
}

// The job's title reaches the spooler as its -t argument, and a command in
// TORV_PRINT_TITLE, in UTF-8 and as one argument whatever it holds.
TEST(Printer, TheJobsTitle) {
    // The literal is split after \x87 because the "a" that follows is a hex digit and would be
    // read as part of the escape. The title also holds shell syntax: if a shell ever expanded it,
    // touch would create the file x, which the checks below look for.
    const std::string title = "TORV18: Fran\x87"
                              "ais, 31M.LOG, 1310 UTC; $(touch x) `id`";
    const std::string utf8 = "TORV18: Fran\xC3\xA7"
                             "ais, 31M.LOG, 1310 UTC; $(touch x) `id`\n";
    {
        ScratchFolder folder;
        ::mkdir("bin", 0755);
        // printf puts a "|" after each argument, so a title split at its blanks would show up as
        // more than two fields.
        writeScript("bin/lp", "printf '%s|' \"$@\" >lp.args; echo >>lp.args; cat >lp.in");
        std::string path = folder.path + "/bin:" + std::getenv("PATH");
        EnvironmentValue searched("PATH", path.c_str());
        EnvironmentValue target(viewer::printerVariable, nullptr);
        EXPECT_EQ(print(twoLines, viewer::printerTimeoutMs, title).at, FailsAt::nowhere);
        // utf8 ends with the newline that the second block's printf writes; here it is taken off,
        // as the argument itself has none.
        EXPECT_EQ(contentsOf("lp.args"), "-t|" + utf8.substr(0, utf8.size() - 1) + "|\n");
        EXPECT_EQ(contentsOf("lp.in"), twoLinesUtf8);
        EXPECT_NE(::access("x", F_OK), 0);
    }
    {
        ScratchFolder folder;
        EnvironmentValue target(viewer::printerVariable,
                                "|printf '%s\\n' \"$TORV_PRINT_TITLE\" >title; cat >out.prn");
        EXPECT_EQ(print(twoLines, viewer::printerTimeoutMs, title).at, FailsAt::nowhere);
        EXPECT_EQ(contentsOf("title"), utf8);
        EXPECT_EQ(contentsOf("out.prn"), twoLinesUtf8);
        EXPECT_NE(::access("x", F_OK), 0);
    }
}

// A missing lp is noticed at the open already, unlike a missing command after "|", which the shell
// has to look for.
TEST(Printer, NoSpoolerIsAFailure) {
    ScratchFolder folder;
    EnvironmentValue searched("PATH", folder.path.c_str()); // holds no lp
    EnvironmentValue target(viewer::printerVariable, nullptr);
    Outcome outcome = print(twoLines);
    EXPECT_EQ(outcome.at, FailsAt::open);
    EXPECT_EQ(outcome.code, viewer::failDeviceUnavailable);
}

} // namespace
