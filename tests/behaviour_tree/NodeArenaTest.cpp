#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "BtTestNodes.h"
#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/NodeArena.h"
#include "support/TempDir.h"

using namespace bttest;

namespace {

const std::string kEnemyTree = std::string(qwtest::SourceDir()) + "/Data/BehaviouTrees/Enemy.json";

// Every node below `root`, the root first, in the order the tree is read.
void Walk(Branch* root, std::vector<Branch*>& out) {
    out.push_back(root);
    if (Branch* child = root->GetChild())
        Walk(child, out);
    if (std::vector<Branch*>* children = root->GetChildren())
        for (Branch* child : *children)
            Walk(child, out);
}

std::uintptr_t BlockOf(const Branch* node) {
    return reinterpret_cast<std::uintptr_t>(node) & ~(std::uintptr_t{NodeArena::kBlock} - 1);
}

} // namespace

// Two enemy trees read one after the other on a thread of their own fill one block, each node after
// the one read before it; the block goes once both trees are destroyed on another thread.
TEST(NodeArena, TreesReadInTurnLieSideBySideAndTheirBlockGoesWithTheirLastNode) {
    BtWorld world;
    const std::size_t before = NodeArena::BlocksAlive();
    Branch* first = nullptr;
    Branch* second = nullptr;
    std::thread reader([&] {
        first = QWBranchFactory::ReadTreeFile(kEnemyTree);
        second = QWBranchFactory::ReadTreeFile(kEnemyTree);
    });
    reader.join();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The thread is gone: only the nodes keep the block.
    EXPECT_EQ(NodeArena::BlocksAlive(), before + 1);

    std::vector<Branch*> nodes;
    Walk(first, nodes);
    const size_t firstCount = nodes.size();
    Walk(second, nodes);
    ASSERT_GT(firstCount, 20u);
    for (size_t i = 1; i < nodes.size(); ++i) {
        EXPECT_EQ(BlockOf(nodes[i]), BlockOf(nodes[0])) << "node " << i << " " << nodes[i]->GetName();
        EXPECT_GT(nodes[i], nodes[i - 1]) << "node " << i << " " << nodes[i]->GetName();
    }
    // The second tree starts right after the first: no more than the last node's room between them.
    const auto gap = reinterpret_cast<const char*>(second) - reinterpret_cast<const char*>(nodes[firstCount - 1]);
    EXPECT_LE(gap, 256);

    Destroy(first);
    EXPECT_EQ(NodeArena::BlocksAlive(), before + 1);
    Destroy(second);
    EXPECT_EQ(NodeArena::BlocksAlive(), before);
}

// A node too large to share a block gets one of its own, which goes with it.
TEST(NodeArena, ALargeNodeHasABlockOfItsOwn) {
    struct Large : Leaf {
        char bytes[NodeArena::kBlock / 2] = {};
        void Init() override {}
        BranchStatus Tick() override { return mStatus = BranchStatus::Success; }
        void Shutdown() override {}
    };
    const std::size_t before = NodeArena::BlocksAlive();
    Branch* large = new Large();
    EXPECT_EQ(NodeArena::BlocksAlive(), before + 1);
    EXPECT_EQ(large->Tick(), BranchStatus::Success);
    delete large;
    EXPECT_EQ(NodeArena::BlocksAlive(), before);
}

// Before each tick the tree asks for what the tick reads: the first line of every node and every
// composite's child list.
TEST(BehaviourTreeReads, EveryNodeAndChildListOfTheEnemyTreeIsFetchedBeforeATick) {
    BtWorld world;
    BehaviourTree tree(7);
    {
        qwtest::ScopedCwd cwd{qwtest::SourceDir()};
        rapidjson::Document doc = Parse(R"({"filename": "Enemy"})");
        tree.Read(doc);
    }
    ASSERT_NE(tree.GetRoot(), nullptr);
    tree.Init();

    std::vector<Branch*> nodes;
    Walk(tree.GetRoot(), nodes);
    int lists = 0;
    for (Branch* node : nodes) {
        EXPECT_TRUE(tree.FetchesBeforeTick(node)) << node->GetName();
        if (std::vector<Branch*>* children = node->GetChildren(); children != nullptr && !children->empty()) {
            ++lists;
            EXPECT_TRUE(tree.FetchesBeforeTick(children->data())) << node->GetName() << "'s children";
        }
    }
    EXPECT_EQ(lists, 4);
    EXPECT_FALSE(tree.FetchesBeforeTick(&tree));
    tree.Shutdown();
    EXPECT_FALSE(tree.FetchesBeforeTick(nodes[0]));
}
