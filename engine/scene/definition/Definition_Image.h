#pragma once
// An image definition: a textured quad cut from one image file, optionally
// placed as a trimmed piece inside a larger logical box (the "bi" record).
// The texture is loaded with the first instance and shared by all of them.

#include <cstdint>
#include <vector>

#include "engine/render/device/DeviceResources.h"
#include "engine/scene/definition/Definition_Base.h"

namespace TarnEngine {

// Where a trimmed piece sits: full size, piece size, piece position in the
// texture and piece offset inside the full image.
struct ImagePlacement {
    uint32_t fullWidth = 0;  // 0: no placement record
    uint32_t fullHeight = 0;
    uint32_t pieceWidth = 0;
    uint32_t pieceHeight = 0;
    uint32_t pieceX = 0;
    uint32_t pieceY = 0;
    uint32_t offsetX = 0;
    uint32_t offsetY = 0;
};

class Definition_Image : public Definition_Base {
public:
    Definition_Image() : Definition_Base(kDefinitionImage) {}
    Definition_Image(const WString& name, const WString& source);

    // Always an image instance; the class is ignored.
    Ref<Instance_Base> CreateInstance(const WString& instanceName, const RInstanceClass* cls) override;
    bool Load(const XmlNode& element) override;

    const WString& GetSource() const { return m_source; }
    const ImagePlacement& GetPlacement() const { return m_placement; }
    const Ref<IResourceTexture>& GetTexture() const { return m_texture; }
    // One alpha byte per image pixel, filled by the first pixel test that needs it.
    std::vector<uint8_t>& GetAlphaMap() { return m_alphaMap; }

private:
    WString m_source;
    Ref<IResourceTexture> m_texture;
    bool m_textureTried = false;
    ImagePlacement m_placement;
    std::vector<uint8_t> m_alphaMap;
};

}  // namespace TarnEngine
