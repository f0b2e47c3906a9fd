/*
 * Checks the tree files shipped with the game against the code that loads them. One test walks the
 * JSON of each .json file directly in the tree folder and collects the branch types that the
 * factory lacks. The other builds the player from its archetype, runs one ECS update and looks at
 * what the tick left on the root node.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BtTestNodes.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Entity.h"
#include "ecs/QWComponentFactory.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace bttest;

namespace {

// Every "branchType" value below `value` that the factory does not have (the reader would skip it
// without a word).
void UnknownTypes(const rapidjson::Value& value, const QWBranchFactory& factory, std::vector<std::string>& out) {
    if (value.IsArray()) {
        for (const rapidjson::Value& element : value.GetArray())
            UnknownTypes(element, factory, out);
    } else if (value.IsObject()) {
        // Recursion enters each member's value whatever its name, so nodes nested in composites
        // and decorators are reached without knowing their layout.
        for (const auto& member : value.GetObject()) {
            // IsString is tested before GetString, because rapidjson does not allow GetString on a
            // value of another type.
            if (std::string_view(member.name.GetString()) == "branchType" &&
                (!member.value.IsString() || !factory.Has(member.value.GetString())))
                out.push_back(member.value.IsString() ? member.value.GetString() : "(not a string)");
            UnknownTypes(member.value, factory, out);
        }
    }
}

} // namespace

// The game's own tree files name only registered node types, so no node is dropped on loading.
TEST(ShippedTrees, EveryTreeFileNamesOnlyRegisteredTypes) {
    QWBranchFactory factory;
    factory.Init();
    const std::filesystem::path folder = std::filesystem::path(qwtest::SourceDir()) / "Data/BehaviouTrees";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json")
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc = Parse(text.str());
        ASSERT_TRUE(doc.IsObject()) << entry.path();
        std::vector<std::string> unknown;
        UnknownTypes(doc, factory, unknown);
        EXPECT_TRUE(unknown.empty()) << entry.path() << ": " << testing::PrintToString(unknown);
    }
    // Without this check an empty folder would pass, as the loop would have nothing to test.
    EXPECT_GE(files, 1);
}

// The player archetype carries its tree, and the live player ticks it.
TEST(ShippedTrees, PlayerArchetypeTicksItsTree) {
    BtWorld world;
    world.engine.Add<QWComponentFactory>().Init();
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    ECS ecs;
    ECSArchetype archetypes;
    qwtest::LogCapture logCapture;
    Entity player(ecs.EManager().Create(), "Player", &ecs);
    player.Read(&ecs, &archetypes, "Player");
    logCapture.Take();
    ecs.Init();
    BtWorld::Step();
    ecs.Update();

    auto* trees = ecs.FindComponentManager<BehaviourTree>();
    ASSERT_NE(trees, nullptr);
    BehaviourTree* tree = trees->Find(player.ID());
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetRoot(), nullptr);
    EXPECT_EQ(tree->GetFilename(), "Player");
    // None is what Reset leaves behind, so another status here shows that the update ticked the
    // root.
    EXPECT_NE(tree->GetRoot()->mStatus, BranchStatus::None);
    // Addresses are compared: the nodes have to share this component's own blackboard, not hold
    // one with equal contents.
    EXPECT_EQ(tree->GetRoot()->mBlackboard, &tree->GetBTBlackboard());
    ecs.Shutdown();
}
