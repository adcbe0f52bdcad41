/*
 * Checks what a program does with its surroundings at the start: arguments, environment, the
 * standard options and descriptors 0 to 2. The argument tests pass arrays laid out like argv, with
 * the program name first. Tests that touch state of the whole process either put it back, as with
 * NO_COLOR, or work in a forked child that reports through its exit code.
 */
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/process.h"

namespace {

// Arguments are joined with one blank and leading blanks are dropped from the joined text. An
// empty first argument therefore leaves no trace: "" and "x" join to " x" and give "X".
TEST(CommandTail, JoinsArgumentsCapitalisesAndDropsLeadingBlanks) {
    struct Case {
        std::vector<const char*> args;
        const char* expected;
    } cases[] = {
        {{"prog"}, ""},
        {{"prog", "asia.log"}, "ASIA.LOG"},
        {{"prog", "a.log", "b.log"}, "A.LOG B.LOG"},
        {{"prog", "  asia.log"}, "ASIA.LOG"},
        {{"prog", "my file.log "}, "MY FILE.LOG "}, // quoted blanks and trailing blanks stay
        {{"prog", "", "x"}, "X"},
        {{"prog", "\x82t\xE9"}, "\x82T\xE9"}, // only a to z change
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::commandTail(static_cast<int>(c.args.size()), c.args.data()), c.expected)
            << c.expected;
    }
}

TEST(ColoursRefused, WhenNoColorIsPresentAndNotEmpty) {
    struct Case {
        const char* value; // nullptr: not in the environment
        bool refused;
    } cases[] = {{nullptr, false}, {"", false}, {"1", true}, {"0", true}, {" ", true}};
    const char* before = std::getenv("NO_COLOR");
    // The value is copied because setenv and unsetenv may invalidate the pointer from getenv.
    // After this, before serves only to tell whether the variable was set.
    std::string kept = before ? before : "";
    for (const Case& c : cases) {
        if (c.value) {
            ::setenv("NO_COLOR", c.value, 1);
        } else {
            ::unsetenv("NO_COLOR");
        }
        EXPECT_EQ(common::coloursRefused(), c.refused) << (c.value ? c.value : "(unset)");
    }
    if (before) {
        ::setenv("NO_COLOR", kept.c_str(), 1);
    } else {
        ::unsetenv("NO_COLOR");
    }
}

// The option counts when it is the one argument after the program name. With a file beside it, or
// a file alone, the call returns false and the program goes on as usual.
TEST(StandardOption, OnlyAsTheSoleArgument) {
    const char* help[] = {"prog", "--help"};
    const char* shortHelp[] = {"prog", "-h"};
    const char* version[] = {"prog", "--version"};
    const char* withFile[] = {"prog", "--help", "a.log"};
    const char* file[] = {"prog", "a.log"};
    // The texts go to standard output, so they are captured and compared in the order of the three
    // calls.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(common::handledStandardOption(2, help, "usage\n", "v1\n"));
    EXPECT_TRUE(common::handledStandardOption(2, shortHelp, "usage\n", "v1\n"));
    EXPECT_TRUE(common::handledStandardOption(2, version, "usage\n", "v1\n"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "usage\nusage\nv1\n");
    EXPECT_FALSE(common::handledStandardOption(3, withFile, "usage\n", "v1\n"));
    EXPECT_FALSE(common::handledStandardOption(2, file, "usage\n", "v1\n"));
}

// The GNU form: program, package and version on the first line, then the copyright
// holder and the licence, each line within 80 columns.
TEST(StandardOption, VersionTextInTheGnuForm) {
    std::string text = common::versionText("KORVELIN");
    EXPECT_EQ(text.substr(0, text.find('\n')),
              std::string("KORVELIN (torv) ") + common::packageVersion);
    EXPECT_NE(text.find("\nCopyright (C) 2026 The TORV authors.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nLicense MIT: "), std::string::npos) << text;
    // The loop below measures a line when it finds its line end, so the last line is covered only
    // if the text ends in one.
    ASSERT_EQ(text.back(), '\n');
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
}

} // namespace

namespace {

// In a child with some of 0, 1 and 2 closed: after the call each is open,
// the closed ones on /dev/null, the others as they were.
TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNull) {
    struct Case {
        std::vector<int> closed;
    } cases[] = {{{}}, {{0}}, {{1}}, {{2}}, {{0, 1, 2}}, {{1, 2}}};
    for (const Case& c : cases) {
        // Closing 0 to 2 in the test program itself would cut off its own output, so it is done in
        // a child.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The duplicate keeps the input open and lets it be described after 0 is closed.
            int kept = ::dup(0); // the first is the test's own input
            struct stat before, devNull;
            ::fstat(kept, &before);
            ::stat("/dev/null", &devNull);
            for (int fd : c.closed)
                ::close(fd);
            common::openStandardDescriptors();
            // The exit code names the fault: 10 + fd is still closed, 20 + fd is open on something
            // else, 30 is an input that was replaced. For instance, 21 means that 1 was closed and
            // is not on /dev/null now.
            for (int fd = 0; fd <= 2; ++fd) {
                struct stat now;
                if (::fstat(fd, &now) != 0) ::_exit(10 + fd);
                bool closed = std::find(c.closed.begin(), c.closed.end(), fd) != c.closed.end();
                // The device number identifies /dev/null whatever path it was opened by.
                bool onDevNull = now.st_rdev == devNull.st_rdev && S_ISCHR(now.st_mode);
                if (closed && !onDevNull) ::_exit(20 + fd);
                if (fd == 0 && !closed && now.st_ino != before.st_ino) ::_exit(30);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::string name;
        for (int fd : c.closed)
            name += std::to_string(fd) + " ";
        // A child ended by a signal has no valid exit code, so this is checked first.
        EXPECT_TRUE(WIFEXITED(status)) << "closed: " << name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "closed: " << name;
    }
}

} // namespace
