// Particles and effect nodes drawn through a renderer over the recording
// device, whose textures are 64 x 64 and whose quads move half a pixel up and
// left.
#include <cmath>
#include <numbers>

#include "ParticleTestSupport.h"
#include "engine/render/RecordingGil.h"
#include "engine/render/Renderer.h"
#include "engine/render/canvas/RenderCanvas.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/particles/Instance_Effect.h"

namespace TarnEngine::Effects {
namespace {

using TarnEngine::Testing::DrawRecord;
using TarnEngine::Testing::RecordingGil;

// One template of the given attributes, emitting one particle that lives long.
std::string OneParticle(const std::string& attributes) {
    return "<ParticleEffect><Template name='dot' lifetime='100' autoemit='true' " + attributes +
           "/></ParticleEffect>";
}

// Googletest builds a new fixture for each test, so the renderer, the device and the two image
// definitions start afresh. A test loads its system with Emit, changes the particle through the
// returned reference, draws with DrawSystem and then reads what the device recorded in gil->draws.
// The effect node tests fill the effect member instead and run the frame themselves.
class ParticleDrawingTest : public TarnEngine::Testing::SceneTest {
protected:
    void SetUp() override {
        auto device = std::make_unique<RecordingGil>();
        // Taken before the move, because the unique_ptr is null afterwards. The renderer owns the
        // device from then on, so gil must not be used once the renderer is gone.
        gil = device.get();
        ASSERT_TRUE(renderer.Initialize(std::move(device), nullptr));
        ASSERT_TRUE(Import("<Definition type=\"image\" name=\"dot\" src=\"dot.png\"/>"
                           "<Definition type=\"image\" name=\"ring\" src=\"ring.png\"/>"));
    }
    // The textures go before the renderer that made them.
    void TearDown() override {
        // The renderer is a member of this class and so is destroyed before anything the SceneTest
        // base holds. Leaving the definitions to the base would turn the order round.
        system.reset();
        effect = nullptr;
        Library().RemoveDefinition(u"dot");
        Library().RemoveDefinition(u"ring");
    }

    // The system of the text, its one particle emitted.
    Particle& Emit(const std::string& text) {
        // Replaces the system of an earlier call, which leaves that call's Particle reference
        // dangling. The dereference below needs an auto-emitting first template, which OneParticle
        // provides.
        system = Testing::LoadEffectText(text);
        system->AutoEmit();
        return *system->GetTemplates().front()->GetAutoEmitParticle();
    }
    // Clears the records first, so a loop over cases counts only its own draws. A failing
    // ASSERT_TRUE leaves this helper but not the test; the list is empty by then, so the size
    // check in the caller fails too.
    void DrawSystem(float alpha = 1.0f, int32_t materialFlags = 0) {
        gil->draws.clear();
        ASSERT_TRUE(renderer.BeginFrame());
        system->Render(Matrix3(), alpha, materialFlags);
        renderer.EndFrame();
    }
    // Left, top, right, bottom of the recorded vertices.
    static std::vector<float> Box(const DrawRecord& draw) {
        // The limits start inverted so that the first vertex replaces all four. A draw without
        // vertices keeps them inverted and matches no expected box.
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (const auto& v : draw.vertices) {
            l = std::min(l, v.x), r = std::max(r, v.x), t = std::min(t, v.y), b = std::max(b, v.y);
        }
        return {l, t, r, b};
    }
    static void ExpectBox(const DrawRecord& draw, const std::vector<float>& expected) {
        const std::vector<float> box = Box(draw);
        // The tolerance absorbs the rounding of a quarter turn by a float pi. The printed index
        // tells the side: 0 left, 1 top, 2 right, 3 bottom.
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(box[i], expected[i], 1e-3f) << i;
    }

    // Declared before the other members and therefore destroyed after them.
    Renderer renderer;
    RecordingGil* gil = nullptr;
    std::unique_ptr<ParticleSystem> system;
    Ref<Instance_Effect> effect;
};

// Left is 100 - 10 - 0.5 = 89.5 and top is 50 - 20 - 0.5 = 29.5; the 64 pixel texture puts right
// and bottom at 153.5 and 93.5.
TEST_F(ParticleDrawingTest, TheRegistrationPointSitsOnTheParticlesPosition) {
    Particle& particle = Emit(OneParticle("image='dot' regx='10' regy='20'"));
    particle.x = 100.0f;
    particle.y = 50.0f;
    DrawSystem();
    ASSERT_EQ(gil->draws.size(), 1u);
    ExpectBox(gil->draws[0], {89.5f, 29.5f, 153.5f, 93.5f});
}

// Scale (2, 1) turned a quarter: scaled first, the long side ends up upright.
TEST_F(ParticleDrawingTest, ScaleBeforeRotateDecidesWhichSideTheScaleStretches) {
    // The registration point is the texture's centre, so the boxes lie around (200, 100). Scaled
    // first, the 128 x 64 quad turns into 64 x 128: x from 200 - 32 - 0.5 = 167.5, y from 100 - 64
    // - 0.5 = 35.5. Turned first, the square looks the same and is then widened to 128 x 64: x
    // from 135.5, y from 67.5. The case without a flag shows that true is the default.
    const struct {
        const char* flag;
        std::vector<float> box;
    } cases[] = {
        {"", {167.5f, 35.5f, 231.5f, 163.5f}},
        {"scaleBeforeRotate='true'", {167.5f, 35.5f, 231.5f, 163.5f}},
        {"scaleBeforeRotate='false'", {135.5f, 67.5f, 263.5f, 131.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        Particle& particle = Emit(OneParticle(std::string("image='dot' regx='32' regy='32' ") + c.flag));
        particle.x = 200.0f;
        particle.y = 100.0f;
        particle.scaleX = 2.0f;
        particle.rotation = std::numbers::pi_v<float> / 2.0f;
        DrawSystem();
        ASSERT_EQ(gil->draws.size(), 1u);
        ExpectBox(gil->draws[0], c.box);
    }
}

TEST_F(ParticleDrawingTest, TheImageIndexWrapsAroundTheTemplatesImages) {
    for (uint32_t index : {0u, 1u, 2u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        // No image attribute here, so the list holds just the two images added below, in that
        // order.
        Particle& particle = Emit(OneParticle(""));
        ParticleTemplate& dot = *system->GetTemplates().front();
        dot.AddImage(u"dot");
        dot.AddImage(u"ring");
        ASSERT_EQ(dot.GetImages().size(), 2u);
        particle.imageIndex = index;
        DrawSystem();
        ASSERT_EQ(gil->draws.size(), 1u);
        // The index is taken modulo the image count: 2 gives dot again, and 0xFFFFFFFF, being odd,
        // gives ring.
        EXPECT_EQ(gil->draws[0].texture, dot.GetImages()[index % 2].texture.Get());
    }
}

TEST_F(ParticleDrawingTest, ATemplateWithoutImagesDrawsNothingThoughItsParticlesLive) {
    Emit(OneParticle("image='nothing'"));
    EXPECT_TRUE(system->GetTemplates().front()->GetImages().empty());
    // Update returns true while a particle lives, which shows that the empty draw list comes from
    // the missing image and not from a dead particle.
    EXPECT_TRUE(system->Update(0.1f));
    DrawSystem();
    EXPECT_TRUE(gil->draws.empty());
}

TEST_F(ParticleDrawingTest, TheMaterialIsTheTemplatesBlendWithTheGivenFlagsFiltered) {
    const struct {
        const char* additive;
        int32_t flags;
        int32_t word;
    } cases[] = {
        {"", 0, eMaterialAdditive},
        {"additive='false'", 0, eMaterialAlpha},
        {"additive='true'", eMaterialMaskedIn, eMaterialAdditive | eMaterialMaskedIn},
        {"additive='false'", eMaterialMask | eMaterialMaskClear, eMaterialAlpha | eMaterialMask | eMaterialMaskClear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.additive);
        Emit(OneParticle(std::string("image='dot' ") + c.additive));
        DrawSystem(1.0f, c.flags);
        ASSERT_EQ(gil->draws.size(), 1u);
        // The template supplies the blend, additive unless the attribute says false, and the flags
        // passed to Render are added to it as bits.
        EXPECT_EQ(gil->draws[0].call.material.word, c.word);
        EXPECT_EQ(gil->draws[0].call.material.filtering, 1);
    }
}

TEST_F(ParticleDrawingTest, TheColourTakesTheParticlesChannelsAndBothAlphas) {
    Particle& particle = Emit(OneParticle("image='dot'"));
    particle.red = 1.0f;
    particle.green = 0.5f;
    particle.blue = 0.0f;
    particle.alpha = 0.5f;
    DrawSystem(0.5f);
    ASSERT_EQ(gil->draws.size(), 1u);
    // Alpha is 0.5 * 0.5 = 0.25, and 0.25 * 255 = 63.75 is cut to 0x3F; green 127.5 is cut to
    // 0x7F. Rounding would give 0x40 and 0x80. The byte order is alpha, red, green, blue.
    for (const auto& vertex : gil->draws[0].vertices) EXPECT_EQ(vertex.color, 0x3FFF7F00u);
}

// The effect node hands on only the mask bits of its material word.
TEST_F(ParticleDrawingTest, AnEffectNodeDrawsItsParticlesWithItsMaskBits) {
    effect = new Instance_Effect;
    // The node takes the system over, so the test reaches it through GetEffect from here on.
    effect->SetEffect(Testing::LoadEffectText(OneParticle("image='dot'")));
    effect->GetEffect()->AutoEmit();
    effect->SetMaterial(eMaterialDebug | eMaterialMaskedOut | eMaterialNoAutoInherit);
    ASSERT_TRUE(renderer.BeginFrame());
    effect->Render(Matrix3(), 1.0f);
    renderer.EndFrame();
    ASSERT_EQ(gil->draws.size(), 1u);
    // The debug and no-auto-inherit bits are gone, the masked-out bit is kept, and the additive
    // bit comes from the template.
    EXPECT_EQ(gil->draws[0].call.material.word, eMaterialAdditive | eMaterialMaskedOut);
}

TEST_F(ParticleDrawingTest, AnEffectNodeDrawsItsCanvasUnderAndOverItsParticles) {
    effect = new Instance_Effect;
    effect->SetEffect(Testing::LoadEffectText(OneParticle("image='dot'")));
    effect->GetEffect()->AutoEmit();
    IRenderCanvas* canvas = effect->GetCanvas(true);
    ASSERT_NE(canvas, nullptr);
    // Pass 0 is drawn before the particles and pass 1 after them, so the records below must come
    // as rectangle, particle, line.
    canvas->SetRenderPass(0);
    canvas->DrawRect({0, 0}, {4, 4}, 0xFFFF0000u, true);
    canvas->SetRenderPass(1);
    canvas->DrawLine({0, 0}, {4, 0}, 0xFFFF0000u);
    ASSERT_TRUE(renderer.BeginFrame());
    effect->Render(Matrix3(), 1.0f);
    renderer.EndFrame();
    ASSERT_EQ(gil->draws.size(), 3u);
    EXPECT_EQ(gil->draws[0].call.primitiveType, ePrimitiveTriangleList);
    // The filled rectangle is drawn without a texture, which tells it from the particle's quad.
    EXPECT_EQ(gil->draws[0].texture, nullptr);
    EXPECT_EQ(gil->draws[1].texture, effect->GetEffect()->GetTemplates().front()->GetImages()[0].texture.Get());
    EXPECT_EQ(gil->draws[2].call.primitiveType, ePrimitiveLineList);
}

}  // namespace
}  // namespace TarnEngine::Effects
