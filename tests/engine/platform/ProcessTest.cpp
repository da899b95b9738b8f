/*
 * One table of argument lists goes through JoinArguments, and each result must equal the exact
 * command line.
 */
#include "engine/platform/Process.h"

#include <gtest/gtest.h>

namespace TarnEngine::Platform {
namespace {

// Empty or spaced arguments get quotes; the quote marks in say"hi" need none.
TEST(ProcessTest, ArgumentsJoinAsAWindowsCommandLine) {
    const struct {
        std::vector<std::string> arguments;
        const char* line;
    } cases[] = {
        {{}, ""},
        {{"Stage1_1"}, "Stage1_1"},
        {{"Stage1_1", "-windowed"}, "Stage1_1 -windowed"},
        {{"Stage  1 "}, "\"Stage  1 \""},
        {{"a//b", ""}, "\"a//b\" \"\""},
        {{"say\"hi\""}, "say\"hi\""},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinArguments(c.arguments), c.line) << c.line;
}

}  // namespace
}  // namespace TarnEngine::Platform
