/*
 * Checks how a node's position, rotation, scale and registration point combine into the mapping
 * between local and global coordinates, and how bounds follow from it. Some tests use a lone node,
 * others a chain under the root where each ancestor adds its own transform. The last two cover the
 * mask bits of the material word and copying from a node that no longer exists. Point conversions
 * work in place, so the variables passed in hold the result afterwards.
 */
#include <cmath>
#include <numbers>

#include "engine/scene/SceneTestSupport.h"

namespace TarnEngine::Testing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using InstanceTransformTest = SceneTest;

// The turn takes (10, 0) to (0, 10), and the position is added after it, giving (100, 60).
TEST_F(InstanceTransformTest, QuarterTurnAtAPositionMapsALocalPoint) {
    Instance_Base node;
    node.SetPosition(100.0f, 50.0f);
    node.SetRotation(kPi / 2.0f);
    float x = 10.0f, y = 0.0f;
    node.LocalToGlobal(x, y);
    EXPECT_NEAR(x, 100.0f, 1e-4f);
    EXPECT_NEAR(y, 60.0f, 1e-4f);
}

// Turning and scaling happen around the registration point, so that local point always lands on
// the position. The cases include a negative scale, which mirrors the node, and a registration
// point outside the positive quadrant.
TEST_F(InstanceTransformTest, RegistrationPointStaysOnThePositionWhateverTheTurnAndScale) {
    const struct {
        float rx, ry, x, y, rotation, sx, sy;
    } cases[] = {
        {0, 0, 0, 0, 0, 1, 1},          {32, 32, 100, 200, 0, 1, 1},     {32, 32, 100, 200, kPi / 3, 1, 1},
        {10, -5, -40, 7, 2.5f, 2, 0.5f}, {64, 16, 512, 384, kPi, -1, 3}, {-8, 12, 0, 0, 6.0f, 0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        Instance_Base node;
        node.SetRegistrationPoint(c.rx, c.ry);
        node.SetPosition(c.x, c.y);
        node.SetRotation(c.rotation);
        node.SetScale(c.sx, c.sy);
        float x = c.rx, y = c.ry;
        node.LocalToGlobal(x, y);
        EXPECT_NEAR(x, c.x, 1e-3f);
        EXPECT_NEAR(y, c.y, 1e-3f);
        // x and y now hold the global point, so this is the way back and must end at the
        // registration point again.
        node.GlobalToLocal(x, y);
        EXPECT_NEAR(x, c.rx, 1e-3f);
        EXPECT_NEAR(y, c.ry, 1e-3f);
    }
}

// The outer scale also applies to the leaf's position: 100 + 5 * 2 = 110 across and 5 * 2 = 10
// down. The right edge is 110 + 10 * 2 = 130.
TEST_F(InstanceTransformTest, ChildConversionsGoThroughEveryAncestor) {
    Instance_Movie* outer = AddMovie(Root(), "outer");
    outer->SetPosition(100.0f, 0.0f);
    outer->SetScale(2.0f, 2.0f);
    Instance_Image* leaf = AddLeaf(*outer, "leaf", 10.0f, 10.0f);
    leaf->SetPosition(5.0f, 5.0f);
    const auto global = leaf->GetGlobalPosition();
    EXPECT_FLOAT_EQ(global.x, 110.0f);
    EXPECT_FLOAT_EQ(global.y, 10.0f);
    float left, top, right, bottom;
    leaf->GetBounds(left, top, right, bottom, true);
    EXPECT_FLOAT_EQ(left, 110.0f);
    EXPECT_FLOAT_EQ(right, 130.0f);
    EXPECT_FLOAT_EQ(leaf->GetWidth(true), 20.0f);
    EXPECT_FLOAT_EQ(leaf->GetWidth(false), 10.0f);
}

TEST_F(InstanceTransformTest, MovingAChildWidensTheBoundsOfItsMovie) {
    Instance_Movie* movie = AddMovie(Root(), "movie");
    Instance_Image* leaf = AddLeaf(*movie, "leaf", 10.0f, 10.0f);
    // The width is read once before the move, so bounds worked out here must not be reused
    // afterwards.
    EXPECT_FLOAT_EQ(movie->GetWidth(false), 10.0f);
    leaf->SetX(30.0f);
    float left, top, right, bottom;
    movie->GetBounds(left, top, right, bottom, false);
    // The movie's left edge follows its only child to 30 instead of staying at its own origin, so
    // its width is still 10.
    EXPECT_FLOAT_EQ(left, 30.0f);
    EXPECT_FLOAT_EQ(right, 40.0f);
}

TEST_F(InstanceTransformTest, MovieWithoutChildrenHasAllCornersAtZero) {
    Instance_Movie* movie = AddMovie(Root(), "empty");
    movie->SetPosition(5.0f, 5.0f);
    float left, top, right, bottom;
    movie->GetBounds(left, top, right, bottom, false);
    // With nothing inside, the bounds shrink to a single point, which the movie's position moves
    // to (5, 5).
    EXPECT_FLOAT_EQ(left, 5.0f);
    EXPECT_FLOAT_EQ(right, 5.0f);
    EXPECT_FLOAT_EQ(top, 5.0f);
    EXPECT_FLOAT_EQ(bottom, 5.0f);
}

// A zero scale on one axis squeezes the node to a line, and no inverse exists. The call reports
// this by returning false and leaves the caller's coordinates as they were.
TEST_F(InstanceTransformTest, NodeScaledToZeroHasNoLocalPoint) {
    Instance_Base node;
    node.SetScale(0.0f, 1.0f);
    float x = 3.0f, y = 4.0f;
    EXPECT_FALSE(node.GlobalToLocal(x, y));
    EXPECT_FLOAT_EQ(x, 3.0f);
}

TEST_F(InstanceTransformTest, MaskTogglesFollowTheMaterialWordRules) {
    const struct {
        int32_t start;
        // A pointer to member lets one table run four different toggles through the same loop.
        void (Instance_Base::*toggle)(bool);
        bool on;
        // Turning the mask base on replaces the whole word. Turning it off falls back to plain
        // alpha, dropping the masked-in bit too, but only if the node was a mask layer; additive
        // stays as it is. The other toggles change just their own bit.
        int32_t expected;
    } cases[] = {
        {eMaterialMaskedIn | eMaterialAlpha, &Instance_Base::ToggleMaskBase, true, eMaterialMaskLayer},
        {eMaterialMaskLayer, &Instance_Base::ToggleMaskBase, true, eMaterialMaskLayer},
        {eMaterialMaskLayer | eMaterialMaskedIn, &Instance_Base::ToggleMaskBase, false, eMaterialAlpha},
        {eMaterialAdditive, &Instance_Base::ToggleMaskBase, false, eMaterialAdditive},
        {eMaterialAlpha, &Instance_Base::ToggleMaskIn, true, eMaterialAlpha | eMaterialMaskedIn},
        {eMaterialAlpha | eMaterialMaskedOut, &Instance_Base::ToggleMaskOut, false, eMaterialAlpha},
        {eMaterialAdditive, &Instance_Base::ToggleMaskClear, true, eMaterialAdditive | eMaterialMaskClear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        Instance_Base node;
        node.SetMaterial(c.start);
        (node.*c.toggle)(c.on);
        EXPECT_EQ(node.GetMaterial(), c.expected);
    }
}

// The weak reference outlives the only Ref to the source, so it is empty by the time of the copy.
// The target then keeps 7 and 8 instead of taking 1 and 2.
TEST_F(InstanceTransformTest, CopyFromADestroyedNodeLeavesTheTargetUnchanged) {
    Instance_Base target;
    target.SetPosition(7.0f, 8.0f);
    WeakRef<Instance_Base> gone;
    {
        Ref<Instance_Base> source(new Instance_Base);
        source->SetPosition(1.0f, 2.0f);
        gone = source.Get();
    }
    target.CopyFrom(gone);
    EXPECT_FLOAT_EQ(target.GetX(), 7.0f);
    EXPECT_FLOAT_EQ(target.GetY(), 8.0f);
}

}  // namespace
}  // namespace TarnEngine::Testing
