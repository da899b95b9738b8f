#pragma once
// Where the library itself lives: the only folder it loads its optional
// resources (the window skin) from, never the host's current folder or a
// search path.

#include <string>

namespace lumo {

// Absolute folder of the module this code is linked into; empty when it cannot be told.
std::string ModuleFolder();

}  // namespace lumo
