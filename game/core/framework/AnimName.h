#pragma once
// Names for the movies the game creates at run time. Sibling movies are
// deleted by name, so every created movie needs a name of its own.

#include "engine/core/base/StringT.h"

// A name never returned before in this run: a process-wide counter raised by
// one on every call, followed by "Anim" ("1Anim", "2Anim", ...).
TarnEngine::WString MakeAnimName();
