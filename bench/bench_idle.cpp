// The demo game at rest, stepped and drawn at 60 Hz by the software device:
// its main menu (the title's sparkles), the island map and level 1-1 (its
// clock running, its tutorial help switched off), each first with the
// device's change tracking, which draws only the tiles a frame changes, and
// then with a full redraw of every frame forced. A frame is the engine's whole
// step: the update of the game and its movies, the drawing and the present
// (without waiting for the display) to a window of the layout's size (run
// with SDL_VIDEODRIVER=offscreen, or under an X server). Each measurement runs
// for at least a second and is repeated; the fastest repetition counts. Also
// printed: the share of one core the process spends at 60 frames a second on
// each screen, and the ratio of real time per frame ("wall_ratio ...", which
// mostly tells how many threads share a full redraw: a frame that changes a
// few tiles is drawn on the calling thread alone). The last lines are
// "ratio idle_frame_vs_full_redraw_<screen> <tracked / full>" for the menu, the
// map and the level, from the processor time (all threads) per frame: what a
// frame costs the machine.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/d3d9/D3D9Script.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/FadeChanger.h"
#include "FrameTimes.h"
#include "support/DemoGame.h"
#include "support/ScreenInput.h"

namespace {

using namespace TarnEngine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// A little over a 60 Hz step, so that every frame takes exactly one.
constexpr int kFrameMs = 17;
// Frames that take a screen past its fade-in and entry presentation.
constexpr int kSettleFrames = 600;

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The game with the player "Ann", whose tutorial help is off, on the device script whose full redraw the
// measurements switch.
class IdleGame {
public:
    IdleGame() : m_script(std::make_shared<Platform::D3D9::Script>()) {
        m_script->presentWithoutWaiting = true;
        Platform::D3D9::InstallScript(m_script);
        m_demo = std::make_unique<TestSupport::DemoGame>(false, WString(), kWidth, kHeight);
        CGameData* data = CGameData::GetInstance();
        if (!m_demo->started || !data) return;
        data->CreatePlayer(u"Ann", true);
        data->SelectPlayer(u"Ann", true);
        data->GetCurrentProfile().tutorials = false;
        Frames(kSettleFrames);
        m_ready = TestSupport::FindOpenScreen<Screen>(u"MainMenuScreen") != nullptr;
    }
    ~IdleGame() {
        m_demo.reset();
        Platform::D3D9::InstallScript(nullptr);
    }

    bool Ready() const { return m_ready; }
    void Frames(int count) { m_demo->Frames(count, kFrameMs); }
    void SetFullRedraw(bool full) { m_script->fullRedraw = full; }
    // Goes through the dark fade from the open screen to another, with its argument; false when it does not
    // open.
    bool Open(const char16_t* from, const char16_t* to, const WString& argument) {
        if (!StartDarkFade(from, to, nullptr, false, argument)) return false;
        Frames(kSettleFrames);
        m_ready = TestSupport::FindOpenScreen<Screen>(to) != nullptr && !GetRunningFadeChanger();
        return m_ready;
    }

private:
    std::shared_ptr<Platform::D3D9::Script> m_script;
    std::unique_ptr<TestSupport::DemoGame> m_demo;
    bool m_ready = false;
};

IdleGame* g_game = nullptr;
// The fastest repetition's processor seconds per frame, by benchmark.
std::map<std::string, double> g_processorTimes;

void IdleFrames(benchmark::State& state, const std::string& name, bool full) {
    if (!g_game->Ready()) {
        state.SkipWithError("the screen did not open");
        return;
    }
    g_game->SetFullRedraw(full);
    g_game->Frames(FrameTimes::kWarmUpFrames);
    const double start = ProcessSeconds();
    for (auto _ : state) g_game->Frames(1);
    const double perFrame = (ProcessSeconds() - start) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    auto [entry, fresh] = g_processorTimes.emplace(name, perFrame);
    if (!fresh) entry->second = std::min(entry->second, perFrame);
    g_game->SetFullRedraw(false);
}

const char* const kScreens[] = {"menu", "map", "level"};

void RunScreen(const std::string& screen, FrameTimes::Reporter& reporter) {
    benchmark::ClearRegisteredBenchmarks();
    for (const char* mode : {"idle_", "full_redraw_"}) {
        const std::string name = mode + screen;
        const bool full = name != "idle_" + screen;
        FrameTimes::Configure(benchmark::RegisterBenchmark(name.c_str(), IdleFrames, name, full));
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FrameTimes::Reporter reporter;
    {
        IdleGame game;
        g_game = &game;
        RunScreen("menu", reporter);
        game.Open(u"MainMenuScreen", u"MapScreen", WString());
        RunScreen("map", reporter);
        game.Open(u"MapScreen", u"GameScreen", u"Stage1_1");
        RunScreen("level", reporter);
        g_game = nullptr;
    }
    benchmark::Shutdown();
    bool complete = true;
    for (const char* screen : kScreens) {
        for (const char* mode : {"idle_", "full_redraw_"}) {
            auto time = g_processorTimes.find(mode + std::string(screen));
            if (time == g_processorTimes.end()) continue;
            std::printf("cpu_share_at_60hz %s%s %.1f %%\n", mode, screen, time->second * 60.0 * 100.0);
        }
    }
    for (const char* screen : kScreens) {
        const double wall = reporter.Ratio(std::string("idle_") + screen, std::string("full_redraw_") + screen);
        std::printf("wall_ratio idle_frame_vs_full_redraw_%s %.3f\n", screen, wall);
    }
    for (const char* screen : kScreens) {
        const auto idle = g_processorTimes.find(std::string("idle_") + screen);
        const auto full = g_processorTimes.find(std::string("full_redraw_") + screen);
        const bool measured = idle != g_processorTimes.end() && full != g_processorTimes.end() && full->second > 0.0;
        if (!measured) complete = false;
        std::printf("ratio idle_frame_vs_full_redraw_%s %.3f\n", screen, measured ? idle->second / full->second : 0.0);
    }
    if (!complete) {
        std::fprintf(stderr, "every screen must be drawn both ways for the ratios\n");
        return 1;
    }
    return 0;
}
