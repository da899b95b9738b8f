// One user-interface frame on the software device: a full-screen background
// and 1500 alpha-blended, filtered sprites in batches of 100 quads, as the
// renderer draws them, on one raster thread and on one per core, so scaling
// shows. Each run draws a few frames first; "pixel_time" is the frame time per
// shaded pixel.

#include "engine/platform/d3d9/D3D9.h"
#include "engine/platform/d3d9/D3D9Script.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

using namespace TarnEngine::Platform::D3D9;

namespace {

// Measures the time of whole frames drawn through the Direct3D 9 interface. BM_UserInterfaceFrame
// installs a script that sets the raster thread count, then creates the device, two textures and
// the buffers. The quads and the index buffer are filled once; each frame copies the quads batch
// by batch into the dynamic vertex buffer and draws from its start. The script is installed before
// the device is made and removed after the last release. QuadVertex must keep the member order
// kFvf declares, since the buffer receives it as raw bytes.
struct QuadVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};

constexpr uint32_t kFvf = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1;
constexpr uint32_t kQuadsPerBatch = 100;
constexpr int kWarmUpFrames = 5;
constexpr uint32_t kSprites = 1500, kSpriteSize = 48;

IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, uint32_t size) {
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(size, size, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture);
    LockedRect locked;
    texture->LockRect(0, &locked, 0);
    for (uint32_t y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        // Bit 3 of x ^ y flips every 8 texels, giving a checker of 8 x 8 cells: (8, 0) gets
        // 0xC0FF8040 and (8, 8) gets 0x80406080. Both colours are partly transparent.
        for (uint32_t x = 0; x < size; ++x) row[x] = ((x ^ y) & 8) ? 0xC0FF8040 : 0x80406080;
    }
    texture->UnlockRect(0);
    return texture;
}

// Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up with
// pixels: x = 0 and w = 1024 span -0.5 to 1023.5 and cover centres 0 to 1023.
void AddQuad(std::vector<QuadVertex>& vertices, float x, float y, float w, float h) {
    vertices.push_back({x - 0.5f, y - 0.5f, 0.51f, 0.5f, 0xFFFFFFFF, 0, 0});
    vertices.push_back({x + w - 0.5f, y - 0.5f, 0.51f, 0.5f, 0xFFFFFFFF, 1, 0});
    vertices.push_back({x + w - 0.5f, y + h - 0.5f, 0.51f, 0.5f, 0xFFFFFFFF, 1, 1});
    vertices.push_back({x - 0.5f, y + h - 0.5f, 0.51f, 0.5f, 0xFFFFFFFF, 0, 1});
}

void BM_UserInterfaceFrame(benchmark::State& state) {
    auto script = std::make_shared<Script>();
    script->adapters = {AdapterInfo{}};
    script->rasterThreads = static_cast<unsigned>(state.range(0));
    script->fullRedraw = true;  // the frames repeat, and change tracking would keep them all
    InstallScript(script);
    IDirect3D9* d3d = Direct3DCreate9(kSdkVersion);
    PresentParameters params;
    params.backBufferWidth = 1024;
    params.backBufferHeight = 768;
    params.backBufferFormat = Format::X8R8G8B8;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = Format::D16;
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, DeviceType::Hal, nullptr, 0, &params, &device);
    IDirect3DTexture9* background = MakeTexture(device, 1024);
    IDirect3DTexture9* sprite = MakeTexture(device, 64);

    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    device->CreateVertexBuffer(8000 * sizeof(QuadVertex), Usage::Dynamic | Usage::WriteOnly, kFvf, Pool::Default,
                               &vertexBuffer);
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    device->CreateIndexBuffer(12000 * 2, Usage::WriteOnly, Format::Index16, Pool::Default, &indexBuffer);
    void* data = nullptr;
    indexBuffer->Lock(0, 0, &data, 0);
    auto* indices = static_cast<uint16_t*>(data);
    // The highest index, 4 * 1999 + 3 = 7999, is the last of the 8000 vertices and fits 16 bits.
    for (uint16_t q = 0; q < 2000; ++q) {
        const uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) indices[q * 6 + i] = static_cast<uint16_t>(4 * q + pattern[i]);
    }
    indexBuffer->Unlock();

    std::vector<QuadVertex> vertices;
    AddQuad(vertices, 0, 0, 1024, 768);
    for (uint32_t i = 0; i < kSprites; ++i) {
        // 976 and 720 are the target's size less the 48-pixel sprite, so each sprite lies wholly
        // on screen.
        AddQuad(vertices, static_cast<float>((i * 37) % 976), static_cast<float>((i * 53) % 720), kSpriteSize,
                kSpriteSize);
    }

    device->SetFVF(kFvf);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(QuadVertex));
    device->SetIndices(indexBuffer);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetRenderState(RenderState::ZEnable, 0);
    auto frame = [&] {
        device->BeginScene();
        device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f);
        // The 1501 quads make 16 draws, the last with a single quad. Each batch is written from
        // vertex 0, so the same leading indices serve them all.
        for (size_t first = 0; first < vertices.size(); first += 4 * kQuadsPerBatch) {
            uint32_t quads = static_cast<uint32_t>(std::min<size_t>(kQuadsPerBatch, (vertices.size() - first) / 4));
            // Discard gives up the old contents, so the lock need not wait for earlier draws that
            // still read them.
            vertexBuffer->Lock(0, 0, &data, LockFlag::Discard);
            std::memcpy(data, vertices.data() + first, quads * 4 * sizeof(QuadVertex));
            vertexBuffer->Unlock();
            device->SetTexture(0, first == 0 ? background : sprite);
            uint32_t filter = first == 0 ? TextureFilter::Point : TextureFilter::Linear;
            device->SetSamplerState(0, SamplerState::MagFilter, filter);
            device->SetSamplerState(0, SamplerState::MinFilter, filter);
            device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, quads * 4, 0, quads * 2);
        }
        device->EndScene();
        device->Present();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    for (auto _ : state) frame();
    const double pixels = 1024.0 * 768.0 + double{kSprites} * kSpriteSize * kSpriteSize;
    // The frame shades 786432 + 1500 * 2304 = 4242432 pixels, overlaps included. The inverted rate
    // is seconds per pixel: a 20 ms frame gives about 4.7 ns.
    state.counters["pixel_time"] =
        benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    indexBuffer->Release();
    vertexBuffer->Release();
    sprite->Release();
    background->Release();
    device->Release();
    d3d->Release();
    InstallScript(nullptr);
}

}  // namespace

// Real time is used because the main thread's processor time would miss work done on other
// threads. hardware_concurrency may return 0, hence the lower bound of 1.
BENCHMARK(BM_UserInterfaceFrame)
    ->Arg(1)
    ->Arg(std::max(1u, std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_MAIN();
