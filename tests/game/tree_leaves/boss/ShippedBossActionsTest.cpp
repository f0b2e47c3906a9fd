#include <gtest/gtest.h>

#include <string>

#include "ecs/ECS.h"
#include "graphics/Animator.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/Scene.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "support/StoreTest.h"
#include "support/TempDir.h"

namespace {

// The boss's sheets hold 8 x 13 frames.
constexpr unsigned kSheetFrames = 104;

struct ShippedCycle {
    const char* name;
    // The actions wait for it to end.
    bool ends;
};

// Every cycle the boss's actions play, besides the idle and move poses of each facing.
constexpr ShippedCycle kSceneCycles[] = {
    {"Speech", false},  {"Undressing", true},    {"Downed", false},
    {"Drop", false},    {"Land", true},          {"Idle_Forward", false},
    {"Dressing", true}, {"Transform", true},     {"Transform_Reverse", true},
    {"Fire_OFF", true}, {"Lightning_OFF", true}, {"Earth_OFF", true},
};

} // namespace

// The shipped boss animations give every element sheet the cycles the boss's actions play, inside
// the sheet; the cycles an action waits for run once and end.
TEST(ShippedBossActions, EverySheetHasTheCyclesTheActionsPlay) {
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    qwtest::EngineHarness engine;
    ECS ecs;
    const unsigned boss = ecs.EManager().Create();
    qwtest::LogCapture logCapture;
    Animator& animator = qwtest::AddFromJson<Animator>(
        ecs, boss, R"({"filename": ["Boss_Powerless", "Boss_Fire", "Boss_Lightning", "Boss_Earth"]})");
    EXPECT_EQ(logCapture.Take(), "");
    for (const std::string sheet : {"Powerless", "Fire", "Lightning", "Earth"}) {
        for (const char* suffix : {"_Side", "_3/4", "_Forward", "_3/4_Backwards", "_Backwards"}) {
            const std::string idle = std::string("Idle") + suffix;
            const std::string move = std::string("Move") + suffix;
            for (const std::string& name : {idle, move}) {
                const Animator::AnimationCycle* cycle = animator.FindCycle(sheet, name);
                ASSERT_NE(cycle, nullptr) << sheet << " " << name;
                EXPECT_TRUE(cycle->loop) << sheet << " " << name;
            }
        }
        for (const ShippedCycle& expected : kSceneCycles) {
            SCOPED_TRACE(sheet + " " + expected.name);
            const Animator::AnimationCycle* cycle = animator.FindCycle(sheet, expected.name);
            ASSERT_NE(cycle, nullptr);
            EXPECT_GT(cycle->frameCount, 0u);
            EXPECT_LE(cycle->startingFrame + cycle->frameCount, kSheetFrames);
            EXPECT_EQ(cycle->loop, !expected.ends);
            EXPECT_TRUE(cycle->bypass);
        }
    }
}

// Each transformation effect builds as an emitter with the three particle components the boss's change
// of element sets up, and lets its particles run out on its own.
TEST(ShippedBossActions, TheTransformationEffectsAreEmittersTheChangeCanShape) {
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    qwtest::EngineHarness engine{qwtest::Modules<QWComponentFactory, QWParticleComponentFactory>()};
    engine.Get<QWComponentFactory>().Init();
    engine.Get<QWParticleComponentFactory>().Init();
    {
        Scene layer;
        ECS& ecs = *layer.GetECS();
        for (const char* archetype : {"VFX_FireTransform", "VFX_LightningTransform", "VFX_EarthTransform"}) {
            SCOPED_TRACE(archetype);
            qwtest::LogCapture logCapture;
            const unsigned effect = QWEntityFactory::Build(&ecs, archetype).ID();
            const std::string said = logCapture.Take();
            ASSERT_TRUE(ecs.HasComponent<ParticleEmitter>(effect)) << said;
            const ParticleEmitter& emitter = ecs.GetComponent<ParticleEmitter>(effect);
            for (const char* part : {"TransformMod", "PhysicsMod", "LifetimeMod"})
                EXPECT_NE(emitter.GetParticleComponent(part), nullptr) << part;
            // A limited number of emission cycles: the effect can be done.
            EXPECT_GT(emitter.GetSettings().EmitLimit, 0);
        }
    }
}
