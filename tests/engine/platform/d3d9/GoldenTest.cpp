/*
 * Draws fixed scenes through the Direct3D 9 device, reads the target back and compares it with a
 * golden image named by a string. The helpers at the top build matrices, colours, a cube and
 * texels as plain data, so a scene is the same on each run. The back buffer scenes are methods of
 * the fixture, run alone by their own tests and in sequence through a table by the last one.
 * States set on the device stay in force until changed, so the order of calls within a scene
 * matters.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace TarnEngine::Platform::D3D9;
using namespace TarnEngine::Platform::D3D9::Testing;

namespace {

constexpr float kPi = 3.14159265f;

struct Vec3 {
    float x, y, z;
};

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The vector must not be zero, since the length divides without a check.
Vec3 Normalise(Vec3 v) {
    float length = std::sqrt(Dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// Left-handed camera and projection for row vectors.
Matrix LookAt(Vec3 eye, Vec3 at, Vec3 up) {
    // The camera's axes stand in the columns because vectors multiply from the left, and the last
    // row moves the eye to the origin. The up vector must not be parallel to the viewing
    // direction, or the cross product is zero and cannot be normalised.
    Vec3 z = Normalise(Sub(at, eye)), x = Normalise(Cross(up, z)), y = Cross(z, x);
    return {{{x.x, y.x, z.x, 0}, {x.y, y.y, z.y, 0}, {x.z, y.z, z.z, 0}, {-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1}}};
}

Matrix Perspective(float fovY, float aspect, float zNear, float zFar) {
    // The 1 in the third row copies the view depth into w. A point at zNear gets z = 0 and one at
    // zFar gets z = zFar with w = zFar, so depth runs from 0 to 1 after the division. With 1 and
    // 100, depth is 100/99.
    float yScale = 1.0f / std::tan(fovY / 2), xScale = yScale / aspect, depth = zFar / (zFar - zNear);
    return {{{xScale, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, depth, 1}, {0, 0, -zNear * depth, 0}}};
}

// Turns about the y axis first and then moves, as the translation is in the last row. The turn is
// therefore about the mesh's own origin, not the world's.
Matrix TurnAndMove(float angle, Vec3 to) {
    float c = std::cos(angle), s = std::sin(angle);
    return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {to.x, to.y, to.z, 1}}};
}

// Three cosine waves a third of a turn apart give the channels, so a whole turn comes back to the
// same colour. Hue(0) has red 255 and green and blue at 0.25 * 255, rounded to 64: 0xFFFF4040.
Color Hue(float turn, uint32_t alpha = 0xFF) {
    auto channel = [turn](float offset) {
        float value = 0.5f + 0.5f * std::cos(2 * kPi * (turn - offset));
        return static_cast<uint32_t>(value * 255.0f + 0.5f);
    };
    return alpha << 24 | channel(0.0f) << 16 | channel(1.0f / 3) << 8 | channel(2.0f / 3);
}

// A cube of the given half size, four vertices and two triangles per face.
void AddCube(float half, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    const Vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // Any axis at right angles to the normal will do for u: x for the top and bottom faces, y
        // for the other four. With v = n x u, the faces all have the same winding as seen from
        // outside.
        Vec3 u = std::fabs(n.y) > 0 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = Cross(n, u);
        // Taken before the face's corners are added, so that its indices start at its own first
        // vertex even if the vector already holds other meshes. Indices have 16 bits, which limits
        // the vector to 65536 vertices.
        auto base = static_cast<uint16_t>(vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // The normal moves the corner out to the face, and u and v move it along the face. For
            // n = (1, 0, 0) the first corner is half * (1, -1, -1) with texture coordinates (0,
            // 0). Faces share no vertices, as each needs the full texture range.
            vertices.push_back({half * (n.x + c[0] * u.x + c[1] * v.x), half * (n.y + c[0] * u.y + c[1] * v.y),
                                half * (n.z + c[0] * u.z + c[1] * v.z), (c[0] + 1) / 2, (c[1] + 1) / 2});
        }
        indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                       static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
    }
}

// Rows from the top, with b in the first cell. The cell size must not be zero. It need not divide
// the size: 16 texels in cells of 3 leave a last cell one texel wide.
std::vector<uint32_t> Checker(uint32_t size, uint32_t cell, Color a, Color b) {
    std::vector<uint32_t> texels;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) texels.push_back(((x / cell + y / cell) % 2) ? a : b);
    }
    return texels;
}

}  // namespace

class GoldenTest : public DeviceTest {
protected:
    // A fan of n vertices has n - 2 triangles, so at least three vertices are needed; the
    // subtraction is unsigned.
    Result Fan(const std::vector<ScreenVertex>& vertices) {
        return Draw(PrimitiveType::TriangleFan, kScreenFvf, vertices, static_cast<uint32_t>(vertices.size() - 2));
    }
    Result GradientRect(float left, float top, float right, float bottom, Color topLeft, Color topRight,
                        Color bottomRight, Color bottomLeft) {
        // The corners go round from the top left, so the two triangles meet on the diagonal to the
        // bottom right. Colours are interpolated within each triangle, which makes that diagonal
        // part of the picture when the four colours differ.
        return Fan({{left, top, 0.5f, 1, topLeft, 0, 0},
                    {right, top, 0.5f, 1, topRight, 1, 0},
                    {right, bottom, 0.5f, 1, bottomRight, 1, 1},
                    {left, bottom, 0.5f, 1, bottomLeft, 0, 1}});
    }

public:
    // The scenes drawn into the back buffer, each over the cleared target with the default states.
    void DrawAlphaBlendedQuads() {
        // Without the depth test the quads pile up in the order of the calls, whatever depth they
        // have.
        SetStates({{RenderState::ZEnable, 0}});
        // Pixel centres lie on whole coordinates, so edges at -0.5, 63.5 and 47.5 hold exactly 64
        // x 48 pixels. A failed ASSERT_EQ leaves this method but not the test that called it,
        // which still goes on to compare the picture.
        ASSERT_EQ(GradientRect(-0.5f, -0.5f, 63.5f, 47.5f, 0xFF102040, 0xFF102040, 0xFF20A090, 0xFF20A090), Result::Ok);
        SetStates({{RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, Blend::SrcAlpha},
                   {RenderState::DestBlend, Blend::InvSrcAlpha}});
        DrawRect(4, 4, 36, 30, 0x80FF2020);
        DrawRect(20, 12, 52, 40, 0xA020FF20);
        // The edges fall between centres and on halves: columns 13 to 44 and rows 21 to 44 are
        // covered.
        DrawRect(12.25f, 20.75f, 44.5f, 44.5f, 0x602040FF);
        // White throughout, with alpha rising from 0 on the left to 255 on the right, so the blend
        // factor itself is interpolated.
        GradientRect(2, 34, 30, 46, 0x00FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF);
        // The source is still scaled by its alpha, but the destination is now kept whole: the next
        // quad adds about (128, 96, 32) to what is there.
        SetStates({{RenderState::DestBlend, Blend::One}});
        DrawRect(40, 2, 62, 22, 0x80FFC040);
    }

    void DrawAlphaTestedTexture() {
        std::vector<uint32_t> texels;
        for (uint32_t y = 0; y < 16; ++y) {
            for (uint32_t x = 0; x < 16; ++x) {
                float distance = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f);
                // Alpha falls by 28 per texel from the middle and is clamped before the cast,
                // since the corners, over 10 texels away, would go below zero. Against the
                // reference 0x80 it passes up to a distance of about 4.5 texels, which leaves a
                // disc.
                uint32_t alpha = static_cast<uint32_t>(std::clamp(255.0f - distance * 28.0f, 0.0f, 255.0f));
                texels.push_back((Hue(static_cast<float>(x + y) / 32) & 0xFFFFFF) | alpha << 24);
            }
        }
        Com<IDirect3DTexture9> texture = MakeTexture(16, 16, texels);
        // Texels that fail the alpha test leave this grey in place, so the shape of the cut shows
        // in the golden.
        ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFF404040, 1.0f), Result::Ok);
        m_device->SetTexture(0, texture.Get());
        SetStates({{RenderState::AlphaTestEnable, 1}, {RenderState::AlphaRef, 0x80},
                   {RenderState::AlphaFunc, Cmp::GreaterEqual}});
        // The quad is 48 pixels wide for 16 texels, so each texel covers 3 x 3 pixels and the edge
        // of the disc shows as steps.
        ASSERT_EQ(DrawRect(7.5f, -0.5f, 55.5f, 47.5f, 0xFFFFFFFF), Result::Ok);
    }

    void DrawLineList() {
        std::vector<ScreenVertex> lines;
        for (int i = 0; i < 16; ++i) {
            float angle = 2 * kPi * static_cast<float>(i) / 16;
            // Each line takes two vertices of its own, so the white centre is repeated for all 16
            // spokes.
            lines.push_back({32, 24, 0.5f, 1, 0xFFFFFFFF, 0, 0});
            lines.push_back({32 + 20 * std::cos(angle), 24 + 20 * std::sin(angle), 0.5f, 1, Hue(i / 16.0f), 0, 0});
        }
        ASSERT_EQ(Draw(PrimitiveType::LineList, kScreenFvf, lines, 16), Result::Ok);
        // A strip of four lines needs five vertices; the last repeats the first to close the
        // frame.
        std::vector<ScreenVertex> frame{{1, 1, 0.5f, 1, 0xFFFF8000, 0, 0},
                                        {62, 1, 0.5f, 1, 0xFFFF8000, 0, 0},
                                        {62, 46, 0.5f, 1, 0xFF0080FF, 0, 0},
                                        {1, 46, 0.5f, 1, 0xFF0080FF, 0, 0},
                                        {1, 1, 0.5f, 1, 0xFFFF8000, 0, 0}};
        ASSERT_EQ(Draw(PrimitiveType::LineStrip, kScreenFvf, frame, 4), Result::Ok);
    }

    void DrawTriangleFan() {
        std::vector<ScreenVertex> disc{{32, 24, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
        // Runs to 24 inclusive: the last rim vertex repeats the first and closes the disc. Hub and
        // 25 rim vertices make 24 triangles.
        for (int i = 0; i <= 24; ++i) {
            float angle = 2 * kPi * static_cast<float>(i) / 24;
            disc.push_back({32 + 21.5f * std::cos(angle), 24 + 21.5f * std::sin(angle), 0.5f, 1, Hue(i / 24.0f), 0, 0});
        }
        ASSERT_EQ(Fan(disc), Result::Ok);
        SetStates({{RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, Blend::SrcAlpha},
                   {RenderState::DestBlend, Blend::InvSrcAlpha}, {RenderState::ZEnable, 0}});
        // A quarter disc from straight up to straight right, in six steps of 15 degrees. Its black
        // fades from alpha 0xC0 at the hub to 0 at the rim, darkening the coloured disc beneath.
        std::vector<ScreenVertex> wedge{{10, 40, 0.5f, 1, 0xC0000000, 0, 0}};
        for (int i = 0; i <= 6; ++i) {
            float angle = -kPi / 2 + kPi / 2 * static_cast<float>(i) / 6;
            wedge.push_back({10 + 30 * std::cos(angle), 40 + 30 * std::sin(angle), 0.5f, 1, 0x00000000, 0, 0});
        }
        ASSERT_EQ(Fan(wedge), Result::Ok);
    }

    void DrawAutomaticMipmaps() {
        std::vector<uint32_t> texels;
        for (uint32_t y = 0; y < 32; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                // The stripes are one texel wide and average out in level 1, while the checker's 2
                // x 2 cells survive there and average out in level 2. The yellow border shows
                // whether the outermost texels are sampled and averaged in the right place.
                Color stripes = (x % 2) ? 0xFFFF2020 : 0xFF2020FF;
                Color checker = ((x / 2 + y / 2) % 2) ? 0xFF20FF20 : 0xFFFFFFFF;
                bool border = x == 0 || y == 0 || x == 31 || y == 31;
                texels.push_back(border ? 0xFFFFFF00 : (x < 16 ? stripes : checker));
            }
        }
        Com<IDirect3DTexture9> texture = MakeTexture(32, 32, texels, Usage::AutoGenMipMap);
        m_device->SetTexture(0, texture.Get());
        struct Placement {
            float x, y, size;
            uint32_t filter;
        };
        // The point-filtered sizes 32, 16, 8 and 4 match levels 0 to 3 texel for pixel. Of the
        // linear ones, 6 and 3 shrink the texture by 5.33 and 10.67, between two levels, so that
        // neighbouring levels are mixed.
        const Placement placements[] = {{0, 0, 32, TextureFilter::Point},   {32, 0, 16, TextureFilter::Point},
                                        {48, 0, 8, TextureFilter::Point},   {56, 0, 4, TextureFilter::Point},
                                        {0, 32, 16, TextureFilter::Linear}, {16, 32, 8, TextureFilter::Linear},
                                        {24, 32, 6, TextureFilter::Linear}, {30, 32, 3, TextureFilter::Linear}};
        for (const Placement& p : placements) {
            for (SamplerState state : {SamplerState::MagFilter, SamplerState::MinFilter, SamplerState::MipFilter}) {
                m_device->SetSamplerState(0, state, p.filter);
            }
            ASSERT_EQ(DrawRect(p.x - 0.5f, p.y - 0.5f, p.x + p.size - 0.5f, p.y + p.size - 0.5f, 0xFFFFFFFF), Result::Ok);
        }
    }
};

// The back buffer's scenes by their goldens.
struct BackBufferScene {
    // The same name the scene's own test uses, so both tests compare with one image; rename them
    // together.
    const char* golden;
    void (GoldenTest::*draw)();
};

// Taking these addresses outside the class needs the scene methods to be public. The last entry is
// also the frame that precedes the scene under test in the sequence below.
const BackBufferScene kBackBufferScenes[] = {
    {"alpha_blended_quads", &GoldenTest::DrawAlphaBlendedQuads}, {"alpha_test", &GoldenTest::DrawAlphaTestedTexture},
    {"line_list", &GoldenTest::DrawLineList},                   {"triangle_fan", &GoldenTest::DrawTriangleFan},
    {"automatic_mipmaps", &GoldenTest::DrawAutomaticMipmaps},
};

TEST_F(GoldenTest, AlphaBlendedQuads) {
    DrawAlphaBlendedQuads();
    ExpectMatchesGolden("alpha_blended_quads", ReadTarget());
}

TEST_F(GoldenTest, AlphaTestedTexture) {
    DrawAlphaTestedTexture();
    ExpectMatchesGolden("alpha_test", ReadTarget());
}

TEST_F(GoldenTest, LineList) {
    DrawLineList();
    ExpectMatchesGolden("line_list", ReadTarget());
}

TEST_F(GoldenTest, TriangleFan) {
    DrawTriangleFan();
    ExpectMatchesGolden("triangle_fan", ReadTarget());
}

TEST_F(GoldenTest, PerspectiveMeshIntoRenderTargetWithDepth) {
    constexpr uint32_t kW = 96, kH = 72;
    Com<IDirect3DTexture9> target;
    ASSERT_EQ(m_device->CreateTexture(kW, kH, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, target.Put()),
              Result::Ok);
    Com<IDirect3DSurface9> level, depth;
    // The surface of level 0 is what the device draws into and what is read back at the end.
    target->GetSurfaceLevel(0, level.Put());
    ASSERT_EQ(m_device->CreateDepthStencilSurface(kW, kH, Format::D16, MultiSample::None, 0, true, depth.Put()),
              Result::Ok);
    ASSERT_EQ(m_device->SetRenderTarget(0, level.Get()), Result::Ok);
    ASSERT_EQ(m_device->SetDepthStencilSurface(depth.Get()), Result::Ok);
    ASSERT_EQ(m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0, 1.0f), Result::Ok);

    Matrix view = LookAt({2.5f, 2.0f, -3.5f}, {0, 0, 0}, {0, 1, 0});
    // The cast keeps the division from being done in integers, where 96 / 72 would give 1 instead
    // of 1.33.
    Matrix projection = Perspective(kPi / 3, static_cast<float>(kW) / kH, 1.0f, 100.0f);
    m_device->SetTransform(TransformState::View, &view);
    m_device->SetTransform(TransformState::Projection, &projection);
    // With culling off the back faces are drawn too, and the depth test alone decides which
    // surface shows.
    SetStates({{RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, Blend::SrcAlpha},
               {RenderState::DestBlend, Blend::InvSrcAlpha}, {RenderState::AlphaTestEnable, 1},
               {RenderState::AlphaRef, 1}, {RenderState::AlphaFunc, Cmp::GreaterEqual}, {RenderState::ZEnable, 1},
               {RenderState::ZWriteEnable, 1}, {RenderState::ZFunc, Cmp::Less}, {RenderState::CullMode, Cull::None}});
    for (SamplerState state : {SamplerState::MagFilter, SamplerState::MinFilter}) {
        m_device->SetSamplerState(0, state, TextureFilter::Linear);
    }

    // A floor that reaches behind the eye, so it is cut at the near plane.
    std::vector<ColorVertex> floor{{-6, -0.8f, -8, 0xFF203040, 0, 0}, {6, -0.8f, -8, 0xFF406020, 0, 0},
                                   {6, -0.8f, 6, 0xFF80C0F0, 0, 0},   {-6, -0.8f, 6, 0xFFF0C080, 0, 0}};
    // In view space the corner (6, -0.8, -8) has a depth of about -4 while the others lie in front
    // of the eye. The floor is drawn before a texture or world matrix is set, so it shows its
    // vertex colours at world positions.
    ASSERT_EQ(Draw(PrimitiveType::TriangleFan, kColorFvf, floor, 2), Result::Ok);

    Com<IDirect3DTexture9> texture = MakeTexture(8, 8, Checker(8, 2, 0xFFFF8020, 0xFFF0F0F0));
    m_device->SetTexture(0, texture.Get());
    std::vector<MeshVertex> cube;
    std::vector<uint16_t> indices;
    AddCube(0.8f, cube, indices);
    // The first cube stands on the floor, as its half size equals the floor's depth below the
    // origin. The second is turned and overlaps it, so depth has to be settled per pixel where
    // they cut through each other.
    for (const Matrix& world : {TurnAndMove(0.0f, {0, 0, 0}), TurnAndMove(0.5f, {0.7f, 0.3f, 0.6f})}) {
        m_device->SetTransform(TransformState::World, &world);
        ASSERT_EQ(Draw(PrimitiveType::TriangleList, kMeshFvf, cube, 12, indices), Result::Ok);
    }
    ExpectMatchesGolden("perspective_mesh", ReadTarget(level.Get()));
}

TEST_F(GoldenTest, AutomaticMipmaps) {
    DrawAutomaticMipmaps();
    ExpectMatchesGolden("automatic_mipmaps", ReadTarget());
}

// Rows are split between workers in bands; the bands must not show in the result.
TEST_F(GoldenTest, AnyNumberOfRasterThreadsGivesTheSamePixels) {
    // Returns an image, so it must use EXPECT: the ASSERT macros need a function returning void.
    auto render = [this](unsigned threads) {
        // Set before the device is created, which is why each thread count gets a new device.
        m_script.rasterThreads = threads;
        EXPECT_TRUE(CreateDevice(Parameters(256, 192)));
        EXPECT_EQ(m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF101010, 1.0f), Result::Ok);
        Com<IDirect3DTexture9> texture = MakeTexture(16, 16, Checker(16, 3, 0xC0FF8000, 0xFF2040FF));
        m_device->SetTexture(0, texture.Get());
        for (SamplerState state : {SamplerState::MagFilter, SamplerState::MinFilter}) {
            m_device->SetSamplerState(0, state, TextureFilter::Linear);
        }
        SetStates({{RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, Blend::SrcAlpha},
                   {RenderState::DestBlend, Blend::InvSrcAlpha}, {RenderState::CullMode, Cull::None}});
        // Seeded anew in each call, so all thread counts draw the same triangles. The values in
        // braces are evaluated from left to right, which fixes the order of the random numbers
        // too.
        std::mt19937 random(7);
        // Corners reach 40 pixels past each side of the 256 x 192 target, so clipped shapes are
        // among them.
        std::uniform_real_distribution<float> x(-40, 296), y(-40, 232), unit(0, 1);
        std::vector<ScreenVertex> triangles, lines;
        for (int i = 0; i < 600; ++i) {
            triangles.push_back({x(random), y(random), unit(random), 1, static_cast<Color>(random()), unit(random) * 3,
                                 unit(random) * 3});
        }
        for (int i = 0; i < 200; ++i) lines.push_back({x(random), y(random), unit(random), 1, 0xFFFFFFFF, 0, 0});
        EXPECT_EQ(Draw(PrimitiveType::TriangleList, kScreenFvf, triangles, 200), Result::Ok);
        SetStates({{RenderState::DestBlend, Blend::One}});
        EXPECT_EQ(Draw(PrimitiveType::LineList, kScreenFvf, lines, 100), Result::Ok);
        return ReadTarget();
    };
    Image single = render(1);
    for (unsigned threads : {2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(render(threads).pixels == single.pixels);
    }
}

// Presented one after another, each scene keeps the tiles the frame before it drew alike and draws the others:
// every frame still matches its golden.
TEST_F(GoldenTest, ScenesPresentedAfterOneAnotherWithChangeTrackingMatchTheirGoldens) {
    auto present = [this](const BackBufferScene& scene) {
        ASSERT_EQ(m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 1.0f), Result::Ok);
        // Puts back the states that scenes change, as they outlast a frame. A new scene that
        // changes another state must have it reset here, or it would alter the scenes after it.
        SetStates({{RenderState::ZEnable, 1}, {RenderState::ZWriteEnable, 1}, {RenderState::ZFunc, Cmp::LessEqual},
                   {RenderState::AlphaTestEnable, 0}, {RenderState::AlphaRef, 0}, {RenderState::AlphaFunc, Cmp::Always},
                   {RenderState::AlphaBlendEnable, 0}, {RenderState::SrcBlend, Blend::One},
                   {RenderState::DestBlend, Blend::Zero}});
        // The line and fan scenes set no texture and would otherwise be drawn with the one left by
        // an earlier scene.
        m_device->SetTexture(0, nullptr);
        m_device->SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);
        m_device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
        m_device->SetSamplerState(0, SamplerState::MipFilter, TextureFilter::None);
        (this->*scene.draw)();
        ASSERT_EQ(m_device->Present(), Result::Ok);
    };
    for (const BackBufferScene& scene : kBackBufferScenes) {
        SCOPED_TRACE(scene.golden);
        // Going through the whole table first means the scene follows the last entry's frame,
        // which is a different picture for all scenes but the last.
        for (const BackBufferScene& before : kBackBufferScenes) present(before);
        present(scene);
        ExpectMatchesGolden(scene.golden, ReadTarget());
        // The same scene once more: now nothing differs from the frame before, and the picture
        // must still be complete.
        present(scene);
        ExpectMatchesGolden(scene.golden, ReadTarget());
    }
}
