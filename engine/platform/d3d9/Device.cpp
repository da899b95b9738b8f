/*
 * Implements a Direct3D 9 device that draws in software: calls check their arguments and update
 * m_state, while clears and draws are recorded in raster queues that run later. Work on the back
 * buffer goes to m_frameQueue, which Present runs; work on other surfaces goes to m_queue, which
 * FlushOffscreen runs. Flags on surfaces and textures record which queue still uses them, and the
 * Settle functions run a queue early when a new access would overtake it. m_changes describes each
 * frame so Present can redraw and copy just the changed tiles. Draws need an open scene; Present
 * and Reset need it closed.
 */
#include "engine/platform/d3d9/Device_impl.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>

namespace TarnEngine::Platform::D3D9 {

namespace {

// Queued primitives beyond this are drawn at once, which bounds the queue's memory.
constexpr size_t kMaxQueuedPrimitives = 1 << 16;
// Less work than this many pixels runs on the calling thread alone.
constexpr uint64_t kParallelPixels = 1 << 15;
// The same for the tiles a frame changes, whose work is spent on a few scattered places.
constexpr uint64_t kParallelTilePixels = 1 << 18;
// Caps just the count taken from the hardware; a script's own rasterThreads value is passed to the
// pool unclamped.
constexpr unsigned kMaxRasterThreads = 8;
// 268,435,456 bytes (256 MiB); a longer vertex or index buffer is refused with InvalidCall before
// anything is allocated.
constexpr uint32_t kMaxBufferBytes = 1u << 28;

// A state's value after creation and Reset, and the values it accepts.
struct StateRule {
    // Both bounds are inclusive. The initial value is written straight into the state by
    // RestoreDefaults, without going through Accepts.
    uint32_t initial, low, high;
};

// Indexed by the numeric value of RenderState, so the rows must stay in the enum's order. The
// array takes its size from Count: a forgotten row would be filled with zeros and accept nothing
// but 0.
constexpr std::array<StateRule, static_cast<size_t>(RenderState::Count)> kRenderStateRules{{
    {0, 0, 1},                                          // ZEnable: on when there is an automatic depth surface
    {1, 0, 1},                                          // ZWriteEnable
    {Cmp::LessEqual, Cmp::Never, Cmp::Always},          // ZFunc
    {0, 0, 1},                                          // AlphaTestEnable
    {0, 0, 255},                                        // AlphaRef
    {Cmp::Always, Cmp::Never, Cmp::Always},             // AlphaFunc
    {0, 0, 1},                                          // AlphaBlendEnable
    {Blend::One, Blend::Zero, Blend::InvDestColor},     // SrcBlend
    {Blend::Zero, Blend::Zero, Blend::InvDestColor},    // DestBlend
    {BlendOp::Add, BlendOp::Add, BlendOp::Max},         // BlendOp
    {0, 0, 1},                                          // SeparateAlphaBlendEnable
    {Blend::One, Blend::Zero, Blend::InvDestColor},     // SrcBlendAlpha
    {Blend::Zero, Blend::Zero, Blend::InvDestColor},    // DestBlendAlpha
    {BlendOp::Add, BlendOp::Add, BlendOp::Max},         // BlendOpAlpha
    {Cull::CCW, Cull::None, Cull::CCW},                 // CullMode
    {0xFFFFFFFFu, 0, 0xFFFFFFFFu},                      // TextureFactor
    {1, 0, 1},                                          // Lighting
}};

// Stage 0 modulates the texture with the diffuse colour and takes the texture's alpha; later stages are off.
struct StageRule {
    // Stage 0 starts with firstStage and the other stages with laterStages; the inclusive limits
    // are the same for all stages.
    uint32_t firstStage, laterStages, low, high;
};

// Rows follow the order of TextureStageState. Because ColorOp starts as Disable from stage 1 on,
// BuildPixelState counts exactly one active stage until the application changes something.
constexpr std::array<StageRule, static_cast<size_t>(TextureStageState::Count)> kStageRules{{
    {TextureOp::Modulate, TextureOp::Disable, TextureOp::Disable, TextureOp::Add},      // ColorOp
    {TextureArg::Texture, TextureArg::Texture, TextureArg::Diffuse, TextureArg::TFactor},  // ColorArg1
    {TextureArg::Current, TextureArg::Current, TextureArg::Diffuse, TextureArg::TFactor},  // ColorArg2
    {TextureOp::SelectArg1, TextureOp::Disable, TextureOp::Disable, TextureOp::Add},    // AlphaOp
    {TextureArg::Texture, TextureArg::Texture, TextureArg::Diffuse, TextureArg::TFactor},  // AlphaArg1
    {TextureArg::Current, TextureArg::Current, TextureArg::Diffuse, TextureArg::TFactor},  // AlphaArg2
}};

// Rows follow the order of SamplerState, and each sampler starts from the same values.
constexpr std::array<StateRule, static_cast<size_t>(SamplerState::Count)> kSamplerRules{{
    {TextureFilter::Point, TextureFilter::None, TextureFilter::Linear},         // MagFilter
    {TextureFilter::Point, TextureFilter::None, TextureFilter::Linear},         // MinFilter
    {TextureFilter::None, TextureFilter::None, TextureFilter::Linear},          // MipFilter
    {TextureAddress::Wrap, TextureAddress::Wrap, TextureAddress::Clamp},        // AddressU
    {TextureAddress::Wrap, TextureAddress::Wrap, TextureAddress::Clamp},        // AddressV
}};

// Unsigned and inclusive at both ends: AlphaRef takes 255 but not 256, and the full range given
// for TextureFactor lets every value through.
bool Accepts(const StateRule& rule, uint32_t value) { return value >= rule.low && value <= rule.high; }

Matrix Identity() {
    Matrix m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Each entry sums a row of a against a column of b, so the order of the arguments matters. Under
// Direct3D's row-vector convention the product applies a first and then b.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
            product.m[row][column] = sum;
        }
    }
    return product;
}

bool Contains(const std::vector<Format>& formats, Format format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// The colour formats that windowed back buffers and offscreen plain surfaces may have. Textures
// are checked separately in CreateTexture, which does not take R5G6B5.
bool IsColorFormat(Format format) {
    return format == Format::A8R8G8B8 || format == Format::X8R8G8B8 || format == Format::R5G6B5;
}

// The larger side decides the length of the chain, halving with rounding down until it reaches 1.
// For 256x64 the side goes 256, 128 and so on to 1 in eight halvings, giving 9 levels; for 5x3 it
// goes 5, 2, 1, giving 3.
uint32_t FullChainLevels(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

// The view carries raw pointers to the level pixels, so it is good just as long as the texture
// keeps its storage. Draw refreshes the levels before taking one.
TextureView ViewOfTexture(Texture& texture) {
    TextureView view;
    view.levelCount = texture.StoredLevels();
    // X8R8G8B8 has no alpha channel, so its fourth byte must not be taken for alpha. The format of
    // level 0 stands for the whole chain.
    view.opaque = texture.Level(0).Desc().format == Format::X8R8G8B8;
    for (uint32_t level = 0; level < view.levelCount; ++level) {
        Surface& surface = texture.Level(level);
        view.levels[level] = {surface.Bits(), surface.Pitch(), surface.Desc().width, surface.Desc().height};
    }
    return view;
}

// A null surface gives an empty view, which is how a draw or clear without depth is passed to the
// queue.
TargetView ViewOf(Surface* surface) {
    if (!surface) return {};
    const SurfaceDesc& desc = surface->Desc();
    return {surface->Bits(), surface->Pitch(), desc.width, desc.height, desc.format};
}

Result AllocationFailure(Pool pool) { return pool == Pool::Default ? Result::OutOfVideoMemory : Result::OutOfMemory; }

// Turns an interface pointer into the implementation class if the object belongs to this device.
// Null and an object of another device both come back as null, so callers that accept null as
// "unbind" must also look at the pointer they were given.
template <class Object, class Interface>
Object* Ours(Interface* object, const Device* device) {
    auto* ours = static_cast<Object*>(object);
    return ours && &ours->GetDevice() == device ? ours : nullptr;
}

// The device holds the object; the caller's first reference is given up.
template <class T>
Held<T> Adopt(T* fresh) {
    // The hold has to be taken before the first reference is released; the other way round the
    // count could reach zero and destroy the object.
    Held<T> held(fresh);
    fresh->Release();
    return held;
}

}  // namespace

// ---- Creation ----

Device::Device(RefCounted& factory, const AdapterInfo& adapter, std::shared_ptr<Script> script, SDL_Window* window)
    : m_factory(&factory),
      m_adapter(adapter),
      m_script(std::move(script)),
      m_presenter(window),
      m_pool(m_script->rasterThreads != 0
                 ? m_script->rasterThreads
                 : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxRasterThreads)) {
    // CompleteParameters copies this window over whatever the caller passes, so a later Reset
    // cannot move the device to another window.
    m_params.deviceWindow = window;
    // Both queues take this setting once, here, whereas changeTracking and fullRedraw are read
    // from the script again as frames are drawn and presented.
    m_queue.SetGeneralOnly(m_script->generalRasterPath);
    m_frameQueue.SetGeneralOnly(m_script->generalRasterPath);
}

Device::~Device() = default;

// Creation shares ApplyParameters with Reset, so both check and complete the parameters alike. On
// failure the caller's pointer stays null and the parameters stay as they were; on success the
// parameters come back completed.
Result Device::Create(RefCounted& factory, const AdapterInfo& adapter, std::shared_ptr<Script> script,
                      SDL_Window* focusWindow, PresentParameters* params, IDirect3DDevice9** device) {
    if (!params || !device) return Result::InvalidCall;
    *device = nullptr;
    // A window named in the parameters wins over the focus window.
    SDL_Window* window = params->deviceWindow ? params->deviceWindow : focusWindow;
    auto* created = new Device(factory, adapter, std::move(script), window);
    Result result = created->ApplyParameters(params);
    if (Failed(result)) {
        // The device is reference counted, so its first reference is given up instead of deleting
        // it directly.
        created->Release();
        return result;
    }
    *device = created;
    return Result::Ok;
}

// Releasing the device gives up full screen, and with its state the objects only it still held.
void Device::OnLastPublicRelease() {
    // Queued drawing still points at the pixels of surfaces that are let go below, so it has to
    // run first.
    Flush();
    // True stands for windowed, as in ApplyParameters, which passes completed.windowed.
    m_presenter.ApplyMode(true);
    m_state = State{};
    m_backBuffer = {};
    m_autoDepth = {};
}

// Takes one queued answer for this call and returns it if it is a failure. A queued Ok is used up
// too, but yields nothing, so the caller goes on as usual. Callers ask before most of their own
// checks, so a call that would be refused anyway still consumes its answer.
std::optional<Result> Device::ScriptedFailure(Call call) {
    std::optional<Result> answer = m_script->Take(call);
    if (!answer || Succeeded(*answer)) return std::nullopt;
    if (*answer == Result::DeviceLost || *answer == Result::DeviceNotReset) m_lost = true;
    return answer;
}

// A size must be non-zero and fit both the adapter's texture limit and kMaxSurfaceSize, whichever
// is smaller, in each direction.
bool Device::CanCreate(uint32_t width, uint32_t height) const {
    return width > 0 && height > 0 && width <= std::min(m_adapter.maxTextureWidth, kMaxSurfaceSize) &&
           height <= std::min(m_adapter.maxTextureHeight, kMaxSurfaceSize);
}

// Fills the gaps in the parameters and refuses what cannot be made. It may change params before it
// fails, which is why ApplyParameters hands it a copy.
Result Device::CompleteParameters(PresentParameters& params) const {
    // Up to three back buffers may be asked for, and the count is reported back, but
    // ApplyParameters makes a single surface whatever the count.
    if (params.multiSampleType != MultiSample::None || params.backBufferCount > 3) return Result::InvalidCall;
    if (params.backBufferCount == 0) params.backBufferCount = 1;
    params.deviceWindow = m_params.deviceWindow;
    if (params.windowed) {
        uint32_t width = 0, height = 0;
        // The window is asked for its size just when a dimension is missing. Each zero is then
        // filled on its own: 0x600 in a window 800 pixels wide becomes 800x600.
        if ((params.backBufferWidth == 0 || params.backBufferHeight == 0) && !m_presenter.WindowSize(&width, &height)) {
            return Result::InvalidCall;
        }
        if (params.backBufferWidth == 0) params.backBufferWidth = width;
        if (params.backBufferHeight == 0) params.backBufferHeight = height;
        if (params.backBufferFormat == Format::Unknown) params.backBufferFormat = m_adapter.displayMode.format;
        if (!IsColorFormat(params.backBufferFormat)) return Result::InvalidCall;
    } else {
        // Full screen shows a display format; an alpha channel may ride on a display without one.
        Format shown = params.backBufferFormat == Format::A8R8G8B8 ? Format::X8R8G8B8 : params.backBufferFormat;
        // Looking up A8R8G8B8 as X8R8G8B8 affects this test alone; the back buffer keeps the
        // requested format. Unknown is not replaced by the display's format here, unlike in a
        // window.
        if (!Contains(m_adapter.displayFormats, shown)) return Result::InvalidCall;
    }
    // Full-screen sizes are not filled in, so a zero there is refused here, as is a window that
    // reports an empty size.
    if (!CanCreate(params.backBufferWidth, params.backBufferHeight)) return Result::InvalidCall;
    if (params.enableAutoDepthStencil && params.autoDepthStencilFormat != Format::D16) return Result::InvalidCall;
    return Result::Ok;
}

// Works on a copy and builds the new surfaces before it touches any member, so a refused parameter
// or a failed allocation leaves the caller's parameters, the old surfaces and the state unchanged.
// The price is that the old and new back buffers exist together for a moment.
Result Device::ApplyParameters(PresentParameters* params) {
    PresentParameters completed = *params;
    Result result = CompleteParameters(completed);
    if (Failed(result)) return result;
    Held<Surface> backBuffer, autoDepth;
    try {
        SurfaceDesc desc{completed.backBufferFormat, ResourceType::Surface, Usage::RenderTarget, Pool::Default,
                         completed.backBufferWidth, completed.backBufferHeight};
        bool lockable = (completed.flags & PresentFlag::LockableBackBuffer) != 0;
        backBuffer = Adopt(new Surface(*this, desc, nullptr, lockable));
        if (completed.enableAutoDepthStencil) {
            // The description is reused for the depth surface, which gives it the back buffer's
            // size; Draw refuses depth smaller than its target.
            desc.format = Format::D16;
            desc.usage = Usage::DepthStencil;
            autoDepth = Adopt(new Surface(*this, desc, nullptr, false));
        }
    } catch (const std::bad_alloc&) {
        return Result::OutOfVideoMemory;
    }
    *params = completed;
    m_params = completed;
    m_backBuffer = backBuffer;
    m_autoDepth = autoDepth;
    // Tiles described for the old back buffer say nothing about the new one, whose size may differ
    // as well.
    m_changes.Reset(completed.backBufferWidth, completed.backBufferHeight);
    // The last presented version belonged to the surface just replaced.
    m_presentedVersion = 0;
    // Has to follow the assignments above, because the defaults bind the new back buffer and depth
    // surface and take the viewport from them.
    RestoreDefaults();
    m_presenter.ApplyMode(completed.windowed);
    return Result::Ok;
}

// Starts from an empty State, so bound textures, buffers and surfaces are let go as well. Needs
// m_backBuffer to be set; m_autoDepth may be null.
void Device::RestoreDefaults() {
    m_state = State{};
    for (size_t i = 0; i < kRenderStateRules.size(); ++i) m_state.renderStates[i] = kRenderStateRules[i].initial;
    // Overrides the 0 from the table: depth testing starts on exactly when an automatic depth
    // surface was made.
    m_state.renderStates[static_cast<size_t>(RenderState::ZEnable)] = m_autoDepth ? 1 : 0;
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        for (size_t i = 0; i < kStageRules.size(); ++i) {
            m_state.stageStates[stage][i] = stage == 0 ? kStageRules[i].firstStage : kStageRules[i].laterStages;
        }
        for (size_t i = 0; i < kSamplerRules.size(); ++i) m_state.samplerStates[stage][i] = kSamplerRules[i].initial;
    }
    m_state.transforms.fill(Identity());
    m_state.renderTarget = m_backBuffer;
    m_state.depthStencil = m_autoDepth;
    // The viewport covers the whole back buffer and the full depth range from 0 to 1.
    m_state.viewport = {0, 0, m_backBuffer->Desc().width, m_backBuffer->Desc().height, 0.0f, 1.0f};
}

// ---- Cooperative level, reset and presentation ----

Result Device::TestCooperativeLevel() {
    if (auto failure = ScriptedFailure(Call::TestCooperativeLevel)) return *failure;
    // A lost device answers DeviceNotReset, which tells the application that it may call Reset.
    // DeviceLost comes from this method just when a script queues it.
    return m_lost ? Result::DeviceNotReset : Result::Ok;
}

// Subtracts default and managed resources from the script's budget; system memory is not counted.
// With a budget of 512 MiB and 4 MiB in use it answers 508 MiB, and with more in use than the
// budget it answers 0 instead of wrapping.
uint32_t Device::GetAvailableTextureMem() {
    // Summed in 64 bits, so that many large resources cannot wrap the total.
    uint64_t used = 0;
    for (const Resource* resource : m_resources) {
        if (resource->GetPool() != Pool::SystemMem) used += resource->Bytes();
    }
    return used >= m_script->textureMemory ? 0 : static_cast<uint32_t>(m_script->textureMemory - used);
}

// The outcome decides m_lost at the end: any failure past the null check leaves the device lost,
// including a scripted one or a reset inside a scene, and success is what clears the loss.
Result Device::Reset(PresentParameters* params) {
    if (!params) return Result::InvalidCall;
    // The queues may still draw into the back buffer that ApplyParameters is about to replace.
    Flush();
    Result result = Result::Ok;
    if (auto failure = ScriptedFailure(Call::Reset)) {
        result = *failure;
    } else if (m_inScene) {
        result = Result::InvalidCall;
    } else {
        // Default-pool resources with public references must be released before a reset. Managed
        // and system-memory ones may stay.
        bool held = std::any_of(m_resources.begin(), m_resources.end(), [](Resource* resource) {
            return resource->GetPool() == Pool::Default && resource->Counter().PublicRefs() > 0;
        });
        result = held ? Result::InvalidCall : ApplyParameters(params);
    }
    m_lost = Failed(result);
    return result;
}

// Finishes the frame: offscreen work runs first, then the tracker says which tiles changed, the
// frame queue is run and copied to the window, and the presenter shows it. A scripted answer comes
// before the scene check, and the scene check before the loss check.
Result Device::Present() {
    if (auto failure = ScriptedFailure(Call::Present)) return *failure;
    if (m_inScene) return Result::InvalidCall;
    if (m_lost) return Result::DeviceLost;
    // No offscreen drawing stays queued across a present.
    FlushOffscreen();
    // A frame drawn whole is still described by its digests, for the next frame to be compared with; without
    // tracking there are none, and the next frame with tracking is drawn whole too.
    if (!m_script->changeTracking) m_changes.Invalidate();
    // Null here means that the whole frame is drawn; otherwise the mask lists, for each row of
    // tiles, the runs of pixels that changed.
    const DrawMask* changed = m_changes.EndFrame();
    // The mask is dropped after EndFrame rather than skipping that call, so the tracker still
    // closes this frame and the next one has something to be compared with.
    if (m_script->fullRedraw) changed = nullptr;
    // The next frame has to clear its depth again before its depth-tested draws can be tracked.
    m_freshDepth = nullptr;
    Surface& surface = *m_backBuffer.Get();
    Frame frame{surface.Bits(), surface.Pitch(), surface.Desc().width, surface.Desc().height, surface.Desc().format,
                surface.Version(), m_presentedVersion, changed};
    // Each band goes to the window as soon as it is drawn, by the thread that drew it and while its rows are
    // still in that thread's cache; rows below the drawing are copied afterwards. A window that holds the
    // frame as last presented takes only the tiles that changed.
    Presenter::Rows rows = m_presenter.BeginShow(frame);
    size_t pixelBytes = BytesPerPixel(frame.format);
    // Copies the pixels from left up to, but not including, right. At 4 bytes a pixel, left 64 and
    // right 128 skip 256 bytes and copy 256. The window's rows and the frame's have separate
    // pitches, so each side computes its own offset.
    auto copyRow = [&frame, &rows, pixelBytes](uint32_t y, size_t left, size_t right) {
        std::memcpy(rows.pixels + y * rows.pitch + left * pixelBytes,
                    frame.bits + static_cast<size_t>(y) * frame.pitch + left * pixelBytes, (right - left) * pixelBytes);
    };
    // Copies rows top up to, but not including, bottom. In a partial copy y is turned into a row
    // of tiles: with tiles 32 pixels high, y 70 falls in row 2, and just that row's runs are
    // copied.
    auto copy = [&frame, &rows, &copyRow, changed](int32_t top, int32_t bottom) {
        // A band may reach below the frame's last row, so its end is clamped to the frame height.
        for (auto y = static_cast<uint32_t>(top); y < std::min(static_cast<uint32_t>(bottom), frame.height); ++y) {
            if (!rows.partial) {
                copyRow(y, 0, frame.width);
                continue;
            }
            size_t row = y / static_cast<uint32_t>(changed->tileHeight);
            if (row >= changed->rows.size()) continue;
            for (const DrawMask::Run& run : changed->rows[row]) copyRow(y, run.left, run.right);
        }
    };
    // Bands can be copied as they are drawn if the window takes just the changed tiles, or if
    // every tile is drawn. When the window needs all its pixels but just some tiles are drawn, the
    // bands are not copied and the next step copies the whole frame.
    bool copyBands = rows.pixels && (rows.partial || !changed);
    int32_t drawn = RunFrame(changed, copyBands ? copy : std::function<void(int32_t, int32_t)>());
    // With a mask the bands were not copied, so copying starts at row 0. Without one it starts
    // below the rows already drawn: if drawing covered 400 of 600 rows, rows 400 to 599 remain. An
    // empty queue gives drawn as 0, so everything is copied here.
    if (rows.pixels && !rows.partial) copy(changed ? 0 : drawn, static_cast<int32_t>(frame.height));
    // Recorded after the frame was described, so that frame still carries the version presented
    // before it.
    m_presentedVersion = surface.Version();
    uint32_t interval = m_script->presentWithoutWaiting ? PresentInterval::Immediate : m_params.presentationInterval;
    m_presenter.Show(frame, interval, rows);
    return Result::Ok;
}

Result Device::BeginScene() {
    if (auto failure = ScriptedFailure(Call::BeginScene)) return *failure;
    // Scenes do not nest; a second BeginScene fails and leaves the first one open.
    if (m_inScene) return Result::InvalidCall;
    m_inScene = true;
    return Result::Ok;
}

Result Device::EndScene() {
    if (!m_inScene) return Result::InvalidCall;
    m_inScene = false;
    return Result::Ok;
}

// ---- States ----

Result Device::SetRenderState(RenderState state, uint32_t value) {
    size_t index = static_cast<size_t>(state);
    // The index is tested before the table is read. A refused value leaves the old one in place.
    if (index >= kRenderStateRules.size() || !Accepts(kRenderStateRules[index], value)) return Result::InvalidCall;
    m_state.renderStates[index] = value;
    return Result::Ok;
}

Result Device::GetRenderState(RenderState state, uint32_t* value) {
    size_t index = static_cast<size_t>(state);
    if (!value || index >= kRenderStateRules.size()) return Result::InvalidCall;
    *value = m_state.renderStates[index];
    return Result::Ok;
}

Result Device::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    size_t index = static_cast<size_t>(state);
    if (stage >= kMaxTextureStages || index >= kStageRules.size()) return Result::InvalidCall;
    if (value < kStageRules[index].low || value > kStageRules[index].high) return Result::InvalidCall;
    // Stages after the first disabled one can be set too; the values are kept but have no effect
    // on drawing until the stages before them are enabled.
    m_state.stageStates[stage][index] = value;
    return Result::Ok;
}

Result Device::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    size_t index = static_cast<size_t>(state);
    if (sampler >= kMaxTextureStages || index >= kSamplerRules.size() || !Accepts(kSamplerRules[index], value)) {
        return Result::InvalidCall;
    }
    m_state.samplerStates[sampler][index] = value;
    return Result::Ok;
}

Result Device::SetTexture(uint32_t stage, IDirect3DTexture9* texture) {
    Texture* ours = Ours<Texture>(texture, this);
    // Null unbinds the stage. A texture of another device turns into null in Ours, so it is told
    // apart by the original pointer.
    if (stage >= kMaxTextureStages || (texture && !ours)) return Result::InvalidCall;
    m_state.textures[stage] = Held<Texture>(ours);
    return Result::Ok;
}

Result Device::SetFVF(uint32_t fvf) {
    // Any format is stored here; Draw refuses one for which VertexSize gives 0.
    m_state.fvf = fvf;
    return Result::Ok;
}

Result Device::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) {
    VertexBuffer* ours = Ours<VertexBuffer>(buffer, this);
    // Stream 0 is the one stream supported. Offset and stride are stored unchecked, because Draw
    // tests them against the buffer and the vertex format in force at that time.
    if (stream != 0 || (buffer && !ours)) return Result::InvalidCall;
    m_state.stream = Held<VertexBuffer>(ours);
    m_state.streamOffset = offset;
    m_state.streamStride = stride;
    return Result::Ok;
}

Result Device::SetIndices(IDirect3DIndexBuffer9* buffer) {
    IndexBuffer* ours = Ours<IndexBuffer>(buffer, this);
    if (buffer && !ours) return Result::InvalidCall;
    m_state.indices = Held<IndexBuffer>(ours);
    return Result::Ok;
}

Result Device::SetTransform(TransformState state, const Matrix* matrix) {
    size_t index = static_cast<size_t>(state);
    if (!matrix || index >= m_state.transforms.size()) return Result::InvalidCall;
    m_state.transforms[index] = *matrix;
    return Result::Ok;
}

Result Device::SetViewport(const Viewport* viewport) {
    if (!viewport) return Result::InvalidCall;
    const SurfaceDesc& target = m_state.renderTarget->Desc();
    // The position is compared first, so the subtractions cannot wrap, and no sum of position and
    // width is formed that could overflow. In a target 1024 wide, x 1000 with width 24 fits and
    // width 25 does not.
    bool inside = viewport->width > 0 && viewport->height > 0 && viewport->x < target.width &&
                  viewport->y < target.height && viewport->width <= target.width - viewport->x &&
                  viewport->height <= target.height - viewport->y;
    // Written as positive tests, so a NaN fails them. The order of minZ and maxZ is not checked.
    bool depthRange = viewport->minZ >= 0.0f && viewport->minZ <= 1.0f && viewport->maxZ >= 0.0f &&
                      viewport->maxZ <= 1.0f;
    if (!inside || !depthRange) return Result::InvalidCall;
    m_state.viewport = *viewport;
    return Result::Ok;
}

Result Device::GetViewport(Viewport* viewport) {
    if (!viewport) return Result::InvalidCall;
    *viewport = m_state.viewport;
    return Result::Ok;
}

// ---- Render targets ----

Result Device::GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) {
    if (index != 0 || !surface) return Result::InvalidCall;
    // The caller receives a reference of its own and has to release it.
    m_state.renderTarget->AddRef();
    *surface = m_state.renderTarget.Get();
    return Result::Ok;
}

Result Device::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    Surface* ours = Ours<Surface>(surface, this);
    // Unlike the depth surface, the target cannot be removed with null; SetViewport, Clear and
    // Draw use it without testing for null.
    if (index != 0 || !ours || !ours->IsRenderTarget()) return Result::InvalidCall;
    m_state.renderTarget = Held<Surface>(ours);
    // The viewport is widened to the whole new target, so it cannot reach outside a smaller one. A
    // viewport set before SetRenderTarget is therefore lost.
    m_state.viewport = {0, 0, ours->Desc().width, ours->Desc().height, 0.0f, 1.0f};
    return Result::Ok;
}

Result Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (!surface) return Result::InvalidCall;
    *surface = nullptr;
    // Having no depth surface is reported as NotFound, with the caller's pointer already set to
    // null.
    if (!m_state.depthStencil) return Result::NotFound;
    m_state.depthStencil->AddRef();
    *surface = m_state.depthStencil.Get();
    return Result::Ok;
}

Result Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    Surface* ours = Ours<Surface>(surface, this);
    // Null removes the depth surface, and draws then run without a depth test. The size is not
    // compared here; Draw does that, since the target may still change.
    if (surface && (!ours || ours->Desc().format != Format::D16)) return Result::InvalidCall;
    m_state.depthStencil = Held<Surface>(ours);
    return Result::Ok;
}

Result Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
    Surface* source = Ours<Surface>(renderTarget, this);
    Surface* target = Ours<Surface>(destination, this);
    if (!source || !target || !source->IsRenderTarget() || target->Desc().pool != Pool::SystemMem) {
        return Result::InvalidCall;
    }
    const SurfaceDesc& from = source->Desc();
    const SurfaceDesc& to = target->Desc();
    // The copy neither scales nor converts, so size and format must match exactly.
    if (from.width != to.width || from.height != to.height || from.format != to.format) return Result::InvalidCall;
    // Tested after the arguments, so a wrong call is still reported as InvalidCall on a lost
    // device.
    if (m_lost) return Result::DeviceLost;
    // Drawing queued into the source must land before it is read. False marks this as a read,
    // which leaves the frame's tile descriptions valid.
    SettleAccess(*source, false);
    target->MarkWritten();
    size_t rowBytes = static_cast<size_t>(from.width) * BytesPerPixel(from.format);
    // Copied row by row because the two surfaces may have different pitches.
    for (uint32_t y = 0; y < from.height; ++y) {
        std::memcpy(target->Bits() + static_cast<size_t>(y) * target->Pitch(),
                    source->Bits() + static_cast<size_t>(y) * source->Pitch(), rowBytes);
    }
    return Result::Ok;
}

// ---- Resource creation ----

Result Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                  IDirect3DVertexBuffer9** buffer) {
    // Without a place for the result nothing can be returned, so this comes first and uses up no
    // scripted answer.
    if (!buffer) return Result::InvalidCall;
    *buffer = nullptr;
    if (auto failure = ScriptedFailure(Call::CreateResource)) return *failure;
    // Only Dynamic and WriteOnly are accepted, and Dynamic does not go with the managed pool.
    bool usageOk = (usage & ~(Usage::Dynamic | Usage::WriteOnly)) == 0 &&
                   !((usage & Usage::Dynamic) && pool == Pool::Managed);
    if (length == 0 || length > kMaxBufferBytes || !usageOk) return Result::InvalidCall;
    try {
        *buffer = new VertexBuffer(*this, length, usage, pool);
    } catch (const std::bad_alloc&) {
        return AllocationFailure(pool);
    }
    return Result::Ok;
}

Result Device::CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                 IDirect3DIndexBuffer9** buffer) {
    if (!buffer) return Result::InvalidCall;
    *buffer = nullptr;
    if (auto failure = ScriptedFailure(Call::CreateResource)) return *failure;
    bool usageOk = (usage & ~(Usage::Dynamic | Usage::WriteOnly)) == 0 &&
                   !((usage & Usage::Dynamic) && pool == Pool::Managed);
    // Only 16-bit indices are supported; CheckIndices relies on two bytes per index.
    if (length == 0 || length > kMaxBufferBytes || !usageOk || format != Format::Index16) return Result::InvalidCall;
    try {
        *buffer = new IndexBuffer(*this, length, usage, pool);
    } catch (const std::bad_alloc&) {
        return AllocationFailure(pool);
    }
    return Result::Ok;
}

Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                             Pool pool, IDirect3DTexture9** texture) {
    if (!texture) return Result::InvalidCall;
    *texture = nullptr;
    if (auto failure = ScriptedFailure(Call::CreateResource)) return *failure;
    bool renderTarget = (usage & Usage::RenderTarget) != 0;
    bool autoGen = (usage & Usage::AutoGenMipMap) != 0;
    // Render targets must be in the default pool, and dynamic textures may not be managed.
    bool usageOk = (usage & ~(Usage::RenderTarget | Usage::Dynamic | Usage::AutoGenMipMap)) == 0 &&
                   (!renderTarget || pool == Pool::Default) && !((usage & Usage::Dynamic) && pool == Pool::Managed);
    bool formatOk = (format == Format::A8R8G8B8 || format == Format::X8R8G8B8) &&
                    Contains(m_adapter.textureFormats, format);
    if (!CanCreate(width, height) || !usageOk || !formatOk) return Result::InvalidCall;
    uint32_t chain = FullChainLevels(width, height);
    // Asking for more levels than the full chain fails: 256x128 has 9, so 10 is refused. With
    // automatic generation the caller may pass 0 or 1.
    if (levels > chain || (autoGen && levels > 1)) return Result::InvalidCall;
    // Both cases store the full chain; for automatic generation the levels below the first are
    // needed to hold the generated pictures.
    if (levels == 0 || autoGen) levels = chain;
    try {
        *texture = new Texture(*this, width, height, levels, usage, format, pool);
    } catch (const std::bad_alloc&) {
        return AllocationFailure(pool);
    }
    return Result::Ok;
}

Result Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, MultiSample multiSample,
                                         uint32_t multiSampleQuality, bool discard, IDirect3DSurface9** surface) {
    if (!surface) return Result::InvalidCall;
    *surface = nullptr;
    if (auto failure = ScriptedFailure(Call::CreateResource)) return *failure;
    // 16-bit depth without multisampling is the one kind that can be made.
    if (!CanCreate(width, height) || format != Format::D16 || multiSample != MultiSample::None ||
        multiSampleQuality != 0) {
        return Result::InvalidCall;
    }
    SurfaceDesc desc{Format::D16, ResourceType::Surface, Usage::DepthStencil, Pool::Default, width, height};
    try {
        *surface = new Surface(*this, desc, nullptr, false);
    } catch (const std::bad_alloc&) {
        return Result::OutOfVideoMemory;
    }
    return Result::Ok;
}

Result Device::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                           IDirect3DSurface9** surface) {
    if (!surface) return Result::InvalidCall;
    *surface = nullptr;
    if (auto failure = ScriptedFailure(Call::CreateResource)) return *failure;
    // The managed pool is refused for these surfaces; default and system memory remain.
    if (!CanCreate(width, height) || !IsColorFormat(format) || pool == Pool::Managed) return Result::InvalidCall;
    SurfaceDesc desc{format, ResourceType::Surface, 0, pool, width, height};
    try {
        *surface = new Surface(*this, desc, nullptr, true);
    } catch (const std::bad_alloc&) {
        return AllocationFailure(pool);
    }
    return Result::Ok;
}

// ---- Drawing ----

PixelRect Device::ViewportRect() const {
    // Right and bottom are exclusive: x 10 with width 100 gives 10 to 110. SetViewport and
    // SetRenderTarget keep the area inside the target.
    const Viewport& vp = m_state.viewport;
    return {static_cast<int32_t>(vp.x), static_cast<int32_t>(vp.y), static_cast<int32_t>(vp.x + vp.width),
            static_cast<int32_t>(vp.y + vp.height)};
}

// Clears the viewport area of the target, the depth surface or both. It first drops the parts that
// would change nothing, then tells the tracker what the application asked for, and finally queues
// what is left.
Result Device::Clear(uint32_t flags, Color color, float z) {
    if (auto failure = ScriptedFailure(Call::Clear)) return *failure;
    bool flagsOk = flags != 0 && (flags & ~(ClearFlag::Target | ClearFlag::ZBuffer)) == 0;
    // The depth test is written with a negation so that a NaN is refused as well.
    if (!flagsOk || ((flags & ClearFlag::ZBuffer) && !m_state.depthStencil) || !(z >= 0.0f && z <= 1.0f)) {
        return Result::InvalidCall;
    }
    // On a lost device a valid clear succeeds without doing anything, as Draw does.
    if (m_lost) return Result::Ok;
    // settle removes bits from flags, but the tracker needs the request as it was made.
    const uint32_t requested = flags;
    Surface* target = (flags & ClearFlag::Target) ? m_state.renderTarget.Get() : nullptr;
    Surface* depth = (flags & ClearFlag::ZBuffer) ? m_state.depthStencil.Get() : nullptr;
    // A surface that a whole clear already filled with this value, untouched since, needs no work.
    PixelRect area = ViewportRect();
    // Takes the surface pointer by reference, so an unneeded clear removes both the flag and the
    // surface from the steps below. Otherwise it records the new value; a clear of part of the
    // surface records none, since the surface then no longer holds one value throughout.
    auto settle = [&](Surface*& surface, uint32_t value, uint32_t flag) {
        if (!surface) return;
        bool whole = area.left == 0 && area.top == 0 && area.right == static_cast<int32_t>(surface->Desc().width) &&
                     area.bottom == static_cast<int32_t>(surface->Desc().height);
        if (whole && surface->ClearedTo() == value) {
            flags &= ~flag;
            surface = nullptr;
            return;
        }
        surface->MarkCleared(whole ? std::optional<uint32_t>(value) : std::nullopt);
    };
    uint32_t depthBits;
    // Colour and depth share one 32-bit record of the clear value, so depth is compared by its
    // bits: 1.0 becomes 0x3F800000.
    std::memcpy(&depthBits, &z, 4);
    settle(target, color, ClearFlag::Target);
    settle(depth, depthBits, ClearFlag::ZBuffer);
    bool frame = m_state.renderTarget.Get() == m_backBuffer.Get();
    if (frame && m_script->changeTracking) {
        // The frame's pixels stop depending on earlier frames where a clear covers the whole target, and the
        // depth it draws with too (or it has none).
        Surface* drawDepth = m_state.depthStencil.Get();
        bool whole = area.left == 0 && area.top == 0 && area.right == static_cast<int32_t>(m_backBuffer->Desc().width) &&
                     area.bottom == static_cast<int32_t>(m_backBuffer->Desc().height);
        // Depth does not depend on earlier frames if there is none, if this call clears it, or if
        // it still holds a single value from an earlier whole clear.
        bool depthFresh = !drawDepth || (requested & ClearFlag::ZBuffer) || drawDepth->ClearedTo().has_value();
        // Remembered so that later depth-tested draws of this frame need not force it to be drawn
        // whole.
        if (whole && drawDepth && depthFresh) m_freshDepth = drawDepth;
        m_changes.AddClear(area, requested, color, z, whole && (requested & ClearFlag::Target) && depthFresh);
    }
    // Comes after the tracker, so a clear that needs no work is still part of the frame's
    // description.
    if (flags == 0) return Result::Ok;
    // Work in the other queue that reads or writes these surfaces must run before this clear is
    // queued.
    SettleWrite(target, frame);
    SettleWrite(depth, frame);
    RasterQueue& queue = frame ? m_frameQueue : m_queue;
    // The target's view is passed even if only depth is cleared; flags tells the queue what to
    // write.
    queue.AddClear(ViewOf(m_state.renderTarget.Get()), ViewOf(depth), area, flags, color, z);
    MarkQueued(frame, target, depth, {});
    return Result::Ok;
}

Result Device::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    VertexInput input;
    input.first = startVertex;
    return Draw(type, primitiveCount, input, false);
}

Result Device::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex,
                                    uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) {
    VertexInput input;
    // For indexed draws first counts indices, while in DrawPrimitive it counts vertices.
    // CheckIndices later reads every index itself instead of relying on the vertex range the
    // caller names.
    input.first = startIndex;
    input.baseVertex = baseVertexIndex;
    return Draw(type, primitiveCount, input, true);
}

// Makes sure that every index the draw will use exists and leads to a whole vertex, so the
// rasterizer can fetch without testing. The base may be negative: index 3 with base -4 gives -1
// and is refused.
Result Device::CheckIndices(const VertexInput& input, uint64_t count, uint64_t vertices) const {
    const IndexBuffer* indices = m_state.indices.Get();
    // The count is 64 bits wide, so the sum cannot wrap. Two bytes make one index.
    if (!indices || input.first + count > indices->Length() / 2) return Result::InvalidCall;
    for (uint64_t i = 0; i < count; ++i) {
        uint16_t index;
        std::memcpy(&index, indices->Data() + (input.first + i) * 2, 2);
        int64_t vertex = int64_t{index} + input.baseVertex;
        if (vertex < 0 || static_cast<uint64_t>(vertex) >= vertices) return Result::InvalidCall;
    }
    return Result::Ok;
}

// Checks everything the draw would read, then settles conflicts with queued work, captures the
// state and textures, describes the draw for the tracker and queues it. The checks come before the
// loss test, so most invalid calls fail on a lost device too.
Result Device::Draw(PrimitiveType type, uint32_t primitiveCount, const VertexInput& request, bool indexed) {
    uint64_t count = VerticesFor(type, primitiveCount);
    uint32_t size = VertexSize(m_state.fvf);
    const VertexBuffer* stream = m_state.stream.Get();
    // With size non-zero and the stride at least as large, the division by the stride below cannot
    // be by zero.
    if (!m_inScene || (primitiveCount > 0 && count == 0) || size == 0 || !stream || m_state.streamStride < size) {
        return Result::InvalidCall;
    }
    uint64_t bytes = stream->Length() > m_state.streamOffset ? stream->Length() - m_state.streamOffset : 0;
    // The last vertex needs its own bytes but not a full stride. With 100 bytes, size 20 and
    // stride 32, (100 - 20) / 32 + 1 gives 3 vertices, at 0, 32 and 64.
    uint64_t vertices = bytes >= size ? (bytes - size) / m_state.streamStride + 1 : 0;
    if (indexed) {
        Result result = CheckIndices(request, count, vertices);
        if (Failed(result)) return result;
    } else if (request.first + count > vertices) {
        return Result::InvalidCall;
    }
    Surface* target = m_state.renderTarget.Get();
    Surface* depth = m_state.depthStencil.Get();
    // Depth is addressed by the target's pixel positions, so it must be at least as large in both
    // directions.
    if (depth && (depth->Desc().width < target->Desc().width || depth->Desc().height < target->Desc().height)) {
        return Result::InvalidCall;
    }
    if (primitiveCount == 0 || m_lost) return Result::Ok;

    target->MarkWritten();
    if (depth) depth->MarkWritten();
    // The state is copied, so later Set calls do not affect a draw that is still queued.
    PixelState state = BuildPixelState();
    // Holds the textures that active stages really read. One left bound to an unused stage causes
    // no flush and does not alter the digest. A texture read by two stages appears twice, which
    // MarkQueued allows for.
    std::vector<Texture*> sampled;
    for (uint32_t stage = 0; stage < state.stageCount; ++stage) {
        Texture* texture = m_state.textures[stage].Get();
        if (texture && StageReadsTexture(state.stages[stage])) sampled.push_back(texture);
    }
    Texture* targetTexture = target->Container();
    // Reading the target while drawing into it would race between the bands.
    if (targetTexture && std::find(sampled.begin(), sampled.end(), targetTexture) != sampled.end()) {
        return Result::InvalidCall;
    }
    bool frame = target == m_backBuffer.Get();
    SettleWrite(target, frame);
    // Without a depth test the depth surface is not touched, so nothing needs to be settled for
    // it.
    if (state.depthTest) SettleWrite(depth, frame);
    // Only the other surfaces' queue writes textures.
    if (std::any_of(sampled.begin(), sampled.end(), [](Texture* t) { return t->HasPendingWrite(); })) {
        FlushOffscreen();
    }
    // The flushes this draw may need come before this point. The texture entries added below
    // belong to this queue, and a flush between here and AddDraw would clear them.
    RasterQueue& queue = frame ? m_frameQueue : m_queue;
    for (uint32_t stage = 0; stage < state.stageCount; ++stage) {
        Texture* texture = m_state.textures[stage].Get();
        if (!StageReadsTexture(state.stages[stage])) continue;
        // A stage that asks for a texture while none is bound is marked to pass its input through.
        state.stages[stage].passThrough = texture == nullptr;
        if (!texture) continue;
        // The lower levels may be out of date after drawing into the texture, so they are brought
        // up to date before the view is taken. This reads pixels, which is why pending writes were
        // flushed above.
        texture->RefreshLevels();
        state.stages[stage].texture = queue.AddTexture(ViewOfTexture(*texture));
    }

    DrawCall call;
    call.type = type;
    call.primitiveCount = primitiveCount;
    // With row vectors, transforms[0] applies first, then transforms[1], then transforms[2].
    call.worldViewProjection = Multiply(Multiply(m_state.transforms[0], m_state.transforms[1]), m_state.transforms[2]);
    call.viewport = m_state.viewport;
    call.cullMode = m_state.renderStates[static_cast<size_t>(RenderState::CullMode)];
    call.target = ViewOf(target);
    call.depth = ViewOf(depth);
    call.scissor = ViewportRect();
    VertexInput input = request;
    input.data = stream->Data() + m_state.streamOffset;
    input.stride = m_state.streamStride;
    input.fvf = m_state.fvf;
    input.indices = indexed ? m_state.indices->Data() : nullptr;
    if (frame && m_script->changeTracking) {
        // Depth that no whole clear of the frame set holds what earlier frames left, which no digest describes.
        if (state.depthTest && depth && depth != m_freshDepth) m_changes.DrawWhole();
        m_changes.AddDraw(StateDigest(sampled), call, input);
    }
    queue.AddDraw(call, state, input);
    // Depth that is tested but not written is left out, since the draw does not change it.
    MarkQueued(frame, target, state.depthTest && state.depthWrite ? depth : nullptr, sampled);
    // The limit is 65,536 primitives. Passing it in a frame costs that frame its tile tracking,
    // because FlushFrameEarly has it drawn whole.
    if (queue.PrimitiveCount() > kMaxQueuedPrimitives) {
        if (frame) FlushFrameEarly();
        else FlushOffscreen();
    }
    return Result::Ok;
}

// Translates the raw state arrays into the settings the rasterizer uses. Texture views are not
// filled in here; Draw adds them once it has chosen a queue.
PixelState Device::BuildPixelState() const {
    auto rs = [this](RenderState state) { return m_state.renderStates[static_cast<size_t>(state)]; };
    PixelState state;
    // Without a depth surface the test is off whatever ZEnable says. depthWrite may still be set
    // then, so Draw looks at both.
    state.depthTest = rs(RenderState::ZEnable) != 0 && m_state.depthStencil;
    state.depthWrite = rs(RenderState::ZWriteEnable) != 0;
    state.depthFunc = rs(RenderState::ZFunc);
    state.alphaTest = rs(RenderState::AlphaTestEnable) != 0;
    state.alphaRef = rs(RenderState::AlphaRef);
    state.alphaFunc = rs(RenderState::AlphaFunc);
    state.blend = rs(RenderState::AlphaBlendEnable) != 0;
    state.srcBlend = rs(RenderState::SrcBlend);
    state.destBlend = rs(RenderState::DestBlend);
    state.blendOp = rs(RenderState::BlendOp);
    // Unless separate blending is on, alpha uses the same factors and operation as colour, and the
    // stored alpha settings are ignored.
    bool separate = rs(RenderState::SeparateAlphaBlendEnable) != 0;
    state.srcBlendAlpha = separate ? rs(RenderState::SrcBlendAlpha) : state.srcBlend;
    state.destBlendAlpha = separate ? rs(RenderState::DestBlendAlpha) : state.destBlend;
    state.blendOpAlpha = separate ? rs(RenderState::BlendOpAlpha) : state.blendOp;
    state.textureFactor = UnpackColor(rs(RenderState::TextureFactor));
    // stageCount ends up as the number of stages before the first one whose colour operation is
    // Disable. With Modulate, Add, Disable it is 2, and later stages are ignored even if enabled.
    for (; state.stageCount < kMaxTextureStages; ++state.stageCount) {
        const auto& ts = m_state.stageStates[state.stageCount];
        const auto& ss = m_state.samplerStates[state.stageCount];
        StageSetup& stage = state.stages[state.stageCount];
        stage.colorOp = ts[static_cast<size_t>(TextureStageState::ColorOp)];
        if (stage.colorOp == TextureOp::Disable) break;
        stage.colorArg1 = ts[static_cast<size_t>(TextureStageState::ColorArg1)];
        stage.colorArg2 = ts[static_cast<size_t>(TextureStageState::ColorArg2)];
        stage.alphaOp = ts[static_cast<size_t>(TextureStageState::AlphaOp)];
        stage.alphaArg1 = ts[static_cast<size_t>(TextureStageState::AlphaArg1)];
        stage.alphaArg2 = ts[static_cast<size_t>(TextureStageState::AlphaArg2)];
        stage.magFilter = ss[static_cast<size_t>(SamplerState::MagFilter)];
        stage.minFilter = ss[static_cast<size_t>(SamplerState::MinFilter)];
        stage.mipFilter = ss[static_cast<size_t>(SamplerState::MipFilter)];
        stage.addressU = ss[static_cast<size_t>(SamplerState::AddressU)];
        stage.addressV = ss[static_cast<size_t>(SamplerState::AddressV)];
    }
    return state;
}

// Condenses what affects the look of a draw apart from its vertices, so that equal draws in two
// successive frames give equal digests. Textures enter by serial and content version, so changed
// pixels count as a change even when the same texture stays bound.
uint64_t Device::StateDigest(const std::vector<Texture*>& sampled) const {
    uint64_t digest = ChangeTracker::MixBytes(0, m_state.renderStates.data(), sizeof m_state.renderStates);
    digest = ChangeTracker::MixBytes(digest, m_state.stageStates.data(), sizeof m_state.stageStates);
    digest = ChangeTracker::MixBytes(digest, m_state.samplerStates.data(), sizeof m_state.samplerStates);
    digest = ChangeTracker::MixBytes(digest, &m_state.viewport, sizeof m_state.viewport);
    digest = ChangeTracker::MixBytes(digest, m_state.transforms.data(), sizeof m_state.transforms);
    digest = ChangeTracker::Mix(digest, m_state.fvf);
    digest = ChangeTracker::Mix(digest, reinterpret_cast<uintptr_t>(m_state.depthStencil.Get()));
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        const Texture* texture = m_state.textures[stage].Get();
        // Textures that no active stage reads are mixed in as 0, so rebinding one does not cause a
        // redraw.
        bool read = texture && std::find(sampled.begin(), sampled.end(), texture) != sampled.end();
        digest = ChangeTracker::Mix(digest, read ? texture->Serial() : 0);
        digest = ChangeTracker::Mix(digest, read ? texture->ContentVersion() : 0);
    }
    return digest;
}

// Called before a write to the surface is queued. Within one queue the order is kept, so just the
// other queue's use of the surface matters, and any queued read of its texture. The offscreen
// queue runs first where both must.
void Device::SettleWrite(Surface* surface, bool frame) {
    if (!surface) return;
    const Texture* texture = surface->Container();
    if ((texture && texture->pendingRead) || (frame && surface->pendingWrite)) FlushOffscreen();
    if ((texture && texture->frameRead) || (!frame && surface->frameWrite)) FlushFrameEarly();
}

// Records what the queued work reads and writes, in the lists of the queue that took it. The flags
// also keep a surface or texture from being listed twice before its queue is run; the flush that
// empties the lists clears them.
void Device::MarkQueued(bool frame, Surface* target, Surface* depth, const std::vector<Texture*>& sampled) {
    auto& surfaces = frame ? m_frameSurfaces : m_queuedSurfaces;
    auto& textures = frame ? m_frameTextures : m_queuedTextures;
    for (Surface* surface : {target, depth}) {
        if (!surface) continue;
        bool& pending = frame ? surface->frameWrite : surface->pendingWrite;
        if (pending) continue;
        pending = true;
        surfaces.emplace_back(surface);
        // Drawing into one level leaves the texture's generated levels behind; RefreshLevels
        // catches up before the texture is next sampled.
        if (surface->Container()) surface->Container()->MarkLevelsStale();
    }
    for (Texture* texture : sampled) {
        bool& pending = frame ? texture->frameRead : texture->pendingRead;
        if (pending) continue;
        pending = true;
        textures.emplace_back(texture);
    }
}

// Called before pixels are accessed directly rather than through a queue. A read has to wait for
// queued writes, while a write must also wait for queued reads, which would otherwise see the new
// pixels.
void Device::SettleAccess(const Surface& surface, bool write) {
    const Texture* texture = surface.Container();
    if (surface.pendingWrite || (texture && (texture->pendingRead || texture->HasPendingWrite()))) FlushOffscreen();
    // The frame's drawing only reads textures: reading one too takes nothing from it.
    if (surface.frameWrite || (write && texture && texture->frameRead)) FlushFrameEarly();
    // Pixels written into the back buffer from outside are in no tile's digest.
    if (write && &surface == m_backBuffer.Get()) m_changes.Invalidate();
}

void Device::Flush() {
    FlushOffscreen();
    FlushFrameEarly();
}

// The workers share one atomic position from which they take their work, so none is assigned
// beforehand. m_pool.Run has to return after all workers are done, because the position and the
// callbacks live on this call's stack.
void Device::Run(const RasterQueue& queue, uint64_t pixels, const DrawMask* mask,
                 const std::function<void(int32_t top, int32_t bottom)>& drawn) {
    // The threshold is 32,768 pixels, the area of 256x128; below it the calling thread works
    // alone.
    unsigned workers = pixels >= kParallelPixels ? m_pool.Workers() : 1;
    std::atomic<int32_t> next{0};
    if (workers > 1) {
        m_pool.Run([&queue, &next, &drawn, mask](unsigned) { queue.Execute(next, drawn, mask); });
    } else {
        queue.Execute(next, drawn, mask);
    }
}

void Device::FlushOffscreen() {
    if (!m_queue.Empty()) Run(m_queue, m_queue.PixelEstimate(), nullptr, nullptr);
    m_queue.Clear();
    // The marks are cleared after the work has run, since until then other accesses must still
    // wait for it.
    for (auto& texture : m_queuedTextures) texture->pendingRead = false;
    for (auto& surface : m_queuedSurfaces) surface->pendingWrite = false;
    m_queuedTextures.clear();
    m_queuedSurfaces.clear();
}

void Device::FlushFrameEarly() {
    if (m_frameQueue.Empty()) return;
    // What is drawn now goes into the back buffer without a mask, so the rest of this frame can no
    // longer be limited to changed tiles.
    m_changes.DrawWhole();
    RunFrame(nullptr, nullptr);
}

// Runs the frame's queue and returns how many rows from the top its drawing covers. An empty queue
// gives 0, from which Present concludes that all rows are still to be copied.
int32_t Device::RunFrame(const DrawMask* mask, const std::function<void(int32_t top, int32_t bottom)>& drawn) {
    int32_t rows = 0;
    if (!m_frameQueue.Empty()) {
        uint64_t pixels = m_frameQueue.PixelEstimate();
        if (mask) {
            // Only the masked share of the work is done.
            uint64_t tiles = 0;
            for (const auto& runs : mask->rows) {
                for (const DrawMask::Run& run : runs) tiles += static_cast<uint64_t>(run.right - run.left);
            }
            // Run widths are summed for each row of tiles, so the full amount is the width times
            // the number of tile rows. At width 1024 with 24 rows that is 24,576; runs adding up
            // to 1,536 are a sixteenth, and an estimate of 1,600,000 pixels becomes 100,000. That
            // is below 262,144, so one thread does the work.
            uint64_t all = uint64_t{m_backBuffer->Desc().width} * mask->rows.size();
            pixels = all == 0 ? 0 : pixels * tiles / all;
            // Waking the workers costs more processor time than a few tiles take.
            if (pixels < kParallelTilePixels) pixels = 0;
        }
        Run(m_frameQueue, pixels, mask, drawn);
        // Read before Clear empties the queue.
        rows = m_frameQueue.Rows();
        m_frameQueue.Clear();
    }
    for (auto& texture : m_frameTextures) texture->frameRead = false;
    for (auto& surface : m_frameSurfaces) surface->frameWrite = false;
    m_frameTextures.clear();
    m_frameSurfaces.clear();
    return rows;
}

}  // namespace TarnEngine::Platform::D3D9
