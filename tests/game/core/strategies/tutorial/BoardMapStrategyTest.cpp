/*
 * Checks the board's small map through its texture pixels, icons, view frame, zoom and clicks. The
 * fixture pairs a renderer over a recording device with a tutorial test world, so textures have
 * known sizes and can be read back. A typical test loads a level, changes cells or posts
 * properties to the board, and lets the board pass them to the strategy. It then compares pixels
 * and coordinates with values worked out by hand. Changing a cell does not repaint the map, so
 * tests post property 39 before reading pixels, and timed behaviour needs frames run explicitly.
 */
#include "game/core/strategies/BoardMapStrategy.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/RecordingGil.h"
#include "engine/render/Renderer.h"
#include "engine/render/texture/TextureLock.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/image/Instance_Image.h"
#include "game/core/strategies/tutorial/TutorialTestSupport.h"
#include "game/screens/level/MapScreen.h"

namespace {

using BoardTest::MakeLevel;
using TarnEngine::Instance_Image;
using TarnEngine::Testing::MovieXml;
using TarnEngine::Testing::TrackXml;

// A renderer over the recording device, so that image definitions get
// textures of the sizes the test gives their files.
struct MapRenderer {
    MapRenderer() {
        // The raw pointer is taken before the device is moved into the renderer. The renderer owns
        // the device from then on, so gil stays usable only as long as the renderer does.
        auto device = std::make_unique<TarnEngine::Testing::RecordingGil>();
        gil = device.get();
        EXPECT_TRUE(renderer.Initialize(std::move(device), nullptr));
    }
    TarnEngine::Renderer renderer;
    TarnEngine::Testing::RecordingGil* gil = nullptr;
};

// MapRenderer is the first base so that it is constructed before the tutorial world and destroyed
// after it. Swapping the bases would tear the renderer down while the world still holds textures
// and the listeners on it.
class BoardMapStrategyTest : protected MapRenderer, public BoardTest::TutorialTest {
protected:
    BoardMapStrategyTest() {
        gil->fileTextureSizes[u"frame.png"] = {34, 34};
        gil->fileTextureSizes[u"dot.png"] = {4, 4};
        UseMapPicture(128, 128);
        world.Import("<Definition type=\"image\" name=\"map_picture\" src=\"map.png\"/>"
                     "<Definition type=\"image\" name=\"frame_picture\" src=\"frame.png\"/>"
                     "<Definition type=\"image\" name=\"dot\" src=\"dot.png\"/>" +
                     MovieXml("MapPicture", 1, 30, TrackXml("picture", "map_picture", 0, 1)) +
                     MovieXml("BoardMapBack", 1, 30, TrackXml("image", "MapPicture", 0, 1)) +
                     MovieXml("BoardMapBlend", 1, 30, TrackXml("frame", "frame_picture", 0, 1)) +
                     MovieXml("MapPoint", 1, 30, TrackXml("dot", "dot", 0, 1)) +
                     MovieXml("MapPoint2", 1, 30, TrackXml("dot", "dot", 0, 1)));
        // The strategy looks for its parent under these two names: the map it builds ends up as a
        // child of LeftPanel's Map.
        Instance_Movie* panel = world.Screen().CreateEmptyChild(u"LeftPanel").Get();
        map = panel->CreateEmptyChild(u"Map");
        // A position other than zero lets the hover test see that zooming out brings the map back
        // to x = 100.
        map->SetPosition(100.0f, 200.0f);
    }
    // The strategy unregisters while the renderer lives.
    ~BoardMapStrategyTest() override {
        ClearBoard();
        strategy = {};
    }

    // Takes effect for the texture of the next level, so call it before Load, as the 64 x 64 test
    // does.
    void UseMapPicture(int width, int height) { gil->fileTextureSizes[u"map.png"] = {width, height}; }
    // The strategy before goes first: it holds its board, whose layers' names are taken while it lives.
    CBoardMapStrategy& Load(const SLevelRecord& record) {
        ClearBoard();
        strategy = {};
        return TutorialTest::Load<CBoardMapStrategy>(record, CBoardMapStrategy::Create(world.screen));
    }
    // The cast is unchecked and the holder is dereferenced, so Load must have run first.
    CBoardMapStrategy& Map() { return static_cast<CBoardMapStrategy&>(*strategy.Get()); }
    TarnEngine::IResourceTexture* Texture() {
        Instance_Image* image = Map().GetMapImage();
        return image ? image->GetTexture().Get() : nullptr;
    }
    // Reads one 32-bit pixel under a lock held just for this call. A failed lock or a coordinate
    // past the right or bottom edge gives a marker value instead of a read outside the texture.
    // Coordinates must not be negative, since only the upper limits are tested.
    uint32_t Pixel(int x, int y) {
        const TarnEngine::TextureLock lock(Texture(), true);
        EXPECT_TRUE(lock);
        if (!lock || x >= lock.Width() || y >= lock.Height()) return 0xDEADBEEFu;
        return reinterpret_cast<const uint32_t*>(lock.Row(y))[x];
    }
    // The pixel at the centre of the cell's square on the map.
    uint32_t CellPixel(int32_t column, int32_t row) {
        const TPoint<int32_t> topLeft = Map().CellToPixel(*board, column, row);
        const TPoint<int32_t> bottomRight = Map().CellToPixel(*board, column + 1, row + 1);
        return Pixel((topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2);
    }
    // Sends a property the way the game does, through the board, with the cell as two integers.
    // The array lives only for this call.
    void Post(int32_t index, int32_t arg, float value, TPoint<int32_t> cell = {0, 0}) {
        const int32_t extra[2] = {cell.x, cell.y};
        board->SetProperty(index, arg, value, extra);
    }
    // The arguments are numbered top, right, bottom, left, and each goes out as its own property.
    // The strategy therefore passes through partly updated bounds before the fourth arrives.
    void PostViewBounds(int32_t top, int32_t right, int32_t bottom, int32_t left) {
        const int32_t values[4] = {top, right, bottom, left};
        for (int32_t arg = 0; arg < 4; ++arg) Post(BoardProperty::ViewBounds, arg, static_cast<float>(values[arg]));
    }
    void Frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) board->Update(seconds);
    }
    // Every cell revealed.
    void ExploreAll() {
        for (const THolder<CCellBase>& cell : board->GetCells()) cell->explored = true;
    }
    Instance_Movie& MapMovie() { return *map.Get(); }

    // Weak because the panel owns the movie.
    WeakRef<Instance_Movie> map;
};

TEST_F(BoardMapStrategyTest, InitBuildsTheMapAndRevealsTheCellsOnScreen) {
    CBoardMapStrategy& strategy = Load(MakeLevel(40, 40));
    Instance_Movie* back = strategy.GetMapBack().Get();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetParent().Get(), map.Get());
    EXPECT_EQ(back->GetEventHandler(), static_cast<TarnEngine::IInstanceEventHandler*>(&strategy));
    ASSERT_NE(strategy.GetViewFrame().Get(), nullptr);
    ASSERT_NE(strategy.GetMapImage(), nullptr);
    EXPECT_EQ(strategy.GetMapImage()->GetTextureRect().right, 1.0f);
    // The centre cell is on screen; the corners are not.
    EXPECT_TRUE(board->GetCell(20, 20)->explored);
    EXPECT_EQ(CellPixel(20, 20), CBoardMapStrategy::kRevealed);
    EXPECT_FALSE(board->GetCell(0, 0)->explored);
    EXPECT_EQ(CellPixel(0, 0), CBoardMapStrategy::kUnrevealed);
    // The outermost ring of pixels is never painted.
    ExploreAll();
    // With all cells explored, an unpainted pixel can only be due to the border rule, not to a
    // cell still hidden.
    Post(39, 0, 0.0f);
    EXPECT_EQ(Pixel(0, 64), CBoardMapStrategy::kUnrevealed);
    EXPECT_EQ(Pixel(127, 64), CBoardMapStrategy::kUnrevealed);
    EXPECT_EQ(Pixel(1, 64), CBoardMapStrategy::kRevealed);
}

TEST_F(BoardMapStrategyTest, NarrowBoardIsCentredInThePicture) {
    Load(MakeLevel(20, 10));
    // The longer side sets the scale: 128 / 20 = 6.4 pixels per cell. Ten rows take 64 pixels, and
    // the remaining 64 are split into 32 above and 32 below.
    EXPECT_EQ(Map().CellToPixel(*board, 0, 0), (TPoint<int32_t>{0, 32}));
    EXPECT_EQ(Map().CellToPixel(*board, 20, 10), (TPoint<int32_t>{128, 96}));
    EXPECT_EQ(Map().PixelToCell(*board, 127, 32), (TPoint<int32_t>{19, 0}));
    // The way back removes the offset first: (95 - 32) / 6.4 = 9.8, which is row 9.
    EXPECT_EQ(Map().PixelToCell(*board, 64, 95), (TPoint<int32_t>{10, 9}));
    ExploreAll();
    Post(39, 0, 0.0f);
    // Its ten rows fill the middle half of the picture.
    EXPECT_EQ(Pixel(64, 31), CBoardMapStrategy::kUnrevealed);
    EXPECT_EQ(Pixel(64, 32), CBoardMapStrategy::kRevealed);
    EXPECT_EQ(Pixel(64, 95), CBoardMapStrategy::kRevealed);
    EXPECT_EQ(Pixel(64, 96), CBoardMapStrategy::kUnrevealed);
}

TEST_F(BoardMapStrategyTest, ViewBoundsAreMappedOntoTheirSquareAndFourZerosClearThem) {
    Load(MakeLevel(20, 20));
    // Right and bottom are posted as the last cell included but kept as one past it, so 8 becomes
    // 9 on both axes.
    PostViewBounds(3, 8, 8, 2);
    EXPECT_EQ(Map().GetViewBounds().left, 2);
    EXPECT_EQ(Map().GetViewBounds().top, 3);
    EXPECT_EQ(Map().GetViewBounds().right, 9);
    EXPECT_EQ(Map().GetViewBounds().bottom, 9);
    // Seven columns wide and six rows high: a square of side 7.
    EXPECT_EQ(Map().CellToPixel(*board, 2, 3), (TPoint<int32_t>{0, 0}));
    // The scale is 128 / 7 = 18.29 pixels per cell. Six rows reach 109.7, cut to 109, and unlike a
    // narrow board the bounds start at pixel 0 instead of being centred.
    EXPECT_EQ(Map().CellToPixel(*board, 9, 9), (TPoint<int32_t>{128, 109}));
    EXPECT_EQ(Map().PixelToCell(*board, 127, 108), (TPoint<int32_t>{8, 8}));
    // Only cells inside the bounds are drawn.
    ExploreAll();
    Post(39, 0, 0.0f);
    // Pixel 100 falls in row 8, the last one inside the bounds. Pixel 115 would be row 9, which is
    // explored but outside them.
    EXPECT_EQ(Pixel(64, 100), CBoardMapStrategy::kRevealed);
    EXPECT_EQ(Pixel(64, 115), CBoardMapStrategy::kUnrevealed);

    // Under the inclusive rule four zeros would mean the single cell (0, 0). They stand for no
    // bounds instead, so right and bottom stay 0 and the scale returns to the whole board.
    PostViewBounds(0, 0, 0, 0);
    EXPECT_EQ(Map().GetViewBounds().right, 0);
    EXPECT_EQ(Map().GetViewBounds().bottom, 0);
    EXPECT_EQ(Map().CellToPixel(*board, 20, 20), (TPoint<int32_t>{128, 128}));
}

TEST_F(BoardMapStrategyTest, CellSeenDuringAViewMoveStaysWhileACellNeverOnScreenIsNeverDrawn) {
    Load(MakeLevel(40, 40));
    ASSERT_FALSE(board->GetCell(35, 35)->explored);
    Post(BoardProperty::ViewMoveRequested, 0, 0.0f);
    // The view passes over (35, 35).
    Instance_Movie* movie = board->GetBoardMovie().Get();
    // The registration point is the board position shown at the centre of the screen, at 64 units
    // per cell.
    movie->SetRegistrationPoint(35 * 64.0f, 35 * 64.0f);
    Frames(1, 0.1f);
    EXPECT_TRUE(board->GetCell(35, 35)->explored);
    // The view returns before the move ends, so (35, 35) is off screen at the final redraw and can
    // only be drawn because the frame in between marked it. Cell (2, 37) lies outside both views.
    movie->SetRegistrationPoint(20 * 64.0f, 20 * 64.0f);
    Post(BoardProperty::ViewMoveEnded, 0, 0.0f);
    Post(39, 0, 0.0f);
    EXPECT_EQ(CellPixel(35, 35), CBoardMapStrategy::kRevealed);
    EXPECT_EQ(CellPixel(20, 20), CBoardMapStrategy::kRevealed);
    EXPECT_EQ(CellPixel(2, 37), CBoardMapStrategy::kUnrevealed);
    EXPECT_FALSE(board->GetCell(2, 37)->explored);
}

TEST_F(BoardMapStrategyTest, ViewFrameShowsThePartOnScreenAndStaysInsideTheMap) {
    Load(MakeLevel(40, 40));
    Frames(1, 0.1f);
    Instance_Base* frame = Map().GetViewFrame().Get();
    ASSERT_NE(frame, nullptr);
    // The screen's 840 units of a 2528-unit square, on a map 128 wide.
    EXPECT_NEAR(frame->GetScaleX() * 32.0f, 128.0f * 840.0f / 2528.0f, 0.01f);
    EXPECT_NEAR(frame->GetX(), 128.0f * 1280.0f / 2528.0f, 0.01f);
    // A view on the board's top-left corner keeps the frame inside the map.
    board->GetBoardMovie()->SetRegistrationPoint(0.0f, 0.0f);
    Frames(1, 0.1f);
    // Centred on the corner, half of the frame would hang outside the map. Its centre is held half
    // a width and half a height from the edges.
    EXPECT_NEAR(frame->GetX(), frame->GetWidth(true) * 0.5f, 0.01f);
    EXPECT_NEAR(frame->GetY(), frame->GetHeight(true) * 0.5f, 0.01f);
}

TEST_F(BoardMapStrategyTest, AScreenShowingMoreThanTheWholeBoardFramesTheWholeMap) {
    // The screen's 840 x 718 units show the whole of a 10 x 10 board and more.
    Load(MakeLevel(10, 10));
    // Ten cells span at most 640 units, less than either side of the screen, so the frame is
    // capped at the map's 128 pixels and centred at 64 on both axes.
    Frames(1, 0.1f);
    Instance_Base* frame = Map().GetViewFrame().Get();
    ASSERT_NE(frame, nullptr);
    EXPECT_NEAR(frame->GetWidth(true), 128.0f, 0.01f);
    EXPECT_NEAR(frame->GetHeight(true), 128.0f, 0.01f);
    EXPECT_NEAR(frame->GetX(), 64.0f, 0.01f);
    EXPECT_NEAR(frame->GetY(), 64.0f, 0.01f);
}

TEST_F(BoardMapStrategyTest, HolesGetAnOutlineAgainstRevealedCells) {
    SLevelRecord level = MakeLevel(20, 20);
    // The hole is four cells square so that its middle lies clear of the outline and shows the
    // plain hole colour.
    for (int32_t row = 8; row < 12; ++row) {
        for (int32_t column = 8; column < 12; ++column) BoardTest::CellOf(level, column, row) = SLevelCell{};
    }
    Load(level);
    ExploreAll();
    Post(39, 0, 0.0f);
    // A cell is 6.4 pixels wide: the hole spans pixels 51 to 76.
    EXPECT_EQ(Pixel(64, 64), CBoardMapStrategy::kHole);
    // The outline is drawn on the hole's own pixels, the first being 51 and the last 76. Pixel 50
    // belongs to column 7 and keeps the revealed colour.
    EXPECT_EQ(Pixel(50, 64), CBoardMapStrategy::kRevealed);
    EXPECT_EQ(Pixel(51, 64), CBoardMapStrategy::kOutline);
    EXPECT_EQ(Pixel(64, 51), CBoardMapStrategy::kOutline);
    EXPECT_EQ(Pixel(76, 64), CBoardMapStrategy::kOutline);
}

TEST_F(BoardMapStrategyTest, RevealedMarksGetOneIconOfTheirKind) {
    struct Case {
        int32_t mark;
        const char16_t* definition;  // null: no icon
    };
    const Case cases[] = {
        {5, u"MapPoint2"}, {4, u"MapPoint"}, {2, u""}, {42, nullptr}, {43, nullptr}, {1, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mark);
        // A fresh level for each mark keeps the icons of the case before out of the count. Cell
        // (10, 10) is at the centre of the view, so loading already reveals it.
        Load(MakeLevel(20, 20));
        board->GetCell(10, 10)->contentMark = test.mark;
        Post(39, 0, 0.0f);
        if (!test.definition) {
            EXPECT_TRUE(Map().GetMapPoints().empty());
            continue;
        }
        ASSERT_EQ(Map().GetMapPoints().size(), 1u);
        const Instance_Base* icon = Map().GetMapPoints().begin()->second.Get();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetDefinitionName(), test.definition);
        EXPECT_EQ(icon->GetParent().Get(), Map().GetMapBack().Get());
        // It ends at the cell's last pixel in scan order: cell 10 of 20 ends at pixel 70.
        EXPECT_EQ(icon->GetX(), 70.0f);
        EXPECT_EQ(icon->GetY(), 70.0f);
    }
}

TEST_F(BoardMapStrategyTest, RemovedMapPieceLosesItsIconForGood) {
    Load(MakeLevel(20, 20));
    board->GetCell(10, 10)->contentMark = 5;
    Post(39, 0, 0.0f);
    ASSERT_EQ(Map().GetMapPoints().size(), 1u);
    // A copy of the weak reference, because the entry it comes from is about to be erased.
    const WeakRef<Instance_Base> icon = Map().GetMapPoints().begin()->second;
    // The mark is cleared as well as the removal posted; the full redraw at the end then finds
    // nothing from which to make the icon again.
    board->GetCell(10, 10)->contentMark = 0;
    Post(BoardProperty::GameObjectRemoved, 0, 0.0f, {10, 10});
    EXPECT_TRUE(Map().GetMapPoints().empty());
    // Removal may destroy the icon at once or leave it unloading, and either outcome is accepted.
    EXPECT_TRUE(!icon.Get() || icon->IsUnloading() || icon->IsUnloaded());
    Post(39, 0, 0.0f);
    EXPECT_TRUE(Map().GetMapPoints().empty());
}

TEST_F(BoardMapStrategyTest, ResizedPictureIsNeverWrittenPastAndAnEmptyBoardDrawsNothing) {
    // A picture of 64 x 64: the address sanitizer catches any pixel written past it.
    UseMapPicture(64, 64);
    Load(MakeLevel(20, 20));
    ExploreAll();
    Post(39, 0, 0.0f);
    EXPECT_EQ(Pixel(10, 10), CBoardMapStrategy::kRevealed);
    EXPECT_EQ(Pixel(63, 63), CBoardMapStrategy::kRevealed);

    // Without content extent nothing on screen is revealed, and nothing divides by zero.
    Load(MakeLevel(20, 20));
    // Loading has already revealed the cells around the centre, so the flags are reset to show
    // that nothing reveals them again.
    for (const THolder<CCellBase>& cell : board->GetCells()) cell->explored = false;
    board->contentRight = 0.0f;
    board->contentBottom = 0.0f;
    Post(39, 0, 0.0f);
    Post(BoardProperty::ViewCentreChanged, 0, 0.0f);
    Frames(1, 0.1f);
    EXPECT_FALSE(board->GetCell(10, 10)->explored);
    EXPECT_EQ(Map().GetMapExtent(*board), 0.0f);

    // A board without cells.
    THolder<CMatchBoard> empty(new CMatchBoard(world.screen));
    Map().Init(*empty);
    Map().Redraw(*empty, false);
    Map().Redraw(*empty, true);
    Map().Update(*empty, 0.1f);
    EXPECT_EQ(Map().CellToPixel(*empty, 3, 3), (TPoint<int32_t>{0, 0}));
    EXPECT_EQ(Pixel(32, 32), CBoardMapStrategy::kUnrevealed);
    empty->Clear();
}

TEST_F(BoardMapStrategyTest, HoverZoomsOnlyAfterThePointerRestsThere) {
    Load(MakeLevel(20, 20));
    // Argument 1 switches navigation on, without which hovering does not zoom.
    Post(BoardProperty::ViewMoveStarted, 1, 0.0f);
    ASSERT_TRUE(Map().IsNavigationEnabled());
    Instance_Movie* back = Map().GetMapBack().Get();
    Map().OnMouseEnter(back);
    // The pointer rests for 0.15 seconds, which is too short. Leaving cancels the wait, so the
    // full second that follows brings no zoom.
    Frames(3, 0.05f);
    Map().OnMouseLeave(back);
    Frames(10, 0.1f);
    EXPECT_FALSE(Map().IsZoomed());
    EXPECT_EQ(MapMovie().GetScaleX(), 1.0f);

    Map().OnMouseEnter(back);
    // Now it rests for 0.25 seconds, enough to start the zoom.
    Frames(5, 0.05f);
    EXPECT_TRUE(Map().IsZoomed());
    // The zoom takes 0.3 seconds.
    Frames(2, 0.05f);
    EXPECT_GT(MapMovie().GetScaleX(), 1.0f);
    EXPECT_LT(MapMovie().GetScaleX(), 1.5f);
    // Together with the two frames before, 0.4 seconds have passed since the zoom was seen to
    // start, so it has finished and must stop at exactly 1.5.
    Frames(6, 0.05f);
    EXPECT_FLOAT_EQ(MapMovie().GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(MapMovie().GetScaleY(), 1.5f);

    // Leaving zooms back out after the same delay.
    Map().OnMouseLeave(back);
    // These 0.6 seconds cover both the wait and the 0.3 seconds of the zoom itself.
    Frames(12, 0.05f);
    EXPECT_FALSE(Map().IsZoomed());
    EXPECT_FLOAT_EQ(MapMovie().GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(MapMovie().GetX(), 100.0f);
}

TEST_F(BoardMapStrategyTest, NoZoomWithNavigationOffOrUnderAPopup) {
    // Each pass leaves one obstacle: first navigation is off with nothing paused, then it is on
    // but the board's controls are paused.
    for (bool navigation : {false, true}) {
        SCOPED_TRACE(navigation);
        Load(MakeLevel(20, 20));
        if (navigation) {
            Post(BoardProperty::ViewMoveStarted, 1, 0.0f);
            board->SetPauseFlags(kPauseBoardControls);
        }
        Map().OnMouseEnter(Map().GetMapBack().Get());
        // The strategy is updated directly, so the result does not depend on whether a paused
        // board passes its updates on. One second is well beyond the hover delay.
        for (int i = 0; i < 10; ++i) Map().Update(*board, 0.1f);
        EXPECT_FALSE(Map().IsZoomed());
    }
}

TEST_F(BoardMapStrategyTest, PropertyFifteenKeepsTheMapZoomed) {
    Load(MakeLevel(20, 20));
    // Navigation is off and no pointer has entered, so the zoom can come only from this property.
    Post(15, 0, 0.0f);
    EXPECT_TRUE(Map().IsZoomLocked());
    Frames(12, 0.05f);
    EXPECT_TRUE(Map().IsZoomed());
    EXPECT_FLOAT_EQ(MapMovie().GetScaleX(), 1.5f);
    Map().OnMouseLeave(Map().GetMapBack().Get());
    Frames(12, 0.05f);
    EXPECT_TRUE(Map().IsZoomed());
    EXPECT_FLOAT_EQ(MapMovie().GetScaleX(), 1.5f);
}

TEST_F(BoardMapStrategyTest, ClickWithNavigationOffOpensTheMiniMapAndLeavesTheView) {
    Load(MakeLevel(20, 20));
    // Without the screen in the data, the click does nothing.
    Map().OnMouseDown(Map().GetMapBack().Get(), 0);
    EXPECT_FALSE(screens.HasScreen(u"MiniMapScreen"));
    world.Import(MovieXml("MiniMapScreen", 1, 30, ""));
    Map().OnMouseDown(Map().GetMapBack().Get(), 0);
    EXPECT_TRUE(screens.HasScreen(u"MiniMapScreen"));
    EXPECT_TRUE(recorder->Properties(BoardProperty::ViewMoveRequested).empty());
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone) << "a plain screen is handed no board";
}

TEST_F(BoardMapStrategyTest, TheMiniMapOfItsClassIsHandedTheBoardForViewing) {
    Load(MakeLevel(20, 20));
    world.Import(MovieXml("MiniMapScreen", 1, 30, ""));
    // Ties the movie's name to the MapScreen class. It has to be applied before the click, which
    // is when the screen is created.
    const auto meta = TarnEngine::Testing::ParseXml("<Meta><Definition name=\"MiniMapScreen\"><Nuggets><MovieClassNugget><MovieClassName>"
                               "MapScreen</MovieClassName></MovieClassNugget></Nuggets></Definition></Meta>");
    world.Library().ApplyMeta(*meta);
    Map().OnMouseDown(Map().GetMapBack().Get(), 0);
    auto* map = TarnEngine::DynamicCast<MapScreen>(screens.GetRoot()->FindChild(u"MiniMapScreen").Get());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(board->GetPauseFlags(), static_cast<BoardPauseType>(0xEF)) << "the mini map holds the board";
    map->Close(true);
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
}

TEST_F(BoardMapStrategyTest, ClickOnTheZoomedMapMovesTheViewToTheClickedCell) {
    Load(MakeLevel(20, 20));
    Post(BoardProperty::ViewMoveStarted, 1, 0.0f);
    Post(15, 0, 0.0f);
    Frames(12, 0.05f);
    ASSERT_TRUE(Map().IsZoomed());
    Instance_Movie* back = Map().GetMapBack().Get();
    // In cell 5 across and cell 15 down.
    float x = 0.275f * back->GetWidth(false);
    float y = 0.775f * back->GetHeight(false);
    // The pointer is kept in global coordinates, and this conversion takes in the zoom and the
    // map's position.
    back->LocalToGlobal(x, y);
    world.ui.SetMousePosition({x, y});
    Map().OnMouseDown(back, 0);
    EXPECT_EQ(recorder->Properties(BoardProperty::ViewMoveRequested),
              (std::vector<std::string>{"Property 12 arg 0 value 0 at 5,15"}));
    // The click also releases the lock set by property 15; otherwise the map could not zoom out
    // further down.
    EXPECT_FALSE(Map().IsZoomLocked());
    EXPECT_TRUE(Map().IsViewMoving());
    // A click that is not zoomed moves nothing.
    Post(BoardProperty::ViewMoveEnded, 0, 0.0f);
    Map().OnMouseLeave(back);
    Frames(12, 0.05f);
    ASSERT_FALSE(Map().IsZoomed());
    Map().OnMouseDown(back, 0);
    // The one request is still that of the first click.
    EXPECT_EQ(recorder->Properties(BoardProperty::ViewMoveRequested).size(), 1u);
}

TEST_F(BoardMapStrategyTest, RecreatedDeviceRepaintsTheRevealedCellsUntilTheStrategyGoes) {
    Load(MakeLevel(40, 40));
    {
        // The inner block releases the lock before the device is recreated. Overwriting the whole
        // texture means that the colours found later must come from the repaint.
        const TarnEngine::TextureLock lock(Texture(), false);
        ASSERT_TRUE(lock);
        for (int y = 0; y < lock.Height(); ++y) {
            std::fill_n(reinterpret_cast<uint32_t*>(lock.Row(y)), lock.Width(), 0x12345678u);
        }
    }
    gil->Events().NotifyRecreateFinished();
    EXPECT_EQ(CellPixel(20, 20), CBoardMapStrategy::kRevealed);
    EXPECT_EQ(CellPixel(0, 0), CBoardMapStrategy::kUnrevealed);
    // Gone with its board, it hears of no recreation and no longer hears the map.
    const WeakRef<Instance_Movie> back = Map().GetMapBack();
    ClearBoard();
    strategy = {};
    EXPECT_EQ(back->GetEventHandler(), nullptr);
    gil->Events().NotifyRecreateFinished();
}

}  // namespace
