/*
 * Owns the native Direct3D 9 device through creation, loss, reset and rebuild, and draws with it.
 * A frame runs from BeginFrame through Draw calls to EndFrame and Present. Present notes a loss in
 * m_state, and the next BeginFrame acts on it through Recover. A full reset keeps one order:
 * NotifyLost makes the resources drop their native objects, ResetNative resets the device, Restore
 * sets default states and lets the resources come back, and NotifyRecreateFinished ends it. Render
 * states, textures and transforms pass through m_cache, which must be told when the native device
 * is reset or replaced.
 */
#include "engine/render/d3d9/DirectXDevice.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/app/EngineManager.h"
#include "engine/core/app/RenderWindow.h"
#include "engine/core/guard/CriticalErrors.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/core/time/FrameClock.h"
#include "engine/platform/Clock.h"
#include "engine/render/d3d9/D3DResources.h"
#include "engine/render/device/VertexFormat.h"
#include "engine/render/texture/TextureLoader.h"

namespace TarnEngine {

namespace D3D9 = Platform::D3D9;
using D3D9::Result;
using RS = D3D9::RenderState;
using TSS = D3D9::TextureStageState;
using SS = D3D9::SamplerState;

namespace {

// The user interface's layout when no engine says otherwise.
constexpr int kDefaultLayoutWidth = 1024;
constexpr int kDefaultLayoutHeight = 768;

// Both sides must be positive for the engine's values to count. With 1280x0 the result is
// 1024x768, not a mix of the two sources.
void GetLayoutSize(int& width, int& height) {
    const EngineManager* engine = EngineManager::GetInstance();
    const bool given = engine && engine->GetInitParams().width > 0 && engine->GetInitParams().height > 0;
    width = given ? engine->GetInitParams().width : kDefaultLayoutWidth;
    height = given ? engine->GetInitParams().height : kDefaultLayoutHeight;
}

// DeviceLost means that the device can't be reset yet, DeviceNotReset that it is waiting for a
// reset.
bool IsLost(Result result) { return result == Result::DeviceLost || result == Result::DeviceNotReset; }

// ---- Default states, forced after every creation and reset ----

struct RenderStateValue {
    RS state;
    uint32_t value;
};

// With a reference of 1 and GreaterEqual, the alpha test drops only pixels whose alpha is 0. The
// three alpha blend entries at the end have no effect until SeparateAlphaBlendEnable is turned on,
// as a render target does while it gathers alpha.
constexpr RenderStateValue kDefaultRenderStates[] = {
    {RS::AlphaTestEnable, 1},
    {RS::AlphaRef, 1},
    {RS::AlphaFunc, D3D9::Cmp::GreaterEqual},
    {RS::AlphaBlendEnable, 1},
    {RS::SrcBlend, D3D9::Blend::SrcAlpha},
    {RS::DestBlend, D3D9::Blend::InvSrcAlpha},
    {RS::ZEnable, 0},
    {RS::ZWriteEnable, 0},
    {RS::ZFunc, D3D9::Cmp::Greater},
    {RS::TextureFactor, DirectXDevice::kTextureFactor},
    {RS::CullMode, D3D9::Cull::None},
    {RS::Lighting, 0},
    {RS::SeparateAlphaBlendEnable, 0},
    {RS::BlendOpAlpha, D3D9::BlendOp::Min},
    {RS::SrcBlendAlpha, D3D9::Blend::SrcAlpha},
    {RS::DestBlendAlpha, D3D9::Blend::InvSrcAlpha},
};

struct StageValue {
    uint32_t stage;
    TSS state;
    uint32_t value;
};

// Disabling stage 1 ends the texture chain after stage 0, the only stage the materials set up.
constexpr StageValue kDefaultStageStates[] = {
    {0, TSS::ColorOp, D3D9::TextureOp::Modulate},   {0, TSS::ColorArg1, D3D9::TextureArg::Texture},
    {0, TSS::ColorArg2, D3D9::TextureArg::Diffuse}, {0, TSS::AlphaOp, D3D9::TextureOp::Modulate},
    {0, TSS::AlphaArg1, D3D9::TextureArg::Texture}, {0, TSS::AlphaArg2, D3D9::TextureArg::Diffuse},
    {1, TSS::ColorOp, D3D9::TextureOp::Disable},    {1, TSS::AlphaOp, D3D9::TextureOp::Disable},
};

struct SamplerValue {
    SS state;
    uint32_t value;
};

constexpr SamplerValue kDefaultSamplerStates[] = {
    {SS::MagFilter, D3D9::TextureFilter::Point}, {SS::MinFilter, D3D9::TextureFilter::Point},
    {SS::MipFilter, D3D9::TextureFilter::Point}, {SS::AddressU, D3D9::TextureAddress::Clamp},
    {SS::AddressV, D3D9::TextureAddress::Clamp},
};

// ---- Material presets ----

// A depth rule names the flags that switch it on; kAlways switches it on for every word.
constexpr int32_t kAlways = -1;
// These two flags make a material test against the depth that a mask wrote earlier.
constexpr int32_t kMaskedFlags = eMaterialMaskedIn | eMaterialMaskedOut;

enum class DepthFunc {
    Masked,      // MaskedOut: less; else greater
    MaskAlways,  // Mask: always; else as Masked
    Always,
    Less,
};

enum class StageSetup {
    Modulate,       // textured: filtered texture x diffuse; else diffuse
    Diffuse,        // the diffuse colour and alpha alone
    PointModulate,  // as Modulate, always point-sampled
    Factor,         // filtered; colour and alpha are the texture factor
    AddColor,       // textured: colour texture + diffuse, alpha texture x diffuse; else diffuse
};

// One row of the preset table. The two depth fields hold flag masks that are tested against the
// material word, so a 0 there never switches the rule on.
struct MaterialPreset {
    bool alphaTest;
    bool blend;
    uint32_t source, destination;  // only with blend
    int32_t depthTestWhen;
    int32_t depthWriteWhen;
    DepthFunc depthFunc;
    StageSetup stage;
};

constexpr uint32_t kSrcAlpha = D3D9::Blend::SrcAlpha, kInvSrcAlpha = D3D9::Blend::InvSrcAlpha;
// Indexed by material kind, so the rows must stay in the order of the kinds. The mask layer blends
// with Zero and One, which leaves the colour as it was (source x 0 + target x 1) and writes depth
// alone; its alpha test keeps fully transparent texels out of the mask. Direct3D writes no depth
// while ZEnable is 0, so the alpha, additive and no-texture rows name eMaterialMask in both depth
// columns.
constexpr MaterialPreset kMaterialPresets[eMaterialCount] = {
    /* no blend */ {false, false, 0, 0, kMaskedFlags, eMaterialMask, DepthFunc::Masked, StageSetup::Modulate},
    /* alpha */
    {true, true, kSrcAlpha, kInvSrcAlpha, kMaskedFlags | eMaterialMask, eMaterialMask, DepthFunc::MaskAlways,
     StageSetup::Modulate},
    /* additive */
    {true, true, kSrcAlpha, D3D9::Blend::One, kMaskedFlags | eMaterialMask, eMaterialMask, DepthFunc::MaskAlways,
     StageSetup::Modulate},
    /* no texture */
    {true, true, kSrcAlpha, kInvSrcAlpha, kMaskedFlags | eMaterialMask, eMaterialMask, DepthFunc::MaskAlways,
     StageSetup::Diffuse},
    /* mask layer */
    {true, true, D3D9::Blend::Zero, D3D9::Blend::One, kAlways, kAlways, DepthFunc::Always,
     StageSetup::PointModulate},
    /* debug */ {false, true, kSrcAlpha, kInvSrcAlpha, 0, 0, DepthFunc::Masked, StageSetup::Factor},
    /* depth tested */
    {true, true, kSrcAlpha, kInvSrcAlpha, kAlways, kAlways, DepthFunc::Less, StageSetup::Modulate},
    /* add texture */
    {true, true, kSrcAlpha, kInvSrcAlpha, kMaskedFlags, 0, DepthFunc::Masked, StageSetup::AddColor},
};

// kAlways needs its own test: its bits are all set, but a word of 0 would still give 0 in the AND.
// With eMaterialMask as the rule, the result is true just for words that carry that flag.
bool RuleHolds(int32_t when, int32_t word) { return when == kAlways || (word & when) != 0; }

// Depth is cleared to 1.0, so a mask shows up as lower values. Say a mask wrote 0.0 and a material
// is drawn at 0.5. Greater passes inside the mask (0.5 > 0.0) and fails outside it (0.5 > 1.0 is
// false), which draws masked in. Less does the reverse and draws masked out.
uint32_t DepthFunction(DepthFunc rule, int32_t word) {
    switch (rule) {
        case DepthFunc::Always: return D3D9::Cmp::Always;
        case DepthFunc::Less: return D3D9::Cmp::Less;
        case DepthFunc::MaskAlways:
            // A material that writes the mask must pass whatever depth is there already; without
            // the flag the rule is the same as Masked.
            if (word & eMaterialMask) return D3D9::Cmp::Always;
            [[fallthrough]];
        case DepthFunc::Masked: break;
    }
    // If a word carries both masked flags, MaskedOut wins.
    return (word & eMaterialMaskedOut) ? D3D9::Cmp::Less : D3D9::Cmp::Greater;
}

struct StageOps {
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

constexpr StageOps kModulate{D3D9::TextureOp::Modulate, D3D9::TextureArg::Texture, D3D9::TextureArg::Diffuse,
                             D3D9::TextureOp::Modulate, D3D9::TextureArg::Texture, D3D9::TextureArg::Diffuse};
// SelectArg1 ignores the second argument, so Diffuse there is only a filler value.
constexpr StageOps kDiffuse{D3D9::TextureOp::SelectArg1, D3D9::TextureArg::Diffuse, D3D9::TextureArg::Diffuse,
                            D3D9::TextureOp::SelectArg1, D3D9::TextureArg::Diffuse, D3D9::TextureArg::Diffuse};
// The colour comes from the texture factor that the default render states set.
constexpr StageOps kFactor{D3D9::TextureOp::SelectArg1, D3D9::TextureArg::TFactor, D3D9::TextureArg::Diffuse,
                           D3D9::TextureOp::SelectArg1, D3D9::TextureArg::TFactor, D3D9::TextureArg::Diffuse};
// Colour is added but alpha is multiplied, so transparent parts of the texture remain transparent.
constexpr StageOps kAddColor{D3D9::TextureOp::Add,      D3D9::TextureArg::Texture, D3D9::TextureArg::Diffuse,
                             D3D9::TextureOp::Modulate, D3D9::TextureArg::Texture, D3D9::TextureArg::Diffuse};

// Nothing is forced: the cache drops the operations that the previous material already set, so two
// like materials in a row cost no native calls here.
void SetStageOps(D3DStateCache& cache, const StageOps& ops) {
    cache.SetTextureStageState(0, TSS::ColorOp, ops.colorOp, false);
    cache.SetTextureStageState(0, TSS::ColorArg1, ops.colorArg1, false);
    cache.SetTextureStageState(0, TSS::ColorArg2, ops.colorArg2, false);
    cache.SetTextureStageState(0, TSS::AlphaOp, ops.alphaOp, false);
    cache.SetTextureStageState(0, TSS::AlphaArg1, ops.alphaArg1, false);
    cache.SetTextureStageState(0, TSS::AlphaArg2, ops.alphaArg2, false);
}

void SetFilter(D3DStateCache& cache, bool linear) {
    const uint32_t filter = linear ? D3D9::TextureFilter::Linear : D3D9::TextureFilter::Point;
    for (SS state : {SS::MagFilter, SS::MinFilter, SS::MipFilter}) cache.SetSamplerState(0, state, filter, false);
}

void ApplyStage(D3DStateCache& cache, StageSetup setup, bool textured, bool filtering) {
    switch (setup) {
        case StageSetup::Factor:
            SetFilter(cache, filtering);
            SetStageOps(cache, kFactor);
            return;
        case StageSetup::Diffuse:
            // The filter is left alone, since no texture is read.
            SetStageOps(cache, kDiffuse);
            return;
        case StageSetup::Modulate:
        case StageSetup::PointModulate:
        case StageSetup::AddColor:
            break;
    }
    // Without a texture there is nothing to multiply or add, so the three textured setups fall
    // back to the vertex colour.
    if (!textured) {
        SetStageOps(cache, kDiffuse);
        return;
    }
    // PointModulate overrides the material's own filtering wish. Linear filtering would blend
    // neighbouring alphas and blur the edge of a mask.
    SetFilter(cache, setup != StageSetup::PointModulate && filtering);
    SetStageOps(cache, setup == StageSetup::AddColor ? kAddColor : kModulate);
}

// ---- Transforms ----

D3D9::Matrix ToNative(const Matrix4& matrix) {
    // Elements are copied in storage order without transposing. Both types keep the translation in
    // the fourth row, as PixelSpace shows.
    D3D9::Matrix native;
    std::memcpy(native.m, matrix.m, sizeof(native.m));
    return native;
}

// Vertex coordinates in pixels of a surface of that size onto clip space;
// clip space -1 lies on the centre of the first pixel, as for pre-transformed
// vertices.
Matrix4 PixelSpace(uint32_t width, uint32_t height) {
    // A zero side counts as 1 to avoid dividing by zero.
    const float w = static_cast<float>(width ? width : 1), h = static_cast<float>(height ? height : 1);
    // The y axis is flipped because pixels count downwards. On an 800x600 surface, pixel (0, 0)
    // maps to (-1, 1) and (400, 300) maps to (2/800 x 400 - 1, -2/600 x 300 + 1) = (0, 0).
    return Matrix4{{{2.0f / w, 0.0f, 0.0f, 0.0f}, {0.0f, -2.0f / h, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                    {-1.0f, 1.0f, 0.0f, 1.0f}}};
}

// The device state after a failed reset.
uint32_t StateAfterFailedReset(Result result) {
    // The state picked here decides what Recover does next: try-reset attempts another reset,
    // while a driver error or a failed reset leads to releasing and rebuilding the device.
    struct Entry {
        Result result;
        uint32_t state;
    };
    constexpr Entry kStates[] = {{Result::OutOfVideoMemory, kDeviceOutOfVideoMemory},
                                 {Result::DriverInternalError, kDeviceDriverError},
                                 {Result::DeviceLost, kDeviceLostTryReset},
                                 {Result::NotAvailable, kDeviceLostTryReset}};
    for (const Entry& entry : kStates) {
        if (entry.result == result) return entry.state;
    }
    // A result not in the table gets the rebuild too, since there is no sign that another reset
    // would help.
    return kDeviceResetFailed;
}

}  // namespace

DirectXDevice::DirectXDevice() = default;

DirectXDevice::~DirectXDevice() {
    // No loss notice is sent from here, so the resources must already be gone.
    Shutdown();
    m_createDirect3D = nullptr;
}

// ---- Creation ----

bool DirectXDevice::Initialize(RenderWindow* window, bool fullscreen, bool widescreen, bool) {
    m_widescreen = widescreen;
    m_window = window;
    m_createDirect3D = D3D9::LoadRuntime();
    if (!m_createDirect3D) return false;
    // The parameters must be ready before the device is created: creation passes them to the
    // native call and reads the windowed flag to lay out the back buffer.
    SetUpPresentParameters(window, fullscreen);
    if (!CreateNativeDevice()) return false;
    m_state = kDeviceOperational;
    return true;
}

void DirectXDevice::SetUpPresentParameters(RenderWindow* window, bool fullscreen) {
    // Clears every field first. Size and format of the back buffer follow in LayOutBackBuffer, and
    // the presentation interval in CreateOn.
    m_params = {};
    m_params.deviceWindow = window ? D3D9::DeviceWindow(window->GetHandle()) : nullptr;
    // The Copy swap effect set below allows exactly one back buffer.
    m_params.backBufferCount = 1;
    // The automatic depth buffer goes with the back buffer and is what masked materials test
    // against outside a render target.
    m_params.enableAutoDepthStencil = true;
    m_params.autoDepthStencilFormat = D3D9::Format::D16;
    m_params.flags = 0;
    m_params.fullScreenRefreshRateInHz = 0;
    m_params.multiSampleType = D3D9::MultiSample::None;
    m_params.swapEffect = D3D9::SwapEffect::Copy;
    m_params.windowed = !fullscreen;
}

// Each failing adapter is left out of the next round, so the loop ends: with
// a device, or with no adapter left to try.
bool DirectXDevice::CreateNativeDevice() {
    if (!m_createDirect3D) return false;
    const D3D9::MonitorHandle monitor = m_window ? m_window->GetMonitor() : 0;
    // Failures are kept as identifiers, not as adapter numbers, because each round builds a new
    // Direct3D object and the numbering belongs to that object.
    std::vector<D3D9::AdapterIdentifier> failed;
    while (!m_device) {
        // Direct3D lists the adapters when this object is made, so a fresh one in each round also
        // sees displays that were attached since.
        D3D9::IDirect3D9* direct3D = m_createDirect3D(D3D9::kSdkVersion);
        const std::optional<AdapterChoice> choice =
            direct3D ? SelectAdapter(*direct3D, monitor, failed) : std::nullopt;
        // Reached when the runtime gives no object or no adapter is left. The message is shown
        // once, as the loop ends here.
        if (!choice) {
            if (direct3D) direct3D->Release();
            ShowCriticalMessage(kTextNoUsableDisplay);
            return false;
        }
        // The monitor is remembered so that CheckMonitor can tell when the window has moved away
        // from it.
        if (CreateOn(*direct3D, *choice)) m_deviceMonitor = direct3D->GetAdapterMonitor(choice->adapter);
        else failed.push_back(choice->identifier);
        // The native device holds its own reference to this object, so it can be let go whether or
        // not creation worked.
        direct3D->Release();
    }
    // The cache must point at the new device before Restore, or the default states would be
    // dropped.
    m_cache.Attach(m_device);
    if (FrameClock* clock = FrameClock::GetInstance()) clock->Resync();
    return Restore();
}

// Any false result puts the adapter on the failed list. The display's values are stored before
// LayOutBackBuffer runs, since the layout and the back buffer format are worked out from them.
bool DirectXDevice::CreateOn(D3D9::IDirect3D9& direct3D, const AdapterChoice& choice) {
    D3D9::DisplayMode mode;
    if (D3D9::Failed(direct3D.GetAdapterDisplayMode(choice.adapter, &mode))) return false;
    const std::optional<D3D9::Format> fullscreenFormat = ChooseFullscreenFormat(direct3D, choice);
    if (!fullscreenFormat) return false;
    m_caps = choice.caps;
    m_displayFormat = mode.format;
    m_displayWidth = static_cast<int>(mode.width);
    m_displayHeight = static_cast<int>(mode.height);
    m_fullscreenFormat = *fullscreenFormat;
    // Each present waits for the display's refresh.
    m_params.presentationInterval = D3D9::PresentInterval::One;
    LayOutBackBuffer();
    // Hardware vertex processing needs both the capability and a hardware device type; everything
    // else transforms vertices in software.
    const bool hardware = (choice.caps.devCaps & D3D9::DevCaps::HwTransformAndLight) != 0 &&
                          choice.caps.deviceType == D3D9::DeviceType::Hal;
    const uint32_t processing =
        hardware ? D3D9::CreateFlag::HardwareVertexProcessing : D3D9::CreateFlag::SoftwareVertexProcessing;
    // The loop in CreateNativeDevice goes by m_device, so this call succeeding is what ends it.
    return D3D9::Succeeded(direct3D.CreateDevice(choice.adapter, choice.caps.deviceType, m_params.deviceWindow,
                                                 processing, &m_params, &m_device));
}

// Runs at creation and again before each reset, so a change of window mode or widescreen flag
// takes effect by setting the member and resetting.
void DirectXDevice::LayOutBackBuffer() {
    int layoutWidth = 0, layoutHeight = 0;
    GetLayoutSize(layoutWidth, layoutHeight);
    const BackBufferLayout layout = ComputeBackBufferLayout(layoutWidth, layoutHeight, !m_params.windowed,
                                                            m_widescreen, m_displayWidth, m_displayHeight);
    m_params.backBufferWidth = static_cast<uint32_t>(layout.width);
    m_params.backBufferHeight = static_cast<uint32_t>(layout.height);
    // The separate fullscreen format is used only in fullscreen without side bars; a window and a
    // side-barred picture keep the display's own format.
    const bool showsDisplayFormat = m_params.windowed || layout.sideBars;
    m_params.backBufferFormat = showsDisplayFormat ? m_displayFormat : m_fullscreenFormat;
    m_viewportScale = layout.scale;
    m_viewportOffsetX = layout.offsetX;
    // The window follows the back buffer. With different sizes, presenting would stretch the
    // picture.
    if (m_window) m_window->SetClientSize(layout.width, layout.height);
}

// The cache is detached before the release, so a state set afterwards is dropped instead of
// reaching a freed device. A second call finds nothing left to release.
void DirectXDevice::Shutdown() {
    m_state = kDeviceNotInitialized;
    m_insideScene = false;
    m_cache.Attach(nullptr);
    if (m_device) std::exchange(m_device, nullptr)->Release();
}

// Unlike Shutdown, this tells the resources first, while the device still exists, and leaves
// m_state alone: Recover needs it if the rebuild fails and must be tried again in a later frame.
void DirectXDevice::ReleaseNativeDevice() {
    m_events.NotifyLost();
    m_insideScene = false;
    m_cache.Attach(nullptr);
    if (m_device) std::exchange(m_device, nullptr)->Release();
}

// ---- Reset and restore ----

// The reset brings every native state back to its default, so nothing the
// cache remembers holds any longer.
bool DirectXDevice::ResetNative(uint32_t extraFlags) {
    if (!m_device) {
        // With no device there is nothing to reset, so the state asks the next frame for a
        // rebuild.
        m_state = kDeviceResetFailed;
        return false;
    }
    // A native reset fails inside an open scene. The scene is closed here and opened again after
    // success, so a caller in the middle of a frame can go on drawing.
    const bool wasInScene = m_insideScene;
    if (wasInScene) {
        m_device->EndScene();
        m_insideScene = false;
    }
    LayOutBackBuffer();
    // Works on a copy: the extra flags hold for this reset alone, and whatever the native call
    // writes into the parameters doesn't reach m_params.
    D3D9::PresentParameters params = m_params;
    params.flags |= extraFlags;
    const Result result = m_device->Reset(&params);
    // Done on failure as well, because the native states can't be relied on in either case.
    m_cache.Forget();
    if (D3D9::Failed(result)) {
        m_state = StateAfterFailedReset(result);
        return false;
    }
    // Needed here although Restore does the same: ResetDevice with a lockable back buffer doesn't
    // call Restore.
    SetDefaultStates();
    // If the scene can't be opened again the flag stays false, and EndFrame then skips the native
    // EndScene.
    if (wasInScene) m_insideScene = D3D9::Succeeded(m_device->BeginScene());
    return true;
}

bool DirectXDevice::Restore() {
    // The states come before the notice, so that hooks called by the returning resources start
    // from known defaults.
    SetDefaultStates();
    m_events.NotifyReset();
    Clear(true, false, m_clearColor);
    return true;
}

void DirectXDevice::SetDefaultStates() {
    // The other values are forced, but textures are only forgotten, so the next bind of each stage
    // is sent.
    m_cache.ForgetTextures();
    // Forcing matters when Restore runs without a reset, as in one branch of RecoverByReset: the
    // cache still holds values then and would skip the equal ones.
    for (const RenderStateValue& entry : kDefaultRenderStates) m_cache.SetRenderState(entry.state, entry.value, true);
    for (const StageValue& entry : kDefaultStageStates) {
        m_cache.SetTextureStageState(entry.stage, entry.state, entry.value, true);
    }
    for (const SamplerValue& entry : kDefaultSamplerStates) m_cache.SetSamplerState(0, entry.state, entry.value, true);
    const D3D9::Matrix identity = ToNative(Matrix4::Identity());
    for (auto state : {D3D9::TransformState::World, D3D9::TransformState::View, D3D9::TransformState::Projection}) {
        m_cache.SetTransform(state, identity, true);
    }
}

// ---- Frames ----

bool DirectXDevice::BeginFrame() {
    // A recovery by reset reports false even when it worked, so that frame is skipped and drawing
    // starts again with the next one.
    if (IsDeviceLost() && !Recover()) return false;
    // Catches the remaining states in which the device must not be used.
    if (!IsDeviceOk() || !m_device) return false;
    if (D3D9::Failed(m_device->BeginScene())) return false;
    m_insideScene = true;
    // A cull mode set during one frame doesn't carry over into the next.
    m_cache.SetRenderState(RS::CullMode, D3D9::Cull::None, false);
    // Depth is cleared in every frame, which removes the masks of the one before. When colour
    // clearing is off the previous picture stays, and the 0 passed as colour isn't used.
    if (!Clear(m_clearEnabled, true, m_clearEnabled ? m_clearColor : 0)) {
        // A scene left open would refuse every later frame.
        EndFrame();
        return false;
    }
    return true;
}

bool DirectXDevice::Recover() {
    // States that a reset can't mend get a new device; only try-reset keeps the present one.
    // Others, such as waiting, are left for someone else to change.
    switch (m_state) {
        case kDeviceOutOfVideoMemory:
            StopForLackOfVideoMemory();
        case kDeviceLeftMonitor:
        case kDeviceDriverError:
        case kDeviceResetFailed:
            ReleaseNativeDevice();
            if (!CreateNativeDevice()) {
                // The pause keeps a failing rebuild from running without a break. m_state is
                // unchanged, so the next frame tries again.
                Platform::SleepMs(kRebuildSleepMs);
                return false;
            }
            m_state = kDeviceOperational;
            // Sent after the state is operational, so listeners find a device they can use.
            m_events.NotifyRecreateFinished();
            return true;
        case kDeviceLostTryReset:
            RecoverByReset();
            return false;
        default:
            return false;
    }
}

void DirectXDevice::RecoverByReset() {
    if (!m_device) {
        m_state = kDeviceResetFailed;
        return;
    }
    // Three outcomes follow: ready to be reset, working after all, or still lost.
    const Result level = m_device->TestCooperativeLevel();
    if (level == Result::DeviceNotReset) {
        m_events.NotifyLost();
        // A failed reset has already put the fitting state in m_state, so returning leaves the
        // next step to the next frame.
        if (!ResetNative(0) || !Restore()) return;
    } else if (D3D9::Succeeded(level)) {
        // The device works without a reset, but its resources are still dropped and made again,
        // and the default states sent, so both branches end in the same condition.
        m_events.NotifyLost();
        Restore();
    } else {
        // The device can't be reset yet. The state stays at try-reset, and the pause keeps the
        // retries from using up the processor.
        Platform::SleepMs(kLostSleepMs);
        return;
    }
    m_state = kDeviceOperational;
    m_events.NotifyRecreateFinished();
}

void DirectXDevice::EndFrame() {
    // The flag guards the native call, so EndFrame may be called without an open scene, for
    // instance after a reset that could not reopen it.
    if (m_device && m_insideScene) m_device->EndScene();
    m_insideScene = false;
}

void DirectXDevice::Present() {
    if (!IsDeviceOk() || !m_device) return;
    const Result result = m_device->Present();
    EngineManager* engine = EngineManager::GetInstance();
    if (D3D9::Succeeded(result)) {
        if (engine) engine->GetUsageReport().FramePresented();
        return;
    }
    // Other failures are passed over: the state stays operational and the next frame presents
    // again.
    if (!IsLost(result)) return;
    Platform::SleepMs(kLostSleepMs);
    // Nothing is repaired here. The next BeginFrame sees this state and starts the recovery.
    m_state = kDeviceLostTryReset;
    // A suspended engine gets neither the second pause nor the repaint request.
    if (engine && engine->IsSuspended()) return;
    Platform::SleepMs(kLostSleepMs);
    if (m_window) m_window->Invalidate();
}

bool DirectXDevice::Draw(const DrawParams& call, IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices) {
    auto* buffer = dynamic_cast<DynamicVertexBuffer*>(vertices);
    // Binding comes first because it can fail, for example when a lost buffer can't be made again;
    // nothing of the material has been changed by then.
    if (!m_device || !buffer || !buffer->Bind(0, false)) return false;
    if (indices && !indices->Bind(false)) return false;
    ApplyMaterial(call.material);
    // Pre-transformed vertices are already in screen coordinates, and Direct3D ignores the
    // matrices for them.
    if (!buffer->IsPretransformed()) ApplyTransforms();
    const auto type = static_cast<D3D9::PrimitiveType>(call.primitiveType);
    const auto count = static_cast<uint32_t>(call.primitiveCount);
    const Result result =
        indices ? m_device->DrawIndexedPrimitive(type, 0, static_cast<uint32_t>(call.firstVertex),
                                                 static_cast<uint32_t>(call.vertexCount),
                                                 static_cast<uint32_t>(call.startIndex), count)
                : m_device->DrawPrimitive(type, static_cast<uint32_t>(call.firstVertex), count);
    // Clearing depth after the draw ends the current mask, so this material is still masked and
    // the following ones start without a mask.
    if (call.material.word & eMaterialMaskClear) Clear(false, true, 0);
    return D3D9::Succeeded(result);
}

// A kind beyond the known ones draws as plain alpha blending.
void DirectXDevice::ApplyMaterial(const RenderMaterial& material) {
    const bool textured = static_cast<bool>(material.texture);
    if (textured) material.texture->Bind(0, false);
    else m_cache.SetTexture(0, nullptr, false);
    const int32_t kind = material.GetKind();
    const MaterialPreset& preset = kMaterialPresets[kind < eMaterialCount ? kind : eMaterialAlpha];
    const int32_t word = material.word;
    m_cache.SetRenderState(RS::AlphaTestEnable, preset.alphaTest ? 1 : 0, false);
    m_cache.SetRenderState(RS::AlphaBlendEnable, preset.blend ? 1 : 0, false);
    // With blending off the two factors have no effect, so the old ones are left in place.
    if (preset.blend) {
        m_cache.SetRenderState(RS::SrcBlend, preset.source, false);
        m_cache.SetRenderState(RS::DestBlend, preset.destination, false);
    }
    m_cache.SetRenderState(RS::ZEnable, RuleHolds(preset.depthTestWhen, word) ? 1 : 0, false);
    m_cache.SetRenderState(RS::ZWriteEnable, RuleHolds(preset.depthWriteWhen, word) ? 1 : 0, false);
    m_cache.SetRenderState(RS::ZFunc, DepthFunction(preset.depthFunc, word), false);
    ApplyStage(m_cache, preset.stage, textured, material.filtering != 0);
}

// Without a world or a view, coordinates are pixels of the drawing surface.
void DirectXDevice::ApplyTransforms() {
    // The viewport is read for each draw because it changes with the render target, so pixel
    // coordinates always refer to the surface being drawn into.
    D3D9::Viewport viewport;
    m_device->GetViewport(&viewport);
    // Pixel space is used only if world and view are both absent. With a world alone the view is
    // the identity. The pixel matrix sits in the view slot, so a projection that was set still
    // applies after it.
    const Matrix4 view =
        m_world || m_view ? m_view.value_or(Matrix4::Identity()) : PixelSpace(viewport.width, viewport.height);
    m_cache.SetTransform(D3D9::TransformState::World, ToNative(m_world.value_or(Matrix4::Identity())), false);
    m_cache.SetTransform(D3D9::TransformState::View, ToNative(view), false);
    m_cache.SetTransform(D3D9::TransformState::Projection, ToNative(m_projection.value_or(Matrix4::Identity())),
                         false);
}

// The getter adds a reference, which must be released even though only the existence of the
// surface matters.
bool DirectXDevice::HasDepthSurface() const {
    D3D9::IDirect3DSurface9* depth = nullptr;
    if (!m_device || D3D9::Failed(m_device->GetDepthStencilSurface(&depth))) return false;
    depth->Release();
    return true;
}

bool DirectXDevice::Clear(bool color, bool depth, uint32_t argb) {
    if (!m_device) return false;
    uint32_t flags = color ? uint32_t{D3D9::ClearFlag::Target} : 0;
    // Direct3D fails the whole clear, colour included, if the depth flag is given while no depth
    // surface is set.
    if (depth && HasDepthSurface()) flags |= D3D9::ClearFlag::ZBuffer;
    // Nothing to clear counts as success. The depth value 1.0 is the farthest, which the Less and
    // Greater mask tests rely on.
    return flags == 0 || D3D9::Succeeded(m_device->Clear(flags, argb, 1.0f));
}

void DirectXDevice::SetCullMode(CullMode mode) {
    uint32_t value = D3D9::Cull::None;
    if (mode == CullMode::Clockwise) value = D3D9::Cull::CW;
    if (mode == CullMode::CounterClockwise) value = D3D9::Cull::CCW;
    m_cache.SetRenderState(RS::CullMode, value, false);
}

// ---- Modes ----

bool DirectXDevice::SetFullscreen(bool fullscreen) {
    // Going from windowed to windowed is refused; every other request resets the device, even
    // fullscreen to fullscreen.
    if (!m_device || (m_params.windowed && !fullscreen)) return false;
    // Makes IsReady answer false to anything that asks while the resources are being dropped and
    // rebuilt.
    m_resetting = true;
    // Must be set before ResetNative, which lays out the back buffer from it.
    m_params.windowed = !fullscreen;
    m_events.NotifyLost();
    const bool done = ResetNative(0) && Restore();
    m_resetting = false;
    if (!done) {
        // The new window mode is kept, so the next frame's recovery tries the reset again with it.
        m_state = kDeviceLostTryReset;
        return false;
    }
    m_events.NotifyRecreateFinished();
    return true;
}

bool DirectXDevice::SetResolution(int width, int height) {
    int current = 0, currentHeight = 0;
    GetResolution(current, currentHeight);
    if (width == current && height == currentHeight) return true;
    if (!m_device) return false;
    m_events.NotifyLost();
    if (!ResetNative(0)) return false;
    Restore();
    m_events.NotifyRecreateFinished();
    return true;
}

// The subscribers give up their native objects before the reset, which the
// native device refuses while any default-pool object is still held.
bool DirectXDevice::ResetDevice(bool lockableBackBuffer) {
    // Refused during a scene, since the resources about to be dropped may be in use by it.
    if (m_insideScene || !m_device) return false;
    m_events.NotifyLost();
    // In this case the reset notice isn't sent and the resources aren't brought back; a later
    // ResetDevice(false) does both and also takes the lockable flag away again.
    if (lockableBackBuffer) return ResetNative(D3D9::PresentFlag::LockableBackBuffer);
    if (!ResetNative(0)) return false;
    Restore();
    m_events.NotifyRecreateFinished();
    return true;
}

void DirectXDevice::SetWidescreen(bool widescreen) {
    if (widescreen == m_widescreen) return;
    // Stored even without a device, so that the next creation lays out its back buffer with it.
    m_widescreen = widescreen;
    if (!m_device) return;
    m_events.NotifyLost();
    if (ResetNative(0) && Restore()) m_events.NotifyRecreateFinished();
    else m_state = kDeviceLostTryReset;
}

bool DirectXDevice::CheckMonitor() {
    if (!m_window || m_window->GetMonitor() == m_deviceMonitor) return true;
    // A window lying across two monitors keeps its device as long as a part of it is still on the
    // device's own monitor.
    if (m_window->OverlapsMonitor(m_deviceMonitor)) return true;
    // Leads to a full rebuild in the next frame, and adapter selection then starts from the
    // window's new monitor.
    m_state = kDeviceLeftMonitor;
    return false;
}

void DirectXDevice::SetDeviceLost(bool tryResetNow) {
    // In the waiting state Recover does nothing, so no frame is drawn until a later call passes
    // true or the state changes by other means.
    if (IsInitialized()) m_state = tryResetNow ? kDeviceLostTryReset : kDeviceLostWaiting;
}

void DirectXDevice::SetClearColor(bool enabled, uint32_t argb) {
    m_clearEnabled = enabled;
    m_clearColor = argb;
}

void DirectXDevice::SetTransforms(const Matrix4* world, const Matrix4* view, const Matrix4* projection) {
    // Matrices are copied, so the caller's may go away after the call. A null pointer clears that
    // transform.
    const auto keep = [](const Matrix4* matrix) { return matrix ? std::optional<Matrix4>(*matrix) : std::nullopt; };
    m_world = keep(world);
    m_view = keep(view);
    m_projection = keep(projection);
}

// ---- Queries ----

bool DirectXDevice::IsSixteenBit() const { return m_params.backBufferFormat == D3D9::Format::R5G6B5; }

bool DirectXDevice::RequiresSquareTextures() const {
    return (m_caps.textureCaps & D3D9::TextureCaps::SquareOnly) != 0;
}

bool DirectXDevice::IsReady() const {
    // The cheap tests come first, and the pointer is checked before the native device is asked.
    return IsInitialized() && IsDeviceOk() && !m_resetting && m_device &&
           D3D9::Succeeded(m_device->TestCooperativeLevel());
}

uint32_t DirectXDevice::GetAvailableTextureMemory() const {
    return m_device ? m_device->GetAvailableTextureMem() : 0;
}

void DirectXDevice::GetResolution(int& width, int& height) const {
    // Reports the size last laid out, which is updated before the native reset runs and so also
    // changes when that reset fails.
    width = static_cast<int>(m_params.backBufferWidth);
    height = static_cast<int>(m_params.backBufferHeight);
}

void DirectXDevice::GetDisplaySize(int& width, int& height) const {
    width = m_displayWidth;
    height = m_displayHeight;
}

// ---- Resources ----

std::unique_ptr<IDynamicVertexBuffer> DirectXDevice::CreateDynamicVertexBuffer(Recreater* refill, int count,
                                                                               int vertexSize, uint32_t format,
                                                                               bool readable) {
    const VertexLayout layout = DescribeVertexFormat(format);
    // Negative values are raised to 0 before the cast, which would otherwise make them enormous.
    // The 64-bit product is what lets the following line catch sizes above UINT32_MAX.
    const uint64_t bytes = static_cast<uint64_t>(std::max(count, 0)) * static_cast<uint64_t>(std::max(vertexSize, 0));
    // A vertex may be larger than its format requires but not smaller, or the device would read
    // beyond each vertex.
    if (count <= 0 || !layout.IsValid() || vertexSize < layout.size || bytes > UINT32_MAX) return nullptr;
    auto buffer = std::make_unique<DynamicVertexBuffer>(*this, refill, count, vertexSize, format, readable);
    // At this point a failed refill hook also fails the creation, and the buffer is destroyed with
    // its native object.
    if (!buffer->CreateNative()) return nullptr;
    return buffer;
}

std::unique_ptr<IDynamicIndexBuffer> DirectXDevice::CreateDynamicIndexBuffer(Recreater* refill, int count,
                                                                             bool readable) {
    if (count <= 0 || static_cast<uint64_t>(count) * sizeof(uint16_t) > UINT32_MAX) return nullptr;
    auto buffer = std::make_unique<DynamicIndexBuffer>(*this, refill, count, readable);
    if (!buffer->CreateNative()) return nullptr;
    return buffer;
}

// The category has no effect on this device.
Ref<IResourceTexture> DirectXDevice::CreateDynamicTexture(Recreater* filler, int) {
    // The counter keeps the names apart. TextureUsage looks for certain parts in a name and
    // doesn't find them in this one, so dynamic textures get no mipmaps. No native texture is made
    // until the filler sets a size.
    WString name = WString::Format(u"dynamic_texture_%d", m_dynamicTextures++);
    return Ref<IResourceTexture>(new ResourceTextureD3D(*this, std::move(name), filler));
}

// Shared by name while it lives; the file is read when the texture is first used.
Ref<IResourceTexture> DirectXDevice::LoadTexture(const WString& fileName, int) {
    ResourceCache* cache = ResourceCache::GetInstance();
    if (cache) {
        const Ref<ResourceBaseCounted> found = cache->Find(fileName);
        // An entry of another kind under the same name isn't reused; a new texture is made
        // instead.
        if (auto* texture = dynamic_cast<IResourceTexture*>(found.Get())) return Ref<IResourceTexture>(texture);
    }
    Ref<IResourceTexture> texture(new ResourceTextureD3D(*this, fileName, ITextureLoader::GetRecreater()));
    // The cache gets only a weak reference, so the texture goes away with its last user. With no
    // cache, each call makes a texture of its own.
    if (cache) cache->Add(fileName, WeakRef<ResourceBaseCounted>(texture));
    return texture;
}

// Without a depth buffer, masked materials drawn into the target would
// silently draw unmasked.
Ref<IRenderTarget> DirectXDevice::CreateRenderTarget(Recreater* restore, int width, int height, bool) {
    WString name = WString::Format(u"render_target_%d", m_renderTargets++);
    Ref<IRenderTarget> target(new RenderTarget(*this, std::move(name), restore, width, height));
    // Created at once, so that a failure shows up here as an empty reference and not later while
    // drawing.
    if (!target->Load()) return {};
    return target;
}

// Every native creation in this class ends here. A loss noticed while creating is written to
// m_state, and the next BeginFrame recovers from it; the caller just gets null.
bool DirectXDevice::CheckCreation(Result result) {
    if (result == Result::OutOfVideoMemory) StopForLackOfVideoMemory();
    if (IsLost(result)) m_state = kDeviceLostTryReset;
    return D3D9::Succeeded(result);
}

D3D9::IDirect3DVertexBuffer9* DirectXDevice::CreateNativeVertexBuffer(uint32_t bytes, uint32_t fvf, bool readable) {
    D3D9::IDirect3DVertexBuffer9* buffer = nullptr;
    if (!IsInitialized() || !m_device) return nullptr;
    // WriteOnly lets the driver place the buffer where reading is slow or impossible, so buffers
    // that will be read back must be created as readable.
    const uint32_t usage = D3D9::Usage::Dynamic | (readable ? 0 : uint32_t{D3D9::Usage::WriteOnly});
    const Result result = m_device->CreateVertexBuffer(bytes, usage, fvf, D3D9::Pool::Default, &buffer);
    return CheckCreation(result) ? buffer : nullptr;
}

D3D9::IDirect3DIndexBuffer9* DirectXDevice::CreateNativeIndexBuffer(uint32_t bytes, bool readable) {
    D3D9::IDirect3DIndexBuffer9* buffer = nullptr;
    if (!IsInitialized() || !m_device) return nullptr;
    const uint32_t usage = D3D9::Usage::Dynamic | (readable ? 0 : uint32_t{D3D9::Usage::WriteOnly});
    const Result result =
        m_device->CreateIndexBuffer(bytes, usage, D3D9::Format::Index16, D3D9::Pool::Default, &buffer);
    return CheckCreation(result) ? buffer : nullptr;
}

D3D9::IDirect3DTexture9* DirectXDevice::CreateNativeTexture(uint32_t width, uint32_t height, uint32_t usage,
                                                            bool renderTarget) {
    D3D9::IDirect3DTexture9* texture = nullptr;
    if (!IsInitialized() || !m_device) return nullptr;
    // Direct3D allows render targets only in the default pool. Managed textures can be locked and
    // keep a system copy, which suits textures filled by the processor.
    const D3D9::Pool pool = renderTarget ? D3D9::Pool::Default : D3D9::Pool::Managed;
    const Result result = m_device->CreateTexture(width, height, 1, usage, D3D9::Format::A8R8G8B8, pool, &texture);
    return CheckCreation(result) ? texture : nullptr;
}

D3D9::IDirect3DSurface9* DirectXDevice::CreateDepthSurface(uint32_t width, uint32_t height) {
    D3D9::IDirect3DSurface9* surface = nullptr;
    if (!IsInitialized() || !m_device) return nullptr;
    // The true argument lets the driver discard depth contents once another depth surface is set,
    // so nothing may count on them from one BeginRender to the next.
    const Result result = m_device->CreateDepthStencilSurface(width, height, D3D9::Format::D16,
                                                              D3D9::MultiSample::None, 0, true, &surface);
    return CheckCreation(result) ? surface : nullptr;
}

D3D9::IDirect3DSurface9* DirectXDevice::CreateSystemSurface(uint32_t width, uint32_t height) {
    D3D9::IDirect3DSurface9* surface = nullptr;
    if (!IsInitialized() || !m_device) return nullptr;
    // Reading back a render target needs a system-memory surface of the target's own format, the
    // same A8R8G8B8 that CreateNativeTexture uses.
    const Result result = m_device->CreateOffscreenPlainSurface(width, height, D3D9::Format::A8R8G8B8,
                                                                D3D9::Pool::SystemMem, &surface);
    return CheckCreation(result) ? surface : nullptr;
}

// Without an engine, mipmaps count as enabled. The name then decides: one that contains
// "main__chip_" anywhere gets the automatic mipmap flag, while "dynamic_texture_3" gets 0.
uint32_t DirectXDevice::TextureUsage(const WString& name) const {
    const EngineManager* engine = EngineManager::GetInstance();
    const bool mipmaps = !engine || engine->IsMipmapEnabled();
    const bool mipmapped =
        name.Find(u"main__chip_") != WString::npos || name.Find(u"main__trophyroom") != WString::npos;
    return mipmaps && mipmapped ? uint32_t{D3D9::Usage::AutoGenMipMap} : 0;
}

}  // namespace TarnEngine
