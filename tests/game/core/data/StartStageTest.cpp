#include "game/core/data/StartStage.h"

#include <gtest/gtest.h>

namespace {

// The command line is the text after the program's path, as the entry receives it.
TEST(StartStageTest, CommandLineNamingAStageIsTheStageExactlyAsWritten) {
    const struct {
        const char16_t* commandLine;
        const char16_t* stage;
    } cases[] = {
        {u"Stage1_1", u"Stage1_1"},
        {u"Stage1_1 -windowed", u"Stage1_1 -windowed"},
        {u"Stage  1 ", u"Stage  1 "},
        {u"Stage1_1 -lua print(1)", u"Stage1_1 -lua print(1)"},
        {u"Stage1_1 //note", u"Stage1_1 //note"},
        {u"\"Stage 1\"", u"\"Stage 1\""},
        {u"-windowed", u""},
        {u"-windowed Stage1_1", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartStageFromCommandLine(c.commandLine), c.stage) << TarnEngine::ToUtf8(c.commandLine);
    }
}

}  // namespace
