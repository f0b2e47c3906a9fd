/*
 * Exercises Slot through Install, Get and Reset, comparing the addresses handed back and not just
 * the values behind them. TraceOf wraps a single read in a log capture, so a silent null can be
 * told from a reported one.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/Slot.h"
#include "support/LogCapture.h"

namespace {

int gFallbackValue = 7;
int* FallbackValue() { return &gFallbackValue; }

// The lines the trace log printed while `read` ran.
template <class Read>
std::string TraceOf(Read read) {
    qwtest::LogCapture logCapture;
    read();
    return logCapture.Take();
}

TEST(Slot, ReadBeforeAnythingIsInstalledSaysSoOnce) {
    Slot<int> slot{"test value"};
    const std::string first = TraceOf([&] { EXPECT_EQ(slot.Get(), nullptr); });
    EXPECT_EQ(first, "The test value slot was used before the engine was wired (call Wire first)\n");
    // The second read gets its own capture, so the empty string shows that the report is not
    // repeated while null still comes back.
    EXPECT_EQ(TraceOf([&] { EXPECT_EQ(slot.Get(), nullptr); }), "");
}

TEST(Slot, InstallAnswersWhatWasThereAndResetEmptiesQuietly) {
    Slot<int> slot{"test value"};
    int a = 1, b = 2;
    EXPECT_EQ(slot.Install(&a), nullptr);
    EXPECT_EQ(slot.Get(), &a);
    EXPECT_EQ(slot.Install(&b), &a);
    EXPECT_EQ(slot.Get(), &b);
    slot.Reset();
    // Emptied on purpose after it was wired: no line.
    EXPECT_EQ(TraceOf([&] { EXPECT_EQ(slot.Get(), nullptr); }), "");
}

// The fallback answers both before the first Install and after Reset, and having one keeps the
// early read from being reported.
TEST(Slot, AnEmptySlotWithAFallbackAnswersIt) {
    Slot<int> slot{"test value", &FallbackValue};
    EXPECT_EQ(TraceOf([&] { EXPECT_EQ(slot.Get(), &gFallbackValue); }), "");
    int mine = 3;
    slot.Install(&mine);
    EXPECT_EQ(slot.Get(), &mine);
    slot.Reset();
    EXPECT_EQ(slot.Get(), &gFallbackValue);
}

int Twice(int x) { return 2 * x; }

TEST(Slot, HoldsAFunction) {
    Slot<int(int)> slot{"doubling"};
    slot.Install(&Twice);
    // Stops on null, since the next line calls through the pointer.
    ASSERT_NE(slot.Get(), nullptr);
    EXPECT_EQ(slot.Get()(21), 42);
}

} // namespace
