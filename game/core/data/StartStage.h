#pragma once
// The stage a command line names for a direct test start.

#include "engine/core/base/StringT.h"

// A command line (the text after the program's path) that is not empty and
// does not begin with '-' is, exactly as it stands, a stage to start at once;
// any other names none (empty).
TarnEngine::WString StartStageFromCommandLine(const TarnEngine::WString& commandLine);
