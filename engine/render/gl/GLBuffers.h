#pragma once
// The OpenGL device's vertex and index buffers: buffer objects that are mapped
// to be written or read, and bound with the vertex layout of their format code.

#include <memory>

#include "engine/render/device/DeviceResources.h"
#include "engine/render/device/RenderEvents.h"
#include "engine/render/device/VertexFormat.h"
#include "engine/render/gl/GLFunctions.h"

namespace TarnEngine {

class OpenGLDevice;

// One buffer object; deleted with this object.
class GLBufferObject {
public:
    explicit GLBufferObject(const GLFunctions& gl) : m_gl(gl) {}
    ~GLBufferObject() { Destroy(); }
    GLBufferObject(const GLBufferObject&) = delete;
    GLBufferObject& operator=(const GLBufferObject&) = delete;

    // A new store of that many bytes (the old one goes); false on a GL error.
    bool Create(GLenum target, size_t bytes, GLenum usage);
    void Destroy();
    bool Exists() const { return m_name != 0; }
    size_t Size() const { return m_size; }

    void Bind(GLenum target) const;
    // Binds the buffer and maps all of it; the answer points at the byte
    // offset. Null when bytes from offset do not fit, the buffer is mapped
    // already or the mapping fails.
    uint8_t* Map(GLenum target, size_t offset, size_t bytes, bool readOnly);
    // False when the driver lost what was written while mapped, or on a GL error.
    bool Unmap();
    bool IsMapped() const { return m_mappedTarget != 0; }

private:
    const GLFunctions& m_gl;
    GLuint m_name = 0;
    size_t m_size = 0;
    GLenum m_mappedTarget = 0;
};

class DynamicVertexBufferGL final : public IDynamicVertexBuffer, public RenderEventSubscriber {
public:
    // Null when the layout is not understood, vertexSize is smaller than the
    // layout needs, count is not positive or the buffer object cannot be made.
    static std::unique_ptr<DynamicVertexBufferGL> Create(OpenGLDevice& device, int count, int vertexSize,
                                                         uint32_t format, bool readable);
    ~DynamicVertexBufferGL() override;

    int GetCount() const override { return m_count; }
    // Binds the buffer and points the position, colour and texture-coordinate
    // arrays at it with the layout of its format; a format without colour draws white.
    bool Bind(int stream, bool force) override;
    bool Lock(uint8_t*& data, int count, int byteOffset, bool readOnly) override;
    bool Unlock() override;

    const VertexLayout& Layout() const { return m_layout; }

private:
    DynamicVertexBufferGL(OpenGLDevice& device, int count, int vertexSize, const VertexLayout& layout);

    OpenGLDevice& m_device;
    int m_count;
    int m_vertexSize;
    VertexLayout m_layout;
    GLBufferObject m_buffer;
};

class DynamicIndexBufferGL final : public IDynamicIndexBuffer, public RenderEventSubscriber {
public:
    // Null when count is not positive or the buffer object cannot be made.
    static std::unique_ptr<DynamicIndexBufferGL> Create(OpenGLDevice& device, int count, bool readable);
    ~DynamicIndexBufferGL() override;

    int GetCount() const override { return m_count; }
    bool Bind(bool force) override;
    bool Lock(uint16_t*& data, int count, int byteOffset, bool readOnly) override;
    bool Unlock() override;

private:
    DynamicIndexBufferGL(OpenGLDevice& device, int count);

    OpenGLDevice& m_device;
    int m_count;
    GLBufferObject m_buffer;
};

}  // namespace TarnEngine
