#include "game/core/data/StartStage.h"

#include <gtest/gtest.h>

namespace {

using TarnEngine::CommandLine;

// The process's command line, program path first, as the program reads it.
TarnEngine::WString StageOf(const char16_t* text) { return StartStageFromCommandLine(CommandLine(text, true, u"-lua", true)); }

TEST(StartStageTest, CommandLineNamingAStageStartsItWhole) {
    const struct {
        const char16_t* commandLine;
        const char16_t* stage;
    } cases[] = {
        {u"Quarnel Stage1_1", u"Stage1_1"},
        {u"Quarnel Stage1_1 -windowed", u"Stage1_1 -windowed"},
        {u"Quarnel -windowed", u""},
        {u"Quarnel -windowed Stage1_1", u""},
        {u"Quarnel", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(StageOf(c.commandLine), c.stage) << TarnEngine::ToUtf8(c.commandLine);
}

}  // namespace
