#pragma once
// The playback of a Blueprint puzzle's stored solution: event 55 starts it,
// and each step's swap follows 0.6 s after the previous step's matches have
// resolved. A step the rules refuse (or the end of the solution) leaves the
// playback resting until the next match or the next event 55.

#include <cstdint>

#include "game/core/board/IBoardStrategy.h"

struct SBlueprint;

class CBlueprintSolveStrategy : public IBoardStrategy {
public:
    static constexpr float kStepSeconds = 0.6f;

    static THolder<IBoardStrategy> Create();

    void OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row, const CellList& matches) override;
    void Update(CMatchBoard& board, float dt) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // The stored solution of the board's level, or null.
    static const SBlueprint* FindSolution(const CMatchBoard& board);

    int32_t GetStep() const { return m_step; }
    float GetTimer() const { return m_timer; }

private:
    // Plays the next step when the solution has one and the rules accept its swap.
    bool PlayStep(CMatchBoard& board);

    int32_t m_step = 0;
    float m_timer = 0.0f;  // 0 or less: resting
};
