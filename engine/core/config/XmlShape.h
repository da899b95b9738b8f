#pragma once
// Walks XML text the way TinyXML reads its structure, without recursion and
// without building anything, to learn how deep its elements nest before the
// (recursive) parser is trusted with it. Where the walk cannot tell what the
// parser does it errs towards deeper: it never reports less than the parser
// reaches. Past a point where the parser reports an error nothing matters,
// because the parser stops there.

#include <cstddef>
#include <string_view>

namespace TarnEngine {

class XmlShape {
public:
    // utf8: the parser runs in its UTF-8 mode, where white space also skips
    // the byte-order-mark sequences.
    XmlShape(std::string_view text, bool utf8) : m_text(text), m_utf8(utf8) {}

    size_t DeepestNesting();

private:
    enum class TagEnd { Open, Empty, Error };

    bool At(std::string_view token) const;
    bool AtIgnoringCase(std::string_view token) const;
    void SkipSpace();
    void SkipPast(std::string_view token);
    bool SkipName();
    bool SkipAttribute();
    TagEnd SkipTag();
    bool SkipDeclaration();

    std::string_view m_text;
    bool m_utf8;
    size_t m_at = 0;
};

}  // namespace TarnEngine
