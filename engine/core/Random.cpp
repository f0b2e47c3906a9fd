/*
 * Advances one process-wide atomic state per generated draw, so threads can draw at once without a
 * lock. A function in drawSource goes first and leaves that state where it was.
 */
#include "core/Random.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <utility>

namespace {
// A 64-bit linear congruential generator; the draw is taken from the high bits.
constexpr uint64_t kStartState = 0x853c49e6748fea9bULL;
std::atomic<uint64_t> state{kStartState};
std::atomic<Random::DrawSource> drawSource{nullptr};

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
constexpr float kInvMax = 1.0f / 32767.0f;
} // namespace

void Random::RandomInit() { Seed(static_cast<uint32_t>(std::time(nullptr))); }

void Random::Seed(uint32_t seed) { state.store(seed * kMultiplier + kIncrement); }

int Random::Draw() {
    if (DrawSource source = drawSource.load())
        return source() & MaxDraw;
    uint64_t old = state.load(std::memory_order_relaxed);
    uint64_t next;
    // If another thread moved the state first, the exchange reloads `old` and the step is computed
    // again, so no step is handed out twice.
    do {
        next = old * kMultiplier + kIncrement;
    } while (!state.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 33) & MaxDraw);
}

int Random::RangeInt(int min, int max) {
    if (max < min)
        std::swap(min, max);
    // In 64 bits, as the full int range has 4294967296 values. For 3..5 the span is 3, and a draw
    // of 7 gives 3 + 7 % 3 = 4.
    const int64_t span = static_cast<int64_t>(max) - min + 1;
    return static_cast<int>(min + Draw() % span);
}

float Random::RangeFloat(float min, float max) {
    return std::fma(max - min, static_cast<float>(Draw()) * kInvMax, min);
}

void Random::SetDrawSource(DrawSource source) { drawSource.store(source); }

void Random::ResetForTests() {
    drawSource.store(nullptr);
    state.store(kStartState);
}
