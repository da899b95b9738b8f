#include "TestSupport.h"

namespace TarnEngine::Platform::D3D9::Testing {

void DeviceTest::SetUp() {
    m_script.adapters = {AdapterInfo{}};
    m_d3d = Com<IDirect3D9>(Direct3DCreate9(kSdkVersion));
    ASSERT_TRUE(m_d3d);
    ASSERT_TRUE(CreateDevice(Parameters()));
    ASSERT_EQ(m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 1.0f), Result::Ok);
}

void DeviceTest::TearDown() {
    m_device.Reset();
    m_d3d.Reset();
}

PresentParameters DeviceTest::Parameters(uint32_t width, uint32_t height) {
    PresentParameters params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.backBufferFormat = Format::A8R8G8B8;
    params.windowed = true;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = Format::D16;
    params.presentationInterval = PresentInterval::Immediate;
    return params;
}

bool DeviceTest::CreateDevice(PresentParameters params) {
    m_device.Reset();
    return Succeeded(m_d3d->CreateDevice(0, DeviceType::Hal, nullptr, CreateFlag::HardwareVertexProcessing, &params,
                                         m_device.Put()));
}

Com<IDirect3DTexture9> DeviceTest::MakeTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                               uint32_t usage) {
    Com<IDirect3DTexture9> texture;
    EXPECT_EQ(m_device->CreateTexture(width, height, 1, usage, Format::A8R8G8B8, Pool::Managed, texture.Put()),
              Result::Ok);
    if (texture) FillLevel(texture.Get(), width, height, pixels);
    return texture;
}

void DeviceTest::FillLevel(IDirect3DTexture9* texture, uint32_t width, uint32_t height,
                           const std::vector<uint32_t>& pixels) {
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    pixels.data() + static_cast<size_t>(y) * width, width * 4);
    }
    ASSERT_EQ(texture->UnlockRect(0), Result::Ok);
}

Result DeviceTest::DrawBytes(PrimitiveType type, uint32_t fvf, uint32_t stride, const void* vertices, size_t count,
                             uint32_t primitives, const std::vector<uint16_t>& indices) {
    Com<IDirect3DVertexBuffer9> buffer;
    uint32_t length = static_cast<uint32_t>(stride * count);
    EXPECT_EQ(m_device->CreateVertexBuffer(length, Usage::Dynamic | Usage::WriteOnly, fvf, Pool::Default,
                                           buffer.Put()),
              Result::Ok);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, LockFlag::Discard), Result::Ok);
    std::memcpy(data, vertices, length);
    buffer->Unlock();
    m_device->SetFVF(fvf);
    m_device->SetStreamSource(0, buffer.Get(), 0, stride);
    EXPECT_EQ(m_device->BeginScene(), Result::Ok);
    Result result;
    if (indices.empty()) {
        result = m_device->DrawPrimitive(type, 0, primitives);
    } else {
        Com<IDirect3DIndexBuffer9> indexBuffer;
        uint32_t indexBytes = static_cast<uint32_t>(indices.size() * 2);
        EXPECT_EQ(m_device->CreateIndexBuffer(indexBytes, Usage::Dynamic | Usage::WriteOnly, Format::Index16,
                                              Pool::Default, indexBuffer.Put()),
                  Result::Ok);
        EXPECT_EQ(indexBuffer->Lock(0, 0, &data, LockFlag::Discard), Result::Ok);
        std::memcpy(data, indices.data(), indexBytes);
        indexBuffer->Unlock();
        m_device->SetIndices(indexBuffer.Get());
        result = m_device->DrawIndexedPrimitive(type, 0, 0, static_cast<uint32_t>(count), 0, primitives);
    }
    EXPECT_EQ(m_device->EndScene(), Result::Ok);
    return result;
}

Result DeviceTest::DrawRect(float left, float top, float right, float bottom, Color color, float z) {
    std::vector<ScreenVertex> vertices{
        {left, top, z, 1.0f, color, 0.0f, 0.0f},     {right, top, z, 1.0f, color, 1.0f, 0.0f},
        {right, bottom, z, 1.0f, color, 1.0f, 1.0f}, {left, top, z, 1.0f, color, 0.0f, 0.0f},
        {right, bottom, z, 1.0f, color, 1.0f, 1.0f}, {left, bottom, z, 1.0f, color, 0.0f, 1.0f}};
    return Draw(PrimitiveType::TriangleList, kScreenFvf, vertices, 2);
}

Image DeviceTest::ReadTarget(IDirect3DSurface9* target) {
    Com<IDirect3DSurface9> current;
    if (!target) {
        EXPECT_EQ(m_device->GetRenderTarget(0, current.Put()), Result::Ok);
        target = current.Get();
    }
    SurfaceDesc desc;
    target->GetDesc(&desc);
    Com<IDirect3DSurface9> copy;
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, Pool::SystemMem, copy.Put()),
              Result::Ok);
    EXPECT_EQ(m_device->GetRenderTargetData(target, copy.Get()), Result::Ok);
    Image image{desc.width, desc.height, std::vector<uint32_t>(static_cast<size_t>(desc.width) * desc.height)};
    LockedRect locked;
    EXPECT_EQ(copy->LockRect(&locked, LockFlag::ReadOnly), Result::Ok);
    for (uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * desc.width,
                    static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch, desc.width * 4);
    }
    copy->UnlockRect();
    return image;
}

Image DeviceTest::ReadTexture(IDirect3DTexture9* texture) {
    SurfaceDesc desc;
    texture->GetLevelDesc(0, &desc);
    Image image{desc.width, desc.height, std::vector<uint32_t>(static_cast<size_t>(desc.width) * desc.height)};
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, LockFlag::ReadOnly), Result::Ok);
    for (uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * desc.width,
                    static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch, desc.width * 4);
    }
    texture->UnlockRect(0);
    return image;
}

void DeviceTest::SetStates(std::initializer_list<std::pair<RenderState, uint32_t>> states) {
    for (const auto& [state, value] : states) EXPECT_EQ(m_device->SetRenderState(state, value), Result::Ok);
}

}  // namespace TarnEngine::Platform::D3D9::Testing
