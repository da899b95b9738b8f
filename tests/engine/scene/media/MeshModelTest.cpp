/*
 * Checks a mesh model that is first drawn into a render target of its on-screen size and then
 * shown as a textured quad. A recording device stands in for the graphics card, so the tests read
 * back the target requests and draw calls. Draw renders one whole frame; DrawsIntoTargets picks
 * the mesh draws out of it, leaving the quad aside. The camera tests read the eye, target and up
 * vectors directly and draw nothing.
 */
#include <gtest/gtest.h>

#include "engine/core/resource/ResourceCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/media/MeshModel.h"
#include "tests/engine/render/RecordingGil.h"
#include "tests/engine/scene/media/MediaTestSupport.h"

namespace TarnEngine::Testing {
namespace {

class MeshModelTest : public MediaTest {
protected:
    MeshModelTest() {
        files.AddSource(new FSLooseFiles(FromUtf8(QUARNEL_SOURCE_DIR "/demo/"), u"demo"));
        auto device = std::make_unique<RecordingGil>();
        // The renderer takes ownership of the device just below. This plain pointer is for looking
        // only and is valid until the renderer is reset.
        gil = device.get();
        renderer->Initialize(std::move(device), nullptr);
        model = factory.CreateMeshModel(u"media\\quad.md5mesh");
    }
    ~MeshModelTest() override {
        // The model goes before the renderer whose device made its target. Left to member order,
        // the renderer would outlive the factory.
        model.reset();
        renderer.reset();
    }
    // An image's transform of that size on screen, placed at (x, y).
    static Matrix3 Box(float width, float height) {
        Matrix3 box;
        // Size sits on the diagonal and position in the third row.
        box.m[0][0] = width;
        box.m[1][1] = height;
        box.m[2][0] = 300.0f;
        box.m[2][1] = 200.0f;
        return box;
    }
    std::vector<const DrawRecord*> DrawsIntoTargets() const {
        std::vector<const DrawRecord*> out;
        for (const DrawRecord& draw : gil->draws) {
            // The pointers lead into the device's own list, so they must not be used once that
            // list is cleared or another draw is added.
            if (draw.target) out.push_back(&draw);
        }
        return out;
    }
    void Draw(float width, float height) {
        renderer->BeginFrame();
        // The first argument is the aspect ratio, so callers may pass a width of zero but keep the
        // height above it.
        model->Render(width / height, Box(width, height), RectF{0.0f, 0.0f, 1.0f, 1.0f}, 0xFFFFFFFF, true, 1);
        renderer->EndFrame();
    }

    ResourceCache cache;
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    RecordingGil* gil = nullptr;
    MeshModelFactory factory;
    std::unique_ptr<MeshModel> model;
};

TEST_F(MeshModelTest, TheFactoryListsItsModelsAndSharesTheCachedMesh) {
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTotalVertices(), 4);
    EXPECT_EQ(model->GetTotalIndices(), 6);
    std::unique_ptr<MeshModel> second = factory.CreateMeshModel(u"media\\quad.md5mesh");
    // Two models of one file are separate objects but share a single mesh through the cache.
    EXPECT_EQ(second->GetMesh().Get(), model->GetMesh().Get());
    EXPECT_EQ(factory.GetModels().size(), 2u);
    second.reset();
    // Destroying a model takes it off the factory's list, so the list holds no dead pointers.
    EXPECT_EQ(factory.GetModels(), std::vector<MeshModel*>{model.get()});
    EXPECT_EQ(factory.CreateMeshModel(u"media\\missing.md5mesh"), nullptr);
}

TEST_F(MeshModelTest, TheModelDrawsIntoATargetOfItsSizeOnScreenAndThenAsAQuad) {
    Draw(120.0f, 80.0f);
    ASSERT_EQ(gil->targetRequests.size(), 1u);
    EXPECT_EQ(gil->targetRequests[0].width, 120);
    EXPECT_EQ(gil->targetRequests[0].height, 80);
    const std::vector<const DrawRecord*> meshDraws = DrawsIntoTargets();
    ASSERT_EQ(meshDraws.size(), 1u);
    EXPECT_EQ(meshDraws[0]->call.material.GetKind(), eMaterialDepthTested);
    EXPECT_EQ(meshDraws[0]->call.primitiveCount, 2);
    // The quad's 4 vertices arrive as 6, one for each corner of its two triangles.
    EXPECT_EQ(meshDraws[0]->vertices.size(), 6u);
    ASSERT_EQ(gil->draws.size(), 2u);
    // A null target means the screen. This last draw is the quad, textured with what the mesh draw
    // has just filled.
    EXPECT_EQ(gil->draws.back().target, nullptr);
    EXPECT_EQ(gil->draws.back().texture, model->GetRenderTarget());
}

TEST_F(MeshModelTest, AnImageScaledToZeroShowsNothingAndMakesNoTarget) {
    Draw(0.0f, 80.0f);
    // An edge of half a pixel has no whole pixel to draw into, so it is treated like zero.
    Draw(120.0f, 0.5f);
    EXPECT_TRUE(gil->targetRequests.empty());
    EXPECT_TRUE(gil->draws.empty());
}

TEST_F(MeshModelTest, ResizingMakesANewTargetOfTheNewSize) {
    Draw(120.0f, 80.0f);
    Draw(120.0f, 80.0f);
    Draw(60.0f, 40.0f);
    // Three draws make two requests: the repeated size reuses its target, and only the change to
    // 60 by 40 asks for a new one.
    ASSERT_EQ(gil->targetRequests.size(), 2u);
    EXPECT_EQ(gil->targetRequests[1].width, 60);
    EXPECT_EQ(gil->targetRequests[1].height, 40);
}

TEST_F(MeshModelTest, PositionMovesTheEyeWithTheTarget) {
    model->SetRotationDegrees(10.0f, 0.0f, 0.0f, 0.0f);
    model->SetPosition(1.0f, 2.0f, 3.0f);
    // A distance of 10 with no rotation puts the eye at x + 10 from the target, so a target at (1,
    // 2, 3) gives (11, 2, 3).
    EXPECT_NEAR(model->GetEye().x, 11.0f, 1e-5f);
    EXPECT_NEAR(model->GetEye().y, 2.0f, 1e-5f);
    EXPECT_NEAR(model->GetEye().z, 3.0f, 1e-5f);
    EXPECT_NEAR(model->GetTarget().x, 1.0f, 1e-5f);
}

TEST_F(MeshModelTest, RotationTurnsTheEyeAndUpTogether) {
    model->SetRotationDegrees(5.0f, 90.0f, 0.0f, 0.0f);  // a quarter turn about z
    // Either direction of turn is accepted, so only the size of y is checked. Up lies along the
    // turning axis and stays as it was.
    EXPECT_NEAR(std::fabs(model->GetEye().y), 5.0f, 1e-4f);
    EXPECT_NEAR(model->GetEye().x, 0.0f, 1e-4f);
    EXPECT_NEAR(model->GetUp().z, 1.0f, 1e-5f);
}

TEST_F(MeshModelTest, AGivenTextureAndRectangleReplaceTheMeshsOwnUntilCleared) {
    Draw(120.0f, 80.0f);
    const std::vector<const DrawRecord*> own = DrawsIntoTargets();
    ASSERT_EQ(own.size(), 1u);
    const IResourceTexture* ownTexture = own[0]->texture;
    // The vertices are copied because clearing the draws below destroys the records that own
    // points to.
    const std::vector<RecordedVertex> ownVertices = own[0]->vertices;
    // Any texture will do: the model's own target stands in for a picture.
    const Ref<IResourceTexture> picture(model->GetRenderTarget());
    model->SetTexture(picture);
    model->SetTextureRect(RectF{0.5f, 0.25f, 1.0f, 0.75f});
    gil->draws.clear();
    Draw(120.0f, 80.0f);
    std::vector<const DrawRecord*> mapped = DrawsIntoTargets();
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_EQ(mapped[0]->texture, picture.Get());
    ASSERT_EQ(mapped[0]->vertices.size(), ownVertices.size());
    for (size_t i = 0; i < ownVertices.size(); ++i) {
        // The rectangle spans 0.5 both ways, from (0.5, 0.25). A corner at u = 1, v = 1 therefore
        // maps to (1, 0.75).
        EXPECT_FLOAT_EQ(mapped[0]->vertices[i].u, 0.5f + 0.5f * ownVertices[i].u);
        EXPECT_FLOAT_EQ(mapped[0]->vertices[i].v, 0.25f + 0.5f * ownVertices[i].v);
    }
    // An empty reference takes the given texture away, and the mesh's own is used again.
    model->SetTexture({});
    gil->draws.clear();
    Draw(120.0f, 80.0f);
    mapped = DrawsIntoTargets();
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_EQ(mapped[0]->texture, ownTexture);
}

}  // namespace
}  // namespace TarnEngine::Testing
