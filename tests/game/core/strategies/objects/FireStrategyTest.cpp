/*
 * Tests the darkness of levels with torches: two image layers cover the board, and their texels
 * are computed from the lights in board->lights. The first light is that of the view and each
 * click on a torch adds another. Clicks, pauses and view moves go in as board properties; a redraw
 * then fills a layer, makes it the front one and restarts the cross-fade, which the tests follow
 * through GetFadeTime. A level without torches must leave all of this off. The last fixture adds a
 * recording device to check redraws after the device is recreated.
 */
#include "game/core/strategies/FireStrategy.h"

#include <gtest/gtest.h>

#include "engine/render/RecordingGil.h"
#include "engine/render/Renderer.h"
#include "engine/render/texture/TextureTestSupport.h"
#include "game/core/data/GameData.h"
#include "game/core/strategies/MatchTestSupport.h"
#include "game/core/strategies/StrategyTestSupport.h"
#include "game/core/strategies/objects/QuestObjectTypes.h"

namespace {

using BoardTest::MakeLevel;
using BoardTest::MakeObject;
using QuestObjects::kTorchType;
using TarnEngine::Instance_Image;
using TarnEngine::IResourceTexture;
using TarnEngine::Ref;
using TarnEngine::ImageTest::PixelTexture;

// The alpha sits in the top byte, so this is full darkness; lighter texels are also black, with
// less alpha.
constexpr uint32_t kBlack = 0xFF000000u;

class FireStrategyTest : public BoardTest::StrategyTest {
protected:
    FireStrategyTest() {
        QuestObjects::AddTypes(world);
        world.Import("<Definition type=\"image\" name=\"texture1.png\" src=\"texture1.png\"/>"
                     "<Definition type=\"image\" name=\"texture2.png\" src=\"texture2.png\"/>");
    }

    // The strategy before goes first, as a play screen lets it go.
    CFireStrategy& Load(const SLevelRecord& record) {
        ClearBoard();
        // Released before the next one is created, so the old layers text1 and text2 are off the
        // screen when new ones are made.
        strategy = {};
        return StrategyTest::Load<CFireStrategy>(record, CFireStrategy::Create());
    }
    CFireStrategy& Fire() { return static_cast<CFireStrategy&>(*strategy.Get()); }
    // A level with a torch of the size at the cell.
    static SLevelRecord TorchLevel(int32_t column, int32_t row, int32_t width = 1, int32_t height = 1) {
        // Columns run from 0 to 11 and rows from 0 to 9; the redraw test relies on 11 being the
        // last column.
        SLevelRecord record = MakeLevel(12, 10);
        record.objects.push_back(MakeObject(kTorchType, column, row, width, height));
        return record;
    }
    void Click(int32_t column, int32_t row) {
        const int32_t cell[2] = {column, row};
        board->SetProperty(BoardProperty::CellClicked, 0, 0.0f, cell);
    }
    // The profile's count of dark levels, which loading a level with torches raises by one.
    int32_t DarkLevels() { return world.game.GetCurrentProfile().count1; }
    // Gives both layers textures of that size in memory (rows padded by four pixels).
    void GiveLayersTextures(int size) {
        for (const WeakRef<Instance_Base>* layer : {&Fire().GetFrontLayer(), &Fire().GetBackLayer()}) {
            auto* image = dynamic_cast<Instance_Image*>(layer->Get());
            // A failed ASSERT leaves just this helper; the calling test goes on.
            ASSERT_NE(image, nullptr);
            Ref<PixelTexture> texture(new PixelTexture(u"darkness", nullptr, 4));
            texture->SetSize(size, size);
            image->SetImage(Ref<IResourceTexture>(texture.Get()), static_cast<float>(size), static_cast<float>(size),
                            TarnEngine::Matrix3(), TarnEngine::RectF());
            textures.push_back(texture);
        }
    }
    // The texture the last redraw wrote: the front layer's.
    PixelTexture& FrontTexture() {
        auto* image = dynamic_cast<Instance_Image*>(Fire().GetFrontLayer().Get());
        // The cast holds only after GiveLayersTextures has put its own texture into the layer.
        return static_cast<PixelTexture&>(*image->GetTexture().Get());
    }
    static uint32_t Texel(const PixelTexture& texture, int x, int y) {
        const uint8_t* p = texture.Pixel(x, y);
        // Puts the four bytes together lowest first, which makes the fourth the top byte, the
        // alpha, as in kBlack.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    MatchTest::SoundRecorder sounds;
    std::vector<Ref<PixelTexture>> textures;
};

TEST_F(FireStrategyTest, LevelWithoutTorchesStaysLight) {
    const int32_t before = DarkLevels();
    CFireStrategy& fire = Load(MakeLevel(12, 10));
    EXPECT_FALSE(fire.IsEnabled());
    EXPECT_FALSE(Recorded("Property 62 arg 0 value 0 at 0,0"));
    EXPECT_EQ(DarkLevels(), before);
    EXPECT_FALSE(fire.GetFrontLayer().Get());
    EXPECT_FALSE(world.Screen().HasChildNamed(u"text1"));
    EXPECT_TRUE(board->lights.empty());
    EXPECT_EQ(sounds.Count("Torch"), 0u);
    // Neither a click nor passing time may bring a light into a level that is not dark.
    Click(3, 3);
    board->SetProperty(BoardProperty::TimeElapsed, 0, 1.0f);
    EXPECT_TRUE(board->lights.empty());
}

TEST_F(FireStrategyTest, DarkLevelPinsItsTorchesAndCoversTheBoard) {
    const int32_t before = DarkLevels();
    CFireStrategy& fire = Load(TorchLevel(4, 4, 2, 1));
    EXPECT_TRUE(fire.IsEnabled());
    EXPECT_EQ(CountRecorded("Property 62 arg 0 value 0 at 0,0"), 1u);
    EXPECT_EQ(DarkLevels(), before + 1);
    // The mark goes to the torch's first cell alone, while both cells of the 2 x 1 torch are taken
    // out of play below.
    EXPECT_EQ(board->GetCell(4, 4)->contentMark, 4);
    for (int32_t column : {4, 5}) {
        EXPECT_FALSE(board->GetCell(column, 4)->shown);
        EXPECT_TRUE(board->GetCell(column, 4)->busy);
        EXPECT_FALSE(board->GetCell(column, 4)->object);
    }
    EXPECT_TRUE(world.Screen().HasChildNamed(u"text1"));
    EXPECT_TRUE(world.Screen().HasChildNamed(u"text2"));
    ASSERT_EQ(board->lights.size(), 1u);
    // This is the light of the view; torches add theirs once they are lit.
    EXPECT_EQ(board->lights[0].radius, 5);
    // No cross-fade shows at the start.
    EXPECT_EQ(fire.GetFadeTime(), 1.5f);
    EXPECT_EQ(sounds.Count("Torch"), 1u);
}

TEST_F(FireStrategyTest, LayersGoWithTheStrategySoARestartedLevelIsDarkAgain) {
    Load(TorchLevel(4, 4));
    // Kept for its address alone: the layer goes with its strategy in the next Load, so it must
    // not be used after that.
    Instance_Base* first = Fire().GetFrontLayer().Get();
    Load(TorchLevel(4, 4));
    ASSERT_NE(Fire().GetFrontLayer().Get(), nullptr);
    EXPECT_NE(Fire().GetFrontLayer().Get(), first);
    ClearBoard();
    strategy = {};
    EXPECT_FALSE(world.Screen().HasChildNamed(u"text1"));
    EXPECT_FALSE(world.Screen().HasChildNamed(u"text2"));
}

TEST_F(FireStrategyTest, DarknessTexelsFollowTheLightsAndTheFirstDarkLevelsAreSofter) {
    // A light of radius 10 at (0, 0): r² = 100, softened by 30, 20 and 10 on
    // the first three dark levels.
    const std::vector<SBoardLight> light = {{0, 0, 10}};
    struct Case {
        float x, y;
        int32_t darkLevels;
        uint32_t texel;
    };
    // The lit value is the softened r² less the squared distance. From 10 up the texel is clear,
    // below 0 it is black, and in between the alpha is (10 - lit value) x 25. For (10.5, 0) on the
    // second dark level: 120 - 110.25 = 9.75, and 0.25 x 25 = 6.25 ends as alpha 6.
    const Case cases[] = {
        {0.0f, 0.0f, 4, 0u},             // the centre
        {9.0f, 3.0f, 4, 0u},             // lit value exactly 10: clear
        {10.0f, 0.0f, 4, 0xFA000000u},   // lit value 0: (10 - 0) x 25
        {10.0f, 1.0f, 4, kBlack},        // lit value -1
        {10.0f, 1.0f, 3, 0x19000000u},   // 1.1 r²: lit value 9
        {10.0f, 0.0f, 3, 0u},            // 1.1 r²: lit value 10
        {10.5f, 0.0f, 3, kBlack},        // 1.1 r²: lit value -0.25, just below 0
        {10.5f, 0.0f, 2, 0x06000000u},   // 1.2 r²: lit value 9.75
        {11.0f, 0.0f, 1, 0x19000000u},   // 1.3 r²: lit value 9
        {11.0f, 0.0f, 2, kBlack},        // 1.2 r²: lit value -1
        {10.0f, 0.0f, 7, 0xFA000000u},   // from the fourth on, r²
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFireStrategy::DarknessTexel(c.x, c.y, light, c.darkLevels), c.texel)
            << c.x << "," << c.y << " after " << c.darkLevels;
    }
    EXPECT_EQ(CFireStrategy::DarknessTexel(0.0f, 0.0f, {}, 4), kBlack);
    // The brightest light counts.
    const std::vector<SBoardLight> two = {{0, 0, 10}, {20, 0, 10}};
    // At the second light's centre the first gives 100 - 400 = -300. Adding the two would leave
    // -200 and a black texel, so a clear one shows that the larger value is taken.
    EXPECT_EQ(CFireStrategy::DarknessTexel(20.0f, 0.0f, two, 4), 0u);
}

TEST_F(FireStrategyTest, ClickLightsATorchOnceAndAgainOnlyAddsItsLight) {
    CFireStrategy& fire = Load(TorchLevel(4, 4));
    Click(4, 4);
    Instance_Movie* torch = fire.GetTorches()[0]->movie.Get();
    Instance_Movie* burning = torch->FindChildMovie(u"Fire")->FindChildMovie(u"fire_1");
    ASSERT_NE(burning, nullptr);
    EXPECT_EQ(burning->GetScaleX(), 2.0f);
    EXPECT_NE(torch->FindChildMovie(u"Fire1")->FindChildMovie(u"fire_3"), nullptr);
    EXPECT_NE(torch->FindChildMovie(u"Fire2")->FindChildMovie(u"fire_2"), nullptr);
    EXPECT_EQ(recorder->Properties(37), std::vector<std::string>{"Property 37 arg 0 value 0 at 4,4"});
    EXPECT_EQ(sounds.Count("torch_on"), 1u);
    // Entry 0 is still the view's light; the torch's own follows with the larger radius 6.
    ASSERT_EQ(board->lights.size(), 2u);
    EXPECT_EQ(board->lights[1].column, 4);
    EXPECT_EQ(board->lights[1].row, 4);
    EXPECT_EQ(board->lights[1].radius, 6);
    // The new light causes a redraw, which restarts the fade from 0.
    EXPECT_EQ(fire.GetFadeTime(), 0.0f);

    Click(4, 4);
    // The second click adds another light on the same cell, so the board has the view's and two of
    // the torch's. Property 37 and the sound belong to the first lighting alone, while property 33
    // comes with each click.
    EXPECT_EQ(fire.GetTorchLights().size(), 2u);
    EXPECT_EQ(board->lights.size(), 3u);
    EXPECT_EQ(recorder->Properties(37).size(), 1u);
    EXPECT_EQ(sounds.Count("torch_on"), 1u);
    EXPECT_EQ(CountRecorded("Property 33 arg 0 value 0 at 0,0"), 2u);
}

TEST_F(FireStrategyTest, LargeTorchIsLitFromAnyOfItsCellsWhileTheBoardIsFreeOrAtPause16) {
    struct Case {
        int32_t column, row;
        int32_t pauseBits;
        bool lights;
    };
    // The torch covers columns 3 to 4 and rows 3 to 5, so (4, 5) is its last cell, and (5, 5) and
    // (2, 3) lie just beside it. Pause bit 16 lets the click through, bit 4 does not.
    for (const Case& c : {Case{3, 3, 0, true}, Case{4, 5, 0, true}, Case{4, 4, 16, true}, Case{5, 5, 0, false},
                          Case{2, 3, 0, false}, Case{3, 3, 4, false}}) {
        CFireStrategy& fire = Load(TorchLevel(3, 3, 2, 3));
        // Set after the load, so that the pause affects only the click.
        board->SetPauseFlags(static_cast<BoardPauseType>(c.pauseBits));
        Click(c.column, c.row);
        ASSERT_EQ(fire.GetTorchLights().size(), c.lights ? 1u : 0u) << c.column << "," << c.row;
        if (!c.lights) continue;
        // The light stands on the torch's middle cell.
        EXPECT_EQ(fire.GetTorchLights()[0].column, 4);
        EXPECT_EQ(fire.GetTorchLights()[0].row, 4);
    }
}

TEST_F(FireStrategyTest, DarknessIsWrittenOnlyInsideTheImageItsTextureHolds) {
    for (int size : {64, 32}) {
        Load(TorchLevel(4, 4));
        GiveLayersTextures(size);
        // Value 0 ends a pause, and that redraws the darkness into the textures just given.
        board->SetProperty(BoardProperty::GamePaused, 0, 0.0f);
        PixelTexture& texture = FrontTexture();
        // Each row is four pixels longer in memory than the image is wide; a writer that took the
        // width for the row length, or ran past it, would touch them.
        EXPECT_TRUE(texture.PaddingUntouched()) << size;
        EXPECT_FALSE(texture.IsLocked()) << size;
        // The corner lies far from the view light, texel (31, 31) of the
        // 64 x 64 layout beside it; a smaller image holds the layout's top-left part.
        EXPECT_EQ(Texel(texture, 0, 0), kBlack) << size;
        // In the 32 x 32 image this is the very last texel. It is clear because the layout is cut
        // off there and not shrunk to fit.
        EXPECT_EQ(Texel(texture, 31, 31), 0u) << size;
    }
}

TEST_F(FireStrategyTest, RedrawPointOffTheBoardIsItsOwnCentre) {
    CFireStrategy& fire = Load(TorchLevel(4, 4));
    GiveLayersTextures(64);
    // Half a texel of the 1224 x 968 cover in 64-pixel cells.
    const float halfX = 1224.0f / 64.0f / 64.0f * 0.5f * 64.0f;
    const float halfY = 968.0f / 64.0f / 64.0f * 0.5f * 64.0f;
    const int32_t inside[2] = {8, 3};
    board->SetProperty(BoardProperty::ViewCentreChanged, 0, 0.0f, inside);
    // The centre lies one column right of the given cell: 9 x 64 - 9.5625 = 566.4375.
    EXPECT_FLOAT_EQ(fire.GetFrontPosition().x, 9 * 64.0f - halfX);
    EXPECT_FLOAT_EQ(fire.GetFrontPosition().y, 3 * 64.0f + 64.0f - halfY);
    // The view light of the last column lies beside the board.
    const int32_t last[2] = {11, 3};
    board->SetProperty(BoardProperty::ViewCentreChanged, 0, 0.0f, last);
    // One past the last column, 11. The light and the cover keep this position and are not pulled
    // back onto the board.
    EXPECT_EQ(board->lights[0].column, 12);
    EXPECT_FLOAT_EQ(fire.GetFrontPosition().x, 12 * 64.0f - halfX);
    EXPECT_FLOAT_EQ(fire.GetFrontPosition().y, 3 * 64.0f + 64.0f - halfY);
    EXPECT_EQ(Texel(FrontTexture(), 32, 32), 0u);
}

TEST_F(FireStrategyTest, NewDarknessCrossFadesOverTheOldAndWaitsWhileTheViewMoves) {
    CFireStrategy& fire = Load(TorchLevel(4, 4));
    // Called directly, as the quickest way to force a redraw and start a fade from 0.
    fire.OnRecreateFinished();
    EXPECT_EQ(fire.GetFadeTime(), 0.0f);
    Instance_Base* front = fire.GetFrontLayer().Get();
    Instance_Base* back = fire.GetBackLayer().Get();
    // The fade has two halves of 0.75 seconds. In the first the front layer rises over a fully
    // opaque back one: 0.375 / 0.75 = 0.5.
    fire.Update(*board, 0.375f);
    EXPECT_FLOAT_EQ(front->GetOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(back->GetOpacity(), 1.0f);
    // At 1.125 seconds the front is complete and the back layer is halfway through its own fall,
    // 0.375 seconds into the second half. Fading them in turn keeps the board from growing lighter
    // in between.
    fire.Update(*board, 0.75f);
    EXPECT_FLOAT_EQ(front->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(back->GetOpacity(), 0.5f);
    fire.Update(*board, 0.375f);
    // -1 marks that no fade is running; the back layer is hidden from then on.
    EXPECT_EQ(fire.GetFadeTime(), -1.0f);
    EXPECT_FALSE(back->GetVisible());

    board->SetProperty(BoardProperty::ViewMoveRequested, 0, 0.0f);
    const float x = front->GetX();
    // The board movie is shifted while the view moves; the layers must not follow it until the
    // move is over.
    board->GetBoardMovie().Get()->SetPosition(100.0f, 100.0f);
    fire.Update(*board, 0.1f);
    EXPECT_EQ(front->GetX(), x);
    // A redraw waits for the move's end; a pause does not redraw, its end does.
    const int32_t cell[2] = {6, 6};
    board->SetProperty(BoardProperty::ViewCentreChanged, 0, 0.0f, cell);
    EXPECT_EQ(fire.GetFadeTime(), -1.0f);
    board->SetProperty(BoardProperty::ViewMoveEnded, 0, 0.0f);
    board->SetProperty(BoardProperty::GamePaused, 0, 1.0f);
    // Still idle: neither the move's end nor the start of a pause redraws. The pause's end, with
    // value 0, does.
    EXPECT_EQ(fire.GetFadeTime(), -1.0f);
    board->SetProperty(BoardProperty::GamePaused, 0, 0.0f);
    EXPECT_EQ(fire.GetFadeTime(), 0.0f);
}

// A renderer over a recording device, so that device recreations reach the
// strategy. It comes before the world and goes after it: the world's images
// hold the device's textures.
struct RecordingRenderer {
    RecordingRenderer() {
        auto device = std::make_unique<TarnEngine::Testing::RecordingGil>();
        // Taken before ownership passes to the renderer below; the pointer is good as long as the
        // renderer lives.
        gil = device.get();
        // An EXPECT, because GoogleTest's ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(renderer.Initialize(std::move(device), nullptr));
    }

    TarnEngine::Renderer renderer;
    TarnEngine::Testing::RecordingGil* gil = nullptr;
};

// Base classes are constructed in the order listed and destroyed in reverse, so RecordingRenderer
// has to stay first.
class FireRecreateTest : private RecordingRenderer, public FireStrategyTest {
protected:
    // The strategy unregisters while the renderer lives.
    ~FireRecreateTest() override {
        ClearBoard();
        strategy = {};
    }
    // Raises the event on the device itself, so it reaches the strategy by its registration and
    // not by a direct call.
    void Recreated() { gil->Events().NotifyRecreateFinished(); }
};

TEST_F(FireRecreateTest, RecreatedDeviceRedrawsTheDarknessWhileTheDarkLevelLasts) {
    CFireStrategy& fire = Load(TorchLevel(4, 4));
    // Two seconds outlast the 1.5 of the fade, so it is idle, and the 0 after the recreation can
    // only come from a new redraw.
    fire.Update(*board, 2.0f);
    ASSERT_EQ(fire.GetFadeTime(), -1.0f);
    Recreated();
    EXPECT_EQ(fire.GetFadeTime(), 0.0f);
    // Gone with its board, the strategy hears of no recreation; nor does a light level's.
    Load(MakeLevel(12, 10));
    // This notification and the last one carry no expectation: the test passes if neither calls
    // into a strategy that is gone.
    Recreated();
    ClearBoard();
    strategy = {};
    Recreated();
}
}  // namespace
