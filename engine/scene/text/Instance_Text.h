#pragma once
// The scene nodes that show a text. Instance_Text holds the text with its
// font, layout box, format and colour, translates tagged texts ("|T|key")
// through the string table and offers measurement, but draws nothing.
// TextureText draws the text as one textured quad whose texture the text
// renderer makes and caches; BitmapText lays it out glyph by glyph from a
// bitmap font and draws one quad per glyph every frame. Any change of text,
// font or box lays the text out again.

#include <cstdint>
#include <vector>

#include "engine/render/text/TextTypes.h"
#include "engine/render/text/bitmap/BitmapFont.h"
#include "engine/scene/instance/Instance_Base.h"

namespace TarnEngine {

class Instance_Text : public Instance_Base {
    TARN_DECLARE_CLASS(Instance_Text)
    TARN_DECLARE_LUA_CLASS(Instance_Text)

public:
    // White with every colour bit set (so an unset colour draws opaque),
    // empty font and text, colour markup on; the node takes no input.
    Instance_Text();

    virtual void SetWidth(int32_t width);
    virtual void SetHeight(int32_t height);
    // Copies the font and lays the text out again.
    virtual bool SetFont(const FontDesc& font);
    // A tagged text shows its translation and remembers its key; an equal
    // text changes nothing.
    virtual void SetText(const WString& text);
    // Sizes in the node's font and text record; (0, 0) for a plain text node.
    virtual TextSize MeasureText(const WString& text) { return {}; }
    virtual TextSize GetTextRenderSize() { return {}; }
    virtual TextSize MeasureTextBox(const WString& text) { return {}; }
    virtual TextSize GetTextRenderBoxSize() { return {}; }
    // Drops what was laid out for the old text, font or box.
    virtual void Relayout() {}

    // Keeps the low 24 bits.
    void SetColor(uint32_t argb) override;
    // Stores the word as it is (Lua's "SetColor").
    void SetColorWord(uint32_t color);
    void SetFormat(uint32_t format);
    void SetLineSpacing(double lineSpacing);
    void SetGamma(double gamma);
    void SetTracking(int32_t tracking);
    // Whether colour markup in the text changes colours (on by default).
    void SetColorMarkup(bool on);

    uint32_t GetColor() const { return m_color; }
    const WString& GetText() const { return m_spec.text; }
    const WString& GetSourceKey() const { return m_sourceKey; }
    const FontDesc& GetFont() const { return m_font; }
    const TextSpec& GetSpec() const { return m_spec; }

    // The base copy, then the source's text, colour, key, font and text record.
    void CopyFrom(const WeakRef<Instance_Base>& source) override;

    static void RegisterLua();

protected:
    void CalculateBounds(Point corners[4]) override;
    // The drawing colour: the colour word with the opacity in the top byte.
    uint32_t DrawColor(float opacity) const;
    // The world matrix with its translation cut to whole pixels unless the
    // node is filtered; filtered tells which.
    Matrix3 SnapWorld(const Matrix3& world, bool& filtered) const;

    uint32_t m_color = 0xFFFFFFFF;
    WString m_sourceKey;
    FontDesc m_font;
    TextSpec m_spec;
};

class TextureText : public Instance_Text {
    TARN_DECLARE_CLASS(TextureText)
    TARN_DECLARE_LUA_CLASS(TextureText)

public:
    TextureText();

    TextSize MeasureText(const WString& text) override;
    TextSize GetTextRenderSize() override { return MeasureText(m_spec.text); }
    TextSize MeasureTextBox(const WString& text) override;
    TextSize GetTextRenderBoxSize() override { return MeasureTextBox(m_spec.text); }
    void Relayout() override;
    void Render(const Matrix3& parentMatrix, float parentOpacity) override;
    // Also shares the source's rendered texture when it is a texture text.
    void CopyFrom(const WeakRef<Instance_Base>& source) override;

    // Asks the text renderer for the texture when the region is empty.
    void EnsureTexture();
    const TextureRegion& GetRegion() const { return m_region; }

    static void RegisterLua();

private:
    MeasureOptions Options() const;

    TextureRegion m_region;
};

class BitmapText : public Instance_Text {
    TARN_DECLARE_CLASS(BitmapText)
    TARN_DECLARE_LUA_CLASS(BitmapText)

public:
    BitmapText();

    // Loads the bitmap font the face names and lays the text out in it.
    bool SetFont(const FontDesc& font) override;
    // Lays the new text out.
    void SetText(const WString& text) override;
    TextSize MeasureText(const WString& text) override;
    TextSize GetTextRenderSize() override { return m_extent; }
    void Render(const Matrix3& parentMatrix, float parentOpacity) override;
    // Also takes the source's font data when it is a bitmap text.
    void CopyFrom(const WeakRef<Instance_Base>& source) override;

    // "fonts\\" + name; false, keeping the font, when there is no such file.
    // A loaded font lays the text out again.
    bool LoadFont(const WString& name);
    const std::vector<BitmapGlyphQuad>& GetGlyphs() const { return m_glyphs; }
    const Ref<BitmapFontData>& GetFontData() const { return m_fontData; }

    static void RegisterLua();

private:
    void Layout(const WString& text, std::vector<BitmapGlyphQuad>& glyphs, TextSize& extent) const;

    std::vector<BitmapGlyphQuad> m_glyphs;
    Ref<BitmapFontData> m_fontData;
    TextSize m_extent;
};

}  // namespace TarnEngine
