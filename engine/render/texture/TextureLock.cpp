#include "engine/render/texture/TextureLock.h"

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
    m_texture = texture;
    if (!bits || pitch / 4 < width) return;
    m_bits = bits;
    m_pitch = pitch;
}

TextureLock::~TextureLock() {
    if (m_texture) m_texture->UnlockRect();
}

}  // namespace TarnEngine
