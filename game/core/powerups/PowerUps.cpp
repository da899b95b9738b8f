#include "game/core/powerups/PowerUps.h"

#include <algorithm>

std::vector<CPowerUpsBase*> RunningPowerUps;

CPowerUpsBase::~CPowerUpsBase() { std::erase(RunningPowerUps, this); }

void CPowerUpsBase::FinishAll() {
    for (CPowerUpsBase* powerUp : RunningPowerUps) {
        if (!powerUp->IsFinished()) powerUp->Finish();
    }
}

bool CPowerUpsBase::IsTargetCell(const CMatchBoard& board, const THolder<CCellBase>& cell) {
    if (!cell || !cell->IsActive() || cell->busy || !cell->object) return false;
    if (cell->object->HasAttribute(kAttrNotSwappable)) return false;
    const RectI& window = board.playWindow;
    return window.left <= cell->column && cell->column <= window.right && window.top <= cell->row &&
           cell->row <= window.bottom;
}

THolder<CPowerUpsBase> CreatePowerUp(int32_t, float, float, const THolder<CMatchBoard>&, int32_t, bool, int32_t) {
    return {};
}

CellList GetPowerUpTargets(int32_t, const THolder<CMatchBoard>&, float, float, int32_t) { return {}; }
