/*
 * Turns the argument vector into the text forms the programs work on and answers the options that
 * end a run early. The functions share no state, but openStandardDescriptors changes the process's
 * descriptor table and so must run before other opens.
 */
#include "common/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "common/text.h"

namespace common {

std::string commandTail(int argc, const char* const* argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    // With no arguments or only blanks the search gives npos, and the whole tail is erased.
    std::size_t first = tail.find_first_not_of(' ');
    tail.erase(0, first == std::string::npos ? tail.size() : first);
    return toCapitals(tail);
}

void openStandardDescriptors() {
    // Going upwards matters: with 0 and 2 closed, 0 is filled first, so the open for 2 cannot land
    // on 0.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free descriptor, which is this one.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

const char* const packageVersion = TORV_VERSION;

std::string versionText(std::string_view program) {
    std::string text(program);
    // TORV_VERSION must be a string literal, since it is joined to its neighbours at compile time.
    text += " (torv) " TORV_VERSION "\n"
            "Copyright (C) 2026 The TORV authors.\n"
            "License MIT: <https://opensource.org/licenses/MIT>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

bool handledStandardOption(int argc, const char* const* argv, std::string_view usage,
                           std::string_view version) {
    // Exactly one argument is required, so "--help X" is left to the program's own parsing.
    if (argc != 2) return false;
    std::string_view option = argv[1];
    if (option == "-h" || option == "--help") {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return true;
    }
    if (option == "--version") {
        std::fwrite(version.data(), 1, version.size(), stdout);
        return true;
    }
    return false;
}

bool coloursRefused() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

} // namespace common
