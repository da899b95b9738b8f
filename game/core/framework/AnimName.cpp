/*
 * Builds movie names from a counter raised before each use.
 */
#include "game/core/framework/AnimName.h"

#include <cstdint>

TarnEngine::WString MakeAnimName() {
    static int32_t counter = 0;
    return TarnEngine::WString::Format(u"%dAnim", ++counter);
}
