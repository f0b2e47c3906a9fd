#include <string>

#include <gtest/gtest.h>

#include "ecs/LingeringType.h"
#include "ecs/StoreLayer.h"
#include "graphics/RenderedWorld.h"
#include "particles/ParticleEmitter.h"
#include "support/LogCapture.h"
#include "support/ShippedContent.h"
#include "support/ShippedLevel.h"
#include "world/ColliderPlatforming.h"

using namespace scenetest;

namespace {

// The store and the graphics modules reach what stands above them only through these slots, which
// Wire fills (the test program calls it before its first test).
TEST(StoreSeams, WireFillsTheStoreAndGraphicsSlots) {
    EXPECT_NE(StoreLayer::slot.Get(), nullptr);
    EXPECT_NE(RenderedWorld::slot.Get(), nullptr);
    ASSERT_NE(LingeringType::slot.Get(), nullptr);
    EXPECT_EQ(LingeringType::slot.Get()->TypeName(), ParticleEmitter::TypeName());
}

// The first level as the game ships it, run through every slot: its components made by the factory,
// the layer found by name from a component, the player landing through the map pass, the renderer
// reading the map's polymap, and an emitter outliving its entity's destruction.
TEST(StoreSeams, TheShippedFirstLevelRunsThroughTheSlots) {
    qwtest::ShippedLevel run;
    const std::string loadOutput = run.Load("Level One");
    Scene* field = run.Field();
    ASSERT_NE(field, nullptr) << loadOutput;
    ECS& ecs = *field->GetECS();
    const unsigned player = Named(*field, "Player");
    ASSERT_NE(player, 0u);
    ASSERT_TRUE(ecs.HasComponent<ColliderPlatforming>(player)) << loadOutput;
    ColliderPlatforming& feet = ecs.GetComponent<ColliderPlatforming>(player);

    EXPECT_EQ(Component::SceneSpecificECS("Main Game"), &ecs);
    EXPECT_EQ(feet.ParentArchetypeECS(), static_cast<ECS*>(field->GetArchetypeECS()));

    qwtest::LogCapture logCapture;
    for (int i = 0; i < 120; ++i)
        run.Frame();
    logCapture.Take();
    EXPECT_EQ(feet.GetCollisionRecord().vertical, ColliderPlatforming::kFloor);

    ASSERT_NE(run.navigation.GetPolymap(), nullptr);
    EXPECT_EQ(RenderedWorld::slot.Get()->CurrentPolymap(), run.navigation.GetPolymap());
    EXPECT_FALSE(RenderedWorld::slot.Get()->GamePaused());

    logCapture.Take();
    const std::string burstObject =
        "{\"name\": \"Burst\", \"components\": " + qwtest::ShippedComponents("GenericParticleBurstVFX") + "}";
    Entity burst = QWEntityFactory::BuildObject(&ecs, burstObject);
    logCapture.Take();
    ASSERT_NE(burst.ID(), 0u);
    ASSERT_TRUE(ecs.HasComponent<ParticleEmitter>(burst.ID()));
    // Not marked: its other components go at the next update, and the emitter finishes first.
    const size_t pending = ecs.PendingActions();
    ecs.SetToDestroyEntity(burst.ID(), true);
    EXPECT_FALSE(ecs.EntityIsDestroyed(burst.ID()));
    EXPECT_EQ(ecs.PendingActions(), pending + 1);
}

} // namespace
