/*
 * Tests the random draws, the weighted bins built on them and a small stat wrapper. Tests of the
 * generator fix a seed, so their results repeat; tests of exact outcomes use the Scripted fixture,
 * which installs a function that feeds draws from a global queue. A bin takes a draw modulo its
 * total weight and finds the interval it falls in, and the balanced bin also adjusts the other
 * weights when one changes.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "core/ModableStat.h"
#include "core/Random.h"
#include "core/RandomBin.h"

namespace {

std::deque<int> gDraws;
int gDrawCount = 0;
int ScriptedDraw() {
    ++gDrawCount;
    // An exhausted script gives 0, but the call is still counted, so gDrawCount shows whether a
    // draw was asked for at all.
    if (gDraws.empty())
        return 0;
    const int d = gDraws.front();
    gDraws.pop_front();
    return d;
}

// The values double as indexes in Weights and BalanceCase, and their order is the order of the
// intervals in a bin.
enum class Item : int { A = 0, B = 1, C = 2, D = 3 };

// Draws come from a script of values.
class Scripted : public ::testing::Test {
protected:
    void SetUp() override {
        gDraws.clear();
        gDrawCount = 0;
        Random::SetDrawSource(&ScriptedDraw);
    }
    // The draw source outlives a test, so it must be removed here or later tests would draw from
    // the script.
    void TearDown() override { Random::SetDrawSource(nullptr); }
};

template <class Bin>
std::vector<int> Weights(const Bin& bin, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<int>(bin.GetItemWeight(static_cast<Item>(i))));
    return out;
}

TEST(Random, DrawsCoverZeroTo32767) {
    Random::Seed(12345);
    int low = 32767, high = 0;
    std::set<int> buckets;
    for (int i = 0; i < 200000; ++i) {
        const int d = Random::Draw();
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 32767);
        low = std::min(low, d);
        high = std::max(high, d);
        // The 32768 possible draws fall into 32 buckets of 1024, and each bucket must be hit.
        buckets.insert(d / 1024);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
    EXPECT_EQ(buckets.size(), 32u);
}

TEST(Random, SameSeedSameSequence) {
    Random::Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 8; ++i)
        first.push_back(Random::Draw());
    Random::Seed(7);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Random::Draw(), first[i]);
}

// The test reset gives the draws of a fresh process whatever was seeded or drawn before, from the
// generator even when a draw source was installed.
TEST(Random, TheTestResetDrawsTheSameWhateverCameBefore) {
    Random::ResetForTests();
    std::vector<int> first;
    for (int i = 0; i < 8; ++i)
        first.push_back(Random::Draw());
    Random::Seed(45);
    for (int i = 0; i < 1000; ++i)
        Random::Draw();
    Random::SetDrawSource([] { return 3; });
    Random::ResetForTests();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Random::Draw(), first[i]) << i;
}

TEST(Random, RangeIntIncludesBothEnds) {
    Random::Seed(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(Random::RangeInt(3, 3), 3);
        const int v = Random::RangeInt(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 9);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST(Random, RangeIntWithEndsSwappedStaysBetweenThem) {
    Random::Seed(2);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::RangeInt(5, 4); // the span would be 0
        EXPECT_TRUE(v == 4 || v == 5);
        const int w = Random::RangeInt(10, -10);
        EXPECT_GE(w, -10);
        EXPECT_LE(w, 10);
    }
}

TEST_F(Scripted, RangeFloatEnds) {
    // A draw of 0 gives the lower end and 32767 the upper one. With two fives, the last call sees
    // a 5 whether or not the range with equal ends uses up a draw.
    gDraws = {0, 32767, 5, 5};
    EXPECT_FLOAT_EQ(Random::RangeFloat(-1.0f, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ(Random::RangeFloat(-1.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Random::RangeFloat(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(Random::RangeInt(0, 3), 1); // 5 mod 4
}

TEST_F(Scripted, EmptyOrWeightlessBinGivesZeroWithoutDrawing) {
    RandomBin<Item> bin;
    EXPECT_EQ(bin.DrawItem(), Item::A);
    bin.SetItem(Item::B, 0);
    bin.SetItem(Item::C, 0);
    EXPECT_EQ(bin.DrawItem(), Item::A);
    EXPECT_EQ(gDrawCount, 0);
}

TEST_F(Scripted, ZeroWeightIsNeverDrawn) {
    RandomBin<Item> bin;
    bin.SetItem(Item::A, 0);
    bin.SetItem(Item::B, 5);
    // With a total of 5 these leave remainders 0, 4, 0 and 2. Remainder 0 must pass over A, whose
    // interval is empty.
    for (int d : {0, 4, 5, 32767})
        gDraws.push_back(d);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bin.DrawItem(), Item::B);
    bin.SetItem(Item::A, 5);
    bin.SetItem(Item::B, 0);
    gDraws = {0, 4, 9};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bin.DrawItem(), Item::A);
}

TEST_F(Scripted, RemaindersMapToIntervalsInKeyOrder) {
    RandomBin<Item> bin;
    // Inserted out of order on purpose: the intervals are still A 0-9, B 10-19 and C 20-99. A draw
    // of 32719 leaves 19, so B.
    bin.SetItem(Item::C, 80);
    bin.SetItem(Item::A, 10);
    bin.SetItem(Item::B, 10);
    const struct {
        int draw;
        Item expected;
    } cases[] = {{0, Item::A},  {9, Item::A},  {10, Item::B},  {19, Item::B},
                 {20, Item::C}, {99, Item::C}, {100, Item::A}, {32719, Item::B}};
    for (const auto& c : cases) {
        gDraws = {c.draw};
        EXPECT_EQ(bin.DrawItem(), c.expected) << c.draw;
    }
}

TEST_F(Scripted, TotalAbove32768ReachesOnlyEarlyIntervals) {
    RandomBin<Item> bin;
    bin.SetItem(Item::A, 30000);
    bin.SetItem(Item::B, 2768);
    bin.SetItem(Item::C, 10000);
    // The total is 42768, so no draw wraps. A ends at 30000 and B at 32768, one past the largest
    // draw, so C cannot be reached.
    gDraws = {32767, 30000, 0};
    EXPECT_EQ(bin.DrawItem(), Item::B);
    EXPECT_EQ(bin.DrawItem(), Item::B);
    EXPECT_EQ(bin.DrawItem(), Item::A);
}

TEST(RandomBin, AddSetAndWeights) {
    RandomBin<Item> bin;
    EXPECT_EQ(bin.GetItemWeight(Item::D), 0.0f);
    bin.AddToItem(Item::B, 5);
    EXPECT_EQ(bin.GetItemWeight(Item::B), 5.0f);
    // AddToItem stops at 0, while SetItem below stores a negative weight as given.
    bin.AddToItem(Item::B, -1000);
    EXPECT_EQ(bin.GetItemWeight(Item::B), 0.0f);
    bin.SetItem(Item::C, -4);
    EXPECT_EQ(bin.GetItemWeight(Item::C), -4.0f);
    RandomBin<Item> copy = bin;
    copy.SetItem(Item::C, 9);
    EXPECT_EQ(bin.GetItemWeight(Item::C), -4.0f);
}

TEST(RandomBalancedBin, ReadingAnAbsentItemDoesNotInsertIt) {
    // The balance shares the difference among the items present, so an inserted item would show.
    RandomBalancedBin<Item> bin;
    bin.SetMaxValue(100);
    bin.SetItem(Item::B, 50);
    bin.SetItem(Item::C, 50);
    EXPECT_EQ(bin.GetItemWeight(Item::A), 0.0f);
    // C alone pays the 30. Had the read inserted A, the two would have paid 15 each and C would be
    // 35.
    bin.AddToItem(Item::B, 30);
    EXPECT_EQ(bin.GetItemWeight(Item::C), 20.0f);
}

struct BalanceCase {
    const char* what;
    std::vector<int> start;
    int max;
    int item;
    int delta;
    std::vector<int> expected;
};

TEST(RandomBalancedBin, AddToItemRebalances) {
    // The change is clamped to between 0 and the maximum first, then split among the other items,
    // rounding down. For +5 on {10, 10, 80} the item becomes 15, each other item changes by -2.5
    // rounded to -3, and the leftover 1 makes it 16. For -7 the others gain 3 each and the
    // leftover 1 is taken from the item, 3 to 2, so the sum ends at 98.
    const BalanceCase cases[] = {
        {"raise, leftover added", {10, 10, 80}, 100, 0, +5, {16, 7, 77}},
        {"lower, leftover taken", {10, 10, 80}, 100, 0, -7, {2, 13, 83}},
        {"two items up", {50, 50}, 100, 0, +30, {80, 20}},
        {"two items down", {50, 50}, 100, 0, -30, {20, 80}},
        {"clamped to the maximum", {90, 5, 5}, 100, 0, +50, {100, 0, 0}},
        {"others may go negative", {50, 0, 50}, 100, 0, +40, {90, -20, 30}},
        {"share rounds down", {25, 25, 25, 25}, 100, 0, +10, {37, 21, 21, 21}},
        {"lowered below zero", {10, 10, 80}, 100, 1, -50, {15, 0, 85}},
    };
    for (const auto& c : cases) {
        RandomBalancedBin<Item> bin;
        bin.SetMaxValue(c.max);
        for (size_t i = 0; i < c.start.size(); ++i)
            bin.SetItem(static_cast<Item>(i), c.start[i]);
        bin.AddToItem(static_cast<Item>(c.item), c.delta);
        EXPECT_EQ(Weights(bin, static_cast<int>(c.start.size())), c.expected) << c.what;
    }
}

TEST_F(Scripted, NegativeWeightShiftsLaterIntervals) {
    RandomBalancedBin<Item> bin;
    bin.SetMaxValue(100);
    bin.SetItem(Item::A, 50);
    bin.SetItem(Item::B, 0);
    bin.SetItem(Item::C, 50);
    bin.AddToItem(Item::A, 40); // {90, -20, 30}
    // The running ends are 90, 70 and 100. A takes 0 to 89, B's interval is empty, and C is left
    // with 90 to 99, only 10 of its 30.
    gDraws = {0, 89, 90, 99};
    EXPECT_EQ(bin.DrawItem(), Item::A);
    EXPECT_EQ(bin.DrawItem(), Item::A);
    EXPECT_EQ(bin.DrawItem(), Item::C);
    EXPECT_EQ(bin.DrawItem(), Item::C);
}

TEST(RandomBalancedBin, SingleItemIsClampedWithoutDividingByZero) {
    RandomBalancedBin<Item> bin;
    bin.SetMaxValue(100);
    // There is no other item to share the change with, so the divisor would be 0; only the clamp
    // applies.
    bin.AddToItem(Item::B, 30);
    EXPECT_EQ(bin.GetItemWeight(Item::B), 30.0f);
    bin.AddToItem(Item::B, 500);
    EXPECT_EQ(bin.GetItemWeight(Item::B), 100.0f);
    bin.AddToItem(Item::B, -500);
    EXPECT_EQ(bin.GetItemWeight(Item::B), 0.0f);
}

TEST(RandomBalancedBin, CopyKeepsMaximumAndWeights) {
    RandomBalancedBin<Item> bin;
    bin.SetMaxValue(100);
    bin.SetItem(Item::A, 50);
    bin.SetItem(Item::B, 50);
    RandomBalancedBin<Item> copy(bin);
    copy.AddToItem(Item::A, 30);
    EXPECT_EQ(Weights(copy, 2), (std::vector<int>{80, 20}));
    EXPECT_EQ(Weights(bin, 2), (std::vector<int>{50, 50}));
    RandomBin<Item>& base = copy;
    // Needs virtual dispatch: the plain rule would leave A at 80 and give {80, 30}.
    base.AddToItem(Item::B, 10); // the balanced rule through the base
    EXPECT_EQ(Weights(copy, 2), (std::vector<int>{70, 30}));
}

TEST(ModableStat, ValueAndAssignment) {
    EXPECT_EQ(ModableStat<float>().Value(), 0.0f);
    ModableStat<float> a(1.5f);
    EXPECT_EQ(a.Value(), 1.5f);
    ModableStat<float> b(4.0f);
    a = b;
    EXPECT_EQ(a.Value(), 4.0f);
    // Assigning a stat to itself must keep its value.
    a = a;
    EXPECT_EQ(a.Value(), 4.0f);
}

} // namespace
