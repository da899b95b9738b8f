#include "game/core/SimpleGame.h"

#include <chrono>

#include "engine/core/lua/LuaMgr.h"
#include "engine/core/time/TimeManager.h"
#include "engine/platform/CRandom.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/XmlTables.h"
#include "engine/scene/widgets/ScreenManager.h"

using namespace TarnEngine;

namespace {

uint32_t CurrentTimeSeconds() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
}

}  // namespace

SimpleGame::SimpleGame() = default;

SimpleGame::~SimpleGame() = default;

// Every run plays differently: the C run time's generator starts from the clock.
// The menu package is loaded and its first screen opened by name.
bool SimpleGame::Start() {
    Platform::CrtSrand(CurrentTimeSeconds());
    if (EngineManager* engine = EngineManager::GetInstance()) engine->LoadPackage(u"main_menu", true, false);
    ScreenManager* screens = ScreenManager::GetInstance();
    if (!screens) return true;
    // A stage named on the command line is played at once, instead of the menu.
    if (!m_gameData.startStage.empty()) {
        if (EngineManager* engine = EngineManager::GetInstance()) engine->LoadPackage(u"main", true, false);
        screens->CreateScreen(u"GameScreen", u"", false, true);
    } else {
        screens->CreateScreen(u"main_menu", u"main_menu", true, false);
    }
    return true;
}

// The start-up scripts run once the engine's globals and the console exist;
// a script that fails is skipped and the game goes on without it. Without
// both binary data files the game runs on empty tables and keeps no profiles.
bool SimpleGame::LoadData() {
    if (EngineManager* engine = EngineManager::GetInstance()) engine->LoadPackage(u"data", true, false);
    if (LuaMgr* lua = LuaMgr::GetInstance()) lua->IncludeScriptFolder(u"startup");
    if (!LoadGameData()) return false;
    LoadDataXmlFiles();
    m_gameData.LoadProfiles();
    return true;
}

// With no screen open there is nothing to confirm.
bool SimpleGame::OnCloseRequest() { return true; }

void SimpleGame::OnResume() {
    if (!m_suspended) return;
    m_suspended = false;
    PauseClock(false);
}

void SimpleGame::OnSuspend() {
    if (m_suspended) return;
    m_suspended = true;
    PauseClock(true);
}

void SimpleGame::Reserved(int32_t, int32_t) {}

// A level or mode still running counts as ended by the player.
void SimpleGame::Shutdown() {
    m_gameData.SaveProfiles();
    m_usageEvents.LevelEnded(EndReason::UserRequest);
    m_usageEvents.ModeEnded(EndReason::UserRequest);
}

void SimpleGame::OnFrame() {}

void SimpleGame::PauseClock(bool pause) {
    // A resume without a pause to match would leave the next pause unheard.
    if (!pause && m_clockPauseCount == 0) return;
    if (!pause) --m_clockPauseCount;
    if (m_clockPauseCount == 0) {
        if (TimeManager* timeManager = TimeManager::GetInstance()) {
            timeManager->SetChannelPaused(GAME_TIME, pause);
        }
    }
    if (pause) ++m_clockPauseCount;
}
