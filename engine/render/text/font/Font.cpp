/*
 * Looks a text up among the textures already made for its font description and, when none is left,
 * asks the device for a new one and stores its size and texture coordinates. No pixels are written
 * on that path: they come when Recreate is called with the texture, finds the stored entry by
 * texture name and passes its text record to RenderText.
 */
#include "engine/render/text/font/Font.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/math/Powers.h"

namespace TarnEngine {

namespace {

// The side of a text texture: at least 1, raised to a power of two.
uint32_t TextureSide(int32_t side) {
    const uint32_t n = static_cast<uint32_t>(std::max(side, 1));
    return IsPowerOfTwo(n) ? n : NextPowerOfTwo(n);
}

}  // namespace

// Texture sides are rounded up, so the box is usually the smaller: a 100 by 30 box in a 128 by 32
// texture stays 100 by 30. A negative side becomes 0.
void ClipTextBox(IResourceTexture* texture, const TextSpec& textRecord, int& width, int& height) {
    int textureWidth = 0;
    int textureHeight = 0;
    texture->GetTextureSize(textureWidth, textureHeight);
    width = std::max(0, std::min<int>(textRecord.width, textureWidth));
    height = std::max(0, std::min<int>(textRecord.height, textureHeight));
}

Font::~Font() = default;

// The answer names this font itself: a debug font is not in the text
// renderer's map, so asking the map would find nothing and every request
// would render a new texture.
TextureRegion Font::GetTextTexture(const FontDesc& desc, const TextSpec& textRecord) {
    auto [it, end] = m_cache.equal_range(desc);
    while (it != end) {
        CacheEntry& entry = *it->second;
        IResourceTexture* texture = entry.texture.Get();
        if (!texture) {
            it = m_cache.erase(it);
            continue;
        }
        if (static_cast<const TextSpec&>(entry) == textRecord) {
            return {entry.leftU, entry.topV, entry.rightU, entry.bottomV, Ref<IResourceTexture>(texture), this};
        }
        ++it;
    }
    return RenderTextTexture(desc, textRecord);
}

TextureRegion Font::RenderTextTexture(const FontDesc& desc, const TextSpec& textRecord) {
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer || !renderer->IsReady() || !renderer->IsDeviceReady()) return {};
    int32_t width = textRecord.width;
    int32_t height = textRecord.height;
    if (renderer->RequiresSquareTextures()) width = height = std::max(width, height);
    const uint32_t w = TextureSide(width);
    const uint32_t h = TextureSide(height);
    // The limit holds for the rounded side: 2049 becomes 4096 and passes, 4097 becomes 8192 and is
    // refused.
    if (w == 0 || h == 0 || w > kMaxTextureSide || h > kMaxTextureSide) return {};

    Ref<IResourceTexture> texture = renderer->CreateDynamicTexture(this, 0);
    if (!texture) return {};
    Ref<CacheEntry> entry(new CacheEntry);
    static_cast<TextSpec&>(*entry) = textRecord;
    entry->texture = texture;
    // V grows upwards because the bottom row is stored first. A 100 by 30 box in a 128 by 32
    // texture gives U from 0.5/128 to 100.5/128 and V from -0.5/32 to 29.5/32.
    entry->leftU = 0.5f / static_cast<float>(w);
    entry->bottomV = -0.5f / static_cast<float>(h);
    entry->rightU = (static_cast<float>(textRecord.width) + 0.5f) / static_cast<float>(w);
    entry->topV = (static_cast<float>(textRecord.height) - 0.5f) / static_cast<float>(h);
    entry->textureWidth = w;
    entry->textureHeight = h;
    m_cache.emplace(desc, entry);
    return {entry->leftU, entry->topV, entry->rightU, entry->bottomV, texture, this};
}

bool Font::Recreate(IResourceTexture* texture) {
    if (!texture) return false;
    CacheEntry* match = nullptr;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        IResourceTexture* held = it->second->texture.Get();
        if (!held) {
            it = m_cache.erase(it);
            continue;
        }
        // The walk goes on after a match so that it also drops the remaining dead entries.
        if (!match && held->GetName() == texture->GetName()) match = it->second.Get();
        ++it;
    }
    if (!match) return false;
    if (!texture->SetSize(static_cast<int>(match->textureWidth), static_cast<int>(match->textureHeight))) {
        return false;
    }
    // Works on a copy, since the stored record must keep its odd width to equal later requests.
    TextSpec even = *match;
    if (even.width % 2 != 0) even.width += 1;
    return RenderText(even, texture);
}

}  // namespace TarnEngine
