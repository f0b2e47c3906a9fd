#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpawnFixture.h"
#include "game/barriers/BehaviourTrapBarrier.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "game/tutorial/BehaviourTutorial.h"
#include "world/Collider.h"
#include "world/ColliderInteractive.h"

using namespace spawntest;

namespace {

std::string Properties(const std::string& list) { return "[" + list + "]"; }
std::string Int(const char* name, int value) {
    return R"({"name":")" + std::string(name) + R"(","type":"int","value":)" + std::to_string(value) + "}";
}
std::string Text(const char* name, const char* value) {
    return R"({"name":")" + std::string(name) + R"(","type":"string","value":")" + value + R"("})";
}
std::string Point(float x, float y, const std::string& properties) {
    return R"({"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) +
           R"(,"width":0,"height":0,"point":true,"properties":)" + properties + "}";
}

} // namespace

// A map read drops the barrier groups of the map before. Its "Barriers" points become trap barriers
// "TrapBarrierSkull" + their place, registered in the group their "BarrierGroup" names ("flip", with
// any value, mirrors one); a point without a group is not registered, a negative group is refused by
// the barrier module, a group that is no whole number gives one line. The "BarrierEnemySections"
// rectangles join their groups. A "TrapBarrierSkull" prop joins group 0.
TEST_F(SpawnWorld, BarriersAndEnemySectionsFormTheirGroups) {
    barriers.AddEnemySection({0.0f, 0.0f}, {10.0f, 10.0f}, 7); // the last map's
    Tileset("Things", TilesetText(1, 32, 32, {{0, "PropType", "TrapBarrierSkull", 0.0f, 0.0f, 32.0f, 32.0f}}));
    std::vector<int> props(100, 0);
    props[99] = 1;
    Load(MapText(
        10, 10, 32, {{1, "Things"}},
        {CellLayer("Props", props),
         ObjectLayer(
             "Barriers",
             {Point(32, 288, Properties(Int("BarrierGroup", 2) + R"(,{"name":"flip","type":"bool","value":false})")),
              Point(96, 288, Properties(Text("Note", "no group"))), R"({"x": 128, "y": 288})",
              Point(160, 288, Properties(Int("BarrierGroup", -1))),
              Point(192, 288, Properties(Text("BarrierGroup", "two")))}),
         ObjectLayer("BarrierEnemySections", {Rect(64, 160, 128, 96, Properties(Int("BarrierGroup", 2))),
                                              Rect(0, 0, 32, 32, Properties(Int("Other", 2)))})}));
    EXPECT_EQ(barriers.Groups().count(7), 0u);
    ASSERT_EQ(barriers.Groups().count(2), 1u) << output;
    const QWBarrierManager::BarrierGroup& arena = barriers.Groups().at(2);
    ASSERT_EQ(arena.barriers.size(), 1u);
    const unsigned gate = arena.barriers[0];
    EXPECT_EQ(ecs->EManager().GetNameByID(gate), "TrapBarrierSkull0");
    EXPECT_EQ(At(gate), vector2D(-128.0f, -128.0f));
    EXPECT_EQ(Size(gate), vector2D(-64.0f, 128.0f));
    EXPECT_EQ(ecs->GetComponent<BehaviourTrapBarrier>(gate).GetBarrierGroup(), 2);
    EXPECT_TRUE(ecs->GetComponent<BehaviourTrapBarrier>(gate).Flipped());
    ASSERT_EQ(arena.enemySections.size(), 1u);
    EXPECT_EQ(arena.enemySections[0].centre, glm::vec2(-32.0f, -48.0f));
    EXPECT_EQ(arena.enemySections[0].size, glm::vec2(128.0f, 96.0f));
    // Place 1 has no group and place 2 lacks its size: named, not registered; 2 not even made.
    EXPECT_EQ(AllNamed("TrapBarrierSkull1").size(), 1u);
    EXPECT_TRUE(AllNamed("TrapBarrierSkull2").empty());
    EXPECT_EQ(LinesWith("Tried to add a barrier of ID -1. Invalid becsause it is less than 0").size(), 1u);
    EXPECT_EQ(LinesWith("\"BarrierGroup\" is not a whole number").size(), 1u);
    // The prop in the last cell joins group 0.
    ASSERT_EQ(barriers.Groups().count(0), 1u);
    ASSERT_EQ(barriers.Groups().at(0).barriers.size(), 1u);
    const unsigned prop = barriers.Groups().at(0).barriers[0];
    EXPECT_EQ(ecs->EManager().GetNameByID(prop), "TrapBarrierSkull");
    EXPECT_EQ(At(prop), vector2D(144.0f, -144.0f));
}

// Tutorial areas are named by their place in the layer (the first, lacking its height, is skipped),
// sized to their rectangle and filled from their properties; a "TriggerCutscene" names the area's
// cut-scene and registers it. Cut-scene triggers register theirs, "Credits" as "You're next credits".
TEST_F(SpawnWorld, TutorialAndCutsceneTriggersCarryTheirLinesAndCutscenes) {
    const std::string hint =
        Properties(Text("Tutorial", "Press Space to jump") + "," + Text("ControllerTutorial", "Press A to jump") + "," +
                   Int("ID", 2) + "," + Text("TriggerCutscene", "Runeflare"));
    Load(MapText(
        10, 10, 32, {},
        {ObjectLayer("Tutorial", {R"({"x": 0, "y": 0, "width": 32})", Rect(0, 0, 64, 64, Properties(Int("ID", 1))),
                                  Rect(64, 32, 96, 64, hint), Rect(0, 0, 32, 32, Properties(Text("ID", "three")))}),
         ObjectLayer("CutsceneTrigger",
                     {Rect(256, 0, 64, 320, Properties(Text("TriggerCutscene", "Credits"))), Rect(0, 256, 32, 32)})}));
    EXPECT_TRUE(AllNamed("Tutorial0").empty());
    ASSERT_EQ(AllNamed("Tutorial2").size(), 1u) << output;
    const unsigned area = AllNamed("Tutorial2")[0];
    EXPECT_EQ(At(area), vector2D(-48.0f, 96.0f));
    EXPECT_EQ(ecs->GetComponent<ColliderInteractive>(area).Scale(), vector2D(96.0f, 64.0f));
    const BehaviourTutorial& tutorial = ecs->GetComponent<BehaviourTutorial>(area);
    EXPECT_EQ(tutorial.GetLine(), "Press Space to jump");
    EXPECT_EQ(tutorial.GetGamepadLine(), "Press A to jump");
    EXPECT_EQ(tutorial.GetOrderNumber(), 2);
    EXPECT_EQ(ecs->GetComponent<BehaviourCutsceneMachine>(area).CutsceneName(), "Runeflare");
    EXPECT_EQ(ecs->GetComponent<BehaviourTutorial>(AllNamed("Tutorial1")[0]).GetOrderNumber(), 1);
    EXPECT_EQ(LinesWith("\"ID\" is not a whole number").size(), 1u);

    ASSERT_EQ(AllNamed("CutsceneTrigger0").size(), 1u);
    const unsigned trigger = AllNamed("CutsceneTrigger0")[0];
    EXPECT_EQ(At(trigger), vector2D(128.0f, 0.0f));
    EXPECT_EQ(ecs->GetComponent<Collider>(trigger).Scale(), vector2D(64.0f, 320.0f));
    EXPECT_EQ(ecs->GetComponent<BehaviourCutsceneMachine>(trigger).CutsceneName(), "You're next credits");
    EXPECT_EQ(ecs->GetComponent<BehaviourCutsceneMachine>(AllNamed("CutsceneTrigger1")[0]).CutsceneName(), "");
    const std::vector<std::string>& names = cutscenes.Cutscenes();
    EXPECT_NE(std::find(names.begin(), names.end(), "Runeflare"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "You're next credits"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Credits"), names.end());
}
