// A descriptor has one owner at a time and is closed by the last.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "common/descriptor.h"

namespace {

// F_GETFD changes nothing and fails on a number that is not open.
bool isOpen(int number) {
    return ::fcntl(number, F_GETFD) != -1;
}

// Each call gives a descriptor of its own, so two can be held side by side.
int openNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Nothing is opened between the end of the block and the last check, so the number cannot have
// been given out again.
TEST(Descriptor, ClosesWhenItGoes) {
    int number = openNull();
    ASSERT_GE(number, 0);
    {
        common::Descriptor d(number);
        EXPECT_EQ(static_cast<int>(d), number);
        EXPECT_TRUE(isOpen(number));
    }
    EXPECT_FALSE(isOpen(number));
}

// Covers the move constructor and the move assignment. Both leave -1 in the source, so when second
// goes at the end of the block it does not close what third holds.
TEST(Descriptor, AMoveHandsItOnWithoutClosingIt) {
    int number = openNull();
    ASSERT_GE(number, 0);
    common::Descriptor first(number);
    {
        common::Descriptor second(std::move(first));
        EXPECT_EQ(first.number, -1);
        EXPECT_EQ(second.number, number);
        EXPECT_TRUE(isOpen(number));
        common::Descriptor third;
        third = std::move(second);
        EXPECT_EQ(second.number, -1);
        EXPECT_TRUE(isOpen(number));
    }
    EXPECT_FALSE(isOpen(number)) << "closed by its last owner";
}

TEST(Descriptor, TakingAnotherClosesTheOneHeld) {
    int held = openNull(), other = openNull();
    ASSERT_GE(held, 0);
    ASSERT_GE(other, 0);
    common::Descriptor d(held);
    // The temporary is left empty by the move, so its end does not close other.
    d = common::Descriptor(other);
    EXPECT_FALSE(isOpen(held));
    EXPECT_TRUE(isOpen(other));
    EXPECT_EQ(common::closeDescriptor(d), 0);
    EXPECT_EQ(d.number, -1);
    EXPECT_FALSE(isOpen(other));
    EXPECT_EQ(common::closeDescriptor(d), 0) << "closing a closed descriptor does nothing";
}

TEST(Descriptor, AFailedCloseGivesItsError) {
    int number = openNull();
    ASSERT_GE(number, 0);
    ASSERT_EQ(::close(number), 0); // closed behind the owner's back
    common::Descriptor d(number);
    EXPECT_EQ(common::closeDescriptor(d), EBADF);
    // The number is given up even when the close fails, so the destructor does not try it again.
    EXPECT_EQ(d.number, -1);
}

} // namespace
