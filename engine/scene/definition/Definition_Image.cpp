/*
 * Reads an image definition and makes image instances that share one texture. Load stores the
 * source and the optional placement; the first CreateInstance loads the texture, and each call
 * works out the quad and texture coordinates from the placement or, without one, from the whole
 * image.
 */
#include "engine/scene/definition/Definition_Image.h"

#include <vector>

#include "engine/core/config/XmlNode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/image/Instance_Image.h"

namespace TarnEngine {

Definition_Image::Definition_Image(const WString& name, const WString& source) : Definition_Image() {
    m_name = name;
    m_source = source;
}

// "bi" holds exactly eight numbers: full size, piece size, piece position in
// the texture, piece offset in the full image. Each blank ends a field, so two
// blanks in a row make an empty field, which reads 0; blanks before the first
// field are ignored.
bool Definition_Image::Load(const XmlNode& element) {
    if (!element.GetAttribute(u"src", m_source)) return false;
    WString record;
    // Without the record the placement stays all zero, and a fullWidth of 0 tells CreateInstance
    // to show the whole image.
    if (!element.GetAttribute(u"bi", record)) return true;
    std::vector<WString> fields;
    record.Split(fields, u' ', false, -1);
    if (fields.size() != 8) return false;
    uint32_t values[8];
    for (size_t i = 0; i < 8; ++i) values[i] = WStringToUInt(fields[i]);
    m_placement = {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]};
    return true;
}

Ref<Instance_Base> Definition_Image::CreateInstance(const WString& instanceName, const RInstanceClass*) {
    Ref<Instance_Image> image(new Instance_Image);
    image->SetName(instanceName);
    image->SetDefinition(m_name, m_index);
    if (!m_textureTried) {
        // Set before the load, so a texture that fails is not tried again for each instance.
        // Instances are then still returned, but without an image.
        m_textureTried = true;
        if (Renderer* renderer = Renderer::GetInstance()) m_texture = renderer->LoadTexture(m_source, 0);
    }
    if (m_texture) {
        int textureWidth = 0, textureHeight = 0;
        m_texture->GetTextureSize(textureWidth, textureHeight);
        // The fallback to 1 keeps the divisions below from dividing by zero.
        const float tw = textureWidth > 0 ? static_cast<float>(textureWidth) : 1.0f;
        const float th = textureHeight > 0 ? static_cast<float>(textureHeight) : 1.0f;
        Matrix3 quad;
        const ImagePlacement& p = m_placement;
        if (p.fullWidth != 0) {
            Renderer::MakeRectTransform(static_cast<int>(p.offsetX), static_cast<int>(p.offsetY), p.pieceWidth,
                                        p.pieceHeight, quad);
            // Pixels become fractions of the texture: a piece 64 by 32 at (128, 0) in a 256 by 256
            // texture spans 0.5 to 0.75 across and 0 to 0.125 down.
            const RectF texRect(p.pieceX / tw, p.pieceY / th, (p.pieceX + p.pieceWidth) / tw,
                                (p.pieceY + p.pieceHeight) / th);
            image->SetImage(m_texture, static_cast<float>(p.fullWidth), static_cast<float>(p.fullHeight), quad,
                            texRect);
        } else {
            int imageWidth = 0, imageHeight = 0;
            m_texture->GetImageSize(imageWidth, imageHeight);
            Renderer::MakeRectTransform(0, 0, static_cast<unsigned>(imageWidth), static_cast<unsigned>(imageHeight),
                                        quad);
            // The texture may be larger than its image: 200 pixels in a 256 wide texture end at
            // 0.78125.
            image->SetImage(m_texture, static_cast<float>(imageWidth), static_cast<float>(imageHeight), quad,
                            RectF(0.0f, 0.0f, imageWidth / tw, imageHeight / th));
        }
    }
    m_nuggets.ApplyOnCreate(WeakRef<Instance_Base>(image.Get()));
    return Ref<Instance_Base>(image);
}

}  // namespace TarnEngine
