/*
 * Supplies the compiled-in version, from which BuildNumber gives 0 * 10000 + 1226 = 1226.
 */
#include "engine/core/guard/FileVersion.h"

namespace TarnEngine {

FileVersion GetProgramFileVersion() { return {1, 0, 0, 1226}; }

}  // namespace TarnEngine
