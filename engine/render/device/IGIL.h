#pragma once
// The one abstract graphics device. Exactly one exists, created at start-up
// and handed to the Renderer, which owns it; from then on the renderer, the
// render canvas, the texture loaders, the fonts and a few scene objects talk
// to it. All operations run on the main thread.

#include <cstdint>
#include <memory>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "engine/render/device/DeviceResources.h"
#include "engine/render/device/RenderEvents.h"
#include "engine/render/device/RenderMaterial.h"

namespace TarnEngine {

class RenderWindow;
struct Matrix4;

// Primitive types in the Direct3D numbering.
enum PrimitiveType : int32_t {
    ePrimitivePointList = 1,
    ePrimitiveLineList = 2,
    ePrimitiveLineStrip = 3,
    ePrimitiveTriangleList = 4,
    ePrimitiveTriangleStrip = 5,
    ePrimitiveTriangleFan = 6,
};

// Which triangles a draw leaves out, by their winding as seen on the screen
// (y pointing down). A frame begins with none culled.
enum class CullMode : int32_t { None, Clockwise, CounterClockwise };

// One draw call.
struct DrawParams {
    RenderMaterial material;
    int32_t primitiveType = ePrimitiveTriangleList;
    int32_t primitiveCount = 0;
    int32_t firstVertex = 0;  // lowest vertex index used
    int32_t vertexCount = 0;  // number of vertices used
    int32_t startIndex = 0;   // first index in the index buffer
    int32_t indexCount = 0;
};

// Constant for the life of a device.
struct DeviceTraits {
    // Compared with a caller's pixel-snap flag: when they are equal, quad
    // corners move up and left by half a pixel.
    bool halfPixel = false;
    // Vertex colours are ARGB; without it they are ABGR (red and blue swapped).
    bool argb = true;

    // A 32-bit ARGB colour as this device wants it in a vertex.
    constexpr uint32_t VertexColor(uint32_t color) const {
        if (argb) return color;
        return (color & 0xFF00FF00u) | ((color >> 16) & 0xFFu) | ((color & 0xFFu) << 16);
    }
};

class IGIL {
public:
    // Shuts the device down.
    virtual ~IGIL() = default;

    // Creates the device for the window; the engine passes fullscreen = false
    // and switches later with SetFullscreen.
    virtual bool Initialize(RenderWindow* window, bool fullscreen, bool widescreen, bool vsync) = 0;
    // Releases the native device or context.
    virtual void Shutdown() = 0;

    // Null when the buffer cannot be made, the format code is not understood
    // (DescribeVertexFormat) or vertexSize is smaller than the format needs.
    // The refill hook, when given, fills the buffer after every re-creation.
    virtual std::unique_ptr<IDynamicVertexBuffer> CreateDynamicVertexBuffer(Recreater* refill, int count, int vertexSize,
                                                                            uint32_t format, bool readable) = 0;
    // count 16-bit indices; null when the buffer cannot be made.
    virtual std::unique_ptr<IDynamicIndexBuffer> CreateDynamicIndexBuffer(Recreater* refill, int count,
                                                                          bool readable) = 0;
    // A texture named "dynamic_texture_<n>" (n counts from 0 per device) whose
    // pixels come from the filler; not loaded yet. The category is recorded only.
    virtual Ref<IResourceTexture> CreateDynamicTexture(Recreater* filler, int category) = 0;
    // A texture read from an image file; empty when it cannot be had.
    virtual Ref<IResourceTexture> LoadTexture(const WString& fileName, int category) = 0;
    // A target of that size; empty when either side is 0 or creation fails. A
    // target asked for a depth buffer gets one of its own, so depth-tested and
    // masked materials work inside it (the Direct3D device gives every target
    // one); without one, depth tests inside it see nothing.
    // The restore hook hears OnTargetRestored after each re-creation.
    virtual Ref<IRenderTarget> CreateRenderTarget(Recreater* restore, int width, int height, bool depthBuffer) = 0;

    // Subscribers form a set: adding twice has no effect.
    virtual void AddRenderEventSubscriber(RenderEventSubscriber* subscriber) = 0;
    virtual void RemoveRenderEventSubscriber(RenderEventSubscriber* subscriber) = 0;
    // Listeners form a list: null is ignored, adding twice notifies twice.
    virtual void AddRecreateFinishListener(IRecreateFinishListener* listener) = 0;
    // Removes every occurrence.
    virtual void RemoveRecreateFinishListener(IRecreateFinishListener* listener) = 0;

    // Recovers a lost device when it can, begins the scene and clears; false
    // means nothing is drawn this frame.
    virtual bool BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Shows the back buffer.
    virtual void Present() = 0;
    // One draw call with its material applied. The vertex buffer is read with
    // the layout of its own format code. With eMaterialMaskClear the depth
    // buffer is cleared right after.
    virtual bool Draw(const DrawParams& call, IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices) = 0;
    // Requests a redraw.
    virtual void Invalidate() = 0;
    // Clears the current drawing surface; depth to 1.0, stencil to 0.
    virtual bool Clear(bool color, bool depth, uint32_t argb) = 0;
    // Triangles left out by the following draws, into the window or a target alike.
    virtual void SetCullMode(CullMode mode) = 0;

    virtual bool IsSixteenBit() const = 0;
    virtual bool IsDeviceOk() const = 0;
    virtual bool IsDeviceLost() const = 0;
    virtual bool IsWindowed() const = 0;
    // A full-screen or windowed switch is rebuilding the device.
    virtual bool IsResetting() const = 0;
    virtual bool RequiresSquareTextures() const = 0;
    virtual bool IsInitialized() const = 0;
    // Initialised, operational, not resetting and usable right now.
    virtual bool IsReady() const = 0;
    // Marks the device lost: tryResetNow asks for a reset at the next frame,
    // otherwise the device waits.
    virtual void SetDeviceLost(bool tryResetNow) = 0;
    virtual bool SetFullscreen(bool fullscreen) = 0;
    virtual bool SetResolution(int width, int height) = 0;
    virtual bool ResetDevice(bool lockableBackBuffer) = 0;
    // Colour with which BeginFrame clears, and whether it clears the colour at all.
    virtual void SetClearColor(bool enabled, uint32_t argb) = 0;
    // Notices the window moving to another monitor.
    virtual bool CheckMonitor() = 0;
    // World, view and projection for untransformed vertices (null = identity;
    // null world and view = the drawing surface's pixel space).
    virtual void SetTransforms(const Matrix4* world, const Matrix4* view, const Matrix4* projection) = 0;
    virtual uint32_t GetAvailableTextureMemory() const = 0;
    // Back-buffer or viewport size.
    virtual void GetResolution(int& width, int& height) const = 0;
    // The desktop display mode's size.
    virtual void GetDisplaySize(int& width, int& height) const = 0;
    virtual void SetWidescreen(bool widescreen) = 0;
    virtual bool IsWidescreen() const = 0;
    // Placement of the layout inside a widescreen back buffer.
    virtual int GetViewportOffsetX() const = 0;
    virtual int GetViewportOffsetY() const = 0;
    virtual float GetViewportScale() const = 0;
    // The native device object; null where there is none to hand out.
    virtual void* GetNativeDevice() const = 0;
    virtual const DeviceTraits& GetDeviceTraits() const = 0;
};

// Device kinds as "engine.xml" selects them.
constexpr int kDeviceDirect3D9 = 0;
constexpr int kDeviceOpenGL = 1;

// A new, not yet initialised device of that kind; null for an unknown kind or
// a device this program does not have.
std::unique_ptr<IGIL> CreateRenderDevice(int kind);

}  // namespace TarnEngine
