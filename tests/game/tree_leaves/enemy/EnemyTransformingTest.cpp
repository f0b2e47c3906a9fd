#include <gtest/gtest.h>

#include <string>

#include "EnemyTreeFixture.h"
#include "ui/StatBar.h"

using enemytree::EnemyTreeFixture;

namespace {

// The shield bar's tint, half transparent.
const char* const kShieldBar = R"(, {"type": "StatBar", "StatBars": [
    {"StatPoolName": "ShieldPool", "TintColor": [0.2, 0.4, 1.0, 0.5]}]})";

// A Powerless enemy asked to turn Fire with "TransformTimer" 2: for two seconds it stands white in
// "Transform" on the sheet "Powerless" with the effect beside it, its empty shield filling to its
// current health and its stagger draining; then it is Fire, the effect goes, "PLAY_TRANSFORM_FIRE"
// sounds once and "Transform" plays on the Fire sheet for two more seconds before the change ends.
// Then the shield bar fades by 1.5 / 2 of its alpha per second.
TEST(EnemyIsTransforming, AChangeFillsAnEmptyShieldToTheHealthInTwoSeconds) {
    for (float health : {60.0f, 30.0f}) {
        SCOPED_TRACE(health);
        EnemyTreeFixture f(enemytree::LeafTree("EnemyIsTransforming", R"({"TransformTimer": 2})"));
        f.setup.objects = {{"VFX_FireTransform", R"([{"type": "Transform"}, {"type": "Tag", "Tag": "Effect"}])"}};
        f.setup.enemyExtras = kShieldBar;
        f.Load();
        const unsigned id = f.enemy();
        BehaviourEnemy& enemy = f.Enemy();
        f.Get<HealthPool>(id).PoolCurr() = health;
        f.Get<StaggerPool>(id).PoolCurr() = 100.0f;
        f.Get<Sprite>(id).SetTint(glm::vec4(0.7f, 0.0f, 0.0f, 1.0f));
        f.Get<Physics>(id).Velocity().x = 50.0f;
        enemy.mNextElement = BehaviourUnit::Fire;
        enemy.mIsTransforming = true;

        int frames = 0;
        float shieldAtOneSecond = -1.0f;
        while (enemy.mElement != BehaviourUnit::Fire && frames < 300) {
            f.Frame();
            ++frames;
            if (enemy.mElement != BehaviourUnit::Fire) {
                ASSERT_EQ(f.Root().mStatus, BranchStatus::Running) << frames;
                EXPECT_EQ(f.Playing(id), "Transform");
                EXPECT_EQ(f.Anim(id).CurrentSheet(), "Powerless");
                EXPECT_EQ(f.Count("VFX_FireTransform"), 1u);
            }
            if (frames == 60)
                shieldAtOneSecond = f.Get<ShieldPool>(id).PoolCurr();
        }
        EXPECT_NEAR(frames, 120, 4);
        EXPECT_NEAR(shieldAtOneSecond, health / 2.0f, health / 60.0f);
        EXPECT_FLOAT_EQ(f.Get<ShieldPool>(id).PoolCurr(), health);
        EXPECT_LT(f.Get<StaggerPool>(id).PoolCurr(), 2.0f);
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
        EXPECT_EQ(f.Tint(id), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)) << "its own colours, not a white silhouette";
        EXPECT_FLOAT_EQ(f.Get<Physics>(id).Velocity().x, 0.0f);
        EXPECT_EQ(f.PostedByName("PLAY_TRANSFORM_FIRE"), 0u);

        int second = 0;
        while (enemy.mIsTransforming && second < 300) {
            f.Frame();
            ++second;
            if (enemy.mIsTransforming) {
                ASSERT_EQ(f.Root().mStatus, BranchStatus::Running) << second;
                EXPECT_EQ(f.Anim(id).CurrentSheet(), "Fire");
            }
        }
        EXPECT_NEAR(second, 121, 4);
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
        EXPECT_EQ(f.PostedByName("PLAY_TRANSFORM_FIRE"), 1u);
        EXPECT_EQ(f.Count("VFX_FireTransform"), 0u);
        EXPECT_FLOAT_EQ(f.Get<ShieldPool>(id).PoolCurr(), health);

        // Not transforming: the shield bar fades out over two thirds of the timer.
        const float alpha = f.Get<StatBar>(id).GetStatbarData("ShieldPool")->tint.a;
        f.Frames(30);
        EXPECT_NEAR(f.Get<StatBar>(id).GetStatbarData("ShieldPool")->tint.a, alpha - 0.375f, 0.02f);
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Success);
    }
}

// "Wait": after a change the next one waits half of "TransformTimer" once its "Transform" is done,
// and a restart takes that wait away.
TEST(EnemyIsTransforming, TheWaitDelaysTheNextChangeUnlessARestartClearedIt) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted" : "waiting");
        EnemyTreeFixture f(enemytree::LeafTree("EnemyIsTransforming", R"({"TransformTimer": 1, "Wait": true})"));
        f.setup.objects = {{"VFX_EarthTransform", R"([{"type": "Transform"}])"}};
        f.Load();
        BehaviourEnemy& enemy = f.Enemy();
        if (restart)
            EventList::RestartMainGameEvent().Invoke(1);
        enemy.mNextElement = BehaviourUnit::Earth;
        enemy.mIsTransforming = true;
        const int frames = f.FramesUntil([&] { return enemy.mElement == BehaviourUnit::Earth; }, 300);
        // The cycle takes a second; the wait of a live tree's node is half a second.
        EXPECT_NEAR(frames, restart ? 60 : 90, 4);
    }
}

} // namespace
