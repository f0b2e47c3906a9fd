#pragma once
#include <cstdint>

// The engine's one random source: integers 0..32767, seeded from the clock in whole seconds.
// Code that scales a draw divides by 32767.
class Random {
public:
    static constexpr int MaxDraw = 32767;

    Random& operator=(const Random&) { return *this; }

    // Seeds the source with the current calendar time in seconds.
    static void RandomInit();
    static void Seed(uint32_t seed);
    // The next draw, 0..32767.
    static int Draw();

    // min + draw mod (max - min + 1); both ends included. Ends given the wrong way round are swapped.
    static int RangeInt(int min, int max);
    // min + (max - min) * draw / 32767, in single precision.
    static float RangeFloat(float min, float max);

    // Test support: draws come from `source` instead of the generator (null restores it).
    using DrawSource = int (*)();
    static void SetDrawSource(DrawSource source);
    // Test support: the generator as the process starts (before any seed), drawing from itself.
    static void ResetForTests();
};
