#pragma once
// Every visible change of a board cell runs as an action on the board: the
// pulse of the selected chip, the exchange of two chips, a chip falling into
// a lower cell, a new chip dropping into an empty cell, the removal of
// collected chips, and the hit on a tile. The actions change the board model
// at fixed moments (their start or their stop) and animate movies in
// between; the chip-moving ones ask the board for a new match check when
// they stop.

#include <cstdint>

#include "game/core/board/MatchBoard.h"
#include "game/core/framework/Action.h"

// The fall, new-chip and collect actions running now: non-zero exactly while
// chips move into or out of cells.
extern int32_t CellAnimationCount;

// Where a new chip starts, relative to its cell.
inline constexpr TPoint<float> NewCellDropOffset{-50.0f, -150.0f};

// The pulse of the selected chip; it runs until the board finishes it.
class CDefaultSelectCellAction : public CActionBase {
public:
    explicit CDefaultSelectCellAction(const THolder<CCellBase>& cell);
    void Start() override;
    void Update(float dt) override;
    void Stop() override;

private:
    THolder<CCellBase> m_cell;
    THolder<CChipBase> m_object;
    float m_elapsed = 0.0f;
};

// Moves the chips of two cells into each other's place in 0.3 s and exchanges
// them at its stop; a returning swap goes there and back in 0.45 s and
// exchanges nothing. Either way the board then checks for matches.
class CCellSwapAction : public CActionBase {
public:
    CCellSwapAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& first,
                    const THolder<CCellBase>& second, bool returning);
    void Start() override;
    void Update(float dt) override;
    void Stop() override;

private:
    float m_elapsed = 0.0f;
    float m_duration;
    bool m_returning;
    THolder<CCellBase> m_first;
    THolder<CCellBase> m_second;
    THolder<CChipBase> m_firstObject;
    THolder<CChipBase> m_secondObject;
    THolder<CMatchBoard> m_board;
};

// Moves the source cell's chip to the target cell at its start, then slides its movie down in 0.3 s.
THolder<CActionBase> MakeFallCellAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& source,
                                        const THolder<CCellBase>& target);
// Puts the new chip on the cell at its start; its movie slides and fades in over 0.15 s.
THolder<CActionBase> MakeNewCellAction(const THolder<CMatchBoard>& board, const THolder<CChipBase>& object,
                                       const THolder<CCellBase>& cell);
// Collects the chips of the cells: posts property 10 for each at its start,
// fades them out over 0.2 s and empties the cells at its stop.
THolder<CActionBase> MakeGetCellAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell);
THolder<CActionBase> MakeGetCellsAction(const THolder<CMatchBoard>& board, const CellList& cells);
// Hits the cell's top tile: a damaged tile shows its next damage frame, a
// destroyed one plays its destroy movie, particles and sound, edges its
// neighbours and leaves ground behind; a Frenzy room under the cell is revealed.
THolder<CActionBase> MakeGetTileAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell);
