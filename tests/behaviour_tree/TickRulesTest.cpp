/*
 * Pins down what composites, decorators and timers return from Tick, what they store in mStatus
 * and which probes they reach, tick by tick. Cases() holds the table; its test builds each tree
 * from JSON text and plays the listed frames on that one tree, so resume marks and timers carry
 * over from frame to frame. The other tests cover Reset, child entries that the reader skips, and
 * RemoveChild. A tree made by Build is released with Destroy, and a child taken out of its parent
 * has to be destroyed separately.
 */
#include <gtest/gtest.h>

#include "BtTestNodes.h"
#include "behaviour_tree/Decorator_DelayTimer.h"
#include "behaviour_tree/Leaf_Timer.h"

using namespace bttest;

namespace {

// The numbers in the probes' scripts are these statuses: 0 None, 1 Running, 2 Failure, 3 Success.
// A probe takes the next number on each of its ticks and repeats the last one once the script is
// used up, so "[1, 2]" runs once and then keeps failing.
constexpr BranchStatus N = BranchStatus::None;
constexpr BranchStatus R = BranchStatus::Running;
constexpr BranchStatus F = BranchStatus::Failure;
constexpr BranchStatus S = BranchStatus::Success;

// The returned and stored statuses are listed apart because a node may return one without storing
// it. The succeeder over "[3, 2]" returns Failure on its second tick while mStatus still holds the
// Success of the first. In `ticked` the ids stand in call order, and an empty string means that no
// probe was reached.
struct Frame {
    BranchStatus returned;
    BranchStatus stored;
    const char* ticked; // the probes ticked in that frame
};

// Cloning matters for timers: a timer read from a file is ready on its first tick, while its clone
// starts by waiting out the delay.
struct Case {
    const char* name;
    std::string tree;
    bool clone; // tick a clone of the tree read from the description
    std::vector<Frame> frames;
};

// The clock runs at 1/32 s per frame, so a delay of 0.125 s lasts four frames.
const std::string kDelay = R"("Delay": 0.125)";

// In the first row, tick 1 has a fail and b run, so the selector returns Running. Tick 2 starts at
// b, which now fails, and goes on to c. Tick 3 starts at a again, since the resume mark is used
// up. For the delay timers, a wait of 0.125 s takes four Running ticks: read from a file, the
// child is reached on tick 1, ticks 2 to 5 wait, and tick 6 reaches it again. The clone waits on
// ticks 1 to 4 and reaches the child on tick 5.
std::vector<Case> Cases() {
    return {
        {"selector resumes at its running child and ticks later ones normally",
         Composite("SelectorBranch", {P("a", "[2]"), P("b", "[1, 2]"), P("c", "[3]")}),
         false,
         {{R, R, "a b"}, {S, S, "b c"}, {S, S, "a b c"}}},
        {"selector passes over children with any status from Failure up, compared unsigned",
         Composite("SelectorBranch", {P("a", "[7]"), P("z", "[-1]"), P("b", "[1, 2]"), P("c", "[3]")}),
         false,
         {{R, R, "a z b"}, {S, S, "b c"}}},
        {"selector whose children all fail",
         Composite("SelectorBranch", {P("a", "[2]"), P("b", "[2]")}),
         false,
         {{F, F, "a b"}}},
        {"empty selector fails", Composite("SelectorBranch", {}), false, {{F, F, ""}}},
        {"sequence resumes at its running child, then ends without a resume mark",
         Composite("SequenceBranch", {P("a", "[3]"), P("b", "[1, 3]")}),
         false,
         {{R, R, "a b"}, {S, S, "b"}, {S, S, "a b"}}},
        {"sequence child reporting None ends the sequence with Success",
         Composite("SequenceBranch", {P("a", "[3]"), P("b", "[0]"), P("c", "[3]")}),
         false,
         {{S, S, "a b"}}},
        {"sequence stops at a failing child",
         Composite("SequenceBranch", {P("a", "[3]"), P("b", "[2]"), P("c", "[3]")}),
         false,
         {{F, F, "a b"}}},
        {"sequence child reporting None after a resume ends it with Success",
         Composite("SequenceBranch", {P("a", "[3]"), P("b", "[1, 0]")}),
         false,
         {{R, R, "a b"}, {S, S, "b"}}},
        {"empty sequence succeeds", Composite("SequenceBranch", {}), false, {{S, S, ""}}},
        {"succeeder turns a running child into Success",
         Decorator("Succeeder", "a", "[1]"),
         false,
         {{S, S, "a"}, {S, S, "a"}}},
        {"succeeder passes Failure up without storing it",
         Decorator("Succeeder", "a", "[3, 2]"),
         false,
         {{S, S, "a"}, {F, S, "a"}}},
        {"succeeder without a child succeeds", Decorator("Succeeder", ""), false, {{S, S, ""}}},
        {"succeed-on-fail turns Failure into Success", Decorator("SucceedOnFail", "a", "[2]"), false, {{S, S, "a"}}},
        {"succeed-on-fail keeps a running child running", Decorator("SucceedOnFail", "a", "[1]"), false, {{R, R, "a"}}},
        {"succeed-on-fail without a child succeeds", Decorator("SucceedOnFail", ""), false, {{S, S, ""}}},
        {"delay timer read from a file reaches its child on ticks 1, 6, 11",
         Decorator("Decorator_DelayTimer", "a", "[3]", kDelay),
         false,
         {{S, S, "a"},
          {R, R, ""},
          {R, R, ""},
          {R, R, ""},
          {R, R, ""},
          {S, S, "a"},
          {R, R, ""},
          {R, R, ""},
          {R, R, ""},
          {R, R, ""},
          {S, S, "a"}}},
        {"cloned delay timer waits first and reaches its child on tick 5",
         Decorator("Decorator_DelayTimer", "a", "[3]", kDelay),
         true,
         {{R, R, ""}, {R, R, ""}, {R, R, ""}, {R, R, ""}, {S, S, "a"}, {R, R, ""}}},
        {"delay timer without reset when done reaches its child every tick",
         Decorator("Decorator_DelayTimer", "a", "[3]", kDelay + R"(, "ResetWhenDone": false)"),
         false,
         {{S, S, "a"}, {S, S, "a"}, {S, S, "a"}}},
        {"only a literal true keeps the reset on",
         Decorator("Decorator_DelayTimer", "a", "[3]", kDelay + R"(, "ResetWhenDone": 1)"),
         false,
         {{S, S, "a"}, {S, S, "a"}}},
        {"delay timer does not wait while its child runs",
         Decorator("Decorator_DelayTimer", "a", "[1, 1, 2]", kDelay),
         false,
         {{R, R, "a"}, {R, R, "a"}, {F, F, "a"}, {R, R, ""}}},
        {"delay timer without a child fails where the child would run",
         Decorator("Decorator_DelayTimer", "", "[]", kDelay),
         false,
         {{F, F, ""}, {R, R, ""}, {R, R, ""}, {R, R, ""}, {R, R, ""}, {F, F, ""}}},
        {"leaf timer read from a file succeeds first, then runs for its delay",
         R"({"branchType": "Leaf_Timer", "Leaf_Timer": {"Delay": 0.125}})",
         false,
         {{S, S, ""}, {R, R, ""}, {R, R, ""}, {R, R, ""}, {R, R, ""}, {S, S, ""}}},
        {"cloned leaf timer runs for its delay first",
         R"({"branchType": "Leaf_Timer", "Leaf_Timer": {"Delay": 0.125}})",
         true,
         {{R, R, ""}, {R, R, ""}, {R, R, ""}, {R, R, ""}, {S, S, ""}}},
        {"leaf timer without a delay succeeds every tick",
         R"({"branchType": "Leaf_Timer"})",
         false,
         {{S, S, ""}, {S, S, ""}}},
    };
}

} // namespace

TEST(TickRules, TableOfCompositeDecoratorAndTimerResults) {
    BtWorld world;
    for (const Case& c : Cases()) {
        Branch* root = Build(c.tree);
        ASSERT_NE(root, nullptr) << c.name;
        if (c.clone) {
            // The source is destroyed before the copy is ticked, so the copy has to own its nodes;
            // one shared with the source would already be gone.
            Branch* copy = root->Clone();
            Destroy(root);
            root = copy;
            ASSERT_NE(root, nullptr) << c.name;
        }
        // The log outlives each tree, so ids left over from an earlier case would show up in this
        // one's first frame.
        CallLog().clear();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // The clock moves on before each tick. Without the step the timers would see no time
            // pass and the waiting rows could not end.
            BtWorld::Step();
            const BranchStatus returned = root->Tick();
            EXPECT_EQ(returned, c.frames[i].returned) << c.name << ", tick " << i + 1;
            EXPECT_EQ(root->mStatus, c.frames[i].stored) << c.name << ", tick " << i + 1;
            EXPECT_EQ(Ticked(), c.frames[i].ticked) << c.name << ", tick " << i + 1;
        }
        Destroy(root);
    }
}

TEST(TickRules, ResetClearsStatusesButKeepsTimersAndResumeMarks) {
    BtWorld world;
    Branch* root = Build(Composite(
        "SequenceBranch", {P("a", "[3]"), P("b", "[1]"), Decorator("Decorator_DelayTimer", "c", "[3]", kDelay)}));
    ASSERT_NE(root, nullptr);
    auto& children = *root->GetChildren();
    auto* timer = dynamic_cast<Decorator_DelayTimer*>(children[2]);
    ASSERT_NE(timer, nullptr);
    // The sequence stops at the running b, so the tick below does not reach this timer. A changed
    // value after Reset could then only come from Reset itself. 0.5 is exact in a float, which
    // makes the plain comparison valid.
    timer->mTimer = 0.5f;
    BtWorld::Step();
    EXPECT_EQ(root->Tick(), R);
    root->Reset();
    EXPECT_EQ(root->mStatus, N);
    for (Branch* child : children)
        EXPECT_EQ(child->mStatus, N);
    EXPECT_EQ(timer->mTimer, 0.5f);
    // The mark was set when b returned Running, and clearing the statuses must leave it alone.
    EXPECT_TRUE(dynamic_cast<SequenceBranch*>(root)->mResume);
    Destroy(root);

    // With no children, Reset has only the selector itself to clear. The tick before it stores
    // Failure, so the None checked below really comes from Reset.
    Branch* empty = Build(Composite("SelectorBranch", {}));
    empty->Tick();
    empty->Reset();
    EXPECT_EQ(empty->mStatus, N);
    Destroy(empty);
}

TEST(TickRules, UnusableChildEntriesAreSkipped) {
    BtWorld world;
    // The skipped entries are, in order: a number, an object without a "branchType", a type that
    // is not a string, an unregistered type, and "probe", which fails because type names are
    // case-sensitive. Only the last entry becomes a child.
    Branch* root = Build(R"({"branchType": "SelectorBranch", "SelectorBranch": [
        12, {"Probe": {"id": "x"}}, {"branchType": 5}, {"branchType": "Nope", "Nope": {}},
        {"branchType": "probe"}, {"branchType": "Probe", "Probe": {"id": "kept"}}]})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildren()->size(), 1u);
    Branch* child = root->GetChildren()->front();
    EXPECT_EQ(dynamic_cast<Probe*>(child)->id, "kept");
    EXPECT_EQ(child->mParent, root);
    Destroy(root);

    // A child entry without its data member keeps its defaults; a composite whose data is not an
    // array, and a decorator whose "branchType" is not a string, get no children.
    Branch* bare = Build(R"({"branchType": "SequenceBranch", "SequenceBranch": [{"branchType": "Leaf_Timer"}]})");
    ASSERT_EQ(bare->GetChildren()->size(), 1u);
    EXPECT_EQ(dynamic_cast<Leaf_Timer*>(bare->GetChildren()->front())->mDelay, 0.0f);
    Destroy(bare);
    // The data object here would be a valid child entry on its own, yet a composite takes children
    // only from an array.
    Branch* notArray = Build(R"({"branchType": "SequenceBranch", "SequenceBranch": {"branchType": "Probe"}})");
    EXPECT_TRUE(notArray->GetChildren()->empty());
    Destroy(notArray);
    Branch* noChild = Build(R"({"branchType": "Succeeder", "Succeeder": {"branchType": ["Probe"]}})");
    EXPECT_EQ(noChild->GetChild(), nullptr);
    Destroy(noChild);
}

TEST(TickRules, RemoveChildTakesOutOnlyTheFirstEntry) {
    BtWorld world;
    Branch* root = Build(Composite("SequenceBranch", {P("a"), P("b")}));
    // This refers to the root's own list, so the checks below see each change directly. It must
    // not be used after the root is destroyed.
    auto& children = *root->GetChildren();
    Branch* a = children[0];
    Branch* b = children[1];
    // AddChild does not look for duplicates, so the same pointer can be held twice and each
    // RemoveChild takes out one entry, from the front.
    root->AddChild(a); // now a, b, a
    root->RemoveChild(a);
    EXPECT_EQ(children, (std::vector<Branch*>{b, a}));
    root->RemoveChild(a);
    root->RemoveChild(a); // no longer held: nothing happens
    EXPECT_EQ(children, (std::vector<Branch*>{b}));
    // RemoveChild only lets go of the pointer and does not delete the node. The root now holds
    // just b, so a has to be destroyed here.
    Destroy(a);
    Destroy(root);

    Branch* decorator = Build(Decorator("Succeeder", "c"));
    Branch* c = decorator->GetChild();
    decorator->RemoveChild(b); // not its child
    EXPECT_EQ(decorator->GetChild(), c);
    decorator->RemoveChild(c);
    EXPECT_EQ(decorator->GetChild(), nullptr);
    Destroy(c);
    Destroy(decorator);
}
