/*
 * Locks a texture on construction and unlocks it on destruction, publishing the pixel pointer only
 * when the size and pitch checks pass. Callers must therefore test the lock before using Row.
 */
#include "engine/render/texture/TextureLock.h"

#include <algorithm>

#include "engine/render/device/DeviceResources.h"

namespace TarnEngine {

TextureLock::TextureLock(IResourceTexture* texture, int width, int height) {
    if (!texture || width <= 0 || height <= 0) return;
    int textureWidth = 0;
    int textureHeight = 0;
    texture->GetTextureSize(textureWidth, textureHeight);
    if (textureWidth < width || textureHeight < height) return;
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (!texture->LockRect(bits, pitch, false)) return;
    // Set before the last check, so that the destructor unlocks even when the pixels are then
    // refused.
    m_texture = texture;
    if (!bits || pitch / 4 < width) return;
    m_bits = bits;
    m_pitch = pitch;
    m_width = width;
    m_height = height;
}

TextureLock::TextureLock(IResourceTexture* texture, bool readOnly) {
    if (!texture) return;
    int width = 0;
    int height = 0;
    texture->GetTextureSize(width, height);
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (!texture->LockRect(bits, pitch, readOnly)) return;
    m_texture = texture;
    if (!bits || pitch < 4 || width <= 0 || height <= 0) return;
    m_bits = bits;
    m_pitch = pitch;
    // A texture 100 pixels wide with a pitch of 384 bytes gives 96.
    m_width = std::min(width, pitch / 4);
    m_height = height;
}

TextureLock::~TextureLock() {
    if (m_texture) m_texture->UnlockRect();
}

}  // namespace TarnEngine
