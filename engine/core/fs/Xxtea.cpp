/*
 * Enciphers and deciphers a block in place, each word changed by a mix of its two neighbours, the
 * running sum and one key word. The block is treated as a ring, so the first and last words are
 * neighbours. Deciphering walks the words and the sums in exactly the reverse order.
 */
#include "engine/core/fs/Xxtea.h"

#include "engine/core/fs/LittleEndian.h"

namespace TarnEngine {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

class Words {
public:
    explicit Words(uint8_t* bytes) : m_bytes(bytes) {}
    uint32_t Get(size_t index) const { return LoadLE32(m_bytes + 4 * index); }
    void Set(size_t index, uint32_t value) { StoreLE32(m_bytes + 4 * index, value); }

private:
    uint8_t* m_bytes;
};

uint32_t Mix(uint32_t y, uint32_t z, uint32_t sum, size_t p, uint32_t e, const XxteaKey& key) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Short blocks get more rounds: 2 words take 6 + 26 = 32, 52 take 7 and longer ones 6. n must not
// be 0, which both callers rule out first.
uint32_t Rounds(size_t n) { return static_cast<uint32_t>(6 + 52 / n); }

}  // namespace

void XxteaEncipher(uint8_t* bytes, size_t n, const XxteaKey& key) {
    if (n == 0) return;
    Words v(bytes);
    uint32_t sum = 0;
    uint32_t z = v.Get(n - 1);
    for (uint32_t rounds = Rounds(n); rounds > 0; --rounds) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            uint32_t y = v.Get(p + 1);
            z = v.Get(p) + Mix(y, z, sum, p, e, key);
            v.Set(p, z);
        }
        // Word 0 has already been changed in this round, and p is now n - 1, which selects the key
        // word.
        uint32_t y = v.Get(0);
        z = v.Get(n - 1) + Mix(y, z, sum, p, e, key);
        v.Set(n - 1, z);
    }
}

void XxteaDecipher(uint8_t* bytes, size_t n, const XxteaKey& key) {
    if (n == 0) return;
    Words v(bytes);
    uint32_t rounds = Rounds(n);
    // Starts from the sum of the last enciphering round; the product wraps modulo 2^32 just as the
    // repeated additions do.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v.Get(0);
    for (; rounds > 0; --rounds) {
        uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            uint32_t z = v.Get(p - 1);
            y = v.Get(p) - Mix(y, z, sum, p, e, key);
            v.Set(p, y);
        }
        uint32_t z = v.Get(n - 1);
        y = v.Get(0) - Mix(y, z, sum, p, e, key);
        v.Set(0, y);
        sum -= kDelta;
    }
}

XxteaKey XxteaKeyFromBytes(const uint8_t* bytes) {
    return {LoadLE32(bytes), LoadLE32(bytes + 4), LoadLE32(bytes + 8), LoadLE32(bytes + 12)};
}

}  // namespace TarnEngine
