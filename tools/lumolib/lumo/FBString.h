#pragma once
// The connect library's own strings: one template for 8-bit text (FBString)
// and UTF-16 text (FBWString). Host and library both hold them, so the whole
// class lives in this header, and every buffer is a region of its own from
// the kernel's page allocator: whichever module releases a string, the
// region goes back the same way it came.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

template <typename Char>
class FBStringT {
public:
    // The empty text.
    FBStringT() { Reset(1); }
    // A copy of a zero-terminated text; null counts as empty.
    FBStringT(const Char* text) : FBStringT() { Assign(text); }
    FBStringT(const FBStringT& other) : FBStringT() { Assign(other); }
    ~FBStringT() { Release(); }

    FBStringT& operator=(const FBStringT& other) {
        if (this != &other) Assign(other);
        return *this;
    }
    FBStringT& operator=(const Char* text) {
        Assign(text);
        return *this;
    }

    // Replaces the text by `length` characters of `text`.
    void Assign(const Char* text, uint32_t length) {
        if (text >= m_data && text < m_data + m_capacity) {
            FBStringT copy;
            copy.Assign(text, length);
            Swap(copy);
            return;
        }
        Ensure(length);
        std::memcpy(m_data, text, length * sizeof(Char));
        m_data[length] = 0;
    }
    // Replaces the text by a zero-terminated text; null empties it.
    void Assign(const Char* text) {
        if (!text) {
            Reset(1);
            return;
        }
        Assign(text, LengthOf(text));
    }
    void Assign(const FBStringT& other) { Assign(other.m_data, other.Length()); }

    // Adds a zero-terminated text behind the current one.
    void Append(const Char* text) {
        if (!text) return;
        if (text >= m_data && text < m_data + m_capacity) {
            Append(FBStringT(text));
            return;
        }
        const uint32_t length = Length();
        const uint32_t added = LengthOf(text);
        const uint64_t needed = uint64_t(length) + added + 1;
        if (needed > UINT32_MAX) throw std::bad_alloc();
        if (needed >= m_capacity) Grow(uint32_t(needed));
        std::memcpy(m_data + length, text, (added + 1) * sizeof(Char));
    }
    void Append(const FBStringT& other) { Append(other.m_data); }

    // Characters before the terminator.
    uint32_t Length() const { return LengthOf(m_data); }
    bool IsEmpty() const { return m_data[0] == 0; }
    // Back to the empty text in a fresh one-character buffer.
    void Clear() { Reset(1); }

    bool Equals(const Char* text) const {
        const uint32_t length = Length();
        return text && LengthOf(text) == length && std::memcmp(m_data, text, length * sizeof(Char)) == 0;
    }
    bool operator==(const FBStringT& other) const { return Equals(other.m_data); }
    bool operator!=(const FBStringT& other) const { return !Equals(other.m_data); }
    bool operator==(const Char* text) const { return Equals(text); }
    bool operator!=(const Char* text) const { return !Equals(text); }

    // Whether the text begins with `prefix`.
    bool StartsWith(const Char* prefix) const {
        const uint32_t length = LengthOf(prefix);
        return Length() >= length && std::memcmp(m_data, prefix, length * sizeof(Char)) == 0;
    }

    // First position at or after `start` where `needle` begins, or -1.
    int32_t Find(const Char* needle, int32_t start = 0) const {
        const int64_t length = Length();
        const int64_t needleLength = LengthOf(needle);
        if (start < 0 || start > length) return -1;
        for (int64_t at = start; at + needleLength <= length; ++at) {
            if (std::memcmp(m_data + at, needle, needleLength * sizeof(Char)) == 0) return int32_t(at);
        }
        return -1;
    }
    // First position of `c`, or -1.
    int32_t FindChar(Char c) const {
        for (uint32_t at = 0; m_data[at]; ++at) {
            if (m_data[at] == c) return int32_t(at);
        }
        return -1;
    }

    // `count` characters from `start` (-1: up to the end), cut at the end.
    FBStringT Substring(int32_t start, int32_t count = -1) const {
        FBStringT result;
        const int64_t length = Length();
        if (start < 0 || start >= length) return result;
        const int64_t available = length - start;
        const int64_t taken = (count < 0 || count > available) ? available : count;
        result.Assign(m_data + start, uint32_t(taken));
        return result;
    }

    // The zero-terminated text.
    const Char* Data() const { return m_data; }
    const Char* c_str() const { return m_data; }
    const Char* Begin() const { return m_data; }
    const Char* End() const { return m_data + Length(); }
    uint32_t Capacity() const { return m_capacity; }

private:
    static uint32_t LengthOf(const Char* text) {
        uint32_t length = 0;
        while (text[length]) ++length;
        return length;
    }
    static Char* Take(uint32_t characters) {
        void* region = mmap(nullptr, RegionSize(characters), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED) throw std::bad_alloc();
        return static_cast<Char*>(region);
    }
    static size_t RegionSize(uint32_t characters) { return size_t(characters) * sizeof(Char); }

    void Release() {
        if (m_data) munmap(m_data, RegionSize(m_capacity));
        m_data = nullptr;
        m_capacity = 0;
    }
    void Reset(uint32_t characters) {
        Char* fresh = Take(characters);
        fresh[0] = 0;
        Release();
        m_data = fresh;
        m_capacity = characters;
    }
    // Room for `length` characters and the terminator; the old text is dropped.
    void Ensure(uint32_t length) {
        if (length == UINT32_MAX) throw std::bad_alloc();
        if (m_capacity < length + 1) Reset(length + 1);
    }
    // Room for `characters`, keeping the text.
    void Grow(uint32_t characters) {
        if (m_capacity >= characters) return;
        Char* fresh = Take(characters);
        std::memcpy(fresh, m_data, (Length() + 1) * sizeof(Char));
        Release();
        m_data = fresh;
        m_capacity = characters;
    }
    void Swap(FBStringT& other) {
        Char* data = m_data;
        uint32_t capacity = m_capacity;
        m_data = other.m_data;
        m_capacity = other.m_capacity;
        other.m_data = data;
        other.m_capacity = capacity;
    }

    Char* m_data = nullptr;
    uint32_t m_capacity = 0;
};

using FBString = FBStringT<char>;
using FBWString = FBStringT<char16_t>;
