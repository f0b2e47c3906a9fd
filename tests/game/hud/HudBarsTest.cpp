/*
 * Runs the named UIDisplay update functions against a small two-layer world and checks what they
 * do to the HUD entity. Pools live on named entities in the field layer, while bars and frames
 * live in the ui layer and reach those pools by name, "Boss" or "Player". Each test builds its
 * entities, calls Start(), then runs frames and reads back the Transform, Sprite or Animator. The
 * pool is checked too, because drawing a bar also pulls an out-of-range value back into the pool's
 * limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../ui/HudWorld.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "ui/UIDisplay.h"
#include "support/LogCapture.h"

namespace {

using hudtest::HudWorld;

std::string PoolJson(int max) { return "{\"Max\": " + std::to_string(max) + ", \"Start\": 0}"; }

// A HUD bar 40 wide at offset (-100, 80) from the camera, with the update function named.
unsigned HudBar(HudWorld& world, const std::string& function) {
    const unsigned bar = world.Entity(world.ui, "Bar");
    // Placed at the origin on purpose: a position seen later as camera plus (-100, 80) can only
    // come from the display's offsets. The width of 40 is the full bar that the tests scale by the
    // fill.
    world.Place(world.ui, bar, 0.0f, 0.0f, 40.0f, 6.0f);
    world.Add<Sprite>(world.ui, bar, R"({"IsUI": true, "Light": false})");
    world.Add<Animation>(world.ui, bar);
    world.Add<Animator>(world.ui, bar, R"({"filename": ["Hud"]})");
    // The function name is spliced into the JSON unescaped, so it must hold no quotes or
    // backslashes.
    world.Add<UIDisplay>(world.ui, bar, R"({"XOffset": -100, "YOffset": 80, "UpdateFunc": ")" + function + "\"}");
    return bar;
}

// Each call makes a new entity, so two pools for one boss can't come from two calls; such a test
// adds them by hand.
template <class PoolT>
PoolT& GamePool(HudWorld& world, const char* name, float current, int max) {
    const unsigned id = world.Entity(world.field, name);
    PoolT& pool = world.Add<PoolT>(world.field, id, PoolJson(max));
    // Set directly rather than through the JSON, so that a case can start outside the range, such
    // as 150 of 100 or -3 of 10.
    pool.PoolCurr() = current;
    return pool;
}

struct BarCase {
    const char* function;
    const char* entity;
    int pool; // 0 health, 1 shield, 2 mana
    float current;
    int max;
    // The pool's value after the frames, once limited to 0..max.
    float kept;
    // The share of the full width: 25 of 100 gives 0.25, a bar 10 wide.
    float fill;
};

// The bars show their pool's fill and keep their left edge; every frame starts from the position the
// display pins, so the shift never adds up; the pool is kept inside its range.
TEST(HudBars, BarFollowsItsPoolAndKeepsItsLeftEdge) {
    const BarCase cases[] = {
        {"UpdateBossHealthBar", "Boss", 0, 150.0f, 100, 100.0f, 1.0f},
        {"UpdateBossShieldBar", "Boss", 1, -3.0f, 10, 0.0f, 0.0f},
        {"UpdatePlayerManaBar", "Player", 2, 25.0f, 100, 25.0f, 0.25f},
        {"UpdatePlayerHealthBar", "Player", 0, 2.0f, 3, 2.0f, 2.0f / 3.0f},
        {"UpdatePlayerHealthBar", "Player", 0, 5.0f, 0, 0.0f, 0.0f}, // no room: an empty bar
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.current));
        HudWorld world;
        Pool* pool = nullptr;
        if (c.pool == 0)
            pool = &GamePool<HealthPool>(world, c.entity, c.current, c.max);
        else if (c.pool == 1)
            pool = &GamePool<ShieldPool>(world, c.entity, c.current, c.max);
        else
            pool = &GamePool<ManaPool>(world, c.entity, c.current, c.max);
        const unsigned bar = HudBar(world, c.function);
        world.Start();
        // More than one frame is needed to notice a shift that adds up: the mana bar's centre must
        // end 15 left of its pinned place, not 45.
        for (int frame = 0; frame < 3; ++frame)
            world.Frame();
        Transform& transform = world.Get<Transform>(world.ui, bar);
        // The pinned centre less half of the full width of 40.
        const float left = HudWorld::kCameraX - 100.0f - 20.0f;
        // The const pointer selects the const overload of PoolCurr(), not the writable one used to
        // set the value.
        EXPECT_FLOAT_EQ(static_cast<const Pool*>(pool)->PoolCurr(), c.kept);
        EXPECT_FLOAT_EQ(transform.Scale().x, 40.0f * c.fill);
        // Centre less half of the drawn width. At a fill of 0.25 the centre is at camera - 115 and
        // the half width is 5, which gives the same edge, camera - 120, as a full bar.
        EXPECT_FLOAT_EQ(transform.Translation().x - 20.0f * c.fill, left);
        EXPECT_FLOAT_EQ(transform.Translation().y, HudWorld::kCameraY + 80.0f);
        EXPECT_FLOAT_EQ(transform.Scale().y, 6.0f);
    }
}

TEST(HudBars, PlayerHealthBarPlaysItsHealthCycle) {
    HudWorld world;
    GamePool<HealthPool>(world, "Player", 3.0f, 3);
    const unsigned bar = HudBar(world, "UpdatePlayerHealthBar");
    world.Start();
    world.Frame();
    EXPECT_EQ(world.Get<Animator>(world.ui, bar).CurrentAnim(), "Health");
    EXPECT_TRUE(world.Get<Animation>(world.ui, bar).IsRunning());
    EXPECT_EQ(world.Get<Animation>(world.ui, bar).FrameCount(), 4u);
}

// With a maximum of 3 each whole health point has its own band; a pool without room is empty.
TEST(HudBars, HealthFrameBandsForAMaximumOfThree) {
    // The last three rows leave the range: below 0 counts as empty, above the maximum as full, and
    // a maximum of 0 is empty even with health 1.
    const struct {
        float health;
        int max;
        const char* cycle;
    } cases[] = {{3.0f, 3, "Full"},   {2.0f, 3, "2/3"},  {1.0f, 3, "1/3"},  {0.0f, 3, "Empty"},
                 {-1.0f, 3, "Empty"}, {4.0f, 3, "Full"}, {1.0f, 0, "Empty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " of " + std::to_string(c.max));
        HudWorld world;
        GamePool<HealthPool>(world, "Player", c.health, c.max);
        const unsigned frame = HudBar(world, "UpdatePlayerHealthFrame");
        world.Start();
        world.Frame();
        EXPECT_EQ(world.Get<Animator>(world.ui, frame).CurrentAnim(), c.cycle);
    }
}

TEST(HudBars, BossFramesShowDefeatAndBrokenShield) {
    HudWorld world;
    const unsigned boss = world.Entity(world.field, "Boss");
    // Both pools sit on one entity, since both frames look up the same name.
    HealthPool& health = world.Add<HealthPool>(world.field, boss, PoolJson(100));
    ShieldPool& shield = world.Add<ShieldPool>(world.field, boss, PoolJson(50));
    health.PoolCurr() = 40.0f;
    shield.PoolCurr() = 10.0f;
    const unsigned healthFrame = HudBar(world, "UpdateBossHealthFrame");
    const unsigned shieldFrame = HudBar(world, "UpdateBossShieldFrame");
    world.Start();
    world.Frame();
    Sprite& healthSprite = world.Get<Sprite>(world.ui, healthFrame);
    Sprite& shieldSprite = world.Get<Sprite>(world.ui, shieldFrame);
    EXPECT_EQ(healthSprite.FrameIndex(), 0u);
    EXPECT_FALSE(shieldSprite.Hide());

    // Defeat is tested with an overshoot, so the frame must show it and also bring the pool back
    // to 0.
    health.PoolCurr() = -5.0f;
    shield.PoolCurr() = 0.0f;
    world.Frame();
    EXPECT_EQ(healthSprite.FrameIndex(), 2u);
    EXPECT_EQ(static_cast<const Pool&>(health).PoolCurr(), 0.0f);
    EXPECT_TRUE(shieldSprite.Hide());

    // Hiding isn't final: a shield that regains points shows its frame again.
    shield.PoolCurr() = 5.0f;
    world.Frame();
    EXPECT_FALSE(shieldSprite.Hide());
}

// Without the game entity, or without a main-game layer, the bar stays where the display pins it.
TEST(HudBars, NothingToShowLeavesTheBarPinned) {
    HudWorld world;
    const unsigned bar = HudBar(world, "UpdateBossHealthBar");
    world.Start();
    world.Frame();
    Transform& transform = world.Get<Transform>(world.ui, bar);
    EXPECT_FLOAT_EQ(transform.Scale().x, 40.0f);
    EXPECT_FLOAT_EQ(transform.Translation().x, HudWorld::kCameraX - 100.0f);

    // This boss has health 0, which would shrink the bar to width 0 if its pool were read; a width
    // still at 40 shows that the layer was passed over.
    world.field->mMainGame = false;
    GamePool<HealthPool>(world, "Boss", 0.0f, 100);
    world.Frame();
    EXPECT_FLOAT_EQ(transform.Scale().x, 40.0f);
}

// A boss that appears later is found; one that is destroyed and spawned again is found again.
TEST(HudBars, GameEntityIsFoundAgainAfterARespawn) {
    HudWorld world;
    const unsigned bar = HudBar(world, "UpdateBossHealthBar");
    world.Start();
    world.Frame();
    GamePool<HealthPool>(world, "Boss", 50.0f, 100);
    Transform& transform = world.Get<Transform>(world.ui, bar);
    // The boss arrives after frames have already run without it, so the bar gets up to 40 frames
    // to pick it up. A width other than 40 ends the wait; 50 of 100 then gives 20.
    for (int frame = 0; frame < 40 && transform.Scale().x == 40.0f; ++frame)
        world.Frame();
    EXPECT_FLOAT_EQ(transform.Scale().x, 20.0f);

    ECS& field = *world.field->GetECS();
    // The old boss is looked up by name before its successor exists, so the name can only mean the
    // old one.
    field.DestroyEntity(field.EManager().GetIDByName("Boss"));
    GamePool<HealthPool>(world, "Boss", 25.0f, 100);
    // Unlike the first appearance, the respawned boss must be found within a single frame.
    world.Frame();
    EXPECT_FLOAT_EQ(transform.Scale().x, 10.0f);
}

// A HUD entity or a game entity without a component the function needs: nothing changes, and one
// line says so, once.
TEST(HudBars, MissingComponentIsReportedOnce) {
    HudWorld world;
    const unsigned player = world.Entity(world.field, "Player");
    world.Add<HealthPool>(world.field, player, PoolJson(10));
    // Gets no Transform, whereas the health frame below has one but lacks an Animator, so each
    // display stops at a different component.
    const unsigned bar = world.Entity(world.ui, "ManaBar");
    world.Add<UIDisplay>(world.ui, bar, R"({"UpdateFunc": "UpdatePlayerManaBar"})");
    const unsigned frame = world.Entity(world.ui, "HealthFrame");
    world.Place(world.ui, frame, 0.0f, 0.0f, 10.0f, 10.0f);
    world.Add<UIDisplay>(world.ui, frame, R"({"UpdateFunc": "UpdatePlayerHealthFrame"})");
    world.Start();
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 3; ++i)
        world.Frame();
    const std::string printed = logCapture.Take();
    // Comparing the whole output checks three things at once: the wording, the order of the two
    // displays, and that three frames add no repeats.
    EXPECT_EQ(printed, "UIDisplay of entity " + std::to_string(bar) +
                           " (\"UpdatePlayerManaBar\"): the HUD entity has no Transform; the display is not updated\n"
                           "UIDisplay of entity " +
                           std::to_string(frame) +
                           " (\"UpdatePlayerHealthFrame\"): the HUD entity has no Animator; the display is not "
                           "updated\n");
}

} // namespace
