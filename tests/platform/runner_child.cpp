// Cases the test runner's own test starts in a process of their own: an end
// of the program that the case asked for, and one it did not.

#include "platform/errors.h"

#include <gtest/gtest.h>

TEST(Ends, OneTheCaseDidNotAskFor)
{
    platform::endProgram(0);
}

TEST(Ends, OneTheCaseAskedFor)
{
    int code = -1;
    const platform::EndProgramHandler previous = platform::setEndProgramHandler([&](int c) { code = c; });
    platform::endProgram(3);
    platform::setEndProgramHandler(previous);
    EXPECT_EQ(code, 3);
}
