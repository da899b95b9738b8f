/*
 * Checks which movie a point hits in a small tree of nested movies and overlapping images. Leaves
 * decide whether a point counts, but the answer is the movie that holds the leaf, and an optional
 * list gathers the movies around it. The fixture builds the tree anew for each test, so a test may
 * disable input, add a movie or change bounds without affecting the others.
 */
#include "engine/scene/SceneTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// root > board (movie) > cell (movie) > chip (10x10 leaf at 0,0)
//                      > badge (10x10 leaf at 5,5, drawn above cell)
class HitTestTest : public SceneTest {
protected:
    HitTestTest() {
        board = AddMovie(Root(), "board");
        cell = AddMovie(*board, "cell");
        chip = AddLeaf(*cell, "chip", 10.0f, 10.0f);
        badge = AddLeaf(*board, "badge", 10.0f, 10.0f);
        // The shift makes the two leaves overlap between 5 and 10 on both axes, leaving each a
        // region of its own.
        badge->SetPosition(5.0f, 5.0f);
    }

    Instance_Movie* board = nullptr;
    Instance_Movie* cell = nullptr;
    Instance_Image* chip = nullptr;
    Instance_Image* badge = nullptr;
};

TEST_F(HitTestTest, WithoutAListTheMovieHoldingTheTopmostLeafIsHit) {
    const struct {
        float x, y;
        const char* expected;  // the hit movie's name, empty for a miss
    } cases[] = {
        {2.0f, 2.0f, "cell"},     // only the chip lies there
        {7.0f, 7.0f, "board"},    // the badge lies above the chip
        {14.0f, 14.0f, "board"},  // only the badge
        {20.0f, 20.0f, ""},       // nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // A miss returns an empty reference, which the next line turns into an empty name.
        Instance_Base* hit = Root().HitTest(c.x, c.y, false, true, nullptr).Get();
        EXPECT_EQ(hit ? ToUtf8(hit->GetName()) : std::string(), c.expected);
    }
}

TEST_F(HitTestTest, ListGathersEachEnclosingMovieOnceInnermostFirst) {
    // The chip itself is not listed: the list starts at the movie that holds it and ends at the
    // root.
    HitList list;
    Root().HitTestRecursive(2.0f, 2.0f, false, true, &list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Get(), cell);
    EXPECT_EQ(list[1].Get(), board);
    EXPECT_EQ(list[2].Get(), &Root());
}

// A 10 pixel wide cell covers 0 up to but not including 10, so neighbouring cells never both claim
// a shared edge.
TEST_F(HitTestTest, BoundsEdgesCountOnTheLeftAndTopOnly) {
    EXPECT_EQ(cell->HitTestRecursive(0.0f, 0.0f, false, true, nullptr).Get(), cell);
    EXPECT_FALSE(cell->HitTestRecursive(10.0f, 5.0f, false, true, nullptr));
    EXPECT_FALSE(cell->HitTestRecursive(5.0f, 10.0f, false, true, nullptr));
}

TEST_F(HitTestTest, InputDisabledSubtreeIsSkippedOnlyWhenHonoured) {
    cell->SetInputEnabled(false);
    EXPECT_FALSE(Root().HitTest(2.0f, 2.0f, false, true, nullptr));
    EXPECT_EQ(Root().HitTest(2.0f, 2.0f, false, false, nullptr).Get(), cell);
}

TEST_F(HitTestTest, MovieWithChildrenIsNeverHitByItsOwnBounds) {
    HitList list;
    // The chip does lie under this point, so something may be hit, but it must not be the board
    // itself.
    EXPECT_FALSE(board->HitTestRecursive(2.0f, 2.0f, true, true, nullptr) == board);
    Instance_Movie* empty = AddMovie(*board, "empty");
    // Without children there are no leaves to ask, so the fixed bounds decide. The point (40, 40)
    // is far from both images.
    empty->SetFixedBounds(0.0f, 0.0f, 50.0f, 50.0f);
    EXPECT_EQ(empty->HitTestRecursive(40.0f, 40.0f, true, true, &list).Get(), empty);
}

TEST_F(HitTestTest, ImageIsMissedAtNegativeLocalCoordinates) {
    // The badge sits at (5, 5), so (2, 2) is (-3, -3) in its own coordinates: within these bounds,
    // yet missed. The point (7, 7) becomes (2, 2) and hits.
    badge->SetFixedBounds(-5.0f, -5.0f, 10.0f, 10.0f);
    EXPECT_FALSE(badge->HitTestRecursive(2.0f, 2.0f, false, true, nullptr));
    EXPECT_EQ(badge->HitTestRecursive(7.0f, 7.0f, false, true, nullptr).Get(), board);
}

}  // namespace
}  // namespace TarnEngine::Testing
