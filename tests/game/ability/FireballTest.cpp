#include <gtest/gtest.h>

#include "AbilityWorld.h"
#include "support/LogCapture.h"

using namespace abilitytest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A fireball of damage 12, stagger 4, mana gain 3, Fire, with the given flight keys.
unsigned Fireball(AbilityWorld& world, float x, int direction, const std::string& keys) {
    const unsigned id = world.MakeShot(x, 0.0f, "Fireball");
    world
        .Add<BehaviourFireball>(id, R"({"Curr": -1, "Next": 0, "damage": 12, "stagger": 4, "ManaGain": 3,
        "element": 1, "SFX_Flying": "PLAY_FIREBALL_FLYING", )" +
                                        keys + "}")
        .SetDirection(direction);
    return id;
}

} // namespace

// Thrown right, the fireball mirrors its art, flies at its speed and plays its flight sound; thrown
// left it keeps its art. When its lifetime runs out it plays "Death" while still flying, with the
// flight sound on, and is destroyed when "Death" has run.
TEST(Fireball, FliesStraightAndDiesWhenItsLifetimeRunsOut) {
    struct Case {
        int direction;
        float scaleSign;
    };
    for (const Case& c : {Case{1, -1.0f}, Case{-1, 1.0f}}) {
        SCOPED_TRACE(c.direction);
        AbilityWorld world;
        world.MakeNamedPlayer();
        const unsigned ball = Fireball(world, 500.0f, c.direction, R"("speed": 300, "lifeTime": 0.5)");
        world.Start();
        EXPECT_EQ(world.Get<Transform>(ball).Scale().x, 32.0f * c.scaleSign);
        EXPECT_TRUE(world.Get<Animator>(ball).IsCurrentAnim("Idle"));
        EXPECT_EQ(QWSound::CountPosted("PLAY_FIREBALL_FLYING"), 1u);

        const float startX = world.At(ball).x;
        const float took = world.StepUntil([&] { return world.Dying(ball); }, 2.0f);
        EXPECT_NEAR(took, 0.5f - kDt, 1.5f * kDt);
        EXPECT_FALSE(world.Get<BehaviourFireball>(ball).Spent());
        // Still flying while "Death" plays, and the flight sound is not stopped on this path.
        const float dyingX = world.At(ball).x;
        EXPECT_NEAR((dyingX - startX) * c.direction, 300.0f * took, 300.0f * 2.0f * kDt);
        world.Step(kDt);
        EXPECT_GT((world.At(ball).x - dyingX) * c.direction, 0.0f);
        EXPECT_EQ(QWSound::CountPosted("STOP_FIREBALL_FLYING"), 0u);

        world.StepUntil([&] { return world.Gone(ball); }, 1.0f);
        EXPECT_TRUE(world.Gone(ball));
    }
}

// What a fireball meets decides whether it stops: the foe takes the Fire attack; fire and lightning
// arrows and vases stop it without damage; Powerless and Earth arrows and other things let it pass.
TEST(Fireball, TheContactsThatSpendIt) {
    struct Case {
        const char* name;
        const char* tag;
        int arrowElement; // -1: no arrow behaviour on the contact
        bool foe;
        bool spent;
    };
    const Case kCases[] = {
        {"Fire enemy", "Enemy", -1, true, true},
        {"vase", "Vase", -1, false, true},
        {"Fire arrow", "Arrow", BehaviourUnit::Fire, false, true},
        {"Lightning arrow", "Arrow", BehaviourUnit::Lightning, false, true},
        {"Powerless arrow", "Arrow", BehaviourUnit::Powerless, false, false},
        {"Earth arrow", "Arrow", BehaviourUnit::Earth, false, false},
        {"crate", "Crate", -1, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        AbilityWorld world;
        world.MakeNamedPlayer();
        unsigned other = 0;
        if (c.foe) {
            other = world.MakeFoe(560.0f, 0.0f);
        } else {
            other = world.MakeShot(560.0f, 0.0f, c.tag);
            if (c.arrowElement >= 0)
                world.Add<BehaviourArrow>(other).SetElement(static_cast<Elements>(c.arrowElement));
        }
        const unsigned ball = Fireball(world, 500.0f, 1, R"("speed": 600, "lifeTime": 5)");
        world.Start();
        world.StepUntil([&] { return world.Get<BehaviourFireball>(ball).Spent() || world.At(ball).x > 700.0f; }, 1.0f);

        const BehaviourFireball& fireball = world.Get<BehaviourFireball>(ball);
        EXPECT_EQ(fireball.Spent(), c.spent);
        if (c.foe) {
            // One Fire hit on a foe without element powers: its numbers as they are, and the Fire
            // weight up by 20.
            EXPECT_FLOAT_EQ(world.FoeHealth(other), kFoeHealth - 12.0f);
            EXPECT_FLOAT_EQ(world.Get<StaggerPool>(other).PoolCurr(), 4.0f);
            EXPECT_FLOAT_EQ(world.Foe(other).mTransformBin.GetItemWeight(BehaviourUnit::Fire),
                            playertest::kFoeElementWeight + 20.0f);
        }
        if (!c.spent) {
            EXPECT_GT(world.At(ball).x, 700.0f);
            EXPECT_FALSE(world.Dying(ball));
            continue;
        }
        // A spent fireball stands still, dies with its flight sound stopped and is destroyed.
        world.Step(kDt);
        EXPECT_EQ(world.Get<Physics>(ball).Velocity().x, 0.0f);
        EXPECT_TRUE(world.Dying(ball));
        EXPECT_EQ(QWSound::CountPosted("STOP_FIREBALL_FLYING"), 1u);
        world.StepUntil([&] { return world.Gone(ball); }, 1.0f);
        EXPECT_TRUE(world.Gone(ball));
    }
}

// The hit that starts "Death" silences the fireball's hurt box: of two foes side by side, one is hit.
// Mana comes with the hit only once Fire, Lightning and Earth are all unlocked.
TEST(Fireball, HitsOnceAndGivesManaOnlyWithThreeElementsUnlocked) {
    for (bool unlocked : {false, true}) {
        SCOPED_TRACE(unlocked);
        AbilityWorld world;
        world.MakeNamedPlayer();
        const unsigned first = world.MakeFoe(560.0f, 0.0f);
        const unsigned second = world.MakeFoe(565.0f, 0.0f);
        const unsigned ball = Fireball(world, 500.0f, 1, R"("speed": 600, "lifeTime": 5)");
        world.Start();
        world.UnlockThreeElements(unlocked);
        world.StepUntil([&] { return world.Get<BehaviourFireball>(ball).Spent(); }, 1.0f);
        EXPECT_FALSE(world.Get<ColliderHurt>(ball).IsActive());
        world.StepUntil([&] { return world.Gone(ball); }, 1.0f);
        // One hit of 12 between the two; the foe hit passes its mana on to the player (50 before).
        EXPECT_FLOAT_EQ(2.0f * kFoeHealth - world.FoeHealth(first) - world.FoeHealth(second), 12.0f);
        EXPECT_FLOAT_EQ(world.Get<ManaPool>(world.player).PoolCurr(), unlocked ? 53.0f : 50.0f);
    }
}

// A foe changing element takes no hit, but the fireball still dies on it. An "Enemy" without an enemy
// behaviour gets one line and no hit.
TEST(Fireball, TransformingOrBehaviourlessEnemiesTakeNoHit) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned changing = world.MakeFoe(560.0f, 0.0f);
    world.Foe(changing).mIsTransforming = true;
    const unsigned bare = world.MakeShot(560.0f, 400.0f, "Enemy");
    const unsigned low = Fireball(world, 500.0f, 1, R"("speed": 600, "lifeTime": 5)");
    const unsigned high = Fireball(world, 500.0f, 1, R"("speed": 600, "lifeTime": 5)");
    world.At(high).y = 400.0f;
    world.Start();
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 4; ++i)
        world.Step(kDt);
    const std::string out = logCapture.Take();
    EXPECT_FLOAT_EQ(world.FoeHealth(changing), kFoeHealth);
    EXPECT_TRUE(world.Get<BehaviourFireball>(low).Spent());
    EXPECT_TRUE(world.Get<BehaviourFireball>(high).Spent());
    EXPECT_NE(out.find("without an enemy or boss behaviour"), std::string::npos) << out;
    EXPECT_EQ(out.find("without an enemy or boss behaviour"), out.rfind("without an enemy or boss behaviour"));
    (void)bare;
}
