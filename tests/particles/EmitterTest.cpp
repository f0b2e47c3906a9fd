#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/QWSys.h"
#include "editor/ImGuiLayer.h"
#include "particles/ParticleComponent.h"
#include "../core/TestHome.h"
#include "ParticleWorld.h"
#include "support/LogCapture.h"

namespace {

using qwtest::ParticleWorld;

// A particle file of a "ParticleSettings" (the given keys) and a long-lived "LifetimeMod".
std::string Settings(const std::string& keys, const std::string& life = "100") {
    return R"({"ParticleComponents": [{"type": "ParticleSettings", )" + keys +
           R"(}, {"type": "LifetimeMod", "MaxLifetime": )" + life + "}]}";
}

class Emission : public ParticleWorld {};

TEST_F(Emission, AnEmptyPoolCompletesACycleWithEveryPassAndEndsTheEntity) {
    Effect("Empty", Settings(R"("MaxParticles": 0, "EmitRate": 32, "EmitLimit": 3)"));
    const unsigned id = Spawn("Empty");
    Emitter(id).DestroyOnDone();
    const std::vector<int> cycles = {1, 2, 3};
    for (int expected : cycles) {
        Frame();
        EXPECT_EQ(Emitter(id).GetSettings().CycleCount, expected);
        EXPECT_TRUE(Drawn().empty());
    }
    EXPECT_TRUE(Emitter(id).IsDestroyed());
    Frame(); // queues the destruction
    EXPECT_TRUE(Exists(id));
    Frame();
    EXPECT_FALSE(Exists(id));
}

TEST_F(Emission, NoLimitKeepsEmittingAndCountsNoCycle) {
    Effect("Stream", Settings(R"("MaxParticles": 4, "EmitRate": 32, "EmitLimit": 0)", "0.125"));
    const unsigned id = Spawn("Stream");
    Frames(64);
    EXPECT_EQ(Emitter(id).GetSettings().CycleCount, 0);
    EXPECT_EQ(Drawn().size(), 4u);

    // With nothing live, a finishing emitter without a limit is done at once (0 cycles of 0).
    Effect("Idle", Settings(R"("MaxParticles": 4, "EmitRate": 0, "EmitLimit": 0)"));
    const unsigned idle = Spawn("Idle");
    Emitter(idle).DestroyOnDone();
    Frame();
    EXPECT_TRUE(Emitter(idle).IsDestroyed());
    Frames(2);
    EXPECT_FALSE(Exists(idle));
    EXPECT_TRUE(Exists(id));
}

TEST_F(Emission, ABurstFillsThePoolInOnePassAndStopsAtItsLimit) {
    Effect("Burst", Settings(R"("MaxParticles": 5, "EmitRate": 1, "EmitLimit": 1, "Burst": true)"));
    const unsigned id = Spawn("Burst");
    Frames(31);
    EXPECT_EQ(Live(id), 0);
    Frame(); // one second: the first pass
    EXPECT_EQ(Live(id), 5);
    EXPECT_EQ(Emitter(id).GetSettings().CycleCount, 1);
    EXPECT_EQ(Drawn().size(), 5u);
    Frames(64);
    EXPECT_EQ(Emitter(id).GetSettings().CycleCount, 1);
    EXPECT_EQ(Live(id), 5);
}

TEST_F(Emission, RateTwoWithCooldownTwoEmitsFourPassesEveryTwoSeconds) {
    Effect("Slow", Settings(R"("MaxParticles": 100, "EmitRate": 2, "EmitCooldown": 2)"));
    const unsigned id = Spawn("Slow");
    // The timer runs 2 s (64 frames) while 1/16 of a pass is owed per frame; the first update
    // with the timer at 0 runs the 4 whole passes owed, then the timer starts again.
    struct Step {
        int frame;
        int live;
    };
    const Step steps[] = {{64, 0}, {65, 4}, {129, 4}, {130, 8}, {195, 12}};
    int frame = 0;
    for (const Step& step : steps) {
        Frames(step.frame - frame);
        frame = step.frame;
        EXPECT_EQ(Live(id), step.live) << "after frame " << frame;
    }
}

TEST_F(Emission, ParticlesWithoutALifetimeAreSpawnedButNeverDrawn) {
    Effect("Lifeless", R"({"ParticleComponents": [{"type": "ParticleSettings", "EmitRate": 32},
                           {"type": "SizeMod"}]})");
    const unsigned id = Spawn("Lifeless");
    for (int i = 0; i < 8; ++i) {
        Frame();
        EXPECT_EQ(Live(id), 1);
        EXPECT_TRUE(Drawn().empty());
    }
}

TEST_F(Emission, TheEntityGoesOneUpdateAfterItsLastParticleDies) {
    Effect("Short", Settings(R"("MaxParticles": 3, "EmitRate": 32, "EmitLimit": 1, "Burst": true)", "0.0625"));
    const unsigned id = Spawn("Short");
    Frame(); // three particles of two frames each
    ASSERT_EQ(Live(id), 3);
    ecs->SetToDestroyEntity(id, true);
    struct Step {
        int live;
        bool exists;
    };
    // The wind-down runs first, then: alive; dying (still counted); none live, destruction queued;
    // destroyed.
    const Step steps[] = {{3, true}, {0, true}, {0, true}, {0, false}};
    for (const Step& step : steps) {
        Frame();
        ASSERT_EQ(Exists(id), step.exists);
        if (step.exists) {
            EXPECT_EQ(Live(id), step.live);
        }
    }
}

TEST_F(Emission, ABurstThatOvershootsThePoolStillCompletesItsCycle) {
    // Lives of (draw + 1/2) frames. Frame 1 fills all four slots (a cycle); two die in frame 2 and
    // come back, one of them for a frame; in frame 3 that one and two more die, and the burst
    // revives three: the count of the cycle goes from 2 to 5, past the pool size.
    qwtest::ScriptedDraws::Use({9, 9, 9, 9, 0, 0, 1, 1, 0, 200, 200, 200, 200}, 200);
    Effect("Uneven", R"({"ParticleComponents": [
        {"type": "ParticleSettings", "MaxParticles": 4, "EmitRate": 32, "EmitLimit": 2, "Burst": true},
        {"type": "LifetimeMod", "Randomize": true, "MinLifetime": 0.015625, "MaxLifetime": 1023.984375}]})");
    const unsigned id = Spawn("Uneven");
    Emitter(id).DestroyOnDone();
    Frames(3);
    EXPECT_EQ(Emitter(id).GetSettings().CycleCount, 2);
    EXPECT_EQ(Live(id), 4);
    Frames(220);
    EXPECT_FALSE(Exists(id));
}

TEST_F(Emission, ANegativePoolSizeCountsAsNone) {
    Effect("Negative", Settings(R"("MaxParticles": -5, "EmitRate": 32, "EmitLimit": 2)"));
    const unsigned id = Spawn("Negative");
    EXPECT_EQ(Emitter(id).GetSettings().MaxParticles, 0);
    EXPECT_TRUE(Emitter(id).GetSettings().ParticlePool.empty());
    Frames(2);
    EXPECT_EQ(Emitter(id).GetSettings().CycleCount, 2);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(Emission, APausedEmitterNeitherAgesNorEmitsNorDraws) {
    Effect("Burst", Settings(R"("MaxParticles": 2, "EmitRate": 32, "Burst": true)", "1"));
    const unsigned id = Spawn("Burst");
    Frame();
    ASSERT_EQ(Drawn().size(), 2u);
    const float life = Emitter(id).GetSettings().ParticlePool[0].life;
    Emitter(id).setUpdate(false);
    Frames(4);
    EXPECT_EQ(Emitter(id).GetSettings().ParticlePool[0].life, life);
    EXPECT_TRUE(Drawn().empty());
}

// While the editor shows its particle window the emitter runs on real time, also with the game
// clock frozen; otherwise a frozen clock stops it.
TEST_F(Emission, TheEditorsParticleWindowRunsEmittersOnRealTime) {
    struct Case {
        const char* name;
        bool editor;
        bool particleWindow;
        bool runs;
    };
    const Case cases[] = {
        {"game", false, false, false},
        {"editor", true, false, false},
        {"particle window", true, true, true},
        {"particle window, no editor", false, true, false},
    };
    Effect("Move", R"({"ParticleComponents": [{"type": "ParticleSettings", "MaxParticles": 1, "EmitRate": 32},
        {"type": "LifetimeMod", "MaxLifetime": 10}, {"type": "PhysicsMod", "StartSpeed": 32}]})");
    qwtest::TestHome home;
    QWSys& sys = engine.Add<QWSys>();
    ImGuiLayer layer;
    sys.GetGuiLayer() = &layer;
    // The layer's panel host holds the particle-mode flag; the editor starts with the clock frozen.
    layer.SetParent(&QWEngine::Instance());
    qwtest::LogCapture logCapture;
    layer.Init();
    logCapture.Take();
    Time::Unfreeze();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned id = Spawn("Move");
        Frame(); // spawned while the clock runs
        ASSERT_EQ(Live(id), 1);
        const Particle before = Emitter(id).GetSettings().ParticlePool[0];
        QWEngine::editor = c.editor;
        layer.GetPannel()->mParticleMode = c.particleWindow;
        Time::Freeze();
        Frames(4);
        const Particle& after = Emitter(id).GetSettings().ParticlePool[0];
        EXPECT_EQ(after.life < before.life, c.runs);
        EXPECT_EQ(after.position.x > before.position.x, c.runs);
        Time::Unfreeze();
        QWEngine::editor = false;
        ecs->DestroyEntity(id);
    }
    layer.Shutdown();
    sys.GetGuiLayer() = nullptr;
}

// A type listed twice runs twice, in order; a lookup by name finds the first.
TEST_F(Emission, ATypeListedTwiceRunsTwiceAndLookupsFindTheFirst) {
    Effect("Twice", R"({"ParticleComponents": [{"type": "ParticleSettings", "MaxParticles": 1, "EmitRate": 32},
        {"type": "LifetimeMod", "MaxLifetime": 1}, {"type": "PhysicsMod", "StartSpeed": 32},
        {"type": "PhysicsMod", "StartSpeed": 64}]})");
    const unsigned id = Spawn("Twice");
    ASSERT_EQ(Emitter(id).GetComponents().size(), 4u);
    EXPECT_EQ(Emitter(id).GetParticleComponent("PhysicsMod"), Emitter(id).GetComponents()[2]);
    Frame(); // the second sets the velocity last
    Frame(); // and both move the particle: 2 x 64 / 32
    EXPECT_FLOAT_EQ(Emitter(id).GetSettings().ParticlePool[0].position.x, 4.0f);
}

// Settings read into a running emitter take effect at once, but the pool keeps its size until the
// next Init; tints set for the particles to come leave the live ones alone.
TEST_F(Emission, ANewPoolSizeWaitsForInitAndTintsCanSpareLiveParticles) {
    Effect("Two", Settings(R"("MaxParticles": 2, "EmitRate": 32)"));
    const unsigned id = Spawn("Two");
    Frame();
    ParticleEmitter& emitter = Emitter(id);
    emitter.GetSettings().MaxParticles = 5;
    EXPECT_EQ(emitter.GetSettings().ParticlePool.size(), 2u);
    const glm::vec4 green(0.0f, 1.0f, 0.0f, 1.0f);
    emitter.SetParticleTints(green, false);
    EXPECT_NE(emitter.GetSettings().ParticlePool[0].tint, green); // alive
    EXPECT_EQ(emitter.GetSettings().ParticlePool[1].tint, green);
    emitter.SetParticleTints(green, true);
    EXPECT_EQ(emitter.GetSettings().ParticlePool[0].tint, green);
    emitter.Init();
    EXPECT_EQ(emitter.GetSettings().ParticlePool.size(), 5u);
}

TEST_F(Emission, ACopyOwnsClonesOfTheComponentsAndStartsRunning) {
    Effect("Burst", Settings(R"("MaxParticles": 3, "EmitRate": 32, "Burst": true)"));
    const unsigned id = Spawn("Burst");
    Frame();
    ParticleEmitter& original = Emitter(id);
    original.setUpdate(false);
    original.DestroyOnEmpty();
    ParticleEmitter copy(original);
    EXPECT_TRUE(copy.shouldUpdate());
    EXPECT_FALSE(copy.IsDestroyed());
    EXPECT_EQ(copy.GetSettings().ParticlePool.size(), 3u);
    ASSERT_EQ(copy.GetComponents().size(), original.GetComponents().size());
    for (size_t i = 0; i < copy.GetComponents().size(); ++i) {
        EXPECT_NE(copy.GetComponents()[i], original.GetComponents()[i]);
        EXPECT_EQ(copy.GetComponents()[i]->Owner(), &copy);
        EXPECT_EQ(copy.GetComponents()[i]->Name(), original.GetComponents()[i]->Name());
    }
    EXPECT_TRUE(copy == original);
}

} // namespace
