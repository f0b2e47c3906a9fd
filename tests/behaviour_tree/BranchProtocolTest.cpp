/*
 * Checks the contract between the nodes of a tree: how a blackboard is handed down, what a clone
 * takes over, and in which order Init and Shutdown travel. Trees are built from JSON text while a
 * BtWorld holds the factory, and the probes' shared log gives the order of calls. Building and
 * cloning need that factory; shutting down and freeing do not, as the last test shows.
 */
#include <gtest/gtest.h>

#include "BtTestNodes.h"
#include "behaviour_tree/SelectorBranch.h"
#include "support/LogCapture.h"

using namespace bttest;

namespace {

// Every node of the tree, root first, depth first.
void Collect(Branch* node, std::vector<Branch*>& out) {
    // The node goes in before its children, so positions in the result follow the order of the
    // description. Tests rely on this when they pick a node by index.
    out.push_back(node);
    if (Branch* child = node->GetChild())
        Collect(child, out);
    if (auto* children = node->GetChildren())
        for (Branch* child : *children)
            Collect(child, out);
}

std::vector<Branch*> Nodes(Branch* root) {
    std::vector<Branch*> out;
    Collect(root, out);
    return out;
}

// Six nodes, listed by Collect as 0 the sequence, 1 the Succeeder, 2 probe a, 3 probe b, 4 the
// selector and 5 probe c.
const std::string kTree =
    Composite("SequenceBranch", {Decorator("Succeeder", "a"), P("b"), Composite("SelectorBranch", {P("c")})});

} // namespace

// SetBlackboard skips the node it is called on. To reach a whole tree, a caller sets mBlackboard
// on the root and then calls PropagateBlackboard.
TEST(BranchProtocol, SetBlackboardReachesTheNodesBelowPropagateHandsDownTheNodesOwn) {
    BtWorld world;
    Branch* root = Build(kTree);
    const std::vector<Branch*> nodes = Nodes(root);
    ASSERT_EQ(nodes.size(), 6u);
    Blackboard first;
    Blackboard second;

    root->SetBlackboard(nullptr);
    for (Branch* node : nodes)
        EXPECT_EQ(node->mBlackboard, nullptr);

    root->SetBlackboard(&first);
    EXPECT_EQ(root->mBlackboard, nullptr);
    for (size_t i = 1; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->mBlackboard, &first) << nodes[i]->GetName();

    root->mBlackboard = &second;
    root->PropagateBlackboard();
    for (Branch* node : nodes)
        EXPECT_EQ(node->mBlackboard, &second) << node->GetName();

    // A leaf has nobody to hand anything to.
    Branch* leaf = nodes[3];
    leaf->mBlackboard = &first;
    leaf->PropagateBlackboard();
    // Even a direct call leaves the leaf's own pointer alone, so it still holds the first board.
    leaf->SetBlackboard(&second);
    EXPECT_EQ(leaf->mBlackboard, &first);
    EXPECT_EQ(leaf->GetChild(), nullptr);
    EXPECT_EQ(leaf->GetChildren(), nullptr);
    Destroy(root);
}

TEST(BranchProtocol, CloneCopiesStatusesOrderAndParentsButNoResumeMarkOrBlackboard) {
    BtWorld world;
    // a fails and b stays Running, so after one tick the selector is Running and marked to resume
    // at b.
    Branch* source = Build(Composite("SelectorBranch", {P("a", "[2]"), P("b", "[1]")}));
    Blackboard board;
    // Set on the source so that the null pointers in the clone prove the board isn't copied.
    source->mBlackboard = &board;
    source->PropagateBlackboard();
    BtWorld::Step();
    ASSERT_EQ(source->Tick(), BranchStatus::Running);
    ASSERT_TRUE(dynamic_cast<SelectorBranch*>(source)->mResume);

    Branch* copy = source->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "SelectorBranch");
    EXPECT_EQ(copy->mStatus, BranchStatus::Running);
    EXPECT_EQ(copy->mParent, nullptr);
    EXPECT_FALSE(dynamic_cast<SelectorBranch*>(copy)->mResume);
    const std::vector<Branch*>& children = *copy->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    const char* ids[] = {"a", "b"};
    const BranchStatus statuses[] = {BranchStatus::Failure, BranchStatus::Running};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(dynamic_cast<Probe*>(children[i])->id, ids[i]);
        EXPECT_EQ(children[i]->mStatus, statuses[i]);
        EXPECT_EQ(children[i]->mParent, copy);
        EXPECT_EQ(children[i]->mBlackboard, nullptr);
        EXPECT_NE(children[i], (*source->GetChildren())[i]);
    }
    // Without a resume mark the clone starts from its first child.
    CallLog().clear();
    copy->Tick();
    EXPECT_EQ(Ticked(), "a b");

    // A leaf that is itself the root starts at None.
    Branch* leaf = (*source->GetChildren())[0];
    // The source leaf is at Failure by now. Cloned as a child it kept that status; cloned by
    // itself it starts at None.
    Branch* leafCopy = leaf->Clone();
    EXPECT_EQ(leafCopy->GetName(), "Probe");
    EXPECT_EQ(leafCopy->mStatus, BranchStatus::None);
    EXPECT_EQ(leafCopy->mParent, nullptr);
    Destroy(leafCopy);
    Destroy(copy);
    Destroy(source);
}

TEST(BranchProtocol, InitRunsFromTheRootDownInListOrder) {
    BtWorld world;
    Branch* root = Build(kTree);
    root->Init();
    // BtWorld's constructor emptied the log, so it holds this Init alone. Only probes write to it;
    // a is reached through its decorator.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"init:a", "init:b", "init:c"}));
    Destroy(root);
}

TEST(BranchProtocol, ShutdownReachesEveryNodeOnceAndChildrenGoBeforeTheirParent) {
    BtWorld world;
    Branch* root = Build(R"({"branchType": "ProbeSequence", "ProbeSequence": [)" + P("a") + ", " +
                         Decorator("Succeeder", "b") + "]}");
    ASSERT_NE(root, nullptr);
    CallLog().clear();
    Destroy(root);
    // "delete:seq" is logged in the destructor body of ProbeSequence, which runs before its base
    // class is destroyed. Children deleted ahead of it were therefore freed by
    // SequenceBranch::Shutdown, not by a destructor.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"shutdown:seq", "shutdown:a", "delete:a", "shutdown:b", "delete:b",
                                                   "delete:seq"}));
}

TEST(BranchProtocol, CloneWithoutABranchFactoryGivesNothingAndSaysSo) {
    Branch* root = nullptr;
    {
        // The inner scope ends the factory's life while the tree built with it lives on.
        BtWorld world;
        root = Build(kTree);
    } // the factory leaves the engine
    qwtest::LogCapture logCapture;
    EXPECT_EQ(root->Clone(), nullptr);
    // Clone creates by type name starting at the root, so it stops there with one line and never
    // gets to the children.
    EXPECT_EQ(logCapture.Take(), "Behaviour tree: no node type \"SequenceBranch\" to create\n");
    Destroy(root);
}
