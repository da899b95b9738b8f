/*
 * Drives a Renderer over a RecordingGil, which logs device calls and records each draw with its
 * vertices, so the checks are on what reached the device. Most tests open a frame, queue quads,
 * end the frame and then read gil->draws. Quads are only collected when drawn; a change of
 * material, a full batch, a mesh draw, a switch to a render target or the end of the frame sends
 * them on. The lifetime tests keep a WeakRef, drop their own reference and count presents, because
 * the renderer itself may still hold the texture.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RecordingGil.h"
#include "engine/render/device/VertexFormat.h"
#include "engine/render/math/Matrix4.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

using Log = std::vector<std::string>;

// An empty texture reference is accepted too; the untextured cases pass one to see how the
// renderer replaces the material.
RenderMaterial MakeMaterial(const Ref<IResourceTexture>& texture, int32_t word = eMaterialAlpha,
                            uint8_t filtering = 0) {
    RenderMaterial material;
    material.word = word;
    material.texture = texture;
    material.filtering = filtering;
    return material;
}

// The result maps the unit square onto the pixel rectangle: for (10, 20, 101, 50) the unit corner
// (1, 1) lands on (111, 70).
Matrix3 RectTransform(int x, int y, unsigned width, unsigned height) {
    Matrix3 transform;
    Renderer::MakeRectTransform(x, y, width, height, transform);
    return transform;
}

// A scene node as the renderer sees one: it draws its box through the
// transform it is given.
struct BoxNode : Referenced {
    // The node holds no renderer, so it draws through the singleton; this works because the
    // renderer under test is the live instance.
    void Render(const Matrix3& transform, float opacity) {
        Matrix3 world;
        // The box is applied before the passed transform. With an 8x8 box and a shift of (5, 6),
        // the bottom-left corner (0, 8) ends at (5, 14); in the other order the shift would be
        // scaled by the box as well.
        Matrix3::Multiply(world, box, transform);
        Renderer::GetInstance()->DrawQuad(material, world, RectF(0, 0, 1, 1), 0xFFFFFFFF, false);
        renderedOpacity = opacity;
    }

    RenderMaterial material;
    Matrix3 box;
    // Starts at zero so that reading 1 afterwards proves Render ran and was given full opacity.
    float renderedOpacity = 0.0f;
};

// A renderer over a recording device, initialised.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<RecordingGil>();
        // The raw pointer has to be taken before the move below, which gives the device to the
        // renderer. It stays usable for as long as the renderer lives.
        gil = device.get();
        ASSERT_TRUE(renderer.Initialize(std::move(device), nullptr));
        texture = renderer.LoadTexture(u"ui\\tile.png", 0);
        otherTexture = renderer.LoadTexture(u"ui\\other.png", 0);
    }

    // Draws a 10x10 box whose first recorded vertex has exactly the given x. Snap is off, so the
    // positions come out unshifted only while the device's halfPixel trait is true, as the
    // half-pixel test shows.
    void DrawBox(const RenderMaterial& material, int x = 0, uint32_t color = 0xFFFFFFFF) {
        renderer.DrawQuad(material, RectTransform(x, 0, 10, 10), RectF(0, 0, 1, 1), color, false);
    }

    // Empty frames still present, so this advances the keep-alive count of dynamic textures
    // without drawing anything that could renew it.
    void PresentFrames(int count) {
        for (int i = 0; i < count; ++i) {
            renderer.BeginFrame();
            renderer.EndFrame();
        }
    }

    // Declared before the textures on purpose: members die in reverse order, so the texture
    // references go first, while the device they unregister from still exists.
    Renderer renderer;
    RecordingGil* gil = nullptr;
    Ref<IResourceTexture> texture;
    Ref<IResourceTexture> otherTexture;
};

TEST_F(RendererTest, TwoThousandAndOneQuadsOfOneMaterialGiveTwoDrawCalls) {
    const RenderMaterial material = MakeMaterial(texture);
    ASSERT_TRUE(renderer.BeginFrame());
    // A batch holds 2000 quads. Filling it exactly draws nothing yet; the flush comes only when
    // another quad needs room.
    for (int i = 0; i < 2000; ++i) DrawBox(material);
    EXPECT_TRUE(gil->draws.empty());

    DrawBox(material);
    ASSERT_EQ(gil->draws.size(), 1u);
    // 2000 quads of 2 triangles, 4 vertices and 6 indices each give 4000, 8000 and 12000.
    const DrawParams& full = gil->draws[0].call;
    EXPECT_EQ(full.primitiveType, ePrimitiveTriangleList);
    EXPECT_EQ(full.primitiveCount, 4000);
    EXPECT_EQ(full.firstVertex, 0);
    EXPECT_EQ(full.vertexCount, 8000);
    EXPECT_EQ(full.startIndex, 0);
    EXPECT_EQ(full.indexCount, 12000);

    // The quad that overflowed the first batch is alone in the second, and ending the frame sends
    // it out before the present.
    renderer.EndFrame();
    ASSERT_EQ(gil->draws.size(), 2u);
    EXPECT_EQ(gil->draws[1].call.primitiveCount, 2);
    EXPECT_EQ(gil->draws[1].call.vertexCount, 4);
    EXPECT_EQ(gil->draws[1].call.indexCount, 6);
    EXPECT_EQ(gil->presents, 1);
}

TEST_F(RendererTest, AlternatingMaterialsDrawEachQuadOnItsOwnVertices) {
    const RenderMaterial materials[2] = {MakeMaterial(texture), MakeMaterial(otherTexture)};
    renderer.BeginFrame();
    // Each quad gets its own x, 0 to 300, so a draw that reads another quad's vertices is
    // recognised by position.
    for (int quad = 0; quad < 4; ++quad) DrawBox(materials[quad % 2], 100 * quad);
    renderer.EndFrame();

    ASSERT_EQ(gil->draws.size(), 4u);
    for (int quad = 0; quad < 4; ++quad) {
        SCOPED_TRACE(quad);
        const DrawRecord& draw = gil->draws[quad];
        EXPECT_EQ(draw.texture, materials[quad % 2].texture.Get());
        EXPECT_EQ(draw.call.primitiveCount, 2);
        // Batches within a frame follow one another in the shared buffers instead of starting
        // again at zero: quad 3 begins at vertex 12 and index 18.
        EXPECT_EQ(draw.call.firstVertex, 4 * quad);
        EXPECT_EQ(draw.call.startIndex, 6 * quad);
        // The recorder resolves indices into vertices, so one quad shows as six entries, and entry
        // 0 is its bottom-left corner.
        ASSERT_EQ(draw.vertices.size(), 6u);
        EXPECT_FLOAT_EQ(draw.vertices[0].x, 100.0f * quad);
    }
}

// Two quads share a draw only if their materials match in word, texture object and filtering. Each
// case changes one of these against the first material and counts the draws.
TEST_F(RendererTest, AnyDifferenceInTheMaterialStartsABatch) {
    struct Case {
        const char* name;
        RenderMaterial second;
        size_t draws;
    };
    const RenderMaterial first = MakeMaterial(texture, eMaterialAlpha, 1);
    // Loading the same name again gives a second object, and the batch compares objects, not
    // names.
    const Ref<IResourceTexture> sameNameTexture = renderer.LoadTexture(u"ui\\tile.png", 0);
    const Case cases[] = {
        {"a copy sharing the texture", first, 1},
        {"only the filtering byte", MakeMaterial(texture, eMaterialAlpha, 0), 2},
        {"another texture object of the same name", MakeMaterial(sameNameTexture, eMaterialAlpha, 1), 2},
        {"the kind", MakeMaterial(texture, eMaterialAdditive, 1), 2},
        {"a flag", MakeMaterial(texture, eMaterialAlpha | eMaterialMaskedIn, 1), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device adds to its record across frames, so each case must start from an empty list
        // for the count to be its own.
        gil->draws.clear();
        renderer.BeginFrame();
        DrawBox(first);
        DrawBox(c.second);
        renderer.EndFrame();
        EXPECT_EQ(gil->draws.size(), c.draws);
    }
}

TEST_F(RendererTest, MaskingMaterialsSitInFrontOfOrdinaryQuads) {
    struct Case {
        int32_t word;
        float z;
    };
    // The depth depends on the material word alone. Four of the kinds and the eMaterialMask flag
    // move a quad to 0.4; the masked-in, masked-out and mask-clear flags leave an alpha quad at
    // 0.51 with the ordinary ones.
    const Case cases[] = {
        {eMaterialNoBlend, 0.51f},
        {eMaterialAlpha, 0.51f},
        {eMaterialAdditive, 0.51f},
        {eMaterialNoTexture, 0.51f},
        {eMaterialMaskLayer, 0.4f},
        {eMaterialDebug, 0.4f},
        {eMaterialDepthTested, 0.4f},
        {eMaterialAddTexture, 0.4f},
        {eMaterialAlpha | eMaterialMaskedIn, 0.51f},
        {eMaterialAlpha | eMaterialMaskedOut, 0.51f},
        {eMaterialAlpha | eMaterialMaskClear, 0.51f},
        {eMaterialAlpha | eMaterialMask, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        gil->draws.clear();
        renderer.BeginFrame();
        DrawBox(MakeMaterial(texture, c.word));
        renderer.EndFrame();
        ASSERT_EQ(gil->draws.size(), 1u);
        // All vertices of the quad must agree, since a quad with mixed depths would be tilted; rhw
        // is the same for both depths.
        for (const RecordedVertex& vertex : gil->draws[0].vertices) {
            EXPECT_FLOAT_EQ(vertex.z, c.z);
            EXPECT_FLOAT_EQ(vertex.rhw, 0.5f);
        }
    }
}

TEST_F(RendererTest, VertexColoursFollowTheDevicesByteOrder) {
    struct Case {
        bool argb;
        uint32_t stored;
    };
    // Without argb order the red and blue bytes trade places: 0x11 and 0x33 swap while alpha 0x80
    // and green 0x22 stay where they are.
    const Case cases[] = {{true, 0x80112233}, {false, 0x80332211}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argb);
        gil->draws.clear();
        // The trait changes on a device that is already initialised, so the renderer has to
        // consult it when drawing and must not keep the value it saw at start-up.
        gil->traits.argb = c.argb;
        renderer.BeginFrame();
        DrawBox(MakeMaterial(texture), 0, 0x80112233);
        renderer.EndFrame();
        ASSERT_EQ(gil->draws.size(), 1u);
        EXPECT_EQ(gil->draws[0].vertices[0].color, c.stored);
    }
}

TEST_F(RendererTest, QuadsMoveHalfAPixelWhenTheSnapFlagMatchesTheDevice) {
    struct Case {
        bool halfPixel;
        bool snap;
        float offset;
    };
    // The shift happens when the two flags are equal, both true or both false, and not when they
    // differ.
    const Case cases[] = {{true, true, -0.5f}, {true, false, 0.0f}, {false, false, -0.5f}, {false, true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "half pixel " << c.halfPixel << ", snap " << c.snap);
        gil->draws.clear();
        gil->traits.halfPixel = c.halfPixel;
        renderer.BeginFrame();
        renderer.DrawQuad(MakeMaterial(texture), RectTransform(10, 20, 4, 2), RectF(0, 0, 1, 1), 0xFFFFFFFF, c.snap);
        renderer.EndFrame();
        ASSERT_EQ(gil->draws.size(), 1u);
        // Vertex 0 is the bottom-left corner, so the unshifted y is 20 + 2 = 22; with the shift
        // the corner lies at (9.5, 21.5).
        EXPECT_FLOAT_EQ(gil->draws[0].vertices[0].x, 10.0f + c.offset);
        EXPECT_FLOAT_EQ(gil->draws[0].vertices[0].y, 22.0f + c.offset);
    }
}

TEST_F(RendererTest, DrawQuadMapsTheUnitSquareAndTheTextureRectangle) {
    renderer.BeginFrame();
    // Width, height and the texture rectangle are all uneven, so swapped axes or a flipped texture
    // cannot produce the expected corners by chance.
    renderer.DrawQuad(MakeMaterial(texture), RectTransform(10, 20, 101, 50), RectF(0.25f, 0.125f, 0.75f, 0.875f),
                      0xFFFFFFFF, false);
    renderer.EndFrame();

    struct Corner {
        float x, y, u, v;
    };
    // Corners 0, 1, 2, 3 are bottom-left, bottom-right, top-right, top-left
    // (y grows downward); the triangles are (0, 1, 2) and (0, 2, 3).
    const Corner c[4] = {{10, 70, 0.25f, 0.875f}, {111, 70, 0.75f, 0.875f}, {111, 20, 0.75f, 0.125f},
                         {10, 20, 0.25f, 0.125f}};
    // The corners in index order, as the recorder lists them; corners 0 and 2 appear twice because
    // both triangles share that diagonal.
    const Corner expected[6] = {c[0], c[1], c[2], c[0], c[2], c[3]};
    ASSERT_EQ(gil->draws.size(), 1u);
    ASSERT_EQ(gil->draws[0].vertices.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const RecordedVertex& vertex = gil->draws[0].vertices[i];
        EXPECT_FLOAT_EQ(vertex.x, expected[i].x);
        EXPECT_FLOAT_EQ(vertex.y, expected[i].y);
        EXPECT_FLOAT_EQ(vertex.u, expected[i].u);
        EXPECT_FLOAT_EQ(vertex.v, expected[i].v);
    }
}

TEST_F(RendererTest, UntexturedQuadsDrawWithoutFiltering) {
    struct Case {
        const char* name;
        int32_t word;
        uint32_t color;
        int32_t drawnWord;
        uint32_t drawnColor;
    };
    // In the first case the kind changes from alpha to no-texture while the masked-in flag
    // survives, and the whole colour is replaced, so even the alpha goes from 0x80 to 0xFF. A
    // material that is already untextured keeps both word and colour.
    const Case cases[] = {
        {"a missing texture shows magenta", eMaterialAlpha | eMaterialMaskedIn, 0x80FFFFFF,
         eMaterialNoTexture | eMaterialMaskedIn, 0xFFFF00FF},
        {"a colour quad keeps its colour", eMaterialNoTexture, 0x80123456, eMaterialNoTexture, 0x80123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gil->draws.clear();
        renderer.BeginFrame();
        // Filtering is requested as 1 here, so the 0 seen in the drawn call shows that the
        // renderer cleared it.
        DrawBox(MakeMaterial({}, c.word, 1), 0, c.color);
        renderer.EndFrame();
        ASSERT_EQ(gil->draws.size(), 1u);
        EXPECT_EQ(gil->draws[0].call.material.word, c.drawnWord);
        EXPECT_EQ(gil->draws[0].call.material.filtering, 0);
        EXPECT_EQ(gil->draws[0].vertices[0].color, c.drawnColor);
    }
}

TEST_F(RendererTest, EndFrameWithoutQuadsStillPresents) {
    renderer.BeginFrame();
    renderer.EndFrame();
    EXPECT_TRUE(gil->draws.empty());
    // The log is compared whole and was never cleared, so this also holds initialisation and
    // texture loading to leaving no entries in it.
    EXPECT_EQ(gil->log, (Log{"BeginFrame", "EndFrame", "Present"}));
}

TEST_F(RendererTest, QuadsWhoseUploadFailedAreDroppedNotDrawn) {
    renderer.BeginFrame();
    DrawBox(MakeMaterial(texture));
    // Set after the quad is queued: vertices are uploaded at the flush, so it is the lock inside
    // EndFrame that fails.
    gil->failVertexLocks = true;
    renderer.EndFrame();
    gil->failVertexLocks = false;
    // A second frame with working locks shows that the failed quad was thrown away and not kept
    // for a later flush.
    PresentFrames(1);
    EXPECT_TRUE(gil->draws.empty());
}

TEST_F(RendererTest, DeviceResetDropsQuadsCollectedBeforeIt) {
    renderer.BeginFrame();
    DrawBox(MakeMaterial(texture), 0);
    DrawBox(MakeMaterial(texture), 100);
    // Two quads are pending at this point. The reset discards them, so only the quad at x 200 may
    // appear, as a single draw of two triangles.
    gil->SimulateReset();
    DrawBox(MakeMaterial(texture), 200);
    renderer.EndFrame();

    // The reset lost the index buffer's contents; the quad drawn after it
    // still reaches its own vertices.
    ASSERT_EQ(gil->draws.size(), 1u);
    EXPECT_EQ(gil->draws[0].call.primitiveCount, 2);
    ASSERT_EQ(gil->draws[0].vertices.size(), 6u);
    EXPECT_FLOAT_EQ(gil->draws[0].vertices[0].x, 200.0f);
}

TEST_F(RendererTest, DynamicTextureLivesUntilThe301stPresentAfterItsLastDraw) {
    Ref<IResourceTexture> dynamic = renderer.CreateDynamicTexture(nullptr, 0);
    const WeakRef<IResourceTexture> watch(dynamic);
    renderer.BeginFrame();
    DrawBox(MakeMaterial(dynamic));
    // From here the test holds no reference; first the collected quad and then the renderer's
    // keep-alive list must carry the texture.
    dynamic.Release();
    renderer.EndFrame();

    // The EndFrame above was present number 1, so 299 more make 300, and the single one after that
    // is the 301st.
    PresentFrames(299);
    EXPECT_TRUE(watch) << "after 300 presents";
    PresentFrames(1);
    EXPECT_FALSE(watch) << "after 301 presents";
}

TEST_F(RendererTest, DrawingADynamicTextureAgainRenewsItsKeepAlive) {
    Ref<IResourceTexture> dynamic = renderer.CreateDynamicTexture(nullptr, 0);
    const WeakRef<IResourceTexture> watch(dynamic);
    renderer.BeginFrame();
    DrawBox(MakeMaterial(dynamic));
    renderer.EndFrame();
    // The first draw's frame plus these make 100 presents, and the second draw is shown by the
    // 101st. Were the count not renewed, the texture would go at present 301 overall; renewed, it
    // lasts through 400 and goes at 401.
    PresentFrames(99);
    renderer.BeginFrame();
    DrawBox(MakeMaterial(dynamic));
    dynamic.Release();
    renderer.EndFrame();

    PresentFrames(299);
    EXPECT_TRUE(watch);
    PresentFrames(1);
    EXPECT_FALSE(watch);
}

TEST_F(RendererTest, FileTexturesAreNotKeptAlive) {
    const WeakRef<IResourceTexture> watch(texture);
    renderer.BeginFrame();
    DrawBox(MakeMaterial(texture));
    // The fixture's own reference is dropped, which leaves the collected quad as the sole holder.
    // The texture dying at EndFrame also shows that the renderer keeps no cache of loaded files.
    texture.Release();
    EXPECT_TRUE(watch) << "the collected quad holds it until the flush";
    renderer.EndFrame();
    EXPECT_FALSE(watch);
}

// A 20-byte mesh buffer (position, texture coordinates) with one triangle.
struct MeshBuffers {
    // Buffers made by the renderer and filled through Lock and Unlock. The locks are checked with
    // EXPECT because the fatal ASSERT macros cannot be used in a constructor.
    explicit MeshBuffers(Renderer& renderer)
        : vertices(renderer.CreateDynamicVertexBuffer(nullptr, 3, 20, kMeshVertexFormat, false)),
          indices(renderer.CreateDynamicIndexBuffer(nullptr, 3, false)) {
        // Five floats per vertex are 20 bytes, the stride given to the buffer, so the three rows
        // copy as one block of 60 bytes.
        const float data[3][5] = {{1, 2, 3, 0.5f, 0.25f}, {4, 5, 6, 1, 0}, {7, 8, 9, 0, 1}};
        uint8_t* bytes = nullptr;
        EXPECT_TRUE(vertices->Lock(bytes, 3, 0, false));
        std::memcpy(bytes, data, sizeof(data));
        vertices->Unlock();
        uint16_t* index = nullptr;
        EXPECT_TRUE(indices->Lock(index, 3, 0, false));
        index[0] = 0;
        index[1] = 1;
        index[2] = 2;
        indices->Unlock();
    }

    // Describes the single triangle; fields not set here, such as the first vertex and start
    // index, keep the defaults of DrawParams.
    static DrawParams Call(const RenderMaterial& material) {
        DrawParams call;
        call.material = material;
        call.primitiveCount = 1;
        call.vertexCount = 3;
        call.indexCount = 3;
        return call;
    }

    // Tests keep this struct as a local, so both buffers are gone before the fixture destroys the
    // renderer and its device.
    std::unique_ptr<IDynamicVertexBuffer> vertices;
    std::unique_ptr<IDynamicIndexBuffer> indices;
};

TEST_F(RendererTest, DrawBatchFlushesCollectedQuadsFirstAndKeepsItsDynamicTextureAlive) {
    MeshBuffers mesh(renderer);
    Ref<IResourceTexture> dynamic = renderer.CreateDynamicTexture(nullptr, 0);
    const WeakRef<IResourceTexture> watch(dynamic);
    renderer.BeginFrame();
    DrawBox(MakeMaterial(texture));
    // A mesh draw goes straight to the device, so the queued quad has to be flushed first or the
    // mesh would end up beneath it in call order.
    renderer.DrawBatch(MeshBuffers::Call(MakeMaterial(dynamic, eMaterialDepthTested)), mesh.vertices.get(),
                       mesh.indices.get());
    dynamic.Release();
    renderer.EndFrame();

    ASSERT_EQ(gil->draws.size(), 2u);
    // The vertex format tells the two draws apart: quads use their own format and the mesh brings
    // the other.
    EXPECT_EQ(gil->draws[0].format, kQuadVertexFormat);
    EXPECT_EQ(gil->draws[1].format, kMeshVertexFormat);
    EXPECT_TRUE(watch);
}

TEST_F(RendererTest, MeshVerticesAreReadWithTheirOwnTwentyByteLayout) {
    MeshBuffers mesh(renderer);
    const Ref<IRenderTarget> target = renderer.CreateRenderTarget(nullptr, 64, 64, true);
    Matrix4 projection;
    ASSERT_TRUE(Matrix4Perspective(projection, 75.0f, 1.0f, 1.0f, 1500.0f));
    renderer.BeginFrame();
    // The calls are drawn at once, which is why the record can be read without ending the frame.
    renderer.DrawBatchesToTarget(nullptr, nullptr, &projection, target.Get(),
                                 {MeshBuffers::Call(MakeMaterial(texture, eMaterialDepthTested))},
                                 mesh.vertices.get(), mesh.indices.get());

    ASSERT_EQ(gil->draws.size(), 1u);
    const std::vector<RecordedVertex>& vertices = gil->draws[0].vertices;
    ASSERT_EQ(vertices.size(), 3u);
    // Vertex 1 starts at byte 20 and holds (4, 5, 6). Reading with the quad layout's format would
    // pick up other floats.
    EXPECT_FLOAT_EQ(vertices[1].x, 4.0f);
    EXPECT_FLOAT_EQ(vertices[1].z, 6.0f);
    EXPECT_FLOAT_EQ(vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(vertices[0].v, 0.25f);
    EXPECT_EQ(vertices[0].color, 0xFFFFFFFFu) << "the format carries no colour";
}

TEST_F(RendererTest, PreparedCallsGoIntoTheClearedTargetWithTheirTransforms) {
    MeshBuffers mesh(renderer);
    const Ref<IRenderTarget> target = renderer.CreateRenderTarget(nullptr, 64, 32, true);
    Matrix4 projection;
    ASSERT_TRUE(Matrix4Perspective(projection, 75.0f, 2.0f, 1.0f, 1500.0f));
    renderer.BeginFrame();
    DrawBox(MakeMaterial(texture));
    // Drops the BeginFrame entry, while the window quad is still queued and has not been logged.
    gil->log.clear();
    renderer.DrawBatchesToTarget(nullptr, nullptr, &projection, target.Get(),
                                 {MeshBuffers::Call(MakeMaterial(texture, eMaterialDepthTested))},
                                 mesh.vertices.get(), mesh.indices.get());

    // The first Draw is the window quad, flushed before the target is bound. The transforms are
    // reset before EndRender so that later quads are not drawn with the mesh's projection.
    EXPECT_EQ(gil->log, (Log{"Draw", "BeginRender", "Clear color depth 0", "SetTransforms", "Draw",
                             "SetTransforms(null)", "EndRender"}));
    ASSERT_EQ(gil->draws.size(), 2u);
    EXPECT_EQ(gil->draws[0].target, nullptr) << "the window's quad went to the window";
    EXPECT_EQ(gil->draws[1].target, target.Get());
    EXPECT_FLOAT_EQ(gil->draws[1].projection.m[0][0], projection.m[0][0]);
    EXPECT_FLOAT_EQ(gil->draws[1].projection.m[3][2], projection.m[3][2]);
}

TEST_F(RendererTest, InstanceDrawnIntoATargetUsesTheTargetsOwnPixels) {
    const Ref<IRenderTarget> target = renderer.CreateRenderTarget(nullptr, 256, 128, false);
    Ref<BoxNode> node(new BoxNode);
    node->material = MakeMaterial(texture);
    node->box = RectTransform(0, 0, 256, 128);
    renderer.BeginFrame();
    DrawBox(MakeMaterial(texture));
    gil->log.clear();

    // Called inside an open frame, so it neither begins nor ends one; the last argument asks for
    // the clear seen in the log.
    EXPECT_TRUE(renderer.RenderInstanceToTarget(target.Get(), WeakRef<BoxNode>(node), nullptr, true));

    EXPECT_EQ(gil->log, (Log{"Draw", "BeginRender", "Clear color depth 0", "Draw", "EndRender"}));
    ASSERT_EQ(gil->draws.size(), 2u);
    EXPECT_EQ(gil->draws[0].target, nullptr);
    EXPECT_EQ(gil->draws[0].surfaceWidth, 1024);
    const DrawRecord& inTarget = gil->draws[1];
    EXPECT_EQ(inTarget.target, target.Get());
    EXPECT_EQ(inTarget.surfaceWidth, 256);
    EXPECT_EQ(inTarget.surfaceHeight, 128);
    // The box covers the full 256x128 target, so its bottom-right and bottom-left corners must
    // fall on the target's edges and not be scaled to the window's 1024 columns.
    EXPECT_FLOAT_EQ(inTarget.vertices[1].x, 256.0f) << "one unit per target pixel";
    EXPECT_FLOAT_EQ(inTarget.vertices[0].y, 128.0f);
    EXPECT_FLOAT_EQ(node->renderedOpacity, 1.0f);
}

TEST_F(RendererTest, RenderingIntoATargetOutsideAFrameOpensOneAndEndsItWithoutPresenting) {
    const Ref<IRenderTarget> target = renderer.CreateRenderTarget(nullptr, 32, 32, false);
    Ref<BoxNode> node(new BoxNode);
    node->material = MakeMaterial(texture);
    node->box = RectTransform(0, 0, 8, 8);
    Matrix3 shift;
    shift.MakeTranslation(5.0f, 6.0f);

    // No frame is open, so the call begins one itself and closes it afterwards. Passing false
    // leaves the Clear out of the log.
    EXPECT_TRUE(renderer.RenderInstanceToTarget(target.Get(), WeakRef<BoxNode>(node), &shift, false));

    EXPECT_EQ(gil->log, (Log{"BeginFrame", "BeginRender", "Draw", "EndRender", "EndFrame"}));
    EXPECT_EQ(gil->presents, 0);
    ASSERT_EQ(gil->draws.size(), 1u);
    EXPECT_FLOAT_EQ(gil->draws[0].vertices[0].x, 5.0f);
    EXPECT_FLOAT_EQ(gil->draws[0].vertices[0].y, 14.0f);
}

TEST_F(RendererTest, RenderingIntoATargetRefusesWhenNothingCanBeDrawn) {
    struct Case {
        const char* name;
        bool ready;
        bool beginFrame;
        bool withTarget;
        Log log;
    };
    // An unready device or a missing target is refused before any device call. A frame that fails
    // to begin leaves its attempt in the log, with no EndFrame to match it.
    const Case cases[] = {
        {"device not ready", false, true, true, {}},
        {"frame cannot begin", true, false, true, {"BeginFrame"}},
        {"no target", true, true, false, {}},
    };
    const Ref<IRenderTarget> target = renderer.CreateRenderTarget(nullptr, 32, 32, false);
    Ref<BoxNode> node(new BoxNode);
    node->material = MakeMaterial(texture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gil->log.clear();
        gil->ready = c.ready;
        gil->beginFrameResult = c.beginFrame;
        EXPECT_FALSE(renderer.RenderInstanceToTarget(c.withTarget ? target.Get() : nullptr, WeakRef<BoxNode>(node),
                                                     nullptr, true));
        EXPECT_EQ(gil->log, c.log);
    }
}

TEST_F(RendererTest, AGoneInstanceDrawsNothingIntoTheTarget) {
    const Ref<IRenderTarget> target = renderer.CreateRenderTarget(nullptr, 32, 32, false);
    renderer.BeginFrame();
    // An empty WeakRef acts as a node that has already died. The call still returns true: the
    // target was usable, there was just nothing to draw.
    EXPECT_TRUE(renderer.RenderInstanceToTarget(target.Get(), WeakRef<BoxNode>(), nullptr, false));
    EXPECT_TRUE(gil->draws.empty());
}

TEST_F(RendererTest, RenderTargetRequestsReachTheDeviceWithTheirDepthBuffer) {
    struct Case {
        int width, height;
        bool depth;
        bool made;
    };
    // A zero width is passed on to the device as well, which is why one request is recorded even
    // where no target comes back.
    const Case cases[] = {{64, 32, true, true}, {64, 32, false, true}, {0, 32, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " depth " << c.depth);
        gil->targetRequests.clear();
        const Ref<IRenderTarget> target = renderer.CreateRenderTarget(nullptr, c.width, c.height, c.depth);
        EXPECT_EQ(static_cast<bool>(target), c.made);
        ASSERT_EQ(gil->targetRequests.size(), 1u);
        EXPECT_EQ(gil->targetRequests[0].depthBuffer, c.depth);
    }
}

TEST_F(RendererTest, ReadinessFollowsTheDevice) {
    struct Case {
        bool initialized;
        bool ready;
        bool rendererReady;
        bool deviceReady;
    };
    // The middle case separates the two questions: a device that is initialised but not ready
    // leaves the renderer ready while the device is not.
    const Case cases[] = {{true, true, true, true}, {true, false, true, false}, {false, false, false, false}};
    for (const Case& c : cases) {
        gil->initialized = c.initialized;
        gil->ready = c.ready;
        EXPECT_EQ(renderer.IsReady(), c.rendererReady);
        EXPECT_EQ(renderer.IsDeviceReady(), c.deviceReady);
    }
}

TEST_F(RendererTest, RecreateFinishListenersHearEveryResetOncePerRegistration) {
    struct Listener : IRecreateFinishListener {
        void OnRecreateFinished() override { ++heard; }
        int heard = 0;
    } listener;
    renderer.AddRecreateFinishListener(&listener);
    // Registering twice is allowed and counts twice, so one reset is heard two times.
    renderer.AddRecreateFinishListener(&listener);
    gil->SimulateReset();
    EXPECT_EQ(listener.heard, 2);
    // One removal takes out both registrations, so the second reset adds nothing. It also keeps
    // the renderer, which outlives this local listener, from holding a dead pointer.
    renderer.RemoveRecreateFinishListener(&listener);
    gil->SimulateReset();
    EXPECT_EQ(listener.heard, 2);
}

TEST(RendererLifeTest, InitializeFailsWhenTheQuadBuffersCannotBeMade) {
    struct Case {
        const char* name;
        bool failVertexBuffer;
        bool failIndexWrite;
    };
    const Case cases[] = {{"no vertex buffer", true, false}, {"index pattern not written", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failures are switched on before the device is handed over, because Initialize itself
        // creates the quad buffers and writes the index pattern.
        auto device = std::make_unique<RecordingGil>();
        device->failVertexBufferCreation = c.failVertexBuffer;
        device->failIndexLocks = c.failIndexWrite;
        Renderer renderer;
        EXPECT_FALSE(renderer.Initialize(std::move(device), nullptr));
        EXPECT_FALSE(renderer.IsReady());
    }
    Renderer renderer;
    // A null device is refused, and the readiness query must still answer when there is no device
    // behind it.
    EXPECT_FALSE(renderer.Initialize(nullptr, nullptr));
    EXPECT_FALSE(renderer.IsDeviceReady());
}

// The recording textures unregister from the device when they die, so a
// texture outliving the device would be caught by the address sanitizer.
TEST(RendererLifeTest, TeardownReleasesEveryHeldTextureBeforeTheDevice) {
    // Declared outside the block so that the watches survive the renderer and can report on the
    // textures after it is gone.
    WeakRef<IResourceTexture> kept;
    WeakRef<IResourceTexture> pending;
    {
        Renderer renderer;
        ASSERT_TRUE(renderer.Initialize(std::make_unique<RecordingGil>(), nullptr));
        EXPECT_EQ(Renderer::GetInstance(), &renderer);
        Ref<IResourceTexture> dynamic = renderer.CreateDynamicTexture(nullptr, 0);
        Ref<IResourceTexture> file = renderer.LoadTexture(u"ui\\button.png", 0);
        kept = dynamic;
        pending = file;
        renderer.BeginFrame();
        renderer.DrawQuad(MakeMaterial(dynamic), Matrix3(), RectF(0, 0, 1, 1), 0xFFFFFFFF, false);
        // Ending the frame leaves the dynamic texture in the keep-alive list only.
        renderer.EndFrame();
        // Drawn after the frame ended, so this quad is still waiting in the batch when the
        // renderer is destroyed. Both ways of holding a texture are thus in use at teardown.
        renderer.DrawQuad(MakeMaterial(file), Matrix3(), RectF(0, 0, 1, 1), 0xFFFFFFFF, false);
    }
    EXPECT_FALSE(kept);
    EXPECT_FALSE(pending);
    EXPECT_EQ(Renderer::GetInstance(), nullptr);
}

}  // namespace
