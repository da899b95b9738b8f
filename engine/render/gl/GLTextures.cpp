/*
 * Keeps each texture as a native texture plus a pixel buffer of the same byte size, and lets
 * render targets draw into such a texture. Loading runs through the filler, which is expected to
 * call SetSize and may then write pixels between LockRect and UnlockRect. A render target is the
 * filler of its own embedded texture, so its Load passes through the texture's Load and comes back
 * to Recreate. Evicted objects are rebuilt on their next use by Bind or BeginRender. BeginRender
 * and EndRender bracket drawing, and EndRender hands the device back to the window.
 */
#include "engine/render/gl/GLTextures.h"

#include <algorithm>

#include "engine/render/gl/OpenGLDevice.h"

namespace TarnEngine {

ResourceTextureGL::ResourceTextureGL(OpenGLDevice& device, WString name, Recreater* filler)
    : IResourceTexture(std::move(name)), m_device(device), m_filler(filler), m_pixels(device.Functions()) {
    // The device keeps a pointer to this texture until the destructor unsubscribes it, so the
    // device must outlive the texture.
    m_device.AddRenderEventSubscriber(this);
}

ResourceTextureGL::~ResourceTextureGL() {
    m_device.RemoveRenderEventSubscriber(this);
    Release();
}

// Width and height survive, so the size getters still give the last size after an eviction. The
// zeroed name is what makes Bind load again.
void ResourceTextureGL::Release() {
    m_pixels.Destroy();
    if (m_texture != 0) glDeleteTextures(1, &m_texture);
    m_texture = 0;
}

void ResourceTextureGL::Evict() { Release(); }

bool ResourceTextureGL::Load() {
    Release();
    // A filler that reports success without having made a texture still counts as a failure.
    return m_filler && m_filler->Recreate(this) && m_texture != 0;
}

// The texture is made while no pixel buffer is bound for unpacking: with one
// bound, the missing data would be read from that buffer instead.
bool ResourceTextureGL::SetSize(int width, int height) {
    Release();
    // The size is stored before the checks because GetMemorySize computes the buffer size from it:
    // 64 by 32 gives 8192 bytes. A refused size stays stored too.
    m_width = width;
    m_height = height;
    if (width <= 0 || height <= 0 || width > m_device.MaxTextureSize() || height > m_device.MaxTextureSize()) {
        return false;
    }
    if (!m_pixels.Create(GL_PIXEL_UNPACK_BUFFER, GetMemorySize(), GL_DYNAMIC_DRAW)) return false;
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The default minifying filter expects mipmaps. With level 0 alone the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (NoGLError()) return true;
    Release();
    return false;
}

bool ResourceTextureGL::Bind(int, bool) {
    if (m_texture == 0 && !Load()) return false;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    return true;
}

bool ResourceTextureGL::LockRect(uint8_t*& bits, int& pitch, bool readOnly) {
    if (m_texture == 0 || m_pixels.IsMapped()) return false;
    // With a pack buffer bound, the null pointer given to glGetTexImage means offset 0 in that
    // buffer. A write lock fetches nothing, yet UnlockRect uploads the whole image, so the caller
    // must write every pixel.
    if (readOnly) {
        m_pixels.Bind(GL_PIXEL_PACK_BUFFER);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    const GLenum target = readOnly ? GL_PIXEL_PACK_BUFFER : GL_PIXEL_UNPACK_BUFFER;
    bits = m_pixels.Map(target, 0, m_pixels.Size(), readOnly);
    if (!bits) {
        // No lock came about, so no UnlockRect will follow to clear this binding.
        m_device.Functions().BindBuffer(target, 0);
        return false;
    }
    m_writeLock = !readOnly;
    // Rows are packed at 4 bytes a pixel: a width of 100 gives a pitch of 400.
    pitch = m_width * 4;
    return true;
}

// Nothing stays bound for unpacking after the upload, so no later texture
// upload reads from this texture's pixel buffer by mistake.
void ResourceTextureGL::UnlockRect() {
    if (!m_pixels.IsMapped()) return;
    // The buffer must be unmapped before the upload, since OpenGL refuses to read from a mapped
    // one.
    m_pixels.Unmap();
    const GLFunctions& gl = m_device.Functions();
    if (m_writeLock) {
        m_pixels.Bind(GL_PIXEL_UNPACK_BUFFER);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glFlush();
    }
    gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    m_writeLock = false;
}

void ResourceTextureGL::GetTextureSize(int& width, int& height) { GetImageSize(width, height); }

void ResourceTextureGL::GetImageSize(int& width, int& height) {
    width = m_width;
    height = m_height;
}

uint32_t ResourceTextureGL::GetMemorySize() {
    // Negative sizes count as zero; cast directly, they would turn into huge unsigned values.
    return static_cast<uint32_t>(std::max(m_width, 0)) * static_cast<uint32_t>(std::max(m_height, 0)) * 4u;
}

namespace {

// The device's own texture behind a texture or render target of this device;
// null for anything else.
ResourceTextureGL* AsTextureOf(const OpenGLDevice& device, IResourceTexture* texture) {
    ResourceTextureGL* native = dynamic_cast<ResourceTextureGL*>(texture);
    if (!native) {
        if (auto* target = dynamic_cast<RenderTargetGL*>(texture)) native = &target->Texture();
    }
    // Texture names mean something only in their own context, so a texture of another device is
    // turned away.
    return native && &native->Device() == &device ? native : nullptr;
}

}  // namespace

// The embedded texture receives this object as its filler before the size members are set. That
// works because its constructor only stores the pointer; Recreate first runs on a load.
RenderTargetGL::RenderTargetGL(OpenGLDevice& device, int width, int height, bool depthBuffer)
    : IRenderTarget(u"rt"),
      m_device(device),
      m_texture(device, u"rt", this),
      m_width(width),
      m_height(height),
      m_depthBuffer(depthBuffer) {}

RenderTargetGL::~RenderTargetGL() { ReleaseFramebuffer(); }

void RenderTargetGL::ReleaseFramebuffer() {
    const GLFunctions& gl = m_device.Functions();
    if (m_framebuffer != 0) gl.DeleteFramebuffers(1, &m_framebuffer);
    if (m_depth != 0) gl.DeleteRenderbuffers(1, &m_depth);
    m_framebuffer = 0;
    m_depth = 0;
}

void RenderTargetGL::Evict() {
    ReleaseFramebuffer();
    m_texture.Evict();
}

// The texture comes first, since Attach needs its name. Its load calls back into Recreate, which
// sizes it to the target.
bool RenderTargetGL::Load() {
    ReleaseFramebuffer();
    if (!m_texture.Load()) return false;
    const GLFunctions& gl = m_device.Functions();
    gl.GenFramebuffers(1, &m_framebuffer);
    if (m_depthBuffer) {
        gl.GenRenderbuffers(1, &m_depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER_EXT, m_depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, m_width, m_height);
        gl.BindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
    }
    Attach();
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    gl.BindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    // NoGLError stands first so that the error flags are drained even when the framebuffer is
    // incomplete.
    return NoGLError() && complete;
}

bool RenderTargetGL::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
    if (Load()) return true;
    // The new size is kept, so a later BeginRender tries again with it.
    Evict();
    return false;
}

// The texture is attached anew each time: a reload gives it a new name.
void RenderTargetGL::Attach() {
    const GLFunctions& gl = m_device.Functions();
    gl.BindFramebuffer(GL_FRAMEBUFFER_EXT, m_framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_texture.Name(), 0);
    // Without a depth buffer m_depth is 0, which leaves the depth attachment empty. The
    // framebuffer stays bound for the caller.
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, m_depth);
}

void RenderTargetGL::BeginRender() {
    // Both names are checked because Bind on an evicted target brings back only the texture.
    if ((m_texture.Name() == 0 || m_framebuffer == 0) && !Load()) return;
    Attach();
    m_device.UseTargetSurface(m_width, m_height);
}

void RenderTargetGL::EndRender() {
    m_device.Functions().BindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    int width = 0;
    int height = 0;
    m_device.GetResolution(width, height);
    // Setting the unchanged resolution again makes the window the drawing surface and restores its
    // viewport and scissor, which UseTargetSurface had replaced.
    m_device.SetResolution(width, height);
}

// A destination of another size takes what both have in common; the target
// draws its top row first, as the destination stores it.
void RenderTargetGL::CopyToTexture(IResourceTexture* texture) {
    ResourceTextureGL* destination = AsTextureOf(m_device, texture);
    // The target's own texture is refused, as it would be both source and destination of the copy.
    if (!destination || destination == &m_texture) return;
    BeginRender();
    if (destination->Bind(0, true)) {
        int width = 0;
        int height = 0;
        destination->GetTextureSize(width, height);
        // This reads from the framebuffer that BeginRender bound, so it must come before
        // EndRender. An 800 by 600 target copied to a 512 by 1024 texture fills 512 by 600.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(m_width, width), std::min(m_height, height));
    }
    EndRender();
}

bool RenderTargetGL::Recreate(IResourceTexture*) { return m_texture.SetSize(m_width, m_height); }

}  // namespace TarnEngine
