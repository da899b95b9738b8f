#include "tools/gamedata/GameDataXml.h"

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
    if (value == static_cast<float>(static_cast<int32_t>(value)) && value > -1e7f && value < 1e7f) {
        return WString::Format(u"%d", static_cast<int32_t>(value));
    }
    for (int digits = 1; digits < 9; ++digits) {
        WString text = WString::Format(u"%.*g", digits, double(value));
        if (static_cast<float>(WStringToFloat(text)) == value) return text;
    }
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

template <class T>
T ParseScalar(const WString& text) {
    if constexpr (std::is_same_v<T, bool>) return WStringToInt(text) != 0;
    else if constexpr (std::is_same_v<T, float>) return static_cast<float>(WStringToFloat(text));
    else if constexpr (std::is_same_v<T, int64_t>) return std::stoll(ToUtf8(text).empty() ? "0" : ToUtf8(text));
    else if constexpr (std::is_same_v<T, WString>) return text;
    else if constexpr (std::is_same_v<T, AString>) return WideToAnsi(text.c_str());
    else if constexpr (std::is_same_v<T, uint16_t>) return static_cast<uint16_t>(WStringToUInt(text));
    else return WStringToInt(text);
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
    if constexpr (IsVector<T>::value || IsSet<T>::value) return kIsScalar<typename ElementOf<T>::type>;
    else return false;
}

class XmlWriter {
public:
    explicit XmlWriter(XmlNode& node) : m_node(node) {}

    void Skip() {}
    template <class T>
    void operator()(const char16_t* name, const T& field) {
        if constexpr (kIsScalar<T> || kIsText<T>) {
            if (field != T{}) m_node.SetAttribute(name, ScalarText(field));
        } else if constexpr (IsNumberList<T>()) {
            WString text;
            for (const auto& value : field) text += (text.empty() ? u"" : u" ") + ScalarText(value);
            if (!field.empty()) m_node.SetAttribute(name, text);
        } else {
            auto child = std::make_unique<XmlNode>();
            child->SetName(name);
            Fill(*child, field);
            if (!child->GetChildren().empty() || !child->GetAttributes().empty()) m_node.InsertChild(std::move(child));
        }
    }

    template <class T>
    static void Fill(XmlNode& node, const T& field) {
        if constexpr (IsVector<T>::value) {
            for (const auto& element : field) Value(AddItem(node), element);
        } else if constexpr (IsKeyedMap<T>::value) {
            for (const auto& [key, record] : field) Value(AddItem(node), record);
        } else if constexpr (IsPairMap<T>::value) {
            for (const auto& [key, value] : field) {
                XmlNode& item = AddItem(node);
                item.SetAttribute(u"key", ScalarText(key));
                Value(item, value);
            }
        } else {
            XmlWriter writer(node);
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
            XmlWriter writer(item);
            writer(u"value", value);
        }
    }

    XmlNode& m_node;
};

class XmlReader {
public:
    explicit XmlReader(const XmlNode& node) : m_node(node) {}

    void Skip() {}
    template <class T>
    void operator()(const char16_t* name, T& field) {
        field = T{};
        if constexpr (kIsScalar<T> || kIsText<T>) {
            if (const WString* text = m_node.FindAttribute(name)) field = ParseScalar<T>(*text);
        } else if constexpr (IsNumberList<T>()) {
            const WString* text = m_node.FindAttribute(name);
            std::vector<WString> words;
            if (text) text->Split(words, u' ', true, -1);
            for (const WString& word : words) {
                if (word.empty()) continue;
                if constexpr (IsSet<T>::value) field.insert(ParseScalar<typename ElementOf<T>::type>(word));
                else field.push_back(ParseScalar<typename ElementOf<T>::type>(word));
            }
        } else if (const XmlNode* child = FindExact(m_node, name)) {
            Fill(*child, field);
        }
    }

    template <class T>
    static void Fill(const XmlNode& node, T& field) {
        if constexpr (IsVector<T>::value) {
            for (const auto& item : node.GetChildren()) Value(*item, field.emplace_back());
        } else if constexpr (IsKeyedMap<T>::value) {
            for (const auto& item : node.GetChildren()) {
                typename T::mapped_type record{};
                Value(*item, record);
                field.Insert(std::move(record));
            }
        } else if constexpr (IsPairMap<T>::value) {
            for (const auto& item : node.GetChildren()) {
                const auto key = ParseScalar<typename T::key_type>(item->GetAttribute(u"key", WString()));
                Value(*item, field[key]);
            }
        } else {
            XmlReader reader(node);
            field.Visit(reader);
        }
    }

private:
    static const XmlNode* FindExact(const XmlNode& node, const char16_t* name) {
        for (const auto& child : node.GetChildren()) {
            if (child->GetName() == name) return child.get();
        }
        return nullptr;
    }
    template <class T>
    static void Value(const XmlNode& item, T& value) {
        if constexpr (kIsRecord<T>) Fill(item, value);
        else {
            XmlReader reader(item);
            reader(u"value", value);
        }
    }

    const XmlNode& m_node;
};

template <class T>
std::unique_ptr<XmlNode> RootOf(const T& data, const char16_t* name) {
    auto root = std::make_unique<XmlNode>();
    root->SetName(name);
    XmlWriter::Fill(*root, data);
    return root;
}

template <class T>
bool FromRoot(const XmlNode& root, const char16_t* name, T& data) {
    data = T{};
    if (root.GetName() != name) return false;
    XmlReader::Fill(root, data);
    return true;
}

template <class T>
std::vector<uint8_t> BytesOf(const T& data) {
    KV::CMemoryOutputStream out;
    KV::WriteRecord(out, data);
    return out.GetBytes();
}

constexpr char16_t kLevelDataRoot[] = u"LevelData";
constexpr char16_t kGameDataRoot[] = u"GameData";

}  // namespace

std::unique_ptr<XmlNode> ToXml(const SLevelData& data) { return RootOf(data, kLevelDataRoot); }
std::unique_ptr<XmlNode> ToXml(const SGameData& data) { return RootOf(data, kGameDataRoot); }
bool FromXml(const XmlNode& root, SLevelData& data) { return FromRoot(root, kLevelDataRoot, data); }
bool FromXml(const XmlNode& root, SGameData& data) { return FromRoot(root, kGameDataRoot, data); }
std::vector<uint8_t> ToBinary(const SLevelData& data) { return BytesOf(data); }
std::vector<uint8_t> ToBinary(const SGameData& data) { return BytesOf(data); }

}  // namespace GameDataTool
