/*
 * Checks a table of component types against what a component factory and an entity store report
 * about them. The factory is compared first: its record of registration calls, then the set of
 * names it holds. After that the factory creates a component of each type in a single shared
 * store, and the manager that the store keeps for the type is compared with the table row.
 * Creation has to precede the manager lookup, because a type's store takes its settings from the
 * first insertion. Adding or removing a type means changing the table and both counts of 72.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Entity.h"
#include "ecs/QWComponentFactory.h"
#include "support/TempDir.h"

namespace {

// A registered type and what its store caches on the first insertion: its priority and whether the
// update, draw, init and shut-down passes take part.
struct TypeRow {
    // Serves as the key for the factory and the store, and is also the text that the component and
    // its manager must report as their own name.
    const char* name;
    int priority;
    bool updates;
    bool draws;
    bool inits;
    bool shutdowns;
};

// Every registered type, in registration order.
const TypeRow kTypes[] = {
    {"Transform", 0, false, false, false, false},
    {"Sprite", 0, false, true, false, false},
    {"BehaviourBackgroundAudio", 0, true, false, true, true},
    {"BehaviourSpeaker", 0, true, false, true, true},
    {"Physics", 2, true, true, false, false},
    {"Script", 0, true, false, false, true},
    {"Tag", 0, false, false, false, false},
    {"Animation", 0, true, false, false, false},
    {"Audio", 0, true, false, true, true},
    {"Collider", 3, true, true, false, false},
    {"Children", 0, false, false, false, false},
    {"CameraHandler", 0, false, false, false, false},
    {"Owner", 0, false, false, false, false},
    {"BehaviourCamera", 0, true, false, true, true},
    {"AmmoPool", 0, true, false, false, false},
    {"ShieldPool", 0, true, false, false, false},
    {"HealthPool", 0, true, false, false, false},
    {"Tileset", 0, false, false, false, false},
    {"Tilemap", 3, false, true, false, false},
    {"BehaviourStub", 0, true, false, true, true},
    {"BehaviourTree", 0, true, false, true, true},
    {"ColliderHurt", 3, true, true, false, false},
    {"ColliderEnvironment", 3, true, true, false, false},
    {"BehaviourCursor", 0, true, false, true, true},
    {"Animator", 0, true, false, false, false},
    {"BehaviourRadialForce", 0, true, false, true, true},
    {"BehaviourExitDoor", 0, true, false, true, true},
    {"Button", 0, true, false, true, true},
    {"BehaviourSplashScreen", 0, true, false, true, true},
    {"Pathfinder", 0, true, true, true, false},
    {"Sight", 0, true, true, true, false},
    {"CharacterController", 0, true, false, true, true},
    {"BehaviourScreenShake", 0, true, false, true, true},
    {"ParticleEmitter", 0, true, true, true, true},
    {"UIDisplay", 0, true, false, true, true},
    {"LightSource", 0, true, false, true, false},
    {"BehaviourMapModifier", 0, true, false, true, true},
    {"BehaviourRideAlong", 0, true, false, true, true},
    {"BehaviourTutorial", 0, true, false, true, true},
    {"BehaviourCredits", 0, true, false, true, true},
    {"BehaviourFadeIn", 0, true, false, true, true},
    {"BehaviourFadeOut", 0, true, false, true, true},
    {"BehaviourBoss", 0, true, false, true, true},
    {"BehaviourAudioTrigger", 0, true, false, true, true},
    {"BehaviourSettingView", 0, true, false, true, true},
    {"BehaviourParallax", 0, true, false, true, true},
    {"BehaviourPlayer", 0, true, false, true, true},
    {"ColliderPlatforming", 3, true, true, false, false},
    {"BehaviourCheckpoint", 0, true, false, true, true},
    {"BehaviourFireball", 0, true, false, true, true},
    {"BehaviourLightning", 0, true, false, true, true},
    {"BehaviourWisp", 0, true, false, true, true},
    {"BehaviourPickup", 0, true, false, true, true},
    {"BehaviourEnemy", 0, true, false, true, true},
    {"TextManager", 2, true, true, true, true},
    {"StatBar", 0, true, true, true, true},
    {"TileLight", 0, true, false, true, true},
    {"BehaviourBackdrop", 0, true, false, true, true},
    {"StaggerPool", 0, true, false, false, false},
    {"BehaviourAbility", 0, true, false, true, true},
    {"BehaviourEarthSpike", 0, true, false, true, true},
    {"BehaviourArrow", 0, true, false, true, true},
    {"BehaviourFireVolley", 0, true, false, true, true},
    {"BehaviourLightningTraps", 0, true, false, true, true},
    {"BehaviourWispVolley", 0, true, false, true, true},
    {"ManaPool", 0, true, false, false, false},
    {"BehaviourVoidBlast", 0, true, false, true, true},
    {"BehaviourTrapBarrier", 0, true, false, true, true},
    {"ColliderInteractive", 3, true, true, false, false},
    {"BehaviourProps", 0, true, false, true, true},
    {"BehaviourCutsceneMachine", 0, true, false, true, true},
    {"BehaviourDarkWisp", 0, true, false, true, true},
};

// Keeps the table's order, which the check of the registration calls relies on; the caller sorts
// its copy where order does not matter.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const TypeRow& row : kTypes)
        names.push_back(row.name);
    return names;
}

} // namespace

TEST(ComponentRegistrations, EveryTypeInOrderWithItsPassesAndPriority) {
    QWComponentFactory factory;
    // Constructing the factory registers nothing; the names appear only with Init.
    EXPECT_TRUE(factory.GetNames().empty());
    factory.Init();

    // BehaviourStub is registered a second time just before BehaviourCutsceneMachine.
    std::vector<std::string> calls = Names();
    // The insertion goes in front of the found element, so the expected calls number 73:
    // BehaviourStub once at its table position and once between BehaviourProps and
    // BehaviourCutsceneMachine. The second call adds no name, which is why the set of held names
    // below is compared with the plain table.
    calls.insert(std::find(calls.begin(), calls.end(), "BehaviourCutsceneMachine"), "BehaviourStub");
    EXPECT_EQ(factory.Registrations(), calls);
    std::vector<std::string> held = factory.GetNames();
    std::vector<std::string> expected = Names();
    // Sorting both sides leaves the order of GetNames free, while a missing, extra or doubled name
    // still makes the vectors differ.
    std::sort(held.begin(), held.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(held, expected);
    // Catches a type dropped from both the table and the factory, which the comparisons above
    // would pass. It stops the test before the loop.
    ASSERT_EQ(expected.size(), 72u);

    // One store serves all rows, so that the managers add up for the final count; a store for each
    // row would hide two types sharing one manager.
    ECS store;
    for (const TypeRow& row : kTypes) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(factory.Has(row.name));
        // Each row gets a new entity, so the component under test is not one left on it by an
        // earlier row.
        Entity entity(store.EManager().Create(), "", &store);
        Component& component = factory.Create(row.name, entity);
        EXPECT_EQ(component.Name(), row.name);
        // A second Create for the same entity has to return the component it already holds.
        // Comparing addresses shows that it was neither replaced nor moved.
        EXPECT_EQ(&factory.Create(row.name, entity), &component);
        IComponentManager* manager = store.GetIComponentManager(row.name);
        // The checks below dereference the manager, so a type without one ends the test here.
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->TypeName(), row.name);
        EXPECT_EQ(manager->Priority(), row.priority);
        // The four flags are independent of each other and of the priority: Physics, for example,
        // has priority 2 and updates and draws, but takes no part in init or shut-down.
        EXPECT_EQ(manager->Updates(), row.updates);
        EXPECT_EQ(manager->Draws(), row.draws);
        EXPECT_EQ(manager->Inits(), row.inits);
        EXPECT_EQ(manager->Shutdowns(), row.shutdowns);
    }
    // One store per type: the kinds of collider and the boss are not found in their bases' stores.
    EXPECT_EQ(store.ManagerCount(), 72u);
}
