#include <gtest/gtest.h>

#include "game/ability/BehaviourWisp.h"
#include "game/level/LevelFixture.h"

using namespace leveltest;

namespace {

// The level of the checkpoint tests with a wisp behaviour on its "Wisp" and a player behaviour on its
// player.
class WispAndCheckpoints : public LevelWorld {
protected:
    void SetUp() override {
        heroExtras =
            R"(, {"type": "HealthPool", "Max": 100, "Start": 100}, {"type": "ManaPool", "Max": 100, "Start": 0},
            {"type": "BehaviourPlayer"})";
        Load();
        const unsigned id = Named("Wisp");
        BehaviourWisp& added = ecs->AddComponent<BehaviourWisp>(id);
        ecs->EManager().Add<BehaviourWisp>(id, "Wisp");
        added.Init();
        wisp = &added;
        Frame();
    }
    BehaviourWisp* wisp = nullptr;
};

} // namespace

// The wisp that lights a checkpoint is called over to it, flies there a quarter of the way a frame,
// and is sent back to the player when the checkpoint's "Used" has run; the next checkpoint it reaches
// behind the player calls it again.
TEST_F(WispAndCheckpoints, ALitCheckpointCallsTheWispAndSendsItBack) {
    Light(0);
    EXPECT_TRUE(checkpoints.CheckpointReached(0));
    EXPECT_TRUE(wisp->MovingToTarget());
    EXPECT_EQ(wisp->GetTargetCheckpoint(), 0);
    EXPECT_EQ(wisp->TargetPosition(), vector2D(kCheckpointX[0], kCheckpointY));
    // Parked far away by the test, it has come a quarter of the way back by this frame.
    EXPECT_LT(At("Wisp").y, kWispParkY);

    for (int i = 0; i < 60 && wisp->MovingToTarget(); ++i)
        Frame();
    EXPECT_FALSE(wisp->MovingToTarget());
    EXPECT_EQ(wisp->GetTargetCheckpoint(), -1);

    // Following the player, who walks up to the third stone, it lights that one too.
    At("Player") = vector2D(kCheckpointX[2] + 20.0f, kCheckpointY);
    for (int i = 0; i < 60 && !checkpoints.CheckpointReached(2); ++i)
        Frame();
    EXPECT_TRUE(checkpoints.CheckpointReached(2));
    EXPECT_TRUE(wisp->MovingToTarget());
    EXPECT_EQ(wisp->GetTargetCheckpoint(), 2);
}
