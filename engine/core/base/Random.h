#pragma once
// The engine's two random generators: a lagged XOR generator shared by the
// scripts and the particle code, seeded from the C run time's generator
// before the program starts (so its sequence is the same in every run), and
// a Mersenne Twister per thread for the game's chip picking and the effects.

#include <cstdint>

namespace TarnEngine {

// The draws are inline: the particle effects take several per particle and frame.
class RandomGenerator {
public:
    // The engine's global generator, seeded at program start.
    static RandomGenerator& Global() {
        static RandomGenerator generator = Seeded();
        return generator;
    }

    // XORs three C run-time random numbers (shifted by 0, 11 and 22 bits)
    // into each word and restarts at word 0.
    void Seed();
    uint32_t Next() {
        m_index = (m_index + 1) & (WordCount - 1);
        m_words[m_index] ^= m_words[(m_index + 3) & (WordCount - 1)];
        return m_words[m_index];
    }
    // Next() / 2^32 as a float: 0 to 1 (the largest values round to 1).
    float NextFloat() { return static_cast<float>(Next() * 2.3283064365386963e-10); }
    // a + next * (b - a) / 2^32.
    float Range(float a, float b) { return a + static_cast<float>(Next()) * (b - a) * kTwoToMinus32; }
    // Range over the integers, truncated toward zero.
    int32_t RangeInt(int32_t a, int32_t b);
    // x * next / 2^32.
    float Scale(float x) { return x * static_cast<float>(Next()) * kTwoToMinus32; }

private:
    static constexpr int WordCount = 64;
    static constexpr float kTwoToMinus32 = 2.3283064365386963e-10f;
    // A generator seeded once.
    static RandomGenerator Seeded();

    uint32_t m_words[WordCount] = {};
    int m_index = 0;
};

// MT19937.
class MersenneTwister {
public:
    // Fills the state from s | 1 by multiplying by 69069; the next number
    // regenerates the state.
    void Seed(uint32_t s);
    // A generator never seeded seeds itself with 4357 first.
    uint32_t Next();
    // Next() / 2^32 as a float.
    float NextFloat();

private:
    static constexpr int WordCount = 624;
    void Regenerate();

    uint32_t m_words[WordCount] = {};
    int m_next = 0;
    int m_left = 0;
    bool m_seeded = false;
};

// The calling thread's generator, seeded with the tick count (| 1) when the
// thread first asks.
MersenneTwister& GetThreadRandom();

}  // namespace TarnEngine
