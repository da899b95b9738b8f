/*
 * Checks drawing into render targets through the renderer: a node, batches of mesh quads with and
 * without a depth buffer, a perspective view, and a copy into a texture. Each test draws shapes
 * with known edges, reads the target back with the top row first and probes pixels on both sides
 * of those edges. Since OpenGL counts rows from the bottom, several probes are placed so that a
 * picture stored upside down would fail.
 */
#include <cstring>

#include "GLTestSupport.h"
#include "engine/render/device/VertexFormat.h"
#include "engine/render/math/Matrix4.h"

namespace TarnEngine::Testing {
namespace {

using RenderTargetGLTest = GLDeviceTest;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBackground = 0xFF202020;
// What a cleared target holds where nothing was drawn. It differs from kBackground, so see-through
// target pixels can be told from black ones in the window.
constexpr Rgba kTransparent{};

struct Probe {
    int x, y;
    Rgba expected;
};

// Reports each wrong probe instead of stopping at the first. Probes must lie inside the image,
// since At does not check its coordinates.
void ExpectPixels(const Image& image, const std::vector<Probe>& probes) {
    for (const Probe& probe : probes) {
        EXPECT_EQ(image.At(probe.x, probe.y), probe.expected) << "at " << probe.x << ", " << probe.y;
    }
}

// The node keeps its default position 0, 0, so the red starts at the top left pixel of whatever it
// is drawn into.
Ref<RectNode> RedCorner(unsigned width, unsigned height) {
    Ref<RectNode> node(new RectNode);
    node->width = width;
    node->height = height;
    node->color = kRed;
    return node;
}

TEST_F(RenderTargetGLTest, InstanceFillsTheTargetsOwnPixelsAndShowsTheRightWayUp) {
    Renderer& r = UseRenderer();
    r.SetClearColor(true, kBackground);
    const Ref<IRenderTarget> target = r.CreateRenderTarget(nullptr, 64, 32, false);
    ASSERT_TRUE(target);
    const Ref<RectNode> corner = RedCorner(32, 16);
    ASSERT_TRUE(r.BeginFrame());

    ASSERT_TRUE(r.RenderInstanceToTarget(target.Get(), WeakRef<RectNode>(corner), nullptr, true));

    const Rgba red = Rgba::FromArgb(kRed);
    // The red covers columns 0 to 31 and rows 0 to 15, so (31, 15) is its last pixel and (32, 16)
    // lies just past the corner. Upside down, (1, 30) would be red.
    ExpectPixels(ReadTexture(*target), {{1, 1, red}, {31, 15, red}, {32, 16, kTransparent}, {62, 30, kTransparent},
                                        {1, 30, kTransparent}, {62, 1, kTransparent}});
    Matrix3 box;
    Renderer::MakeRectTransform(100, 50, 64, 32, box);
    RenderMaterial material;
    material.texture = target;
    r.DrawQuad(material, box, RectF(0, 0, 1, 1), 0xFFFFFFFF, true);
    r.Flush();
    // The target is drawn at 100, 50 at its own size, so its red ends at column 131 and row 65. At
    // (101, 80) its pixel (1, 30) is transparent and the window's background shows through.
    ExpectPixels(ReadWindow(kWidth, kHeight),
                 {{101, 51, red}, {131, 65, red}, {133, 67, Rgba::FromArgb(kBackground)},
                  {101, 80, Rgba::FromArgb(kBackground)}});
    r.EndFrame();
}

// Vertices of the mesh format: position and texture coordinates, no colour.
struct MeshVertex {
    float x, y, z, u, v;
};
// The vertices are copied as raw bytes with this size as the stride: five floats of 4 bytes.
// Padding would shift the fields the device reads.
static_assert(sizeof(MeshVertex) == 20);

// Expects the corners in groups of four, one group for each quad, in the order FlatQuad gives
// them.
struct MeshBuffers {
    MeshBuffers(Renderer& renderer, const std::vector<MeshVertex>& corners) {
        vertices = renderer.CreateDynamicVertexBuffer(nullptr, static_cast<int>(corners.size()), sizeof(MeshVertex),
                                                      kMeshVertexFormat, false);
        const int quads = static_cast<int>(corners.size()) / 4;
        indices = renderer.CreateDynamicIndexBuffer(nullptr, quads * 6, false);
        uint8_t* bytes = nullptr;
        EXPECT_TRUE(vertices->Lock(bytes, static_cast<int>(corners.size()), 0, false));
        std::memcpy(bytes, corners.data(), corners.size() * sizeof(MeshVertex));
        EXPECT_TRUE(vertices->Unlock());
        uint16_t* order = nullptr;
        EXPECT_TRUE(indices->Lock(order, quads * 6, 0, false));
        for (int quad = 0; quad < quads; ++quad) {
            // Two triangles share the diagonal from corner 0 to corner 2. Quad 1 gets 4, 5, 6 and
            // 4, 6, 7. Indices are 16 bits wide, which is enough for 16384 quads.
            for (int corner : {0, 1, 2, 0, 2, 3}) *order++ = static_cast<uint16_t>(quad * 4 + corner);
        }
        EXPECT_TRUE(indices->Unlock());
    }

    // The quad's two triangles with a depth-tested textured material.
    static DrawParams Quad(int quad, const Ref<IResourceTexture>& texture) {
        DrawParams call;
        call.material.SetKind(eMaterialDepthTested);
        call.material.texture = texture;
        call.primitiveCount = 2;
        // The stored indices already count from the start of the buffer. For quad 1 this names
        // vertices 4 to 7 as the range in use and is not a further offset to add to them.
        call.firstVertex = quad * 4;
        call.vertexCount = 4;
        call.startIndex = quad * 6;
        call.indexCount = 6;
        return call;
    }

    std::unique_ptr<IDynamicVertexBuffer> vertices;
    std::unique_ptr<IDynamicIndexBuffer> indices;
};

// Corners run top left, top right, bottom right, bottom left, as the index pattern in MeshBuffers
// needs.
std::vector<MeshVertex> FlatQuad(float left, float top, float right, float bottom, float z) {
    return {{left, top, z, 0, 0}, {right, top, z, 1, 0}, {right, bottom, z, 1, 1}, {left, bottom, z, 0, 1}};
}

TEST_F(RenderTargetGLTest, TargetWithADepthBufferHidesWhatLiesBehind) {
    Renderer& r = UseRenderer();
    PatternFiller greenFill(2, 2, kGreen);
    PatternFiller redFill(2, 2, kRed);
    const Ref<IResourceTexture> green = NewTexture(greenFill);
    const Ref<IResourceTexture> red = NewTexture(redFill);
    // Mesh vertices in the target's pixels: the near quad is drawn first and
    // overlaps the far one in the middle.
    std::vector<MeshVertex> corners = FlatQuad(0, 0, 48, 32, 0.25f);
    const std::vector<MeshVertex> far = FlatQuad(16, 0, 64, 32, 0.75f);
    // Appending makes the far quad number 1, drawn after the near one. That order is what gives
    // the test its meaning: drawn the other way round, the overlap would be green even without a
    // depth test.
    corners.insert(corners.end(), far.begin(), far.end());
    MeshBuffers mesh(r, corners);
    for (bool depthBuffer : {true, false}) {
        SCOPED_TRACE(depthBuffer);
        const Ref<IRenderTarget> target = r.CreateRenderTarget(nullptr, 64, 32, depthBuffer);
        ASSERT_TRUE(target);

        r.DrawBatchesToTarget(nullptr, nullptr, nullptr, target.Get(),
                              {MeshBuffers::Quad(0, green), MeshBuffers::Quad(1, red)}, mesh.vertices.get(),
                              mesh.indices.get());

        // Without a depth buffer the depth test sees nothing and the last quad drawn wins.
        const Rgba overlap = Rgba::FromArgb(depthBuffer ? kGreen : kRed);
        // The quads span columns 0 to 47 and 16 to 63, so column 8 belongs to green alone, 56 to
        // red alone and 32 to both.
        ExpectPixels(ReadTexture(*target),
                     {{8, 16, Rgba::FromArgb(kGreen)}, {56, 16, Rgba::FromArgb(kRed)}, {32, 16, overlap}});
    }
}

TEST_F(RenderTargetGLTest, PerspectiveViewIntoATargetKeepsUpAtTheTop) {
    Renderer& r = UseRenderer();
    PatternFiller greenFill(2, 2, kGreen);
    const Ref<IResourceTexture> green = NewTexture(greenFill);
    // Above the camera's axis, in the middle.
    MeshBuffers mesh(r, FlatQuad(-3, 4, 3, 1, 0));
    Matrix4 view;
    Matrix4LookAt(view, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    Matrix4 projection;
    // From 10 units away a 75 degree view reaches about 7.7 units above its axis. The quad from y
    // = 1 to y = 4 then covers roughly rows 8 to 13 of 32, which holds the probe at row 10. Upside
    // down it would cover about rows 18 to 24 and hit the probe at row 22.
    ASSERT_TRUE(Matrix4Perspective(projection, 75.0f, 1.0f, 1.0f, 1500.0f));
    const Matrix4 world = Matrix4::Identity();
    const Ref<IRenderTarget> target = r.CreateRenderTarget(nullptr, 32, 32, true);

    r.DrawBatchesToTarget(&world, &view, &projection, target.Get(), {MeshBuffers::Quad(0, green)},
                          mesh.vertices.get(), mesh.indices.get());

    ExpectPixels(ReadTexture(*target), {{16, 10, Rgba::FromArgb(kGreen)}, {16, 22, kTransparent}});
}

TEST_F(RenderTargetGLTest, CopyToTextureCopiesTheAreaBothHave) {
    Renderer& r = UseRenderer();
    const Ref<IRenderTarget> target = r.CreateRenderTarget(nullptr, 64, 32, false);
    const Ref<RectNode> corner = RedCorner(8, 4);
    ASSERT_TRUE(r.RenderInstanceToTarget(target.Get(), WeakRef<RectNode>(corner), nullptr, true));
    const Rgba red = Rgba::FromArgb(kRed);
    const Rgba untouched = Rgba::FromArgb(kGreen);
    // The copy does not scale and starts at the top left, so it covers the smaller width and
    // height of the two: 16 x 8, 64 x 32 and 32 x 32 here. Transparent pixels are copied as well;
    // green remains only outside that area.
    const struct {
        int width, height;
        std::vector<Probe> probes;
    } cases[] = {
        {16, 8, {{2, 2, red}, {12, 6, kTransparent}}},
        {128, 64, {{2, 2, red}, {60, 30, kTransparent}, {70, 20, untouched}, {10, 40, untouched}}},
        {32, 64, {{2, 2, red}, {30, 30, kTransparent}, {30, 40, untouched}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        PatternFiller fill(c.width, c.height, kGreen);
        const Ref<IResourceTexture> destination = NewTexture(fill);

        target->CopyToTexture(destination.Get());

        ExpectPixels(ReadTexture(*destination), c.probes);
    }
}

}  // namespace
}  // namespace TarnEngine::Testing
