/*
 * Creates the Frenzy rules; the holder is empty when allocation fails.
 */
#include "game/core/modes/FrenzyMatchStrategy.h"

#include <new>

#include "game/core/board/MatchBoard.h"

THolder<IMatchStrategy> CFrenzyMatchStrategy::Create() {
    return THolder<IMatchStrategy>(new (std::nothrow) CFrenzyMatchStrategy);
}
