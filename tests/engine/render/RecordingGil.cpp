/*
 * Implements the recording device with buffers and textures held in plain memory. Callers lock a
 * buffer, write into it and pass it to Draw, which follows the indices back to the vertices and
 * stores decoded copies, so later writes to the buffers do not alter a record. Buffers and
 * textures subscribe to the device's events when built and unsubscribe when destroyed, and they
 * keep a reference to the device, so it must outlive them. Failure flags on the device are read at
 * each call, so a test can switch them between calls.
 */
#include "RecordingGil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/render/device/VertexFormat.h"

namespace TarnEngine::Testing {

namespace {

// Memory-backed buffer: locks hand out its bytes, with a bounds check.
template <class Element>
class MemoryBuffer {
public:
    MemoryBuffer(int count, int elementSize) : m_count(count), m_elementSize(elementSize), m_bytes(count * elementSize) {}

    // The count is in elements but the offset is in bytes. With four 28-byte elements, offset 56
    // and count 2 end at byte 112 and fit, while count 3 would end at 140 and is refused. On
    // failure the caller's pointer is left untouched.
    bool Lock(Element*& data, int count, int byteOffset, bool fail) {
        if (fail || count < 0 || byteOffset < 0 || byteOffset + count * m_elementSize > static_cast<int>(m_bytes.size())) {
            return false;
        }
        data = reinterpret_cast<Element*>(m_bytes.data() + byteOffset);
        return true;
    }

    int Count() const { return m_count; }
    const uint8_t* Bytes() const { return m_bytes.data(); }
    int ElementSize() const { return m_elementSize; }
    // With every byte 0xFF an index reads as 65535 and a float as NaN, so contents that were not
    // written again after a loss stand out instead of passing for good data.
    void Scramble() { std::fill(m_bytes.begin(), m_bytes.end(), uint8_t{0xFF}); }

private:
    int m_count;
    int m_elementSize;
    std::vector<uint8_t> m_bytes;
};

class RecordingVertexBuffer : public IDynamicVertexBuffer, public RenderEventSubscriber {
public:
    RecordingVertexBuffer(RecordingGil& device, int count, int vertexSize, uint32_t format)
        : m_device(device), m_memory(count, vertexSize), m_format(format) {
        m_device.AddRenderEventSubscriber(this);
    }
    ~RecordingVertexBuffer() override { m_device.RemoveRenderEventSubscriber(this); }

    int GetCount() const override { return m_memory.Count(); }
    bool Bind(int, bool) override { return true; }
    bool Lock(uint8_t*& data, int count, int byteOffset, bool) override {
        return m_memory.Lock(data, count, byteOffset, m_device.failVertexLocks);
    }
    bool Unlock() override { return true; }
    // A lost device loses what the buffer held.
    void OnDeviceLost() override { m_memory.Scramble(); }

    // The vertex at the index, read with the layout of the buffer's format.
    RecordedVertex Read(int index) const {
        // The index is not checked here; Draw does that first. Parts the format lacks keep the
        // defaults of RecordedVertex: rhw 1, white, and texture coordinates 0. Copying bytes
        // avoids reading a float from an address that may not be aligned for it.
        const VertexLayout layout = DescribeVertexFormat(m_format);
        const uint8_t* bytes = m_memory.Bytes() + index * m_memory.ElementSize();
        RecordedVertex vertex;
        std::memcpy(&vertex.x, bytes, 12);
        if (layout.pretransformed) std::memcpy(&vertex.rhw, bytes + 12, 4);
        if (layout.diffuseOffset >= 0) std::memcpy(&vertex.color, bytes + layout.diffuseOffset, 4);
        if (layout.texCoordOffset >= 0) {
            std::memcpy(&vertex.u, bytes + layout.texCoordOffset, 4);
            std::memcpy(&vertex.v, bytes + layout.texCoordOffset + 4, 4);
        }
        return vertex;
    }
    uint32_t Format() const { return m_format; }

private:
    RecordingGil& m_device;
    MemoryBuffer<uint8_t> m_memory;
    uint32_t m_format;
};

class RecordingIndexBuffer : public IDynamicIndexBuffer, public RenderEventSubscriber {
public:
    RecordingIndexBuffer(RecordingGil& device, int count) : m_device(device), m_memory(count, 2) {
        m_device.AddRenderEventSubscriber(this);
    }
    ~RecordingIndexBuffer() override { m_device.RemoveRenderEventSubscriber(this); }

    int GetCount() const override { return m_memory.Count(); }
    bool Bind(bool) override { return true; }
    bool Lock(uint16_t*& data, int count, int byteOffset, bool) override {
        return m_memory.Lock(data, count, byteOffset, m_device.failIndexLocks);
    }
    bool Unlock() override { return true; }
    void OnDeviceLost() override { m_memory.Scramble(); }

    uint16_t Read(int position) const {
        uint16_t index = 0;
        std::memcpy(&index, m_memory.Bytes() + position * 2, 2);
        return index;
    }

private:
    RecordingGil& m_device;
    MemoryBuffer<uint16_t> m_memory;
};

}  // namespace

RecordingTexture::RecordingTexture(RecordingGil& device, WString name, int width, int height, Recreater* filler)
    : IRenderTarget(std::move(name)), m_device(device), m_filler(filler) {
    // Sets the width, height and pixels, which the initialiser list leaves out. The filler does
    // not run here; it waits for Load.
    SetSize(width, height);
    m_device.AddRenderEventSubscriber(this);
}

RecordingTexture::~RecordingTexture() { m_device.RemoveRenderEventSubscriber(this); }

bool RecordingTexture::Load() {
    if (!m_filler) return true;
    // Counted before the filler runs, so a failed fill counts too.
    ++fills;
    return m_filler->Recreate(this);
}

bool RecordingTexture::OnDeviceReset() { return Load(); }

bool RecordingTexture::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
    // Clears the old pixels even when the size stays the same, and may move the storage, so a
    // pointer from an earlier LockRect must not be used afterwards.
    m_pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

bool RecordingTexture::LockRect(uint8_t*& bits, int& pitch, bool) {
    bits = m_pixels.data();
    pitch = m_width * 4;
    return true;
}

void RecordingTexture::GetImageSize(int& width, int& height) {
    width = m_width;
    height = m_height;
}

void RecordingTexture::BeginRender() {
    m_device.log.push_back("BeginRender");
    m_device.SetCurrentTarget(this);
}

void RecordingTexture::EndRender() {
    m_device.log.push_back("EndRender");
    // Targets do not nest: ending one returns to the window, whichever target was current before
    // it began.
    m_device.SetCurrentTarget(nullptr);
}

void RecordingGil::SimulateReset() {
    // The loss must come first, because it scrambles the buffers; sent after the reset it would
    // wipe whatever subscribers had just restored.
    m_events.NotifyLost();
    m_events.NotifyReset();
    m_events.NotifyRecreateFinished();
}

std::unique_ptr<IDynamicVertexBuffer> RecordingGil::CreateDynamicVertexBuffer(Recreater*, int count, int vertexSize,
                                                                              uint32_t format, bool) {
    const VertexLayout layout = DescribeVertexFormat(format);
    // A stride below the layout's size would make Read run past the vertex, so it is refused; a
    // larger one is accepted, and the extra bytes are ignored.
    if (failVertexBufferCreation || !layout.IsValid() || vertexSize < layout.size) return nullptr;
    return std::make_unique<RecordingVertexBuffer>(*this, count, vertexSize, format);
}

std::unique_ptr<IDynamicIndexBuffer> RecordingGil::CreateDynamicIndexBuffer(Recreater*, int count, bool) {
    return std::make_unique<RecordingIndexBuffer>(*this, count);
}

Ref<IResourceTexture> RecordingGil::CreateDynamicTexture(Recreater* filler, int) {
    // The texture starts at 0 x 0 and unfilled; its size comes from a later SetSize. The counter
    // gives each one its own name, starting with dynamic_texture_0.
    return Ref<IResourceTexture>(
        new RecordingTexture(*this, WString::Format(u"dynamic_texture_%d", m_dynamicTextures++), 0, 0, filler));
}

Ref<IResourceTexture> RecordingGil::LoadTexture(const WString& fileName, int) {
    const auto size = fileTextureSizes.find(fileName);
    const std::pair<int, int> made = size == fileTextureSizes.end() ? std::pair{64, 64} : size->second;
    return Ref<IResourceTexture>(new RecordingTexture(*this, fileName, made.first, made.second));
}

Ref<IRenderTarget> RecordingGil::CreateRenderTarget(Recreater*, int targetWidth, int targetHeight, bool depthBuffer) {
    // Recorded before the size check, so tests also see the requests that are turned down.
    targetRequests.push_back({targetWidth, targetHeight, depthBuffer});
    if (targetWidth <= 0 || targetHeight <= 0) return {};
    return Ref<IRenderTarget>(new RecordingTexture(*this, u"render_target", targetWidth, targetHeight));
}

bool RecordingGil::BeginFrame() {
    log.push_back("BeginFrame");
    return beginFrameResult;
}

void RecordingGil::Present() {
    log.push_back("Present");
    ++presents;
}

bool RecordingGil::Draw(const DrawParams& call, IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices) {
    log.push_back("Draw");
    // The casts give null for a null pointer as well as for a foreign buffer, so both end in the
    // failure below.
    const auto* vertexBuffer = dynamic_cast<const RecordingVertexBuffer*>(vertices);
    const auto* indexBuffer = dynamic_cast<const RecordingIndexBuffer*>(indices);
    if (!vertexBuffer || !indexBuffer) {
        ADD_FAILURE() << "draw call without the recording device's buffers";
        return false;
    }
    DrawRecord record;
    record.call = call;
    record.call.material.texture.Release();
    // The copied call has let go of its texture, so this bare pointer serves to compare identity
    // and may outlive what it points to.
    record.texture = call.material.texture.Get();
    record.format = vertexBuffer->Format();
    record.target = m_target;
    if (m_target) {
        m_target->GetImageSize(record.surfaceWidth, record.surfaceHeight);
    } else {
        GetResolution(record.surfaceWidth, record.surfaceHeight);
    }
    record.projection = m_projection;
    // Checked before any index is read: in a buffer of 9, start 6 with count 3 passes and start 7
    // with count 3 fails.
    if (call.startIndex < 0 || call.startIndex + call.indexCount > indexBuffer->GetCount()) {
        ADD_FAILURE() << "indices " << call.startIndex << "+" << call.indexCount << " outside the index buffer";
        return false;
    }
    for (int position = call.startIndex; position < call.startIndex + call.indexCount; ++position) {
        const int index = indexBuffer->Read(position);
        // Indices count from the start of the buffer and firstVertex is not added to them. With
        // firstVertex 4 and vertexCount 4, indices 4 to 7 pass and 0 fails.
        if (index < call.firstVertex || index >= call.firstVertex + call.vertexCount ||
            index >= vertexBuffer->GetCount()) {
            ADD_FAILURE() << "index " << index << " outside the call's vertices";
            return false;
        }
        record.vertices.push_back(vertexBuffer->Read(index));
    }
    // Reached when every index has resolved, so a rejected call leaves "Draw" in the log but no
    // record.
    draws.push_back(std::move(record));
    return true;
}

bool RecordingGil::Clear(bool color, bool depth, uint32_t argb) {
    // The colour is written in decimal: clearing colour alone with 0xFF000000 logs "Clear color
    // 4278190080".
    log.push_back("Clear" + std::string(color ? " color" : "") + (depth ? " depth" : "") + " " + std::to_string(argb));
    return true;
}

bool RecordingGil::SetResolution(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    return true;
}

void RecordingGil::SetTransforms(const Matrix4*, const Matrix4*, const Matrix4* projection) {
    log.push_back(projection ? "SetTransforms" : "SetTransforms(null)");
    // Stays in effect for later draws until the next call; null goes back to identity. World and
    // view are not kept.
    m_projection = projection ? *projection : Matrix4::Identity();
}

void RecordingGil::GetResolution(int& outWidth, int& outHeight) const {
    outWidth = width;
    outHeight = height;
}

}  // namespace TarnEngine::Testing
