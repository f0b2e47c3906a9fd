#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyTreeFixture.h"
#include "game/tree_leaves/enemy/EnemyIsHit.h"
#include "game/tree_leaves/enemy/EntityIsHurt.h"

using enemytree::EnemyTreeFixture;

namespace {

constexpr glm::vec4 kRed{0.7f, 0.0f, 0.0f, 1.0f};
// The sprite's own colours: a tint of alpha 0.
constexpr glm::vec4 kPlain{1.0f, 1.0f, 1.0f, 0.0f};

// The tints of consecutive frames, each colour once per stretch: 'r' red, 'p' plain, '?' other.
struct Flashes {
    std::string colours;
    int frames = 0;

    void Add(const glm::vec4& tint) {
        const char c = tint == kRed ? 'r' : tint == kPlain ? 'p' : '?';
        if (colours.empty() || colours.back() != c)
            colours += c;
        ++frames;
    }
};

// A hit flashes the enemy red and plain for "HitTimer" 0.5 s (five tenths: red first), with
// "PLAY_ENE_IS_HIT" once on the enemy's Audio; then the hit is over and the enemy in its own colours. The node
// succeeds on every tick. A second hit flashes again.
TEST(EnemyIsHit, AHitFlashesHalfASecondWithOneSound) {
    EnemyTreeFixture f(enemytree::LeafTree("EnemyIsHit", R"({"HitTimer": 0.5})"));
    f.Load();
    BehaviourEnemy& enemy = f.Enemy();
    for (int hit = 0; hit < 2; ++hit) {
        SCOPED_TRACE(hit);
        enemy.mHit = true;
        Flashes flashes;
        int frames = 0;
        while (enemy.mHit && frames < 120) {
            f.Frame();
            ++frames;
            flashes.Add(f.Tint(f.enemy()));
            ASSERT_EQ(f.Root().mStatus, BranchStatus::Success);
        }
        EXPECT_EQ(flashes.colours, "rprprp");
        EXPECT_NEAR(frames, 31, 1);
        EXPECT_EQ(f.PostedOn("PLAY_ENE_IS_HIT", f.enemy()), static_cast<size_t>(hit + 1));
        f.Frames(10);
        EXPECT_EQ(f.Tint(f.enemy()), kPlain);
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
    }
}

// A hurt enemy does not flash for a hit: the hit is dropped at once, plain and silent.
TEST(EnemyIsHit, AHurtEnemyDropsTheHit) {
    EnemyTreeFixture f(enemytree::LeafTree("EnemyIsHit", R"({"HitTimer": 0.5})"));
    f.Load();
    f.Enemy().mHit = true;
    f.Enemy().SetIsHurtFlag(true);
    f.Frame();
    EXPECT_FALSE(f.Enemy().mHit);
    EXPECT_EQ(f.Tint(f.enemy()), kPlain);
    EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
    EXPECT_EQ(f.PostedOn("PLAY_ENE_IS_HIT", f.enemy()), 0u);
}

// A hurt unit staggers for "StaggerTimer" 0.5 s: "Hurt" plays, red and plain alternate, "SFX_HIT"
// sounds on its Audio and by name once each, the stagger pool (when there is one) drains from full to
// empty, and the node reports Running. Then the node fails once: the unit is no longer hurt, plain,
// standing, facing the player, "Idle". After that it succeeds.
TEST(EntityIsHurt, StaggersForItsTimeThenFailsOnce) {
    for (bool stagger : {true, false}) {
        SCOPED_TRACE(stagger ? "with a stagger pool" : "without a stagger pool");
        EnemyTreeFixture f(enemytree::LeafTree(
            "EntityIsHurt", R"({"StaggerTimer": 0.5, "Anim": "Hurt", "SFX_HIT": "PLAY_ENEMY_HIT"})"));
        f.setup.staggerPool = stagger;
        f.setup.playerColumn = 12;
        f.Load();
        BehaviourEnemy& enemy = f.Enemy();
        if (stagger)
            f.Get<StaggerPool>(f.enemy()).PoolCurr() = 100.0f;
        f.Get<Transform>(f.enemy()).Scale().x = 128.0f;
        f.Get<Physics>(f.enemy()).Velocity().x = -80.0f;
        f.Frame();
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success) << "not hurt yet";

        enemy.SetIsHurtFlag(true);
        Flashes flashes;
        std::vector<std::string> cycles;
        int running = 0;
        while (f.Root().mStatus != BranchStatus::Failure && running < 120) {
            f.Frame();
            if (f.Root().mStatus != BranchStatus::Running)
                break;
            ++running;
            flashes.Add(f.Tint(f.enemy()));
            if (cycles.empty() || cycles.back() != f.Playing(f.enemy()))
                cycles.push_back(f.Playing(f.enemy()));
        }
        EXPECT_NEAR(running, 30, 1);
        EXPECT_EQ(cycles, std::vector<std::string>{"Hurt"});
        EXPECT_EQ(flashes.colours, "rprpr");
        EXPECT_EQ(f.PostedOn("PLAY_ENEMY_HIT", f.enemy()), 1u);
        EXPECT_EQ(f.PostedByName("PLAY_ENEMY_HIT"), 1u);
        if (stagger) {
            EXPECT_LT(f.Get<StaggerPool>(f.enemy()).PoolCurr(), 4.0f);
        }

        ASSERT_EQ(f.Root().mStatus, BranchStatus::Failure);
        EXPECT_FALSE(enemy.UnitIsHurt());
        EXPECT_EQ(f.Tint(f.enemy()), kPlain);
        EXPECT_EQ(f.Playing(f.enemy()), "Idle");
        EXPECT_FLOAT_EQ(f.Get<Physics>(f.enemy()).Velocity().x, 0.0f);
        EXPECT_TRUE(enemy.mPlayerIsRight);
        f.Frame();
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
    }
}

// A restart zeroes the timers of the hit and hurt leaves through their own callbacks.
TEST(EnemyIsHit, ARestartZeroesTheTimersThroughTheirOwnCallbacks) {
    EnemyTreeFixture f(R"({"branchType": "SequenceBranch", "SequenceBranch": [)" +
                       enemytree::LeafTree("EnemyIsHit", R"({"HitTimer": 0.5})") + ", " +
                       enemytree::LeafTree("EntityIsHurt", R"({"StaggerTimer": 0.5, "Anim": "Hurt"})") + "]}");
    f.Load();
    auto& hit = dynamic_cast<EnemyIsHit&>(*f.Root().GetChildren()->at(0));
    auto& hurt = dynamic_cast<EntityIsHurt&>(*f.Root().GetChildren()->at(1));
    EXPECT_EQ(hit.mTimer, 0.5f);
    EXPECT_EQ(hurt.mTimer, 0.5f);
    EXPECT_TRUE(EventList::RestartMainGameEvent().HasCallback("ResetHit", &hit));
    EXPECT_TRUE(EventList::RestartMainGameEvent().HasCallback("ResetStagger", &hurt));
    EventList::RestartMainGameEvent().Invoke(1);
    EXPECT_EQ(hit.mTimer, 0.0f);
    EXPECT_EQ(hurt.mTimer, 0.0f);
}

} // namespace
