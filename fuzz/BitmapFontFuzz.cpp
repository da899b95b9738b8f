// Reads the input as a bitmap-font description, then lays a few texts out
// with it under every alignment and with wrapping.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/config/XmlNode.h"
#include "engine/render/text/bitmap/BitmapFont.h"

using namespace TarnEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<XmlNode> root = ParseXmlBytes(data, size, false, u"fuzz.fnt");
    if (!root) return 0;
    const Ref<BitmapFontData> font(new BitmapFontData(u"fuzz.fnt"));
    ReadBitmapFont(*root, *font);
    const char16_t* texts[] = {u"Hello World\nAV ab", u"\r\n a b c d e f g h", u"WWWWWWWWWWWWWWWWWWWW x"};
    const uint32_t formats[] = {0, DT_WORDBREAK | DT_CENTER | DT_VCENTER, DT_WORDBREAK | DT_RIGHT | DT_BOTTOM};
    std::vector<BitmapGlyphQuad> glyphs;
    TextSize extent;
    for (const char16_t* text : texts) {
        for (const uint32_t format : formats) LayoutBitmapText(*font, text, 64, 48, format, glyphs, extent);
    }
    return 0;
}
