// JPEG textures: the fast decoder for the files the game ships, libjpeg for
// the rest. Either one's pixels get alpha 255 or, when an 8-bit BMP file of
// the same name lies beside the image, the alpha of that mask.

#include "engine/render/texture/AlphaMask.h"
#include "engine/render/texture/FastJpegDecoder.h"
#include "engine/render/texture/JpegLibDecoder.h"
#include "engine/render/texture/TextureLock.h"
#include "engine/render/texture/TextureLoaders_impl.h"

#include <cstring>

namespace TarnEngine {

namespace {

class JpegTextureLoader : public ITextureLoader {
public:
    explicit JpegTextureLoader(const WString& fileName) : m_fileName(fileName) {}

    bool Fill(IResourceTexture* texture) final {
        const Ref<MemoryRegionCounted> mask = ReadImageFile(AlphaMaskName(m_fileName));
        const TextureLock lock(texture, m_width, m_height);
        if (!lock) return false;
        for (int y = 0; y < m_height; ++y) WriteRow(y, lock.Row(y));
        if (mask) ApplyAlphaMask(mask->GetBytes(), mask->GetSize(), lock.Row(0), lock.Pitch(), m_width, m_height);
        return true;
    }

protected:
    // Row y of the decoded image as blue, green, red, 255.
    virtual void WriteRow(int y, uint8_t* out) const = 0;

    WString m_fileName;
    int m_width = 0;
    int m_height = 0;
};

class FastJpegLoader final : public JpegTextureLoader {
public:
    using JpegTextureLoader::JpegTextureLoader;
    ~FastJpegLoader() override { FastJpegRelease(m_image); }

    bool Open(int& width, int& height) override {
        if (m_image) return false;
        const Ref<MemoryRegionCounted> contents = ReadImageFile(m_fileName);
        if (!contents) return false;
        if (FastJpegDecode(contents->GetBytes(), contents->GetSize(), &m_image) != FastJpegStatus::Success) return false;
        m_width = width = static_cast<int>(m_image->width);
        m_height = height = static_cast<int>(m_image->height);
        return true;
    }

private:
    // Whole pixels at once: blue, green and red kept, the fourth byte set to 255.
    void WriteRow(int y, uint8_t* out) const override {
        const uint8_t* in = m_image->pixels + static_cast<size_t>(y) * m_image->rowLength * 4;
        for (int x = 0; x < m_width; ++x, in += 4, out += 4) {
            uint32_t pixel;
            std::memcpy(&pixel, in, 4);
            pixel |= 0xFF000000u;
            std::memcpy(out, &pixel, 4);
        }
    }

    FastJpegImage* m_image = nullptr;
};

class JpegLoader final : public JpegTextureLoader {
public:
    using JpegTextureLoader::JpegTextureLoader;

    bool Open(int& width, int& height) override {
        const Ref<MemoryRegionCounted> contents = ReadImageFile(m_fileName);
        if (!contents || !JpegLibDecode(contents->GetBytes(), contents->GetSize(), m_image)) return false;
        m_width = width = static_cast<int>(m_image.width);
        m_height = height = static_cast<int>(m_image.height);
        return true;
    }

private:
    void WriteRow(int y, uint8_t* out) const override {
        const uint8_t* in = m_image.rgb.get() + static_cast<size_t>(y) * m_width * 3;
        for (int x = 0; x < m_width; ++x, in += 3, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 0xFF;
        }
    }

    JpegLibImage m_image;
};

}  // namespace

std::unique_ptr<ITextureLoader> MakeFastJpegLoader(const WString& fileName) {
    return std::make_unique<FastJpegLoader>(fileName);
}

std::unique_ptr<ITextureLoader> MakeJpegLoader(const WString& fileName) {
    return std::make_unique<JpegLoader>(fileName);
}

}  // namespace TarnEngine
