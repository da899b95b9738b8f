#pragma once
// Helpers for the software device's tests: owning pointers to its objects, a
// headless device with a scripted system, drawing from plain vertex arrays,
// reading frames back, and golden images.

#include "engine/platform/d3d9/D3D9.h"
#include "engine/platform/d3d9/D3D9Script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TarnEngine::Platform::D3D9::Testing {

// Releases its object when it goes.
template <class T>
class Com {
public:
    Com() = default;
    explicit Com(T* object) : m_object(object) {}
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Com(Com&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Com& operator=(Com&& other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Com() { Reset(); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // For out parameters; drops what was held.
    T** Put() {
        Reset();
        return &m_object;
    }
    void Reset() {
        if (m_object) std::exchange(m_object, nullptr)->Release();
    }

private:
    T* m_object = nullptr;
};

// Pre-transformed vertex, 28 bytes: position in pixels, reciprocal w, ARGB colour, texture coordinates.
struct ScreenVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};
constexpr uint32_t kScreenFvf = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1;

// Untransformed textured vertex without colour, 20 bytes.
struct MeshVertex {
    float x, y, z;
    float u, v;
};
constexpr uint32_t kMeshFvf = Fvf::Xyz | Fvf::Tex1;

// Untransformed coloured vertex, 24 bytes.
struct ColorVertex {
    float x, y, z;
    Color color;
    float u, v;
};
constexpr uint32_t kColorFvf = Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1;

// An image as 32-bit ARGB values, rows top to bottom.
struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool WritePng(const std::string& path, const Image& image);
bool ReadPng(const std::string& path, Image* image);

// Compares with tests/engine/platform/d3d9/golden/<name>.png, each channel within `tolerance`. With
// QUARNEL_UPDATE_GOLDENS=1 in the environment the golden is written instead. A mismatch leaves
// <name>.actual.png in the working folder.
void ExpectMatchesGolden(const std::string& name, const Image& image, int tolerance = 2);

// Installs a script for the life of the object.
class ScopedScript {
public:
    ScopedScript() : script(std::make_shared<Script>()) { InstallScript(script); }
    ~ScopedScript() { InstallScript(nullptr); }
    std::shared_ptr<Script> script;
};

// A headless device with a depth surface and a scripted system of one adapter.
class DeviceTest : public ::testing::Test {
protected:
    static constexpr uint32_t kWidth = 64, kHeight = 48;

    void SetUp() override;
    void TearDown() override;
    // Makes m_device from these parameters; false when creation fails.
    bool CreateDevice(PresentParameters params);
    static PresentParameters Parameters(uint32_t width = kWidth, uint32_t height = kHeight);

    // A managed texture filled from ARGB pixels (rows top to bottom).
    Com<IDirect3DTexture9> MakeTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                       uint32_t usage = 0);
    void FillLevel(IDirect3DTexture9* texture, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);

    // Draws from a fresh dynamic vertex buffer (and index buffer) inside a scene of its own.
    template <class Vertex>
    Result Draw(PrimitiveType type, uint32_t fvf, const std::vector<Vertex>& vertices, uint32_t primitives,
                const std::vector<uint16_t>& indices = {}) {
        return DrawBytes(type, fvf, sizeof(Vertex), vertices.data(), vertices.size(), primitives, indices);
    }
    Result DrawBytes(PrimitiveType type, uint32_t fvf, uint32_t stride, const void* vertices, size_t count,
                     uint32_t primitives, const std::vector<uint16_t>& indices);
    // Two triangles over the rectangle, texture coordinates 0 to 1.
    Result DrawRect(float left, float top, float right, float bottom, Color color, float z = 0.5f);

    // The render target's pixels, through a system-memory copy.
    Image ReadTarget(IDirect3DSurface9* target = nullptr);
    Image ReadTexture(IDirect3DTexture9* texture);
    void SetStates(std::initializer_list<std::pair<RenderState, uint32_t>> states);

    ScopedScript m_scripted;
    Script& m_script = *m_scripted.script;
    Com<IDirect3D9> m_d3d;
    Com<IDirect3DDevice9> m_device;
};

}  // namespace TarnEngine::Platform::D3D9::Testing
