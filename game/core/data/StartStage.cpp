#include "game/core/data/StartStage.h"

using namespace TarnEngine;

WString StartStageFromCommandLine(const CommandLine& commandLine) {
    const std::vector<WString>& words = commandLine.GetTokens();
    if (words.empty() || words.front().StartsWith(u"-")) return {};
    WString stage = words.front();
    for (size_t i = 1; i < words.size(); ++i) stage += u" " + words[i];
    return stage;
}
