// A long game in one process: the road menu → map → level won → results →
// map → menu → Frenzy won → results → menu, driven as the screens drive it
// (their buttons, the board's own won property and the Frenzy's developer
// key), on the built demo data and the manual clock, for N rounds (the first
// argument, 12 when none). After each round the resident set size from
// /proc/self/status is printed. Every round after the first replays level
// 1-1 from its button on the map, so that later rounds walk the same road;
// the first meets the first-time screens. The last line is
// "ratio rss_round10_vs_round2 <x>". A road that stops (a screen that never
// opens) ends the program with its step named and exit code 1.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/frenzy/FrenzyPuzzleScreen.h"
#include "game/screens/frenzy/FrenzyShopScreen.h"
#include "game/screens/frenzy/FrenzyStatisticsScreen.h"
#include "game/screens/level/GameScreen.h"
#include "game/screens/level/LevelStatisticsScreen.h"
#include "game/screens/map/QuestScreen.h"
#include "game/screens/rooms/MainMenuScreen.h"
#include "support/DemoGame.h"
#include "support/ScreenInput.h"

namespace {

using namespace TarnEngine;

constexpr int kFrameMs = 33;
constexpr int kDefaultRounds = 12;
constexpr int kMaxRounds = 1000;
constexpr int kStepFrames = 600;  // 20 s of game time for any one step
// The board statistics' property whose argument 2 marks the level won.
constexpr int32_t kWonProperty = 18;
constexpr int32_t kWonArgument = 2;
constexpr int32_t kFrenzyWinKey = 'E';

// The resident set size in kB; 0 when it cannot be read.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// A click on the button, as the user interface routes one; nothing without a button.
void Click(CButtonControl* button) {
    if (button) TestSupport::ClickHitBox(*button);
}

class Road {
public:
    Road() : m_demo(false) {
        CGameData* data = CGameData::GetInstance();
        if (!m_demo.started || !data) return;
        data->CreatePlayer(u"Soak", true);
        data->SelectPlayer(u"Soak", true);
        // The intro and the timed-play question are the first time's: a
        // player meets them once, and this road leaves them out.
        data->TestFirstTimeList(kFirstTimeCutScene, u"Intro", true);
        data->TestFirstTimeList(kFirstTimeScreens, u"TimedScreen", true);
        data->TestFirstTimeList(kFirstTimeModes, u"Frenzy", true);
        SetCheatModeForTesting(true);
    }
    ~Road() { SetCheatModeForTesting(false); }

    bool Started() const { return m_demo.started; }
    const char* Failed() const { return m_failed; }

    // One round of the road; false, with the step named, where it stopped.
    bool Round(bool first) {
        MainMenuScreen* menu = Settled<MainMenuScreen>(u"MainMenuScreen", "the main menu");
        if (!menu) return false;
        Click(MenuButton(*menu, u"QuestModeButton"));
        QuestScreen* map = Settled<QuestScreen>(u"MapScreen", "the map from the menu");
        if (!map) return false;
        Click(first ? Button(*map, u"PlayQuestButton") : LevelButton(*map, u"Level_1_1"));
        if (!WinLevel()) return false;
        auto* results = Settled<LevelStatisticsScreen>(u"LevelCompleteScreen", "the level's results");
        if (!results) return false;
        // A press on the body fast-forwards the count to the buttons.
        results->OnMouseDown(WeakRef<Instance_Base>(results), 0);
        const auto waiting = [&] { return results->GetStage() == LevelStatisticsScreen::kWaitingStage; };
        if (!Until(waiting, "the results' buttons")) return false;
        Click(results->GetQuestButton());
        map = Settled<QuestScreen>(u"MapScreen", "the map after the results");
        if (!map) return false;
        if (!Until([&] { return map->GetPause() == kPauseNone; }, "the map at rest")) return false;
        Click(Button(*map, u"MenuButton"));
        menu = Settled<MainMenuScreen>(u"MainMenuScreen", "the menu from the map");
        if (!menu) return false;
        Click(MenuButton(*menu, u"FrenzyModeButton"));
        return PlayFrenzy();
    }

private:
    template <class T>
    static T* Open(const char16_t* name) {
        return TestSupport::FindOpenScreen<T>(name);
    }
    static CButtonControl* Button(Instance_Movie& screen, const char16_t* name) {
        return DynamicCast<CButtonControl>(screen.GetChildByName(name).Get());
    }
    static CButtonControl* MenuButton(Instance_Movie& menu, const char16_t* name) {
        return DynamicCast<CButtonControl>(menu.GetChildByName(WString(u"PanelBottom.") + name).Get());
    }
    static CButtonControl* LevelButton(Instance_Movie& map, const char16_t* level) {
        Instance_Movie* movie = map.FindChildMovie(level);
        return movie ? DynamicCast<CButtonControl>(movie->FindChild(u"Button").Get()) : nullptr;
    }

    template <class Condition>
    bool Until(Condition condition, const char* step) {
        if (m_demo.FramesUntil(condition, kStepFrames, kFrameMs)) return true;
        m_failed = step;
        return false;
    }
    // The screen open with no transition running.
    template <class T>
    T* Settled(const char16_t* name, const char* step) {
        if (!Until([&] { return Open<T>(name) && !GetRunningFadeChanger(); }, step)) return nullptr;
        return Open<T>(name);
    }

    bool WinLevel() {
        auto* level = Settled<GameScreen>(u"GameScreen", "the level");
        if (!level || !Until([&] { return level->GetBoard() != nullptr; }, "the level's board")) return false;
        const THolder<CMatchBoard> board = level->GetBoard();
        board->SetProperty(kWonProperty, kWonArgument, 0.0f);
        return Until([&] { return board->GetState() == kBoardWon; }, "the level won");
    }

    bool PlayFrenzy() {
        auto* game = Settled<FrenzyPuzzleScreen>(u"FrenzyPuzzleScreen", "the Frenzy");
        if (!game) return false;
        if (!Until([] { return Open<FrenzyShopScreen>(u"FrenzyShopScreen") != nullptr; }, "the Frenzy shop")) return false;
        Click(Open<FrenzyShopScreen>(u"FrenzyShopScreen")->GetPlayButton());
        const auto playing = [&] { return game->GetBoard() && game->GetBoard()->GetPauseFlags() == kPauseNone; };
        if (!Until(playing, "the Frenzy board in play")) return false;
        game->OnKeyDown({}, kFrenzyWinKey);
        auto* results = Settled<FrenzyStatisticsScreen>(u"FrenzyCompleteScreen", "the Frenzy results");
        if (!results) return false;
        const auto menuShown = [&] {
            CButtonControl* menu = results->GetMainMenuButton();
            return menu && menu->IsEnabled() && menu->GetVisible();
        };
        if (!Until(menuShown, "the Frenzy results' menu button")) return false;
        Click(results->GetMainMenuButton());
        return Settled<MainMenuScreen>(u"MainMenuScreen", "the menu after the Frenzy") != nullptr;
    }

    TestSupport::DemoGame m_demo;
    const char* m_failed = "the game's start";
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : kDefaultRounds;
    if (rounds < 1 || rounds > kMaxRounds) {
        std::fprintf(stderr, "rounds must be 1 to %d\n", kMaxRounds);
        return 2;
    }
    Road road;
    if (!road.Started()) {
        std::fprintf(stderr, "the game did not start\n");
        return 1;
    }
    std::vector<long> resident;
    for (int round = 1; round <= rounds; ++round) {
        if (!road.Round(round == 1)) {
            std::fprintf(stderr, "round %d stopped at %s\n", round, road.Failed());
            return 1;
        }
        resident.push_back(ResidentKb());
        std::printf("round %d rss_kb %ld\n", round, resident.back());
        std::fflush(stdout);
    }
    if (resident.size() < 10 || resident[1] <= 0) {
        std::fprintf(stderr, "the ratio needs ten rounds\n");
        return 0;
    }
    std::printf("ratio rss_round10_vs_round2 %.3f\n", static_cast<double>(resident[9]) / resident[1]);
    return 0;
}
