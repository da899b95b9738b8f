#include "game/core/data/CheatMode.h"

namespace {

constexpr bool kCheatMode = false;

}  // namespace

bool IsCheatMode() { return kCheatMode; }
