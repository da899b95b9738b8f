// A generated 8 x 8 level drawn through the software device: every chip
// kind, each special look, holes, the cage ring around the boss and the boss
// with its "BossRed" child, compared with our golden image of it. The art is
// the demo's package "main" on the demo's piece types.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/fs/FileSystem.h"
#include "engine/platform/CRandom.h"
#include "engine/render/Renderer.h"
#include "engine/render/d3d9/D3DTestSupport.h"
#include "engine/render/d3d9/DirectXDevice.h"
#include "game/core/board/BoardTestSupport.h"
#include "game/core/board/DemoBoardArt.h"
#include "support/GoldenImage.h"

namespace BoardTest {
namespace {

constexpr int kLayoutWidth = 1024;
constexpr int kLayoutHeight = 768;

// The plain chip kinds of environment 0.
constexpr int32_t kPlainKinds[] = {2, 3, 6, 9, 13};

class BoardSceneTest : public testing::Test {
protected:
    BoardSceneTest() {
        scripted.script->adapters = {TarnEngine::Platform::D3D9::AdapterInfo{}};
        auto device = std::make_unique<TarnEngine::DirectXDevice>();
        EXPECT_TRUE(device->Initialize(nullptr, false, false, true));
        EXPECT_TRUE(renderer.Initialize(std::move(device), nullptr));
        world = std::make_unique<BoardWorld>();
        art = std::make_unique<DemoBoardArt>(files);
        EXPECT_TRUE(art->Load());
        GetLevelData() = ReadDemoLevelData();
    }
    ~BoardSceneTest() override {
        if (board) board->Clear();
        board = {};
        // The pictures go before the renderer that made them.
        world.reset();
        art.reset();
    }

    // The board's frame through the software device, the layout's size.
    TestSupport::Image Draw() {
        EXPECT_TRUE(renderer.BeginFrame());
        world->ui.Render();
        renderer.EndFrame();
        TestSupport::Image frame = TarnEngine::Testing::ReadBackBuffer(*renderer.GetDevice());
        EXPECT_GE(frame.width, uint32_t(kLayoutWidth));
        EXPECT_GE(frame.height, uint32_t(kLayoutHeight));
        return frame.Crop(0, 0, kLayoutWidth, kLayoutHeight);
    }

    TarnEngine::FileSystemManager files;
    TarnEngine::Platform::D3D9::Testing::ScopedScript scripted;
    TarnEngine::Renderer renderer;
    std::unique_ptr<BoardWorld> world;
    std::unique_ptr<DemoBoardArt> art;
    SLevelRecord level;
    THolder<CMatchBoard> board;
};

TEST_F(BoardSceneTest, AGeneratedLevelDrawsAsItsGoldenImage) {
    TarnEngine::Platform::CrtSrand(1);
    level = MakeLevel(8, 8);
    // Every chip kind along the top row, holes in two corners.
    const int32_t topRow[] = {2, 3, 6, 9, 13, 12, 8, 23};
    for (int32_t column = 0; column < 8; ++column) CellOf(level, column, 0).objectCode = topRow[column];
    CellOf(level, 0, 7).tileCode = kTileNone;
    CellOf(level, 7, 7).tileCode = kTileNone;
    // The cage ring around the 2 x 2 boss at columns 3-4, rows 4-5.
    for (int32_t column = 2; column <= 5; ++column) {
        for (int32_t row = 3; row <= 6; ++row) {
            const bool inside = column >= 3 && column <= 4 && row >= 4 && row <= 5;
            if (!inside) CellOf(level, column, row).tileCode = kTileCage;
        }
    }
    level.objects = {MakeObject(kBossType, 3, 4, 2, 2)};
    // The boss's art is drawn about its square's centre.
    level.objects[0].position = {3.5f * 64.0f, 4.5f * 64.0f};
    world->rules->pickKind = [](int32_t column, int32_t row) {
        return kPlainKinds[(column + 2 * row) % std::size(kPlainKinds)];
    };
    board = world->Load(level);
    ASSERT_EQ(board->GetCells().size(), 64u);
    // The boss hides the cells under it, as the boss rules do.
    for (int32_t column = 3; column <= 4; ++column) {
        for (int32_t row = 4; row <= 5; ++row) board->GetCell(column, row)->SetShown(false);
    }
    // Each special look on the second and third rows.
    const ChipAttribute looks[] = {kAttrExplosiveLarge, kAttrExplosiveFourWay, kAttrLineBlastHorizontal,
                                   kAttrLineBlastVertical, kAttrExplosive, kAttrCrossfire, kAttrMultiplier,
                                   kAttrWild, kAttrMatchAll};
    board->SetProperty(BoardProperty::ChipMultiplier, 0, 3.0f);
    for (size_t i = 0; i < std::size(looks); ++i) {
        const THolder<CCellBase> cell = board->GetCell(static_cast<int32_t>(i % 8), 1 + static_cast<int32_t>(i / 8));
        cell->object->CreateMovie(*board, looks[i]);
    }
    board->ArrangeDepths();
    TestSupport::ExpectMatchesGolden("tests/game/core/golden", "board_level_8x8_software", Draw());
}

}  // namespace
}  // namespace BoardTest
