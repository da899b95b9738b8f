// The mini map over a board drawn in the test: where the explored cells land,
// the reveal around locks, wall borders, the whip's reach and strike, the
// view-only map's back button, and a board with nothing explored.

#include "game/screens/level/MapScreen.h"

#include <string>
#include <vector>

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/board/BoardProperty.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/board/BoardTestSupport.h"
#include "game/screens/base/ScreenTestSupport.h"

namespace BoardTest {
namespace {

using TarnEngine::ScreenManager;
using ScreenTesting::ClickButton;
using TarnEngine::Testing::MovieXml;
using TarnEngine::Testing::TrackXml;

// A copy of one child's definition name, position and rotation, taken by value, so a test can go
// on comparing it without holding a reference to the child itself.
struct Sprite {
    std::string definition;
    float x, y, rotation;
};

// The steps build on one another: Board makes the level and marks cells explored, Open shows the
// map over it, Frames lets time pass, and PressAt or the sprite helpers then act on the map. The
// equipment table is global, so the constructor fills in the whip's entry and the destructor
// clears it.
class MiniMapTest : public testing::Test {
protected:
    // Sized sprites have a box (a text of 40 x 20 at their origin), the others none.
    explicit MiniMapTest(bool sizedSprites = false) {
        world.ImportPlainMovies();
        std::string sprites;
        for (const char* name : {"MiniMap_Lock", "MiniMap_Sand", "MiniMap_Stone", "MiniMap_Piece", "MiniMap_Exit",
                                 "MiniMap_scull", "MiniMap_Border", "MiniMap_torch", "MiniMap_Player",
                                 "minimap_red_circle", "Whip_symbol", "btn", "area"}) {
            // The prefix test is case sensitive, so minimap_red_circle, Whip_symbol, btn and area
            // stay without a box even in the sized fixture.
            const bool sized = sizedSprites && std::string(name).starts_with("MiniMap_");
            sprites += MovieXml(name, 1, 30, sized ? TextTrackXml("box", 1) : "");
        }
        // The screen's movie has a stop at frame 2, between its show and hide labels, and a second
        // stop on the hide frame, which gives the screen a resting state and an end to its
        // closing.
        world.Import(sprites +
                     MovieXml("place", 1, 30, TrackXml("BackButton", "btn", 0, 1) + TrackXml("PlaceButton", "area", 0, 1, 2)) +
                     MovieXml("MiniMapScreen", 4, 30,
                              "<Label name=\"show\" frame=\"0\"/><Label name=\"hide\" frame=\"3\"/>"
                              "<Event frame=\"2\" type=\"stop\"/><Event frame=\"3\" type=\"stop\"/>" +
                                  TrackXml("place", "place", 0, 4)));
        // Open casts the created screen to MapScreen, so the screen's definition has to be bound
        // to that class here; btn is bound to the button class in the same way for the back
        // button.
        for (const auto& [definition, cls] : {std::pair{"btn", "CButtonControl"}, std::pair{"MiniMapScreen", "MapScreen"}}) {
            const auto meta = TarnEngine::Testing::ParseXml(
                std::string("<Meta><Definition name=\"") + definition + "\"><Nuggets><MovieClassNugget><MovieClassName>" +
                cls + "</MovieClassName></MovieClassNugget></Nuggets></Definition></Meta>");
            world.Library().ApplyMeta(*meta);
        }
        GetGameData().equipment[MapScreen::kWhipId].id = MapScreen::kWhipId;
        // The whip's reach in cells, indexed by equipment level: level 1 reads 3 and level 3 reads
        // 4, the two values the reach tests expect.
        GetGameData().equipment[MapScreen::kWhipId].var1Values = {2.0f, 3.0f, 3.0f, 4.0f};
    }
    ~MiniMapTest() override { GetGameData() = SGameData{}; }

    // A board of ground cells whose floor is drawn, with the cells in the box explored.
    THolder<CMatchBoard> Board(int32_t columns, int32_t rows, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        // The recorder goes in as the board's strategy while the fixture keeps its own holder, so
        // tests can read the posted properties from it.
        THolder<CMatchBoard> board = world.Load(MakeLevel(columns, rows), {THolder<IBoardStrategy>(recorder)});
        for (const THolder<CCellBase>& cell : board->GetCells()) {
            // Kind 2 is the floor that shows up as MiniMap_Sand, which is why the tests count
            // those sprites.
            if (!cell->tiles.empty()) cell->tiles.front()->kind = 2;
            // Both ends of the box are included, so columns 3 to 6 and rows 2 to 5 give 4 x 4
            // cells. A box of -1 on every side matches no cell.
            cell->explored = cell->column >= left && cell->column <= right && cell->row >= top && cell->row <= bottom;
        }
        return board;
    }
    // Equipment 0 opens the map for viewing and kWhipId opens it for a strike. Returns null when
    // the screen could not be created as a MapScreen, so callers assert on the result before using
    // it.
    MapScreen* Open(const THolder<CMatchBoard>& board, int32_t equipment, int32_t level) {
        auto* map = TarnEngine::DynamicCast<MapScreen>(screens.CreateScreen(u"MiniMapScreen", u"", false, true).Get());
        if (!map) return nullptr;
        map->SetBoard(board, equipment, level);
        Frames(1);
        return map;
    }
    // Each frame is a tenth of a second, so Frames(5) is half a second and Frames(10) a full one.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.ui.Update(0.1f);
            screens.Update(0.1f);
        }
    }
    static std::vector<Sprite> Sprites(MapScreen& map, const std::string& definition) {
        std::vector<WeakRef<Instance_Base>> children;
        map.GetMapMovie()->GetChildren(children);
        std::vector<Sprite> found;
        for (const auto& child : children) {
            if (ToUtf8(child->GetDefinitionName()) != definition) continue;
            found.push_back({definition, child->GetPosition().x, child->GetPosition().y, child->GetRotation()});
        }
        return found;
    }
    // Exact float comparison works here because the expected positions are whole multiples of the
    // 32-unit cell.
    static bool Has(const std::vector<Sprite>& sprites, float x, float y) {
        for (const Sprite& sprite : sprites) {
            if (sprite.x == x && sprite.y == y) return true;
        }
        return false;
    }
    // A left press at the layout point.
    void PressAt(MapScreen& map, float x, float y) {
        // The press handler receives a button but no coordinates, so the mouse has to be in place
        // before it is called.
        world.ui.SetMousePosition({x, y});
        map.OnMouseDown(WeakRef<Instance_Base>(&map), TarnEngine::eMouseLeft);
    }

    BoardWorld world;
    ScreenManager screens;
    THolder<RecordingStrategy> recorder{new RecordingStrategy};
};

TEST_F(MiniMapTest, TheLeftmostAndTopmostExploredCellIsTheOriginAndOnlyExploredFloorIsDrawn) {
    THolder<CMatchBoard> board = Board(10, 9, 3, 2, 6, 5);
    MapScreen* map = Open(board, 0, 0);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetMapMovie(), nullptr);
    EXPECT_EQ(map->GetMapOffset(), (TPoint<float>{3.0f, 2.0f}));
    const std::vector<Sprite> sand = Sprites(*map, "MiniMap_Sand");
    EXPECT_EQ(sand.size(), 16u);
    EXPECT_TRUE(Has(sand, 0.0f, 0.0f)) << "cell (3, 2)";
    // Three cells from the origin on both axes: (6 - 3) * 32 = 96 and (5 - 2) * 32 = 96.
    EXPECT_TRUE(Has(sand, 96.0f, 96.0f)) << "cell (6, 5)";
    EXPECT_EQ(board->GetPauseFlags(), static_cast<BoardPauseType>(0xEF)) << "the map holds the board";
}

class SizedMiniMapTest : public MiniMapTest {
protected:
    SizedMiniMapTest() : MiniMapTest(true) {}
};

// Plain ground (kind 1) is not drawn, so the drawn sprites need not start at
// the origin: the map is centred on what it draws.
TEST_F(SizedMiniMapTest, TheMapIsCentredOnItsPlaceWhateverRowsAndColumnsItDraws) {
    THolder<CMatchBoard> board = Board(10, 9, 2, 1, 7, 6);
    for (const THolder<CCellBase>& cell : board->GetCells()) {
        // Rows 1 and 2 are explored but turned into plain ground, so the origin stays at row 1
        // while the sand starts at row 3, or y = (3 - 1) * 32 = 64. Centring on the origin's box
        // instead of the drawn sprites would then miss the place.
        if (cell->row <= 2 && !cell->tiles.empty()) cell->tiles.front()->kind = 1;
    }
    MapScreen* map = Open(board, 0, 0);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetMapOffset(), (TPoint<float>{2.0f, 1.0f}));
    ASSERT_FALSE(Sprites(*map, "MiniMap_Sand").empty());
    Instance_Movie* drawn = map->GetMapMovie();
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    drawn->GetBounds(left, top, right, bottom, true);
    const auto place = drawn->GetParent()->GetGlobalPosition();
    EXPECT_NEAR((left + right) * 0.5f, place.x, 0.5f);
    EXPECT_NEAR((top + bottom) * 0.5f, place.y, 0.5f);
}

TEST_F(MiniMapTest, AnExploredLockRevealsASevenCellSquareEvenLeftOfAndAboveTheOrigin) {
    THolder<CMatchBoard> board = Board(10, 9, 5, 5, 6, 6);
    // Content mark 3 makes the cell a lock.
    board->GetCell(5, 5)->contentMark = 3;
    MapScreen* map = Open(board, 0, 0);
    ASSERT_NE(map, nullptr);
    for (int32_t row = 0; row < 9; ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            // Three cells each way from the lock at (5, 5) gives 2 to 8 on both axes; row 8 is
            // also the board's last.
            const bool inside = column >= 2 && column <= 8 && row >= 2 && row <= 8;
            EXPECT_EQ(board->GetCell(column, row)->explored, inside || (column == 6 && row == 6)) << column << "," << row;
        }
    }
    // The origin stays at the cell explored before the reveal, so revealed cells to the left and
    // above get negative positions: (2 - 5) * 32 = -96.
    EXPECT_TRUE(Has(Sprites(*map, "MiniMap_Sand"), -96.0f, -96.0f)) << "cell (2, 2) from the origin (5, 5)";
    EXPECT_EQ(Sprites(*map, "MiniMap_Lock").size(), 1u);
}

TEST_F(MiniMapTest, AWallGetsOneBorderTowardsEachExploredFloorNeighbour) {
    THolder<CMatchBoard> board = Board(10, 9, 0, 0, 3, 8);
    CCellBase& wall = *board->GetCell(4, 3).Get();
    // The wall stands just outside the explored columns 0 to 3, so (3, 3) on its left is its only
    // explored neighbour and a single border is due.
    wall.tiles.front()->kind = 0;
    board->GetCell(5, 3)->explored = false;
    MapScreen* map = Open(board, 0, 0);
    ASSERT_NE(map, nullptr);
    const std::vector<Sprite> borders = Sprites(*map, "MiniMap_Border");
    ASSERT_EQ(borders.size(), 1u);
    // The border lies half a cell from the wall's own position towards the floor: 128 - 16 = 112,
    // with a quarter turn for a vertical edge.
    EXPECT_FLOAT_EQ(borders[0].x, 4 * 32.0f - 16.0f);
    EXPECT_FLOAT_EQ(borders[0].y, 3 * 32.0f);
    EXPECT_FLOAT_EQ(borders[0].rotation, 1.5707964f);
}

TEST_F(MiniMapTest, TheWhipStrikesWithinItsReachAlongTheClickedLineAndCloses) {
    THolder<CMatchBoard> board = Board(20, 9, 0, 0, 19, 8);
    board->SetPlayWindow(4, 2, 6, 6);
    MapScreen* map = Open(board, MapScreen::kWhipId, 3);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Sprites(*map, "minimap_red_circle").empty()) << "no circle at the top level";
    Frames(5);
    // The player's cell is the middle of the play window set above: (4 + 6) / 2 = 5 and (2 + 6) /
    // 2 = 4.
    ASSERT_EQ(map->GetPlayerCell(), (TPoint<int32_t>{5, 4}));
    const float cell = map->GetMapScale() * 32.0f;
    const auto origin = map->GetMapMovie()->GetPosition();
    // Aims at the middle of cell (13, 4), hence the added halves. The map's origin is cell (0, 0)
    // here, so no offset has to be taken off. The strike lands at column 5 + 4 = 9, still on row
    // 4.
    PressAt(*map, 512.0f + origin.x + 13.5f * cell, 384.0f + origin.y + 4.5f * cell);
    EXPECT_EQ(recorder->Properties(BoardProperty::ViewMoveRequested),
              (std::vector<std::string>{"Property 12 arg 0 value 0 at 9,4"}))
        << "eight cells to the right, pulled back to the reach of 4";
    EXPECT_EQ(recorder->Properties(BoardProperty::PowerUpUsed), (std::vector<std::string>{"Property 57 arg 5 value 3 at 0,0"}));
    // The first strike has already been spent and the map is closing, so this press must add no
    // second request.
    PressAt(*map, 600.0f, 400.0f);
    EXPECT_EQ(recorder->Properties(BoardProperty::ViewMoveRequested).size(), 1u) << "one strike per visit";
    Frames(10);
    EXPECT_FALSE(screens.HasScreen(u"MiniMapScreen"));
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
}

TEST_F(MiniMapTest, TheWhipsReachShowsAsACircleBelowTheTopLevel) {
    THolder<CMatchBoard> board = Board(20, 9, 0, 0, 19, 8);
    MapScreen* map = Open(board, MapScreen::kWhipId, 1);
    ASSERT_NE(map, nullptr);
    std::vector<WeakRef<Instance_Base>> children;
    map->GetMapMovie()->GetChildren(children);
    // The scale is checked only inside the loop, so without this flag a missing circle would let
    // the test pass.
    bool circle = false;
    for (const auto& child : children) {
        if (child->GetDefinitionName() == u"minimap_red_circle") {
            circle = true;
            EXPECT_FLOAT_EQ(child->GetScaleX(), 0.3f) << "reach 3 of level 1, over 10";
        }
    }
    EXPECT_TRUE(circle);
}

TEST_F(MiniMapTest, AViewOnlyMapIgnoresClicksAndItsBackButtonPosts73AndCloses) {
    THolder<CMatchBoard> board = Board(10, 9, 0, 0, 9, 8);
    MapScreen* map = Open(board, 0, 0);
    ASSERT_NE(map, nullptr);
    // The same wait as before the whip's strike, so the press is ignored because the map is
    // view-only and not because it has just opened.
    Frames(5);
    PressAt(*map, 600.0f, 400.0f);
    EXPECT_TRUE(recorder->Properties(BoardProperty::ViewMoveRequested).empty());
    ASSERT_NE(map->GetBackButton(), nullptr);
    ClickButton(map->GetBackButton());
    EXPECT_EQ(recorder->Properties(73), (std::vector<std::string>{"Property 73 arg 0 value 0 at 0,0"}));
    Frames(10);
    EXPECT_FALSE(screens.HasScreen(u"MiniMapScreen"));
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
}

TEST_F(MiniMapTest, WithNothingExploredThePlayerStandsAloneAtScaleOneAndNoStrikeIsAimed) {
    // No column or row equals -1, so the board is loaded with every cell unexplored.
    THolder<CMatchBoard> board = Board(10, 9, -1, -1, -1, -1);
    MapScreen* map = Open(board, MapScreen::kWhipId, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Sprites(*map, "MiniMap_Player").size(), 1u);
    EXPECT_TRUE(Sprites(*map, "MiniMap_Sand").empty());
    EXPECT_FLOAT_EQ(map->GetMapMovie()->GetScaleX(), 1.0f);
    Frames(5);
    // The whip is equipped and has a reach of 2 at level 0, so the missing strike comes from the
    // unexplored board and not from the equipment.
    PressAt(*map, 700.0f, 400.0f);
    EXPECT_TRUE(recorder->Properties(BoardProperty::ViewMoveRequested).empty());
}

}  // namespace
}  // namespace BoardTest
