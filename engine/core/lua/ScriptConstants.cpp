// The time channels as scripts name them.
#include "engine/core/lua/Preprocessor.h"
#include "engine/core/time/TimeManager.h"

namespace TarnEngine {
namespace {

const ScriptConstant systemTime("SYSTEM_TIME", SYSTEM_TIME);
const ScriptConstant gameTime("GAME_TIME", GAME_TIME);

}  // namespace
}  // namespace TarnEngine
