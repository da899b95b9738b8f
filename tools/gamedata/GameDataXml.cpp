/*
 * Converts level and game data to and from an XML tree, and to the packed binary form. Both XML
 * directions walk a record through its Visit method, which hands each field and its name to an
 * XmlWriter or XmlReader; the field's type decides at compile time whether it is an attribute, a
 * list in one attribute or a child element. The writer leaves out zero and empty fields, and the
 * reader resets a field before looking for it, so both agree on what absence means. The first bad
 * text becomes the fault, which makes FromXml return false.
 */
#include "tools/gamedata/GameDataXml.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace TarnEngine;
using KV::IsKeyedMap;
using KV::IsPairMap;
using KV::IsSet;
using KV::IsVector;
using KV::kIsRecord;
using KV::kIsScalar;
using KV::kIsText;

namespace GameDataTool {

namespace {

constexpr char16_t kItem[] = u"item";

// Whole numbers as integers, others with the fewest significant digits that
// read back to the same float.
WString FloatText(float value) {
    // The range keeps the cast to int32_t within bounds. Infinity and NaN fail this test and go on
    // to the formats below.
    if (value > -1e7f && value < 1e7f && value == std::trunc(value)) {
        return WString::Format(u"%d", static_cast<int32_t>(value));
    }
    // 2.5 does not survive one digit, but two give "2.5", which reads back equal.
    for (int digits = 1; digits < 9; ++digits) {
        WString text = WString::Format(u"%.*g", digits, double(value));
        if (static_cast<float>(WStringToFloat(text)) == value) return text;
    }
    // Nine significant digits are enough to tell any two floats apart. NaN also ends here, as it
    // equals nothing.
    return WString::Format(u"%.9g", double(value));
}

template <class T>
WString ScalarText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) return value ? u"1" : u"0";
    else if constexpr (std::is_same_v<T, float>) return FloatText(value);
    else if constexpr (std::is_same_v<T, int64_t>) return WString::Format(u"%lld", static_cast<long long>(value));
    else if constexpr (std::is_same_v<T, WString>) return value;
    else if constexpr (std::is_same_v<T, AString>) return AnsiToWide(value.c_str());
    else return WString::Format(u"%d", int32_t(value));
}

// A finite value beyond the float range becomes the nearest float.
float ClampToFloat(double value) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    // 1e39 becomes about 3.4028235e38; infinity and NaN are passed on as they are.
    if (std::isfinite(value) && std::fabs(value) > kLargest) return value > 0 ? float(kLargest) : float(-kLargest);
    return static_cast<float>(value);
}

// The whole text as a decimal number of the field's type; none when it is
// not one or does not fit.
template <class T>
std::optional<T> ParseNumber(const WString& text) {
    const std::string digits = ToUtf8(text);
    const char* end = digits.data() + digits.size();
    if constexpr (std::is_same_v<T, float>) {
        double value = 0;
        // Read as a double, so that a number too large for a float still arrives and can be
        // clamped; one too large for a double is an error.
        const auto [stop, error] = std::from_chars(digits.data(), end, value);
        if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
        return ClampToFloat(value);
    } else {
        using Number = std::conditional_t<std::is_same_v<T, bool>, int32_t, T>;
        // from_chars has no form for bool, so a bool is read as int32_t and any nonzero number
        // counts as true.
        Number value = 0;
        const auto [stop, error] = std::from_chars(digits.data(), end, value);
        // The stop test rejects trailing characters, as in "12a"; a number outside the type's
        // range sets error.
        if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
        if constexpr (std::is_same_v<T, bool>) return value != 0;
        else return value;
    }
}

template <class T>
std::optional<T> ParseScalar(const WString& text) {
    if constexpr (std::is_same_v<T, WString>) return text;
    else if constexpr (std::is_same_v<T, AString>) return WideToAnsi(text.c_str());
    else return ParseNumber<T>(text);
}

template <class T>
struct ElementOf {
    using type = void;
};
template <class T>
struct ElementOf<std::vector<T>> {
    using type = T;
};
template <class T>
struct ElementOf<std::set<T>> {
    using type = T;
};

// Lists and sets of numbers fit one attribute.
template <class T>
constexpr bool IsNumberList() {
    // Lists of text do not qualify, as a text can itself hold the space that separates the
    // entries.
    if constexpr (IsVector<T>::value || IsSet<T>::value) return kIsScalar<typename ElementOf<T>::type>;
    else return false;
}

// Writes the fields of one element. Visit calls operator() for each field, Fill spreads containers
// over item elements, and the two call each other down the tree.
class XmlWriter {
public:
    explicit XmlWriter(XmlNode& node) : m_node(node) {}

    void Skip() {}
    template <class T>
    void operator()(const char16_t* name, const T& field) {
        if constexpr (kIsScalar<T> || kIsText<T>) {
            // A zero or empty value is left out; XmlReader gives T{} for a missing attribute, so
            // nothing is lost.
            if (field != T{}) m_node.SetAttribute(name, ScalarText(field));
        } else if constexpr (IsNumberList<T>()) {
            WString text;
            for (const auto& value : field) text += (text.empty() ? u"" : u" ") + ScalarText(value);
            if (!field.empty()) m_node.SetAttribute(name, text);
        } else {
            auto child = std::make_unique<XmlNode>();
            child->SetName(name);
            Fill(*child, field);
            // A child with nothing in it is dropped, for the same reason as a zero attribute.
            if (!child->GetChildren().empty() || !child->GetAttributes().empty()) m_node.InsertChild(std::move(child));
        }
    }

    template <class T>
    static void Fill(XmlNode& node, const T& field) {
        if constexpr (IsVector<T>::value) {
            for (const auto& element : field) Value(AddItem(node), element);
        } else if constexpr (IsKeyedMap<T>::value) {
            // The key is not written, because the reader's Insert gets it back from the record.
            for (const auto& [key, record] : field) Value(AddItem(node), record);
        } else if constexpr (IsPairMap<T>::value) {
            for (const auto& [key, value] : field) {
                XmlNode& item = AddItem(node);
                // The key sits on the same element as the value, beside the attributes of a
                // record.
                item.SetAttribute(u"key", ScalarText(key));
                Value(item, value);
            }
        } else {
            XmlWriter writer(node);
            // Visit is not const because the reader fills fields through it; this writer takes
            // each field as const and changes none.
            const_cast<T&>(field).Visit(writer);
        }
    }

private:
    static XmlNode& AddItem(XmlNode& node) {
        auto item = std::make_unique<XmlNode>();
        item->SetName(kItem);
        return *node.InsertChild(std::move(item));
    }
    // An entry's value: a record's fields, or "value" (kept even when empty,
    // so that the entry stays).
    template <class T>
    static void Value(XmlNode& item, const T& value) {
        if constexpr (kIsRecord<T>) Fill(item, value);
        else if constexpr (kIsScalar<T> || kIsText<T>) item.SetAttribute(u"value", ScalarText(value));
        else {
            // A container goes in as a field named "value". An empty one writes nothing, but its
            // item is already in the tree, so the entry stays.
            XmlWriter writer(item);
            writer(u"value", value);
        }
    }

    XmlNode& m_node;
};

// Reads fields until the first text that is not a number of its field's
// type; that field, by its element path and attribute, is the fault.
class XmlReader {
public:
    XmlReader(const XmlNode& node, std::string path, std::string& fault)
        : m_node(node), m_path(std::move(path)), m_fault(fault) {}

    void Skip() {}
    template <class T>
    void operator()(const char16_t* name, T& field) {
        // Reset even after a fault, so a visited field never keeps an old value.
        field = T{};
        if (!m_fault.empty()) return;
        if constexpr (kIsScalar<T> || kIsText<T>) {
            if (const WString* text = m_node.FindAttribute(name)) Parse(name, *text, field);
        } else if constexpr (IsNumberList<T>()) {
            const WString* text = m_node.FindAttribute(name);
            std::vector<WString> words;
            if (text) text->Split(words, u' ', true, -1);
            for (const WString& word : words) {
                if (word.empty()) continue;
                typename ElementOf<T>::type value{};
                // Numbers read before the bad one stay in the field; the fault makes the whole
                // read fail.
                if (!Parse(name, word, value)) return;
                if constexpr (IsSet<T>::value) field.insert(value);
                else field.push_back(value);
            }
        } else if (const XmlNode* child = FindExact(m_node, name)) {
            Fill(*child, field, m_path + "/" + ToUtf8(name), m_fault);
        }
    }

    template <class T>
    static void Fill(const XmlNode& node, T& field, const std::string& path, std::string& fault) {
        if constexpr (IsVector<T>::value) {
            for (const auto& item : node.GetChildren()) {
                // Worked out before emplace_back, since the order in which arguments are evaluated
                // is not fixed and the old size is needed: the first entry is item[1].
                const std::string itemPath = ItemPath(path, field.size() + 1);
                Value(*item, field.emplace_back(), itemPath, fault);
            }
        } else if constexpr (IsKeyedMap<T>::value) {
            for (const auto& item : node.GetChildren()) {
                typename T::mapped_type record{};
                Value(*item, record, ItemPath(path, field.size() + 1), fault);
                // The record goes in only after its fields are read, since Insert takes the key
                // from it.
                field.Insert(std::move(record));
            }
        } else if constexpr (IsPairMap<T>::value) {
            // Counted apart from field.size(), which does not grow when a key repeats.
            size_t number = 0;
            for (const auto& item : node.GetChildren()) {
                const std::string itemPath = ItemPath(path, ++number);
                typename T::key_type key{};
                // A missing key reads as empty text, which is accepted for a text key and is a
                // fault for a number.
                XmlReader(*item, itemPath, fault).Parse(u"key", item->GetAttribute(u"key", WString()), key);
                Value(*item, field[key], itemPath, fault);
            }
        } else {
            XmlReader reader(node, path, fault);
            field.Visit(reader);
        }
    }

private:
    template <class T>
    bool Parse(const char16_t* name, const WString& text, T& field) {
        if (const std::optional<T> value = ParseScalar<T>(text)) {
            field = *value;
            return true;
        }
        // Only the first fault is kept. For a key "x" in the second item it reads: the parent's
        // path, then /item[2]/@key: "x" is not a number of this field.
        if (m_fault.empty()) m_fault = m_path + "/@" + ToUtf8(name) + ": \"" + ToUtf8(text) + "\" is not a number of this field";
        return false;
    }
    // The n-th item (from 1) below the path.
    static std::string ItemPath(const std::string& path, size_t number) {
        return path + "/item[" + std::to_string(number) + "]";
    }
    static const XmlNode* FindExact(const XmlNode& node, const char16_t* name) {
        for (const auto& child : node.GetChildren()) {
            // The first child of that name is used; later ones are not read.
            if (child->GetName() == name) return child.get();
        }
        return nullptr;
    }
    template <class T>
    static void Value(const XmlNode& item, T& value, const std::string& path, std::string& fault) {
        if constexpr (kIsRecord<T>) Fill(item, value, path, fault);
        else {
            XmlReader reader(item, path, fault);
            reader(u"value", value);
        }
    }

    const XmlNode& m_node;
    std::string m_path;
    // Shared by all nested readers, so a fault deep in the tree also stops the readers above it.
    std::string& m_fault;
};

template <class T>
std::unique_ptr<XmlNode> RootOf(const T& data, const char16_t* name) {
    auto root = std::make_unique<XmlNode>();
    root->SetName(name);
    XmlWriter::Fill(*root, data);
    return root;
}

// When this returns false, data may be partly filled and should not be used.
template <class T>
bool FromRoot(const XmlNode& root, const char16_t* name, T& data, std::string& fault) {
    data = T{};
    fault.clear();
    if (root.GetName() != name) {
        fault = "the root element is not " + ToUtf8(name);
        return false;
    }
    XmlReader::Fill(root, data, ToUtf8(name), fault);
    return fault.empty();
}

template <class T>
std::vector<uint8_t> BytesOf(const T& data) {
    KV::CMemoryOutputStream out;
    KV::WriteRecord(out, data);
    return out.GetBytes();
}

// Writing and reading share these names, so a file of the other kind is refused at its root
// element.
constexpr char16_t kLevelDataRoot[] = u"LevelData";
constexpr char16_t kGameDataRoot[] = u"GameData";

}  // namespace

std::unique_ptr<XmlNode> ToXml(const SLevelData& data) { return RootOf(data, kLevelDataRoot); }
std::unique_ptr<XmlNode> ToXml(const SGameData& data) { return RootOf(data, kGameDataRoot); }
bool FromXml(const XmlNode& root, SLevelData& data, std::string& fault) {
    return FromRoot(root, kLevelDataRoot, data, fault);
}
bool FromXml(const XmlNode& root, SGameData& data, std::string& fault) {
    return FromRoot(root, kGameDataRoot, data, fault);
}
std::vector<uint8_t> ToBinary(const SLevelData& data) { return BytesOf(data); }
std::vector<uint8_t> ToBinary(const SGameData& data) { return BytesOf(data); }

}  // namespace GameDataTool
