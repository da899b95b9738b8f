// What an image draws its picture through: a distortion grid, else a mesh
// model, else one quad.

#include <gtest/gtest.h>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/render/RecordingGil.h"
#include "engine/render/Renderer.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/MeshModel.h"

namespace TarnEngine::Testing {
namespace {

class ImageDrawTest : public ::testing::Test {
protected:
    ImageDrawTest() {
        files.AddSource(new FSLooseFiles(FromUtf8(QUARNEL_SOURCE_DIR "/demo/"), u"demo"));
        auto device = std::make_unique<RecordingGil>();
        // The renderer takes ownership of the device on the next line, so a plain pointer is kept
        // for reading the records. It is valid only as long as the renderer lives.
        gil = device.get();
        renderer->Initialize(std::move(device), nullptr);
        image = new Instance_Image;
        Matrix3 box;
        // The diagonal holds the same 40 by 30 that is passed to SetImage as the image's size.
        box.m[0][0] = 40.0f;
        box.m[1][1] = 30.0f;
        image->SetImage(renderer->LoadTexture(u"media\\checker.png", 0), 40.0f, 30.0f, box,
                        RectF(0.0f, 0.0f, 1.0f, 1.0f));
    }
    // The image lets go of its texture before the renderer that loaded it is destroyed.
    ~ImageDrawTest() override {
        image = nullptr;
        renderer.reset();
    }

    void Draw() {
        // Clearing both records first makes every check after Draw() speak of that one frame only.
        gil->draws.clear();
        gil->targetRequests.clear();
        renderer->BeginFrame();
        image->Render(Matrix3::Identity(), 1.0f);
        renderer->EndFrame();
    }
    int32_t Triangles() const {
        int32_t count = 0;
        for (const DrawRecord& draw : gil->draws) count += draw.call.primitiveCount;
        return count;
    }

    FileSystemManager files;
    ResourceCache cache;
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    RecordingGil* gil = nullptr;
    MeshModelFactory factory;
    Ref<Instance_Image> image;
};

// Takes one image through all three ways of drawing by removing the preferred source each time:
// first the grid, then the model, until the plain quad is left.
TEST_F(ImageDrawTest, ADistortionGridComesBeforeAMeshModel) {
    image->SetMeshModel(factory.CreateMeshModel(u"media\\quad.md5mesh"));
    ASSERT_NE(image->GetMeshModel(), nullptr);
    image->CreateDistortion(3, 3);
    Draw();
    // Four cells of two triangles each, straight from the image's texture.
    EXPECT_TRUE(gil->targetRequests.empty());
    EXPECT_EQ(Triangles(), 8);
    for (const DrawRecord& draw : gil->draws) {
        EXPECT_EQ(draw.target, nullptr);
        EXPECT_EQ(draw.texture, image->GetTexture().Get());
    }

    image->ClearDistortion();
    Draw();
    // The model is first drawn into a target of its own, which the last draw call then uses as its
    // texture. The grid above needed no such target.
    EXPECT_EQ(gil->targetRequests.size(), 1u);
    ASSERT_FALSE(gil->draws.empty());
    EXPECT_EQ(gil->draws.back().texture, image->GetMeshModel()->GetRenderTarget());

    image->SetMeshModel(nullptr);
    Draw();
    // With neither grid nor model, one quad of two triangles remains.
    EXPECT_EQ(Triangles(), 2);
    EXPECT_EQ(gil->draws.back().texture, image->GetTexture().Get());
}

}  // namespace
}  // namespace TarnEngine::Testing
