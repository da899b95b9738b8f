#include "engine/render/Renderer.h"
#include "engine/render/RecordingGil.h"
#include "engine/scene/SceneTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// The user interface drawn through a renderer over a recording device (its textures are 64 x 64).
class DrawingTest : public SceneTest {
protected:
    void SetUp() override {
        auto device = std::make_unique<RecordingGil>();
        gil = device.get();
        ASSERT_TRUE(renderer.Initialize(std::move(device), nullptr));
        ASSERT_TRUE(Import("<Definition type=\"image\" name=\"whole\" src=\"whole.png\"/>"
                           "<Definition type=\"image\" name=\"piece\" src=\"sheet.png\" bi=\"128 100 32 16 8 4 10 20\"/>"));
    }
    // The textures go before the renderer that made them.
    void TearDown() override {
        std::vector<WeakRef<Instance_Base>> children;
        Root().CollectChildren(children, false);
        for (const WeakRef<Instance_Base>& child : children) child->Delete();
        Root().Update(1.0f);
        Library().RemoveDefinition(u"whole");
        Library().RemoveDefinition(u"piece");
    }
    void DrawFrame() {
        ASSERT_TRUE(renderer.BeginFrame());
        ui.Render();
        renderer.EndFrame();
    }
    // The box of the recorded vertices of one draw call: left, top, right, bottom, then the same of u and v.
    static std::vector<float> Box(const DrawRecord& draw) {
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f, ul = 1e9f, vt = 1e9f, ur = -1e9f, vb = -1e9f;
        for (const RecordedVertex& v : draw.vertices) {
            l = std::min(l, v.x), r = std::max(r, v.x), t = std::min(t, v.y), b = std::max(b, v.y);
            ul = std::min(ul, v.u), ur = std::max(ur, v.u), vt = std::min(vt, v.v), vb = std::max(vb, v.v);
        }
        return {l, t, r, b, ul, vt, ur, vb};
    }

    Renderer renderer;
    RecordingGil* gil = nullptr;
};

TEST_F(DrawingTest, ImagesDrawTheirQuadUnderTheirMoviesTransform) {
    Instance_Movie* holder = AddMovie(Root(), "holder");
    holder->SetPosition(100.0f, 50.0f);
    holder->CreateInstance(u"whole", u"whole");
    Root().CreateInstance(u"piece", u"piece");
    DrawFrame();
    ASSERT_EQ(gil->draws.size(), 2u);
    // Image quads are pixel-snapped: on this half-pixel device, half a pixel up and left.
    EXPECT_EQ(Box(gil->draws[0]), (std::vector<float>{99.5f, 49.5f, 163.5f, 113.5f, 0, 0, 1, 1}));
    EXPECT_EQ(Box(gil->draws[1]), (std::vector<float>{9.5f, 19.5f, 41.5f, 35.5f, 0.125f, 0.0625f, 0.625f, 0.3125f}));
    EXPECT_FLOAT_EQ(Root().GetChildByName(u"piece")->GetWidth(false), 128.0f);
}

TEST_F(DrawingTest, InvisibleAndOffScreenSubtreesAreSkipped) {
    Instance_Movie* hidden = AddMovie(Root(), "hidden");
    hidden->CreateInstance(u"whole", u"a");
    hidden->SetVisible(false);
    Instance_Movie* left = AddMovie(Root(), "left");
    left->CreateInstance(u"whole", u"b");
    left->SetX(-64.5f);
    Instance_Movie* edge = AddMovie(Root(), "edge");
    edge->CreateInstance(u"whole", u"c");
    edge->SetX(-64.0f);
    DrawFrame();
    ASSERT_EQ(gil->draws.size(), 1u);
    EXPECT_EQ(Box(gil->draws[0])[2], -0.5f);
}

}  // namespace
}  // namespace TarnEngine::Testing
