#include "game/core/SimpleGame.h"

#include <array>
#include <chrono>

#include "engine/core/console/Console.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/core/time/TimeManager.h"
#include "engine/platform/CRandom.h"
#include "engine/platform/DoubleClickTime.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/XmlTables.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/PausebleScreen.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/journal/CPageEffect.h"
#include "game/screens/movies/MoviePreloader.h"
#include "game/screens/players/AchievementPopup.h"

using namespace TarnEngine;

namespace {

constexpr std::array<const char16_t*, 3> kStartPackages{u"particles", u"main_menu", u"main"};
constexpr char16_t kCutsPackage[] = u"cuts";
constexpr char16_t kStartPreload[] = u"MainMenu";
constexpr char16_t kMainMenu[] = u"MainMenuScreen";
constexpr char16_t kLevelScreen[] = u"GameScreen";
constexpr char16_t kTester[] = u"Tester";
constexpr std::array<const char16_t*, 2> kExitConfirmations{u"ExitConfirmScreen", u"DialogConfirmScreenExit"};
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Frames may be long while the menus load; the clock steps up to this much at once.
constexpr uint32_t kMaxStepMs = 50;
constexpr std::array<ConsoleCommand, 2> kConsoleWords{{{u"restart", 0}, {u"cursor", 1}}};

uint32_t CurrentTimeSeconds() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
}

void SetAllSoundsPaused(bool paused) {
    if (ISoundManager* sounds = ISoundManager::GetInstance()) sounds->SetAllPaused(paused);
}

}  // namespace

SimpleGame::SimpleGame() = default;

SimpleGame::~SimpleGame() = default;

Instance_Movie* SimpleGame::GetPauseOverlay() const { return m_pauseOverlay.Get(); }
Instance_Movie* SimpleGame::GetCustomCursor() const { return m_customCursor.Get(); }
PausebleScreen* SimpleGame::GetPausedScreen() const { return m_pausedScreen.Get(); }

// The first package that does not load ends the start; the preload may fail.
bool SimpleGame::LoadPackages() {
    EngineManager* engine = EngineManager::GetInstance();
    if (!engine) return false;
    for (const char16_t* name : kStartPackages) {
        if (!engine->LoadPackage(name, true, false)) return false;
    }
    MoviePreloader::Preload(kStartPreload);
    return engine->LoadPackage(kCutsPackage, true, false);
}

// Every run plays differently: the C run time's generator starts from the clock.
bool SimpleGame::Start() {
    if (!LoadPackages()) return false;
    if (Renderer* renderer = Renderer::GetInstance()) {
        renderer->SetWidescreen(true);
        renderer->SetClearColor(true, kOpaqueBlack);
    }
    if (EngineManager* engine = EngineManager::GetInstance()) engine->StepFrame(false);
    if (TimeManager* time = TimeManager::GetInstance()) time->SetMaxStep(kMaxStepMs);
    Platform::CrtSrand(CurrentTimeSeconds());
    if (EngineManager* engine = EngineManager::GetInstance(); engine && engine->GetConsole()) {
        engine->GetConsole()->RegisterFunctions(kConsoleWords, this);
    }
    SetDoubleClickTime(Platform::ReadDoubleClickSeconds());
    m_achievementLayer = CreateAchievementLayer();
    CreateCustomCursor();
    if (!m_gameData.MakeLevelInfo(0, WString()).testStart) {
        OpenMainMenu();
        return true;
    }
    m_gameData.CreatePlayer(kTester, m_gameData.GetCurrentProfile().name.empty());
    if (ScreenManager* screens = ScreenManager::GetInstance()) screens->CreateScreen(kLevelScreen, WString(), false, true);
    return true;
}

void SimpleGame::OpenMainMenu() {
    StartDarkFade(WString(), kMainMenu, nullptr, false, WString());
    if (FadeChanger* fade = GetRunningFadeChanger(); fade && m_suspended) fade->SetPaused(true);
}

void SimpleGame::CreateCustomCursor() {
    Instance_Movie* root = GetUIRoot().Get();
    if (!root) return;
    m_customCursor = WeakRef<Instance_Movie>(
        DynamicCast<Instance_Movie>(root->CreateInstance(u"custom_cursor", u"custom_cursor").Get()));
    UserInterface* ui = UserInterface::GetInstance();
    if (!ui || !m_customCursor) return;
    // Whether it shows is the player's choice, applied with the profile's settings.
    ui->SetCursor(WeakRef<Instance_Base>(m_customCursor.Get()));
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

// Either confirmation counts as open: the one over a level has its own name.
// A screen counts from its creation on, before it has loaded and shown itself.
bool SimpleGame::OnCloseRequest() {
    ScreenManager* screens = ScreenManager::GetInstance();
    if (!screens || screens->GetOpenScreens().empty()) return true;
    for (const char16_t* name : kExitConfirmations) {
        if (screens->HasScreen(name)) return false;
    }
    const char16_t* question = screens->HasScreen(kLevelScreen) ? kExitConfirmations[1] : kExitConfirmations[0];
    screens->CreateScreenOfClass(question, "ConfirmExitScreen", WString(), false, true);
    return false;
}

void SimpleGame::OnResume() {
    if (!m_suspended) return;
    m_suspended = false;
    if (Instance_Movie* overlay = m_pauseOverlay.Get()) {
        overlay->SetFrameFromLabel(u"hide");
        overlay->SetPlaying(true);
    }
    SetAllSoundsPaused(false);
    PauseTopScreen(false);
    PauseClock(false);
}

void SimpleGame::OnSuspend() {
    if (m_suspended) return;
    m_suspended = true;
    if (Instance_Movie* overlay = m_pauseOverlay.Get()) overlay->Delete();
    m_pauseOverlay = {};
    SetAllSoundsPaused(true);
    PauseTopScreen(true);
    PauseClock(true);
}

// Only the screen on top is paused, and only when it is a game screen.
void SimpleGame::PauseTopScreen(bool on) {
    ScreenManager* screens = ScreenManager::GetInstance();
    if (on && screens) {
        const std::vector<Screen*> open = screens->GetOpenScreens();
        m_pausedScreen = WeakRef<PausebleScreen>(open.empty() ? nullptr : DynamicCast<PausebleScreen>(open.back()));
    }
    if (PausebleScreen* screen = m_pausedScreen.Get()) {
        if (on) {
            screen->SavePauseState();
            screen->SetPause(kPauseSuspended);
            screen->SetTimeChannel(GAME_TIME);
        } else {
            screen->RestorePauseState();
            m_pausedScreen = {};
        }
    }
    if (FadeChanger* fade = GetRunningFadeChanger()) fade->SetPaused(on);
}

void SimpleGame::Reserved(int32_t, int32_t) {}

// A level or mode still running counts as ended by the player.
void SimpleGame::Shutdown() {
    m_gameData.SaveProfiles();
    CPageEffect::ReleaseSharedTarget();
    m_usageEvents.LevelEnded(EndReason::UserRequest);
    m_usageEvents.ModeEnded(EndReason::UserRequest);
}

void SimpleGame::OnFrame() {
    if (m_suspended) {
        Instance_Movie* root = GetUIRoot().Get();
        if (!m_pauseOverlay && root) {
            m_pauseOverlay = WeakRef<Instance_Movie>(
                DynamicCast<Instance_Movie>(root->CreateInstance(u"PauseScreen", u"PauseScreen").Get()));
            if (Instance_Movie* overlay = m_pauseOverlay.Get()) {
                overlay->SetFrameFromLabel(u"show");
                overlay->SetPlaying(true);
            }
        }
        return;
    }
    if (Instance_Movie* overlay = m_pauseOverlay.Get(); overlay && !overlay->GetPlaying()) {
        overlay->Delete();
        m_pauseOverlay = {};
    }
    if (Instance_Movie* cursor = m_customCursor.Get()) cursor->MoveToFront();
}

void SimpleGame::HandleConsoleFunction(const ConsoleCall& call) {
    if (call.parts.empty()) return;
    if (call.parts[0] == u"restart") {
        Restart();
    } else if (call.parts[0] == u"cursor") {
        m_printCursor = call.parts.size() > 1 && call.parts[1] == u"print";
    }
}

// Every screen closes and every other movie of the screens' root goes at once;
// the saved players are wiped and the menu opens afresh.
void SimpleGame::Restart() {
    if (ScreenManager* screens = ScreenManager::GetInstance()) {
        std::vector<WeakRef<Instance_Base>> children;
        if (Instance_Movie* root = screens->GetRoot().Get()) root->GetChildren(children);
        for (const WeakRef<Instance_Base>& child : children) {
            if (auto* screen = DynamicCast<Screen>(child.Get())) {
                screen->Close(false);
            } else if (Instance_Base* other = child.Get()) {
                other->Delete(true);
            }
        }
    }
    m_gameData.SaveProfiles();
    m_gameData.ResetAll();
    OpenMainMenu();
}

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
