// The printer's descriptor is non-blocking: a write that the printer does not
// take waits in poll for at most the printer's timeout, so a printer that is
// off, full or hung is reported instead of holding the viewer.
#include "viewer/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/cp437.h"
#include "common/files.h"
#include "viewer/children.h"

namespace viewer {

namespace {

constexpr const char* lineEnd = "\r\n";

// A command that has ended makes the next write fail instead of ending the
// viewer with SIGPIPE.
struct BrokenPipeIgnored {
    struct sigaction saved {};
    BrokenPipeIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &saved);
    }
    ~BrokenPipeIgnored() { ::sigaction(SIGPIPE, &saved, nullptr); }
    BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
    BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;
};

int failureOfPrinterErrno(int error) {
    switch (error) {
    case ENXIO: // a device without its printer, a pipe without its reader
    case ENODEV:
        return failDeviceUnavailable;
    case EPIPE:
        return failDeviceFault;
    default:
        return common::failureOfErrno(error);
    }
}

// Whether a command is empty or blanks only.
bool isBlank(const char* command) {
    return std::string_view(command).find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

int openPath(Printer& printer, const char* path) {
    printer.fd = common::Descriptor(
        ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (printer.fd >= 0) return 0;
    int error = errno;
    if (error == ENOENT || error == ENOTDIR) return common::failMissingDirectory;
    return failureOfPrinterErrno(error);
}

// Starts the command (through /bin/sh) or the spooler with a pipe on its
// standard input; its own output goes nowhere, so that it cannot write over
// the screen.
int openCommand(Printer& printer, const char* command) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return failureOfPrinterErrno(errno);
    int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ChildProgram child;
    std::string title = common::cp437ToUtf8(printer.title);
    if (command) {
        child.program = "/bin/sh";
        child.arguments = {"-c", command};
        child.environment = {std::string(titleVariable) + "=" + title};
    } else {
        child.program = spoolerCommand;
        if (!title.empty()) child.arguments = {"-t", title};
    }
    child.input = ends[0];
    child.output = nowhere;
    child.errors = nowhere;
    int failure = 0;
    printer.command = startChild(child, failure);
    ::close(ends[0]);
    if (nowhere >= 0) ::close(nowhere);
    if (printer.command < 0) {
        ::close(ends[1]);
        return failDeviceUnavailable;
    }
    printer.fd = common::Descriptor(ends[1]);
    ::fcntl(printer.fd, F_SETFL, ::fcntl(printer.fd, F_GETFL) | O_NONBLOCK);
    printer.utf8 = true;
    return 0;
}

} // namespace

Printer::~Printer() {
    common::closeDescriptor(fd); // the command's input ends before the command is ended
    if (command > 0) endChild(command);
}

int openPrinter(Printer& printer, int timeoutMs) {
    printer.timeoutMs = timeoutMs;
    const char* target = std::getenv(printerVariable);
    if (target && *target && *target != '|') return openPath(printer, target);
    // "|" with no command after it would run a shell that prints nowhere and
    // reports success.
    if (target && *target == '|' && isBlank(target + 1)) return failDeviceUnavailable;
    return openCommand(printer, target && *target ? target + 1 : nullptr);
}

int printLine(Printer& printer, std::string_view line) {
    if (printer.fd < 0) return failDeviceUnavailable;
    std::string bytes = printer.utf8 ? common::cp437ToUtf8(line) : std::string(line);
    bytes += lineEnd;
    BrokenPipeIgnored ignored;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::write(printer.fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return failureOfPrinterErrno(errno);
        pollfd ready{printer.fd, POLLOUT, 0};
        int got = ::poll(&ready, 1, printer.timeoutMs);
        if (got == 0) return failDeviceTimeout;
        if (got < 0 && errno != EINTR) return failureOfPrinterErrno(errno);
    }
    return 0;
}

int closePrinter(Printer& printer) {
    int failure = 0;
    if (int error = common::closeDescriptor(printer.fd)) failure = failureOfPrinterErrno(error);
    if (printer.command > 0) {
        int status = 0;
        if (!waitForChild(printer.command, printer.timeoutMs, status)) {
            endChild(printer.command);
            failure = failDeviceTimeout;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failure = failDeviceFault;
        }
        printer.command = -1;
    }
    return failure;
}

} // namespace viewer
