/*
 * Pins the XXTEA block cipher to fixed word vectors, so a change in rounds, mixing or byte order
 * shows up at once. The cipher works in place on bytes, while the vectors are written as 32-bit
 * words, so two helpers convert between the forms.
 */
#include "engine/core/fs/Xxtea.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/fs/LittleEndian.h"

namespace TarnEngine {
namespace {

// Stores each word low byte first, so the vectors give the same bytes on any host.
std::vector<uint8_t> WordsToBytes(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) StoreLE32(bytes.data() + 4 * i, words[i]);
    return bytes;
}

// Bytes beyond the last whole word are ignored.
std::vector<uint32_t> BytesToWords(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = LoadLE32(bytes.data() + 4 * i);
    return words;
}

constexpr XxteaKey kXxteaKey = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

struct KnownAnswer {
    const char* what;
    XxteaKey key;
    std::vector<uint32_t> plain;
    std::vector<uint32_t> cipher;
};

TEST(XxteaTest, EnciphersKnownAnswersAndDeciphersThemBack) {
    const KnownAnswer cases[] = {
        {"published zero vector", {0, 0, 0, 0}, {0, 0}, {0x053704ab, 0x575d8c80}},
        {"three words", kXxteaKey, {0x11111111, 0x22222222, 0x33333333}, {0xbe10fe5e, 0x4f74b2c2, 0x3c1f9983}},
    };
    for (const KnownAnswer& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = WordsToBytes(c.plain);
        // The length is counted in words, not bytes.
        XxteaEncipher(bytes.data(), c.plain.size(), c.key);
        EXPECT_EQ(BytesToWords(bytes), c.cipher);
        XxteaDecipher(bytes.data(), c.plain.size(), c.key);
        EXPECT_EQ(BytesToWords(bytes), c.plain);
    }
}

TEST(XxteaTest, OneWordRunsTheFinalStepWithTheWordAsBothNeighbours) {
    std::vector<uint8_t> enciphered = WordsToBytes({0x12345678});
    XxteaEncipher(enciphered.data(), 1, kXxteaKey);
    EXPECT_EQ(BytesToWords(enciphered), std::vector<uint32_t>{0x555cf4ce});

    // Starts again from the plain word, not from the enciphered one, so each direction is pinned
    // on its own and no round trip is claimed.
    std::vector<uint8_t> deciphered = WordsToBytes({0x12345678});
    XxteaDecipher(deciphered.data(), 1, kXxteaKey);
    EXPECT_EQ(BytesToWords(deciphered), std::vector<uint32_t>{0x570e7557});
}

TEST(XxteaTest, KeyBytesAreLittleEndianWords) {
    // The lowest byte comes first: 67 45 23 01 makes the word 0x01234567.
    const uint8_t bytes[16] = {0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89,
                               0x98, 0xBA, 0xDC, 0xFE, 0x10, 0x32, 0x54, 0x76};
    EXPECT_EQ(XxteaKeyFromBytes(bytes), kXxteaKey);
}

}  // namespace
}  // namespace TarnEngine
