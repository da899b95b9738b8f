#pragma once
// The game object: the one object through which the engine drives the game.

#include "engine/core/app/EngineManager.h"
#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"
#include "game/core/data/GameData.h"
#include "game/core/data/UsageEvents.h"

class SimpleGame : public TarnEngine::ITarnGame, public TarnEngine::Singleton<SimpleGame> {
public:
    SimpleGame();
    ~SimpleGame();

    bool Start() override;
    bool LoadData() override;
    bool OnCloseRequest() override;
    void OnResume() override;
    void OnSuspend() override;
    void Reserved(int32_t first, int32_t second) override;
    void Shutdown() override;
    void OnFrame() override;

    // Nested pause of game time: the first pause stops the "GAME_TIME"
    // channel, the last matching resume lets it run again. A resume without
    // a pause to match does nothing.
    void PauseClock(bool pause);

    // A stage named on the command line, started at once instead of the menus.
    void SetTestStage(const TarnEngine::WString& stage) { m_gameData.startStage = stage; }
    const TarnEngine::WString& GetTestStage() const { return m_gameData.startStage; }
    bool IsSuspended() const { return m_suspended; }

private:
    CGameData m_gameData;
    UsageEvents m_usageEvents;
    bool m_suspended = false;
    int32_t m_clockPauseCount = 0;
};
