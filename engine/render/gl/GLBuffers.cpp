/*
 * Wraps OpenGL buffer objects as lockable vertex and index buffers. Create checks its arguments
 * and allocates a store with undefined contents, which the caller fills between Lock and Unlock. A
 * buffer must be unlocked before it is drawn or locked again. Locking also changes the current
 * binding, so locking one index buffer after binding another would redirect the next indexed draw:
 * lock first, then Bind.
 */
#include "engine/render/gl/GLBuffers.h"

#include "engine/render/gl/OpenGLDevice.h"

namespace TarnEngine {

bool GLBufferObject::Create(GLenum target, size_t bytes, GLenum usage) {
    Destroy();
    m_gl.GenBuffers(1, &m_name);
    m_gl.BindBuffer(target, m_name);
    m_gl.BufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, usage);
    // Leaves the target unbound, so that a later client-memory pointer is not taken for an offset
    // into this buffer.
    m_gl.BindBuffer(target, 0);
    m_size = bytes;
    if (NoGLError() && m_name != 0) return true;
    Destroy();
    return false;
}

void GLBufferObject::Destroy() {
    if (m_name == 0) return;
    // Also resets m_mappedTarget; left set, it would make Map refuse the next store that Create
    // makes in this object.
    Unmap();
    m_gl.DeleteBuffers(1, &m_name);
    m_name = 0;
    m_size = 0;
}

void GLBufferObject::Bind(GLenum target) const { m_gl.BindBuffer(target, m_name); }

uint8_t* GLBufferObject::Map(GLenum target, size_t offset, size_t bytes, bool readOnly) {
    // Testing offset first keeps m_size - offset from wrapping. With 280 bytes and offset 252, 28
    // bytes fit and 56 do not.
    if (m_name == 0 || IsMapped() || offset > m_size || bytes > m_size - offset) return nullptr;
    m_gl.BindBuffer(target, m_name);
    auto* start = static_cast<uint8_t*>(m_gl.MapBuffer(target, readOnly ? GL_READ_ONLY : GL_WRITE_ONLY));
    if (!start) return nullptr;
    m_mappedTarget = target;
    return start + offset;
}

bool GLBufferObject::Unmap() {
    if (!IsMapped()) return false;
    // Another buffer may have been bound since Map, and UnmapBuffer acts on whatever the target
    // holds.
    m_gl.BindBuffer(m_mappedTarget, m_name);
    const bool kept = m_gl.UnmapBuffer(m_mappedTarget) == GL_TRUE;
    // Cleared even when the unmap fails, so the buffer can be locked and written again.
    m_mappedTarget = 0;
    return NoGLError() && kept;
}

namespace {

// Lock arguments, checked and turned into bytes. A lock starts on an element,
// so the caller's pointer is aligned for what it writes.
bool LockRange(int count, int byteOffset, int elementSize, size_t& offset, size_t& bytes) {
    // With 28-byte vertices, offset 56 starts the third vertex, while 30 is refused. A count of 0
    // passes.
    if (count < 0 || byteOffset < 0 || byteOffset % elementSize != 0) return false;
    offset = static_cast<size_t>(byteOffset);
    bytes = static_cast<size_t>(count) * static_cast<size_t>(elementSize);
    return true;
}

}  // namespace

std::unique_ptr<DynamicVertexBufferGL> DynamicVertexBufferGL::Create(OpenGLDevice& device, int count, int vertexSize,
                                                                     uint32_t format, bool readable) {
    const VertexLayout layout = DescribeVertexFormat(format);
    if (!layout.IsValid() || vertexSize < layout.size || count <= 0) return nullptr;
    // The constructor is private, out of reach of make_unique. If the store cannot be made,
    // returning null destroys the buffer, which also unsubscribes it.
    std::unique_ptr<DynamicVertexBufferGL> buffer(new DynamicVertexBufferGL(device, count, vertexSize, layout));
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(vertexSize);
    if (!buffer->m_buffer.Create(GL_ARRAY_BUFFER, bytes, readable ? GL_DYNAMIC_COPY : GL_DYNAMIC_DRAW)) return nullptr;
    return buffer;
}

DynamicVertexBufferGL::DynamicVertexBufferGL(OpenGLDevice& device, int count, int vertexSize,
                                             const VertexLayout& layout)
    : m_device(device), m_count(count), m_vertexSize(vertexSize), m_layout(layout), m_buffer(device.Functions()) {
    m_device.AddRenderEventSubscriber(this);
}

// m_buffer is destroyed after this body and still calls the device's functions, so the device must
// be alive until then.
DynamicVertexBufferGL::~DynamicVertexBufferGL() { m_device.RemoveRenderEventSubscriber(this); }

namespace {

const void* BufferOffset(int offset) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)); }

void SetArray(GLenum array, bool present) {
    // Client state persists between draws: without the disable, a mesh drawn after quads would
    // still read the quads' colour array.
    if (present) glEnableClientState(array);
    else glDisableClientState(array);
}

}  // namespace

bool DynamicVertexBufferGL::Bind(int, bool) {
    m_buffer.Bind(GL_ARRAY_BUFFER);
    SetArray(GL_VERTEX_ARRAY, true);
    // Takes three floats even when the position has a fourth, rhw. The stride is the caller's
    // vertexSize, so vertices may carry extra bytes after the known fields.
    glVertexPointer(3, GL_FLOAT, m_vertexSize, BufferOffset(0));
    SetArray(GL_COLOR_ARRAY, m_layout.diffuseOffset >= 0);
    // The bytes are read as red, green, blue, alpha. On a little-endian machine that is an ABGR
    // word: ARGB 0xFF112233 has to be stored as 0xFF332211.
    if (m_layout.diffuseOffset >= 0) glColorPointer(4, GL_UNSIGNED_BYTE, m_vertexSize, BufferOffset(m_layout.diffuseOffset));
    else glColor4ub(255, 255, 255, 255);
    SetArray(GL_TEXTURE_COORD_ARRAY, m_layout.texCoordOffset >= 0);
    if (m_layout.texCoordOffset >= 0) {
        glTexCoordPointer(2, GL_FLOAT, m_vertexSize, BufferOffset(m_layout.texCoordOffset));
    }
    return true;
}

bool DynamicVertexBufferGL::Lock(uint8_t*& data, int count, int byteOffset, bool readOnly) {
    size_t offset = 0;
    size_t bytes = 0;
    if (!LockRange(count, byteOffset, m_vertexSize, offset, bytes)) return false;
    data = m_buffer.Map(GL_ARRAY_BUFFER, offset, bytes, readOnly);
    return data != nullptr;
}

bool DynamicVertexBufferGL::Unlock() { return m_buffer.Unmap(); }

std::unique_ptr<DynamicIndexBufferGL> DynamicIndexBufferGL::Create(OpenGLDevice& device, int count, bool readable) {
    if (count <= 0) return nullptr;
    std::unique_ptr<DynamicIndexBufferGL> buffer(new DynamicIndexBufferGL(device, count));
    const size_t bytes = static_cast<size_t>(count) * sizeof(uint16_t);
    if (!buffer->m_buffer.Create(GL_ELEMENT_ARRAY_BUFFER, bytes, readable ? GL_DYNAMIC_READ : GL_DYNAMIC_DRAW)) {
        return nullptr;
    }
    return buffer;
}

DynamicIndexBufferGL::DynamicIndexBufferGL(OpenGLDevice& device, int count)
    : m_device(device), m_count(count), m_buffer(device.Functions()) {
    m_device.AddRenderEventSubscriber(this);
}

DynamicIndexBufferGL::~DynamicIndexBufferGL() { m_device.RemoveRenderEventSubscriber(this); }

bool DynamicIndexBufferGL::Bind(bool) {
    // While this is bound, an indexed draw takes its index pointer as a byte offset into the
    // buffer.
    m_buffer.Bind(GL_ELEMENT_ARRAY_BUFFER);
    return true;
}

bool DynamicIndexBufferGL::Lock(uint16_t*& data, int count, int byteOffset, bool readOnly) {
    size_t offset = 0;
    size_t bytes = 0;
    // The offset is in bytes, not indices: index 6 starts at byte 12, and an odd offset is
    // refused.
    if (!LockRange(count, byteOffset, sizeof(uint16_t), offset, bytes)) return false;
    data = reinterpret_cast<uint16_t*>(m_buffer.Map(GL_ELEMENT_ARRAY_BUFFER, offset, bytes, readOnly));
    return data != nullptr;
}

bool DynamicIndexBufferGL::Unlock() { return m_buffer.Unmap(); }

}  // namespace TarnEngine
