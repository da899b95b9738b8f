// The time channels, the hit-test kinds of scene objects and the side bits of
// the water ripple's fade and fix modes, as scripts name them.
#include "engine/core/lua/Preprocessor.h"
#include "engine/core/time/TimeManager.h"

namespace TarnEngine {
namespace {

const ScriptConstant systemConstants[] = {
    {"SYSTEM_TIME", SYSTEM_TIME},
    {"GAME_TIME", GAME_TIME},
    {"HTT_All", 0},
    {"HTT_NonAlpha", 1},
    {"HTT_None", 2},
    {"HTT_COUNT", 3},
    {"WR_Top", 1},
    {"WR_Right", 2},
    {"WR_Bottom", 4},
    {"WR_Left", 8},
    {"WR_All", 15},
};

}  // namespace
}  // namespace TarnEngine
