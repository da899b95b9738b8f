#pragma once
// A Direct3D 9-shaped software device: a factory with its adapters, devices
// that rasterise into memory and present into an SDL window, and their
// buffers, textures and surfaces. Only the objects, calls, formats and states
// the engine's Direct3D device needs exist; every value and rule named here
// behaves as Direct3D 9 does for that caller.
//
// Lifetime is COM-like: every object comes with one reference, AddRef and
// Release count it, and the last Release destroys it. What the device holds
// itself (textures on stages, the stream source, the index buffer, render
// target and depth surface) keeps an object alive without counting as a
// reference of the caller, so Reset sees only what the caller still holds.
// Main thread only.

#include <cstdint>
#include <string>

struct SDL_Window;

namespace TarnEngine::Platform::D3D9 {

enum class Result : int32_t {
    Ok = 0,
    InvalidCall,          // bad arguments, or a call the object's state does not allow
    NotAvailable,         // the adapter does not offer this device type or format
    NotFound,             // nothing is set where something was asked for
    DeviceLost,           // the device is lost and cannot be reset yet
    DeviceNotReset,       // the device is lost and Reset may now succeed
    OutOfVideoMemory,
    DriverInternalError,
    OutOfMemory,
};
constexpr bool Succeeded(Result result) { return result == Result::Ok; }
constexpr bool Failed(Result result) { return result != Result::Ok; }

using Color = uint32_t;  // ARGB

enum class Format : uint32_t {
    Unknown,
    A8R8G8B8,  // 32-bit; bytes blue, green, red, alpha in memory
    X8R8G8B8,  // as A8R8G8B8 with the alpha byte unused (written as 255)
    R5G6B5,    // 16-bit back buffers only
    D16,       // 16-bit depth, not lockable
    Index16,   // 16-bit indices
};
enum class Pool : uint32_t { Default, Managed, SystemMem };
enum class DeviceType : uint32_t { Hal = 1, Ref = 2, Sw = 3 };
enum class ResourceType : uint32_t { Surface = 1, Texture, VertexBuffer, IndexBuffer };
enum class PrimitiveType : uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};
enum class MultiSample : uint32_t { None = 0 };
enum class SwapEffect : uint32_t { Discard = 1, Flip, Copy };
enum class TransformState : uint32_t { World, View, Projection, Count };

// Render states; every value stays below 256, so a cache may index a 256-entry table.
enum class RenderState : uint32_t {
    ZEnable,
    ZWriteEnable,
    ZFunc,  // Cmp
    AlphaTestEnable,
    AlphaRef,   // 0..255
    AlphaFunc,  // Cmp
    AlphaBlendEnable,
    SrcBlend,   // Blend
    DestBlend,  // Blend
    BlendOp,    // BlendOp
    SeparateAlphaBlendEnable,
    SrcBlendAlpha,   // Blend
    DestBlendAlpha,  // Blend
    BlendOpAlpha,    // BlendOp
    CullMode,        // Cull
    TextureFactor,   // Color
    Lighting,        // stored only: vertices are never lit
    Count
};
enum class TextureStageState : uint32_t { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, Count };
enum class SamplerState : uint32_t { MagFilter, MinFilter, MipFilter, AddressU, AddressV, Count };

// State values (plain constants, as the state setters take 32-bit values).
struct Cmp {
    enum : uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
};
struct Blend {
    enum : uint32_t {
        Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor
    };
};
struct BlendOp {
    enum : uint32_t { Add = 1, Subtract, RevSubtract, Min, Max };
};
// Clockwise and counter-clockwise as seen on the screen, y pointing down.
struct Cull {
    enum : uint32_t { None = 1, CW, CCW };
};
struct TextureOp {
    enum : uint32_t { Disable = 1, SelectArg1, SelectArg2, Modulate, Add };
};
// Current is the diffuse colour at stage 0. A stage that reads a texture it does not have passes the current
// colour and alpha through unchanged.
struct TextureArg {
    enum : uint32_t { Diffuse, Current, Texture, TFactor };
};
struct TextureFilter {
    enum : uint32_t { None, Point, Linear };
};
struct TextureAddress {
    enum : uint32_t { Wrap = 1, Clamp };
};

// Bit sets.
struct Usage {
    enum : uint32_t { RenderTarget = 0x1, DepthStencil = 0x2, WriteOnly = 0x8, Dynamic = 0x200, AutoGenMipMap = 0x400 };
};
struct LockFlag {
    enum : uint32_t { ReadOnly = 0x10, Discard = 0x2000 };
};
struct ClearFlag {
    enum : uint32_t { Target = 0x1, ZBuffer = 0x2 };
};
// Flexible vertex format: the position (Xyz or XyzRhw), then the diffuse colour, then one (u, v) pair.
// Vertices without a colour are opaque white. Pre-transformed positions are pixels with their centres on
// integer coordinates; untransformed ones go through world, view and projection, and the viewport maps
// x = -1 to its left edge's pixel centre.
struct Fvf {
    enum : uint32_t { Xyz = 0x002, XyzRhw = 0x004, Diffuse = 0x040, Tex1 = 0x100 };
};
struct CreateFlag {
    enum : uint32_t { SoftwareVertexProcessing = 0x20, HardwareVertexProcessing = 0x40 };
};
struct PresentFlag {
    enum : uint32_t { LockableBackBuffer = 0x1 };
};
struct PresentInterval {
    enum : uint32_t { Default = 0, One = 1, Immediate = 0x80000000u };
};
struct DevCaps {
    enum : uint32_t { HwTransformAndLight = 0x10000 };
};
struct TextureCaps {
    enum : uint32_t { SquareOnly = 0x20 };
};

constexpr uint32_t kSdkVersion = 32;
constexpr uint32_t kMaxTextureStages = 8;

// Identifies a monitor; the SDL display index of the adapter's display.
using MonitorHandle = int32_t;
constexpr MonitorHandle kNoMonitor = -1;

// Row-major, used with row vectors: a point transforms as v * world * view * projection.
struct Matrix {
    float m[4][4];
};

// Pixels of the render target; (0, 0) is the top left.
struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

struct LockedRect {
    int32_t pitch = 0;  // bytes from one row to the next
    void* bits = nullptr;
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    ResourceType type = ResourceType::Surface;
    uint32_t usage = 0;
    Pool pool = Pool::Default;
    uint32_t width = 0, height = 0;
};

struct DisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0;
    Format format = Format::Unknown;
};

struct AdapterIdentifier {
    std::string driver, description;
    uint32_t vendorId = 0, deviceId = 0, subSysId = 0, revision = 0;
    uint64_t deviceIdentifier = 0;
    bool operator==(const AdapterIdentifier&) const = default;
};

struct Caps {
    DeviceType deviceType = DeviceType::Hal;
    uint32_t adapterOrdinal = 0;
    uint32_t devCaps = 0;      // DevCaps bits
    uint32_t textureCaps = 0;  // TextureCaps bits
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
};

// In and out: creation and Reset write back what they chose for zero or unknown values.
struct PresentParameters {
    uint32_t backBufferWidth = 0, backBufferHeight = 0;  // 0 windowed: the window's size
    Format backBufferFormat = Format::Unknown;           // Unknown windowed: the display format
    uint32_t backBufferCount = 1;
    MultiSample multiSampleType = MultiSample::None;
    SwapEffect swapEffect = SwapEffect::Copy;
    SDL_Window* deviceWindow = nullptr;  // null: the focus window; none at all keeps frames in memory
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t flags = 0;  // PresentFlag bits
    uint32_t fullScreenRefreshRateInHz = 0;
    uint32_t presentationInterval = PresentInterval::Default;
};

class IUnknown {
public:
    virtual uint32_t AddRef() = 0;
    // Returns the references left; the object is gone at 0 unless the device still holds it.
    virtual uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

class IDirect3DSurface9 : public IUnknown {
public:
    virtual Result GetDesc(SurfaceDesc* desc) = 0;
    // The whole surface. Refused for depth surfaces, render-target textures, default-pool textures without
    // dynamic usage, the back buffer unless it was made lockable, and a surface locked already.
    virtual Result LockRect(LockedRect* locked, uint32_t flags) = 0;
    virtual Result UnlockRect() = 0;
};

class IDirect3DTexture9 : public IUnknown {
public:
    // 1 for textures with automatic mipmaps: their lower levels are made by the device.
    virtual uint32_t GetLevelCount() = 0;
    virtual Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) = 0;
    // The surface shares the texture's references: holding it keeps the texture alive.
    virtual Result GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) = 0;
    virtual Result LockRect(uint32_t level, LockedRect* locked, uint32_t flags) = 0;
    virtual Result UnlockRect(uint32_t level) = 0;
};

class IDirect3DVertexBuffer9 : public IUnknown {
public:
    // Size 0 locks to the end. Discard on a dynamic buffer gives up the old contents.
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
};

class IDirect3DIndexBuffer9 : public IUnknown {
public:
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
};

class IDirect3DDevice9 : public IUnknown {
public:
    // Ok while the device works; DeviceLost while it cannot be reset yet; DeviceNotReset once Reset may succeed.
    virtual Result TestCooperativeLevel() = 0;
    // Bytes of texture memory not taken by default-pool and managed objects.
    virtual uint32_t GetAvailableTextureMem() = 0;
    // New back buffer and depth surface, every state back to its default. Refused (InvalidCall) while the
    // caller holds a default-pool object, the back buffer or the automatic depth surface. Any failure leaves
    // the device lost until a Reset succeeds; managed and system-memory objects survive.
    virtual Result Reset(PresentParameters* params) = 0;
    // Shows the back buffer in the device window; DeviceLost while the device is lost, InvalidCall inside a
    // scene.
    virtual Result Present() = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Clears the viewport of the render target and/or the depth surface (depth z, 0 to 1).
    virtual Result Clear(uint32_t flags, Color color, float z) = 0;

    virtual Result SetRenderState(RenderState state, uint32_t value) = 0;
    virtual Result GetRenderState(RenderState state, uint32_t* value) = 0;
    virtual Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
    virtual Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
    virtual Result SetTexture(uint32_t stage, IDirect3DTexture9* texture) = 0;
    virtual Result SetFVF(uint32_t fvf) = 0;
    // Stream 0 only.
    virtual Result SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                                   uint32_t stride) = 0;
    virtual Result SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
    virtual Result SetTransform(TransformState state, const Matrix* matrix) = 0;
    virtual Result SetViewport(const Viewport* viewport) = 0;
    virtual Result GetViewport(Viewport* viewport) = 0;

    // Both draw only between BeginScene and EndScene; a lost device accepts them and draws nothing. Draws
    // that would read past their buffers are refused; minIndex and numVertices are not needed.
    virtual Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex,
                                        uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) = 0;

    virtual Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                      IDirect3DVertexBuffer9** buffer) = 0;
    virtual Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                     IDirect3DIndexBuffer9** buffer) = 0;
    // Levels 0 makes the whole chain. Render targets need the default pool.
    virtual Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                 Pool pool, IDirect3DTexture9** texture) = 0;
    virtual Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                             MultiSample multiSample, uint32_t multiSampleQuality, bool discard,
                                             IDirect3DSurface9** surface) = 0;
    virtual Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                               IDirect3DSurface9** surface) = 0;

    // Index 0 only. Setting a render target makes the viewport cover all of it.
    virtual Result GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) = 0;
    virtual Result SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) = 0;
    virtual Result GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    virtual Result SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;  // null: no depth buffer
    // Copies a render target into a system-memory surface of the same size and format.
    virtual Result GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) = 0;
};

class IDirect3D9 : public IUnknown {
public:
    virtual uint32_t GetAdapterCount() = 0;
    virtual MonitorHandle GetAdapterMonitor(uint32_t adapter) = 0;  // kNoMonitor for a bad adapter
    virtual Result GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier* identifier) = 0;
    virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) = 0;
    // NotAvailable when the adapter does not offer the device type.
    virtual Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* caps) = 0;
    // Ok when resources of checkFormat can be made on a display of adapterFormat.
    virtual Result CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                                     ResourceType resourceType, Format checkFormat) = 0;
    virtual Result CreateDevice(uint32_t adapter, DeviceType type, SDL_Window* focusWindow, uint32_t behaviorFlags,
                                PresentParameters* params, IDirect3DDevice9** device) = 0;
};

// The factory, or null when sdkVersion is not kSdkVersion or the installed script refuses it.
IDirect3D9* Direct3DCreate9(uint32_t sdkVersion);

// The runtime's creation entry; null only when the installed script says the runtime is missing.
using Direct3DCreate9Function = IDirect3D9* (*)(uint32_t sdkVersion);
Direct3DCreate9Function LoadRuntime();

}  // namespace TarnEngine::Platform::D3D9
