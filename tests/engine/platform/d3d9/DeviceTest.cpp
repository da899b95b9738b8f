/*
 * Checks a Direct3D 9 style implementation by driving its interfaces and comparing result codes,
 * reported state and pixels. The factory, called d3d here, describes adapters and makes devices; a
 * device makes textures, surfaces and buffers, whose reference counts decide when they die and
 * whether Reset may run. A script supplies adapter descriptions, thread counts and queued results,
 * so a test can provoke failures such as a lost device on a chosen call. Script changes that a
 * factory or device must see are made before it is created. Tests on the DeviceTest fixture start
 * with a working device, while those that present to an SDL window build their own and drop it
 * before the window.
 */
#include "TestSupport.h"

#include "engine/platform/Window.h"

#include <SDL.h>

#include <array>
#include <functional>

using namespace TarnEngine::Platform::D3D9;
using namespace TarnEngine::Platform::D3D9::Testing;

namespace {

// Takes over the reference that a Create or Get call has just handed out, without adding another.
// If it did add one, held.Reset() in the reset test below would leave a count behind and the
// second device Reset would still be refused. The common IUnknown type lets textures, surfaces and
// buffers go through one table.
template <class T>
Com<IUnknown> Own(T* object) {
    return Com<IUnknown>(object);
}

// The braces in the return hold two pointers to int, which cannot become uint8_t elements, so the
// vector's iterator-range constructor is chosen and converts each int to a byte. Values are
// expected to lie between 0 and 255; 256 would turn into 0.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

// A device on the window that presents without waiting; `params` takes what creating it completed.
Com<IDirect3DDevice9> WindowDevice(SDL_Window* window, PresentParameters& params) {
    // This factory reference ends with the function, so the returned device has to go on working
    // after its creator's last outside reference is gone.
    Com<IDirect3D9> d3d(Direct3DCreate9(kSdkVersion));
    params.deviceWindow = window;
    params.presentationInterval = PresentInterval::Immediate;
    Com<IDirect3DDevice9> device;
    // Any failure comes back as an empty pointer with the result code dropped, so callers assert
    // on the device before they use it.
    if (d3d->CreateDevice(0, DeviceType::Hal, window, 0, &params, device.Put()) != Result::Ok) return {};
    return device;
}

}  // namespace

// ---- Factory and adapters ----

TEST(Direct3DTest, OnlyTheKnownSdkVersionMakesAFactory) {
    ScopedScript scripted;
    // A version that differs by only one is refused with a null pointer, not with a factory that
    // fails later.
    EXPECT_EQ(Direct3DCreate9(kSdkVersion - 1), nullptr);
    Com<IDirect3D9> d3d(Direct3DCreate9(kSdkVersion));
    EXPECT_TRUE(d3d);
}

TEST(Direct3DTest, ReportsTheScriptedAdapters) {
    // Both adapters are put into the script before the factory is made, so the factory reports
    // these and not the displays of the machine running the test.
    ScopedScript scripted;
    AdapterInfo first;
    first.identifier.description = "first";
    first.identifier.deviceIdentifier = 1;
    first.displayMode = {1680, 1050, 60, Format::X8R8G8B8};
    AdapterInfo second;
    second.identifier.description = "second";
    second.identifier.deviceIdentifier = 2;
    second.monitor = 1;
    // The second adapter offers the reference type alone. That is why the same capability query
    // further down fails for Hal and succeeds for Ref.
    second.deviceTypes = {DeviceType::Ref};
    second.devCaps = 0;
    second.textureCaps = TextureCaps::SquareOnly;
    second.maxTextureWidth = second.maxTextureHeight = 512;
    scripted.script->adapters = {first, second};
    Com<IDirect3D9> d3d(Direct3DCreate9(kSdkVersion));

    ASSERT_EQ(d3d->GetAdapterCount(), 2u);
    EXPECT_EQ(d3d->GetAdapterMonitor(1), 1);
    // Two adapters have the indices 0 and 1, so index 2 is the first one out of range. The monitor
    // query has no result code and answers with a marker value, whereas the identifier query
    // reports InvalidCall.
    EXPECT_EQ(d3d->GetAdapterMonitor(2), kNoMonitor);
    AdapterIdentifier identifier;
    ASSERT_EQ(d3d->GetAdapterIdentifier(1, &identifier), Result::Ok);
    EXPECT_EQ(identifier, second.identifier);
    EXPECT_EQ(d3d->GetAdapterIdentifier(2, &identifier), Result::InvalidCall);
    DisplayMode mode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), Result::Ok);
    EXPECT_EQ(mode.width, 1680u);
    EXPECT_EQ(mode.height, 1050u);
    Caps caps;
    // NotAvailable means that the adapter exists but lacks this device type; InvalidCall, as
    // above, means that there is no such adapter.
    EXPECT_EQ(d3d->GetDeviceCaps(1, DeviceType::Hal, &caps), Result::NotAvailable);
    ASSERT_EQ(d3d->GetDeviceCaps(1, DeviceType::Ref, &caps), Result::Ok);
    EXPECT_EQ(caps.textureCaps, TextureCaps::SquareOnly);
    EXPECT_EQ(caps.maxTextureWidth, 512u);
    ASSERT_EQ(d3d->GetDeviceCaps(0, DeviceType::Hal, &caps), Result::Ok);
    // The first adapter never had its devCaps set, so this relies on a default AdapterInfo
    // claiming hardware transform and lighting. Masking before the comparison lets other
    // capability bits be set without breaking the test.
    EXPECT_EQ(caps.devCaps & DevCaps::HwTransformAndLight, DevCaps::HwTransformAndLight);
}

TEST(Direct3DTest, CheckDeviceFormatAnswersFromTheAdapter) {
    struct Case {
        const char* name;
        DeviceType type;
        Format display;
        uint32_t usage;
        ResourceType resource;
        Format format;
        Result expected;
    };
    // The first row is the accepted baseline. The rows for the 16-bit texture, the display format
    // and the device type each change one value of it, so a refusal can have only that cause. The
    // depth row asks for another usage and resource kind, and shows that depth formats are not
    // looked up among the texture formats.
    const Case cases[] = {
        {"32-bit texture on a 32-bit display", DeviceType::Hal, Format::X8R8G8B8, 0, ResourceType::Texture,
         Format::A8R8G8B8, Result::Ok},
        {"16-bit texture not offered", DeviceType::Hal, Format::X8R8G8B8, 0, ResourceType::Texture, Format::R5G6B5,
         Result::NotAvailable},
        {"display format not offered", DeviceType::Hal, Format::R5G6B5, 0, ResourceType::Texture, Format::A8R8G8B8,
         Result::NotAvailable},
        {"16-bit depth surface", DeviceType::Hal, Format::X8R8G8B8, Usage::DepthStencil, ResourceType::Surface,
         Format::D16, Result::Ok},
        {"device type not offered", DeviceType::Ref, Format::X8R8G8B8, 0, ResourceType::Texture, Format::A8R8G8B8,
         Result::NotAvailable},
    };
    ScopedScript scripted;
    AdapterInfo adapter;
    // Only the texture list is narrowed, to a single format. The display format, device type and
    // depth format that the table counts on come from the defaults of AdapterInfo.
    adapter.textureFormats = {Format::A8R8G8B8};
    scripted.script->adapters = {adapter};
    Com<IDirect3D9> d3d(Direct3DCreate9(kSdkVersion));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d3d->CheckDeviceFormat(0, c.type, c.display, c.usage, c.resource, c.format), c.expected);
    }
}

TEST(Direct3DTest, ScriptDecidesWhetherRuntimeAndFactoryExist) {
    ScopedScript scripted;
    // Compares addresses: loading the runtime yields the very function that the other tests call
    // directly.
    EXPECT_EQ(LoadRuntime(), &Direct3DCreate9);
    // A missing runtime affects LoadRuntime alone. The flag stays set for the rest of the test,
    // yet the direct call at the end still makes a factory.
    scripted.script->runtimeMissing = true;
    EXPECT_EQ(LoadRuntime(), nullptr);
    // A queued result is used up by one call. The first creation fails with it and the next one,
    // with nothing left in the queue, runs normally.
    scripted.script->Queue(Call::CreateDirect3D, Result::NotAvailable);
    EXPECT_EQ(Direct3DCreate9(kSdkVersion), nullptr);
    Com<IDirect3D9> d3d(Direct3DCreate9(kSdkVersion));
    EXPECT_TRUE(d3d);
}

TEST(Direct3DTest, WithoutScriptedAdaptersEveryDisplayHasAHardwareAdapter) {
    // No script is in force here, so the adapters follow the displays SDL or the system reports on
    // this machine. The checks are therefore lower bounds, apart from adapter 0 sitting on monitor
    // 0.
    Com<IDirect3D9> d3d(Direct3DCreate9(kSdkVersion));
    ASSERT_GE(d3d->GetAdapterCount(), 1u);
    Caps caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, DeviceType::Hal, &caps), Result::Ok);
    EXPECT_GE(caps.maxTextureWidth, 1024u);
    EXPECT_EQ(d3d->GetAdapterMonitor(0), 0);
}

// ---- Device creation ----

TEST_F(DeviceTest, CreationRefusesParametersItCannotHonour) {
    // Each row edits parameters that would otherwise be accepted, so the refusal can be put down
    // to that one edit.
    struct Case {
        const char* name;
        std::function<void(PresentParameters&)> change;
    };
    // A width of 0 asks for the window's width, but the loop passes a null window, so there is
    // nothing to take it from.
    const Case cases[] = {
        {"window size without a window", [](PresentParameters& p) { p.backBufferWidth = 0; }},
        {"multisampling", [](PresentParameters& p) { p.multiSampleType = static_cast<MultiSample>(2); }},
        {"depth format", [](PresentParameters& p) { p.autoDepthStencilFormat = Format::A8R8G8B8; }},
        {"full-screen format the display lacks",
         [](PresentParameters& p) {
             // Both values are needed to provoke this refusal: the back buffer format is compared
             // with the display's formats because the device is to go full screen.
             p.windowed = false;
             p.backBufferFormat = Format::R5G6B5;
         }},
        {"larger than the adapter's surfaces", [](PresentParameters& p) { p.backBufferWidth = 9000; }},
        {"four back buffers", [](PresentParameters& p) { p.backBufferCount = 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh parameters for each row, because the edit changes them in place and device
        // creation may fill in values as well. A shared copy would carry one row's fault into the
        // next.
        PresentParameters params = Parameters();
        c.change(params);
        Com<IDirect3DDevice9> device;
        EXPECT_EQ(m_d3d->CreateDevice(0, DeviceType::Hal, nullptr, 0, &params, device.Put()), Result::InvalidCall);
        // A refused creation must leave the output pointer empty, so that a caller testing the
        // pointer and one testing the result reach the same conclusion.
        EXPECT_FALSE(device);
    }
}

TEST_F(DeviceTest, CreationCompletesUnknownValues) {
    PresentParameters params = Parameters(40, 30);
    // Unknown and a count of 0 are requests for a default, not errors. The size is given
    // explicitly, so the checks below tell apart what was completed from what was kept.
    params.backBufferFormat = Format::Unknown;
    params.backBufferCount = 0;
    ASSERT_TRUE(CreateDevice(params));
    Com<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(m_device->GetRenderTarget(0, backBuffer.Put()), Result::Ok);
    SurfaceDesc desc;
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.format, Format::X8R8G8B8);  // the display's format
    EXPECT_EQ(desc.width, 40u);
    EXPECT_EQ(desc.height, 30u);
    // The back buffer presents itself as a render target, which is what lets it be passed back to
    // SetRenderTarget and used as a source for GetRenderTargetData.
    EXPECT_EQ(desc.usage, Usage::RenderTarget);
}

TEST_F(DeviceTest, CreateDeviceFailsAsScriptedThenSucceeds) {
    m_script.Queue(Call::CreateDevice, Result::NotAvailable);
    PresentParameters params = Parameters();
    Com<IDirect3DDevice9> device;
    // The scripted failure is spent here. The identical call on the next line then succeeds, which
    // shows that the parameters were good and that the failure left nothing behind in the factory.
    EXPECT_EQ(m_d3d->CreateDevice(0, DeviceType::Hal, nullptr, 0, &params, device.Put()), Result::NotAvailable);
    EXPECT_EQ(m_d3d->CreateDevice(0, DeviceType::Hal, nullptr, 0, &params, device.Put()), Result::Ok);
    // This refusal is not scripted: the fixture's adapter does not offer the reference type.
    EXPECT_EQ(m_d3d->CreateDevice(0, DeviceType::Ref, nullptr, 0, &params, device.Put()), Result::NotAvailable);
}

// ---- Reset ----

TEST_F(DeviceTest, ResetIsRefusedWhileTheCallerHoldsADefaultPoolObject) {
    // Each function makes or fetches one object and returns the caller's only reference to it, so
    // the loop can release that single reference and try the reset again.
    struct Case {
        const char* name;
        std::function<Com<IUnknown>(IDirect3DDevice9*)> hold;
    };
    const Case cases[] = {
        {"default-pool texture",
         [](IDirect3DDevice9* d) {
             IDirect3DTexture9* t = nullptr;
             d->CreateTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Default, &t);
             return Own(t);
         }},
        {"level of a render-target texture",
         [](IDirect3DDevice9* d) {
             // The texture pointer is dropped when the function returns and only the level is
             // kept. A level alone must therefore block the reset just as its texture would.
             Com<IDirect3DTexture9> t;
             d->CreateTexture(8, 8, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, t.Put());
             IDirect3DSurface9* s = nullptr;
             t->GetSurfaceLevel(0, &s);
             return Own(s);
         }},
        {"dynamic vertex buffer",
         [](IDirect3DDevice9* d) {
             IDirect3DVertexBuffer9* b = nullptr;
             d->CreateVertexBuffer(64, Usage::Dynamic | Usage::WriteOnly, kScreenFvf, Pool::Default, &b);
             return Own(b);
         }},
        {"index buffer",
         [](IDirect3DDevice9* d) {
             IDirect3DIndexBuffer9* b = nullptr;
             d->CreateIndexBuffer(64, 0, Format::Index16, Pool::Default, &b);
             return Own(b);
         }},
        {"depth surface",
         [](IDirect3DDevice9* d) {
             IDirect3DSurface9* s = nullptr;
             d->CreateDepthStencilSurface(8, 8, Format::D16, MultiSample::None, 0, true, &s);
             return Own(s);
         }},
        {"default-pool off-screen surface",
         [](IDirect3DDevice9* d) {
             IDirect3DSurface9* s = nullptr;
             d->CreateOffscreenPlainSurface(8, 8, Format::A8R8G8B8, Pool::Default, &s);
             return Own(s);
         }},
        {"back buffer",
         [](IDirect3DDevice9* d) {
             // This object belongs to the device, and the call only hands out a reference to it.
             // Holding that reference is enough to block a reset, which has to replace the back
             // buffer.
             IDirect3DSurface9* s = nullptr;
             d->GetRenderTarget(0, &s);
             return Own(s);
         }},
        {"automatic depth surface",
         [](IDirect3DDevice9* d) {
             IDirect3DSurface9* s = nullptr;
             d->GetDepthStencilSurface(&s);
             return Own(s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Com<IUnknown> held = c.hold(m_device.Get());
        // If creation failed, the pointer would be empty and the reset would have nothing to be
        // refused for; stopping here keeps that from looking like a fault in Reset.
        ASSERT_TRUE(held);
        PresentParameters params = Parameters();
        EXPECT_EQ(m_device->Reset(&params), Result::InvalidCall);
        // A refused reset is not harmless: a device that worked before now reports that it needs a
        // reset, and it stays so until one succeeds.
        EXPECT_EQ(m_device->TestCooperativeLevel(), Result::DeviceNotReset);
        // Giving up the reference is the only change between the refused reset and the accepted
        // one. The success also returns the device to a working state for the next row.
        held.Reset();
        EXPECT_EQ(m_device->Reset(&params), Result::Ok);
        EXPECT_EQ(m_device->TestCooperativeLevel(), Result::Ok);
    }
}

TEST_F(DeviceTest, ResetKeepsManagedAndSystemMemoryObjectsWithTheirContents) {
    // The four alpha values differ, from 0x00 to 0xFF, so a copy that lost or forced alpha would
    // show up in the comparison after the reset.
    std::vector<uint32_t> texels{0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0};
    Com<IDirect3DTexture9> texture = MakeTexture(2, 2, texels);
    Com<IDirect3DSurface9> surface;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(2, 1, Format::X8R8G8B8, Pool::SystemMem, surface.Put()),
              Result::Ok);
    LockedRect locked;
    ASSERT_EQ(surface->LockRect(&locked, 0), Result::Ok);
    // Eight bytes are the first two texels of four bytes each. The surface is 2 by 1, a single
    // row, so the pitch plays no part in the copy.
    std::memcpy(locked.bits, texels.data(), 8);
    surface->UnlockRect();
    Com<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(m_device->CreateVertexBuffer(4, 0, kScreenFvf, Pool::Managed, buffer.Put()), Result::Ok);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), Result::Ok);
    std::vector<uint8_t> bytes = Bytes({1, 2, 3, 4});
    std::memcpy(data, bytes.data(), 4);
    buffer->Unlock();

    PresentParameters params = Parameters(32, 24);
    // The three objects are still referenced by the test at this point. In the default pool that
    // would have made this call fail; managed and system-memory objects are allowed to stay.
    ASSERT_EQ(m_device->Reset(&params), Result::Ok);

    EXPECT_EQ(ReadTexture(texture.Get()).pixels, texels);
    // The surface and the buffer are locked again instead of reusing the old pointers, since an
    // address obtained from a lock is valid only until the matching unlock.
    ASSERT_EQ(surface->LockRect(&locked, LockFlag::ReadOnly), Result::Ok);
    EXPECT_EQ(std::memcmp(locked.bits, texels.data(), 8), 0);
    surface->UnlockRect();
    ASSERT_EQ(buffer->Lock(0, 0, &data, LockFlag::ReadOnly), Result::Ok);
    EXPECT_EQ(std::memcmp(data, bytes.data(), 4), 0);
    buffer->Unlock();
}

TEST_F(DeviceTest, ResetRestoresDefaultsAndDropsWhatOnlyTheDeviceHeld) {
    // The baseline is taken before anything is created, so the last check can tell whether the
    // reset returned all the memory taken in between.
    uint32_t freeMemory = m_device->GetAvailableTextureMem();
    {
        Com<IDirect3DTexture9> target, sampled;
        ASSERT_EQ(m_device->CreateTexture(16, 16, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default,
                                          target.Put()),
                  Result::Ok);
        ASSERT_EQ(m_device->CreateTexture(16, 16, 1, 0, Format::A8R8G8B8, Pool::Default, sampled.Put()), Result::Ok);
        // The braces end the test's own references to both textures and to this level. From then
        // on only the device's bindings keep them alive, which is the one case where default-pool
        // objects do not stop a reset.
        Com<IDirect3DSurface9> level;
        target->GetSurfaceLevel(0, level.Put());
        ASSERT_EQ(m_device->SetRenderTarget(0, level.Get()), Result::Ok);
        ASSERT_EQ(m_device->SetTexture(0, sampled.Get()), Result::Ok);
    }
    SetStates({{RenderState::AlphaBlendEnable, 1}, {RenderState::CullMode, Cull::None},
               {RenderState::TextureFactor, 0x12345678}, {RenderState::ZEnable, 0}});
    // Null is accepted here and leaves the device without a depth surface, so the depth surface
    // found after the reset must have been put there by the reset.
    ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), Result::Ok);
    // Memory is still lower although the test holds nothing any more, which proves that the
    // device's bindings kept the textures alive.
    EXPECT_LT(m_device->GetAvailableTextureMem(), freeMemory);

    PresentParameters params = Parameters();
    ASSERT_EQ(m_device->Reset(&params), Result::Ok);

    // The first four states were changed above and must return to these values. SrcBlend was not
    // touched, and is listed to check that the reset writes its default too.
    const std::pair<RenderState, uint32_t> defaults[] = {{RenderState::AlphaBlendEnable, 0},
                                                          {RenderState::CullMode, Cull::CCW},
                                                          {RenderState::TextureFactor, 0xFFFFFFFF},
                                                          {RenderState::ZEnable, 1},
                                                          {RenderState::SrcBlend, Blend::One}};
    for (const auto& [state, value] : defaults) {
        uint32_t actual = 0;
        EXPECT_EQ(m_device->GetRenderState(state, &actual), Result::Ok);
        EXPECT_EQ(actual, value) << "render state " << static_cast<int>(state);
    }
    Viewport viewport;
    m_device->GetViewport(&viewport);
    // Binding the 16 by 16 target had shrunk the viewport to that size, so this shows that the
    // reset made it cover the back buffer again.
    EXPECT_EQ(viewport.width, kWidth);
    EXPECT_EQ(viewport.height, kHeight);
    Com<IDirect3DSurface9> target, depth;
    ASSERT_EQ(m_device->GetRenderTarget(0, target.Put()), Result::Ok);
    SurfaceDesc desc;
    target->GetDesc(&desc);
    EXPECT_EQ(desc.width, kWidth);
    EXPECT_EQ(m_device->GetDepthStencilSurface(depth.Put()), Result::Ok);
    // Equality with the baseline means that both textures are gone and that the rebuilt buffers
    // cost no more than the earlier ones.
    EXPECT_EQ(m_device->GetAvailableTextureMem(), freeMemory);
}

TEST_F(DeviceTest, ResetGivesTheBackBufferItsNewSize) {
    // Reset takes the back buffer's size from its parameters, and the viewport must follow without
    // a call to SetViewport.
    PresentParameters params = Parameters(32, 24);
    ASSERT_EQ(m_device->Reset(&params), Result::Ok);
    Com<IDirect3DSurface9> target;
    m_device->GetRenderTarget(0, target.Put());
    SurfaceDesc desc;
    target->GetDesc(&desc);
    EXPECT_EQ(desc.width, 32u);
    EXPECT_EQ(desc.height, 24u);
    Viewport viewport;
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.width, 32u);
    EXPECT_EQ(viewport.height, 24u);
}

TEST_F(DeviceTest, SettingARenderTargetMakesTheViewportCoverIt) {
    // Starts from a partial viewport with an offset, so the checks below cannot pass merely
    // because the old viewport was left alone.
    Viewport part{2, 2, 10, 10, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&part), Result::Ok);
    Com<IDirect3DTexture9> texture;
    m_device->CreateTexture(16, 8, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, texture.Put());
    Com<IDirect3DSurface9> level, backBuffer;
    texture->GetSurfaceLevel(0, level.Put());
    // The back buffer is fetched before it is replaced as target, since GetRenderTarget returns
    // whatever is bound at the time; afterwards it would return the texture's level.
    m_device->GetRenderTarget(0, backBuffer.Put());

    ASSERT_EQ(m_device->SetRenderTarget(0, level.Get()), Result::Ok);
    Viewport viewport;
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.x, 0u);
    EXPECT_EQ(viewport.width, 16u);
    EXPECT_EQ(viewport.height, 8u);
    // x 8 plus width 10 reaches column 18 of a target 16 wide. The rectangle is refused and not
    // clipped to fit.
    Viewport outside{8, 0, 10, 8, 0.0f, 1.0f};
    EXPECT_EQ(m_device->SetViewport(&outside), Result::InvalidCall);

    ASSERT_EQ(m_device->SetRenderTarget(0, backBuffer.Get()), Result::Ok);
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.width, kWidth);
    EXPECT_EQ(viewport.height, kHeight);
    // Slot 0 must have a target, so null is refused here, unlike for the depth surface, which may
    // be removed.
    EXPECT_EQ(m_device->SetRenderTarget(0, nullptr), Result::InvalidCall);
}

// ---- Loss ----

TEST_F(DeviceTest, PresentReportingLossLeavesTheDeviceLostUntilReset) {
    m_script.Queue(Call::Present, Result::DeviceLost);
    EXPECT_EQ(m_device->Present(), Result::DeviceLost);
    // The loss outlasts the call that reported it. The device goes straight to asking for a reset,
    // without a stretch in which TestCooperativeLevel answers DeviceLost.
    EXPECT_EQ(m_device->TestCooperativeLevel(), Result::DeviceNotReset);
    // The queue is empty by now, so this second failure comes from the device's own state and not
    // from the script.
    EXPECT_EQ(m_device->Present(), Result::DeviceLost);
    // A lost device takes drawing calls and draws nothing.
    EXPECT_EQ(m_device->Clear(ClearFlag::Target, 0xFFFFFFFF, 1.0f), Result::Ok);
    EXPECT_EQ(DrawRect(0, 0, 8, 8, 0xFFFFFFFF), Result::Ok);

    PresentParameters params = Parameters();
    ASSERT_EQ(m_device->Reset(&params), Result::Ok);
    EXPECT_EQ(m_device->TestCooperativeLevel(), Result::Ok);
    EXPECT_EQ(m_device->Present(), Result::Ok);
}

TEST_F(DeviceTest, ScriptedAnswersComeInTheOrderQueued) {
    // The last argument is a repeat count: two calls answer DeviceLost and the third reports the
    // real state. That state is DeviceNotReset, so a scripted loss also marks the device as lost.
    m_script.Queue(Call::TestCooperativeLevel, Result::DeviceLost, 2);
    m_script.Queue(Call::Reset, Result::DriverInternalError);
    m_script.Queue(Call::Reset, Result::OutOfVideoMemory);
    // Each kind of call has its own queue, so these entries wait untouched through the resets
    // below. The leading Ok acts as a spacer that aims the failure at the second Present.
    m_script.Queue(Call::Present, Result::Ok);
    m_script.Queue(Call::Present, Result::DeviceLost);
    PresentParameters params = Parameters();

    EXPECT_EQ(m_device->TestCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(m_device->TestCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(m_device->TestCooperativeLevel(), Result::DeviceNotReset);
    EXPECT_EQ(m_device->Reset(&params), Result::DriverInternalError);
    // A reset that failed by script has not repaired anything; the device keeps asking for one
    // until a Reset returns Ok.
    EXPECT_EQ(m_device->TestCooperativeLevel(), Result::DeviceNotReset);
    EXPECT_EQ(m_device->Reset(&params), Result::OutOfVideoMemory);
    EXPECT_EQ(m_device->Reset(&params), Result::Ok);
    EXPECT_EQ(m_device->TestCooperativeLevel(), Result::Ok);
    EXPECT_EQ(m_device->Present(), Result::Ok);  // a queued Ok lets the call run
    EXPECT_EQ(m_device->Present(), Result::DeviceLost);
}

TEST_F(DeviceTest, ResourceCreationFailsAsScripted) {
    // Texture and buffer creation draw from the same queue, so the first entry meets the texture
    // and the second the vertex buffer.
    m_script.Queue(Call::CreateResource, Result::OutOfVideoMemory);
    m_script.Queue(Call::CreateResource, Result::DeviceLost);
    Com<IDirect3DTexture9> texture;
    EXPECT_EQ(m_device->CreateTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.Put()),
              Result::OutOfVideoMemory);
    EXPECT_FALSE(texture);
    // Running out of video memory fails only the one creation. DeviceLost, returned by the buffer
    // creation below, changes the state of the whole device.
    EXPECT_EQ(m_device->TestCooperativeLevel(), Result::Ok);
    Com<IDirect3DVertexBuffer9> buffer;
    EXPECT_EQ(m_device->CreateVertexBuffer(64, 0, kScreenFvf, Pool::Default, buffer.Put()), Result::DeviceLost);
    EXPECT_EQ(m_device->TestCooperativeLevel(), Result::DeviceNotReset);
}

// ---- Scenes, lifetime and locks ----

TEST_F(DeviceTest, DrawingAndPresentingKeepToTheSceneBrackets) {
    std::vector<ScreenVertex> triangle{{0, 0, 0, 1, 0, 0, 0}, {8, 0, 0, 1, 0, 0, 0}, {0, 8, 0, 1, 0, 0, 0}};
    Com<IDirect3DVertexBuffer9> buffer;
    m_device->CreateVertexBuffer(sizeof(ScreenVertex) * 3, 0, kScreenFvf, Pool::Managed, buffer.Put());
    // Format and stream are set up before the first draw, so that draw can be refused only for
    // being outside a scene; the same call succeeds once BeginScene has run.
    m_device->SetFVF(kScreenFvf);
    m_device->SetStreamSource(0, buffer.Get(), 0, sizeof(ScreenVertex));

    EXPECT_EQ(m_device->EndScene(), Result::InvalidCall);
    EXPECT_EQ(m_device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), Result::InvalidCall);
    ASSERT_EQ(m_device->BeginScene(), Result::Ok);
    EXPECT_EQ(m_device->BeginScene(), Result::InvalidCall);
    EXPECT_EQ(m_device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), Result::Ok);
    // Presenting is refused while a scene is open, and the refusal does not close it: EndScene
    // still succeeds on the next line.
    EXPECT_EQ(m_device->Present(), Result::InvalidCall);
    EXPECT_EQ(m_device->EndScene(), Result::Ok);
    EXPECT_EQ(m_device->Present(), Result::Ok);
}

TEST_F(DeviceTest, DrawsThatWouldReadBeyondTheirBuffersAreRefused) {
    // Four vertices allow the indices 0 to 3 and one whole triangle of a list, which sets the
    // limits for the draws below.
    std::vector<ScreenVertex> quad(4, ScreenVertex{0, 0, 0, 1, 0xFFFFFFFF, 0, 0});
    // Index 4 would name a fifth vertex. The index values themselves must be checked for this,
    // since the number of indices is right for one triangle.
    EXPECT_EQ(Draw(PrimitiveType::TriangleList, kScreenFvf, quad, 1, {0, 1, 4}), Result::InvalidCall);
    // Two triangles of a list take 2 * 3 = 6 vertices and only four exist. A fan would need just 2
    // + 2 = 4, which is why the last draw, with the same vertices, is accepted.
    EXPECT_EQ(Draw(PrimitiveType::TriangleList, kScreenFvf, quad, 2), Result::InvalidCall);
    // The two position flags contradict each other, as a vertex position is either still to be
    // transformed or already in screen space.
    EXPECT_EQ(Draw(PrimitiveType::TriangleList, Fvf::Xyz | Fvf::XyzRhw, quad, 1), Result::InvalidCall);
    EXPECT_EQ(Draw(PrimitiveType::TriangleList, kScreenFvf | 0x10, quad, 1), Result::InvalidCall);
    // These vertices hold five values where ScreenVertex holds seven, so reading them by the
    // screen format would run beyond each one, and beyond the buffer at the last.
    std::vector<MeshVertex> small(3, MeshVertex{0, 0, 0, 0, 0});
    EXPECT_EQ(Draw(PrimitiveType::TriangleList, kScreenFvf, small, 1), Result::InvalidCall);
    EXPECT_EQ(Draw(PrimitiveType::TriangleFan, kScreenFvf, quad, 2, {0, 1, 2, 3}), Result::Ok);
}

TEST_F(DeviceTest, LevelSurfaceSharesItsTexturesReferences) {
    // Raw pointers are used on purpose, because the test reads the counts that Release returns; a
    // wrapper would release on its own and hide them.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
    FillLevel(texture, 2, 2, {1, 2, 3, 4});
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), Result::Ok);
    // Creation and GetSurfaceLevel made two references on one shared count, so giving up the
    // texture's leaves 1. The texture pointer must not be used after this, even though the object
    // still exists.
    EXPECT_EQ(texture->Release(), 1u);  // the level's reference keeps the texture
    LockedRect locked;
    ASSERT_EQ(level->LockRect(&locked, LockFlag::ReadOnly), Result::Ok);
    // Index 3 is the second texel of the second row, assuming rows follow each other without
    // padding: 2 texels of 4 bytes make a pitch of 8.
    EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[3], 4u);
    level->UnlockRect();
    // Returning 0 shows that this was the last reference, so texture and level end together.
    EXPECT_EQ(level->Release(), 0u);
}

TEST_F(DeviceTest, ResourcesOutliveTheLastReferenceToTheirDevice) {
    Com<IDirect3DTexture9> texture = MakeTexture(2, 2, {1, 2, 3, 4});
    // The count rises to 2, so it was 1 while a texture existed: a resource adds nothing to the
    // count the caller sees. The matching Release restores it, making the Reset below drop the
    // last reference.
    EXPECT_EQ(m_device.Get()->AddRef(), 2u);
    EXPECT_EQ(m_device.Get()->Release(), 1u);
    m_device.Reset();
    // Reading goes through the texture alone and must need nothing from the device released above.
    EXPECT_EQ(ReadTexture(texture.Get()).pixels, (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST_F(DeviceTest, OnlyLockableSurfacesLock) {
    struct Case {
        const char* name;
        std::function<Com<IDirect3DSurface9>(IDirect3DDevice9*)> make;
        Result expected;
    };
    // Builds a maker for one table row. Usage and pool are captured by value because the inner
    // function runs in the loop, long after these parameters have ended. The surface it returns
    // keeps its texture alive by itself.
    auto level = [](uint32_t usage, Pool pool) {
        return [usage, pool](IDirect3DDevice9* d) {
            Com<IDirect3DTexture9> t;
            d->CreateTexture(4, 4, 1, usage, Format::A8R8G8B8, pool, t.Put());
            Com<IDirect3DSurface9> s;
            t->GetSurfaceLevel(0, s.Put());
            return s;
        };
    };
    // The two plain default-pool rows differ only in Usage::Dynamic, so that flag is what makes
    // such a texture lockable. The back buffer row holds for the fixture's parameters; a device
    // flag can change it, as the next test shows.
    const Case cases[] = {
        {"managed texture", level(0, Pool::Managed), Result::Ok},
        {"dynamic default-pool texture", level(Usage::Dynamic, Pool::Default), Result::Ok},
        {"system-memory texture", level(0, Pool::SystemMem), Result::Ok},
        {"default-pool texture", level(0, Pool::Default), Result::InvalidCall},
        {"render-target texture", level(Usage::RenderTarget, Pool::Default), Result::InvalidCall},
        {"depth surface",
         [](IDirect3DDevice9* d) {
             Com<IDirect3DSurface9> s;
             d->CreateDepthStencilSurface(4, 4, Format::D16, MultiSample::None, 0, true, s.Put());
             return s;
         },
         Result::InvalidCall},
        {"back buffer",
         [](IDirect3DDevice9* d) {
             Com<IDirect3DSurface9> s;
             d->GetRenderTarget(0, s.Put());
             return s;
         },
         Result::InvalidCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Com<IDirect3DSurface9> surface = c.make(m_device.Get());
        ASSERT_TRUE(surface);
        LockedRect locked;
        EXPECT_EQ(surface->LockRect(&locked, 0), c.expected);
        if (c.expected == Result::Ok) {
            // Locks do not nest, and the refused second lock must not disturb the first: a single
            // unlock still succeeds.
            EXPECT_EQ(surface->LockRect(&locked, 0), Result::InvalidCall);  // locked already
            EXPECT_EQ(surface->UnlockRect(), Result::Ok);
        }
        // By now nothing is locked in either case, because the lock was refused or has been
        // undone. An unlock without a lock is an error and not a no-op.
        EXPECT_EQ(surface->UnlockRect(), Result::InvalidCall);
    }
}

TEST_F(DeviceTest, ALockableBackBufferLocks) {
    PresentParameters params = Parameters();
    // Lockability is settled when the device is created, so the fixture's device is replaced with
    // one made with this flag.
    params.flags = PresentFlag::LockableBackBuffer;
    ASSERT_TRUE(CreateDevice(params));
    ASSERT_EQ(m_device->Clear(ClearFlag::Target, 0xFF112233, 1.0f), Result::Ok);
    Com<IDirect3DSurface9> backBuffer;
    m_device->GetRenderTarget(0, backBuffer.Put());
    LockedRect locked;
    ASSERT_EQ(backBuffer->LockRect(&locked, LockFlag::ReadOnly), Result::Ok);
    EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[0], 0xFF112233u);  // queued clears have run
    backBuffer->UnlockRect();
}

TEST_F(DeviceTest, DiscardingADynamicBufferGivesUpItsContents) {
    Com<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(m_device->CreateVertexBuffer(4, Usage::Dynamic, kScreenFvf, Pool::Default, buffer.Put()), Result::Ok);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), Result::Ok);
    std::memcpy(data, Bytes({1, 2, 3, 4}).data(), 4);
    buffer->Unlock();
    // The arguments are offset and size in bytes, and the returned pointer already includes the
    // offset. With the bytes 1, 2, 3, 4, offset 2 therefore points at 3.
    ASSERT_EQ(buffer->Lock(2, 2, &data, 0), Result::Ok);
    EXPECT_EQ(static_cast<uint8_t*>(data)[0], 3);
    buffer->Unlock();
    ASSERT_EQ(buffer->Lock(0, 0, &data, LockFlag::Discard), Result::Ok);
    // After a discard the old bytes must really be gone, not just be unspecified. Code that
    // refills only part of a discarded buffer and counts on the rest then fails visibly.
    EXPECT_NE(std::memcmp(data, Bytes({1, 2, 3, 4}).data(), 4), 0);
    buffer->Unlock();
}

TEST_F(DeviceTest, BufferLocksStayInsideTheBuffer) {
    struct Case {
        uint32_t offset, size;
        Result expected;
    };
    // The buffer is 16 bytes long. 8 + 8 ends exactly at its end and is allowed, while 8 + 9 = 17
    // is not. A size of 0 means the rest of the buffer, so offset 16 is still accepted with
    // nothing left to lock, but 17 already lies outside.
    const Case cases[] = {{0, 0, Result::Ok}, {8, 8, Result::Ok}, {16, 0, Result::Ok},
                          {8, 9, Result::InvalidCall}, {17, 0, Result::InvalidCall}};
    Com<IDirect3DIndexBuffer9> buffer;
    ASSERT_EQ(m_device->CreateIndexBuffer(16, 0, Format::Index16, Pool::Managed, buffer.Put()), Result::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.size);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(c.offset, c.size, &data, 0), c.expected);
        if (c.expected == Result::Ok) buffer->Unlock();
    }
    // Succeeded locks were undone in the loop, so this would return Ok only if a refused lock had
    // left the buffer locked.
    EXPECT_EQ(buffer->Unlock(), Result::InvalidCall);
}

// ---- Creation rules ----

TEST_F(DeviceTest, TextureCreationFollowsThePoolAndUsageRules) {
    struct Case {
        const char* name;
        uint32_t width, height, levels, usage;
        Format format;
        Pool pool;
        Result expected;
        // Compared only when creation succeeds; the zeros in the refused rows are fillers.
        uint32_t levelCount;
    };
    // A level count of 0 asks for the whole chain: 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1 make
    // 7. With automatic mipmaps the same request shows a single level, as the others are not
    // exposed to the caller. For 8x8 the chain is 8, 4, 2, 1, so asking for 5 levels is one too
    // many.
    const Case cases[] = {
        {"plain managed", 64, 16, 1, 0, Format::A8R8G8B8, Pool::Managed, Result::Ok, 1},
        {"whole chain", 64, 16, 0, 0, Format::A8R8G8B8, Pool::Managed, Result::Ok, 7},
        {"automatic mipmaps", 64, 16, 0, Usage::AutoGenMipMap, Format::A8R8G8B8, Pool::Managed, Result::Ok, 1},
        {"render target", 64, 16, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, Result::Ok, 1},
        {"render target outside the default pool", 8, 8, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Managed,
         Result::InvalidCall, 0},
        {"dynamic managed", 8, 8, 1, Usage::Dynamic, Format::A8R8G8B8, Pool::Managed, Result::InvalidCall, 0},
        {"zero width", 0, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, Result::InvalidCall, 0},
        {"wider than the adapter allows", 16384, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, Result::InvalidCall, 0},
        {"depth format", 8, 8, 1, 0, Format::D16, Pool::Managed, Result::InvalidCall, 0},
        {"automatic mipmaps with two levels", 8, 8, 2, Usage::AutoGenMipMap, Format::A8R8G8B8, Pool::Managed,
         Result::InvalidCall, 0},
        {"more levels than the chain", 8, 8, 5, 0, Format::A8R8G8B8, Pool::Managed, Result::InvalidCall, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Com<IDirect3DTexture9> texture;
        EXPECT_EQ(m_device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, texture.Put()),
                  c.expected);
        // The pointer must agree with the result, so a refused creation may not leave a half-made
        // texture behind.
        EXPECT_EQ(bool(texture), c.expected == Result::Ok);
        if (texture) {
            EXPECT_EQ(texture->GetLevelCount(), c.levelCount);
        }
    }
}

TEST_F(DeviceTest, SurfacesStayWithinTheDevicesLimitWhateverTheAdapterClaims) {
    // The adapter now claims 32768 texels per side, more than the device itself accepts, so the
    // refusal below cannot come from the adapter's limit.
    m_script.adapters[0].maxTextureWidth = m_script.adapters[0].maxTextureHeight = 1u << 15;
    // A new factory is made after the script is changed, and then a device from it, so that both
    // work with the altered adapter.
    m_d3d = Com<IDirect3D9>(Direct3DCreate9(kSdkVersion));
    ASSERT_TRUE(CreateDevice(Parameters()));
    Com<IDirect3DTexture9> texture;
    // 16384 is refused and 8192 accepted, both below the claimed 32768. A height of 1 keeps the
    // accepted texture small, and level count 0 takes the chain through its full length.
    EXPECT_EQ(m_device->CreateTexture(1u << 14, 1, 0, 0, Format::A8R8G8B8, Pool::Managed, texture.Put()),
              Result::InvalidCall);
    EXPECT_EQ(m_device->CreateTexture(1u << 13, 1, 0, 0, Format::A8R8G8B8, Pool::Managed, texture.Put()), Result::Ok);
}

TEST_F(DeviceTest, OtherCreationsRefuseWhatTheyCannotMake) {
    Com<IDirect3DVertexBuffer9> vertices;
    // A buffer of no bytes is refused at creation, so the locks and draws need not deal with an
    // empty one.
    EXPECT_EQ(m_device->CreateVertexBuffer(0, 0, kScreenFvf, Pool::Managed, vertices.Put()), Result::InvalidCall);
    Com<IDirect3DIndexBuffer9> indices;
    EXPECT_EQ(m_device->CreateIndexBuffer(16, 0, Format::A8R8G8B8, Pool::Managed, indices.Put()), Result::InvalidCall);
    Com<IDirect3DSurface9> surface;
    // Only the pool is at fault: the same kind of surface is created elsewhere in these tests in
    // the default pool and in system memory.
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(8, 8, Format::A8R8G8B8, Pool::Managed, surface.Put()),
              Result::InvalidCall);
    EXPECT_EQ(m_device->CreateDepthStencilSurface(8, 8, Format::A8R8G8B8, MultiSample::None, 0, true, surface.Put()),
              Result::InvalidCall);
    // Checked once for both surface calls above, which share the output pointer; neither may have
    // stored anything in it.
    EXPECT_FALSE(surface);
}

TEST_F(DeviceTest, AvailableTextureMemoryFallsByWhatTexturesTake) {
    uint32_t before = m_device->GetAvailableTextureMem();
    Com<IDirect3DSurface9> systemCopy;
    // The surface is as large as the texture below, so an unchanged figure shows that system
    // memory does not count as texture memory.
    m_device->CreateOffscreenPlainSurface(256, 256, Format::A8R8G8B8, Pool::SystemMem, systemCopy.Put());
    EXPECT_EQ(m_device->GetAvailableTextureMem(), before);
    Com<IDirect3DTexture9> texture;
    m_device->CreateTexture(256, 256, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.Put());
    // 256 * 256 texels of 4 bytes take 262144 bytes. The managed texture is charged in full at
    // creation, before any draw uses it, and exact equality leaves no room for overhead or
    // rounding.
    EXPECT_EQ(m_device->GetAvailableTextureMem(), before - 256 * 256 * 4);
    texture.Reset();
    EXPECT_EQ(m_device->GetAvailableTextureMem(), before);
}

TEST_F(DeviceTest, RenderTargetDataNeedsAMatchingSystemMemorySurface) {
    struct Case {
        const char* name;
        uint32_t width;
        Format format;
        Pool pool;
        Result expected;
    };
    // Each refused row differs from the matching one in a single property. Since X8R8G8B8 has
    // texels of the same size, its row shows that the formats must be identical and that no
    // conversion takes place.
    const Case cases[] = {
        {"matching", kWidth, Format::A8R8G8B8, Pool::SystemMem, Result::Ok},
        {"default pool", kWidth, Format::A8R8G8B8, Pool::Default, Result::InvalidCall},
        {"other size", kWidth / 2, Format::A8R8G8B8, Pool::SystemMem, Result::InvalidCall},
        {"other format", kWidth, Format::X8R8G8B8, Pool::SystemMem, Result::InvalidCall},
    };
    Com<IDirect3DSurface9> backBuffer;
    m_device->GetRenderTarget(0, backBuffer.Put());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Com<IDirect3DSurface9> copy;
        ASSERT_EQ(m_device->CreateOffscreenPlainSurface(c.width, kHeight, c.format, c.pool, copy.Put()), Result::Ok);
        EXPECT_EQ(m_device->GetRenderTargetData(backBuffer.Get(), copy.Get()), c.expected);
        // An off-screen surface is not a render target, so it is refused as a source whatever the
        // destination is.
        EXPECT_EQ(m_device->GetRenderTargetData(copy.Get(), copy.Get()), Result::InvalidCall);
    }
}

// ---- Presentation ----

TEST(PresenterTest, PresentShowsTheFrameInItsWindowAndFullScreenCoversTheDisplay) {
    // SDL's GL-backed window surface leaks inside the GL driver; the plain framebuffer shows the same.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("swdevice", 0, 0, 32, 24, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // Declared in an inner block so that the device and the script are gone before the window
        // is destroyed below.
        ScopedScript scripted;
        PresentParameters params;
        Com<IDirect3DDevice9> device = WindowDevice(window, params);
        ASSERT_TRUE(device);
        EXPECT_EQ(params.backBufferWidth, 32u);  // the window's size
        EXPECT_EQ(params.backBufferHeight, 24u);
        ASSERT_EQ(device->Clear(ClearFlag::Target, 0xFF336699, 1.0f), Result::Ok);
        ASSERT_EQ(device->Present(), Result::Ok);
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_NE(shown, nullptr);
        uint32_t pixel = 0;
        // Steps to row 5, column 7 with the surface's own pitch, as rows may be padded, and 4
        // bytes per pixel. The clear gave the whole frame one colour, so any pixel would serve.
        std::memcpy(&pixel, static_cast<uint8_t*>(shown->pixels) + shown->pitch * 5 + 4 * 7, 4);
        uint8_t r, g, b;
        // SDL chooses the channel order of the window surface, so the pixel is unpacked through
        // its format instead of being compared with the clear colour directly.
        SDL_GetRGB(pixel, shown->format, &r, &g, &b);
        EXPECT_EQ(r, 0x33);
        EXPECT_EQ(g, 0x66);
        EXPECT_EQ(b, 0x99);

        // The parameters completed at creation are used again, so only the windowed flag changes
        // from one reset to the next.
        params.windowed = false;
        ASSERT_EQ(device->Reset(&params), Result::Ok);
        EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
        params.windowed = true;
        ASSERT_EQ(device->Reset(&params), Result::Ok);
        EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
        // Goes full screen once more so that releasing the device has something to undo; from a
        // windowed state the last check would pass without testing anything.
        params.windowed = false;
        ASSERT_EQ(device->Reset(&params), Result::Ok);
        device.Reset();
        EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);  // given back with the device
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Bands go to the window as they are drawn; rows below the last drawing are copied after it.
TEST(PresenterTest, PresentShowsEveryRowWhateverPartTheQueuedDrawingCovers) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    constexpr int kWidth = 320, kHeight = 200;  // enough pixels for the drawing to run on every thread
    SDL_Window* window = SDL_CreateWindow("swdevice", 0, 0, kWidth, kHeight, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // The picture must not depend on how the drawing is divided, so the same frames run on one
    // thread, on two and on eight. The count is scripted before each pass creates its device.
    for (unsigned threads : {1u, 2u, 8u}) {
        ScopedScript scripted;
        scripted.script->rasterThreads = threads;
        PresentParameters params;
        Com<IDirect3DDevice9> device = WindowDevice(window, params);
        ASSERT_TRUE(device);
        // The window surface is fetched on each call, so the pixel comes from what the window
        // holds after the latest Present and not from a pointer kept from before.
        auto shownAt = [window](int x, int y) {
            SDL_Surface* shown = SDL_GetWindowSurface(window);
            uint32_t pixel = 0;
            std::memcpy(&pixel, static_cast<uint8_t*>(shown->pixels) + shown->pitch * y + 4 * x, 4);
            uint8_t r, g, b;
            SDL_GetRGB(pixel, shown->format, &r, &g, &b);
            return std::array<int, 3>{r, g, b};
        };
        // The first frame fills the whole back buffer, giving the rows below 149 a known colour
        // for the partial frame that follows.
        ASSERT_EQ(device->Clear(ClearFlag::Target, 0xFF102030, 1.0f), Result::Ok);
        ASSERT_EQ(device->Present(), Result::Ok);
        EXPECT_EQ(shownAt(kWidth - 1, kHeight - 1), (std::array<int, 3>{0x10, 0x20, 0x30})) << threads;

        Viewport top{0, 0, kWidth, 150, 0.0f, 1.0f};  // the queue runs over rows 0 to 149 only
        ASSERT_EQ(device->SetViewport(&top), Result::Ok);
        // Clear is confined to the viewport, so rows 0 to 149 get the new colour and rows 150 to
        // 199 keep the one from the first frame. The checks below sit on both sides of that border
        // and in the far corner.
        ASSERT_EQ(device->Clear(ClearFlag::Target, 0xFF405060, 1.0f), Result::Ok);
        ASSERT_EQ(device->Present(), Result::Ok);
        EXPECT_EQ(shownAt(0, 0), (std::array<int, 3>{0x40, 0x50, 0x60})) << threads;
        EXPECT_EQ(shownAt(kWidth - 1, 149), (std::array<int, 3>{0x40, 0x50, 0x60})) << threads;
        EXPECT_EQ(shownAt(0, 150), (std::array<int, 3>{0x10, 0x20, 0x30})) << threads;
        EXPECT_EQ(shownAt(kWidth - 1, kHeight - 1), (std::array<int, 3>{0x10, 0x20, 0x30})) << threads;

        // A frame the window already holds is not copied again.
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        // Blackens the window's pixels behind the device's back. Nothing is drawn before the next
        // Present, so black pixels afterwards prove that it skipped the copy; a copy would have
        // brought back 0x40, 0x50, 0x60.
        SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
        ASSERT_EQ(device->Present(), Result::Ok);
        EXPECT_EQ(shownAt(0, 0), (std::array<int, 3>{0, 0, 0})) << threads;
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(PresenterTest, FullScreenEngineWindowShowsTheFrameWhereItPlacesItsClientArea) {
    namespace Windowing = TarnEngine::Platform;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The class has to be registered before CreateWindow can use it.
    ASSERT_TRUE(Windowing::RegisterWindowClass());
    const Windowing::WindowHandle handle = Windowing::CreateWindow("swdevice", 0, 0, 320, 200, nullptr);
    ASSERT_NE(handle, Windowing::WindowHandle::None);
    // A square client area on a wider window: the picture is centred with bars left and right.
    Windowing::SetWindowFullscreen(handle, true);
    Windowing::SetClientSize(handle, 100, 100);
    Windowing::ScreenRect shown;
    // The engine states where it places the client area, and the pixel checks use this rectangle.
    // The test thus needs no knowledge of the display's size, and engine and device must agree on
    // the place.
    ASSERT_TRUE(Windowing::GetPresentationRect(handle, shown));
    // Turns the engine's handle into the SDL window that the device presents to and whose surface
    // is read below.
    SDL_Window* window = DeviceWindow(handle);
    ASSERT_NE(window, nullptr);
    {
        ScopedScript scripted;
        Com<IDirect3D9> d3d(Direct3DCreate9(kSdkVersion));
        // Filled in by hand because WindowDevice leaves the size to the window. Here the back
        // buffer must be 100 by 100 like the client area, whatever the size of the full-screen
        // window around it.
        PresentParameters params;
        params.backBufferWidth = 100;
        params.backBufferHeight = 100;
        params.backBufferFormat = Format::X8R8G8B8;
        params.windowed = false;
        params.deviceWindow = window;
        params.presentationInterval = PresentInterval::Immediate;
        Com<IDirect3DDevice9> device;
        ASSERT_EQ(d3d->CreateDevice(0, DeviceType::Hal, window, 0, &params, device.Put()), Result::Ok);
        // Pure red makes the red channel alone enough to tell the picture, 0xFF, from the bars, 0.
        ASSERT_EQ(device->Clear(ClearFlag::Target, 0xFFFF0000, 1.0f), Result::Ok);
        ASSERT_EQ(device->Present(), Result::Ok);
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        const auto red = [&](int x, int y) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, static_cast<uint8_t*>(surface->pixels) + surface->pitch * y + 4 * x, 4);
            uint8_t r, g, b;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            return r;
        };
        // Samples halfway down the picture, so only its left and right edges can affect the
        // result.
        const int middle = (shown.top + shown.bottom) / 2;
        EXPECT_GT(shown.left, 0);
        // The rectangle's left is its first column and its right is one past its last. With left
        // 60 and right 260, for instance, columns 60 and 259 would be red, and 59 and 260 black.
        EXPECT_EQ(red(shown.left - 1, middle), 0);
        EXPECT_EQ(red(shown.left, middle), 0xFF);
        EXPECT_EQ(red(shown.right - 1, middle), 0xFF);
        EXPECT_EQ(red(shown.right, middle), 0);
    }
    // Runs after the inner block has released the device, which must not outlive the window it
    // presents to.
    Windowing::DestroyWindow(handle);
}
