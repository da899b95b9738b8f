#pragma once
// The base of every rasterised font and its rendered-text cache. A font keeps
// the texture of each text it has rendered, keyed by font description and
// text record; it creates those textures through the device with
// itself as their filler and fills them again whenever the device asks (first
// load, device loss, eviction). An entry only watches its texture: whoever
// draws the text keeps it alive, and an entry whose texture is gone is dropped
// at the next lookup or refill that meets it.

#include <map>

#include "engine/core/base/Referenced.h"
#include "engine/render/device/RenderEvents.h"
#include "engine/render/text/TextTypes.h"

namespace TarnEngine {

// The part of the text record's box that the texture holds, as a width
// and height that may be written (0 when nothing fits).
void ClipTextBox(IResourceTexture* texture, const TextSpec& textRecord, int& width, int& height);

class Font : public Recreater {
public:
    // One rendered text: its text record, the texture it watches, the texture
    // coordinates of its edges and the texture's size.
    struct CacheEntry : Referenced, TextSpec {
        WeakRef<IResourceTexture> texture;
        float leftU = 0.0f;
        float bottomV = 0.0f;
        float rightU = 0.0f;
        float topV = 0.0f;
        uint32_t textureWidth = 0;
        uint32_t textureHeight = 0;
    };

    // Text textures are never larger than this on a side; a text box that
    // would need more is not rendered.
    static constexpr uint32_t kMaxTextureSide = 4096;

    Font() = default;
    // Releases every entry; their textures are not touched.
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The font has its native face.
    virtual bool IsValid() const = 0;
    // The extent of the text as one block, without wrapping.
    virtual TextSize MeasureText(const WString& text, const MeasureOptions& options) = 0;
    // The extent of the text wrapped to the width.
    virtual TextSize MeasureTextBox(const WString& text, int32_t width, const MeasureOptions& options) = 0;
    // Rasterises the text into the texture, bottom row first; false leaves
    // the texture as it was.
    virtual bool RenderText(const TextSpec& textRecord, IResourceTexture* texture) = 0;

    // The cached texture of the text, rendered when it has none.
    TextureRegion GetTextTexture(const FontDesc& desc, const TextSpec& textRecord);
    // Fills a text texture of this font again; false when it is not one.
    bool Recreate(IResourceTexture* texture) override;

    // Entries still stored under the description (dead ones included until
    // a lookup or refill meets them).
    size_t CountEntries(const FontDesc& desc) const { return m_cache.count(desc); }

private:
    TextureRegion RenderTextTexture(const FontDesc& desc, const TextSpec& textRecord);

    std::multimap<FontDesc, Ref<CacheEntry>> m_cache;
};

}  // namespace TarnEngine
