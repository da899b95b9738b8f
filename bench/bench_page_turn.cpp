// The journal's spread drawn by the software device in one run, twice: at
// rest, and with a page turn running over it, its sheet bent half-way. The
// game starts on the built demo data with a player who has found the demo's
// three pages; the book opens on spread 0-1 by its screen name, as the map
// opens it, and is drawn as it stands, begun, drawn and ended as the engine's
// frames are, without stepping it. Each measurement runs for at least a
// second and is repeated; the fastest repetition counts. The last line is
// "ratio page_turn_frame_vs_flat_spread <ours / plain>": the time of a frame
// with the turn over the time of the same spread at rest.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/platform/d3d9/D3D9Script.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/screens/journal/CPageEffect.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/journal/JournalScreen.h"
#include "FrameTimes.h"
#include "support/DemoGame.h"

namespace {

using namespace TarnEngine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFrameMs = 33;
constexpr int kPages = 3;

JournalScreen* OpenJournal() {
    for (Screen* screen : ScreenManager::GetInstance()->GetOpenScreens()) {
        if (screen->GetName() == u"BookScreen") return DynamicCast<JournalScreen>(screen);
    }
    return nullptr;
}

CPageEffect* Sheet(JournalScreen& journal) {
    Instance_Movie* holder = journal.FindChildMovie(u"PageRight");
    std::vector<WeakRef<Instance_Base>> children;
    if (holder) holder->GetChildren(children);
    for (const auto& child : children) {
        if (auto* sheet = DynamicCast<CPageEffect>(child.Get())) return sheet;
    }
    return nullptr;
}

// The game with its book open on spread 0-1.
class Book {
public:
    Book() : m_demo(false, {}, kWidth, kHeight) {
        CGameData* data = CGameData::GetInstance();
        if (!m_demo.started || !data) return;
        data->CreatePlayer(u"Ann", true);
        data->SelectPlayer(u"Ann", true);
        SPlayerProfile& profile = data->GetCurrentProfile();
        for (int32_t page = 0; page < kPages; ++page) profile.journal[page] = data->journalChapters[size_t(page)] + 1;
        profile.journalCount = kPages;
        m_demo.Frames(40, kFrameMs);
        StartDarkFade(u"MainMenuScreen", u"BookScreen", nullptr, false, u"0");
        m_demo.Frames(40, kFrameMs);
        m_journal = OpenJournal();
    }
    ~Book() { CPageEffect::ReleaseSharedTarget(); }

    JournalScreen* Journal() const { return m_journal; }
    // Starts the turn to spread 2-3 and bends its sheet half-way; false when no sheet comes.
    bool TurnHalfWay() {
        if (!m_journal) return false;
        if (!Sheet(*m_journal)) m_journal->GoToPage(2, true);
        for (int frame = 0; frame < 10 && !Sheet(*m_journal); ++frame) m_demo.Frames(1, kFrameMs);
        CPageEffect* sheet = Sheet(*m_journal);
        return sheet && sheet->UpdateCurl(0.5f);
    }

private:
    TestSupport::DemoGame m_demo;
    JournalScreen* m_journal = nullptr;
};

Book* g_book = nullptr;

void DrawBook(benchmark::State& state) {
    UserInterface* ui = UserInterface::GetInstance();
    FrameTimes::TimeFrames(state, *Renderer::GetInstance(), [ui] { ui->Render(); });
}

void FlatSpread(benchmark::State& state) {
    if (!g_book->Journal() || Sheet(*g_book->Journal())) {
        state.SkipWithError("the book is not open at rest");
        return;
    }
    DrawBook(state);
}

void PageTurnFrame(benchmark::State& state) {
    if (!g_book->TurnHalfWay()) {
        state.SkipWithError("no page turns");
        return;
    }
    DrawBook(state);
}

void Register(const char* name, void (*draw)(benchmark::State&)) {
    FrameTimes::Configure(benchmark::RegisterBenchmark(name, draw));
}

}  // namespace

int main(int argc, char** argv) {
    // At rest first: the turn, once started, stays on the book.
    Register("flat_spread", FlatSpread);
    Register("page_turn_frame", PageTurnFrame);
    benchmark::Initialize(&argc, argv);
    // Every frame is drawn whole: the spread stands still, and change tracking would keep all of it.
    auto script = std::make_shared<Platform::D3D9::Script>();
    script->fullRedraw = true;
    Platform::D3D9::InstallScript(script);
    auto book = std::make_unique<Book>();
    g_book = book.get();
    FrameTimes::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ratio = reporter.Ratio("page_turn_frame", "flat_spread");
    book.reset();
    Platform::D3D9::InstallScript(nullptr);
    if (ratio <= 0.0) {
        std::fprintf(stderr, "both frames must be drawn for the ratio\n");
        return 1;
    }
    std::printf("ratio page_turn_frame_vs_flat_spread %.3f\n", ratio);
    return 0;
}
