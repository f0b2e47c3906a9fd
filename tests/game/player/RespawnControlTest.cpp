#include <vector>

#include <gtest/gtest.h>

#include "../../core/ScriptedInputBackend.h"
#include "core/QWControlsManager.h"
#include "ecs/Transform.h"
#include "game/QWBarrierManager.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "game/level/BehaviourCheckpoint.h"
#include "game/pools/HealthPool.h"
#include "support/ShippedLevel.h"
#include "support/ShippedTrees.h"

namespace {

constexpr int kD = 68;

// Shipped Level One with the controls and barrier modules, played frame by frame on scripted keys:
// the input snapshot, the level's frame, then the modules' own updates.
struct RespawnControl : ::testing::Test, qwtest::InputFixtureBase {
    RespawnControl() {
        level.engine.Add(controls);
        level.engine.Add(barriers);
    }
    ~RespawnControl() override {
        level.scenes.Shutdown();
        barriers.Shutdown();
    }

    void Step() {
        Input::Update();
        QWControllerInput::Update();
        level.Frame();
        level.checkpoints.Update();
        controls.Update();
        barriers.Update();
        trees.cutscenes.Update();
    }
    float X(unsigned id) { return ecs->GetComponent<Transform>(id).Translation().x; }

    QWControlsManager controls;
    QWBarrierManager barriers;
    qwtest::ShippedLevel level;
    qwtest::ShippedTrees trees{level.engine};
    ECS* ecs = nullptr;
};

} // namespace

namespace {

// How the hero dies after reaching the first checkpoint.
struct DeathCase {
    const char* name;
    // Killed while a cut-scene plays there, or run into the spikes of the first pit.
    bool duringTheCutscene;
};
constexpr DeathCase kDeaths[] = {{"killed while the cut-scene plays", true},
                                 {"run into the pit's spikes after it", false}};

} // namespace

// The hero dies and is back at the checkpoint's stone. D, held from the fall on, would walk him
// straight back into the pit and moves him only once pressed again: let go and pressed again from the
// first frame he is back, it moves him at once.
TEST_F(RespawnControl, DPressedAgainFromTheFirstFrameAfterARespawnMovesTheHero) {
    controls.Init();
    barriers.Init();
    level.Load("Level One");
    Scene* field = level.Field();
    ASSERT_NE(field, nullptr);
    ecs = field->GetECS();
    const unsigned player = scenetest::Named(*field, "Player");
    ASSERT_NE(player, 0u);
    for (int i = 0; i < 30; ++i)
        Step();

    // The checkpoint nearest the start.
    std::vector<unsigned> stones;
    ecs->FindComponentManager<BehaviourCheckpoint>()->CollectIds(stones);
    ASSERT_FALSE(stones.empty());
    unsigned first = stones.front();
    for (unsigned id : stones)
        if (X(id) < X(first))
            first = id;
    HealthPool& health = ecs->GetComponent<HealthPool>(player);
    for (const DeathCase& c : kDeaths) {
        SCOPED_TRACE(c.name);
        backend.keys.clear();
        ecs->GetComponent<Transform>(player).Translation() = ecs->GetComponent<Transform>(first).Translation();
        if (c.duringTheCutscene) {
            for (int i = 0; i < 60 && level.checkpoints.LastCheckpoint() == -1; ++i)
                Step();
            BehaviourCutsceneMachine::StartCutscene("ViewHighGround");
            Step();
            ASSERT_TRUE(trees.cutscenes.CutsceneActive()) << "no cut-scene at the first checkpoint";
            health.PoolCurr() = 0.0f;
        } else {
            for (int i = 0; i < 600 && trees.cutscenes.CutsceneActive(); ++i)
                Step();
            ASSERT_FALSE(trees.cutscenes.CutsceneActive());
        }
        ASSERT_NE(level.checkpoints.LastCheckpoint(), -1) << "the first checkpoint was not reached";

        backend.keys.insert(kD);
        int frame = 0;
        for (; frame < 600 && health.PoolCurr() > 0.0f; ++frame)
            Step();
        ASSERT_LE(health.PoolCurr(), 0.0f) << "the hero did not die in the pit; he stands at " << X(player);
        for (; frame < 1200 && health.PoolCurr() <= 0.0f; ++frame)
            Step();
        ASSERT_GT(health.PoolCurr(), 0.0f) << "the hero did not come back";
        const float back = X(player);
        EXPECT_NEAR(back, X(first), 1.0f) << "the hero is not back at the checkpoint";
        // Let go and pressed again on the first frames back: half a second of it moves him.
        backend.keys.erase(kD);
        Step();
        backend.keys.insert(kD);
        const float from = X(player);
        for (int i = 0; i < 30; ++i)
            Step();
        EXPECT_GT(X(player) - from, 100.0f) << "D pressed for half a second after the respawn did not move the hero";
    }
}
