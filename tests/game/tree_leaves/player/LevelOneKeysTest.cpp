#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedKeys.h"
#include "game/pools/ManaPool.h"
#include "support/ThreadAllocations.h"

using namespace scenetest;
using namespace shippedkeys;

namespace {

// The first level as it ships, played with the keys.
class LevelOneKeys : public ::testing::Test, protected ShippedKeys {
protected:
    void SetUp() override { ASSERT_TRUE(Load("Level One")); }
};

} // namespace

// The shipped player stands on the floor; space jumps it (and it lands where it stood), the right
// mouse button dashes it in the air, D runs it right and letting go stops it.
TEST_F(LevelOneKeys, TheKeysJumpDashAndRunThePlayer) {
    Frames(90);
    const float standX = X();
    const float standY = Y();
    Frames(10);
    EXPECT_FLOAT_EQ(X(), standX);
    EXPECT_FLOAT_EQ(Y(), standY);

    Frames(12, [this] { keys.keys.insert(kJump); });
    EXPECT_GT(Y(), standY + 100.0f);
    keys.keys.erase(kJump);
    Frames(120);
    EXPECT_FLOAT_EQ(Y(), standY);
    EXPECT_FLOAT_EQ(X(), standX);
    EXPECT_EQ(ecs->GetComponent<Physics>(player).GetVerticalDispalcement(), Physics::Grounded);

    Frames(8, [this] { keys.keys.insert(kJump); });
    keys.keys.erase(kJump);
    Frames(4, [this] { keys.buttons.insert(kDash); });
    keys.buttons.erase(kDash);
    EXPECT_EQ(ecs->GetComponent<Animator>(player).CurrentAnim(), "Dash");
    EXPECT_LT(X(), standX - 80.0f) << "the player faces left at the start: 1400 a second for 4 frames";
    Frames(120);
    EXPECT_EQ(ecs->GetComponent<Physics>(player).GetVerticalDispalcement(), Physics::Grounded);
    const float landedX = X();

    keys.keys.insert(kRight);
    Frames(30);
    EXPECT_GT(X(), landedX + 100.0f);
    EXPECT_EQ(ecs->GetComponent<BehaviourPlayer>(player).mFacing, 1);
    EXPECT_EQ(ecs->GetComponent<Animator>(player).CurrentAnim(), "Run");
    keys.keys.erase(kRight);
    Frames(30);
    const float stopX = X();
    Frames(10);
    EXPECT_FLOAT_EQ(X(), stopX);
}

// Steady frames of the first level allocate nothing, with the player standing and with it walking a
// lap right and back left; the lap is walked twice before, so that what it meets only once (the
// tutorial, the first checkpoint) has happened.
TEST_F(LevelOneKeys, SteadyFramesStandingAndWalkingAllocateNothing) {
    if (!qwtest::ThreadAllocations::Available())
        GTEST_SKIP() << "allocations are counted through the sanitizer's hooks";
    struct Stretch {
        int key; // 0: none held
        int frames;
    };
    const std::vector<Stretch> lap = {{kRight, 90}, {kLeft, 90}, {0, 30}};
    // The frames' allocations; holding the scripted key down is no part of them.
    auto play = [this](const Stretch& stretch) {
        if (stretch.key != 0)
            keys.keys.insert(stretch.key);
        long long allocations = 0;
        {
            qwtest::ThreadAllocations counted(qwtest::ThreadAllocations::kEveryThread);
            Frames(stretch.frames);
            allocations = counted.Count();
        }
        keys.keys.clear();
        return allocations;
    };
    Frames(90);
    const float start = X();
    play(lap[0]);
    EXPECT_GT(X(), start + 100.0f) << "D walks the player right";
    play(lap[1]);
    play(lap[2]);
    for (const Stretch& stretch : lap)
        play(stretch);
    const struct {
        const char* what;
        std::vector<Stretch> stretches;
    } cases[] = {{"standing", {{0, 120}}}, {"walking the lap", lap}};
    for (const auto& c : cases) {
        long long allocations = 0;
        for (const Stretch& stretch : c.stretches)
            allocations += play(stretch);
        EXPECT_EQ(allocations, 0) << c.what;
    }
}

namespace {

constexpr int kFireKey = 81;  // Q
constexpr int kFlareKey = 82; // R
constexpr int kAttack = 0;    // the left mouse button

} // namespace

// With every element unlocked, Q takes up Fire and the held left button throws fireballs that fly;
// R enters the Flare (with more than a quarter of the mana), which slows the game; the left button
// then unleashes the Flare's barrages.
TEST_F(LevelOneKeys, FireballsFlyAndTheFlareSlowsTheGame) {
    Frames(90);
    BehaviourPlayer& player = ecs->GetComponent<BehaviourPlayer>(this->player);
    for (auto element : {BehaviourUnit::Earth, BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Flare})
        player.SetElementUnlocked(element, true);

    Frames(2, [this] { keys.keys.insert(kFireKey); });
    keys.keys.erase(kFireKey);
    Frames(10);
    ASSERT_EQ(player.mElement, BehaviourUnit::Fire);

    Frames(3, [this] { keys.buttons.insert(kAttack); });
    const unsigned fireball = Named(*field, "Fireball");
    ASSERT_NE(fireball, 0u);
    const float thrownAt = ecs->GetComponent<Transform>(fireball).Translation().x;
    Frames(10);
    EXPECT_LT(ecs->GetComponent<Transform>(fireball).Translation().x, thrownAt - 50.0f)
        << "the player faces left: the fireball flies left";
    keys.buttons.erase(kAttack);
    Frames(60);

    ecs->GetComponent<ManaPool>(this->player).PoolCurr() = 100.0f;
    Frames(2, [this] { keys.keys.insert(kFlareKey); });
    keys.keys.erase(kFlareKey);
    Frames(20);
    EXPECT_EQ(player.mElement, BehaviourUnit::Flare);
    EXPECT_TRUE(Time::Slowed());
    EXPECT_LT(Time::TimeScale(), 0.5f);

    // The pick-up runs two seconds of the slowed clock, then lets the clock go.
    for (int i = 0; i < 900 && ecs->GetComponent<Animator>(this->player).CurrentAnim() == "PickUp"; ++i)
        Frames(1);
    EXPECT_FALSE(Time::HoldSlowdown());
    EXPECT_EQ(player.mElement, BehaviourUnit::Flare);
    Frames(60);
    Frames(2, [this] { keys.buttons.insert(kAttack); });
    keys.buttons.erase(kAttack);
    EXPECT_TRUE(Time::Slowed());
    EXPECT_EQ(ecs->GetComponent<Animator>(this->player).CurrentAnim(), "Attack_Windup");
    for (int i = 0; i < 400 && Named(*field, "FlareFireball") == 0; ++i)
        Frames(1);
    EXPECT_NE(Named(*field, "FlareFireball"), 0u);
    EXPECT_NE(Named(*field, "FlareLightning"), 0u);
    const unsigned spike = Named(*field, "FlareEarthSpikes");
    ASSERT_NE(spike, 0u) << "the first spike stands on the floor beside the player";
    const float floorY = ecs->GetComponent<Transform>(this->player).Translation().y;
    EXPECT_NEAR(ecs->GetComponent<Transform>(spike).Translation().y, floorY, 64.0f);
}
