#pragma once
// Fixtures for the texture-loader tests and fuzz targets: files held in
// memory behind the file system, and a texture in memory that behaves as the
// devices' file textures do.

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/fs/FileSystem.h"
#include "engine/render/device/IGIL.h"

namespace TarnEngine::ImageTest {

// A mounted source whose files live in a map.
class MemoryFiles : public IFSSource {
public:
    void Put(const WString& path, std::vector<uint8_t> bytes) { m_files[path] = std::move(bytes); }
    void Remove(const WString& path) { m_files.erase(path); }

    Ref<StreamSourceCounted> Open(const WString& path) override {
        const auto found = m_files.find(path);
        if (found == m_files.end()) return {};
        const std::vector<uint8_t>& bytes = found->second;
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
        if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
        return Ref<StreamSourceCounted>(new MemorySource(std::move(copy), uint32_t(bytes.size()), path, this));
    }
    const WString& GetRoot() const override { return m_name; }
    bool Exists(const WString& path) override { return m_files.count(path) != 0; }
    const WString& GetName() const override { return m_name; }
    int List(const WString&, std::vector<WString>*, std::vector<WString>*) override { return 0; }

private:
    std::map<WString, std::vector<uint8_t>> m_files;
    WString m_name = u"memory";
};

// A file texture in memory. Its rows are `padding` pixels wider than the
// image, as a device's power-of-two texture may be; the padding is filled
// with PaddingByte and must stay so. Registered with a device, it drops its
// pixels when the device is lost and loads them again on reset.
class PixelTexture : public IResourceTexture, public RenderEventSubscriber {
public:
    static constexpr uint8_t PaddingByte = 0xCD;

    PixelTexture(const WString& name, Recreater* filler, int padding = 0, IGIL* device = nullptr)
        : IResourceTexture(name), m_filler(filler), m_padding(padding), m_device(device) {
        if (m_device) m_device->AddRenderEventSubscriber(this);
    }
    ~PixelTexture() override {
        if (m_device) m_device->RemoveRenderEventSubscriber(this);
    }

    bool IsRestorable() override { return true; }
    bool IsLoaded() override { return m_native; }
    void Evict() override { Unload(); }
    bool Load() override { return m_filler && m_filler->Recreate(this); }
    bool Unload() override {
        m_native = false;
        m_pixels.clear();
        return true;
    }
    bool SetSize(int width, int height) override {
        m_width = width;
        m_height = height;
        m_pixels.assign(size_t(Pitch()) * height, PaddingByte);
        m_native = true;
        return true;
    }
    bool Bind(int, bool) override { return IsLoaded() || Load(); }
    bool LockRect(uint8_t*& bits, int& pitch, bool) override {
        if (!m_native || m_locked) return false;
        m_locked = true;
        bits = m_pixels.data();
        pitch = Pitch();
        return true;
    }
    void UnlockRect() override { m_locked = false; }
    void GetTextureSize(int& width, int& height) override {
        width = m_width + m_padding;
        height = m_height;
    }
    void GetImageSize(int& width, int& height) override {
        width = m_width;
        height = m_height;
    }
    Ref<ISurface> GetSurface() override { return {}; }
    uint32_t GetMemorySize() override { return uint32_t(m_pixels.size()); }

    void OnDeviceLost() override { Unload(); }
    bool OnDeviceReset() override { return IsLoaded() || Load(); }

    bool IsLocked() const { return m_locked; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Pitch() const { return (m_width + m_padding) * 4; }
    // The four bytes of a pixel: blue, green, red, alpha.
    const uint8_t* Pixel(int x, int y) const { return m_pixels.data() + size_t(y) * Pitch() + size_t(x) * 4; }
    // Every byte of the padding still holds PaddingByte.
    bool PaddingUntouched() const {
        for (int y = 0; y < m_height; ++y)
            for (int x = m_width; x < m_width + m_padding; ++x)
                for (int c = 0; c < 4; ++c)
                    if (Pixel(x, y)[c] != PaddingByte) return false;
        return true;
    }

private:
    Recreater* m_filler;
    int m_padding;
    IGIL* m_device;
    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    bool m_native = false;
    bool m_locked = false;
};

}  // namespace TarnEngine::ImageTest
