/*
 * Exercises the BehaviourTree component from reading its description to freeing its nodes. The
 * fixture gives each test a new temporary folder, engine registry and store; a test writes
 * descriptions as JSON, Spawn makes a component that reads one, and Frame moves the clock and then
 * the store on by one step. Probe leaves record what is done to them in one log shared by the
 * whole process, so a test empties it before the steps it checks. Failures to load are checked by
 * their exact log text as well as by the missing root.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BtTestNodes.h"
#include "behaviour_tree/BranchContext.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Entity.h"
#include "ecs/Transform.h"
#include "ecs/QWComponentFactory.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace bttest;

namespace {

// A leaf that needs its entity's Transform: it reads the x position, or notes once that there is
// none and succeeds.
struct NeedsTransform : Branch {
    // Starts at -1, so a test can tell a node that never found a Transform from one that read
    // position 0.
    float seenX = -1.0f;
    // Belongs to the node, so the one-time limit holds per node: Tick calls Report on every tick
    // without a Transform, and only the first may print.
    MissingNote missing;
    void Init() override {}
    BranchStatus Tick() override {
        Transform* transform = BranchContext::ComponentOf<Transform>(*this);
        if (transform == nullptr) {
            missing.Report(*this, "Transform");
            return mStatus = BranchStatus::Success;
        }
        seenX = transform->Translation().x;
        // Running here and Success above let a test tell from mStatus which way the tick went.
        return mStatus = BranchStatus::Running;
    }
    // Init subscribes to nothing, so there is nothing to undo.
    void Shutdown() override {}
    std::string_view GetName() const override { return "NeedsTransform"; }
};

// A temporary working folder with the trees folder, the branch factory with the probes, and a
// component factory in the engine registry.
struct TreeWorld : ::testing::Test {
    // The members below are complete before this body runs, so the shipped node types and the
    // probes are already registered and the folder exists when Guard is written.
    TreeWorld() {
        world.factory.Register("NeedsTransform", [] { return static_cast<Branch*>(new NeedsTransform()); });
        components.Init();
        // Results are BranchStatus numbers: 1 is Running, 2 Failure, 3 Success. In Guard, a
        // succeeds and b then stays Running, so the first tick visits "a b" and later ones resume
        // at b.
        Tree("Guard", Composite("SequenceBranch", {P("a", "[3]"), P("b", "[1]")}));
    }

    // Writes one description where the component looks for it. The folder's spelling has to match
    // the "./Data/BehaviouTrees/" path in the expected log lines, so it can't be corrected here
    // alone.
    void Tree(const std::string& name, const std::string& text) {
        dir.Write("Data/BehaviouTrees/" + name + ".json", text);
    }

    // A live entity with a BehaviourTree read from `json`.
    BehaviourTree& Spawn(const std::string& json) {
        const unsigned id = ecs.EManager().Create();
        ecs.EManager().Add(id, "Entity" + std::to_string(id), "BehaviourTree");
        BehaviourTree& tree = ecs.AddComponent<BehaviourTree>(id);
        rapidjson::Document doc = Parse(json);
        // Stops after Read and leaves Init to the test, so the state between the two can be
        // checked.
        tree.Read(doc);
        return tree;
    }

    // One frame of the clock and of the store.
    void Frame() {
        // The clock moves first, so the update sees a frame of 1/32 s.
        BtWorld::Step();
        ecs.Update();
    }

    // Declared first and so destroyed last: the node factory and the engine registry outlive the
    // store and the trees in it.
    BtWorld world;
    QWComponentFactory& components = world.engine.Add<QWComponentFactory>();
    qwtest::TempDir dir;
    // Built from the path of dir, so it must follow dir; being destroyed before it, it also ends
    // while the folder object still exists.
    qwtest::ScopedCwd cwd{dir.Path()};
    ECS ecs;
};

// The text the component saves for itself, copied out before the buffer goes.
std::string WriteText(const BehaviourTree& tree) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    tree.Write(writer);
    return buffer.GetString();
}

// Lists the tree level by level, using the result as its own work list. The loop goes by index
// because adding to the vector can move its storage and would break an iterator. The root must not
// be null.
std::vector<Branch*> Nodes(Branch* root) {
    std::vector<Branch*> out{root};
    for (size_t i = 0; i < out.size(); ++i) {
        if (Branch* child = out[i]->GetChild())
            out.push_back(child);
        if (auto* children = out[i]->GetChildren())
            out.insert(out.end(), children->begin(), children->end());
    }
    return out;
}

} // namespace

// Reading alone builds the nodes but gives them no blackboard; Init or an update does that. A
// composite without a list under its own type name is still valid and has no children.
TEST_F(TreeWorld, ReadsTheNamedFileFromTheTreesFolder) {
    BehaviourTree& tree = Spawn(R"({"type": "BehaviourTree", "filename": "Guard"})");
    EXPECT_EQ(tree.GetFilename(), "Guard");
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetRoot()->GetName(), "SequenceBranch");
    EXPECT_EQ(tree.GetRoot()->GetChildren()->size(), 2u);
    EXPECT_EQ(tree.GetRoot()->mBlackboard, nullptr);

    Tree("Bare", R"({"branchType": "SelectorBranch", "other": 1})");
    BehaviourTree& bare = Spawn(R"({"filename": "Bare"})");
    ASSERT_NE(bare.GetRoot(), nullptr);
    EXPECT_TRUE(bare.GetRoot()->GetChildren()->empty());

    // Another tree loaded the inspector's way: a new name, Shutdown, then Read with a null value.
    bare.SetFilename("Guard");
    // Shutdown has to come first to drop the old root. The null value then carries no "filename",
    // so Read keeps the name set above and loads Guard.
    bare.Shutdown();
    EXPECT_EQ(bare.GetRoot(), nullptr);
    rapidjson::Value none;
    bare.Read(none);
    ASSERT_NE(bare.GetRoot(), nullptr);
    EXPECT_EQ(bare.GetRoot()->GetName(), "SequenceBranch");
}

TEST_F(TreeWorld, UnusableTreeFilesLeaveNoTreeWithOneLineAndUpdateDoesNothing) {
    struct Bad {
        const char* file;
        const char* text; // null: no file at all
        const char* line; // the one line, after "./Data/BehaviouTrees/" + file + ".json"
    };
    // Where the expected text is just ": ", a reason must follow the path but its wording is left
    // to the parser. For Missing only the path is required.
    const Bad kBad[] = {
        {"Missing", nullptr, ""},
        {"Unregistered", R"({"branchType": "Nope", "Nope": []})", ": unknown node type \"Nope\" at the root; left out"},
        {"Misspelt", R"({"branchType": "Leaf_timer", "Leaf_timer": {}})",
         ": unknown node type \"Leaf_timer\" at the root; left out"},
        {"TopArray", R"([{"branchType": "SelectorBranch"}])",
         ": a node that is not a JSON object at the root; left out"},
        {"NoType", R"({"SelectorBranch": []})", ": a node without a \"branchType\" name at the root; left out"},
        {"NumberType", R"({"branchType": 3})", ": a node without a \"branchType\" name at the root; left out"},
        {"Broken", R"({"branchType": "SelectorBranch", )", ": "},
        {"Empty", "", ": "},
        {"Deep", nullptr, ": "}, // written below: too deep to parse without exhausting the stack
    };
    // Written ahead of the loop, which skips entries with null text. Missing is skipped too, but
    // has no file at all.
    Tree("Deep", std::string(100000, '[') + std::string(100000, ']'));
    for (const Bad& bad : kBad) {
        SCOPED_TRACE(bad.file);
        if (bad.text != nullptr)
            Tree(bad.file, bad.text);
        // A new capture for each entry, covering Read, Init and one frame, so the count below also
        // shows that a component without a tree adds no lines later.
        qwtest::LogCapture logCapture;
        BehaviourTree& tree = Spawn(std::string(R"({"filename": ")") + bad.file + "\"}");
        tree.Init();
        Frame();
        const std::string out = logCapture.Take();
        const std::string path = std::string("./Data/BehaviouTrees/") + bad.file + ".json";
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find(path + bad.line), std::string::npos) << out;
        EXPECT_EQ(tree.GetRoot(), nullptr);
        // Init links the component's own blackboard back to it even without a tree, while
        // GetBlackboard gives null when there is no root.
        EXPECT_EQ(tree.GetBTBlackboard().mTree, &tree);
        EXPECT_EQ(tree.GetBlackboard(), nullptr);
        EXPECT_EQ(tree.GetFilename(), bad.file);
    }
    // Without "filename" a new component tries the empty name, which names no file.
    BehaviourTree& unnamed = Spawn(R"({"type": "BehaviourTree", "filename": 7})");
    EXPECT_EQ(unnamed.GetFilename(), "");
    EXPECT_EQ(unnamed.GetRoot(), nullptr);
}

// A node of an unknown or misspelt type inside a tree is left out with one line naming the file,
// the type and where it stands; the rest of the tree is read and runs.
TEST_F(TreeWorld, AnUnknownNodeInsideATreeIsNamedWithItsPlace) {
    // The place in a message is the path from the root, with a child index at each level.
    // Leaf_timer stands after probe a in the first child of the selector, which gives "child 0
    // SequenceBranch, child 1".
    Tree("Patrol",
         Composite("SelectorBranch",
                   {Composite("SequenceBranch",
                              {P("a", "[3]"), R"({"branchType": "Leaf_timer", "Leaf_timer": {}})", P("b", "[1]")}),
                    R"({"branchType": "SucceederBranch"})"}));
    qwtest::LogCapture logCapture;
    BehaviourTree& tree = Spawn(R"({"filename": "Patrol"})");
    const std::string out = logCapture.Take();
    EXPECT_EQ(out,
              "Behaviour tree ./Data/BehaviouTrees/Patrol.json: unknown node type \"Leaf_timer\" at SelectorBranch, "
              "child 0 SequenceBranch, child 1; left out\n"
              "Behaviour tree ./Data/BehaviouTrees/Patrol.json: unknown node type \"SucceederBranch\" at "
              "SelectorBranch, child 1; left out\n");
    ASSERT_NE(tree.GetRoot(), nullptr);
    // The sequence keeps its place although its second child was dropped; it still holds a and b.
    ASSERT_EQ(tree.GetRoot()->GetChildren()->size(), 1u);
    Branch* sequence = tree.GetRoot()->GetChildren()->front();
    EXPECT_EQ(sequence->GetName(), "SequenceBranch");
    EXPECT_EQ(sequence->GetChildren()->size(), 2u);
}

TEST_F(TreeWorld, FileNamesThatLeaveTheTreesFolderAreRefusedWithOneLine) {
    // Both targets exist and are valid, so a missing root can only come from the name being
    // refused, not from a failed read.
    dir.Write("Data/Escape.json", Composite("SelectorBranch", {}));
    dir.Write("Data/BehaviouTrees/sub/Nested.json", Composite("SelectorBranch", {}));
    // The backslashes are unescaped twice, by C++ and by JSON: four in the source become two in
    // the description and one in the name.
    for (const char* name : {"../Escape", "sub/Nested", "sub\\\\Nested", ".."}) {
        qwtest::LogCapture logCapture;
        BehaviourTree& tree = Spawn(std::string(R"({"filename": ")") + name + "\"}");
        const std::string out = logCapture.Take();
        EXPECT_EQ(tree.GetRoot(), nullptr) << name;
        EXPECT_EQ(out, "Behaviour tree file name rejected: " + tree.GetFilename() + "\n") << name;
    }
}

// The second Init on the same component must not reach the probes, or they would subscribe to the
// restart event twice. The copy has its own nodes and does not inherit the initialised state.
TEST_F(TreeWorld, InitRunsOnceAndACopyInitialisesItsOwnTree) {
    BehaviourTree& tree = Spawn(R"({"filename": "Guard"})");
    CallLog().clear();
    tree.Init();
    tree.Init();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"init:a", "init:b"}));
    EXPECT_EQ(tree.GetBTBlackboard().mTree, &tree);
    for (Branch* node : Nodes(tree.GetRoot()))
        EXPECT_EQ(node->mBlackboard, &tree.GetBTBlackboard());

    CallLog().clear();
    BehaviourTree copy(tree);
    // A copied link would point at the source component, so it stays null until the copy's own
    // Init.
    EXPECT_EQ(copy.GetBTBlackboard().mTree, nullptr);
    copy.Init();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"init:a", "init:b"}));
    EXPECT_EQ(copy.GetRoot()->mBlackboard, &copy.GetBTBlackboard());
    // The copy is a local outside the store, so the test shuts it down itself, which takes its
    // probes off the restart event.
    copy.Shutdown();
}

// A frozen clock stops the ticking but not the handing down of the blackboard. Ticked empties the
// log on each call, so each expectation covers just the frames since the previous one.
TEST_F(TreeWorld, UpdateHandsDownTheBlackboardAndTicksOnlyWhileTheClockRuns) {
    BehaviourTree& tree = Spawn(R"({"filename": "Guard"})");
    Time::Freeze();
    CallLog().clear();
    Frame();
    EXPECT_EQ(Ticked(), "");
    for (Branch* node : Nodes(tree.GetRoot())) {
        EXPECT_EQ(node->mBlackboard, &tree.GetBTBlackboard());
        EXPECT_EQ(node->mStatus, BranchStatus::None);
    }
    Time::Unfreeze();
    Frame();
    EXPECT_EQ(Ticked(), "a b");
    EXPECT_EQ(tree.GetRoot()->mStatus, BranchStatus::Running);
    // The sequence resumes at its running child, so a is not ticked again.
    Frame();
    EXPECT_EQ(Ticked(), "b");
}

// The name is written even when no tree could be loaded, so saving doesn't lose a broken
// reference. The quotes in it must survive both escaping and parsing.
TEST_F(TreeWorld, WriteGivesTypeThenFilenameOnly) {
    BehaviourTree& tree = Spawn(R"({"filename": "Guard"})");
    BehaviourTree& none = Spawn(R"({"filename": "Missing \"one\""})");
    rapidjson::Document written = Parse(WriteText(tree));
    ASSERT_TRUE(written.IsObject());
    ASSERT_EQ(written.MemberCount(), 2u);
    auto member = written.MemberBegin();
    EXPECT_STREQ(member->name.GetString(), "type");
    EXPECT_STREQ(member->value.GetString(), "BehaviourTree");
    ++member;
    EXPECT_STREQ(member->name.GetString(), "filename");
    EXPECT_STREQ(member->value.GetString(), "Guard");
    rapidjson::Document treeless = Parse(WriteText(none));
    EXPECT_EQ(treeless.MemberCount(), 2u);
    EXPECT_STREQ(treeless["filename"].GetString(), "Missing \"one\"");
}

// A source without a root leaves the target's nodes in place, so the name and the tree can differ
// afterwards. Equality holds here although only one side has a tree.
TEST_F(TreeWorld, AssigningATreelessComponentCopiesTheNameOnly) {
    BehaviourTree& target = Spawn(R"({"filename": "Guard"})");
    Branch* held = target.GetRoot();
    BehaviourTree treeless(0);
    treeless.SetFilename("Other");
    target = treeless;
    EXPECT_EQ(target.GetRoot(), held);
    EXPECT_EQ(target.GetFilename(), "Other");
    EXPECT_TRUE(target == treeless);
    EXPECT_FALSE(target == BehaviourTree(0));
}

TEST_F(TreeWorld, EntitiesClonedFromOneArchetypeTickSeparateTrees) {
    dir.Write("Data/Objects/Guard.json",
              R"({"components": [{"type": "BehaviourTree", "filename": "Guard"}, {"type": "Transform"}]})");
    ECSArchetype archetypes;
    qwtest::LogCapture logCapture;
    Entity first(ecs.EManager().Create(), "First", &ecs);
    first.Read(&ecs, &archetypes, "Guard");
    Entity second(ecs.EManager().Create(), "Second", &ecs);
    second.Read(&ecs, &archetypes, "Guard");
    // Drops whatever reading the archetype and the entities logged; this test is not about those
    // lines.
    logCapture.Take();
    ecs.Init();

    auto* trees = ecs.FindComponentManager<BehaviourTree>();
    BehaviourTree* one = trees->Find(first.ID());
    BehaviourTree* two = trees->Find(second.ID());
    ASSERT_TRUE(one != nullptr && two != nullptr);
    ASSERT_TRUE(one->GetRoot() != nullptr && two->GetRoot() != nullptr);
    EXPECT_NE(one->GetRoot(), two->GetRoot());
    EXPECT_EQ(one->GetBTBlackboard().mTree, one);
    EXPECT_EQ(two->GetBTBlackboard().mTree, two);

    // The archetype's own tree never ticks; after one frame each live tree has run its own probes.
    Frame();
    // Child 1 is b, which stays Running and is ticked in every frame its tree runs. Child a would
    // stay at one tick and show nothing.
    auto* b1 = dynamic_cast<Probe*>((*one->GetRoot()->GetChildren())[1]);
    auto* b2 = dynamic_cast<Probe*>((*two->GetRoot()->GetChildren())[1]);
    EXPECT_EQ(b1->ticks, 1);
    EXPECT_EQ(b2->ticks, 1);
    // A frame in which only the first entity is active leaves the second tree's statuses alone.
    ecs.SetEntityState(second.ID(), false);
    // A marker: b always returns Running, so Success survives only if the second tree isn't
    // ticked.
    b2->mStatus = BranchStatus::Success;
    Frame();
    EXPECT_EQ(b1->ticks, 2);
    EXPECT_EQ(b2->ticks, 1);
    EXPECT_EQ(b2->mStatus, BranchStatus::Success);
    EXPECT_EQ(b1->mStatus, BranchStatus::Running);
    BehaviourTree* archetypeTree =
        archetypes.FindComponentManager<BehaviourTree>()->Find(archetypes.TemplateId("Guard"));
    ASSERT_NE(archetypeTree, nullptr);
    EXPECT_EQ(dynamic_cast<Probe*>((*archetypeTree->GetRoot()->GetChildren())[1])->ticks, 0);
    ecs.Shutdown();
}

// The restart event holds raw pointers to probes. Any probe freed while still subscribed would be
// called through a dangling pointer by the next Invoke.
TEST_F(TreeWorld, ReplacedTreesUnsubscribeBeforeTheyAreFreed) {
    Tree("Other", Composite("SelectorBranch", {P("x")}));
    BehaviourTree& tree = Spawn(R"({"filename": "Guard"})");
    tree.Init();
    ASSERT_TRUE(EventList::RestartMainGameEvent().HasCallback("ResetProbe"));

    // Read another tree into it: the old nodes leave the restart event before they are freed.
    CallLog().clear();
    rapidjson::Document other = Parse(R"({"filename": "Other"})");
    tree.Read(other);
    // Each child is shut down and freed before the next one is touched. No "init:x" appears,
    // because Read does not initialise the new tree.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"shutdown:a", "delete:a", "shutdown:b", "delete:b"}));
    EventList::RestartMainGameEvent().Invoke(0);
    // All probes subscribe under this one name, and the new tree's probe has not been initialised,
    // so false means that no old callback is left.
    EXPECT_FALSE(EventList::RestartMainGameEvent().HasCallback("ResetProbe"));

    // The same through assignment: a subscribed tree replaced by a clone of another.
    BehaviourTree& subscribed = Spawn(R"({"filename": "Guard"})");
    subscribed.Init();
    auto* a = dynamic_cast<Probe*>((*subscribed.GetRoot()->GetChildren())[0]);
    EventList::RestartMainGameEvent().Invoke(0);
    EXPECT_EQ(a->restarts, 1);
    // Frees the probe that a points to, so a is not read after this line.
    subscribed = tree;
    EventList::RestartMainGameEvent().Invoke(0);
    EXPECT_FALSE(EventList::RestartMainGameEvent().HasCallback("ResetProbe"));
    ecs.Shutdown();
}

TEST_F(TreeWorld, ClearUnitForgetsOnlyTheGivenUnit) {
    BehaviourTree& tree = Spawn(R"({"filename": "Guard"})");
    int one = 0;
    int two = 0;
    // The two ints only lend distinct addresses. Neither pointer may be followed, so ClearUnit has
    // to work by comparing them.
    auto* unit = reinterpret_cast<Component*>(&one);
    auto* other = reinterpret_cast<Component*>(&two);
    tree.GetBTBlackboard().mUnit = unit;
    tree.ClearUnit(other);
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, unit);
    tree.ClearUnit(unit);
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, nullptr);
}

TEST_F(TreeWorld, NodeMissingASiblingComponentSaysSoOnceAndCarriesOn) {
    Tree("Needs", R"({"branchType": "NeedsTransform"})");
    BehaviourTree& bare = Spawn(R"({"filename": "Needs"})");
    BehaviourTree& placed = Spawn(R"({"filename": "Needs"})");
    // Only the second entity gets a Transform, so one tree takes the missing path and the other
    // the normal one.
    ecs.AddComponent<Transform>(placed.ID()).Translation().x = 12.0f;
    ecs.Init();
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 3; ++i)
        Frame();
    // Comparing the whole output shows both that three frames gave one line and that the entity
    // with a Transform gave none.
    EXPECT_EQ(logCapture.Take(),
              "Behaviour tree: NeedsTransform on entity " + std::to_string(bare.ID()) + " has no Transform; skipped\n");
    EXPECT_EQ(bare.GetRoot()->mStatus, BranchStatus::Success);
    EXPECT_EQ(dynamic_cast<NeedsTransform*>(placed.GetRoot())->seenX, 12.0f);
}

// Nodes keep a raw pointer to their component's blackboard. If growth of the store moves the
// component, that pointer has to be renewed, which is why a frame runs before the check.
TEST_F(TreeWorld, TreesStayWithTheirComponentWhileTheStoreGrows) {
    BehaviourTree& first = Spawn(R"({"filename": "Guard"})");
    const unsigned id = first.ID();
    Frame();
    for (int i = 0; i < 300; ++i)
        Spawn(R"({"filename": "Missing"})");
    Frame();
    // Looked up again by id, so the test doesn't rely on the first reference surviving 300
    // additions.
    BehaviourTree* found = ecs.FindComponentManager<BehaviourTree>()->Find(id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetRoot()->mBlackboard, &found->GetBTBlackboard());
}
