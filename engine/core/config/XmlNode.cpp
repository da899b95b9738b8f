/*
 * Turns XML text into a tree of XmlNode objects, answers path and attribute queries on it and
 * writes it back as text. File bytes enter through ParseXmlBytes, which brings UTF-16LE to UTF-8
 * and calls Parse; Parse checks the nesting, runs TinyXML and copies the result with BuildNode, so
 * no TinyXML object outlives the call. Lookups return pointers to nodes owned by their parents,
 * which hold only until that part of the tree is replaced or destroyed.
 */
#include "engine/core/config/XmlNode.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/config/ConfigLog.h"
#include "engine/core/config/XmlShape.h"
#include "engine/platform/Cp1252.h"

namespace TarnEngine {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The text as the parser gets it: up to its first NUL, without a UTF-8
// byte-order mark. Valid UTF-8 is parsed as UTF-8 (so character references
// become UTF-8 too); anything else byte by byte, because the parser's UTF-8
// mode steps over whole sequences and would walk past a broken one.
struct ParserText {
    std::string_view bytes;
    bool utf8 = false;
};

ParserText PrepareText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    // An empty conversion stands for invalid UTF-8. Empty text also converts to nothing, so it is
    // tested first and counts as UTF-8.
    return {text, text.empty() || !FromUtf8(text).empty()};
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return std::ranges::equal(a, b, [](char16_t x, char16_t y) {
        return Platform::FoldCaseAscii(x) == Platform::FoldCaseAscii(y);
    });
}

std::vector<WString> SplitPath(std::u16string_view path) {
    std::vector<WString> parts;
    WString(path).Split(parts, u'/', true, -1);
    return parts;
}

XmlNode* FirstChildNamed(const XmlNode& node, std::u16string_view name) {
    for (const auto& child : node.GetChildren()) {
        if (child->GetName() == name) return child.get();
    }
    return nullptr;
}

// Follows only the first count parts, which lets FindNodes stop at the parent of the last one. A
// count of 0 gives the start node itself.
XmlNode* FollowParts(const XmlNode& start, const std::vector<WString>& parts, size_t count) {
    const XmlNode* node = &start;
    for (size_t i = 0; i < count && node; ++i) node = FirstChildNamed(*node, parts[i]);
    return const_cast<XmlNode*>(node);
}

bool IsCSpace(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

// An optionally signed decimal integer after white space, saturating at 32
// bits; the position after it, or npos when there is none.
size_t ReadDecimal(std::u16string_view text, size_t position, int32_t& out) {
    while (position < text.size() && IsCSpace(text[position])) ++position;
    bool negative = position < text.size() && text[position] == u'-';
    if (position < text.size() && (text[position] == u'-' || text[position] == u'+')) ++position;
    size_t digits = position;
    int64_t value = 0;
    for (; position < text.size() && text[position] >= u'0' && text[position] <= u'9'; ++position) {
        // Capping after each digit keeps the next multiplication far inside 64 bits however long
        // the number is. The cap of 2^32 lies beyond both 32-bit limits, so the clamp below still
        // sees an overflow: "-3000000000" reaches 3000000000, is negated and ends as -2147483648.
        value = std::min<int64_t>(value * 10 + (text[position] - u'0'), int64_t{1} << 32);
    }
    // A sign without digits is no number; out then keeps the value the caller put there.
    if (position == digits) return std::u16string_view::npos;
    value = negative ? -value : value;
    out = static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
    return position;
}

constexpr std::pair<char16_t, std::u16string_view> kEntities[] = {
    {u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'"', u"&quot;"}, {u'\'', u"&apos;"},
};

// Looks at each source character once, so the "&" of an entity just written is not escaped again:
// "a<b" becomes "a&lt;b".
void AppendEscaped(WString& out, const WString& text) {
    for (char16_t unit : text) {
        const auto* entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                          [unit](const auto& pair) { return pair.first == unit; });
        if (entity != std::end(kEntities)) out += entity->second;
        else out += unit;
    }
}

void WriteElement(const XmlNode& node, size_t depth, WString& out) {
    const WString indent(depth * 4, u' ');
    out += indent;
    out += u'<';
    out += node.GetName();
    for (const auto& [name, value] : node.GetAttributes()) {
        out += u' ';
        out += name;
        out += u"=\"";
        AppendEscaped(out, value);
        out += u'"';
    }
    // Emptiness is the node's flag, not the length of its value: a node given an empty value is
    // written as "<a></a>", not "<a/>".
    if (node.IsEmpty()) {
        out += u"/>\n";
        return;
    }
    out += u'>';
    if (!node.GetChildren().empty()) {
        out += u'\n';
        for (const auto& child : node.GetChildren()) WriteElement(*child, depth + 1, out);
        out += indent;
    } else {
        // The value stands directly between the tags, without indent or line feed, because added
        // white space would be read back as part of it.
        AppendEscaped(out, node.GetValue());
    }
    out += u"</";
    out += node.GetName();
    out += u">\n";
}

// Element and attribute names come through the ANSI code page, values as UTF-8.
std::unique_ptr<XmlNode> BuildNode(const TiXmlElement& element) {
    // Recurses once per element level; the nesting check in Parse, made before TinyXML runs,
    // bounds the depth here too.
    auto node = std::make_unique<XmlNode>(AnsiToWide(element.Value()));
    WString value;
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* childElement = child->ToElement()) {
            node->InsertChild(BuildNode(*childElement));
        } else if (const TiXmlText* text = child->ToText()) {
            // Text on both sides of a child element is joined: "<a>x<b/>y</a>" gives "xy". Setting
            // the value only when a text child turns up leaves an element without content marked
            // empty.
            value += FromUtf8(text->Value());
            node->SetValue(value);
        }
    }
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
        node->SetAttribute(AnsiToWide(attribute->Name()), FromUtf8(attribute->Value()));
    }
    return node;
}

// Code units of UTF-16LE bytes up to the first zero unit; a last odd byte is
// a unit of its own.
std::u16string Utf16LeUnits(const uint8_t* bytes, size_t size) {
    std::u16string units;
    for (size_t i = 0; i < size; i += 2) {
        // The low byte comes first, so 3C 00 gives the unit 003C, "<". For an odd last byte the
        // high half is taken as 0 instead of reading past the end.
        char16_t unit = static_cast<char16_t>(bytes[i] | (i + 1 < size ? bytes[i + 1] << 8 : 0));
        if (unit == 0) break;
        units += unit;
    }
    return units;
}

}  // namespace

XmlNode::~XmlNode() = default;

bool XmlNode::Parse(std::string_view text, bool keepWhiteSpace) {
    ParserText prepared = PrepareText(text);
    if (XmlShape(prepared.bytes, prepared.utf8).DeepestNesting() > kMaxXmlDepth) return false;
    // This is a static setting of TinyXML shared by all documents, so it is set before every
    // parse; otherwise the choice of the previous call would apply.
    TiXmlBase::SetCondenseWhiteSpace(!keepWhiteSpace);
    TiXmlDocument document;
    // The view need not end in a NUL, which the parser relies on, so it gets a terminated copy.
    const std::string bytes(prepared.bytes);
    document.Parse(bytes.c_str(), nullptr, prepared.utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
    const TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
    if (!root) return false;
    // The new tree is complete before this node changes, and every failure has returned by now,
    // which is how a failed parse leaves the node as it was. The moves below destroy the old
    // children, so pointers to them end here.
    std::unique_ptr<XmlNode> built = BuildNode(*root);
    m_children = std::move(built->m_children);
    m_name = std::move(built->m_name);
    m_value = std::move(built->m_value);
    m_attributes = std::move(built->m_attributes);
    m_empty = built->m_empty;
    return true;
}

XmlNode* XmlNode::FindChild(std::u16string_view name) const {
    for (const auto& child : m_children) {
        if (EqualsIgnoringCase(child->GetName(), name)) return child.get();
    }
    return nullptr;
}

XmlNode* XmlNode::FindNode(std::u16string_view path) const {
    std::vector<WString> parts = SplitPath(path);
    return FollowParts(*this, parts, parts.size());
}

void XmlNode::FindNodes(std::u16string_view path, std::vector<XmlNode*>& out) const {
    out.clear();
    std::vector<WString> parts = SplitPath(path);
    if (parts.empty()) return;
    // For "a/b/c" this reaches the first "b" in the first "a"; a later "a" or "b" of the same name
    // is not searched.
    const XmlNode* parent = FollowParts(*this, parts, parts.size() - 1);
    if (!parent) return;
    for (const auto& child : parent->m_children) {
        if (child->GetName() == parts.back()) out.push_back(child.get());
    }
}

WString XmlNode::GetNodeValue(std::u16string_view path) const {
    const XmlNode* node = FindNode(path);
    return node ? node->m_value : WString();
}

const WString* XmlNode::FindAttribute(std::u16string_view name) const {
    // The map's transparent comparison lets the view be looked up without building a WString.
    auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : &found->second;
}

WString XmlNode::GetAttribute(std::u16string_view name, const WString& defaultValue, bool* present) const {
    const WString* value = FindAttribute(name);
    if (present) *present = value != nullptr;
    return value ? *value : defaultValue;
}

bool XmlNode::GetAttribute(std::u16string_view name, WString& out) const {
    const WString* value = FindAttribute(name);
    out = value ? *value : WString();
    return value != nullptr;
}

int32_t XmlNode::GetAttributeInt(std::u16string_view name, int32_t defaultValue, bool* present) const {
    const WString* value = FindAttribute(name);
    if (present) *present = value != nullptr;
    return value ? WStringToInt(*value) : defaultValue;
}

double XmlNode::GetAttributeDouble(std::u16string_view name, double defaultValue, bool* present) const {
    const WString* value = FindAttribute(name);
    if (present) *present = value != nullptr;
    return value ? WStringToFloat(*value) : defaultValue;
}

float XmlNode::GetAttributeFloat(std::u16string_view name, float defaultValue, bool* present) const {
    return static_cast<float>(GetAttributeDouble(name, defaultValue, present));
}

bool XmlNode::GetAttributeBool(std::u16string_view name, bool defaultValue, bool* present) const {
    static constexpr std::u16string_view kTrue[] = {u"true", u"t", u"yes", u"y", u"1"};
    const WString* value = FindAttribute(name);
    if (present) *present = value != nullptr;
    if (!value) return defaultValue;
    // A present value is judged by this list alone: "on" or an empty string gives false even when
    // the default is true.
    return std::any_of(std::begin(kTrue), std::end(kTrue),
                       [value](std::u16string_view word) { return EqualsIgnoringCase(*value, word); });
}

XmlPoint XmlNode::GetAttributePoint(std::u16string_view name, XmlPoint defaultValue, bool* present) const {
    const WString* value = FindAttribute(name);
    if (present) *present = value != nullptr;
    if (!value) return defaultValue;
    XmlPoint point = defaultValue;
    size_t end = ReadDecimal(*value, 0, point.x);
    // For "1024x768" the first number ends at position 4, the "x" is stepped over and 768 is read
    // from position 5. In "3 ,4" the one character stepped over is the space, so the comma stops
    // the second number and y keeps its default. Without a readable first number the second is not
    // tried.
    if (end != std::u16string_view::npos && end < value->size()) ReadDecimal(*value, end + 1, point.y);
    return point;
}

void XmlNode::SetAttribute(const WString& name, const WString& value) { m_attributes[name] = value; }

XmlNode* XmlNode::InsertChild(std::unique_ptr<XmlNode> child, int index) {
    XmlNode* inserted = child.get();
    // The sign is tested before the cast, which would turn a negative index into a huge one. An
    // index equal to the size appends as well.
    bool append = index < 0 || static_cast<size_t>(index) >= m_children.size();
    m_children.insert(append ? m_children.end() : m_children.begin() + index, std::move(child));
    m_empty = false;
    return inserted;
}

void XmlNode::SetValue(const WString& value) {
    m_value = value;
    m_empty = false;
}

WString XmlNode::ToString() const {
    WString out;
    WriteElement(*this, 0, out);
    return out;
}

size_t XmlNestingBound(std::string_view text) {
    // Prepares the text exactly as Parse does, so the bound speaks of the same bytes the parser
    // would get.
    ParserText prepared = PrepareText(text);
    return XmlShape(prepared.bytes, prepared.utf8).DeepestNesting();
}

std::unique_ptr<XmlNode> ParseXmlBytes(const uint8_t* bytes, size_t size, bool keepWhiteSpace, const WString& name) {
    // The size test comes first so that neither mark is looked for in a file of fewer than two
    // bytes.
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        LogConfig("big-endian UTF-16 XML is not read", name);
        return nullptr;
    }
    std::string text;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // Parse takes 8-bit text, so the units after the mark are converted. A file holding only
        // the mark becomes empty text, which has no root element and is logged as not parsing.
        text = ToUtf8(Utf16LeUnits(bytes + 2, size - 2));
    } else {
        text.assign(reinterpret_cast<const char*>(bytes), size);
    }
    auto root = std::make_unique<XmlNode>();
    if (root->Parse(text, keepWhiteSpace)) return root;
    LogConfig("XML does not parse", name);
    return nullptr;
}

}  // namespace TarnEngine
