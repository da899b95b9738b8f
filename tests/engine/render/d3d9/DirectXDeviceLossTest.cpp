// Loss, recovery and mode switches of the Direct3D device: what each native
// answer leads to, which notifications subscribers and listeners hear, and
// how long recovery waits.

#include "D3DTestSupport.h"

#include "engine/core/app/EngineManager.h"
#include "engine/core/guard/CriticalErrors.h"
#include "engine/render/Renderer.h"
#include "engine/render/device/VertexFormat.h"
#include "game/core/ProgramStrings.h"

namespace TarnEngine::Testing {
namespace {

namespace D3D9 = Platform::D3D9;
using D3D9::Call;
using D3D9::Result;
using Strings = std::vector<std::string>;

// One scripted native reply. It serves a single matching call: the CreateDevice failure in
// FailedRebuildWaitsASecond spoils frame 2, and with the same answers RebuildSucceedsOnALaterFrame
// gets through on frame 3.
struct Answer {
    Call call;
    Result result;
};

// The state, events and waiting time are checked once, after the last frame, so events and sleptMs
// are totals over all the frames of the case.
struct RecoveryCase {
    const char* name;
    bool tryReset;                // the case starts with SetDeviceLost(tryReset)
    std::vector<Answer> answers;  // queued before the frames
    int frames;
    // Only the last BeginFrame is judged; a skipped frame before it shows up in the events and the
    // state alone.
    bool lastFrameDraws;
    uint32_t state;
    Strings events;
    uint64_t sleptMs;
};

class DeviceRecoveryTest : public D3DDeviceTest, public testing::WithParamInterface<RecoveryCase> {};

TEST_P(DeviceRecoveryTest, FramesAfterLossFollowTheNativeAnswers) {
    const RecoveryCase& row = GetParam();
    ASSERT_TRUE(Initialize());
    device.SetDeviceLost(row.tryReset);
    // Queued after Initialize, so that setting the device up cannot use an answer meant for a
    // frame.
    for (const Answer& answer : row.answers) script.Queue(answer.call, answer.result);
    bool drew = false;
    for (int frame = 0; frame < row.frames; ++frame) {
        drew = device.BeginFrame();
        // EndFrame pairs only with a BeginFrame that returned true; a skipped frame has nothing to
        // end.
        if (drew) device.EndFrame();
    }
    EXPECT_EQ(drew, row.lastFrameDraws);
    EXPECT_EQ(device.GetState(), row.state);
    EXPECT_EQ(log.entries, row.events);
    EXPECT_EQ(Slept(), row.sleptMs);
}

// The events of one complete, successful reset, in order: the loss before the native reset, the
// restore after it, and the finish notice last.
const Strings kResetOnce{"lost", "reset", "finished"};

// A frame that resets or restores the device is skipped even on success, while a frame that
// rebuilds it goes on to draw. In RebuildSucceedsOnALaterFrame, frame 1 logs "lost" and its reset
// fails; frame 2 logs "lost" again, cannot create the device and waits kRebuildSleepMs; frame 3
// logs "lost", "reset", "finished" and draws. Being still lost before the reset costs a wait and
// no event, whereas a loss found by the reset itself logs "lost" and does not wait.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceRecoveryTest,
    testing::Values(
        RecoveryCase{"WaitingDeviceSkipsFramesQuietly", false, {}, 2, false, kDeviceLostWaiting, {}, 0},
        RecoveryCase{"ResettableDeviceIsResetAndSkipsTheFrame",
                     true, {{Call::TestCooperativeLevel, Result::DeviceNotReset}}, 1, false, kDeviceOperational,
                     kResetOnce, 0},
        RecoveryCase{"ResetDeviceDrawsTheNextFrame",
                     true, {{Call::TestCooperativeLevel, Result::DeviceNotReset}}, 2, true, kDeviceOperational,
                     kResetOnce, 0},
        // A queued reset failure stays unused: the device is restored without one.
        RecoveryCase{"UsableDeviceIsRestoredWithoutReset",
                     true, {{Call::Reset, Result::DriverInternalError}}, 1, false, kDeviceOperational, kResetOnce,
                     0},
        RecoveryCase{"StillLostDeviceWaitsATenthOfASecond",
                     true, {{Call::TestCooperativeLevel, Result::DeviceLost}}, 1, false, kDeviceLostTryReset, {},
                     DirectXDevice::kLostSleepMs},
        RecoveryCase{"ResetFoundLostTriesAgainLater",
                     true, {{Call::TestCooperativeLevel, Result::DeviceNotReset}, {Call::Reset, Result::DeviceLost}},
                     1, false, kDeviceLostTryReset, {"lost"}, 0},
        RecoveryCase{"ResetFoundUnavailableTriesAgainLater",
                     true, {{Call::TestCooperativeLevel, Result::DeviceNotReset}, {Call::Reset, Result::NotAvailable}},
                     1, false, kDeviceLostTryReset, {"lost"}, 0},
        RecoveryCase{"DriverErrorInResetRebuildsAndDrawsTheNextFrame",
                     true,
                     {{Call::TestCooperativeLevel, Result::DeviceNotReset}, {Call::Reset, Result::DriverInternalError}},
                     2, true, kDeviceOperational, {"lost", "lost", "reset", "finished"}, 0},
        RecoveryCase{"OtherResetFailureRebuildsTheNextFrame",
                     true, {{Call::TestCooperativeLevel, Result::DeviceNotReset}, {Call::Reset, Result::InvalidCall}},
                     2, true, kDeviceOperational, {"lost", "lost", "reset", "finished"}, 0},
        RecoveryCase{"FailedRebuildWaitsASecond",
                     true,
                     {{Call::TestCooperativeLevel, Result::DeviceNotReset},
                      {Call::Reset, Result::DriverInternalError},
                      {Call::CreateDevice, Result::NotAvailable}},
                     2, false, kDeviceDriverError, {"lost", "lost"}, DirectXDevice::kRebuildSleepMs},
        RecoveryCase{"RebuildSucceedsOnALaterFrame",
                     true,
                     {{Call::TestCooperativeLevel, Result::DeviceNotReset},
                      {Call::Reset, Result::DriverInternalError},
                      {Call::CreateDevice, Result::NotAvailable}},
                     3, true, kDeviceOperational, {"lost", "lost", "lost", "reset", "finished"},
                     DirectXDevice::kRebuildSleepMs}),
    [](const testing::TestParamInfo<RecoveryCase>& info) { return info.param.name; });

struct PresentCase {
    const char* name;
    Result present;
    bool suspended;
    uint32_t state;
    uint64_t sleptMs;
};

class DevicePresentTest : public D3DDeviceTest, public testing::WithParamInterface<PresentCase> {};

// A loss found by Present changes the state and waits, but notifies nobody: subscribers hear
// "lost" only when a later reset or rebuild begins, hence the empty log in every case.
TEST_P(DevicePresentTest, PresentNoticesLossAndWaits) {
    const PresentCase& row = GetParam();
    // The device is never handed this engine, yet the engine's suspended flag decides how long a
    // lost Present waits.
    EngineManager engine(true);
    engine.SetSuspended(row.suspended);
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(device.BeginFrame());
    device.EndFrame();
    script.Queue(Call::Present, row.present);
    device.Present();
    EXPECT_EQ(device.GetState(), row.state);
    EXPECT_EQ(Slept(), row.sleptMs);
    EXPECT_TRUE(log.entries.empty());
}

// The wait after a loss is 200 ms while the engine runs and 100 ms while it is suspended. Failures
// other than a loss leave the device operational and cost no time.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevicePresentTest,
    testing::Values(PresentCase{"Shown", Result::Ok, false, kDeviceOperational, 0},
                    PresentCase{"LostWhileRunning", Result::DeviceLost, false, kDeviceLostTryReset, 200},
                    PresentCase{"LostWhileSuspended", Result::DeviceLost, true, kDeviceLostTryReset, 100},
                    PresentCase{"OtherFailureIsIgnored", Result::InvalidCall, false, kDeviceOperational, 0}),
    [](const testing::TestParamInfo<PresentCase>& info) { return info.param.name; });

using DirectXDeviceTest = D3DDeviceTest;

// Had the native Present been reached, the queued answer would have moved the state to
// kDeviceLostTryReset and caused a wait. The unchanged waiting state and the zero sleep show that
// it was not.
TEST_F(DirectXDeviceTest, LostDeviceDoesNotPresent) {
    ASSERT_TRUE(Initialize());
    device.SetDeviceLost(false);
    script.Queue(Call::Present, Result::DeviceLost);
    device.Present();
    EXPECT_EQ(device.GetState(), kDeviceLostWaiting);
    EXPECT_EQ(Slept(), 0u);
}

// A loss can also surface between frames. The caller gets null for the buffer, and the device is
// left in the state from which BeginFrame tries a reset.
TEST_F(DirectXDeviceTest, ResourceCreationFindingTheDeviceLostMarksItForReset) {
    ASSERT_TRUE(Initialize());
    script.Queue(Call::CreateResource, Result::DeviceLost);
    EXPECT_EQ(device.CreateDynamicIndexBuffer(nullptr, 6, false), nullptr);
    EXPECT_EQ(device.GetState(), kDeviceLostTryReset);
}

TEST_F(DirectXDeviceTest, ResetDeviceTellsSubscribersOfTheLossBeforeResetting) {
    ASSERT_TRUE(Initialize());
    // A live default-pool buffer makes the native reset fail unless it is released first.
    auto buffer = device.CreateDynamicVertexBuffer(nullptr, 4, 28, kQuadVertexFormat, false);
    // Without a live buffer the reset would succeed whatever the order of release and reset, and
    // the test would prove nothing.
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(device.ResetDevice(false));
    EXPECT_EQ(log.entries, kResetOnce);
    EXPECT_EQ(device.GetState(), kDeviceOperational);
}

// Subscribers have already released their resources when the native reset fails, so "lost" stands
// alone: "reset" and "finished" follow only a reset that worked.
TEST_F(DirectXDeviceTest, ResetDeviceReportsAFailedReset) {
    ASSERT_TRUE(Initialize());
    script.Queue(Call::Reset, Result::DeviceLost);
    EXPECT_FALSE(device.ResetDevice(false));
    EXPECT_EQ(device.GetState(), kDeviceLostTryReset);
    EXPECT_EQ(log.entries, Strings{"lost"});
}

// The refusal comes before the loss notification, so subscribers keep their resources and the open
// frame can still be ended.
TEST_F(DirectXDeviceTest, ResetDeviceIsRefusedInsideAFrame) {
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(device.BeginFrame());
    EXPECT_FALSE(device.ResetDevice(false));
    device.EndFrame();
    EXPECT_TRUE(log.entries.empty());
}

// Success here does not mean that resources are back: with true the device resets and becomes
// operational, but neither "reset" nor "finished" is sent.
TEST_F(DirectXDeviceTest, LockableResetReleasesResourcesWithoutRestoringThem) {
    ASSERT_TRUE(Initialize());
    EXPECT_TRUE(device.ResetDevice(true));
    EXPECT_EQ(log.entries, Strings{"lost"});
    EXPECT_EQ(device.GetState(), kDeviceOperational);
}

// BeginFrame opens the scene before it clears. Direct3D refuses a second BeginScene while one is
// open, so a failed clear has to close the scene itself; the caller does not call EndFrame after a
// false BeginFrame.
TEST_F(DirectXDeviceTest, FailedClearEndsTheSceneSoTheNextFrameCanBegin) {
    ASSERT_TRUE(Initialize());
    script.Queue(Call::Clear, Result::InvalidCall);
    EXPECT_FALSE(device.BeginFrame());
    EXPECT_TRUE(device.BeginFrame());
    device.EndFrame();
}

TEST_F(DirectXDeviceTest, FullscreenSwitchesResetAndTellListeners) {
    ASSERT_TRUE(Initialize());
    // The device is windowed already, so there is nothing to switch. False here means that no
    // reset took place, not that one failed.
    EXPECT_FALSE(device.SetFullscreen(false));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(device.IsWindowed());

    EXPECT_TRUE(device.SetFullscreen(true));
    EXPECT_FALSE(device.IsWindowed());
    EXPECT_FALSE(device.IsResetting());
    EXPECT_EQ(log.entries, kResetOnce);
    // Asking for full screen again resets all the same.
    EXPECT_TRUE(device.SetFullscreen(true));
    EXPECT_TRUE(device.SetFullscreen(false));
    EXPECT_TRUE(device.IsWindowed());
    // One full set of events for each successful switch: to full screen, to full screen again, and
    // back to the window, nine entries in all.
    Strings threeResets;
    for (int reset = 0; reset < 3; ++reset) threeResets.insert(threeResets.end(), kResetOnce.begin(), kResetOnce.end());
    EXPECT_EQ(log.entries, threeResets);
}

// The same driver error found by BeginFrame's own reset leads to a rebuild that draws in the next
// frame. After a failed switch the state is kDeviceLostTryReset instead, so the first BeginFrame
// only restores the device and the second one draws. The resetting flag must be cleared on this
// path too.
TEST_F(DirectXDeviceTest, FailedFullscreenSwitchLeavesTheDeviceToRecover) {
    ASSERT_TRUE(Initialize());
    script.Queue(Call::Reset, Result::DriverInternalError);
    EXPECT_FALSE(device.SetFullscreen(true));
    EXPECT_EQ(device.GetState(), kDeviceLostTryReset);
    EXPECT_FALSE(device.IsResetting());
    EXPECT_FALSE(device.BeginFrame());
    EXPECT_TRUE(device.BeginFrame());
    device.EndFrame();
}

// Setting the value the device already has is free; a real change costs one complete reset with
// all its notifications.
TEST_F(DirectXDeviceTest, WidescreenChangeResetsOnlyWhenItChanges) {
    ASSERT_TRUE(Initialize());
    device.SetWidescreen(false);
    EXPECT_TRUE(log.entries.empty());
    device.SetWidescreen(true);
    EXPECT_TRUE(device.IsWidescreen());
    EXPECT_EQ(log.entries, kResetOnce);
}

TEST_F(DirectXDeviceTest, ReadyOnlyWhileOperationalAndUsable) {
    EXPECT_FALSE(device.IsReady());
    ASSERT_TRUE(Initialize());
    EXPECT_TRUE(device.IsReady());
    // The device's own state is still operational here, so a false answer shows that IsReady also
    // asks the native device.
    script.Queue(Call::TestCooperativeLevel, Result::DeviceLost);
    EXPECT_FALSE(device.IsReady());
    device.SetDeviceLost(false);
    // No answer is queued any more, so this time it is the device's own waiting state that makes
    // it not ready.
    EXPECT_FALSE(device.IsReady());
    EXPECT_TRUE(device.IsDeviceLost());
    EXPECT_FALSE(device.IsDeviceOk());
}

TEST_F(DirectXDeviceTest, MissingRuntimeFailsWithoutAMessage) {
    // Set before Initialize, the call that needs the runtime. The failure is reported by the
    // return value, with nothing written to stderr.
    script.runtimeMissing = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(device.Initialize(nullptr, false, false, true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(device.IsInitialized());
}

TEST(RendererOnDirectXTest, FramesDrawAgainOnceTheLostDeviceIsReset) {
    Platform::D3D9::Testing::ScopedScript scripted;
    scripted.script->adapters = {D3D9::AdapterInfo{}};
    Platform::ManualClock clock;
    auto owned = std::make_unique<DirectXDevice>();
    ASSERT_TRUE(owned->Initialize(nullptr, false, false, true));
    // Taken before ownership moves to the renderer. The object itself stays where it is, so the
    // reference holds as long as the renderer keeps the device.
    DirectXDevice& device = *owned;
    Renderer renderer;
    ASSERT_TRUE(renderer.Initialize(std::move(owned), nullptr));
    const auto drawFrame = [&](uint32_t color) {
        if (!renderer.BeginFrame()) return false;
        RenderMaterial material;
        material.SetKind(eMaterialNoTexture);
        Matrix3 box;
        Renderer::MakeRectTransform(0, 0, 8, 8, box);
        renderer.DrawQuad(material, box, RectF(0, 0, 1, 1), color, true);
        renderer.EndFrame();
        return true;
    };
    ASSERT_TRUE(drawFrame(0xFFFF0000));
    // The loss is met inside drawFrame, which still returns true because its BeginFrame had
    // succeeded. The next BeginFrame resets the device and skips the frame, and the one after it
    // draws.
    scripted.script->Queue(Call::Present, Result::DeviceLost);
    ASSERT_TRUE(drawFrame(0xFF00FF00));
    EXPECT_TRUE(device.IsDeviceLost());
    EXPECT_FALSE(renderer.BeginFrame());
    ASSERT_TRUE(drawFrame(0xFF0000FF));
    // Pixel (2, 2) lies inside the 8 by 8 box. Blue is the colour of the last frame, so neither
    // the red nor the green frame can pass for it.
    EXPECT_EQ(ReadBackBuffer(device).At(2, 2), 0xFF0000FFu);
}

// The stop's text comes from the program's string table.
class DirectXDeviceDeathTest : public D3DDeviceTest {
protected:
    // The threadsafe style starts the test program afresh for the child process and runs the test
    // there from its beginning. Registering the strings in the constructor gives the child the
    // text that is matched.
    DirectXDeviceDeathTest() {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        RegisterProgramStrings();
    }
};

// Creation stops the program within the call itself, so there is no null result for the caller to
// handle.
TEST_F(DirectXDeviceDeathTest, RunningOutOfVideoMemoryWhileCreatingStopsTheProgram) {
    ASSERT_TRUE(Initialize());
    script.Queue(Call::CreateResource, Result::OutOfVideoMemory);
    EXPECT_EXIT(device.CreateRenderTarget(nullptr, 64, 64, true), testing::ExitedWithCode(kVideoMemoryExitCode),
                "Not enough available video memory");
}

// A reset only records the shortage and returns false, which is why it can run outside
// EXPECT_EXIT. The program stops when the next frame begins.
TEST_F(DirectXDeviceDeathTest, RunningOutOfVideoMemoryWhileResettingStopsTheProgramAtTheNextFrame) {
    ASSERT_TRUE(Initialize());
    script.Queue(Call::Reset, Result::OutOfVideoMemory);
    EXPECT_FALSE(device.ResetDevice(false));
    EXPECT_EQ(device.GetState(), kDeviceOutOfVideoMemory);
    EXPECT_EXIT(device.BeginFrame(), testing::ExitedWithCode(kVideoMemoryExitCode),
                "Not enough available video memory");
}

}  // namespace
}  // namespace TarnEngine::Testing
