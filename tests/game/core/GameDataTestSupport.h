#pragma once
// Game-data tests start from empty data tables, an empty popup queue and a
// fresh game-data object that keeps its profile file in a scratch
// saved-games folder. The tables are emptied again afterwards.

#include <gtest/gtest.h>

#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/fs/FileSystem.h"
#include "game/core/data/Achievements.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "support/ScratchUserFolders.h"

class GameDataTest : public testing::Test {
protected:
    // The game reads its profile file (here none) before it saves one.
    GameDataTest() {
        ClearTables();
        game.LoadProfiles();
    }
    ~GameDataTest() override { ClearTables(); }

    static void ClearTables() {
        GetLevelData() = SLevelData{};
        GetGameData() = SGameData{};
        GetAchievementsInstance().Clear();
    }

    // A level record filed under its name.
    static SLevelRecord& AddStage(const WString& name, int32_t kind, int32_t stageIndex = 0) {
        SLevelRecord& level = GetLevelData().levels[name];
        level.name = name;
        level.stageKind = kind;
        level.stageIndex = stageIndex;
        return level;
    }

    // Equipment (and stage kinds) 1 and 2, and the score achievement.
    static void AddEquipment() {
        SGameData& data = GetGameData();
        for (int32_t id : {1, 2}) {
            data.names.powerUpNames[id] = SIdName{id, id == 1 ? u"Lantern" : u"Compass"};
            data.equipment[id].id = id;
            data.equipment[id].coinsMax = {100, 200, 300, 400};
        }
        data.names.achievementNames[kScoreAchievement] = SIdName{kScoreAchievement, u"TotalScore"};
    }

    // A new player, made current.
    SPlayerProfile& NewCurrentPlayer(const WString& name) {
        game.CreatePlayer(name, false);
        game.SelectPlayer(name, false);
        return game.GetCurrentProfile();
    }

    TestSupport::ScratchUserFolders userFolders;
    TarnEngine::FileSystemManager files;
    TarnEngine::PreferenceFileStore store{u"GameDataTest"};
    CGameData game;
};
