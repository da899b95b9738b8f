// The distortion grid's layout and the vertex tables of the slice scalers and the ripple.

#include <gtest/gtest.h>

#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/image/Distortion_Mesh.h"

namespace TarnEngine::Testing {
namespace {

// Vertices run from -0.5 to 0.5 along each axis, with the first and last lying exactly on the
// edges, so three columns fall at -0.5, 0 and 0.5. Texture coordinates run the same way between
// the rectangle's sides: the middle column gets u = 0.5 + 0.5 * (1.0 - 0.5) = 0.75.
TEST(DistortionMeshTest, InitSpreadsPositionsOverTheUnitSquareAndCoordinatesOverTheRectangle) {
    Distortion_Mesh mesh;
    mesh.Init(3, 2, RectF(0.5f, 0.25f, 1.0f, 0.75f));
    struct Case {
        int32_t column, row;
        float x, y, u, v;
    };
    const Case cases[] = {{0, 0, -0.5f, -0.5f, 0.5f, 0.25f},
                          {1, 0, 0.0f, -0.5f, 0.75f, 0.25f},
                          {2, 1, 0.5f, 0.5f, 1.0f, 0.75f}};
    for (const Case& c : cases) {
        const auto& v = mesh.GetVertex(c.column, c.row);
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
        EXPECT_FLOAT_EQ(v.u, c.u);
        EXPECT_FLOAT_EQ(v.v, c.v);
    }
}

// An offset counts from the vertex's even position, not from where the last call left it. The
// right column rests at 0.5, so the second call gives 0.5 + 0.2 = 0.7, where adding up would give
// 0.8.
TEST(DistortionMeshTest, OffsetsAreAbsoluteAndIgnoredOutsideTheGrid) {
    Distortion_Mesh mesh;
    mesh.Init(2, 2, RectF(0, 0, 1, 1));
    mesh.SetVertexOffset(1, 1, 0.1f, 0.0f);
    mesh.SetVertexOffset(1, 1, 0.2f, 0.0f);
    // Column 2 is one past the end of a two-column grid and column -1 one before its start; both
    // calls must leave the neighbouring vertices alone.
    mesh.SetVertexOffset(2, 0, 5.0f, 5.0f);
    mesh.SetVertexOffset(-1, 0, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).x, 0.7f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 0).x, 0.5f);
}

// A count that is too large is cut to kMaxDimension, and one that is too small, even negative, is
// raised to 2, the fewest that still enclose a cell.
TEST(DistortionMeshTest, ScriptChosenCountsAreBounded) {
    Distortion_Mesh mesh;
    mesh.Init(1000000, -3, RectF(0, 0, 1, 1));
    EXPECT_EQ(mesh.GetColumns(), Distortion_Mesh::kMaxDimension);
    EXPECT_EQ(mesh.GetRows(), 2);
}

class SliceTest : public SceneTest {};

TEST_F(SliceTest, NineSliceAtScaleOneKeepsTheEvenGrid) {
    Instance_Image* image = AddLeaf(Root(), "panel", 30, 30);
    SetNineSliceScale(image);
    Distortion_Mesh* mesh = image->GetDistortion();
    ASSERT_NE(mesh, nullptr);
    mesh->ApplyHandle();
    // Four columns make three cells, so vertex 1 rests a third of the way across, at about
    // -0.1667. At scale one the scaler has nothing to correct.
    EXPECT_FLOAT_EQ(mesh->GetVertex(1, 1).x, 1.0f / 3.0f - 0.5f);
    EXPECT_FLOAT_EQ(mesh->GetVertex(2, 2).y, 2.0f / 3.0f - 0.5f);
}

TEST_F(SliceTest, NineSliceAtScaleThreeKeepsTheCornerCellsAtTheirUnscaledSize) {
    Instance_Image* image = AddLeaf(Root(), "panel", 30, 30);
    image->SetScale(3.0f, 3.0f);
    SetNineSliceScale(image);
    Distortion_Mesh* mesh = image->GetDistortion();
    mesh->ApplyHandle();
    // A third of the unscaled image once tripled: a ninth of the scaled one.
    const float corner = mesh->GetVertex(1, 1).x - mesh->GetVertex(0, 1).x;
    // The grid spans one unit whatever the scale, so a 10 pixel corner of an image now 90 pixels
    // wide takes 1/9 of it, and three times that is 1/3. An uncorrected cell would give 1 here.
    EXPECT_NEAR(corner * 3.0f, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(mesh->GetVertex(3, 2).x - mesh->GetVertex(2, 2).x, corner, 1e-5f);
    EXPECT_NEAR(mesh->GetVertex(1, 3).y - mesh->GetVertex(1, 2).y, corner, 1e-5f);
}

// Keeping a corner at its own size takes 1 / (3 * scale) of the width. At 0.33 that is already
// about 1.01, more than the whole image, so the even thirds stay.
TEST_F(SliceTest, ScaleOfAThirdOrLessIsNotCorrected) {
    Instance_Image* image = AddLeaf(Root(), "bar", 30, 10);
    image->SetScale(0.33f, 0.2f);
    SetThreeSliceScale(image);
    Distortion_Mesh* mesh = image->GetDistortion();
    ASSERT_EQ(mesh->GetColumns(), 4);
    ASSERT_EQ(mesh->GetRows(), 2);
    mesh->ApplyHandle();
    EXPECT_FLOAT_EQ(mesh->GetVertex(1, 0).x, 1.0f / 3.0f - 0.5f);
}

TEST_F(SliceTest, AScalerWhoseImageDiedDoesNothing) {
    Distortion_Mesh mesh;
    mesh.Init(4, 4, RectF(0, 0, 1, 1));
    {
        Ref<Instance_Image> image(new Instance_Image);
        image->SetScale(3.0f, 3.0f);
        // The scaler is built from a plain pointer, and the only Ref to the image ends with this
        // block, so the image is gone before the handle is applied.
        mesh.SetHandle(std::make_unique<R9SliceScaler>(image.Get()));
    }
    mesh.ApplyHandle();
    // A live image at scale three would have put this vertex at 1/9 - 0.5, so the even third shows
    // that no offset was written.
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).x, 1.0f / 3.0f - 0.5f);
}

TEST(WaterRippleTest, FixedSidesNeverMoveAndALeftFadeGrowsToTheRight) {
    WaterRippleSettings settings;
    settings.columns = 5;
    settings.rows = 5;
    settings.amplitudeX = 0.1f;
    settings.amplitudeY = 0.1f;
    settings.fixMode = WR_All;
    settings.fadeMode = WR_Left;
    Distortion_Mesh mesh;
    mesh.Init(5, 5, RectF(0, 0, 1, 1));
    // A second grid that is never rippled supplies the resting positions to measure movement
    // against.
    Distortion_Mesh even;
    even.Init(5, 5, RectF(0, 0, 1, 1));
    const UVWaterWaveDistortionHandler ripple(settings);
    bool innerMoved = false;
    for (float t : {0.1f, 0.7f, 1.3f}) {
        // The time is passed in, so the result does not depend on a clock.
        ripple.UpdateAt(mesh, t);
        for (int32_t i = 0; i < 5; ++i) {
            for (int32_t j = 0; j < 5; ++j) {
                const bool outer = i == 0 || j == 0 || i == 4 || j == 4;
                const float moved = mesh.GetVertex(j, i).x - even.GetVertex(j, i).x;
                if (outer) {
                    EXPECT_FLOAT_EQ(moved, 0.0f) << j << "," << i;
                }
                // Gathered over all three times, since a wave may pass through zero at any one of
                // them.
                innerMoved = innerMoved || moved != 0.0f;
            }
        }
    }
    EXPECT_TRUE(innerMoved);
    // Without fixed sides the left column has no fade left to move with.
    settings.fixMode = 0;
    const UVWaterWaveDistortionHandler unfixed(settings);
    unfixed.UpdateAt(mesh, 0.4f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 2).x, -0.5f);
}

}  // namespace
}  // namespace TarnEngine::Testing
