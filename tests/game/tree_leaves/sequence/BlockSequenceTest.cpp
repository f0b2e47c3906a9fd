#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "game/tree_leaves/sequence/BlockSequence.h"
#include "core/Time.h"

namespace {

// The clock of these tests: every tick is 1/32 s, exact in binary, so that end times fall plainly
// between ticks or on them.
class TickClock {
public:
    TickClock() {
        Time::ResetForTests();
        sNow = 0.0;
        Time::SetClockSource(&Now);
        Time::UpdateDeltaTime();
    }
    ~TickClock() {
        Time::SetClockSource(nullptr);
        Time::ResetForTests();
    }
    void Tick() {
        sNow += 1.0 / 32.0;
        Time::UpdateDeltaTime();
    }

private:
    static double Now() { return sNow; }
    static inline double sNow = 0.0;
};

BlockSequence FromText(const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    BlockSequence sequence;
    sequence.Read(doc);
    return sequence;
}

// What a run shows: on which tick (from 1) each block's entry action ran, and the tick that finished.
struct Timeline {
    std::vector<std::pair<std::string, int>> entered;
    int finishedOn = 0;
};

// Ticks the sequence as an owning node does until it finishes (at most `limit` ticks); the owner
// knows every name but "Unknown".
Timeline RunToEnd(BlockSequence& sequence, TickClock& clock, int limit = 200) {
    Timeline run;
    for (int tick = 1; tick <= limit; ++tick) {
        clock.Tick();
        const bool finished = sequence.Step([&](const std::string& name) {
            if (name == "Unknown")
                return false;
            run.entered.emplace_back(name, tick);
            return true;
        });
        if (finished) {
            sequence.Stop();
            run.finishedOn = tick;
            return run;
        }
    }
    return run;
}

struct SequenceCase {
    const char* name;
    const char* blocks;
    std::vector<float> endTimes;
    std::vector<std::pair<std::string, int>> entered;
    int finishedOn;
};

const SequenceCase kCases[] = {
    // A zero-length block is current for exactly the one tick after the block before it ends, and
    // its entry action runs on that tick.
    {"LengthsTwoZeroOne",
     R"([{"Length": 2, "BlockName": "A"}, {"Length": 0, "BlockName": "B"}, {"Length": 1, "BlockName": "C"}])",
     {2.0f, 2.0f, 3.0f},
     {{"A", 1}, {"B", 65}, {"C", 66}},
     97},
    // First without "Length": removed by the first advance, before it could act.
    {"MissingLengthFirst", R"([{"BlockName": "A"}, {"Length": 1, "BlockName": "B"}])", {0.0f, 1.0f}, {{"B", 1}}, 33},
    // Later without "Length": current for one tick; the block after it keeps its whole length.
    {"MissingLengthLater",
     R"([{"Length": 1, "BlockName": "A"}, {"BlockName": "B"}, {"Length": 2, "BlockName": "C"}])",
     {1.0f, 1.0f, 3.0f},
     {{"A", 1}, {"B", 33}, {"C", 34}},
     97},
    // A "Length" that is no number counts as missing.
    {"LengthNotANumber",
     R"([{"Length": 1, "BlockName": "A"}, {"Length": "2", "BlockName": "B"}, {"Length": 1, "BlockName": "C"}])",
     {1.0f, 1.0f, 2.0f},
     {{"A", 1}, {"B", 33}, {"C", 34}},
     65},
    // Blocks shorter than a frame end one per tick.
    {"OneBlockEndsPerTick",
     R"([{"Length": 0.015625, "BlockName": "A"}, {"Length": 0.015625, "BlockName": "B"},
         {"Length": 0.015625, "BlockName": "C"}])",
     {0.015625f, 0.03125f, 0.046875f},
     {{"B", 1}, {"C", 2}},
     3},
    // Elements that are not objects are skipped; a name the owner does not know only takes its time.
    {"SkipsNonObjectsAndUnknownNames",
     R"([3, {"Length": 1, "BlockName": "Unknown"}, "x", {"Length": 0.5, "BlockName": "A"}])",
     {1.0f, 1.5f},
     {{"A", 33}},
     49},
    {"EmptyArrayFinishesOnTheFirstTick", "[]", {}, {}, 1},
    {"NoArrayFinishesOnTheFirstTick", R"({"Length": 2})", {}, {}, 1},
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class BlockSequenceCases : public ::testing::TestWithParam<SequenceCase> {};

} // namespace

TEST_P(BlockSequenceCases, EndTimesEntriesAndFinish) {
    const SequenceCase& c = GetParam();
    TickClock clock;
    BlockSequence sequence = FromText(c.blocks);
    std::vector<float> endTimes;
    for (const BlockSequence::Block& block : sequence.Blocks()) {
        endTimes.push_back(block.mEndTime);
        EXPECT_FALSE(block.mEntered);
    }
    EXPECT_EQ(endTimes, c.endTimes);
    const Timeline run = RunToEnd(sequence, clock);
    EXPECT_EQ(run.entered, c.entered);
    EXPECT_EQ(run.finishedOn, c.finishedOn);
    EXPECT_FALSE(sequence.Running());
}

INSTANTIATE_TEST_SUITE_P(Table, BlockSequenceCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockSequence, StartsOverWithEveryBlockUnenteredAfterItsOwnerStopsIt) {
    TickClock clock;
    BlockSequence sequence = FromText(R"([{"Length": 1, "BlockName": "A"}, {"Length": 0.5, "BlockName": "B"}])");
    const Timeline first = RunToEnd(sequence, clock);
    const Timeline second = RunToEnd(sequence, clock);
    const std::vector<std::pair<std::string, int>> entries = {{"A", 1}, {"B", 33}};
    EXPECT_EQ(first.entered, entries);
    EXPECT_EQ(second.entered, entries);
    EXPECT_EQ(second.finishedOn, 49);
}

TEST(BlockSequence, ACopyCarriesTheProgressAndTheEnteredFlags) {
    TickClock clock;
    BlockSequence sequence = FromText(
        R"([{"Length": 1, "BlockName": "A"}, {"Length": 1, "BlockName": "B"}, {"Length": 1, "BlockName": "C"}])");
    for (int tick = 0; tick < 33; ++tick) {
        clock.Tick();
        sequence.Step([](const std::string&) { return true; });
    }
    // On tick 33 "A" ended and "B" was entered.
    BlockSequence copy = sequence;
    EXPECT_TRUE(copy.Running());
    EXPECT_FLOAT_EQ(copy.Elapsed(), 33.0f / 32.0f);
    EXPECT_EQ(copy.PendingCount(), 2u);
    EXPECT_EQ(copy.CurrentBlockName(), "B");
    EXPECT_TRUE(copy.IsCurrentBlockEntered());
    // Clearing drops what is pending: the copy counts as finished, the original runs on.
    copy.Clear();
    EXPECT_TRUE(copy.IsFinished());
    EXPECT_FALSE(sequence.IsFinished());
}

TEST(BlockSequence, ReadingSomethingElseThanAnArrayKeepsTheBlocks) {
    BlockSequence sequence = FromText(R"([{"Length": 1, "BlockName": "A"}])");
    rapidjson::Document other;
    other.Parse(R"({"BlockName": "B"})");
    sequence.Read(other);
    ASSERT_EQ(sequence.Blocks().size(), 1u);
    EXPECT_EQ(sequence.Blocks()[0].mName, "A");
    EXPECT_FALSE(sequence.Running());
    EXPECT_FALSE(sequence.IsFinished());
}
