#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyTreeFixture.h"
#include "game/tree_leaves/enemy/EnemyIsHit.h"

using enemytree::EnemyTreeFixture;

namespace {

const std::string kEnemyAlive =
    enemytree::DecoratorTree("EntityIsAlive", R"("DeathSFX": "PLAY_ENEMY_DEATH")", "Leaf_Timer", R"({"Delay": 10})");

// The item drops always give a health flask.
void CertainDrop() {
    ItemDrops::mDropChance.SetItem(ItemDrops::HealthFlask, 100);
    ItemDrops::mDropChance.SetItem(ItemDrops::ManaFlask, 0);
    ItemDrops::mDropChance.SetItem(ItemDrops::NoDrop, 0);
}

// An enemy dies: its sounds stop, "Death" plays on the sheet "Powerless" with "DeathSFX" posted once
// on its Audio, its stagger and hurt box go; when the cycle is done its death event is raised once
// with its id, it is removed, the player gets its maximum health over the player's maximum mana (60 /
// 20 = 3) once all three elements are unlocked, and a flask drops where it stood.
TEST(EntityIsAlive, AnEnemysDeathSoundsOnceThenRaisesRemovesRewardsAndDrops) {
    struct Case {
        const char* name;
        bool unlocked;
        float manaMax;
        float manaAfter;
    };
    const Case cases[] = {
        {"all elements unlocked", true, 20.0f, 8.0f},
        {"an element locked", false, 20.0f, 5.0f},
        // The gain is divided by the player's maximum: with none, none is given.
        {"a player without mana to fill", true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(kEnemyAlive);
        f.Load();
        const unsigned id = f.enemy();
        const vector2D stood = f.At(id);
        const QWSound::GameObjectID voice = f.Get<Audio>(id).GO_ID();
        CertainDrop();
        BehaviourPlayer& player = f.Get<BehaviourPlayer>(f.player);
        for (auto element : {BehaviourUnit::Fire, BehaviourUnit::Earth, BehaviourUnit::Lightning})
            player.SetElementUnlocked(element, c.unlocked || element != BehaviourUnit::Earth);
        ManaPool& mana = f.Get<ManaPool>(f.player);
        mana.PoolMax() = c.manaMax;
        mana.PoolCurr() = 5.0f;
        std::vector<int> deaths;
        f.Enemy().DeathEvent().Subscribe([&](int dead) { deaths.push_back(dead); }, "Recorder");
        f.Get<StaggerPool>(id).PoolCurr() = 40.0f;
        f.Frame();
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Running);

        f.Get<HealthPool>(id).PoolCurr() = 0.0f;
        f.Frame();
        EXPECT_EQ(f.Playing(id), "Death");
        EXPECT_EQ(f.Anim(id).CurrentSheet(), "Powerless");
        EXPECT_EQ(f.PostedOn("PLAY_ENEMY_DEATH", id), 1u);
        EXPECT_FALSE(f.Get<ColliderHurt>(id).IsActive());
        EXPECT_EQ(f.Get<StaggerPool>(id).PoolCurr(), 0.0f);
        EXPECT_TRUE(deaths.empty());

        const int frames = f.FramesUntil([&] { return !deaths.empty(); }, 60);
        EXPECT_NEAR(frames, 18, 2);
        ASSERT_EQ(deaths, std::vector<int>{static_cast<int>(id)});
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Failure);
        EXPECT_EQ(mana.PoolCurr(), c.manaAfter);
        EXPECT_EQ(f.Count("HealthFlask"), 1u);
        f.Frames(30);
        EXPECT_FALSE(f.Exists(id));
        EXPECT_EQ(deaths.size(), 1u);
        EXPECT_EQ(QWSound::CountPosted("PLAY_ENEMY_DEATH", voice), 1u);
        EXPECT_EQ(mana.PoolCurr(), c.manaAfter);
        EXPECT_EQ(f.Count("HealthFlask"), 1u);
        const unsigned flask = f.ecs->EManager().GetIDByName("HealthFlask");
        // It rests on the ground where the enemy stood: its bottom (it is 40 tall) at the ground's top.
        EXPECT_EQ(f.At(flask).x, stood.x);
        EXPECT_NEAR(f.At(flask).y - 20.0f, stood.y, 3.0f);
    }
}

// The player dies: "PLAY_PLAYER_DEATH" sounds by name and "DeathSFX" on its Audio, it stops, and
// "AfterDeathDelay" (1 s) after the death cycle the game restarts, or in the package "Throne Room"
// the cut-scene "BossPity" starts instead.
TEST(EntityIsAlive, ThePlayersDeathRestartsTheGameOrStartsThePityInTheThroneRoom) {
    struct Case {
        const char* package;
        int restarts;
        const char* cutscene;
        int frames;
    };
    // The death cycle takes 0.3 s, then the delay 1 s; in the boss's hall the pity follows the cycle at
    // once.
    for (const Case& c : {Case{"Level", 1, "None", 78}, Case{"Throne Room", 0, "BossPity", 18}}) {
        SCOPED_TRACE(c.package);
        EnemyTreeFixture f;
        f.setup.package = c.package;
        f.setup.enemyColumns = {};
        f.setup.playerTree =
            enemytree::DecoratorTree("EntityIsAlive", R"("AfterDeathDelay": 1, "DeathSFX": "PLAY_HERO_FALLS")",
                                     "Leaf_Timer", R"({"Delay": 10})");
        f.Load();
        ASSERT_EQ(f.scenes.GetCurrent(), c.package);
        int restarts = 0;
        EventList::RestartMainGameEvent().Subscribe([&](int) { ++restarts; }, "Recorder");
        f.Get<Physics>(f.player).Velocity().x = 200.0f;
        f.Get<HealthPool>(f.player).PoolCurr() = 0.0f;
        f.Frame();
        EXPECT_EQ(f.Playing(f.player), "Death");
        EXPECT_EQ(f.PostedByName("PLAY_PLAYER_DEATH"), 1u);
        EXPECT_EQ(f.PostedOn("PLAY_HERO_FALLS", f.player), 1u);
        EXPECT_FLOAT_EQ(f.Get<Physics>(f.player).Velocity().x, 0.0f);

        const int frames =
            f.FramesUntil([&] { return restarts > 0 || f.cutscenes.CurrentCutsceneName() != "None"; }, 200);
        EXPECT_NEAR(frames, c.frames, 3);
        EXPECT_EQ(restarts, c.restarts);
        EXPECT_EQ(f.cutscenes.CurrentCutsceneName(), c.cutscene);
        EXPECT_EQ(f.PostedByName("PLAY_PLAYER_DEATH"), 1u);
        EventList::RestartMainGameEvent().Unsubscribe("Recorder");
    }
}

// Two enemies whose trees hold the hit leaf: the death and removal of either leaves the other's
// "ResetHit" callback subscribed, and a later restart zeroes the survivor's hit timer.
TEST(EntityIsAlive, ARemovedEnemyTakesOnlyItsOwnRestartCallbackAlong) {
    for (int dies : {1, 0}) {
        SCOPED_TRACE(dies);
        EnemyTreeFixture f(enemytree::DecoratorTree("EntityIsAlive", "", "EnemyIsHit", R"({"HitTimer": 0.5})"));
        f.setup.enemyColumns = {4, 8};
        f.Load();
        const unsigned dead = f.enemies[dies];
        const unsigned survivor = f.enemies[1 - dies];
        const void* deadHit = f.Root(dead).GetChild();
        auto& survivorHit = dynamic_cast<EnemyIsHit&>(*f.Root(survivor).GetChild());
        Action<int>& restart = EventList::RestartMainGameEvent();
        ASSERT_TRUE(restart.HasCallback("ResetHit", deadHit));
        ASSERT_TRUE(restart.HasCallback("ResetHit", &survivorHit));

        f.Get<HealthPool>(dead).PoolCurr() = 0.0f;
        f.FramesUntil([&] { return !f.Exists(dead); }, 60);
        ASSERT_FALSE(f.Exists(dead));
        EXPECT_FALSE(restart.HasCallback("ResetHit", deadHit));
        EXPECT_TRUE(restart.HasCallback("ResetHit", &survivorHit));
        EXPECT_EQ(survivorHit.mTimer, 0.5f);
        restart.Invoke(1);
        EXPECT_EQ(survivorHit.mTimer, 0.0f);
    }
}

} // namespace
