/*
 * Returns the command line unchanged as a stage name, without checking it.
 */
#include "game/core/data/StartStage.h"

using namespace TarnEngine;

WString StartStageFromCommandLine(const WString& commandLine) {
    if (commandLine.empty() || commandLine.StartsWith(u"-")) return {};
    return commandLine;
}
