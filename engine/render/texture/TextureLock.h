#pragma once
// Write access to a texture's pixels for an image of a known size.

#include <cstddef>
#include <cstdint>

namespace TarnEngine {

class IResourceTexture;

class TextureLock {
public:
    // Locks the texture for writing when it holds an image of that size: a
    // texture or a pitch too small for it is not written at all.
    TextureLock(IResourceTexture* texture, int width, int height);
    // Unlocks.
    ~TextureLock();
    TextureLock(const TextureLock&) = delete;
    TextureLock& operator=(const TextureLock&) = delete;

    explicit operator bool() const { return m_bits != nullptr; }
    // The first pixel of row y (4 bytes a pixel, blue, green, red, alpha).
    uint8_t* Row(int y) const { return m_bits + static_cast<ptrdiff_t>(y) * m_pitch; }
    int Pitch() const { return m_pitch; }

private:
    IResourceTexture* m_texture = nullptr;
    uint8_t* m_bits = nullptr;
    int m_pitch = 0;
};

}  // namespace TarnEngine
