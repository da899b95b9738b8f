// Parses the input as an XML file's bytes and as text. A parsed tree must
// never be deeper than the structure walk promised, and its written form must
// parse again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/config/XmlNode.h"

using namespace TarnEngine;

namespace {

size_t Depth(const XmlNode& node) {
    size_t deepest = 0;
    for (const auto& child : node.GetChildren()) deepest = std::max(deepest, Depth(*child));
    return deepest + 1;
}

void CheckWrittenFormParses(const XmlNode& root) {
    XmlNode again;
    if (!again.Parse(ToUtf8(root.ToString()), false) || Depth(again) != Depth(root)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (std::unique_ptr<XmlNode> root = ParseXmlBytes(data, size, false, u"fuzz input")) {
        CheckWrittenFormParses(*root);
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    XmlNode node;
    if (node.Parse(text, size % 2 == 1)) {
        if (Depth(node) > XmlNestingBound(text)) std::abort();
        CheckWrittenFormParses(node);
    }
    return 0;
}
