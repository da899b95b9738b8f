#pragma once
// The engine's XML element tree. Every XML file is parsed with TinyXML and
// turned at once into XmlNode objects with wide names, values and an ordered
// attribute map; readers walk it with '/'-separated paths and typed getters
// that fall back to a default. The writer turns a tree back into text.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

struct XmlPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const XmlPoint&) const = default;
};

class XmlNode {
public:
    using Children = std::vector<std::unique_ptr<XmlNode>>;
    // Unique names compared exactly, iterated in name order.
    using Attributes = std::map<WString, WString, std::less<>>;

    XmlNode() = default;
    explicit XmlNode(WString name) : m_name(std::move(name)) {}
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;
    // Destroys the whole subtree.
    ~XmlNode();

    // Replaces this node's name, value, attributes and children by those of
    // the text's root element; the file name stays. The text is 8-bit or UTF-8
    // (a UTF-8 byte-order mark is skipped) and ends at its first NUL. Element
    // text is condensed unless keepWhiteSpace. False, leaving the node as it
    // was, on a parse error, on a text without a root element and on nesting
    // deeper than kMaxXmlDepth.
    bool Parse(std::string_view text, bool keepWhiteSpace);

    // --- Lookup ---

    // The first direct child whose name equals the name ignoring the case of A to Z.
    XmlNode* FindChild(std::u16string_view name) const;
    XmlNode* GetChild(std::u16string_view name) const { return FindChild(name); }
    // Follows the '/'-separated path (white space around parts ignored, an empty
    // leading part dropped), each part selecting the first child of exactly that
    // name; null when a part is missing; the empty path gives this node.
    XmlNode* FindNode(std::u16string_view path) const;
    XmlNode* GetNode(std::u16string_view path) const { return FindNode(path); }
    // Clears the list, then appends every child named exactly as the path's
    // last part of the node that the other parts lead to. An empty path, or a
    // missing part on the way, leaves the list empty.
    void FindNodes(std::u16string_view path, std::vector<XmlNode*>& out) const;
    void GetNodes(std::u16string_view path, std::vector<XmlNode*>& out) const { FindNodes(path, out); }
    // The value of FindNode(path), or the empty string.
    WString GetNodeValue(std::u16string_view path) const;

    // --- Attributes (names compared exactly); present tells whether it exists ---

    const WString* FindAttribute(std::u16string_view name) const;
    WString GetAttribute(std::u16string_view name, const WString& defaultValue, bool* present = nullptr) const;
    // Copies the value; false, with the string emptied, when it is absent.
    bool GetAttribute(std::u16string_view name, WString& out) const;
    // Automatic base ("0x" hexadecimal, leading "0" octal), reading up to the
    // first unusable character (0 when there is none), saturating at 32 bits.
    int32_t GetAttributeInt(std::u16string_view name, int32_t defaultValue, bool* present = nullptr) const;
    double GetAttributeDouble(std::u16string_view name, double defaultValue, bool* present = nullptr) const;
    float GetAttributeFloat(std::u16string_view name, float defaultValue, bool* present = nullptr) const;
    // "true", "t", "yes", "y" and "1", ignoring the case of A to Z, are true;
    // every other value is false.
    bool GetAttributeBool(std::u16string_view name, bool defaultValue, bool* present = nullptr) const;
    // Two decimal integers: the first at the start, the second after exactly
    // one character following the first ("1024x768", "3,4"). A number that
    // cannot be read keeps its coordinate of the default.
    XmlPoint GetAttributePoint(std::u16string_view name, XmlPoint defaultValue, bool* present = nullptr) const;
    // Inserts or overwrites.
    void SetAttribute(const WString& name, const WString& value);

    // --- Building ---

    // Takes ownership; appends for a negative index or one past the end,
    // otherwise inserts before that position. Returns the child.
    XmlNode* InsertChild(std::unique_ptr<XmlNode> child, int index = -1);
    void SetName(const WString& name) { m_name = name; }
    // Replaces the text; the node then counts as having content.
    void SetValue(const WString& value);
    void SetFileName(const WString& fileName) { m_fileName = fileName; }

    // --- Reading ---

    const WString& GetName() const { return m_name; }
    // The element's text children, concatenated.
    const WString& GetValue() const { return m_value; }
    // Neither element nor text children.
    bool IsEmpty() const { return m_empty; }
    // Set on the roots of documents that the document cache loaded.
    const WString& GetFileName() const { return m_fileName; }
    const Attributes& GetAttributes() const { return m_attributes; }
    const Children& GetChildren() const { return m_children; }

    // The tree as text without an XML declaration: four spaces of indent per
    // level, attributes in name order, empty elements as "<name/>", each
    // element ending with a line feed. The five XML special characters in
    // values are written as entities, so the text parses back to the tree.
    WString ToString() const;

private:
    Children m_children;
    WString m_name;
    WString m_value;
    Attributes m_attributes;
    WString m_fileName;
    bool m_empty = true;
};

// Deeper documents are refused: the parser recurses once per level.
inline constexpr size_t kMaxXmlDepth = 256;

// The deepest element nesting the parser can reach on the text (never less
// than it reaches), found without recursion; Parse refuses the text when it
// passes kMaxXmlDepth.
size_t XmlNestingBound(std::string_view text);

// The root of an XML file's bytes, or null. Bytes that begin with FF FE are
// UTF-16LE up to their first zero unit; FE FF (big-endian) is refused; any
// other bytes are 8-bit or UTF-8 text. A file that does not parse is logged
// under its name.
std::unique_ptr<XmlNode> ParseXmlBytes(const uint8_t* bytes, size_t size, bool keepWhiteSpace, const WString& name);

}  // namespace TarnEngine
