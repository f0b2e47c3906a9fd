#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "world/CollisionPass.h"

using playertest::kFoeElementWeight;
using playertest::kFoeHealth;
using playertest::PlayerWorld;
using Elements = BehaviourUnit::Elements;

namespace {

// The player's swing against one foe, as the store's collision pass delivers it.
struct SwingCase {
    const char* name;
    const char* animation;
    unsigned frame;
    float charge;
    bool threeElementsUnlocked;
    int attacks;
    float damage;
    float stagger;
    float mana;
};

const SwingCase kSwings[] = {
    {"release, no charge", "Attack_Release", 0, 0.0f, false, 1, 10.0f, 5.0f, 0.0f},
    {"release, no charge, elements unlocked", "Attack_Release", 0, 0.0f, true, 1, 10.0f, 5.0f, 2.0f},
    {"release, full charge", "Attack_Release", 0, 100.0f, true, 1, 45.0f, 40.0f, 37.0f},
    {"release, full charge, elements locked", "Attack_Release", 0, 100.0f, false, 1, 45.0f, 40.0f, 0.0f},
    // A negative charge takes nothing off damage and stagger.
    {"release, negative charge", "Attack_Release", 0, -20.0f, false, 1, 10.0f, 5.0f, 0.0f},
    {"air impact on its hitting frame", "Air_Attack_Impact", 12, 100.0f, true, 1, 45.0f, 40.0f, 37.0f},
    {"air impact off its hitting frame", "Air_Attack_Impact", 11, 100.0f, true, 0, 0.0f, 0.0f, 0.0f},
    {"dash: a tenth, no mana", "Dash", 0, 100.0f, true, 1, 1.0f, 0.5f, 0.0f},
    {"idle is no swing", "Idle", 0, 100.0f, true, 0, 0.0f, 0.0f, 0.0f},
};

TEST(PlayerCombat, SwingDamageStaggerAndManaByChargeAndAnimation) {
    for (const SwingCase& c : kSwings) {
        SCOPED_TRACE(c.name);
        PlayerWorld world;
        // Named, the player receives the mana the foe gives for a hit.
        world.ecs.EManager().UpdateName(world.MakePlayer(), "Player");
        const unsigned foe = world.MakeFoe(30.0f, 0.0f);
        world.ecs.Init();
        BehaviourPlayer& player = world.Player();
        player.SetElement(BehaviourUnit::Earth);
        player.SetCharge(c.charge);
        for (Elements e : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth})
            player.SetElementUnlocked(e, c.threeElementsUnlocked);
        world.PlayerPlays(c.animation, c.frame);

        CheckCollisions(world.ecs);

        // The foe has no element powers, so every multiplier is 1 and each Earth hit adds 20 to its
        // Earth weight: the weight counts the attacks and shows their element.
        EXPECT_EQ(player.HitRegistered(), c.attacks == 1);
        EXPECT_FLOAT_EQ(world.Foe(foe).mTransformBin.GetItemWeight(BehaviourUnit::Earth),
                        kFoeElementWeight + 20.0f * static_cast<float>(c.attacks));
        EXPECT_FLOAT_EQ(world.FoeHealth(foe), kFoeHealth - c.damage);
        EXPECT_FLOAT_EQ(world.Get<StaggerPool>(foe).PoolCurr(), c.stagger);
        EXPECT_FLOAT_EQ(world.Get<ManaPool>(world.player).PoolCurr(), 50.0f + c.mana);
    }
}

TEST(PlayerCombat, OneHitPerSwingUntilTheLeavesClearTheFlag) {
    PlayerWorld world;
    world.MakePlayer();
    const unsigned first = world.MakeFoe(20.0f, 0.0f);
    const unsigned second = world.MakeFoe(-20.0f, 0.0f);
    world.ecs.Init();
    world.PlayerPlays("Attack_Release");

    // Two foes in reach, over three frames of the same swing: one attack in all.
    for (int frame = 0; frame < 3; ++frame)
        CheckCollisions(world.ecs);
    // Each swing deals 10.
    const auto lost = [&] { return 2.0f * kFoeHealth - world.FoeHealth(first) - world.FoeHealth(second); };
    EXPECT_FLOAT_EQ(lost(), 10.0f);
    EXPECT_TRUE(world.Player().HitRegistered());

    // The next swing (the leaf clears the flag) lands once more.
    world.Player().HitRegistered() = false;
    CheckCollisions(world.ecs);
    EXPECT_FLOAT_EQ(lost(), 20.0f);
}

// The foe's attack on the player, as the store's collision pass delivers it.
struct HitCase {
    const char* name;
    Elements element;
    float invulnerableLeft;
    float foeX, foeY;
    float strength;
    float netForceBefore;
    unsigned foeFrame;
    float health;
    float netForceX;
    bool hurt;
    float invulnerableAfter;
};

const HitCase kHits[] = {
    {"from the right: pushed left", BehaviourUnit::Powerless, 0.0f, 30.0f, 0.0f, 2.0f, 0.0f, 6, 85.0f, -20000.0f, true,
     1.5f},
    {"from the left: pushed right", BehaviourUnit::Fire, 0.0f, -30.0f, 0.0f, 2.0f, 0.0f, 6, 85.0f, 20000.0f, true,
     1.5f},
    {"Earth: no knockback, no flinch", BehaviourUnit::Earth, 0.0f, 30.0f, 0.0f, 2.0f, 0.0f, 6, 85.0f, 0.0f, false,
     1.5f},
    {"Flare: untouched", BehaviourUnit::Flare, 0.0f, 30.0f, 0.0f, 2.0f, 0.0f, 6, 100.0f, 0.0f, false, 0.0f},
    {"still invulnerable", BehaviourUnit::Powerless, 0.2f, 30.0f, 0.0f, 2.0f, 0.0f, 6, 100.0f, 0.0f, false, 0.2f},
    {"foe off its hitting frame", BehaviourUnit::Powerless, 0.0f, 30.0f, 0.0f, 2.0f, 0.0f, 5, 100.0f, 0.0f, false,
     0.0f},
    {"foe straight above", BehaviourUnit::Powerless, 0.0f, 0.0f, 30.0f, 2.0f, 0.0f, 6, 85.0f, 0.0f, true, 1.5f},
    {"push held at the force limit", BehaviourUnit::Powerless, 0.0f, -30.0f, 0.0f, 50.0f, 250000.0f, 6, 85.0f,
     300000.0f, true, 1.5f},
};

TEST(PlayerCombat, EnemyAttackHurtsKnocksBackAndStartsInvulnerability) {
    for (const HitCase& c : kHits) {
        SCOPED_TRACE(c.name);
        PlayerWorld world;
        world.MakePlayer();
        const unsigned foe = world.MakeFoe(c.foeX, c.foeY);
        world.ecs.Init();
        world.Foe(foe).mStrength = c.strength;
        BehaviourPlayer& player = world.Player();
        player.mElement = c.element;
        player.SetInvulnerableTime(c.invulnerableLeft);
        world.Get<Physics>(world.player).NetForce().x = c.netForceBefore;
        world.FoeAttacks(foe, c.foeFrame);

        CheckCollisions(world.ecs);

        EXPECT_FLOAT_EQ(world.Health().PoolCurr(), c.health);
        EXPECT_FLOAT_EQ(world.Get<Physics>(world.player).NetForce().x, c.netForceX);
        EXPECT_FLOAT_EQ(world.Get<Physics>(world.player).NetForce().y, 0.0f);
        EXPECT_EQ(player.UnitIsHurt(), c.hurt);
        EXPECT_FLOAT_EQ(player.mInvulnerableTime, c.invulnerableAfter);
    }
}

TEST(PlayerCombat, InvulnerabilityShieldsUntilItCountsDownToExactlyZero) {
    PlayerWorld world;
    world.MakePlayer();
    const unsigned foe = world.MakeFoe(30.0f, 0.0f);
    world.ecs.Init();
    // In Earth the player is not pushed out of the foe's reach.
    world.Player().mElement = BehaviourUnit::Earth;
    world.FoeAttacks(foe);
    CheckCollisions(world.ecs);
    ASSERT_FLOAT_EQ(world.Health().PoolCurr(), 85.0f);

    // The foe keeps swinging through 1.5 s of invulnerability: no more damage.
    for (int frame = 0; frame < 74; ++frame) {
        world.Frame(0.02f);
        world.FoeAttacks(foe);
        CheckCollisions(world.ecs);
    }
    EXPECT_FLOAT_EQ(world.Health().PoolCurr(), 85.0f);
    EXPECT_GT(world.Player().mInvulnerableTime, 0.0f);

    // Past its end the count is exactly 0, and the next connecting swing hurts again.
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(world.Player().mInvulnerableTime, 0.0f);
    world.FoeAttacks(foe);
    CheckCollisions(world.ecs);
    EXPECT_FLOAT_EQ(world.Health().PoolCurr(), 70.0f);

    // A remainder smaller than a frame ends at exactly 0, never below.
    world.Player().SetInvulnerableTime(0.01f);
    world.Frame(0.02f);
    EXPECT_EQ(world.Player().mInvulnerableTime, 0.0f);
}

TEST(PlayerCombat, TransformingFoeNeitherTakesNorDealsAHit) {
    PlayerWorld world;
    world.MakePlayer();
    const unsigned foe = world.MakeFoe(30.0f, 0.0f);
    world.ecs.Init();
    world.Foe(foe).mIsTransforming = true;
    world.PlayerPlays("Attack_Release");
    world.FoeAttacks(foe);

    CheckCollisions(world.ecs);

    EXPECT_FLOAT_EQ(world.FoeHealth(foe), kFoeHealth);
    EXPECT_FALSE(world.Player().HitRegistered());
    EXPECT_FLOAT_EQ(world.Health().PoolCurr(), 100.0f);
}

TEST(PlayerCombat, OneContactBothDeliversTheSwingAndTakesTheHit) {
    PlayerWorld world;
    world.MakePlayer();
    const unsigned foe = world.MakeFoe(30.0f, 0.0f);
    world.ecs.Init();
    world.PlayerPlays("Attack_Release");
    world.FoeAttacks(foe);

    CheckCollisions(world.ecs);

    EXPECT_FLOAT_EQ(world.FoeHealth(foe), kFoeHealth - 10.0f);
    EXPECT_FLOAT_EQ(world.Health().PoolCurr(), 85.0f);
}

TEST(PlayerCombat, RangedEnemiesAndArrowsAreNotFoughtInMelee) {
    PlayerWorld world;
    world.MakePlayer();
    const unsigned archer = world.MakeFoe(30.0f, 0.0f);
    world.Get<Tag>(archer).AddSecondaryTag("Ranged");
    const unsigned arrow = world.MakeTagged(-20.0f, 0.0f, "Arrow");
    world.ecs.Init();
    world.PlayerPlays("Attack_Release");
    world.FoeAttacks(archer);

    CheckCollisions(world.ecs);

    EXPECT_FLOAT_EQ(world.FoeHealth(archer), kFoeHealth);
    EXPECT_FLOAT_EQ(world.Health().PoolCurr(), 100.0f);
    // The arrow's box is switched off by the contact.
    EXPECT_FALSE(world.Get<ColliderHurt>(arrow).IsActive());
}

} // namespace
