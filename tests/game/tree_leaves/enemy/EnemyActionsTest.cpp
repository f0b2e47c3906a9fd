#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "EnemyTreeFixture.h"
#include "game/tree_leaves/enemy/EnemyAction_Investigating.h"
#include "game/tree_leaves/enemy/EnemyAction_Kiting.h"
#include "game/ability/BehaviourArrow.h"
#include "game/effects/BehaviourRideAlong.h"
#include "particles/LifetimeMod.h"
#include "particles/ParticleEmitter.h"
#include "particles/PhysicsMod.h"
#include "particles/QWParticleComponentFactory.h"
#include "particles/TransformMod.h"
#include "world/NavFixture.h"
#include "support/LogCapture.h"

using enemytree::EnemyTreeFixture;
using enemytree::LeafTree;

namespace {

constexpr float kSpeed = 120.0f;
constexpr float kChase = 220.0f;
// "AttackSpeed" x "ChaseSpeed" of the fixture's tuning.
constexpr float kLunge = 1.5f * kChase;
constexpr float kKite = 1.5f * kChase;

// The enemy faces right (sprite scale x negative) or left, with its facing flag to match.
void Face(EnemyTreeFixture& f, bool right) {
    float& x = f.Get<Transform>(f.enemy()).Scale().x;
    x = right ? -std::fabs(x) : std::fabs(x);
    f.Enemy().mPlayerIsRight = right;
}

Physics& Body(EnemyTreeFixture& f) { return f.Get<Physics>(f.enemy()); }

void SetGrounded(EnemyTreeFixture& f, bool grounded) {
    Body(f).GetVerticalDispalcement() = grounded ? Physics::Grounded : Physics::Falling;
}

void SetMarker(EnemyTreeFixture& f, const char* text) { f.Get<TextManager>(f.enemy()).UpdateText(text); }

// A leaf under a sequence: the sequence keeps what the leaf returned, the leaf what it stored.
std::string Wrapped(const std::string& leaf, const std::string& params = "{}") {
    return "{\"branchType\": \"SequenceBranch\", \"SequenceBranch\": [" + LeafTree(leaf, params) + "]}";
}

Branch& LeafOf(EnemyTreeFixture& f) { return *f.Root().GetChildren()->at(0); }

// As the game's enemy sheets have it: "Attack" runs out before "Idle" or "Run" may start, so the
// enemy's own "Idle" while it stands does not cut the attack short.
void AttackRunsOut(EnemyTreeFixture& f) {
    Animator& animator = f.Anim(f.enemy());
    for (const char* sheet : {"Powerless", "Fire", "Lightning", "Earth"}) {
        animator.FindCycle(sheet, "Attack")->wait = true;
        animator.FindCycle(sheet, "Idle")->bypass = false;
        animator.FindCycle(sheet, "Run")->bypass = false;
    }
}

// Map contacts need the navigation tileset (the fixture level's cells are 64-unit tiles) and solid
// cells of a tile type that reports walls.
void WithMapContacts(EnemyTreeFixture& f) {
    f.navigation.TileSet() = &navtest::NavTileset();
    for (int x = 0; x < enemytree::kColumns; ++x)
        for (int y = 0; y < enemytree::kRows; ++y)
            if (NavNode* cell = enemytree::Grid().Find(x, y); cell != nullptr && cell->obstacle)
                cell->tileType = 3;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// ---- patrol ----

TEST(EnemyPatrolling, WalksOnAtPatrolSpeedAndFromAStandstillTheWayItFaces) {
    struct Case {
        const char* name;
        float vx;
        bool facesRight;
        bool grounded;
        float expected;
    };
    const Case cases[] = {
        {"standing, the player to its left", 0.0f, false, true, -kSpeed},
        {"standing, the player to its right", 0.0f, true, true, kSpeed},
        {"walking right slowly", 30.0f, true, true, kSpeed},
        {"walking left fast", -400.0f, false, true, -kSpeed},
        {"in the air the speed stays", 30.0f, true, false, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(LeafTree("EnemyAction_Patrolling"));
        f.Load();
        Face(f, c.facesRight);
        Body(f).Velocity().x = c.vx;
        SetGrounded(f, c.grounded);
        SetMarker(f, "!");
        f.Frame();
        EXPECT_FLOAT_EQ(Body(f).Velocity().x, c.expected);
        EXPECT_EQ(f.Playing(f.enemy()), "Run");
        EXPECT_EQ(f.Marker(), "");
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
    }
}

// The end of the floor turns a patrolling enemy back before its feet leave it. The enemy stands in
// column 6, whose floor cell is solid; the floor cell of column 5 or 7 is taken away (a pit).
TEST(EnemyPatrolling, TurnsBackWhereTheFloorEndsAndWalksOnWhereItGoesOn) {
    struct Case {
        const char* name;
        int pitColumn; // -1: the floor goes on
        bool facesRight;
        float finalVx;
    };
    const Case cases[] = {
        {"a pit to its left", 5, false, kSpeed},
        {"a pit to its right", 7, true, -kSpeed},
        {"the floor goes on to its left", -1, false, -kSpeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(LeafTree("EnemyAction_Patrolling"));
        f.Load();
        if (c.pitColumn >= 0)
            enemytree::Grid().Find(c.pitColumn, enemytree::kFloorRow)->obstacle = false;
        Face(f, c.facesRight);
        SetGrounded(f, true);
        const float column = enemytree::Ground(6).x;
        float left = f.At(f.enemy()).x;
        float right = left;
        for (int i = 0; i < 30; ++i) {
            f.Frame();
            left = std::min(left, f.At(f.enemy()).x);
            right = std::max(right, f.At(f.enemy()).x);
        }
        EXPECT_FLOAT_EQ(Body(f).Velocity().x, c.finalVx);
        // The feet (48 wide) stay over the solid cell, but for the last step before the turn.
        if (c.pitColumn == 5) {
            EXPECT_GE(left, column - enemytree::kCell / 2.0f + 24.0f - 2.5f);
        }
        if (c.pitColumn == 7) {
            EXPECT_LE(right, column + enemytree::kCell / 2.0f - 24.0f + 2.5f);
        }
    }
}

// ---- chase ----

TEST(EnemyChasing, RunsAtTheChaseSpeedTowardsThePlayerOrAsksToTurnWhenThePlayerGotBehindIt) {
    struct Case {
        const char* name;
        float vx;
        bool facesRight;
        int playerColumn;
        bool grounded;
        float expectedVx;
        bool reaction;
        const char* cycle;
    };
    // The enemy stands in column 6.
    const Case cases[] = {
        {"moving right, the player passes to its left", 50.0f, true, 3, true, 50.0f, true, "Run"},
        {"moving left, the player passes to its right", -50.0f, false, 9, true, -50.0f, true, "Run"},
        {"moving right towards the player", 50.0f, true, 9, true, kChase, false, "Run"},
        {"standing, the player to its left", 0.0f, true, 3, true, -kChase, false, "Run"},
        {"in the air it does nothing", 50.0f, true, 3, false, 50.0f, false, "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(LeafTree("EnemyAction_Chasing"));
        f.setup.playerColumn = c.playerColumn;
        f.Load();
        f.Frame();
        Face(f, c.facesRight);
        Body(f).Velocity().x = c.vx;
        SetGrounded(f, c.grounded);
        f.Frame();
        EXPECT_FLOAT_EQ(Body(f).Velocity().x, c.expectedVx);
        EXPECT_EQ(f.Enemy().mReactionPending, c.reaction);
        EXPECT_EQ(f.Playing(f.enemy()), c.cycle);
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
    }
}

// ---- melee attack ----

TEST(EnemyAttacking, LungesAndSoundsOncePerAttackCycle) {
    struct Case {
        const char* name;
        const char* tag;
        bool facesRight;
        float playerRise;
        vector2D lunge;
    };
    // The player stands 4 columns (256 units) to the enemy's right, raised by `playerRise`.
    const char* enemy = R"({"type": "Tag", "Tag": "Enemy"})";
    const char* boss = R"({"type": "Tag", "Tag": "Enemy", "SecondaryTags": {"Tag0": "Boss"}})";
    const Case cases[] = {
        {"an enemy lunges the way it faces, right", enemy, true, 0.0f, {kLunge, 0.0f}},
        {"an enemy lunges the way it faces, even away from the player", enemy, false, 0.0f, {-kLunge, 0.0f}},
        {"a boss lunges straight at the player", boss, false, 192.0f, {kLunge * 0.8f, kLunge * 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(LeafTree("EnemyAction_Attacking", R"({"SFX_Attacking": "PLAY_GRUNT_SWING"})"));
        f.setup.enemyTag = c.tag;
        f.Load();
        AttackRunsOut(f);
        f.At(f.player).y += c.playerRise;
        Face(f, c.facesRight);
        f.Enemy().mActionState = 3;
        f.Frame();
        EXPECT_EQ(f.Playing(f.enemy()), "Attack");
        EXPECT_NEAR(Body(f).Velocity().x, c.lunge.x, 1e-3f);
        EXPECT_NEAR(Body(f).Velocity().y, c.lunge.y, 1e-3f);
        EXPECT_EQ(f.PostedOn("PLAY_GRUNT_SWING", f.enemy()), 1u);
        EXPECT_EQ(f.Enemy().mActionState, 0);
        EXPECT_TRUE(f.Enemy().mReactionPending);

        // While the cycle plays: no second lunge, no second sound; the state is set again.
        Body(f).Velocity() = vector2D(5.0f, 0.0f);
        f.Enemy().mActionState = 3;
        f.Enemy().mReactionPending = false;
        f.Frames(10);
        EXPECT_EQ(f.Playing(f.enemy()), "Attack");
        EXPECT_FLOAT_EQ(Body(f).Velocity().x, 5.0f);
        EXPECT_EQ(f.PostedOn("PLAY_GRUNT_SWING", f.enemy()), 1u);
        EXPECT_EQ(f.Enemy().mActionState, 0);
        EXPECT_TRUE(f.Enemy().mReactionPending);

        // Another cycle, another lunge.
        f.FramesUntil([&] { return f.Get<Animation>(f.enemy()).IsDone(); });
        ASSERT_TRUE(f.Anim(f.enemy()).Play("Idle", true, ""));
        f.Frame();
        EXPECT_EQ(f.PostedOn("PLAY_GRUNT_SWING", f.enemy()), 2u);
        EXPECT_NE(Body(f).Velocity().x, 0.0f);
    }
}

// ---- ranged attack ----

TEST(EnemyAttackingRanged, ShootsOneArrowOfItsElementPerAttackCycleFacingThePlayer) {
    struct Case {
        const char* name;
        BehaviourUnit::Elements element;
        int playerColumn;
        const char* elementName;
        int direction;
    };
    // The archer stands in column 6.
    const Case cases[] = {
        {"an Earth archer, the player to its right", BehaviourUnit::Earth, 10, "Earth", 1},
        {"a Fire archer, the player to its left", BehaviourUnit::Fire, 2, "Fire", -1},
        {"a Lightning archer", BehaviourUnit::Lightning, 10, "Lightning", 1},
        {"a Flare archer shoots a plain arrow", BehaviourUnit::Flare, 10, "Powerless", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(LeafTree("EnemyAction_AttackingRanged", R"({"SFX_Attacking": "PLAY_BOW"})"));
        f.setup.playerColumn = c.playerColumn;
        f.setup.objects.push_back({"Arrow", R"([{"type": "Transform"}, {"type": "Physics", "HasGravity": false},
            {"type": "BehaviourArrow", "speed": 0, "lifeTime": 5}])"});
        f.Load();
        AttackRunsOut(f);
        f.Enemy().mElement = c.element;
        Face(f, c.direction < 0);
        Body(f).Velocity().x = 80.0f;
        const vector2D from = f.At(f.enemy());
        f.Frame();
        ASSERT_EQ(f.Count("Arrow"), 1u);
        unsigned arrow = 0;
        for (const auto& [id, name] : f.ecs->EManager().EntityList())
            if (name == "Arrow" && f.Alive(id))
                arrow = id;
        BehaviourArrow& shot = f.Get<BehaviourArrow>(arrow);
        EXPECT_EQ(shot.GetElement(), c.element);
        EXPECT_EQ(shot.ElementName(), c.elementName);
        EXPECT_EQ(shot.Direction(), c.direction);
        EXPECT_FLOAT_EQ(f.At(arrow).x, from.x);
        EXPECT_FLOAT_EQ(f.At(arrow).y, from.y - 10.0f);
        // The archer stopped and turned to the player.
        EXPECT_FLOAT_EQ(Body(f).Velocity().x, 0.0f);
        EXPECT_EQ(f.Enemy().mPlayerIsRight, c.direction > 0);
        EXPECT_EQ(f.Get<Transform>(f.enemy()).Scale().x<0.0f, c.direction> 0);
        EXPECT_EQ(f.Playing(f.enemy()), "Attack");
        EXPECT_EQ(f.PostedOn("PLAY_BOW", f.enemy()), 1u);

        f.Frames(10);
        EXPECT_EQ(f.Playing(f.enemy()), "Attack");
        EXPECT_EQ(f.Count("Arrow"), 1u);
        EXPECT_EQ(f.PostedOn("PLAY_BOW", f.enemy()), 1u);
        // Once the cycle has run out (0.4 s), the archer stands idle and the next tick shoots again.
        const int frames = f.FramesUntil([&] { return f.Count("Arrow") == 2; }, 60);
        EXPECT_LT(frames, 60);
        EXPECT_GE(frames + 11, 24);
        EXPECT_EQ(f.PostedOn("PLAY_BOW", f.enemy()), 2u);
    }
}

TEST(EnemyAttackingRanged, AnArcherChangingElementNeitherStopsNorShoots) {
    EnemyTreeFixture f(LeafTree("EnemyAction_AttackingRanged"));
    f.setup.objects.push_back({"Arrow", R"([{"type": "Transform"}, {"type": "BehaviourArrow"}])"});
    f.Load();
    f.Enemy().mIsTransforming = true;
    Body(f).Velocity().x = 80.0f;
    f.Frame();
    EXPECT_EQ(f.Count("Arrow"), 0u);
    EXPECT_FLOAT_EQ(Body(f).Velocity().x, 80.0f);
    EXPECT_NE(f.Playing(f.enemy()), "Attack");
    EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
}

// ---- charge ----

// The charge effect: an emitter with the three mods the charge tunes, riding along for 9 s.
void AddChargeEffect(EnemyTreeFixture& f) {
    // The emitter reads its particle file through the particle component factory.
    f.world.engine.Add<QWParticleComponentFactory>().Init();
    f.world.dir.Write("Data/ParticleBehaviours/ChargeTest.json", R"({"ParticleComponents": [
        {"type": "ParticleSettings", "EmitRate": 10, "MaxParticles": 4},
        {"type": "LifetimeMod", "MaxLifetime": 0.3, "MinLifetime": 0.1},
        {"type": "TransformMod", "EmitterType": "Donut"},
        {"type": "PhysicsMod", "StartSpeed": 5, "Implode": true}]})");
    f.setup.objects.push_back({"VFX_EnemyCharge", R"([{"type": "Transform"},
        {"type": "ParticleEmitter", "Particle Filename": "ChargeTest"},
        {"type": "BehaviourRideAlong", "LifeTime": 9}])"});
}

unsigned Effect(EnemyTreeFixture& f) {
    for (const auto& [id, name] : f.ecs->EManager().EntityList())
        if (name == "VFX_EnemyCharge" && f.Alive(id))
            return id;
    return 0;
}

TEST(EnemyCharging, AChargeOfTheHandedTimeStretchesTheCycleAndTheEffectsLifetimes) {
    struct Case {
        const char* name;
        bool hand;
        float handed;
        float seconds;
    };
    const Case cases[] = {
        {"two seconds handed in", true, 2.0f, 2.0f},
        {"nothing handed in: one second", false, 0.0f, 1.0f},
        {"zero handed in: one second", true, 0.0f, 1.0f},
        {"a negative time: one second", true, -3.0f, 1.0f},
        {"not a number: one second", true, std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(LeafTree("EnemyAction_Charging"));
        f.setup.playerColumn = 2;
        AddChargeEffect(f);
        f.Load();
        if (c.hand) {
            float handed = c.handed;
            f.Root().SetValue(&handed);
        }
        Body(f).Velocity().x = 50.0f;
        Face(f, true);
        f.Frame();
        EXPECT_EQ(f.Enemy().mActionState, 1);
        EXPECT_FLOAT_EQ(Body(f).Velocity().x, 0.0f);
        EXPECT_EQ(f.Playing(f.enemy()), "Charge_Attack");
        EXPECT_FALSE(f.Enemy().mPlayerIsRight);
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
        // Two frames share the charge.
        EXPECT_FLOAT_EQ(f.Get<Animation>(f.enemy()).FrameDuration(), c.seconds / 2.0f);

        const unsigned effect = Effect(f);
        ASSERT_NE(effect, 0u);
        EXPECT_EQ(f.Get<BehaviourRideAlong>(effect).Driver(), f.enemy());
        ParticleEmitter& emitter = f.Get<ParticleEmitter>(effect);
        auto& life = static_cast<LifetimeMod&>(*emitter.GetParticleComponent("LifetimeMod"));
        auto& motion = static_cast<PhysicsMod&>(*emitter.GetParticleComponent("PhysicsMod"));
        auto& shape = static_cast<TransformMod&>(*emitter.GetParticleComponent("TransformMod"));
        ColliderPlatforming& feet = f.Get<ColliderPlatforming>(f.enemy());
        EXPECT_FLOAT_EQ(life.MaxLifetime, c.seconds);
        EXPECT_FLOAT_EQ(life.MinLifetime, c.seconds);
        EXPECT_FLOAT_EQ(shape.Radius1, feet.Scale().y);
        EXPECT_FLOAT_EQ(shape.Radius2, feet.Scale().y);
        EXPECT_EQ(shape.Offset, feet.Offset().glm());
        EXPECT_FLOAT_EQ(motion.StartSpeed, 2.0f * feet.Scale().y / c.seconds);
        EXPECT_TRUE(std::isfinite(motion.StartSpeed));
    }
}

// The action timer hands its "Delay" to the charge in its Init: a two-second charge under it.
TEST(EnemyCharging, UnderAnActionTimerOfTwoSecondsTheChargeAndItsEffectLastTwoSeconds) {
    EnemyTreeFixture f(enemytree::DecoratorTree("EnemyTimer_ActionTimer", R"("Delay": 2)", "EnemyAction_Charging"));
    AddChargeEffect(f);
    f.Load();
    f.Frame();
    ASSERT_EQ(f.Playing(f.enemy()), "Charge_Attack");
    EXPECT_FLOAT_EQ(f.Get<Animation>(f.enemy()).FrameDuration(), 1.0f);
    const unsigned effect = Effect(f);
    ASSERT_NE(effect, 0u);
    auto& life = static_cast<LifetimeMod&>(*f.Get<ParticleEmitter>(effect).GetParticleComponent("LifetimeMod"));
    EXPECT_FLOAT_EQ(life.MaxLifetime, 2.0f);
    EXPECT_FLOAT_EQ(life.MinLifetime, 2.0f);
    EXPECT_EQ(f.Enemy().mActionState, 1);
}

TEST(EnemyCharging, OneChargePerCycleThenFailsOnceWhenTheCycleHasGivenWay) {
    EnemyTreeFixture f(LeafTree("EnemyAction_Charging"));
    AddChargeEffect(f);
    f.Load();
    // The charge cycle of the game's sheets ends on its own.
    f.Anim(f.enemy()).FindCycle("Powerless", "Charge_Attack")->loop = false;
    float two = 2.0f;
    f.Root().SetValue(&two);
    f.Frame();
    ASSERT_EQ(f.Playing(f.enemy()), "Charge_Attack");
    const Animation& run = f.Get<Animation>(f.enemy());
    // The first run already lasts two seconds: not done after 1.9 s, done after 2.1 s.
    ASSERT_NE(Effect(f), 0u);
    f.Frames(113);
    EXPECT_FALSE(run.IsDone());
    f.Frames(12);
    EXPECT_TRUE(run.IsDone());
    EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
    const size_t effects = f.Count("VFX_EnemyCharge");
    // The effect stays, kept for the next charge, once the charge is over.
    const unsigned effect = Effect(f);
    ASSERT_NE(effect, 0u);
    ParticleEmitter& emitter = f.Get<ParticleEmitter>(effect);

    // Another cycle took over: the charge is over, once; then a new charge starts the same effect
    // again, from its start, riding along with the enemy: nothing is built for it.
    f.Anim(f.enemy()).Play("Attack", true, "");
    f.Frame();
    EXPECT_EQ(f.Root().mStatus, BranchStatus::Failure);
    EXPECT_EQ(f.Count("VFX_EnemyCharge"), effects);
    f.Frame();
    EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
    EXPECT_EQ(f.Playing(f.enemy()), "Charge_Attack");
    EXPECT_EQ(f.Count("VFX_EnemyCharge"), effects);
    EXPECT_EQ(Effect(f), effect);
    EXPECT_TRUE(emitter.shouldUpdate());
    EXPECT_FALSE(emitter.IsDestroyed());
    EXPECT_EQ(f.Get<BehaviourRideAlong>(effect).Driver(), f.enemy());
    f.Get<Transform>(f.enemy()).Translation().x += 40.0f;
    f.Frame();
    EXPECT_EQ(f.Get<Transform>(effect).GetTranslation().x, f.Get<Transform>(f.enemy()).GetTranslation().x);
    // It outlives its ride's nine seconds, kept for the charges to come.
    f.Frames(600);
    EXPECT_EQ(Effect(f), effect);
}

// An enemy that goes takes its kept charge effect along: one that shows nothing goes at once; one
// that shows (this one emits for as long as it lives) stops once its ride's nine seconds are over
// and goes when its last particles, of a second each, have run out.
TEST(EnemyCharging, AnEnemyThatGoesTakesItsChargeEffectAlong) {
    struct Case {
        const char* name;
        bool showing;
        int framesToGo;
    };
    const Case cases[] = {{"showing", true, 10 * 60 + 10}, {"spent and hidden", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(LeafTree("EnemyAction_Charging"));
        AddChargeEffect(f);
        f.Load();
        f.Frames(10);
        const unsigned effect = Effect(f);
        ASSERT_NE(effect, 0u);
        if (!c.showing)
            f.Get<ParticleEmitter>(effect).setUpdate(false);
        f.ecs->SetToDestroyEntity(f.enemy(), true);
        f.Frames(3);
        EXPECT_EQ(Effect(f) == effect, c.showing);
        f.Frames(c.framesToGo);
        EXPECT_EQ(f.Count("VFX_EnemyCharge"), 0u);
    }
}

// ---- kiting ----

TEST(EnemyKiting, FleesFromThePlayerAndAWallClosesTheSideItTouches) {
    struct Case {
        const char* name;
        int playerColumn;
        int wall;
        bool fleeLeft;
        bool fleeRight;
    };
    // The archer stands in column 6; a wall in column 7 or 5 stops its flight right or left.
    const Case cases[] = {
        {"player left, a wall to the right", 2, 7, true, false},
        {"player right, a wall to the left", 10, 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(LeafTree("EnemyAction_Kiting"));
        f.setup.playerColumn = c.playerColumn;
        f.setup.walls = {c.wall};
        f.Load();
        WithMapContacts(f);
        SetGrounded(f, true);
        Face(f, c.playerColumn > 6);
        f.Frame();
        // Away from the player at 1.5 x the chase speed.
        const float away = c.playerColumn > 6 ? -kKite : kKite;
        EXPECT_FLOAT_EQ(Body(f).Velocity().x, away);
        EXPECT_EQ(f.Enemy().mActionState, 4);
        EXPECT_EQ(f.Playing(f.enemy()), "Run");
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Running);
        // Before each tick the archer stops and turns to the player, as the range check above the
        // kiting leaf does.
        const int touched = f.FramesUntil(
            [&] {
                Face(f, c.playerColumn > 6);
                Body(f).Velocity().x = 0.0f;
                return !f.Enemy().mFleeLeft || !f.Enemy().mFleeRight;
            },
            60);
        ASSERT_LT(touched, 60);
        EXPECT_EQ(f.Enemy().mFleeLeft, c.fleeLeft);
        EXPECT_EQ(f.Enemy().mFleeRight, c.fleeRight);
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Running);
        // Cornered, it runs towards the player and past it.
        Face(f, c.playerColumn > 6);
        f.Frames(3);
        EXPECT_FLOAT_EQ(Body(f).Velocity().x, -away);
    }
}

// The enemy's own update turns its facing with its motion; the kiting enemy still knows where the
// player is and keeps running away from it.
TEST(EnemyKiting, AFleeingEnemyKeepsItsWayAwayFromThePlayer) {
    EnemyTreeFixture f(LeafTree("EnemyAction_Kiting"));
    f.setup.playerColumn = 2;
    f.Load();
    SetGrounded(f, true);
    const float start = f.At(f.enemy()).x;
    for (int i = 0; i < 30; ++i) {
        f.Frame();
        ASSERT_FLOAT_EQ(Body(f).Velocity().x, kKite) << "frame " << i;
    }
    EXPECT_NEAR(f.At(f.enemy()).x, start + 30.0f * kKite / 60.0f, 1.0f);
    EXPECT_TRUE(f.Enemy().mFleeLeft);
    EXPECT_TRUE(f.Enemy().mFleeRight);
}

TEST(EnemyKiting, AtAPlatformEndItClosesOneSideOnceAndInTheAirItFails) {
    EnemyTreeFixture f(LeafTree("EnemyAction_Kiting"));
    // The archer stands on the last ground cell, the player to its left.
    f.setup.enemyColumns = {23};
    f.setup.playerColumn = 18;
    f.Load();
    // Its feet know their cell before the first tick.
    f.ecs->FindComponentManager<ColliderPlatforming>()->UpdateAll();
    Face(f, false);
    SetGrounded(f, true);
    f.Frame();
    EXPECT_EQ(f.Root().mStatus, BranchStatus::Running);
    EXPECT_FALSE(f.Enemy().mFleeLeft);
    EXPECT_TRUE(f.Enemy().mFleeRight);
    EXPECT_FLOAT_EQ(Body(f).Velocity().x, 0.0f);
    EXPECT_TRUE(static_cast<EnemyAction_Kiting&>(f.Root()).mAtEdge);
    EXPECT_EQ(f.Enemy().mActionState, 3);

    // The end was met once: now it runs, away from the player.
    f.Frame();
    EXPECT_EQ(f.Enemy().mActionState, 4);
    EXPECT_FLOAT_EQ(Body(f).Velocity().x, kKite);
    EXPECT_EQ(f.Root().mStatus, BranchStatus::Running);

    SetGrounded(f, false);
    f.Frame();
    EXPECT_EQ(f.Root().mStatus, BranchStatus::Failure);
}

// ---- search ----

TEST(EnemyInvestigating, WalksTowardsTheLastSeenPlaceWithAQuestionMark) {
    struct Case {
        const char* name;
        float lastSeenDx;
        float expectedVx;
        bool fleeLeft;
        bool fleeRight;
    };
    const Case cases[] = {
        {"a new search walks left", 0.0f, -kSpeed, true, true},
        {"last seen far to the right", 300.0f, kSpeed, true, true},
        {"last seen far to the left", -300.0f, -kSpeed, true, true},
        {"last seen just to the right: it keeps left", 90.0f, -kSpeed, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(LeafTree("EnemyAction_Investigating"));
        f.Load();
        f.Enemy().mLastSeenPlayerPos = f.At(f.enemy()) + vector2D(c.lastSeenDx, 0.0f);
        f.Frame();
        EXPECT_FLOAT_EQ(Body(f).Velocity().x, c.expectedVx);
        EXPECT_EQ(f.Enemy().mFleeLeft, c.fleeLeft);
        EXPECT_EQ(f.Enemy().mFleeRight, c.fleeRight);
        EXPECT_EQ(f.Marker(), "?");
        EXPECT_EQ(f.Playing(f.enemy()), "Run");
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
    }
}

TEST(EnemyInvestigating, AWallEndsTheSearchThereAndTurnsTheEnemy) {
    EnemyTreeFixture f(LeafTree("EnemyAction_Investigating"));
    f.setup.walls = {7};
    f.Load();
    WithMapContacts(f);
    // Last seen far to the right: it walks into the wall.
    f.Enemy().mLastSeenPlayerPos = f.At(f.enemy()) + vector2D(600.0f, 0.0f);
    const int frames = f.FramesUntil([&] { return !f.Enemy().mFleeRight || !f.Enemy().mFleeLeft; }, 60);
    ASSERT_LT(frames, 60);
    EXPECT_FALSE(f.Enemy().mFleeRight);
    EXPECT_TRUE(f.Enemy().mFleeLeft);
    // The search ended where the enemy met the wall (the wall has pushed it back since).
    EXPECT_NEAR(f.Enemy().mLastSeenPlayerPos.x, f.At(f.enemy()).x, 2.5f);
    EXPECT_EQ(static_cast<EnemyAction_Investigating&>(f.Root()).mDirection, 0);
    // It walks away from the wall and does not come back to it.
    const float metWall = f.At(f.enemy()).x;
    f.Frames(30);
    EXPECT_FLOAT_EQ(Body(f).Velocity().x, -kSpeed);
    EXPECT_NEAR(f.At(f.enemy()).x, metWall - 30.0f * kSpeed / 60.0f, 1.0f);
}

// ---- transform ----

TEST(EnemyTransform, StartsAChangeToADrawnElementWithoutStoringItsResult) {
    using E = BehaviourUnit::Elements;
    struct Case {
        const char* name;
        E element;
        E next;
        BranchStatus result;
    };
    const Case cases[] = {
        {"Powerless to Fire", E::Powerless, E::Fire, BranchStatus::Success},
        {"Fire to Earth", E::Fire, E::Earth, BranchStatus::Success},
        {"Earth to Lightning", E::Earth, E::Lightning, BranchStatus::Success},
        {"Fire to Fire", E::Fire, E::Fire, BranchStatus::Failure},
        {"Fire to Powerless", E::Fire, E::Powerless, BranchStatus::Failure},
        {"Fire to Flare", E::Fire, E::Flare, BranchStatus::Failure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(Wrapped("EnemyAction_Transform"));
        f.Load();
        AttackRunsOut(f);
        f.Enemy().mElement = c.element;
        f.Enemy().mNextElement = c.next;
        LeafOf(f).mStatus = BranchStatus::Running;
        f.Frame();
        EXPECT_EQ(f.Root().mStatus, c.result);
        EXPECT_EQ(f.Enemy().mIsTransforming, c.result == BranchStatus::Success);
        EXPECT_EQ(LeafOf(f).mStatus, BranchStatus::Running);
    }
}

// ---- what a leaf lacks ----

TEST(EnemyActions, AMissingAnimatorGivesOneLineAndSuccessAndNoPlayerFailsTheAttacks) {
    struct Case {
        const char* leaf;
        BranchStatus withoutPlayer;
    };
    const Case cases[] = {
        {"EnemyAction_Patrolling", BranchStatus::Success},    {"EnemyAction_Chasing", BranchStatus::Success},
        {"EnemyAction_Attacking", BranchStatus::Failure},     {"EnemyAction_AttackingRanged", BranchStatus::Failure},
        {"EnemyAction_Charging", BranchStatus::Success},      {"EnemyAction_Kiting", BranchStatus::Success},
        {"EnemyAction_Investigating", BranchStatus::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        {
            EnemyTreeFixture f(Wrapped(c.leaf));
            f.Load();
            SetGrounded(f, true);
            f.ecs->RemoveComponentFrommanager(f.enemy(), "Animator");
            qwtest::LogCapture logCapture;
            f.Frames(3);
            const std::string printed = logCapture.Take();
            const std::string line = std::string("Behaviour tree: ") + c.leaf + " on entity " +
                                     std::to_string(f.enemy()) + " has no Animator; skipped\n";
            EXPECT_EQ(Occurrences(printed, line), 1u) << printed;
            EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
        }
        {
            EnemyTreeFixture f(Wrapped(c.leaf));
            f.Load();
            SetGrounded(f, true);
            f.ecs->QueueDestroy(f.player);
            f.Frames(2);
            EXPECT_EQ(f.Root().mStatus, c.withoutPlayer);
        }
    }
}

} // namespace
