#pragma once
// The match rules of a Frenzy game: the default rules, except that the tidal
// wave of a board without moves rearranges the chips already on the board
// instead of bringing new ones.

#include "game/core/board/DefaultMatchStrategy.h"

class CFrenzyMatchStrategy : public CDefaultMatchStrategy {
public:
    CFrenzyMatchStrategy() { tidalWaveRefills = false; }
    static THolder<IMatchStrategy> Create();
};
