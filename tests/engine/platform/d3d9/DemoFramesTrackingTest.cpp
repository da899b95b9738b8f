// The demo game in process on the manual clock: the main menu with its
// sparkles, the help over it playing its clip (a video), the journal with a page turn (drawn through a render target), the
// island map, and level 1-1 from its entry through a swap whose falling chips
// match again. Every step's frame, drawn with the software device's change
// tracking over the frame before it, is read back and compared with the same
// scene drawn again whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/d3d9/D3D9Script.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/journal/CPageEffect.h"
#include "game/screens/journal/JournalScreen.h"
#include "game/screens/level/GameScreen.h"
#include "game/screens/rooms/HelpScreen.h"
#include "game/screens/rooms/MainMenuScreen.h"
#include "support/DemoFrameReadback.h"
#include "support/DemoGame.h"
#include "support/ScreenInput.h"

namespace {

using namespace TarnEngine;

// The game clock's largest step, which takes the screens through their entries in the fewest frames.
constexpr int kFrameMs = 50;
constexpr int kPages = 3;

uint64_t Digest(const TestSupport::Image& image) {
    uint64_t digest = 1469598103934665603ull;
    for (uint32_t pixel : image.pixels) digest = (digest ^ pixel) * 1099511628211ull;
    return digest;
}

// The game played through its screens, each step's frame checked.
class CheckedGame {
public:
    CheckedGame() : m_script(std::make_shared<Platform::D3D9::Script>()) {
        m_script->presentWithoutWaiting = true;
        Platform::D3D9::InstallScript(m_script);
    }
    ~CheckedGame() { Platform::D3D9::InstallScript(nullptr); }

    // Plays the script; false when a screen did not come.
    bool Play() {
        TestSupport::DemoGame demo(false);
        // The page turn's target is shared by every sheet; it goes before the game's device.
        struct SharedTarget {
            ~SharedTarget() { CPageEffect::ReleaseSharedTarget(); }
        } sharedTarget;
        m_demo = &demo;
        CGameData* data = CGameData::GetInstance();
        if (!demo.started || !data) return false;
        data->CreatePlayer(u"Ann", true);
        data->SelectPlayer(u"Ann", true);
        SPlayerProfile& profile = data->GetCurrentProfile();
        profile.tutorials = false;
        for (int32_t page = 0; page < kPages; ++page) profile.journal[page] = data->journalChapters[size_t(page)] + 1;
        profile.journalCount = kPages;
        Frames(50);
        auto* menu = TestSupport::FindOpenScreen<MainMenuScreen>(u"MainMenuScreen");
        if (!menu) return false;
        auto* help = DynamicCast<HelpScreen>(
            OpenDialog(u"HelpScreen", menu, KV::MakeDelegate(menu, &MainMenuScreen::OnDialogResult)));
        if (!help) return false;
        help->SetPage(HelpScreen::kBasicPage);
        Frames(40);
        if (!help->GetVideoImage() || !help->GetCloseButton()) return false;
        TestSupport::ClickHitBox(*help->GetCloseButton());
        Frames(20);

        StartDarkFade(u"MainMenuScreen", u"BookScreen", nullptr, false, u"0");
        Frames(40);
        JournalScreen* journal = TestSupport::FindOpenScreen<JournalScreen>(u"BookScreen");
        if (!journal) return false;
        journal->GoToPage(2, true);
        Frames(40);

        StartDarkFade(u"BookScreen", u"MapScreen", nullptr, false, WString());
        Frames(50);
        if (!TestSupport::FindOpenScreen<Screen>(u"MapScreen")) return false;

        StartDarkFade(u"MapScreen", u"GameScreen", nullptr, false, u"Stage1_1");
        Frames(240);
        GameScreen* level = TestSupport::FindOpenScreen<GameScreen>(u"GameScreen");
        if (!level || !level->GetBoard()) return false;
        TarnEngine::GetThreadRandom().Seed(7);
        Press(*level, 3, 8);
        Press(*level, 3, 9);
        Frames(60);
        m_demo = nullptr;
        return true;
    }
    size_t Frames() const { return m_frames; }
    // The steps whose frame differed from the frame drawn whole; the first of them.
    size_t Differing() const { return m_differing; }
    size_t FirstDiffering() const { return m_first; }

private:
    // Steps, each frame then drawn again whole (and presented, as the engine draws) for the comparison.
    void Frames(int count) {
        Renderer& renderer = *Renderer::GetInstance();
        for (int frame = 0; frame < count; ++frame) {
            m_demo->Frames(1, kFrameMs);
            const uint64_t tracked = Digest(TestSupport::ReadSoftwareFrame(renderer));
            m_script->fullRedraw = true;
            if (renderer.BeginFrame()) {
                UserInterface::GetInstance()->Render();
                renderer.EndFrame();
            }
            m_script->fullRedraw = false;
            if (tracked != Digest(TestSupport::ReadSoftwareFrame(renderer))) {
                if (m_differing++ == 0) m_first = m_frames;
            }
            ++m_frames;
        }
    }
    // A left press on the cell, where the player sees it.
    static void Press(GameScreen& level, int32_t column, int32_t row) {
        CMatchBoard& board = *level.GetBoard();
        const THolder<CCellBase> cell = board.GetCell(column, row);
        if (!cell) return;
        TPoint<float> point = cell->GetPosition();
        if (Instance_Movie* movie = board.GetBoardMovie().Get()) movie->LocalToGlobal(point.x, point.y);
        UserInterface::GetInstance()->SetMousePosition(point);
        level.OnMouseDown(WeakRef<Instance_Base>(&level), 0);
        level.OnMouseUp(WeakRef<Instance_Base>(&level), 0);
    }

    std::shared_ptr<Platform::D3D9::Script> m_script;
    TestSupport::DemoGame* m_demo = nullptr;
    size_t m_frames = 0, m_differing = 0, m_first = 0;
};

TEST(DemoFramesTrackingTest, EveryFrameDrawnWithChangeTrackingEqualsTheSceneDrawnWhole) {
    CheckedGame game;
    ASSERT_TRUE(game.Play()) << "the game did not reach every screen";
    EXPECT_EQ(game.Differing(), 0u) << "the first differing frame is " << game.FirstDiffering() << " of "
                                    << game.Frames();
}

}  // namespace
