/*
 * Saves a layer of entities and loads it again, to show that no collider, hurt box, body or
 * controller value is lost. The entities share one archetype, apart from one that stands alone,
 * and each edited one changes a single component. The test first inspects the written JSON, where
 * only differences from the archetype should appear, and then reads that text into a second scene
 * and compares the live components.
 */
#include <gtest/gtest.h>

#include <map>

#include "scene/SceneFixture.h"
#include "world/CharacterController.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

// The collider's scale is a share of the Transform: 100 * 0.5 by 100 * 0.25 gives 50 by 25. The
// hurt box states a width but no height, so its height comes from the Transform.
const char* kCrate = R"({"components": [
    {"type": "Transform", "ScaleX": 100, "ScaleY": 100},
    {"type": "Collider", "cType": 2, "cRidgidBody": -1, "ScaleX": 0.5, "ScaleY": 0.25},
    {"type": "ColliderHurt", "cType": 1, "Width": 30, "OffsetY": 4},
    {"type": "Physics", "Mass": 2, "Drag": 1},
    {"type": "CharacterController", "Speed": 100}]})";

// Each edited entity differs from the crate in values that a loose comparison would miss.
const char* kLevel = R"({"list": [
    {"name": "Same", "archetype": "Crate"},
    {"name": "Mover", "archetype": "Crate", "components": [{"type": "Collider", "cRidgidBody": 1, "ScaleX": 0.5, "ScaleY": 0.25, "cType": 2}]},
    {"name": "Switched", "archetype": "Crate", "components": [{"type": "ColliderHurt", "Active": false, "cType": 1, "Width": 30, "OffsetY": 4}]},
    {"name": "Heavy", "archetype": "Crate", "components": [{"type": "Physics", "Mass": 5, "Drag": 1}]},
    {"name": "Falling", "archetype": "Crate", "components": [{"type": "Physics", "Mass": 2, "Drag": 1, "HasGravity": true}]},
    {"name": "Fast", "archetype": "Crate", "components": [{"type": "CharacterController", "Speed": 250}]},
    {"name": "Loose", "components": [{"type": "Transform", "ScaleX": 200, "ScaleY": 100},
                                     {"type": "Collider", "cType": 5, "ScaleX": 0.5, "OffsetX": -3}]}
]})";

// Maps names to entries. The pointers lead into the document, so it must outlive the map and its
// list must not change meanwhile. If a name appeared twice, the later entry would win.
std::map<std::string, rapidjson::Value*> Entries(rapidjson::Document& doc) {
    std::map<std::string, rapidjson::Value*> entries;
    for (auto& entry : doc["list"].GetArray())
        entries[entry["name"].GetString()] = &entry;
    return entries;
}

// The written component of that type, or null.
const rapidjson::Value* Written(rapidjson::Value& entry, const char* type) {
    // An entry may have been written without any components, and indexing a missing member is an
    // error in rapidjson.
    if (!entry.HasMember("components"))
        return nullptr;
    for (auto& component : entry["components"].GetArray())
        if (std::string(component["type"].GetString()) == type)
            return &component;
    return nullptr;
}

} // namespace

TEST(WorldSave, ALayerRoundTripKeepsEveryColliderAndBodyValue) {
    SceneWorld world;
    world.Object("Crate", kCrate);
    world.Layer("Level", kLevel);
    Scene layer;
    Report unread;
    ASSERT_TRUE(layer.SceneDeserialize("Level", false, unread));
    Report report;
    ASSERT_TRUE(layer.SceneSerialize(false, report));

    rapidjson::Document doc = Parse(world.LayerText("Level"));
    ASSERT_TRUE(doc.IsObject());
    auto entries = Entries(doc);
    ASSERT_TRUE(entries.at("Same")->HasMember("components"));
    // The list is present but empty, because nothing in this entity differs from its archetype.
    EXPECT_EQ((*entries.at("Same"))["components"].Size(), 0u) << world.LayerText("Level");
    const rapidjson::Value* mover = Written(*entries.at("Mover"), "Collider");
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ((*mover)["cRidgidBody"].GetInt(), 1);
    // Sizes are saved as absolute values instead of shares: the 0.5 and 0.25 read from the level
    // come back as 50 and 25, and the share must not be written beside them.
    EXPECT_EQ((*mover)["Width"].GetFloat(), 50.0f);
    EXPECT_EQ((*mover)["Height"].GetFloat(), 25.0f);
    EXPECT_FALSE(mover->HasMember("ScaleX"));
    const rapidjson::Value* switched = Written(*entries.at("Switched"), "ColliderHurt");
    ASSERT_NE(switched, nullptr);
    EXPECT_FALSE((*switched)["Active"].GetBool());
    ASSERT_NE(Written(*entries.at("Heavy"), "Physics"), nullptr);
    EXPECT_EQ((*Written(*entries.at("Heavy"), "Physics"))["Mass"].GetFloat(), 5.0f);
    ASSERT_NE(Written(*entries.at("Falling"), "Physics"), nullptr);
    ASSERT_NE(Written(*entries.at("Fast"), "CharacterController"), nullptr);
    const rapidjson::Value* loose = Written(*entries.at("Loose"), "Collider");
    ASSERT_NE(loose, nullptr);
    // This Transform is 200 wide, so the share of 0.5 gives 100.
    EXPECT_EQ((*loose)["Width"].GetFloat(), 100.0f);

    // A fresh scene, so the values below can only come from the saved text and the archetype, not
    // from the first scene's memory.
    Scene again;
    ASSERT_TRUE(again.SceneDeserialize("Level", false, unread));
    ECS& ecs = *again.GetECS();
    auto collider = [&](const char* name) -> Collider& { return ecs.GetComponent<Collider>(Named(again, name)); };
    auto body = [&](const char* name) -> Physics& { return ecs.GetComponent<Physics>(Named(again, name)); };
    // The saved entry holds no collider, so this -1 has to come from the archetype again.
    EXPECT_EQ(collider("Same").RidgidbodyType(), -1);
    EXPECT_EQ(collider("Same").Scale(), vector2D(50, 25));
    EXPECT_EQ(collider("Mover").RidgidbodyType(), 1);
    EXPECT_EQ(collider("Mover").Scale(), vector2D(50, 25));
    ColliderHurt& hurt = ecs.GetComponent<ColliderHurt>(Named(again, "Switched"));
    EXPECT_FALSE(hurt.IsActive());
    EXPECT_EQ(hurt.GetColliderType(), ColliderType::Circle);
    // The width is the stated 30; the height is still the Transform's 100 after the round trip.
    EXPECT_EQ(hurt.Scale(), vector2D(30, 100));
    EXPECT_EQ(hurt.Offset(), vector2D(0, 4));
    EXPECT_EQ(body("Heavy").Mass(), 5.0f);
    // Only the mass was edited, yet the drag beside it must survive too.
    EXPECT_EQ(body("Heavy").Drag(), 1.0f);
    EXPECT_TRUE(body("Falling").HasGravity());
    EXPECT_EQ(ecs.GetComponent<CharacterController>(Named(again, "Fast")).Speed, 250.0f);
    EXPECT_EQ(collider("Loose").GetColliderType(), ColliderType::Line);
    // Width from the saved 100; no vertical share was given, so the height is the Transform's full
    // 100.
    EXPECT_EQ(collider("Loose").Scale(), vector2D(100, 100));
    EXPECT_EQ(collider("Loose").Offset(), vector2D(-3, 0));
}
