#pragma once
// A per-level rule plugged into the match board (statistics, bonus pieces,
// bosses, locks, the view and so on). The board calls every strategy in the
// order they were added; strategies never call one another, they read the
// board and post board properties. Any operation may be left empty.

#include <cstdint>
#include <vector>

#include "game/core/framework/RefCount.h"

class CCellBase;
class CMatchBoard;
struct LevelResult;

// An ordered list of cells.
using CellList = std::vector<THolder<CCellBase>>;

class IBoardStrategy : public KV::CRefCount {
public:
    // Matches were resolved; column and row are the second cell of the last
    // swap, the list holds the matched cells.
    virtual void OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row, const CellList& matches) {}
    // Every frame while the board's rules are not paused.
    virtual void Update(CMatchBoard& board, float dt) {}
    // Once, at the end of loading the level.
    virtual void Init(CMatchBoard& board) {}
    // A board property was posted; extra is the poster's data, valid during the call.
    virtual void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) {}
    // The level was won: fill in the result.
    virtual void OnStable(CMatchBoard& board, LevelResult* result) {}
};
