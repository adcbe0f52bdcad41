#include <gtest/gtest.h>
#include <vector>

#include "common/process.h"

namespace {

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

TEST(StandardOption, OnlyAsTheSoleArgument) {
    const char* help[] = {"prog", "--help"};
    const char* shortHelp[] = {"prog", "-h"};
    const char* version[] = {"prog", "--version"};
    const char* withFile[] = {"prog", "--help", "a.log"};
    const char* file[] = {"prog", "a.log"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(common::handledStandardOption(2, help, "usage\n", "v1\n"));
    EXPECT_TRUE(common::handledStandardOption(2, shortHelp, "usage\n", "v1\n"));
    EXPECT_TRUE(common::handledStandardOption(2, version, "usage\n", "v1\n"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "usage\nusage\nv1\n");
    EXPECT_FALSE(common::handledStandardOption(3, withFile, "usage\n", "v1\n"));
    EXPECT_FALSE(common::handledStandardOption(2, file, "usage\n", "v1\n"));
}

} // namespace
