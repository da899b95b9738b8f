#pragma once
// The bit set of pause reasons that screens keep and hand on to their board.

#include <cstdint>

// The board's pause bits; any bit refuses selections and swaps.
enum BoardPauseType : int32_t {
    kPauseNone = 0,
    kPauseActions = 1,  // the board's actions stand still (a screen's own action queue too)
    kPauseRules = 2,    // the match rules, the strategies and the pending match check stand still
    kPauseBoardControls = 8,  // board screens keep their board controls disabled
    kPauseCovered = 0xEF,     // a dialog or a screen transition covers the screen
    kPauseSuspended = 0x1EF,  // the game is suspended
};
