/*
 * Measures element depth in one forward pass over the text. DeepestNesting moves the shared cursor
 * m_at from one '<' to the next, decides what starts there and lets a Skip method carry the cursor
 * beyond it, so a '<' inside a comment, a CDATA section or a quoted attribute value is not
 * counted. When a method reports an error, the pass stops and the depth found so far stands.
 */
#include "engine/core/config/XmlShape.h"

#include <algorithm>

namespace TarnEngine {
namespace {

constexpr std::string_view kSkippedAsSpace[] = {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"};

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Bytes from 0x7F up count as letters, whatever the encoding.
bool IsNameStart(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61, while '@'
    // (0x40) becomes 0x60 and stays outside.
    return byte >= 0x7F || c == '_' || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z');
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

bool XmlShape::At(std::string_view token) const { return m_text.substr(m_at).starts_with(token); }

bool XmlShape::AtIgnoringCase(std::string_view token) const {
    std::string_view here = m_text.substr(m_at, token.size());
    // Only the text is lowered, so tokens must be given in lower case. The length test keeps a
    // text ending in "<?x" from matching "<?xml".
    return here.size() == token.size() &&
           std::equal(here.begin(), here.end(), token.begin(), [](char a, char b) { return LowerAscii(a) == b; });
}

void XmlShape::SkipSpace() {
    while (m_at < m_text.size()) {
        auto mark = std::find_if(std::begin(kSkippedAsSpace), std::end(kSkippedAsSpace),
                                 [this](std::string_view sequence) { return At(sequence); });
        // The marks' bytes also pass IsNameStart, so outside UTF-8 mode they begin a name instead
        // of being skipped.
        if (m_utf8 && mark != std::end(kSkippedAsSpace)) m_at += mark->size();
        else if (IsSpace(m_text[m_at])) ++m_at;
        else break;
    }
}

void XmlShape::SkipPast(std::string_view token) {
    size_t found = m_text.find(token, m_at);
    // A missing token moves the cursor to the end, where the next search for '<' finds nothing.
    m_at = found == std::string_view::npos ? m_text.size() : found + token.size();
}

bool XmlShape::SkipName() {
    if (m_at >= m_text.size() || !IsNameStart(m_text[m_at])) return false;
    while (m_at < m_text.size() && IsNameChar(m_text[m_at])) ++m_at;
    return true;
}

// name, '=', then a quoted value or one that ends at white space, '/' or '>'.
bool XmlShape::SkipAttribute() {
    SkipSpace();
    if (!SkipName()) return false;
    SkipSpace();
    if (m_at >= m_text.size() || m_text[m_at] != '=') return false;
    ++m_at;
    SkipSpace();
    if (m_at >= m_text.size()) return false;
    char quote = m_text[m_at];
    if (quote == '"' || quote == '\'') {
        ++m_at;
        // An unclosed quote runs to the end and still returns true; the caller then finds no text
        // left and fails.
        SkipPast(std::string_view(&quote, 1));
        return true;
    }
    for (; m_at < m_text.size() && !IsSpace(m_text[m_at]) && m_text[m_at] != '/' && m_text[m_at] != '>'; ++m_at) {
        if (m_text[m_at] == '"' || m_text[m_at] == '\'') return false;
    }
    return true;
}

// From just after '<' to just after the tag's '>'.
XmlShape::TagEnd XmlShape::SkipTag() {
    SkipSpace();
    if (!SkipName()) return TagEnd::Error;
    while (true) {
        SkipSpace();
        if (m_at >= m_text.size()) return TagEnd::Error;
        if (At("/>")) {
            m_at += 2;
            return TagEnd::Empty;
        }
        if (m_text[m_at] == '/') return TagEnd::Error;
        if (m_text[m_at] == '>') {
            ++m_at;
            return TagEnd::Open;
        }
        if (!SkipAttribute()) return TagEnd::Error;
    }
}

// From just after "<?xml": only its three known attributes may quote a '>'.
bool XmlShape::SkipDeclaration() {
    static constexpr std::string_view kAttributes[] = {"version", "encoding", "standalone"};
    while (m_at < m_text.size()) {
        if (m_text[m_at] == '>') {
            ++m_at;
            return true;
        }
        SkipSpace();
        bool known = std::any_of(std::begin(kAttributes), std::end(kAttributes),
                                 [this](std::string_view name) { return AtIgnoringCase(name); });
        // Any other word ends at the first '>', even a quoted one. When the cursor already stands
        // on '>', neither branch moves it and the next round takes it.
        if (known) {
            if (!SkipAttribute()) return false;
        } else {
            while (m_at < m_text.size() && m_text[m_at] != '>' && !IsSpace(m_text[m_at])) ++m_at;
        }
    }
    return false;
}

size_t XmlShape::DeepestNesting() {
    size_t depth = 0;
    size_t deepest = 0;
    m_at = 0;
    while ((m_at = m_text.find('<', m_at)) != std::string_view::npos) {
        // The longer openings come before "<!", which would also match a comment or CDATA section
        // and end it at its first '>'.
        if (AtIgnoringCase("<?xml")) {
            m_at += 5;
            if (!SkipDeclaration()) break;
        } else if (At("<!--")) {
            m_at += 4;
            SkipPast("-->");
        } else if (At("<![CDATA[")) {
            m_at += 9;
            SkipPast("]]>");
        } else if (At("</")) {
            depth -= depth > 0;
            SkipPast(">");
        } else if (At("<!") || m_at + 1 >= m_text.size() || !IsNameStart(m_text[m_at + 1])) {
            ++m_at;
            SkipPast(">");
        } else {
            ++m_at;
            // The element counts before its tag is read, so a broken tag still raises the result.
            // In <a><b/></a> the depth goes 1, 2, 1, 0 and the result is 2.
            deepest = std::max(deepest, ++depth);
            TagEnd end = SkipTag();
            if (end == TagEnd::Error) break;
            depth -= end == TagEnd::Empty;
        }
    }
    return deepest;
}

}  // namespace TarnEngine
