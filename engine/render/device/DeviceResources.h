#pragma once
// The objects a device hands out: dynamic vertex and index buffers, textures,
// render targets and lockable surfaces. Texture pixels are 32-bit, stored in
// memory as blue, green, red, alpha.

#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/resource/ResourceBase.h"

namespace TarnEngine {

class ISurface;

// Owned by whoever created it; must not outlive its device.
class IDynamicVertexBuffer {
public:
    virtual ~IDynamicVertexBuffer() = default;
    // Number of vertices the buffer holds.
    virtual int GetCount() const = 0;
    // Makes the buffer the source of the stream, with its vertex format.
    virtual bool Bind(int stream, bool force) = 0;
    // Maps count vertices from the byte offset. A write lock (readOnly false)
    // gives up the old contents: writers always write everything they draw.
    virtual bool Lock(uint8_t*& data, int count, int byteOffset, bool readOnly) = 0;
    virtual bool Unlock() = 0;
};

// 16-bit indices; otherwise as IDynamicVertexBuffer.
class IDynamicIndexBuffer {
public:
    virtual ~IDynamicIndexBuffer() = default;
    virtual int GetCount() const = 0;
    virtual bool Bind(bool force) = 0;
    virtual bool Lock(uint16_t*& data, int count, int byteOffset, bool readOnly) = 0;
    virtual bool Unlock() = 0;
};

// A named texture. From ResourceBase: IsRestorable, IsLoaded, Evict (drop the
// native copy, rebuilt on demand), Load (create the native texture and let its
// Recreater fill it), Unload.
class IResourceTexture : public ResourceBaseCounted {
public:
    using ResourceBaseCounted::ResourceBaseCounted;

    // Gives the texture room for an image of this size; true when the native
    // texture exists afterwards.
    virtual bool SetSize(int width, int height) = 0;
    // Sets the texture on the stage, loading it first when needed.
    virtual bool Bind(int stage, bool force) = 0;
    // Maps level 0; pitch is the length of one row in bytes.
    virtual bool LockRect(uint8_t*& bits, int& pitch, bool readOnly) = 0;
    virtual void UnlockRect() = 0;
    // Size of the native texture, which may be larger than the image.
    virtual void GetTextureSize(int& width, int& height) = 0;
    virtual void GetImageSize(int& width, int& height) = 0;
    // Level 0 as a lockable surface; empty where not supported.
    virtual Ref<ISurface> GetSurface() = 0;
    virtual uint32_t GetMemorySize() = 0;
};

// A texture that can be drawn into. Between BeginRender and EndRender every
// draw call lands in the target, and the target is the drawing surface:
// pre-transformed positions and SetTransforms' null defaults address the
// target's own pixels, (0, 0) at its top-left corner, one unit per pixel,
// whatever the window's size. EndRender makes the window the surface again.
// Drawn as a texture, the image shows the right way up, its top-left pixel at
// texture coordinates (0, 0), like any other texture.
class IRenderTarget : public IResourceTexture {
public:
    using IResourceTexture::IResourceTexture;

    virtual void BeginRender() = 0;
    virtual void EndRender() = 0;
    // Copies the target's current image into the texture; a texture of another
    // device is left alone.
    virtual void CopyToTexture(IResourceTexture* texture) = 0;
    // Accumulate alpha while rendering into the target (separate alpha blending
    // on devices that have it).
    virtual void SetOption(bool accumulateAlpha) = 0;
};

// A lockable 32-bit surface.
class ISurface : public Referenced {
public:
    virtual bool LockRect(uint8_t*& bits, int& pitch, bool readOnly) = 0;
    virtual void UnlockRect() = 0;
    virtual void GetSize(int& width, int& height) = 0;
};

}  // namespace TarnEngine
