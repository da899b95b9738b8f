#pragma once
// The engine's two random generators: a lagged XOR generator shared by the
// scripts and the particle code, seeded from the C run time's generator
// before the program starts (so its sequence is the same in every run), and
// a Mersenne Twister per thread for the game's chip picking and the effects.

#include <cstdint>

namespace TarnEngine {

class RandomGenerator {
public:
    // The engine's global generator, seeded at program start.
    static RandomGenerator& Global();

    // XORs three C run-time random numbers (shifted by 0, 11 and 22 bits)
    // into each word and restarts at word 0.
    void Seed();
    uint32_t Next();
    // Next() / 2^32 as a float: 0 to 1 (the largest values round to 1).
    float NextFloat();
    // a + next * (b - a) / 2^32.
    float Range(float a, float b);
    // Range over the integers, truncated toward zero.
    int32_t RangeInt(int32_t a, int32_t b);
    // x * next / 2^32.
    float Scale(float x);

private:
    static constexpr int WordCount = 64;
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
