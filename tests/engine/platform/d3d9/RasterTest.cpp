/*
 * Draws small shapes through the device, reads the target back and compares pixels with values
 * worked out by hand. The coverage tests add 1 to a pixel for each triangle that covers it, so
 * gaps and double drawing show up as numbers. The other tests draw one or a few quads and check
 * texturing, blending, alpha and depth tests, clearing and the order of queued work. Device states
 * persist from one case of a table to the next, so a loop must set or clear whatever its cases
 * change.
 */
#include "TestSupport.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace TarnEngine::Platform::D3D9;
using namespace TarnEngine::Platform::D3D9::Testing;

namespace {

struct Point2 {
    float x, y;
};

uint32_t Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
uint32_t Blue(uint32_t argb) { return argb & 0xFF; }

// Corners follow at equal angles, clockwise on the screen as y points down. The default turn keeps
// them off the axes through the centre; a turn of 0 puts the first corner directly to its right.
std::vector<Point2> RegularPolygon(Point2 centre, float radius, int corners, float turn = 0.1f) {
    std::vector<Point2> outline;
    for (int i = 0; i < corners; ++i) {
        float angle = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
        outline.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return outline;
}

// Whether (x, y) lies inside the convex outline by more than `margin`, for either winding.
bool StrictlyInside(const std::vector<Point2>& outline, float x, float y, float margin) {
    int positive = 0, negative = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        Point2 a = outline[i], b = outline[(i + 1) % outline.size()];
        float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        // The cross product divided by the edge's length is the signed distance from the edge's
        // line. Inside a convex outline it has the same sign for all edges. For the square from
        // (2, 2) to (12, 12), the point (7, 7) is 5 away from all four; (2, 7) is 0 away from the
        // left edge, counts for neither side there and so is not inside. Two equal neighbouring
        // corners would give 0 / 0 and never count as inside.
        float distance = cross / std::hypot(b.x - a.x, b.y - a.y);
        if (distance > margin) ++positive;
        if (distance < -margin) ++negative;
    }
    return positive == static_cast<int>(outline.size()) || negative == static_cast<int>(outline.size());
}

}  // namespace

// Every triangle adds 1 to the pixels it covers, so the target counts coverage.
class CoverageTest : public DeviceTest {
protected:
    void SetUp() override {
        // Must come first: the states below are set on the device the base class prepares.
        DeviceTest::SetUp();
        // Both factors are One, so a draw adds its colour to what is there. Culling and the depth
        // test are off because either could drop a triangle and hide a pixel that is covered
        // twice.
        SetStates({{RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, Blend::One},
                   {RenderState::DestBlend, Blend::One}, {RenderState::CullMode, Cull::None},
                   {RenderState::ZEnable, 0}});
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0, 1.0f), Result::Ok);
    }

    // Takes three corners per triangle, in pixels or, when not pretransformed, in the coordinates
    // the transforms start from. With no transform set these are clip space positions with w = 1.
    // The colour 0x00010101 adds 1 to each colour channel.
    Result DrawTriangles(const std::vector<Point2>& corners, bool pretransformed = true) {
        if (!pretransformed) {
            std::vector<ColorVertex> vertices;
            for (Point2 p : corners) vertices.push_back({p.x, p.y, 0.5f, 0x00010101, 0, 0});
            return Draw(PrimitiveType::TriangleList, kColorFvf, vertices, static_cast<uint32_t>(corners.size() / 3));
        }
        std::vector<ScreenVertex> vertices;
        for (Point2 p : corners) vertices.push_back({p.x, p.y, 0.5f, 1.0f, 0x00010101, 0, 0});
        return Draw(PrimitiveType::TriangleList, kScreenFvf, vertices, static_cast<uint32_t>(corners.size() / 3));
    }

    // Pixels covered, from the blue channel.
    std::vector<int> Counts() {
        // A channel holds up to 255 layers, far more than these tests draw on a pixel. The counts
        // are in rows from the top, indexed by y * kWidth + x.
        Image image = ReadTarget();
        std::vector<int> counts;
        for (uint32_t pixel : image.pixels) counts.push_back(static_cast<int>(Blue(pixel)));
        return counts;
    }

    // The covered pixels must be exactly those of [left, right) x [top, bottom).
    void ExpectCoverage(int left, int top, int right, int bottom) {
        std::vector<int> counts = Counts();
        for (int y = 0; y < static_cast<int>(kHeight); ++y) {
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                // Uncovered pixels are checked as well, so a shape that is too large fails too. An
                // empty range such as 0, 0, 0, 0 expects no pixel at all.
                int expected = (x >= left && x < right && y >= top && y < bottom) ? 1 : 0;
                ASSERT_EQ(counts[y * kWidth + x], expected) << "pixel (" << x << ", " << y << ")";
            }
        }
    }
};

TEST_F(CoverageTest, TrianglesSharingEdgesCoverEachPixelOnce) {
    struct Case {
        const char* name;
        std::vector<Point2> outline;  // convex
        std::optional<Point2> centre;  // the fan's hub; none: a fan from the first corner
    };
    // The shapes place shared edges and corners where rounding is hardest: on pixel centres,
    // between them, and in 96 thin triangles whose outer edges are about 1.3 pixels long. Around
    // the hub at (40, 20), a pixel centre, 12 triangles meet and just one may draw that pixel.
    const Case cases[] = {
        {"square split on its diagonal, corners on pixel edges", {{1.5, 2.5}, {11.5, 2.5}, {11.5, 12.5}, {1.5, 12.5}}, std::nullopt},
        {"square split on its diagonal, corners on pixel centres", {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, std::nullopt},
        {"vertical shared edge through pixel centres", {{10, 1}, {17.7f, 6}, {10, 11}, {3.3f, 6}}, std::nullopt},
        {"horizontal shared edge through pixel centres", {{15.5f, 26}, {10, 32}, {4.5f, 26}, {10, 20}}, std::nullopt},
        {"fan around a pixel centre", RegularPolygon({40, 20}, 9.0f, 12, 0.0f), Point2{40, 20}},
        {"fan around a point between centres", RegularPolygon({40, 24}, 10.0f, 7), Point2{40.3f, 24.7f}},
        {"slivers", RegularPolygon({31.5f, 23.5f}, 20.0f, 96), Point2{31.5f, 23.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0, 1.0f), Result::Ok);
        std::vector<Point2> corners;
        for (size_t i = 0; i < c.outline.size(); ++i) {
            if (c.centre) {
                // One triangle per outline edge, with the last edge wrapping round to the first
                // corner, so neighbours share an edge from the hub.
                corners.insert(corners.end(), {*c.centre, c.outline[i], c.outline[(i + 1) % c.outline.size()]});
            } else if (i >= 1 && i + 1 < c.outline.size()) {
                // Without a hub, n corners give n - 2 triangles from the first corner. A square
                // becomes (0, 1, 2) and (0, 2, 3), which share the diagonal from 0 to 2.
                corners.insert(corners.end(), {c.outline[0], c.outline[i], c.outline[i + 1]});
            }
        }
        ASSERT_EQ(DrawTriangles(corners), Result::Ok);
        std::vector<int> counts = Counts();
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                int count = counts[y * kWidth + x];
                // Holds for the entire target, edges included, since a pixel on a shared edge may
                // belong to one triangle alone.
                ASSERT_LE(count, 1) << "pixel (" << x << ", " << y << ") drawn twice";
                // Pixels within a thousandth of the outline are left out: whether the outer edge
                // owns them depends on the side it lies on and on rounding. For them a count of 0
                // or 1 passes.
                if (StrictlyInside(c.outline, static_cast<float>(x), static_cast<float>(y), 1e-3f)) {
                    ASSERT_EQ(count, 1) << "pixel (" << x << ", " << y << ") missed";
                }
            }
        }
    }
}

TEST_F(CoverageTest, RectanglesCoverThePixelsWhoseCentresTheyHoldTopAndLeftEdgesIncluded) {
    struct Case {
        float left, top, right, bottom;
        int x0, y0, x1, y1;
    };
    // A pixel is covered if left <= x < right, so the range runs from left rounded up to right
    // rounded up, and likewise for rows. 0.25 to 1.75 gives 1 to 2, one pixel; 0.6 to 0.9 gives 1
    // to 1, which is empty and written as zeros. Ranges are cut off at the target's sides.
    const Case cases[] = {
        {-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 4, 4},    // edges between pixels: exactly 4 x 4
        {0, 0, 4, 4, 0, 0, 4, 4},                  // centres on the top and left edges count, right and bottom not
        {0.5f, 0.5f, 4.5f, 4.5f, 1, 1, 5, 5},
        {0.25f, 0.25f, 1.75f, 1.75f, 1, 1, 2, 2},
        {0.6f, 0.6f, 0.9f, 0.9f, 0, 0, 0, 0},      // holds no centre
        {10.5f, 2, 11.5f, 3, 11, 2, 12, 3},
        {-20, -20, 80, 70, 0, 0, kWidth, kHeight},  // beyond the target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom);
        // Coverage adds up, so without a clear the case before would be counted again.
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0, 1.0f), Result::Ok);
        ASSERT_EQ(DrawRect(c.left, c.top, c.right, c.bottom, 0x00010101), Result::Ok);
        ExpectCoverage(c.x0, c.y0, c.x1, c.y1);
    }
}

TEST_F(CoverageTest, ClipSpaceCornersLandOnPixelCentres) {
    // Without a transform x = -1 maps to the centre of the first column and x = 1 to the centre just past
    // the last (y likewise, from the top), so the whole range covers every pixel once.
    auto x = [](float pixels) { return -1.0f + 2.0f * pixels / kWidth; };
    // Clip space y points up while rows count down, hence the opposite sign: row 0 becomes 1 and
    // row kHeight becomes -1.
    auto y = [](float pixels) { return 1.0f - 2.0f * pixels / kHeight; };
    struct Case {
        float left, top, right, bottom;  // pixels
        int x0, y0, x1, y1;
    };
    // The first three have edges on pixel centres and the last has them between centres, where the
    // rounding up seen in the rectangle test applies: 3.25 to 7.25 covers columns 4 to 7.
    const Case cases[] = {
        {0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight},
        {0, 0, kWidth / 2, kHeight, 0, 0, kWidth / 2, kHeight},
        {0, kHeight / 2, kWidth, kHeight, 0, kHeight / 2, kWidth, kHeight},
        {3.25f, 5.75f, 7.25f, 9.75f, 4, 6, 8, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom);
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0, 1.0f), Result::Ok);
        float l = x(c.left), r = x(c.right), t = y(c.top), b = y(c.bottom);
        // Two triangles sharing the diagonal from top left to bottom right; false sends the
        // corners through the transforms instead of as screen positions.
        ASSERT_EQ(DrawTriangles({{l, t}, {r, t}, {r, b}, {l, t}, {r, b}, {l, b}}, false), Result::Ok);
        ExpectCoverage(c.x0, c.y0, c.x1, c.y1);
    }
}

TEST_F(CoverageTest, ExtremeCoordinatesAreClippedOrDropped) {
    // A float ends near 3.4e38, so the value itself is finite, but the distance from -huge to huge
    // is not.
    const float huge = 3e38f, infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Point2> corners;
        // If false, the case asks merely that the draw succeeds and no pixel is drawn twice;
        // dropping the triangle or drawing a part of it both pass.
        bool coversTarget;
    };
    // The first triangle's long side runs along x + y = 2e7, so the target lies deep inside it and
    // must be filled, although the corners are millions of pixels away.
    const Case cases[] = {
        {"far beyond the target on all sides", {{-1e7f, -1e7f}, {3e7f, -1e7f}, {-1e7f, 3e7f}}, true},
        {"spans that overflow", {{huge, 0}, {-huge, 1}, {0, huge}}, false},
        {"infinite corner", {{infinity, 0}, {0, 10}, {10, 10}}, false},
        {"corner not a number", {{nan, 0}, {0, 10}, {10, 10}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0, 1.0f), Result::Ok);
        // The call must report success even for corners that are infinite or not a number: such
        // triangles are no error of the caller.
        ASSERT_EQ(DrawTriangles(c.corners), Result::Ok);
        std::vector<int> counts = Counts();
        for (int count : counts) ASSERT_LE(count, 1);
        if (c.coversTarget) ExpectCoverage(0, 0, kWidth, kHeight);
    }
}

TEST_F(CoverageTest, CullModeDropsTrianglesOfItsWinding) {
    // From (2, 2) right to (20, 2), then down and left to (2, 20). The second list swaps the last
    // two corners, which covers the same area with the other winding.
    const std::vector<Point2> clockwise{{2, 2}, {20, 2}, {2, 20}};  // on the screen, y down
    const std::vector<Point2> counterClockwise{{2, 2}, {2, 20}, {20, 2}};
    struct Case {
        uint32_t cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    };
    // The mode names the winding that is dropped, not the one that is kept.
    const Case cases[] = {{Cull::None, true, true}, {Cull::CW, false, true}, {Cull::CCW, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cull);
        SetStates({{RenderState::CullMode, c.cull}});
        for (const auto& [corners, drawn] : {std::pair{clockwise, c.clockwiseDrawn},
                                             std::pair{counterClockwise, c.counterClockwiseDrawn}}) {
            ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0, 1.0f), Result::Ok);
            ASSERT_EQ(DrawTriangles(corners), Result::Ok);
            // The pixel (5, 5) lies well inside both triangles, so one probe tells whether the
            // triangle was drawn.
            EXPECT_EQ(Counts()[5 * kWidth + 5], drawn ? 1 : 0);
        }
    }
}

// ---- Texturing ----

TEST_F(DeviceTest, PixelAlignedQuadCopiesItsTextureTexelForTexel) {
    constexpr uint32_t kW = 16, kH = 8, kX = 5, kY = 7;
    std::vector<uint32_t> texels;
    for (uint32_t y = 0; y < kH; ++y) {
        // Red grows by 16 per column and green by 32 per row, so no two texels are equal and a
        // shift by a single texel is noticed. The largest values, 240, 224 and 176, still fit
        // their channels.
        for (uint32_t x = 0; x < kW; ++x) texels.push_back(0xFF000000u | (x * 16) << 16 | (y * 32) << 8 | (x + y) * 8);
    }
    Com<IDirect3DTexture9> texture = MakeTexture(kW, kH, texels);
    m_device->SetTexture(0, texture.Get());
    for (uint32_t filter : {TextureFilter::Point, TextureFilter::Linear}) {
        SCOPED_TRACE(filter == TextureFilter::Point ? "point" : "linear");
        m_device->SetSamplerState(0, SamplerState::MagFilter, filter);
        m_device->SetSamplerState(0, SamplerState::MinFilter, filter);
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFF00FF00u, 1.0f), Result::Ok);
        // The half pixel offset puts pixel centres on texel centres: pixel 5 gets u = 0.5 / 16,
        // the middle of texel 0. Linear filtering then gives that texel its full weight and must
        // return the same colours as point filtering.
        ASSERT_EQ(DrawRect(kX - 0.5f, kY - 0.5f, kX + kW - 0.5f, kY + kH - 0.5f, 0xFFFFFFFF), Result::Ok);
        Image image = ReadTarget();
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                // Pixels around the quad must keep the clear colour, which catches an edge that is
                // one pixel off.
                bool inside = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
                uint32_t expected = inside ? texels[(y - kY) * kW + (x - kX)] : 0xFF00FF00u;
                ASSERT_EQ(image.At(x, y), expected) << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(DeviceTest, SamplingFollowsFilterAndAddressing) {
    // A black and a white texel stretched over four pixels.
    struct Case {
        const char* name;
        uint32_t filter, address;
        float uMax;
        std::array<uint32_t, 4> red;
    };
    // With uMax 1 the four pixels sample at u = 0.125, 0.375, 0.625 and 0.875, which is -0.25,
    // 0.25, 0.75 and 1.25 counted from the first texel's centre. Linear filtering gives 0.25 * 255
    // = 64 and 0.75 * 255 = 191 in the middle. At the ends clamping repeats the edge texel, 0 and
    // 255, while wrapping mixes in a quarter of the opposite one, 64 and 191.
    const Case cases[] = {
        {"point, clamp", TextureFilter::Point, TextureAddress::Clamp, 1.0f, {0, 0, 255, 255}},
        {"linear, clamp", TextureFilter::Linear, TextureAddress::Clamp, 1.0f, {0, 64, 191, 255}},
        {"linear, wrap", TextureFilter::Linear, TextureAddress::Wrap, 1.0f, {64, 64, 191, 191}},
        {"point, wrap, twice across", TextureFilter::Point, TextureAddress::Wrap, 2.0f, {0, 255, 0, 255}},
        {"point, clamp, twice across", TextureFilter::Point, TextureAddress::Clamp, 2.0f, {0, 255, 255, 255}},
    };
    Com<IDirect3DTexture9> texture = MakeTexture(2, 1, {0xFF000000, 0xFFFFFFFF});
    m_device->SetTexture(0, texture.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SamplerState state : {SamplerState::MagFilter, SamplerState::MinFilter}) {
            m_device->SetSamplerState(0, state, c.filter);
        }
        // Addressing along v needs no setting, as the texture is one texel high and both modes
        // find the same texel.
        m_device->SetSamplerState(0, SamplerState::AddressU, c.address);
        // Four pixels wide and one high. The cases draw over the same pixels with opaque colour,
        // so the target is not cleared between them.
        std::vector<ScreenVertex> quad{{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},    {3.5f, -0.5f, 0, 1, 0xFFFFFFFF, c.uMax, 0},
                                       {3.5f, 0.5f, 0, 1, 0xFFFFFFFF, c.uMax, 1}, {-0.5f, 0.5f, 0, 1, 0xFFFFFFFF, 0, 1}};
        ASSERT_EQ(Draw(PrimitiveType::TriangleFan, kScreenFvf, quad, 2), Result::Ok);
        Image image = ReadTarget();
        for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(Red(image.At(x, 0)), c.red[x]) << "pixel " << x;
    }
}

TEST_F(DeviceTest, TextureStagesCombineAsConfigured) {
    constexpr Color kTexel = 0x80402010, kDiffuse = 0xFF102030;
    struct Case {
        const char* name;
        bool textured;
        // The index in this array is also the number of the state it is written to, so the order
        // must follow the TextureStageState values from 0 to 5.
        std::array<uint32_t, 6> stage;  // colour op, arg 1, arg 2, alpha op, arg 1, arg 2
        Color expected;
    };
    using Op = TextureOp;
    using Arg = TextureArg;
    // Products are scaled back by 255: red 0x40 * 0x10 / 255 is 4 and blue 0x10 * 0x30 / 255 is 3,
    // giving 040403. The sum adds channel by channel, 0x40 + 0x10 = 0x50. In the last case the
    // operation is Modulate, yet the diffuse colour must arrive unchanged because there is no
    // texture to multiply by.
    const Case cases[] = {
        {"texture times diffuse, texture alpha", true,
         {Op::Modulate, Arg::Texture, Arg::Diffuse, Op::SelectArg1, Arg::Texture, Arg::Diffuse}, 0x80040403},
        {"diffuse alone", true,
         {Op::SelectArg2, Arg::Texture, Arg::Diffuse, Op::SelectArg2, Arg::Texture, Arg::Diffuse}, kDiffuse},
        {"texture factor", true,
         {Op::SelectArg1, Arg::TFactor, Arg::Diffuse, Op::SelectArg1, Arg::TFactor, Arg::Diffuse}, 0x20FFFFFF},
        {"texture plus diffuse, alphas multiplied", true,
         {Op::Add, Arg::Texture, Arg::Diffuse, Op::Modulate, Arg::Texture, Arg::Diffuse}, 0x80504040},
        {"stage switched off", true,
         {Op::Disable, Arg::Texture, Arg::Diffuse, Op::Disable, Arg::Texture, Arg::Diffuse}, kDiffuse},
        {"stage without its texture passes the colour through", false,
         {Op::Modulate, Arg::Texture, Arg::Diffuse, Op::Modulate, Arg::Texture, Arg::Diffuse}, kDiffuse},
    };
    Com<IDirect3DTexture9> texture = MakeTexture(1, 1, {kTexel});
    // Belongs to the device and not to a stage, so setting it once serves all cases; it has an
    // effect where TFactor is an argument.
    m_device->SetRenderState(RenderState::TextureFactor, 0x20FFFFFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->SetTexture(0, c.textured ? texture.Get() : nullptr);
        // All six states are written for each case, so nothing is left over from the one before.
        for (uint32_t i = 0; i < 6; ++i) {
            ASSERT_EQ(m_device->SetTextureStageState(0, static_cast<TextureStageState>(i), c.stage[i]), Result::Ok);
        }
        ASSERT_EQ(DrawRect(-0.5f, -0.5f, 0.5f, 0.5f, kDiffuse), Result::Ok);
        EXPECT_EQ(ReadTarget().At(0, 0), c.expected);
    }
}

TEST_F(DeviceTest, BlendingMixesSourceAndDestinationAsConfigured) {
    constexpr Color kDest = 0x80204060, kSource = 0x40C08040;
    struct Case {
        const char* name;
        uint32_t src, dest, op;
        bool separate;
        uint32_t srcAlpha, destAlpha, opAlpha;
        Color expected;
    };
    // Source alpha 0x40 is about 0.251. Over the destination, red is 192 * 0.251 + 32 * 0.749 = 72
    // = 0x48, and alpha is mixed by the same factors to 0x70. Max ignores the factors, so Zero and
    // Zero still give the larger channel. Reverse subtract takes the source from the destination
    // and stops at 0: red 0x20 - 0xC0 gives 0, blue 0x60 - 0x40 gives 0x20.
    const Case cases[] = {
        {"source alpha over", Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::Add, false, 0, 0, 0, 0x70485058},
        {"additive", Blend::SrcAlpha, Blend::One, BlendOp::Add, false, 0, 0, 0, 0x90506070},
        {"destination kept", Blend::Zero, Blend::One, BlendOp::Add, false, 0, 0, 0, kDest},
        {"largest of both", Blend::Zero, Blend::Zero, BlendOp::Max, false, 0, 0, 0, 0x80C08060},
        {"reverse subtract", Blend::One, Blend::One, BlendOp::RevSubtract, false, 0, 0, 0, 0x40000020},
        {"destination alpha", Blend::DestAlpha, Blend::InvDestAlpha, BlendOp::Add, false, 0, 0, 0, 0x60706050},
        {"alpha accumulated apart from colour", Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::Add, true,
         Blend::One, Blend::One, BlendOp::Add, 0xC0485058},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, kDest, 1.0f), Result::Ok);
        // The separate alpha switch is written for each case, so the alpha factors apply just
        // where the table asks for them.
        SetStates({{RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, c.src},
                   {RenderState::DestBlend, c.dest}, {RenderState::BlendOp, c.op},
                   {RenderState::SeparateAlphaBlendEnable, c.separate ? 1u : 0u}});
        // The other cases hold zeros in these fields as placeholders, which are not passed to the
        // device.
        if (c.separate) {
            SetStates({{RenderState::SrcBlendAlpha, c.srcAlpha}, {RenderState::DestBlendAlpha, c.destAlpha},
                       {RenderState::BlendOpAlpha, c.opAlpha}});
        }
        ASSERT_EQ(DrawRect(-0.5f, -0.5f, 0.5f, 0.5f, kSource), Result::Ok);
        EXPECT_EQ(ReadTarget().At(0, 0), c.expected);
    }
}

TEST_F(DeviceTest, AlphaTestComparesAlphaWithTheReference) {
    struct Case {
        uint32_t func;
        uint32_t alpha;
        bool drawn;
    };
    // The drawn alpha is on the left of the comparison and the reference 0x80 on the right. Values
    // equal to it and one below it tell GreaterEqual, Greater and Less apart.
    const Case cases[] = {{Cmp::GreaterEqual, 0x80, true}, {Cmp::GreaterEqual, 0x7F, false},
                          {Cmp::Greater, 0x80, false},     {Cmp::Less, 0x7F, true},
                          {Cmp::Equal, 0x80, true},        {Cmp::Never, 0xFF, false}};
    SetStates({{RenderState::AlphaTestEnable, 1}, {RenderState::AlphaRef, 0x80}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.func << ", alpha " << c.alpha);
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0, 1.0f), Result::Ok);
        SetStates({{RenderState::AlphaFunc, c.func}});
        // Blending is off, so a pixel that passes has red 255 whatever its alpha is; one that
        // fails keeps the cleared 0.
        ASSERT_EQ(DrawRect(-0.5f, -0.5f, 0.5f, 0.5f, c.alpha << 24 | 0xFF0000), Result::Ok);
        EXPECT_EQ(Red(ReadTarget().At(0, 0)), c.drawn ? 0xFFu : 0u);
    }
}

// ---- Depth ----

TEST_F(DeviceTest, DepthMaskLetsLaterDrawsInOrOut) {
    // The mask layer writes depth 0.4 on the left half without touching the colours; a greater test then
    // draws only inside the mask, a less test only outside.
    SetStates({{RenderState::ZEnable, 1}, {RenderState::ZWriteEnable, 1}, {RenderState::ZFunc, Cmp::Always},
               {RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, Blend::Zero},
               {RenderState::DestBlend, Blend::One}});
    // Source factor Zero and destination factor One leave the colours alone, while the Always test
    // writes the depth to columns 0 to 31.
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 31.5f, 47.5f, 0xFFFFFFFF, 0.4f), Result::Ok);
    SetStates({{RenderState::ZWriteEnable, 0}, {RenderState::SrcBlend, Blend::SrcAlpha},
               {RenderState::DestBlend, Blend::InvSrcAlpha}, {RenderState::ZFunc, Cmp::Greater}});
    // Depth writes are off by now; otherwise this draw would replace the mask's 0.4 with 0.51 and
    // the next test would no longer compare with the mask. Inside, 0.51 is greater than 0.4 and
    // passes; outside, it is not greater than the cleared depth.
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFF0000, 0.51f), Result::Ok);
    SetStates({{RenderState::ZFunc, Cmp::Less}});
    // The same depth with the opposite test: 0.51 is not less than 0.4, so the red stays inside
    // the mask and green fills the rest.
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 63.5f, 47.5f, 0xFF00FF00, 0.51f), Result::Ok);
    Image image = ReadTarget();
    EXPECT_EQ(image.At(10, 10), 0xFFFF0000u);
    // Columns 31 and 32 are the last inside the mask and the first outside it, so the border is
    // checked to the pixel.
    EXPECT_EQ(image.At(31, 40), 0xFFFF0000u);
    EXPECT_EQ(image.At(32, 10), 0xFF00FF00u);
    EXPECT_EQ(image.At(63, 47), 0xFF00FF00u);
}

TEST_F(DeviceTest, DepthWritesNeedTheDepthTest) {
    SetStates({{RenderState::ZEnable, 0}, {RenderState::ZWriteEnable, 1}});
    // Writing is enabled but the test is not, so this 0.2 must not reach the depth buffer. If it
    // did, the blue at 0.3 would fail the Less test and the red would remain.
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFF0000, 0.2f), Result::Ok);
    SetStates({{RenderState::ZEnable, 1}, {RenderState::ZFunc, Cmp::Less}});
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 63.5f, 47.5f, 0xFF0000FF, 0.3f), Result::Ok);
    // Fails against the 0.3 left by the blue, which shows that writes do happen once the test is
    // on.
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 63.5f, 47.5f, 0xFF00FF00, 0.5f), Result::Ok);  // behind the blue
    EXPECT_EQ(ReadTarget().At(20, 20), 0xFF0000FFu);
}

TEST_F(DeviceTest, ClearKeepsToTheViewport) {
    // Position (4, 6) and size 8 x 10, so the far sides are column 12 and row 16, both excluded.
    Viewport part{4, 6, 8, 10, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&part), Result::Ok);
    ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFFFF0000, 1.0f), Result::Ok);
    Image image = ReadTarget();
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            bool inside = x >= 4 && x < 12 && y >= 6 && y < 16;
            ASSERT_EQ(image.At(x, y), inside ? 0xFFFF0000u : 0xFF000000u) << "pixel (" << x << ", " << y << ")";
        }
    }
    // Depth must lie between 0 and 1, and the call is refused even though it asks for the colour
    // target alone.
    EXPECT_EQ(m_device->Clear(ClearFlag::Target, 0, 1.5f), Result::InvalidCall);
    m_device->SetDepthStencilSurface(nullptr);
    // Clearing depth with no depth surface set is an error, not a call without effect.
    EXPECT_EQ(m_device->Clear(ClearFlag::ZBuffer, 0, 1.0f), Result::InvalidCall);
}

// ---- Queued drawing keeps the order of the calls ----

TEST_F(DeviceTest, DrawingIntoATextureThenFromItShowsWhatWasDrawn) {
    Com<IDirect3DTexture9> texture;
    ASSERT_EQ(m_device->CreateTexture(16, 16, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default,
                                      texture.Put()),
              Result::Ok);
    Com<IDirect3DSurface9> level, backBuffer;
    texture->GetSurfaceLevel(0, level.Put());
    m_device->GetRenderTarget(0, backBuffer.Put());
    // The draws below go to two targets and none of them needs depth.
    m_device->SetDepthStencilSurface(nullptr);
    // The second round reuses the texture for another colour. The first quad on the back buffer
    // must still show red: if its sampling were put off until after the second round, it would
    // show blue.
    for (int round = 0; round < 2; ++round) {
        Color colour = round == 0 ? 0xFFFF0000 : 0xFF0000FF;
        ASSERT_EQ(m_device->SetRenderTarget(0, level.Get()), Result::Ok);
        // The texture is taken off the stage before it is drawn into, as a draw that samples its
        // own target is refused.
        m_device->SetTexture(0, nullptr);
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFF00FF00, 1.0f), Result::Ok);
        ASSERT_EQ(DrawRect(-0.5f, -0.5f, 7.5f, 15.5f, colour), Result::Ok);
        ASSERT_EQ(m_device->SetRenderTarget(0, backBuffer.Get()), Result::Ok);
        m_device->SetTexture(0, texture.Get());
        // Copies the texture pixel for pixel, in round 0 to columns 0 to 15 and in round 1 to
        // columns 16 to 31.
        ASSERT_EQ(DrawRect(-0.5f + 16 * round, -0.5f, 15.5f + 16 * round, 15.5f, 0xFFFFFFFF), Result::Ok);
    }
    Image image = ReadTarget();
    // Column 3 lies in the left half painted by the quad, column 12 in the half that kept the
    // clear colour, and column 19 is column 3 of the second copy.
    EXPECT_EQ(image.At(3, 3), 0xFFFF0000u);
    EXPECT_EQ(image.At(12, 3), 0xFF00FF00u);
    EXPECT_EQ(image.At(19, 3), 0xFF0000FFu);

    ASSERT_EQ(m_device->SetRenderTarget(0, level.Get()), Result::Ok);
    // The texture is still on stage 0 from the last round, and its level 0 is now the target as
    // well.
    EXPECT_EQ(DrawRect(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFF), Result::InvalidCall);  // samples its own target
}

TEST_F(DeviceTest, RewritingABufferOrTextureLeavesEarlierDrawsAsTheyWere) {
    Com<IDirect3DVertexBuffer9> buffer;
    // Room for exactly the six vertices of one quad, so the second round has to overwrite the
    // first quad's data.
    ASSERT_EQ(m_device->CreateVertexBuffer(6 * sizeof(ScreenVertex), Usage::Dynamic | Usage::WriteOnly, kScreenFvf,
                                           Pool::Default, buffer.Put()),
              Result::Ok);
    Com<IDirect3DTexture9> texture = MakeTexture(1, 1, {0xFFFF0000});
    m_device->SetTexture(0, texture.Get());
    m_device->SetFVF(kScreenFvf);
    m_device->SetStreamSource(0, buffer.Get(), 0, sizeof(ScreenVertex));
    ASSERT_EQ(m_device->BeginScene(), Result::Ok);
    // Round 0 covers columns 0 to 9 and round 1 columns 20 to 29. Both are drawn from the same
    // buffer and texture, which change in between.
    for (int round = 0; round < 2; ++round) {
        float left = 20.0f * round - 0.5f, right = left + 10.0f;
        std::vector<ScreenVertex> quad{{left, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},  {right, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                       {right, 9.5f, 0, 1, 0xFFFFFFFF, 1, 1},  {left, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                       {right, 9.5f, 0, 1, 0xFFFFFFFF, 1, 1},  {left, 9.5f, 0, 1, 0xFFFFFFFF, 0, 1}};
        void* data = nullptr;
        // An offset and size of 0 lock the whole buffer. Discard gives up the old contents for the
        // caller, but the draw already issued must still see them.
        ASSERT_EQ(buffer->Lock(0, 0, &data, LockFlag::Discard), Result::Ok);
        std::memcpy(data, quad.data(), sizeof(ScreenVertex) * quad.size());
        buffer->Unlock();
        ASSERT_EQ(m_device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Result::Ok);
        // Comes after the draw, so round 0 must stay red and round 1 is the first to use green.
        FillLevel(texture.Get(), 1, 1, {0xFF00FF00});
    }
    ASSERT_EQ(m_device->EndScene(), Result::Ok);
    Image image = ReadTarget();
    // Fails if the earlier draw picked up the new texel, which makes it green, or the new
    // vertices, which move it away from here.
    EXPECT_EQ(image.At(5, 5), 0xFFFF0000u);
    EXPECT_EQ(image.At(25, 5), 0xFF00FF00u);
}

// ---- Automatic mipmaps ----

TEST_F(DeviceTest, DrawingIntoATextureWithAutomaticMipmapsRefreshesItsLevels) {
    Com<IDirect3DTexture9> texture;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 0, Usage::RenderTarget | Usage::AutoGenMipMap, Format::A8R8G8B8,
                                      Pool::Default, texture.Put()),
              Result::Ok);
    Com<IDirect3DSurface9> level, backBuffer;
    texture->GetSurfaceLevel(0, level.Put());
    m_device->GetRenderTarget(0, backBuffer.Put());
    m_device->SetDepthStencilSurface(nullptr);
    m_device->SetSamplerState(0, SamplerState::MipFilter, TextureFilter::Point);
    // The second colour matters: levels made once for the first and then kept would pass with one
    // colour alone.
    for (Color colour : {0xFFFF0000u, 0xFF0000FFu}) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        m_device->SetRenderTarget(0, level.Get());
        m_device->SetTexture(0, nullptr);
        // Goes to level 0 alone; the smaller levels have to follow without another call.
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, colour, 1.0f), Result::Ok);
        m_device->SetRenderTarget(0, backBuffer.Get());
        m_device->SetTexture(0, texture.Get());
        // A reduction by 8 selects level 3, the single texel at the end of the chain 8, 4, 2, 1,
        // so the pixel does not come from the level that was cleared.
        ASSERT_EQ(DrawRect(-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFF), Result::Ok);  // eight texels on one pixel
        EXPECT_EQ(ReadTarget().At(0, 0), colour);
    }
}

TEST_F(DeviceTest, AutomaticMipmapsAverageAndFollowLevelZero) {
    std::vector<uint32_t> checker;
    // For i = 8y + x the sum i + i / 8 is 9y + x, which is odd exactly when x + y is, so the
    // colours alternate along rows and columns.
    for (uint32_t i = 0; i < 64; ++i) checker.push_back(((i + i / 8) % 2) ? 0xFFFF0000 : 0xFF0000FF);
    Com<IDirect3DTexture9> texture = MakeTexture(8, 8, checker, Usage::AutoGenMipMap);
    m_device->SetTexture(0, texture.Get());
    m_device->SetSamplerState(0, SamplerState::MipFilter, TextureFilter::Point);
    // Eight texels over two pixels: level 2, each texel the average of a 4 x 4 block.
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF), Result::Ok);
    // A 4 x 4 block holds eight red and eight blue texels, so both channels average 127.5, rounded
    // to 0x80.
    EXPECT_EQ(ReadTarget().At(0, 0), 0xFF800080u);
    // Without a mip filter the top level is sampled however small the quad.
    m_device->SetSamplerState(0, SamplerState::MipFilter, TextureFilter::None);
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF), Result::Ok);
    // The pixel's centre falls at 0.25 * 8 = 2, right on the border of two texels. Either colour
    // is accepted, but not a mixture.
    uint32_t top = ReadTarget().At(0, 0);
    EXPECT_TRUE(top == 0xFFFF0000u || top == 0xFF0000FFu) << std::hex << top;

    m_device->SetSamplerState(0, SamplerState::MipFilter, TextureFilter::Point);
    // Rewrites level 0 through a lock instead of a draw; the smaller levels must be renewed after
    // this as well, or the next quad would still show the old average.
    FillLevel(texture.Get(), 8, 8, std::vector<uint32_t>(64, 0xFF00FF00));
    ASSERT_EQ(DrawRect(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF), Result::Ok);
    EXPECT_EQ(ReadTarget().At(0, 0), 0xFF00FF00u);
}
