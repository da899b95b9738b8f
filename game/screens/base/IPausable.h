#pragma once
// What an opener, a screen transition or the game object uses to freeze a
// screen: one pause mask, 0 while it runs.

#include "game/core/board/BoardPauseType.h"

class IPausable {
public:
    virtual ~IPausable() = default;
    // Stores the mask; screens add their reaction (buttons, board).
    virtual void SetPause(BoardPauseType mask) = 0;
    virtual BoardPauseType GetPause() const = 0;
};
