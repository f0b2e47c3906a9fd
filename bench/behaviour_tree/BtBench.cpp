#include <benchmark/benchmark.h>

#include <string>

#include "behaviour_tree/QWBranchFactory.h"
#include "core/QWEngine.h"

namespace {

// A 100-node tree in which every node ticks: a selector over nine sequences, each of nine timer
// leaves (always succeeding) and a child-less delay timer that fails, so the selector moves on.
std::string HundredNodeTree() {
    std::string sequence = R"({"branchType": "SequenceBranch", "SequenceBranch": [)";
    for (int i = 0; i < 9; ++i)
        sequence += R"({"branchType": "Leaf_Timer", "Leaf_Timer": {"Delay": 0}}, )";
    sequence += R"({"branchType": "Decorator_DelayTimer", "Decorator_DelayTimer": {"ResetWhenDone": false}}]})";
    std::string tree = R"({"branchType": "SelectorBranch", "SelectorBranch": [)";
    for (int i = 0; i < 9; ++i)
        tree += (i == 0 ? "" : ", ") + sequence;
    return tree + "]}";
}

struct World {
    World() {
        QWEngine::ClearRegistryForTests();
        factory.Init();
        QWEngine::Instance().Add(&factory, QWBranchFactory::Name());
        rapidjson::Document doc;
        const std::string text = HundredNodeTree();
        doc.Parse(text.c_str());
        root = QWBranchFactory::ReadNode(doc);
    }
    ~World() {
        root->Shutdown();
        delete root;
        QWEngine::ClearRegistryForTests();
    }
    QWBranchFactory factory;
    Branch* root = nullptr;
};

// What spawning one enemy costs its tree: a deep clone through the factory, then its teardown.
void BM_CloneHundredNodeTree(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        Branch* copy = world.root->Clone();
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        copy->Shutdown();
        delete copy;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneHundredNodeTree);

// One frame of that tree: every node ticks once.
void BM_TickHundredNodeTree(benchmark::State& state) {
    World world;
    for (auto _ : state)
        benchmark::DoNotOptimize(world.root->Tick());
}
BENCHMARK(BM_TickHundredNodeTree);

} // namespace
