#pragma once
// Access to a texture's pixels: for writing an image of a known size, or to
// the whole texture for reading or writing.

#include <cstddef>
#include <cstdint>

namespace TarnEngine {

class IResourceTexture;

class TextureLock {
public:
    // Locks the texture for writing when it holds an image of that size: a
    // texture or a pitch too small for it is not written at all.
    TextureLock(IResourceTexture* texture, int width, int height);
    // Locks the whole texture; its width is cut to what the pitch holds.
    TextureLock(IResourceTexture* texture, bool readOnly);
    // Unlocks.
    ~TextureLock();
    TextureLock(const TextureLock&) = delete;
    TextureLock& operator=(const TextureLock&) = delete;

    explicit operator bool() const { return m_bits != nullptr; }
    // The first pixel of row y (4 bytes a pixel, blue, green, red, alpha).
    uint8_t* Row(int y) const { return m_bits + static_cast<ptrdiff_t>(y) * m_pitch; }
    int Pitch() const { return m_pitch; }
    // The locked pixels' size: the image's, or the whole texture's.
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    IResourceTexture* m_texture = nullptr;
    uint8_t* m_bits = nullptr;
    int m_pitch = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace TarnEngine
