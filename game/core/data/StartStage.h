#pragma once
// The stage a command line names for a direct test start.

#include "engine/core/app/CommandLine.h"

// A command line that does not begin with an option names, whole (options
// after the name included), a stage to start at once; empty otherwise.
TarnEngine::WString StartStageFromCommandLine(const TarnEngine::CommandLine& commandLine);
