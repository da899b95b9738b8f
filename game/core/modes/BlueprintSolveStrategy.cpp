/*
 * Plays a level's stored moves as swaps, one each time a countdown runs out. The solve event arms
 * the timer, Update counts it down and tries the current step, and a played step arms it again.
 * The step index advances only after the rules accept a swap, so a refused step is the one tried
 * next time.
 */
#include "game/core/modes/BlueprintSolveStrategy.h"

#include <new>

#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameDataFiles.h"

THolder<IBoardStrategy> CBlueprintSolveStrategy::Create() {
    return THolder<IBoardStrategy>(new (std::nothrow) CBlueprintSolveStrategy);
}

const SBlueprint* CBlueprintSolveStrategy::FindSolution(const CMatchBoard& board) {
    const SLevelRecord* level = board.GetLevelRecord();
    if (!level) return nullptr;
    const auto& blueprints = GetGameData().blueprints;
    const auto found = blueprints.find(level->name);
    return found == blueprints.end() ? nullptr : &found->second;
}

void CBlueprintSolveStrategy::OnMatch(CMatchBoard&, int32_t, int32_t, int32_t, const CellList&) {
    // Until the first step has been played, the player's own matches do not start the playback.
    if (m_step > 0) m_timer = kStepSeconds;
}

void CBlueprintSolveStrategy::OnPropertyChanged(CMatchBoard&, int32_t index, int32_t, float, const void*) {
    if (index == BoardProperty::BlueprintSolve) m_timer = kStepSeconds;
}

void CBlueprintSolveStrategy::Update(CMatchBoard& board, float dt) {
    if (m_timer <= 0.0f) return;
    m_timer -= dt;
    // A match restarts the full wait: one reported 0.4 s after a step delays the next step to 1.0
    // s after it.
    if (m_timer <= 0.0f && PlayStep(board)) m_timer = kStepSeconds;
}

bool CBlueprintSolveStrategy::PlayStep(CMatchBoard& board) {
    const SBlueprint* solution = FindSolution(board);
    if (!solution || m_step < 0 || static_cast<size_t>(m_step) >= solution->moves.size()) return false;
    const SBlueprintMove& move = solution->moves[static_cast<size_t>(m_step)];
    const THolder<CCellBase> first = board.GetCell(move.from.column, move.from.row);
    const THolder<CCellBase> second = board.GetCell(move.to.column, move.to.row);
    const THolder<IMatchStrategy>& rules = board.GetMatchStrategy();
    if (!first || !second || !rules || !rules->CanSwap(board, first, second)) return false;
    board.TrySwap(first, second);
    ++m_step;
    return true;
}
