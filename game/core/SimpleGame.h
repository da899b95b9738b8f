#pragma once
// The game object: the one object through which the engine drives the game.
// It loads the game's packages, opens the main menu through the dark fade,
// asks before the window closes, pauses the top screen behind an overlay
// while the window is inactive and keeps the game's cursor on top.

#include "engine/core/app/EngineManager.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"
#include "engine/core/console/IConsoleHandler.h"
#include "game/core/data/GameData.h"
#include "game/core/data/UsageEvents.h"

namespace TarnEngine {
class Instance_Movie;
}  // namespace TarnEngine

class PausebleScreen;

class SimpleGame : public TarnEngine::ITarnGame,
                   public TarnEngine::IConsoleHandler,
                   public TarnEngine::Singleton<SimpleGame> {
public:
    SimpleGame();
    ~SimpleGame();

    bool Start() override;
    bool LoadData() override;
    // True when no screen is open; otherwise opens the exit confirmation once.
    bool OnCloseRequest() override;
    void OnResume() override;
    void OnSuspend() override;
    void Reserved(int32_t first, int32_t second) override;
    void Shutdown() override;
    void OnFrame() override;

    // "restart" goes back to a fresh main menu; "cursor print" sets the print-cursor flag.
    void HandleConsoleFunction(const TarnEngine::ConsoleCall& call) override;

    // Nested pause of game time: the first pause stops the "GAME_TIME"
    // channel, the last matching resume lets it run again. A resume without
    // a pause to match does nothing.
    void PauseClock(bool pause);

    // A stage named on the command line, started at once instead of the menus.
    void SetTestStage(const TarnEngine::WString& stage) { m_gameData.startStage = stage; }
    const TarnEngine::WString& GetTestStage() const { return m_gameData.startStage; }
    bool IsSuspended() const { return m_suspended; }
    bool GetPrintCursor() const { return m_printCursor; }
    TarnEngine::Instance_Movie* GetPauseOverlay() const;
    TarnEngine::Instance_Movie* GetCustomCursor() const;
    PausebleScreen* GetPausedScreen() const;

private:
    bool LoadPackages();
    void CreateCustomCursor();
    // The dark fade from no screen to the main menu, frozen while suspended.
    void OpenMainMenu();
    // Saves and pauses the top screen and freezes the fade, or gives both back.
    void PauseTopScreen(bool on);
    void Restart();

    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_pauseOverlay;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_customCursor;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_achievementLayer;
    TarnEngine::WeakRef<PausebleScreen> m_pausedScreen;
    CGameData m_gameData;
    UsageEvents m_usageEvents;
    bool m_printCursor = false;
    bool m_suspended = false;
    int32_t m_clockPauseCount = 0;
};
