// A hero under fire who dodges right after every hit he takes, in the whole game as the launcher puts
// it together: Level One's archer and far brute beyond the wall block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include <rapidjson/document.h>

#include "Playthrough.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "support/ShippedContent.h"

namespace {

using playthrough::Playthrough;

// The floor at the arena's far end: the far brute swings at the hero there, and the archer, backing
// off from him towards the wall block, shoots at him.
constexpr float kHome = 970.0f;
constexpr float kFloor = -192.0f;

// The damage of one of the shipped archer's arrows.
float ArrowDamage() {
    rapidjson::Document components;
    components.Parse(qwtest::ShippedComponents("Arrow").c_str());
    if (components.IsArray())
        for (const auto& c : components.GetArray())
            if (c.IsObject() && c.HasMember("type") && c["type"] == "BehaviourArrow" && c.HasMember("damage") &&
                c["damage"].IsNumber())
                return c["damage"].GetFloat();
    return -1.0f;
}

// Twenty-five seconds in the line of the archer and the brute. Each time health falls, the hero dodges
// at once (the right button, as a player under fire does); otherwise he walks back to his place. No
// two losses come closer than the hero's invulnerability after a hit, and each is one arrow's or one
// swing's damage.
TEST(LevelOneDodgeUnderFire, DodgingAfterEachHitKeepsTheHitsApartAndOneBlowEach) {
    RecordingSoundOutput speakers;
    Playthrough run("Level One", speakers, 120);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Level One"));
    ECS& store = run.Store();
    const unsigned brute = store.EManager().GetIDByName("EnemyMelee1");
    ASSERT_NE(brute, 0u);
    const unsigned archer = store.EManager().GetIDByName("EnemyRanged0");
    ASSERT_NE(archer, 0u);
    const float swing = store.GetComponent<BehaviourEnemy>(brute).Damage();
    const float arrow = ArrowDamage();
    ASSERT_GT(arrow, 0.0f);
    const float invulnerable = store.GetComponent<BehaviourPlayer>(run.player).InvulnerabilityTimer();
    ASSERT_GT(invulnerable, 0.5f);
    HealthPool& health = store.GetComponent<HealthPool>(run.player);
    store.GetComponent<Transform>(run.player).Translation() = vector2D(kHome, kFloor);
    store.GetComponent<Physics>(run.player).OldTranslation() = vector2D(kHome, kFloor);

    std::vector<int> hitFrames;
    std::ostringstream hits;
    int dodges = 0;
    int dodgeFrames = 0; // left of the press that answers the last hit
    bool moving = false;
    float last = health.PoolCurr();
    for (int frame = 0; frame < 60 * 25; ++frame) {
        unsigned keys = Playthrough::None;
        if (dodgeFrames > 0) {
            --dodgeFrames;
            keys = Playthrough::Dash;
        } else if (std::abs(run.X() - kHome) > 24.0f) {
            keys = run.X() < kHome ? Playthrough::Right : Playthrough::Left;
        }
        run.Frame(keys);
        ASSERT_TRUE(run.PlayerUp());
        const bool nowMoving = run.Playing("Dodge") || run.Playing("Dash");
        dodges += nowMoving && !moving;
        if (nowMoving && !moving)
            dodgeFrames = 0;
        moving = nowMoving;
        const float now = health.PoolCurr();
        if (now < last) {
            const float lost = last - now;
            hits << "  frame " << frame << ": lost " << lost << " at x " << run.X() << ", the brute's cycle "
                 << store.GetComponent<Animator>(brute).CurrentAnim() << ", the archer's "
                 << store.GetComponent<Animator>(archer).CurrentAnim() << "\n";
            EXPECT_TRUE(std::abs(lost - arrow) < 1e-3f || std::abs(lost - swing) < 1e-3f)
                << "frame " << frame << ": lost " << lost << ", neither an arrow (" << arrow << ") nor a swing ("
                << swing << ")";
            if (!hitFrames.empty()) {
                EXPECT_GE((frame - hitFrames.back()) / 60.0f, invulnerable - 1e-3f)
                    << "a hit " << (frame - hitFrames.back()) << " frames after the one before\n"
                    << hits.str();
            }
            hitFrames.push_back(frame);
            // The button tapped until a dodge starts (a flinch may hold it off), a second at most.
            dodgeFrames = 60;
            // Kept standing, so that the run lasts.
            if (now <= 3.0f * std::max(arrow, swing))
                health.PoolCurr() = health.PoolMax();
        }
        last = health.PoolCurr();
    }
    EXPECT_GE(hitFrames.size(), 5u) << "the archer and the brute hardly reached the hero\n" << hits.str();
    EXPECT_GE(dodges, static_cast<int>(hitFrames.size()) - 1) << "the hero did not dodge after his hits\n"
                                                              << hits.str();
}

} // namespace
