/*
 * Keeps a text with its font, box and format, and draws it either as one cached texture or as a
 * list of glyph quads. The layout setters write into m_spec or m_font and then call the virtual
 * Relayout. TextureText answers by emptying its region, which is filled again at the next draw or
 * measurement. BitmapText instead builds its glyph list in Layout, when a text or font is set or
 * another bitmap text is copied. Both Render methods take the world matrix and opacity from
 * BeginRender and pass the matrix through SnapWorld before drawing.
 */
#include "engine/scene/text/Instance_Text.h"

#include <cmath>

#include "engine/core/base/Numeric.h"
#include "engine/core/text/StringTable.h"
#include "engine/render/Renderer.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/render/text/font/Font.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Instance_Text, Instance_Base, u"Text", &Instance_Text::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Instance_Text)
TARN_IMPLEMENT_INSTANCE_CLASS(TextureText, Instance_Text, u"TextureText", &TextureText::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(TextureText)
TARN_IMPLEMENT_INSTANCE_CLASS(BitmapText, Instance_Text, u"BitmapText", &BitmapText::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(BitmapText)

namespace {

// A tag marks a text as a string-table key.
const char16_t kTranslateTag[] = u"|T|";

// Four characters means the tag plus at least one character of key, so a bare "|T|" is shown
// literally.
bool IsTagged(const WString& text) { return text.size() >= 4 && text.StartsWith(kTranslateTag); }

// The opacity as the top byte of a colour.
uint32_t OpacityByte(float opacity) {
    // Opacity 1 gives 0xFF000000 and 0.5 gives 127, hence 0x7F000000. The mask cuts bits off and
    // does not clamp, so the opacity has to lie between 0 and 1.
    return static_cast<uint32_t>(TruncateClamped<int32_t>(opacity * 255.0) & 0xFF) << 24;
}

}  // namespace

// --- Instance_Text ---

Instance_Text::Instance_Text() {
    m_spec.colorMarkup = 1;
    m_inputEnabled = false;
}

void Instance_Text::SetWidth(int32_t width) {
    m_spec.width = width;
    // CalculateBounds builds the corners from the box in m_spec, so a new width also changes the
    // node's bounds.
    InvalidateTransform(false);
    Relayout();
}

void Instance_Text::SetHeight(int32_t height) {
    m_spec.height = height;
    InvalidateTransform(false);
    Relayout();
}

bool Instance_Text::SetFont(const FontDesc& font) {
    m_font = font;
    Relayout();
    return true;
}

void Instance_Text::SetText(const WString& text) {
    // The stored text is the translation, not the tagged form, so setting the same "|T|key" again
    // normally passes this test and is translated anew.
    if (text == m_spec.text) return;
    if (IsTagged(text)) {
        m_spec.text = TranslateString(text);
        // Cuts off the three characters of the tag: "|T|MENU_OK" leaves "MENU_OK".
        m_sourceKey = text.Mid(3, WString::npos);
    } else {
        m_spec.text = text;
    }
    Relayout();
    InvalidateRenderer();
}

// Clearing the top byte leaves room for the opacity that DrawColor puts there with a bitwise or.
void Instance_Text::SetColor(uint32_t argb) { SetColorWord(argb & 0xFFFFFF); }

void Instance_Text::SetColorWord(uint32_t color) {
    m_color = color;
    // The colour is applied when the quads are drawn, so the existing layout or texture stays
    // valid and no Relayout is needed.
    InvalidateRenderer();
}

void Instance_Text::SetFormat(uint32_t format) {
    m_spec.format = format;
    Relayout();
}

void Instance_Text::SetLineSpacing(double lineSpacing) {
    m_spec.lineSpacing = lineSpacing;
    Relayout();
}

void Instance_Text::SetGamma(double gamma) {
    m_spec.gamma = gamma;
    Relayout();
}

void Instance_Text::SetTracking(int32_t tracking) {
    m_spec.tracking = tracking;
    Relayout();
}

void Instance_Text::SetColorMarkup(bool on) {
    m_spec.colorMarkup = on ? 1 : 0;
    Relayout();
}

void Instance_Text::CopyFrom(const WeakRef<Instance_Base>& source) {
    Instance_Base::CopyFrom(source);
    const auto* text = DynamicCast<Instance_Text>(source.Get());
    // A source that is not a text node, or is gone, gives the base copy only.
    if (!text) return;
    // This is a virtual call, so derived classes react to the new text while the old font and box
    // are still in place. The key is copied afterwards because SetText may write it.
    SetText(text->m_spec.text);
    m_color = text->m_color;
    m_sourceKey = text->m_sourceKey;
    m_font = text->m_font;
    m_spec = text->m_spec;
}

// The bounds are the layout box, not the extent of the drawn text.
void Instance_Text::CalculateBounds(Point corners[4]) {
    const auto width = static_cast<float>(m_spec.width);
    const auto height = static_cast<float>(m_spec.height);
    corners[0] = {0.0f, 0.0f};
    corners[1] = {0.0f, height};
    corners[2] = {width, 0.0f};
    corners[3] = {width, height};
}

// The or keeps bits already in the top byte: 0x00102030 at opacity 0.5 becomes 0x7F102030, but the
// initial 0xFFFFFFFF stays opaque at any opacity.
uint32_t Instance_Text::DrawColor(float opacity) const { return m_color | OpacityByte(opacity); }

Matrix3 Instance_Text::SnapWorld(const Matrix3& world, bool& filtered) const {
    // An identity world matrix counts as unfiltered even when filtering is allowed.
    filtered = m_allowFiltering && !world.IsIdentity();
    Matrix3 snapped = world;
    if (!filtered) {
        // Row 2 holds the translation. It is cut towards zero, so 10.7 becomes 10 and -10.7
        // becomes -10.
        snapped.m[2][0] = std::trunc(snapped.m[2][0]);
        snapped.m[2][1] = std::trunc(snapped.m[2][1]);
    }
    return snapped;
}

// --- TextureText ---

TextureText::TextureText() = default;

void TextureText::Relayout() {
    // An empty region marks the texture as due. Several setters in a row therefore cost one
    // request, made at the next draw or measurement.
    m_region = TextureRegion();
    InvalidateRenderer();
}

void TextureText::EnsureTexture() {
    if (!m_region.IsEmpty()) return;
    // Without a text renderer the region stays empty, and the next call tries again.
    if (TextRenderer* text = TextRenderer::GetInstance()) m_region = text->GetTextTexture(m_font, m_spec, false, false);
}

MeasureOptions TextureText::Options() const {
    return {m_spec.lineSpacing, m_spec.tracking, static_cast<uint8_t>(m_spec.colorMarkup & 0xFF)};
}

TextSize TextureText::MeasureText(const WString& text) {
    // The font used for measuring comes with the region, so the node's own text needs its texture
    // first, even to measure another string. If that fails the size is the default one.
    EnsureTexture();
    if (m_region.IsEmpty()) return {};
    return m_region.font->MeasureText(text, Options());
}

TextSize TextureText::MeasureTextBox(const WString& text) {
    EnsureTexture();
    if (m_region.IsEmpty()) return {};
    return m_region.font->MeasureTextBox(text, m_spec.width, Options());
}

void TextureText::Render(const Matrix3& parentMatrix, float parentOpacity) {
    Matrix3 world;
    float opacity = 0.0f;
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer || !BeginRender(parentMatrix, parentOpacity, world, opacity)) return;
    Matrix3 box;
    // Negative sizes are raised to 0 first, since a cast of -1 to unsigned would give 4294967295.
    Renderer::MakeRectTransform(0, 0, static_cast<unsigned>(std::max(m_spec.width, 0)),
                                static_cast<unsigned>(std::max(m_spec.height, 0)), box);
    bool filtered = false;
    const Matrix3 snapped = SnapWorld(world, filtered);
    Matrix3 final;
    Matrix3::Multiply(final, box, snapped);
    RenderCanvas(snapped, 0);
    EnsureTexture();
    // A text whose texture cannot be made draws no quad (not the missing-texture colour).
    if (!m_region.IsEmpty()) {
        RenderMaterial material;
        material.word = m_material;
        material.texture = m_region.texture;
        material.filtering = filtered ? 1 : 0;
        const RectF texRect(m_region.left, m_region.top, m_region.right, m_region.bottom);
        renderer->DrawQuad(material, final, texRect, DrawColor(opacity), false);
    }
    RenderCanvas(snapped, 1);
}

void TextureText::CopyFrom(const WeakRef<Instance_Base>& source) {
    Instance_Text::CopyFrom(source);
    // This must follow the base copy, whose SetText can empty the region through Relayout. Font
    // and text record are the source's by then, so the shared texture matches them.
    if (const auto* text = DynamicCast<TextureText>(source.Get())) m_region = text->m_region;
}

// --- BitmapText ---

BitmapText::BitmapText() = default;

bool BitmapText::SetFont(const FontDesc& font) {
    Instance_Text::SetFont(font);
    // Only the face selects the bitmap font; Layout does not use the size and style flags stored
    // in m_font.
    LoadFont(font.face);
    return true;
}

void BitmapText::SetText(const WString& text) {
    Instance_Text::SetText(text);
    // Uses the stored text because the base may have replaced a tagged text by its translation. It
    // also runs when the base returned early for an equal text.
    Layout(m_spec.text, m_glyphs, m_extent);
}

TextSize BitmapText::MeasureText(const WString& text) {
    // A separate list keeps the node's own glyphs and extent untouched, while the box and format
    // are still the node's.
    std::vector<BitmapGlyphQuad> scratch;
    TextSize extent;
    Layout(text, scratch, extent);
    return extent;
}

// The glyphs point into their font, so a loaded font lays the text out again.
bool BitmapText::LoadFont(const WString& name) {
    if (!LoadBitmapFont(name, m_fontData)) return false;
    Layout(m_spec.text, m_glyphs, m_extent);
    return true;
}

void BitmapText::Layout(const WString& text, std::vector<BitmapGlyphQuad>& glyphs, TextSize& extent) const {
    glyphs.clear();
    // Without font data the list ends up empty and the extent keeps the value the caller passed
    // in.
    if (m_fontData) LayoutBitmapText(*m_fontData, text, m_spec.width, m_spec.height, m_spec.format, glyphs, extent);
}

void BitmapText::Render(const Matrix3& parentMatrix, float parentOpacity) {
    Matrix3 world;
    float opacity = 0.0f;
    if (!BeginRender(parentMatrix, parentOpacity, world, opacity)) return;
    bool filtered = false;
    const Matrix3 snapped = SnapWorld(world, filtered);
    RenderCanvas(snapped, 0);
    if (m_fontData) {
        RenderMaterial material;
        material.word = m_material;
        material.filtering = filtered ? 1 : 0;
        // Unlike DrawColor, this masks off the colour's top byte, so the initial white fades with
        // the opacity too.
        DrawBitmapGlyphs(*m_fontData, m_glyphs, snapped, material, OpacityByte(opacity) | (m_color & 0xFFFFFF));
    }
    RenderCanvas(snapped, 1);
}

void BitmapText::CopyFrom(const WeakRef<Instance_Base>& source) {
    Instance_Text::CopyFrom(source);
    if (const auto* text = DynamicCast<BitmapText>(source.Get())) {
        m_fontData = text->m_fontData;
        // The layout made during the base copy used the previous font and box, so the glyphs are
        // built again from the copied ones.
        Layout(m_spec.text, m_glyphs, m_extent);
    }
}

}  // namespace TarnEngine
