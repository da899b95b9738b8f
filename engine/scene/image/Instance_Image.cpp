/*
 * Draws an image node and moves pixels between its box and the texture behind it. SetImage
 * supplies the texture, size, quad matrix and texture rectangle that Render combines with the
 * node's world matrix, after letting the distortion handle and the image source bring themselves
 * up to date. ReadPixels and WritePixels use the placement in the image's definition to find which
 * texture block belongs to the box. HitTest builds an alpha mask from ReadPixels and keeps it in
 * the definition, so images with the same definition share it.
 */
#include "engine/scene/image/Instance_Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Renderer.h"
#include "engine/render/texture/TextureLock.h"
#include "engine/scene/media/MeshModel.h"
#include "engine/scene/definition/Definition_Image.h"
#include "engine/scene/definition/Nuggets.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Instance_Image, Instance_Base, u"Image", &Instance_Image::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Instance_Image)

namespace {

// A buffer of 32-bit pixels: rows `stride` pixels apart, `width` x `height` of them usable.
struct PixelPlane {
    // Borrowed memory: a plane made from a TextureLock is usable only while that lock lives. The
    // sizes are signed so that a start beyond the edge gives a negative remainder instead of
    // wrapping round.
    uint32_t* pixels;
    int64_t stride;
    int64_t width;
    int64_t height;
};

// Copies a width x height block from (sx, sy) of one plane to (dx, dy) of the
// other, cut to what lies inside both planes.
void CopyBlock(const PixelPlane& from, int64_t sx, int64_t sy, const PixelPlane& to, int64_t dx, int64_t dy,
               int64_t width, int64_t height) {
    // A 32-pixel-wide block starting at x 48 of a 64-pixel-wide plane is cut to 16. Negative
    // starts are not cut; the test below drops the whole copy.
    width = std::min({width, from.width - sx, to.width - dx});
    height = std::min({height, from.height - sy, to.height - dy});
    if (width <= 0 || height <= 0 || sx < 0 || sy < 0 || dx < 0 || dy < 0) return;
    for (int64_t row = 0; row < height; ++row) {
        // Each plane steps by its own stride, since a texture row can be longer than its usable
        // width.
        std::memcpy(to.pixels + (dy + row) * to.stride + dx, from.pixels + (sy + row) * from.stride + sx,
                    static_cast<size_t>(width) * sizeof(uint32_t));
    }
}

// A texture's locked pixels as a plane.
PixelPlane PlaneOf(const TextureLock& locked) {
    // The pitch is in bytes and a pixel takes four, so a pitch of 1024 becomes a stride of 256.
    return {reinterpret_cast<uint32_t*>(locked.Row(0)), locked.Pitch() / 4, locked.Width(), locked.Height()};
}

// Where the box's pixels sit in the texture: a block of the placement, or the
// box itself from the texture's top-left corner.
struct PixelBlock {
    int64_t textureX = 0;
    int64_t textureY = 0;
    int64_t boxX = 0;
    int64_t boxY = 0;
    int64_t width = 0;
    int64_t height = 0;
};

PixelBlock BlockOf(const ImagePlacement& p, uint32_t boxWidth, uint32_t boxHeight) {
    // A fullWidth of zero means there is no placement. Otherwise the piece position is in the
    // texture and the offset in the box: with piece (100, 200) and offset (3, 5), box pixel (3, 5)
    // is texture pixel (100, 200).
    if (p.fullWidth == 0) return {0, 0, 0, 0, boxWidth, boxHeight};
    return {p.pieceX, p.pieceY, p.offsetX, p.offsetY, p.pieceWidth, p.pieceHeight};
}

// True when the matrix differs from the identity by 0.001 or more in a tested entry; smaller
// rounding differences are ignored.
bool IsFiltered(const Matrix3& m) {
    constexpr float kTolerance = 0.001f;
    return std::fabs(m.m[0][0] - 1.0f) >= kTolerance || std::fabs(m.m[0][1]) >= kTolerance ||
           std::fabs(m.m[1][0]) >= kTolerance || std::fabs(m.m[1][1] - 1.0f) >= kTolerance ||
           std::fabs(m.m[2][0]) >= kTolerance || std::fabs(m.m[2][1]) >= kTolerance;
}

}  // namespace

Instance_Image::Instance_Image() = default;

Instance_Image::~Instance_Image() {
    // The source goes first, because it delivers its frames into this image and its texture.
    m_source.reset();
    m_distortion.reset();
    m_texture.Release();
}

void Instance_Image::SetImage(const Ref<IResourceTexture>& texture, float width, float height, const Matrix3& quad,
                              const RectF& texRect) {
    m_texture = texture;
    m_width = width;
    m_height = height;
    m_quad = quad;
    m_texRect = texRect;
    InvalidateTransform(false);
}

void Instance_Image::SetSourceRect(float left, float top, float right, float bottom) {
    m_texRect = RectF(left, top, right, bottom);
}

void Instance_Image::SetColor(uint32_t argb) {
    // The top byte is dropped because Render fills it from the opacity: 0x80FF0000 is stored as
    // 0xFF0000.
    m_color = argb & 0xFFFFFF;
    InvalidateRenderer();
}

void Instance_Image::SetHitTestType(int32_t type, int32_t threshold) {
    // Stored unchecked; HitTest treats every value other than HTT_All and HTT_None as a mask test.
    m_hitTestType = type;
    m_hitThreshold = threshold;
}

void Instance_Image::SetImageSource(std::unique_ptr<IImageSource> source) { m_source = std::move(source); }

void Instance_Image::SetMeshModel(std::unique_ptr<MeshModel> model) {
    m_meshModel = std::move(model);
    InvalidateRenderer();
}

// Destroys any earlier grid and its handle. The returned pointer belongs to the image and lasts
// until the next CreateDistortion, ClearDistortion or the image's end.
Distortion_Mesh* Instance_Image::CreateDistortion(int32_t columns, int32_t rows) {
    m_distortion = std::make_unique<Distortion_Mesh>();
    m_distortion->Init(columns, rows, m_texRect);
    return m_distortion.get();
}

void Instance_Image::ClearDistortion() { m_distortion.reset(); }

Definition_Image* Instance_Image::FindDefinition() const {
    UserInterface* ui = UserInterface::GetInstance();
    if (!ui || m_definitionName.empty()) return nullptr;
    Definition_Base* definition = ui->GetLibrary().Find(m_definitionName, static_cast<int32_t>(m_definitionIndex));
    // This kind test is what makes the static_cast below valid.
    if (!definition || definition->GetKind() != kDefinitionImage) return nullptr;
    return static_cast<Definition_Image*>(definition);
}

std::unique_ptr<uint32_t[]> Instance_Image::ReadPixels(uint32_t& width, uint32_t& height) {
    const Definition_Image* definition = FindDefinition();
    if (!definition || !m_texture) return nullptr;
    const TextureLock locked(m_texture.Get(), true);
    if (!locked) return nullptr;
    // The outputs are set only once the texture is locked; on a null result they keep the caller's
    // values. Fractions are cut off, so a width of 64.5 reads as 64.
    width = static_cast<uint32_t>(m_width);
    height = static_cast<uint32_t>(m_height);
    const size_t count = static_cast<size_t>(width) * height;
    // The trailing parentheses zero the buffer, so box pixels the block does not cover read as
    // fully transparent.
    std::unique_ptr<uint32_t[]> buffer(new uint32_t[count]());
    const PixelBlock block = BlockOf(definition->GetPlacement(), width, height);
    const PixelPlane box{buffer.get(), width, width, height};
    CopyBlock(PlaneOf(locked), block.textureX, block.textureY, box, block.boxX, block.boxY, block.width,
              block.height);
    return buffer;
}

bool Instance_Image::WritePixels(const uint32_t* pixels, uint32_t w, uint32_t h) {
    const auto width = static_cast<uint32_t>(m_width);
    const auto height = static_cast<uint32_t>(m_height);
    // Without a placement a frame smaller than the box is accepted and fills the texture from its
    // top-left corner.
    if (!pixels || w > width || h > height || !m_texture) return false;
    const Definition_Image* definition = FindDefinition();
    const bool placed = definition && definition->GetPlacement().fullWidth != 0;
    // A placed block is read from rows of the box's width, so only a whole box serves.
    if (placed && (w != width || h != height)) return false;
    const TextureLock locked(m_texture.Get(), false);
    if (!locked) return false;
    // The const_cast only fits the shared plane type; the frame is the side CopyBlock reads from.
    const PixelPlane frame{const_cast<uint32_t*>(pixels), w, w, h};
    const PixelBlock block = placed ? BlockOf(definition->GetPlacement(), width, height) : PixelBlock{0, 0, 0, 0, w, h};
    CopyBlock(frame, block.boxX, block.boxY, PlaneOf(locked), block.textureX, block.textureY, block.width,
              block.height);
    InvalidateRenderer();
    return true;
}

bool Instance_Image::HitTest(float x, float y) {
    // Written as a negated "inside" test so that NaN coordinates miss. The left and top edges
    // count as inside, the right and bottom ones do not, and an image with a mesh model is not hit
    // at all.
    if (m_meshModel || !(x >= 0.0f && y >= 0.0f && x < m_width && y < m_height)) return false;
    if (m_hitTestType == HTT_All) return true;
    if (m_hitTestType == HTT_None) return false;
    Definition_Image* definition = FindDefinition();
    if (!definition) return false;
    std::vector<uint8_t>& mask = definition->GetAlphaMap();
    const auto width = static_cast<uint32_t>(m_width);
    // The mask is filled on the first test that needs it and then reused; a failed read leaves it
    // empty, so the next test tries again.
    if (mask.empty()) {
        uint32_t readWidth = 0;
        uint32_t readHeight = 0;
        const std::unique_ptr<uint32_t[]> pixels = ReadPixels(readWidth, readHeight);
        if (!pixels) return false;
        mask.resize(static_cast<size_t>(readWidth) * readHeight);
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(pixels[i] >> 24);
    }
    // Rows follow one another: at width 64, the point (3.7, 2.2) gives 2 * 64 + 3 = 131. The size
    // check below covers a mask made for an image of another size.
    const size_t index = static_cast<size_t>(y) * width + static_cast<size_t>(x);
    // The alpha must exceed the threshold, so threshold 0 accepts alpha 1 and rejects alpha 0.
    return index < mask.size() && mask[index] > static_cast<uint32_t>(m_hitThreshold);
}

void Instance_Image::CalculateBounds(Point corners[4]) {
    // The corners go down the left side and then down the right, not round the outline as the grid
    // cells do.
    corners[0] = {0.0f, 0.0f};
    corners[1] = {0.0f, m_height};
    corners[2] = {m_width, 0.0f};
    corners[3] = {m_width, m_height};
}

void Instance_Image::Render(const Matrix3& parentMatrix, float parentOpacity) {
    Matrix3 world;
    float opacity = 0.0f;
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer || !BeginRender(parentMatrix, parentOpacity, world, opacity)) return;
    // Tested on world alone, since m_quad carries the image's size and would rarely be near the
    // identity.
    const bool filtering = m_allowFiltering && (m_distortion || IsFiltered(world));
    Matrix3 transform;
    Matrix3::Multiply(transform, m_quad, world);
    // Truncates, so an opacity of 0.5 gives 127; the clamp keeps the value within the eight bits
    // shifted into the colour.
    const auto alpha = static_cast<uint32_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
    const uint32_t color = (alpha << 24) | m_color;
    // Both updates come before drawing, so this draw shows the moved vertices and the new frame.
    // Neither runs when BeginRender refuses.
    if (m_distortion) m_distortion->ApplyHandle();
    if (m_source) m_source->Update();
    RenderCanvas(world, 0);
    RenderMaterial material;
    material.word = m_material;
    material.texture = m_texture;
    material.filtering = filtering ? 1 : 0;
    // A distortion grid comes before a mesh model, which comes before the plain quad.
    if (m_distortion) {
        // A grid without a texture draws nothing and does not fall back to the mesh model.
        if (m_texture) m_distortion->Render(material, transform, color, true);
    } else if (m_meshModel) {
        // A 200 x 100 image gives 2; an empty size gives 1 and avoids dividing by zero.
        const float aspect = m_width > 0.0f && m_height > 0.0f ? m_width / m_height : 1.0f;
        m_meshModel->Render(aspect, transform, m_texRect, color, true, filtering ? 1 : 0);
    } else if (m_texture) {
        renderer->DrawQuad(material, transform, m_texRect, color, true);
    }
    RenderCanvas(world, 1);
}

// Hit-test settings and attachments stay the image's own.
void Instance_Image::CopyFrom(const WeakRef<Instance_Base>& source) {
    Instance_Base::CopyFrom(source);
    const auto* image = DynamicCast<Instance_Image>(source.Get());
    // A source of another class passes on only what the base copies.
    if (!image || image == this) return;
    m_color = image->m_color;
    m_width = image->m_width;
    m_height = image->m_height;
    m_texture = image->m_texture;
    m_quad = image->m_quad;
    m_texRect = image->m_texRect;
}

}  // namespace TarnEngine
