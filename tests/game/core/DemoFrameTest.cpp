// The game started on the demo data with each device: after a fixed number
// of frames on the manual clock, the root movie's frame matches our golden
// image of it.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "support/DemoGame.h"
#include "support/DemoFrameReadback.h"
#include "support/GoldenImage.h"

namespace {

using TarnEngine::Renderer;
using TestSupport::Image;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFrames = 60;
constexpr int kFrameMs = 33;

struct DeviceCase {
    const char* name;
    bool openGL;
};

// The engine's demo screen, opened over a test start, so no menu comes between.
struct EngineDemo : TestSupport::DemoGame {
    explicit EngineDemo(bool openGL) : DemoGame(openGL, u"Stage1_1") {
        if (auto* screens = TarnEngine::ScreenManager::GetInstance(); screens && started) {
            screens->CreateScreen(u"main_menu", u"main_menu", true, false);
        }
    }
};

class DemoFrameTest : public testing::TestWithParam<DeviceCase> {};

TEST_P(DemoFrameTest, TheRootMovieMatchesItsGoldenFrameAfterAFixedNumberOfFrames) {
    const DeviceCase& device = GetParam();
    EngineDemo demo(device.openGL);
    ASSERT_TRUE(demo.started);
    TarnEngine::Platform::ManualClock& clock = demo.clock;
    TarnEngine::EngineManager& engine = demo.engine;
    for (int frame = 0; frame < kFrames; ++frame) {
        clock.AdvanceMs(kFrameMs);
        engine.StepFrame(true);
    }
    Renderer* renderer = Renderer::GetInstance();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->BeginFrame());
    TarnEngine::UserInterface::GetInstance()->Render();
    renderer->Flush();
    Image frame = device.openGL ? TestSupport::ReadGLFrame(kWidth, kHeight) : Image{};
    renderer->EndFrame();
    if (!device.openGL) frame = TestSupport::ReadSoftwareFrame(*renderer);
    ASSERT_GE(frame.width, uint32_t(kWidth));
    ASSERT_GE(frame.height, uint32_t(kHeight));
    TestSupport::ExpectMatchesGolden("tests/game/core/golden", std::string("demo_root_") + device.name,
                                     frame.Crop(0, 0, kWidth, kHeight), 4);
}

// The demo's script makes the spinning gem glow while the mouse is over it.
TEST(DemoHoverTest, TheSpinningGemGlowsUnderTheMouse) {
    EngineDemo demo(false);
    ASSERT_TRUE(demo.started);
    // The menu screen becomes visible in its first step and takes input from its second.
    for (int frame = 0; frame < 3; ++frame) {
        demo.clock.AdvanceMs(kFrameMs);
        demo.engine.StepFrame(true);
    }
    TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance();
    auto gem = [&] {
        auto* spinner = TarnEngine::DynamicCast<TarnEngine::Instance_Movie>(
            ui->GetRoot()->GetChildByName(u"_dialogs.main_menu.spinner").Get());
        return spinner ? TarnEngine::DynamicCast<TarnEngine::Instance_Image>(spinner->GetChildByName(u"gem").Get())
                       : nullptr;
    };
    ASSERT_NE(gem(), nullptr);
    // The gem turns about (512, 392) of the layout.
    const Renderer* renderer = Renderer::GetInstance();
    const float scale = renderer->GetViewportScale();
    ui->OnMouseMove(static_cast<int32_t>(512 * scale) + renderer->GetViewportOffsetX(),
                    static_cast<int32_t>(392 * scale) + renderer->GetViewportOffsetY());
    EXPECT_EQ(gem()->GetMaterial(), TarnEngine::eMaterialAdditive);
    ui->OnMouseMove(10, 10);
    EXPECT_EQ(gem()->GetMaterial(), TarnEngine::eMaterialAlpha);
}

INSTANTIATE_TEST_SUITE_P(Devices, DemoFrameTest,
                         testing::Values(DeviceCase{"software", false}, DeviceCase{"opengl", true}),
                         [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

}  // namespace
