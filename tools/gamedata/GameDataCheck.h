#pragma once
// Rules the game relies on that the file format cannot express, checked
// before data is packed: every level's cells fill its rows and columns; a
// quest or journal stage's stageIndex is its position in its kind's stage
// list (at most 3 for quest kinds, whose progress has four levels); a kind-13
// stage's stageIndex is 0 or 1 (the two panel slots a stage can open).

#include <string>
#include <vector>

#include "game/core/data/GameDataTypes.h"

namespace GameDataTool {

// One line per broken rule; empty when the data keeps them all.
std::vector<std::string> CheckData(const SLevelData& data);
std::vector<std::string> CheckData(const SGameData& data);

}  // namespace GameDataTool
