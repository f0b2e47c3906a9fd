/*
 * Checks how an enemy judges the player's distance, turns and animates, reads and writes its keys,
 * copies itself and hooks into the restart event. Each test builds its own EnemyWorld and asks the
 * enemy directly; ecs.Init() is called where frames, the event, the lights or the behaviour tree
 * are involved. The range and motion tables get a new world for each row, so nothing carries over
 * between rows. The restart event list is static and outlives a world, so an enemy has to take its
 * callback out again.
 */
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "EnemyWorld.h"
#include "behaviour_tree/BehaviourTree.h"
#include "core/EventList.h"
#include "graphics/QWTileLightManager.h"
#include "support/LogCapture.h"

using enemytest::EnemyWorld;
using Elements = BehaviourUnit::Elements;

namespace {

// Returns a string of its own because the buffer dies with the call. The round trip below compares
// these texts, which covers the written keys in one step.
std::string Written(const Behaviour& behaviour) {
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    behaviour.Write(writer);
    return buffer.GetString();
}

// The player at the origin, the enemy at -dx: dx = player x - enemy x. Detect 300, chase 300,
// attack 90.
struct RangeCase {
    const char* name;
    float dx;
    bool detect;
    bool inDetectRange;
    bool inAttackRange;
    // Chasing begins where attacking ends: true beyond the attack range, up to and including the
    // chase range. No row has this and inAttackRange both true.
    bool inChaseRange;
    // True up to two thirds of the attack range, 90 x 2 / 3 = 60, with the border included.
    bool tooClose;
};

// Borders belong to their range, so the rows sit on a border and one unit past it: 90 attacks and
// 91 chases, 300 is detected and 301 is not. Negative values show that the side doesn't matter.
const RangeCase kRanges[] = {
    {"far to the left", -10000.0f, false, false, false, false, false},
    {"far to the right", 10000.0f, false, false, false, false, false},
    {"at the attack range", 90.0f, true, true, true, false, false},
    {"just beyond the attack range", 91.0f, true, true, false, true, false},
    {"left, just beyond the attack range", -91.0f, true, true, false, true, false},
    {"at the chase and detect range", -300.0f, true, true, false, true, false},
    {"just beyond the chase range", 301.0f, false, false, false, false, false},
    {"two thirds of the attack range", 60.0f, true, true, true, false, true},
    {"a little more than two thirds", -61.0f, true, true, true, false, false},
};

TEST(EnemyBehaviour, PlayerTestsCompareTheHorizontalDistanceWithTheRanges) {
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(c.name);
        EnemyWorld world;
        world.MakeNamedPlayer();
        // The height must not count. At dx 90 the straight distance is about 98.5, more than the
        // attack range, yet that row expects the player to be in range.
        world.Get<Transform>(world.player).Translation().y = 40.0f;
        const unsigned id = world.MakeEnemy(-c.dx, 0.0f);
        BehaviourEnemy& enemy = world.Enemy(id);
        // A position that no detection here can give, so it shows whether DetectPlayer() wrote
        // one.
        enemy.SetLastSeenPlayerPos(vector2D(-1.0f, -1.0f));

        EXPECT_EQ(enemy.DetectPlayer(), c.detect);
        EXPECT_EQ(enemy.PlayerInDetectRange(), c.inDetectRange);
        EXPECT_EQ(enemy.PlayerInAttackRange(), c.inAttackRange);
        EXPECT_EQ(enemy.PlayerInChaseRange(), c.inChaseRange);
        EXPECT_EQ(enemy.PlayerTooClose(), c.tooClose);
        // Only a detection records where the player was seen.
        EXPECT_EQ(enemy.GetLastSeenPlayerPos(), c.detect ? vector2D(0.0f, 40.0f) : vector2D(-1.0f, -1.0f));
    }
}

// No player is made in this world, so each query has to cope with a missing one. DetectPlayer()
// must also leave the last seen position alone.
TEST(EnemyBehaviour, WithoutAPlayerEveryPlayerTestIsFalse) {
    EnemyWorld world;
    const unsigned id = world.MakeEnemy(0.0f, 0.0f);
    BehaviourEnemy& enemy = world.Enemy(id);
    enemy.SetLastSeenPlayerPos(vector2D(5.0f, 5.0f));
    EXPECT_FALSE(enemy.DetectPlayer());
    EXPECT_FALSE(enemy.PlayerInDetectRange());
    EXPECT_FALSE(enemy.PlayerInAttackRange());
    EXPECT_FALSE(enemy.PlayerInChaseRange());
    EXPECT_FALSE(enemy.PlayerTooClose());
    EXPECT_FALSE(enemy.PlayerInFront());
    EXPECT_FALSE(enemy.PlayerIsAlive());
    EXPECT_FALSE(enemy.PlayerInLOS());
    EXPECT_EQ(enemy.GetLastSeenPlayerPos(), vector2D(5.0f, 5.0f));
}

// A negative horizontal scale shows the sprite facing right, which is facing 1; a positive one
// shows it facing left, facing 0. Turning changes the sign and keeps the size of 128.
TEST(EnemyBehaviour, FacePlayerTurnsTheSpriteAndPlayerInFrontFollows) {
    EnemyWorld world;
    world.MakeNamedPlayer();
    const unsigned left = world.MakeEnemy(-200.0f, 0.0f);
    const unsigned right = world.MakeEnemy(200.0f, 0.0f);
    world.Get<Transform>(right).Scale().x = -128.0f;
    world.Enemy(left).FacePlayer();
    world.Enemy(right).FacePlayer();
    EXPECT_EQ(world.Get<Transform>(left).Scale().x, -128.0f);
    EXPECT_EQ(world.Enemy(left).GetFacing(), 1);
    EXPECT_TRUE(world.Enemy(left).PlayerInFront());
    EXPECT_EQ(world.Get<Transform>(right).Scale().x, 128.0f);
    EXPECT_EQ(world.Enemy(right).GetFacing(), 0);
    EXPECT_TRUE(world.Enemy(right).PlayerInFront());
    // The player is to the left of this enemy, so facing 1 turns its back to the player.
    world.Enemy(right).SetFacing(1);
    EXPECT_FALSE(world.Enemy(right).PlayerInFront());
}

TEST(EnemyBehaviour, PlayerIsAliveReadsTheClampedHealth) {
    EnemyWorld world;
    world.MakeNamedPlayer();
    const unsigned id = world.MakeEnemy(0.0f, 0.0f);
    EXPECT_TRUE(world.Enemy(id).PlayerIsAlive());
    // A pool below zero counts as dead and reads back as 0 after the query.
    world.Health().PoolCurr() = -5.0f;
    EXPECT_FALSE(world.Enemy(id).PlayerIsAlive());
    EXPECT_EQ(world.Health().PoolCurr(), 0.0f);
}

// The store's own frame: the facing follows the motion, "Idle" plays while the enemy stands.
struct MotionCase {
    const char* name;
    float velocityX;
    float velocityY;
    float scaleX;
    bool hurt;
    float scaleAfter;
    int facing;
};

// A standing enemy takes its facing from the sign of its scale. A moving one takes both from its
// horizontal velocity, and whatever isn't rightward counts as left, which is why a straight fall
// turns a mirrored sprite back. The scale of 2 shows that the size is kept. While the enemy is
// hurt, its motion is a knockback and doesn't turn the sprite.
const MotionCase kMotion[] = {
    {"standing, mirrored", 0.0f, 0.0f, -1.0f, false, -1.0f, 1},
    {"standing, unmirrored", 0.0f, 0.0f, 1.0f, false, 1.0f, 0},
    {"moving right", 5.0f, 0.0f, 2.0f, false, -2.0f, 1},
    {"moving left", -5.0f, 0.0f, -2.0f, false, 2.0f, 0},
    {"falling straight down", 0.0f, -50.0f, -2.0f, false, 2.0f, 0},
    {"knocked back to the right", 5.0f, 0.0f, 2.0f, true, 2.0f, 0},
};

TEST(EnemyBehaviour, UpdateTurnsTheSpriteWithTheMotionAndIdlesWhenStill) {
    for (const MotionCase& c : kMotion) {
        SCOPED_TRACE(c.name);
        EnemyWorld world;
        const unsigned id = world.MakeEnemy(0.0f, 0.0f);
        world.Get<Transform>(id).Scale().x = c.scaleX;
        world.ecs.Init();
        BehaviourEnemy& enemy = world.Enemy(id);
        // Starts from the opposite facing, so a frame that writes nothing can't pass by luck.
        enemy.SetFacing(c.facing == 1 ? 0 : 1);
        enemy.SetIsHurtFlag(c.hurt);
        world.Get<Physics>(id).Velocity() = vector2D(c.velocityX, c.velocityY);

        world.Frame(1.0f / 60.0f);

        EXPECT_EQ(world.Get<Transform>(id).Scale().x, c.scaleAfter);
        // The hurt row checks the scale alone; its facing isn't compared.
        if (!c.hurt) {
            EXPECT_EQ(enemy.GetFacing(), c.facing);
        }
        // Falling is motion too, so both parts of the velocity have to be zero before "Idle" is
        // expected.
        const bool still = c.velocityX == 0.0f && c.velocityY == 0.0f;
        EXPECT_EQ(world.Get<Animator>(id).IsCurrentAnim("Idle"), still);
    }
}

TEST(EnemyBehaviour, AnimationsPlayInTheSetOfTheElement) {
    EnemyWorld world;
    const unsigned id = world.MakeEnemy(0.0f, 0.0f);
    world.ecs.Init();
    // Set directly and not through SetElement(), so it is left to the frame to bring the animator
    // to the sheet of the element.
    world.Enemy(id).mElement = BehaviourUnit::Lightning;
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(world.Get<Animator>(id).CurrentSheet(), "Lightning");
    EXPECT_TRUE(world.Get<Animator>(id).IsCurrentAnim("Idle"));
    // Dead, hurt or changing element: no "Idle".
    world.Get<Animator>(id).Play("Run", true);
    // The enemy still stands, and the frame before put a standing enemy into "Idle"; the flag is
    // what lets "Run" go on.
    world.Enemy(id).mIsTransforming = true;
    world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(world.Get<Animator>(id).IsCurrentAnim("Run"));
}

// The default weights add up to 100: 85 for Powerless and 5 for each of the other three.
TEST(EnemyBehaviour, ReadWithoutChancesGivesTheDefaultWeightsAndWriteReadKeepsEveryKey) {
    EnemyWorld world;
    const unsigned plain = world.MakeEnemy(0.0f, 0.0f, "{}");
    const auto& bin = world.Enemy(plain).mTransformBin;
    EXPECT_EQ(bin.GetItemWeight(BehaviourUnit::Powerless), 85.0f);
    EXPECT_EQ(bin.GetItemWeight(BehaviourUnit::Fire), 5.0f);
    EXPECT_EQ(bin.GetItemWeight(BehaviourUnit::Lightning), 5.0f);
    EXPECT_EQ(bin.GetItemWeight(BehaviourUnit::Earth), 5.0f);

    // "speed" and "Speed" are different keys: the first ends up in Speed(), the second in
    // PatrolSpeed(). Merging them would lose one of the two values.
    const unsigned tuned = world.MakeEnemy(0.0f, 0.0f, R"({"speed": 7, "DetectRange": 310.5, "ChaseRange": 280,
        "AttackRange": 95, "Speed": 120, "ChaseSpeed": 240, "Damage": 14, "Strength": 2.5, "AttackSpeed": 1.25,
        "TransformChanceNone": 70, "TransformChanceFire": 10.9, "TransformChanceEarth": 12,
        "TransformChanceLightning": 8})");
    BehaviourEnemy& enemy = world.Enemy(tuned);
    EXPECT_EQ(enemy.DetectRange(), 310.5f);
    EXPECT_EQ(enemy.PatrolSpeed(), 120.0f);
    EXPECT_EQ(enemy.Speed(), 7.0f);
    // Weights are cut to whole numbers, so 10.9 becomes 10 and is not rounded up to 11.
    EXPECT_EQ(enemy.mTransformBin.GetItemWeight(BehaviourUnit::Fire), 10.0f);
    const std::string text = Written(enemy);
    for (const char* key :
         {"\"speed\"", "\"Speed\"", "\"ChaseSpeed\"", "\"DetectRange\"", "\"ChaseRange\"", "\"AttackRange\"",
          "\"Damage\"", "\"Strength\"", "\"AttackSpeed\"", "\"TransformChanceNone\"", "\"TransformChanceFire\"",
          "\"TransformChanceEarth\"", "\"TransformChanceLightning\""})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    EXPECT_EQ(text.find("\"Curr\""), std::string::npos);

    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError());
    // Built with 99 instead of the enemy's id and outside the world, so equality has to rest on
    // what was read.
    BehaviourEnemy copy(99);
    copy.Read(doc);
    EXPECT_EQ(Written(copy), text);
    EXPECT_TRUE(copy == enemy);
}

TEST(EnemyBehaviour, AKeyOfTheWrongTypeIsReportedOnceAndKept) {
    EnemyWorld world;
    // Capturing starts before MakeEnemy() because the keys are read, and reported, inside it.
    qwtest::LogCapture logCapture;
    const unsigned id = world.MakeEnemy(0.0f, 0.0f, R"({"DetectRange": "far", "AttackRange": 80,
        "TransformChanceFire": [1]})");
    const std::string out = logCapture.Take();
    // A rejected key keeps the value from before the reading, here 0, and doesn't stop the rest:
    // the attack range is still taken over.
    EXPECT_EQ(world.Enemy(id).DetectRange(), 0.0f);
    EXPECT_EQ(world.Enemy(id).AttackRange(), 80.0f);
    EXPECT_EQ(world.Enemy(id).mTransformBin.GetItemWeight(BehaviourUnit::Fire), 5.0f);
    EXPECT_NE(out.find("\"DetectRange\" is not a number"), std::string::npos) << out;
    EXPECT_NE(out.find("\"TransformChanceFire\" is not a number"), std::string::npos) << out;
}

// The flags are first set to the opposite of what the copy must have, so a plain memberwise copy
// would fail. Element, weights and ranges do carry over.
TEST(EnemyBehaviour, ACopyMayMoveBothWaysAndKeepsItsTableButNotTheFacing) {
    EnemyWorld world;
    const unsigned id = world.MakeEnemy(0.0f, 0.0f);
    BehaviourEnemy& source = world.Enemy(id);
    source.mFleeLeft = false;
    source.mFleeRight = false;
    source.mPlayerIsRight = true;
    source.mElement = BehaviourUnit::Earth;
    source.ResetTransformChances(40);
    BehaviourEnemy copy(source);
    EXPECT_TRUE(copy.mFleeLeft);
    EXPECT_TRUE(copy.mFleeRight);
    EXPECT_FALSE(copy.mPlayerIsRight);
    EXPECT_EQ(copy.GetElement(), BehaviourUnit::Earth);
    EXPECT_EQ(copy.mTransformBin.GetItemWeight(BehaviourUnit::Powerless), 40.0f);
    EXPECT_EQ(copy.mTransformBin.GetItemWeight(BehaviourUnit::Fire), 0.0f);
    EXPECT_TRUE(copy.Multipliers() == ElementMultipliers::EnemyTable());
    EXPECT_EQ(copy.DetectRange(), 300.0f);
}

TEST(EnemyBehaviour, ZeroTransformWeightsDrawTheFirstItem) {
    EnemyWorld world;
    const unsigned id = world.MakeEnemy(0.0f, 0.0f);
    // With a Powerless weight of 0 as well, the draw has no weight to go by and falls back to the
    // first item. It is repeated because one draw could be right by chance.
    world.Enemy(id).ResetTransformChances(0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(world.Enemy(id).mTransformBin.DrawItem(), BehaviourUnit::Powerless);
}

TEST(EnemyBehaviour, RestartRefillsHealthToItsStartAndShutdownLetsGo) {
    EnemyWorld world;
    const unsigned id = world.MakeEnemy(0.0f, 0.0f);
    // The document is static so that the address the lambda returns is still valid when Read()
    // uses it. Start differs from Max, which tells a refill to 50 from one to 80.
    world.Get<HealthPool>(id).Read(*[] {
        static rapidjson::Document doc;
        doc.Parse(R"({"Max": 80, "Start": 50})");
        return &doc;
    }());
    // The tree has to be there before Init(), by the end of which the enemy has put itself on the
    // tree's blackboard.
    BehaviourTree& tree = world.Add<BehaviourTree>(id);
    world.ecs.Init();
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, &world.Enemy(id));
    world.Get<HealthPool>(id).PoolCurr() = 12.0f;
    EventList::RestartMainGameEvent().Invoke(0);
    EXPECT_EQ(world.Get<HealthPool>(id).PoolCurr(), 50.0f);
    // The id is part of the key, so enemies don't share an entry and each can remove its own.
    EXPECT_TRUE(EventList::RestartMainGameEvent().HasCallback("ResetEnemy" + std::to_string(id)));

    world.Enemy(id).Shutdown();
    // The tree is still there after the behaviour has shut down, so a pointer left on its
    // blackboard could outlast the enemy it points to.
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, nullptr);
    EXPECT_FALSE(EventList::RestartMainGameEvent().HasCallback("ResetEnemy" + std::to_string(id)));
}

TEST(EnemyBehaviour, SetElementSwitchesTheLight) {
    EnemyWorld world;
    auto& lights = world.engine.Add<QWTileLightManager>();
    lights.Init();
    const unsigned id = world.MakeEnemy(0.0f, 0.0f);
    world.ecs.Init();
    for (Elements element :
         {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare}) {
        world.Enemy(id).SetElement(element);
        EXPECT_EQ(world.Enemy(id).GetElement(), element);
        EXPECT_EQ(world.Get<TileLight>(id).CurrentLight(), BehaviourEnemy::ElementSetName(element));
    }
    // Flare came last in the list and has no light of its own; ElementSetName() gives Powerless
    // for it.
    EXPECT_EQ(world.Get<TileLight>(id).CurrentLight(), "Powerless");
    // The entities are shut down first, while the manager of their lights is still running.
    world.ecs.Shutdown();
    lights.Shutdown();
}

} // namespace
