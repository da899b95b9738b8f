/*
 * Checks level data against rules on cell counts and stage indexes and returns a text for each
 * break. It works through shared state: the data is put into GetLevelData(), the stage lists are
 * built, each level is checked, and the shared data is left empty. For game data the list of
 * faults is always empty.
 */
#include "tools/gamedata/GameDataCheck.h"

#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"

using namespace TarnEngine;

namespace GameDataTool {

namespace {

constexpr int32_t kLastQuestStageIndex = 3;

std::string Fault(const SLevelRecord& level, const char* what) { return ToUtf8(level.name) + ": " + what; }

// The stage's position in the stage list of its kind, or -1.
int32_t ListPosition(const CGameData& game, const SLevelRecord& level) {
    auto list = game.stageLists.find(level.stageKind);
    if (list == game.stageLists.end()) return -1;
    for (size_t i = 0; i < list->second.size(); ++i) {
        if (list->second[i] == level.name) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

std::vector<std::string> CheckData(const SLevelData& data) {
    GetLevelData() = data;
    CGameData game;
    game.BuildStageLists();
    std::vector<std::string> faults;
    for (const auto& [name, level] : data.levels) {
        // Widened before multiplying, as the product may not fit 32 bits: 70000 by 70000 is
        // 4900000000.
        if (int64_t(level.rows) * level.columns != int64_t(level.cells.size())) {
            faults.push_back(Fault(level, "the cells do not fill its rows and columns"));
        }
        const int32_t kind = level.stageKind;
        const bool listed = (kind >= kFirstQuestKind && kind <= kLastQuestKind) || kind == kJournalKind;
        // A level absent from its list is not reported here, only one whose position differs.
        if (listed && ListPosition(game, level) != -1 && level.stageIndex != ListPosition(game, level)) {
            faults.push_back(Fault(level, "stageIndex is not its position in its kind's stage list"));
        }
        // Indexes count from 0, so 3 is the fourth stage. A quest stage at position 4 with
        // stageIndex 4 passes the check above but fails this one.
        if (kind != kJournalKind && listed && level.stageIndex > kLastQuestStageIndex) {
            faults.push_back(Fault(level, "a quest kind has four stages at most"));
        }
        if (kind == kPanelSlotKind && level.stageIndex != 0 && level.stageIndex != 1) {
            faults.push_back(Fault(level, "a kind-13 stage opens panel slot 4 or 5 (stageIndex 0 or 1)"));
        }
    }
    // Whatever GetLevelData() held before the call is gone, so a caller must not count on it
    // afterwards.
    GetLevelData() = SLevelData{};
    return faults;
}

std::vector<std::string> CheckData(const SGameData&) { return {}; }

}  // namespace GameDataTool
