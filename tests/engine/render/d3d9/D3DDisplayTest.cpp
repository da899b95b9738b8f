// The Direct3D device's display choices: the back buffer's size with the
// widescreen side bars, the adapter it is made on, and what it falls back to.

#include "D3DTestSupport.h"

#include "engine/render/d3d9/D3DDisplay.h"
#include "game/core/ProgramStrings.h"

namespace TarnEngine::Testing {
namespace {

namespace D3D9 = Platform::D3D9;
using D3D9::AdapterInfo;
using D3D9::Call;
using D3D9::DeviceType;
using D3D9::Result;
using D3D9::Testing::Com;

// The display's size and the two switches go in; the remaining numbers are the expected back
// buffer, the left bar's width and the scale of the layout.
struct LayoutCase {
    const char* name;
    bool fullscreen;
    bool widescreen;
    int displayWidth, displayHeight;
    int width, height, offsetX;
    float scale;
};

class BackBufferLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(BackBufferLayoutTest, SideBarsOnlyForWideFullScreenDisplays) {
    const LayoutCase& row = GetParam();
    const BackBufferLayout layout =
        ComputeBackBufferLayout(1024, 768, row.fullscreen, row.widescreen, row.displayWidth, row.displayHeight);
    EXPECT_EQ(layout.width, row.width);
    EXPECT_EQ(layout.height, row.height);
    EXPECT_EQ(layout.offsetX, row.offsetX);
    EXPECT_FLOAT_EQ(layout.scale, row.scale);
    // Bars are expected exactly where the width differs from the layout's 1024. This shortcut
    // holds for the rows below, so a new row with a 1024-wide display and bars would need its own
    // field.
    EXPECT_EQ(layout.sideBars, row.width != 1024);
}

// The scale is display height over 768 and the offset is half of the columns left over. For
// 1920x1080 that is 1.40625, a layout 1440 wide, and (1920 - 1440) / 2 = 240. Rows that keep the
// layout expect 1024x768, offset 0 and scale 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackBufferLayoutTest,
    testing::Values(LayoutCase{"Display16By9", true, true, 1920, 1080, 1920, 1080, 240, 1.40625f},
                    LayoutCase{"Display16By10", true, true, 1680, 1050, 1680, 1050, 140, 1.3671875f},
                    // 1024 * 1024 / 768 = 1365.33 columns of layout: the offset truncates.
                    LayoutCase{"AspectOfExactlyOneAndAHalf", true, true, 1536, 1024, 1536, 1024, 85, 4.0f / 3.0f},
                    LayoutCase{"Display5By4KeepsTheLayout", true, true, 1280, 1024, 1024, 768, 0, 1.0f},
                    LayoutCase{"WindowedKeepsTheLayout", false, true, 1920, 1080, 1024, 768, 0, 1.0f},
                    LayoutCase{"WidescreenOffKeepsTheLayout", true, false, 1920, 1080, 1024, 768, 0, 1.0f},
                    LayoutCase{"DisplayLowerThanTheLayout", true, true, 1400, 700, 1024, 768, 0, 1.0f}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(WidescreenDeviceTest, FullScreenOnAWideDisplayPlacesTheLayoutBetweenBars) {
    D3D9::Testing::ScopedScript scripted;
    AdapterInfo adapter;
    adapter.displayMode = {1920, 1080, 60, D3D9::Format::X8R8G8B8};
    scripted.script->adapters = {adapter};
    DirectXDevice device;
    // Starts in a window with widescreen allowed, so the bars must not appear until the switch to
    // full screen.
    ASSERT_TRUE(device.Initialize(nullptr, false, true, true));
    int width = 0, height = 0;
    device.GetResolution(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(device.GetViewportOffsetX(), 0);

    ASSERT_TRUE(device.SetFullscreen(true));
    device.GetResolution(width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(device.GetViewportOffsetX(), 240);
    EXPECT_EQ(device.GetViewportOffsetY(), 0);
    EXPECT_FLOAT_EQ(device.GetViewportScale(), 1.40625f);
    device.GetDisplaySize(width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);

    // Turning widescreen off while in full screen takes effect at once: the back buffer returns to
    // the plain layout without another call to SetFullscreen.
    device.SetWidescreen(false);
    device.GetResolution(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(device.GetViewportOffsetX(), 0);
    EXPECT_FLOAT_EQ(device.GetViewportScale(), 1.0f);
}

// ---- Adapter selection ----

AdapterInfo Adapter(uint64_t id, D3D9::MonitorHandle monitor = 0, std::vector<DeviceType> types = {DeviceType::Hal},
                    uint32_t devCaps = D3D9::DevCaps::HwTransformAndLight, uint32_t maxTexture = 2048) {
    // The defaults describe an adapter that can be chosen, on monitor 0 with a hardware device and
    // 2048-pixel textures, so each case states only what sets it apart.
    AdapterInfo adapter;
    adapter.identifier.description = "adapter " + std::to_string(id);
    // Earlier failures are passed as identifiers, so two adapters in one case need different ids
    // or excluding one would exclude both.
    adapter.identifier.deviceIdentifier = id;
    adapter.monitor = monitor;
    adapter.deviceTypes = std::move(types);
    adapter.devCaps = devCaps;
    adapter.maxTextureWidth = adapter.maxTextureHeight = maxTexture;
    return adapter;
}

struct SelectionCase {
    const char* name;
    std::vector<AdapterInfo> adapters;
    std::vector<uint64_t> failed;  // identifiers of adapters that failed before
    // A position in the adapters list counted from 0, not an identifier: with ids 1 and 2, a value
    // of 1 means the adapter with id 2.
    int chosen;                    // -1: none
};

class AdapterSelectionTest : public testing::TestWithParam<SelectionCase> {};

TEST_P(AdapterSelectionTest, ChoosesTheBestUsableAdapterOnTheMonitor) {
    const SelectionCase& row = GetParam();
    D3D9::Testing::ScopedScript scripted;
    scripted.script->adapters = row.adapters;
    Com<D3D9::IDirect3D9> direct3D(D3D9::Direct3DCreate9(D3D9::kSdkVersion));
    std::vector<D3D9::AdapterIdentifier> failed;
    // Made by the same helper as the adapters, so the description agrees as well as the id and the
    // match does not depend on which fields are compared.
    for (uint64_t id : row.failed) failed.push_back(Adapter(id).identifier);
    // The 0 is the monitor the device is wanted on; adapters on monitor 1 are passed over even
    // when nothing else is left.
    const std::optional<AdapterChoice> choice = SelectAdapter(*direct3D.Get(), 0, failed);
    EXPECT_EQ(choice ? static_cast<int>(choice->adapter) : -1, row.chosen);
}

constexpr uint32_t kNoTnL = 0;

// A hardware device outranks a reference one, then hardware transform decides, then list order.
// Monitor, texture size and earlier failure are requirements, not preferences: a hardware adapter
// limited to 512 loses to a reference adapter with 2048.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdapterSelectionTest,
    testing::Values(
        SelectionCase{"HalBeforeReference", {Adapter(1, 0, {DeviceType::Ref}), Adapter(2)}, {}, 1},
        SelectionCase{"ReferenceWhenNoHal", {Adapter(1, 0, {DeviceType::Ref})}, {}, 0},
        SelectionCase{"HardwareTransformFirst", {Adapter(1, 0, {DeviceType::Hal}, kNoTnL), Adapter(2)}, {}, 1},
        SelectionCase{"AdapterOrderAmongEquals", {Adapter(1), Adapter(2)}, {}, 0},
        SelectionCase{"OtherMonitorSkipped", {Adapter(1, 1), Adapter(2, 0)}, {}, 1},
        SelectionCase{"SmallTexturesSkipped",
                      {Adapter(1, 0, {DeviceType::Hal}, D3D9::DevCaps::HwTransformAndLight, 512),
                       Adapter(2, 0, {DeviceType::Ref})},
                      {}, 1},
        SelectionCase{"FailedAdapterSkipped", {Adapter(1), Adapter(2)}, {1}, 1},
        SelectionCase{"NoneOnTheMonitor", {Adapter(1, 1)}, {}, -1},
        SelectionCase{"NoneLeftAfterFailures", {Adapter(1), Adapter(2)}, {1, 2}, -1},
        SelectionCase{"NoCapabilitiesToRead", {Adapter(1, 0, {})}, {}, -1}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

class DeviceCreationTest : public D3DDeviceTest {};

TEST_F(DeviceCreationTest, FailedCreationFallsBackToTheNextAdapter) {
    script.adapters = {Adapter(1), Adapter(2)};
    // The second adapter gets a display size of its own, which is how the test sees where the
    // device was finally made.
    script.adapters[1].displayMode = {1920, 1080, 60, D3D9::Format::X8R8G8B8};
    // A single failure is queued, so the attempt on the first adapter uses it up and the next one
    // succeeds.
    script.Queue(Call::CreateDevice, Result::NotAvailable);
    ASSERT_TRUE(Initialize());
    int width = 0, height = 0;
    device.GetDisplaySize(width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
}

TEST_F(DeviceCreationTest, FailingOnEveryAdapterTriesEachOnceAndSaysSo) {
    script.adapters = {Adapter(1), Adapter(2)};
    // One failure more than there are adapters. The one left over at the end shows that creation
    // was tried exactly twice, once per adapter and with no retry.
    script.Queue(Call::CreateDevice, Result::NotAvailable, 3);
    RegisterProgramStrings();
    // Capturing has to begin before Initialize, because the message is written during that call.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Initialize());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Critical Error: We are unable to find a way to display"),
              std::string::npos);
    EXPECT_FALSE(device.IsInitialized());
    // Taking the leftover result empties the queue, so the next Take must find nothing; a second
    // leftover would mean that an adapter was skipped.
    EXPECT_EQ(script.Take(Call::CreateDevice), Result::NotAvailable);
    EXPECT_EQ(script.Take(Call::CreateDevice), std::nullopt);
}

TEST_F(DeviceCreationTest, AdapterWithoutAFullScreenFormatIsPassedOver) {
    AdapterInfo none = Adapter(1);
    // With this as its only texture format, the first adapter offers nothing usable in full
    // screen. It is rejected without a scripted creation failure, and the 1920-wide display of the
    // second identifies the winner.
    none.textureFormats = {D3D9::Format::X8R8G8B8};
    script.adapters = {none, Adapter(2)};
    script.adapters[1].displayMode = {1920, 1080, 60, D3D9::Format::X8R8G8B8};
    ASSERT_TRUE(Initialize());
    int width = 0, height = 0;
    device.GetDisplaySize(width, height);
    EXPECT_EQ(width, 1920);
}

TEST_F(DeviceCreationTest, SixteenBitDisplayGivesASixteenBitBackBuffer) {
    AdapterInfo adapter = Adapter(1);
    adapter.displayMode.format = D3D9::Format::R5G6B5;
    // Only the 16-bit format is offered for display, so the switch to full screen has no 32-bit
    // mode to move to and must keep the depth used in the window.
    adapter.displayFormats = {D3D9::Format::R5G6B5};
    adapter.textureFormats = {D3D9::Format::A8R8G8B8, D3D9::Format::R5G6B5};
    script.adapters = {adapter};
    ASSERT_TRUE(Initialize());
    EXPECT_TRUE(device.IsSixteenBit());
    ASSERT_TRUE(device.SetFullscreen(true));
    EXPECT_TRUE(device.IsSixteenBit());
}

TEST_F(DeviceCreationTest, SquareTexturesAreRequiredWhenTheAdapterSaysSo) {
    AdapterInfo adapter = Adapter(1);
    adapter.textureCaps = D3D9::TextureCaps::SquareOnly;
    script.adapters = {adapter};
    ASSERT_TRUE(Initialize());
    EXPECT_TRUE(device.RequiresSquareTextures());
}

TEST_F(DeviceCreationTest, CheckMonitorWithoutAWindowKeepsTheDevice) {
    ASSERT_TRUE(Initialize());
    // With no window there is no monitor to compare with, so the check reports success and leaves
    // the device operational.
    EXPECT_TRUE(device.CheckMonitor());
    EXPECT_EQ(device.GetState(), kDeviceOperational);
}

}  // namespace
}  // namespace TarnEngine::Testing
