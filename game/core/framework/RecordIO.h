#pragma once
// Records of the binary data files, read and written field by field. A record
// lists its fields once, in file order, in a member template
//     template <class V> void Visit(V& v) { v(u"id", id); v.Skip(); v(u"x", x); }
// and every visitor (the binary reader and writer here, the text form of the
// data tool) walks that one list. Field kinds: int32_t, uint16_t, bool, float
// and int64_t (raw bytes), WString, AString, std::vector (a sequence),
// KeyedMap (a map whose key is a field of its record: only the records are
// stored), std::map (key then value), std::set, and nested records.
// v.Skip() is a byte the format carries and the game drops.

#include <cstdint>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

#include "engine/core/base/StringT.h"
#include "game/core/framework/DataStream.h"

namespace KV {

// A map stored as its records alone; each is filed under its Key field, a
// later record replacing an earlier one with the same key.
template <class K, class V, K V::*Key>
struct KeyedMap : std::map<K, V> {
    static constexpr K V::*kKey = Key;
    void Insert(V&& record) {
        K key = record.*Key;
        (*this)[std::move(key)] = std::move(record);
    }
};

template <class T>
struct IsKeyedMap : std::false_type {};
template <class K, class V, K V::*Key>
struct IsKeyedMap<KeyedMap<K, V, Key>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsPairMap : std::false_type {};
template <class K, class V>
struct IsPairMap<std::map<K, V>> : std::true_type {};
template <class T>
struct IsSet : std::false_type {};
template <class T>
struct IsSet<std::set<T>> : std::true_type {};

template <class T>
inline constexpr bool kIsScalar = std::is_same_v<T, int32_t> || std::is_same_v<T, uint16_t> ||
                                  std::is_same_v<T, bool> || std::is_same_v<T, float> || std::is_same_v<T, int64_t>;
template <class T>
inline constexpr bool kIsText = std::is_same_v<T, TarnEngine::WString> || std::is_same_v<T, TarnEngine::AString>;
template <class T>
inline constexpr bool kIsRecord = std::is_class_v<T> && !kIsText<T> && !IsVector<T>::value &&
                                  !IsKeyedMap<T>::value && !IsPairMap<T>::value && !IsSet<T>::value;

// The fewest bytes a value of the type takes in a file, so that a count can
// be checked against the bytes left before anything is allocated.
class MinSizeVisitor {
public:
    void Skip() { m_bytes += 1; }
    template <class T>
    void operator()(const char16_t*, T& field) {
        if constexpr (kIsScalar<T>) m_bytes += std::is_same_v<T, bool> ? 1 : sizeof(T);
        else if constexpr (kIsText<T>) m_bytes += 1;
        else if constexpr (kIsRecord<T>) field.Visit(*this);
        else m_bytes += 4;
    }
    uint32_t GetBytes() const { return m_bytes; }

private:
    uint32_t m_bytes = 0;
};

template <class T>
uint32_t MinFileSize() {
    static const uint32_t size = [] {
        MinSizeVisitor visitor;
        T value{};
        visitor(u"", value);
        return visitor.GetBytes();
    }();
    return size;
}

class BinaryReader {
public:
    explicit BinaryReader(CInputStream& in) : m_in(in) {}

    void Skip() { m_in.ReadByte(); }
    template <class T>
    void operator()(const char16_t*, T& field) {
        Read(field);
    }

    template <class T>
    void Read(T& field) {
        if constexpr (std::is_same_v<T, int32_t>) field = m_in.ReadInt32();
        else if constexpr (std::is_same_v<T, uint16_t>) field = m_in.ReadUInt16();
        else if constexpr (std::is_same_v<T, bool>) field = m_in.ReadBool();
        else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int64_t>) m_in.ReadRaw(field);
        else if constexpr (std::is_same_v<T, TarnEngine::WString>) m_in.ReadWString(field);
        else if constexpr (std::is_same_v<T, TarnEngine::AString>) m_in.ReadString(field);
        else if constexpr (IsVector<T>::value) ReadSequence(field);
        else if constexpr (IsKeyedMap<T>::value) ReadKeyedMap(field);
        else if constexpr (IsPairMap<T>::value) ReadPairMap(field);
        else if constexpr (IsSet<T>::value) ReadSet(field);
        else field.Visit(*this);
    }

private:
    // Elements are kept up to the first one the data ends in; that one, and
    // any after it, are dropped, so a damaged or cut file keeps its whole
    // records and invents none.
    template <class T, class Keep>
    void ReadElements(uint32_t minElementBytes, Keep keep) {
        bool cut = false;
        const uint32_t count = m_in.ReadCount(minElementBytes, cut);
        for (uint32_t i = 0; i < count && !m_in.HasEnded(); ++i) {
            T element{};
            Read(element);
            if (m_in.HasEnded()) return;
            keep(std::move(element));
        }
        if (cut) m_in.MarkCorrupt("a count is larger than the bytes left can hold");
    }
    template <class T>
    void ReadSequence(std::vector<T>& list) {
        list.clear();
        ReadElements<T>(MinFileSize<T>(), [&](T&& element) { list.push_back(std::move(element)); });
    }
    template <class M>
    void ReadKeyedMap(M& map) {
        using V = typename M::mapped_type;
        map.clear();
        ReadElements<V>(MinFileSize<V>(), [&](V&& record) { map.Insert(std::move(record)); });
    }
    template <class K, class V>
    struct MapEntry {
        K key{};
        V value{};
        template <class Visitor>
        void Visit(Visitor& v) {
            v(u"key", key);
            v(u"value", value);
        }
    };
    template <class K, class V>
    void ReadPairMap(std::map<K, V>& map) {
        using Entry = MapEntry<K, V>;
        map.clear();
        ReadElements<Entry>(MinFileSize<Entry>(), [&](Entry&& entry) { map[entry.key] = std::move(entry.value); });
    }
    template <class T>
    void ReadSet(std::set<T>& set) {
        set.clear();
        ReadElements<T>(MinFileSize<T>(), [&](T&& value) { set.insert(value); });
    }

    CInputStream& m_in;
};

class BinaryWriter {
public:
    explicit BinaryWriter(COutputStream& out) : m_out(out) {}

    void Skip() { m_out.WriteByte(0); }
    template <class T>
    void operator()(const char16_t*, const T& field) {
        Write(field);
    }

    template <class T>
    void Write(const T& field) {
        if constexpr (std::is_same_v<T, int32_t>) m_out.WriteInt32(field);
        else if constexpr (std::is_same_v<T, uint16_t>) m_out.WriteUInt16(field);
        else if constexpr (std::is_same_v<T, bool>) m_out.WriteBool(field);
        else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int64_t>) m_out.WriteRaw(field);
        else if constexpr (std::is_same_v<T, TarnEngine::WString>) m_out.WriteWString(field);
        else if constexpr (std::is_same_v<T, TarnEngine::AString>) m_out.WriteString(field);
        else if constexpr (IsVector<T>::value || IsKeyedMap<T>::value || IsSet<T>::value) {
            m_out.WriteUInt32(static_cast<uint32_t>(field.size()));
            for (const auto& element : field) WriteElement<T>(element);
        } else if constexpr (IsPairMap<T>::value) {
            m_out.WriteUInt32(static_cast<uint32_t>(field.size()));
            for (const auto& [key, value] : field) {
                Write(key);
                Write(value);
            }
        } else {
            const_cast<T&>(field).Visit(*this);
        }
    }

private:
    template <class Container, class E>
    void WriteElement(const E& element) {
        if constexpr (IsKeyedMap<Container>::value) Write(element.second);
        else Write(element);
    }

    COutputStream& m_out;
};

// Reads one record from the stream.
template <class T>
void ReadRecord(CInputStream& in, T& record) {
    BinaryReader(in).Read(record);
}

// Writes one record to the stream.
template <class T>
void WriteRecord(COutputStream& out, const T& record) {
    BinaryWriter(out).Write(record);
}

}  // namespace KV
