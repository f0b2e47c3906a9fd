#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventList.h"
#include "ecs/Tag.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "world/ColliderInteractive.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

// The first level as the game ships it, with helpers to move things between frames.
class LevelOneRun : public ::testing::Test {
protected:
    void SetUp() override {
        loadOutput = run.Load("Level One");
        field = run.Field();
        ASSERT_NE(field, nullptr) << loadOutput;
        ecs = field->GetECS();
        player = Named(*field, "Player");
    }

    void Frame() { run.Frame(); }

    // Puts an entity somewhere between frames, as a level designer's drag would.
    void Place(unsigned id, glm::vec2 at) {
        ecs->GetComponent<Transform>(id).Translation() = vector2D(at.x, at.y);
        if (ecs->HasComponent<Physics>(id)) {
            Physics& physics = ecs->GetComponent<Physics>(id);
            physics.OldTranslation() = vector2D(at.x, at.y);
            physics.Velocity() = vector2D(0.0f, 0.0f);
        }
    }

    // A stand-in for the player's companion: the only thing that lights a checkpoint.
    unsigned MakeWisp(glm::vec2 at) {
        const unsigned id = ecs->EManager().Create();
        ecs->EManager().Add(id, "", std::string(Transform::TypeName()));
        ecs->AddComponent<Transform>(id).Scale() = vector2D(32.0f, 32.0f);
        ecs->EManager().Add(id, "", std::string(Tag::TypeName()));
        ecs->AddComponent<Tag>(id).SetTag("Wisp");
        ecs->EManager().Add(id, "", std::string(ColliderInteractive::TypeName()));
        ColliderInteractive& volume = ecs->AddComponent<ColliderInteractive>(id);
        volume.RidgidbodyType() = static_cast<RidgidBody>(1);
        volume.Type() = ColliderType::Square;
        volume.SetCollisionscale(vector2D(32.0f, 32.0f));
        volume.IsActive() = true;
        Place(id, at);
        return id;
    }

    glm::vec2 Position(unsigned id) { return ecs->GetComponent<Transform>(id).Translation().glm(); }
    float FeetBottom() {
        ColliderPlatforming& feet = ecs->GetComponent<ColliderPlatforming>(player);
        return feet.Translation().y - feet.Scale().y / 2.0f;
    }
    // Runs frames until `done` holds; how many it took, or -1 when `limit` frames were not enough.
    template <class Done>
    int RunUntil(Done done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (done())
                return i;
        }
        return -1;
    }

    qwtest::ShippedLevel run;
    QWCheckpointManager& checkpoints = run.checkpoints;
    std::string loadOutput;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

constexpr float kFloorTop = -256.0f;
constexpr float kSpikeTop = -448.0f;

// 600 frames of the first level: the player falls onto the floor and stands; the wisp lights the
// first checkpoint; dropped into the pit the player dies on the spikes; the restart puts it back at
// that checkpoint with its health at its start value, where it lands and stands again.
TEST_F(LevelOneRun, FallStandDieOnTheSpikesAndRestartAtTheFirstCheckpoint) {
    ASSERT_NE(player, 0u);
    ASSERT_TRUE(ecs->HasComponent<BehaviourPlayer>(player));
    ASSERT_TRUE(ecs->HasComponent<HealthPool>(player));
    HealthPool& health = ecs->GetComponent<HealthPool>(player);
    Physics& physics = ecs->GetComponent<Physics>(player);
    // The map places the checkpoints and numbers them from the left.
    ASSERT_EQ(checkpoints.Checkpoints().size(), 2u) << loadOutput;
    const unsigned first = checkpoints.Checkpoints().at(0).entity;
    ASSERT_NE(first, 0u);
    ASSERT_EQ(ecs->EManager().GetNameByID(first), "Checkpoint");
    qwtest::LogCapture logCapture;
    // Falls and stands: the second of two seconds without a change of height, on the floor.
    const float start = Position(player).y;
    std::vector<float> heights;
    for (int i = 0; i < 120; ++i) {
        Frame();
        heights.push_back(Position(player).y);
    }
    EXPECT_LT(heights[10], start - 1.0f);
    for (size_t i = 60; i < heights.size(); ++i)
        ASSERT_EQ(heights[i], heights.back()) << "frame " << i;
    EXPECT_EQ(physics.GetVerticalDispalcement(), Physics::Grounded);
    EXPECT_NEAR(FeetBottom(), kFloorTop - 0.9f, 0.01f);
    EXPECT_EQ(health.PoolCurr(), health.PoolStart());

    // The wisp flies onto the first checkpoint and away again.
    const glm::vec2 checkpoint = Position(first);
    const unsigned wisp = MakeWisp(checkpoint);
    EXPECT_GT(RunUntil([&] { return checkpoints.LastCheckpoint() != -1; }, 30), 0);
    ASSERT_EQ(checkpoints.Checkpoints().at(checkpoints.LastCheckpoint()).entity, first);
    Place(wisp, {0.0f, 4000.0f});

    // Over the pit: it falls onto the spikes and its health drops to 0.
    Place(player, {-64.0f, kFloorTop - 64.0f});
    EXPECT_GT(RunUntil([&] { return health.PoolCurr() == 0.0f; }, 120), 0);
    EXPECT_LT(Position(player).y, kFloorTop);
    EXPECT_GT(FeetBottom(), kSpikeTop - 64.0f);

    // The restart (the death leaf raises it in the game).
    EventList::RestartMainGameEvent().Invoke(1);
    EXPECT_EQ(Position(player), checkpoint);
    EXPECT_EQ(health.PoolCurr(), health.PoolStart());
    EXPECT_GT(health.PoolStart(), 0.0f);

    // The rest of the 600 frames at the checkpoint: it lands on the floor again and stays alive.
    ASSERT_LT(run.frames, 540);
    while (run.frames < 600)
        Frame();
    const std::string output = logCapture.Take();
    EXPECT_EQ(physics.GetVerticalDispalcement(), Physics::Grounded);
    EXPECT_NEAR(FeetBottom(), kFloorTop - 0.9f, 0.01f);
    EXPECT_NEAR(Position(player).x, checkpoint.x, 1.0f);
    EXPECT_EQ(health.PoolCurr(), health.PoolStart());
    EXPECT_EQ(output.find("out of range"), std::string::npos) << output;
}

} // namespace
