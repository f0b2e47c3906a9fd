// Level One's checkpoint stones in the whole game as the launcher puts it together, in a window on the
// shipped content: a stone the hero goes by lights, what the enemies nearest a stone can do to a hero
// going on from it, and what a hero put back at a stone does with the keys the player still holds
// from the fall.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Playthrough.h"
#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "ecs/Tag.h"
#include "game/QWBarrierManager.h"
#include "game/QWCheckpointManager.h"
#include "game/ability/BehaviourWisp.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Sprite.h"
#include "graphics/TileLight.h"
#include "world/ColliderHurt.h"
#include "world/ColliderInteractive.h"
#include "world/ColliderPlatforming.h"
#include "world/QWNavigationMesh.h"

namespace {

using playthrough::Playthrough;

// The height of the hero's centre standing on Level One's floor (its top at y = -256), and one where
// he is in the air as a jump comes down.
constexpr float kStanding = -192.0f;
constexpr float kInTheAir = kStanding + 64.0f;
// Hero spots along the way from a stone are this far apart.
constexpr float kSpotStep = 32.0f;
// How close an enemy stands to the hero it hits.
constexpr float kHitDistance = 48.0f;

class LevelOneStones : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.game->ready);
        ASSERT_EQ(run.scenes->GetCurrent(), "Level One");
        run.player = run.Store().EManager().GetIDByName("Player");
        ASSERT_NE(run.player, 0u);
        checkpoints = run.game->engine.Get<QWCheckpointManager>();
        grid = &run.game->engine.Get<QWNavigationMesh>()->GridLocation();
        ASSERT_GE(checkpoints->Checkpoints().size(), 2u);
    }

    ECS& Store() { return run.Store(); }
    float StoneX(unsigned entity) { return Store().GetComponent<Transform>(entity).Translation().x; }
    void Put(unsigned id, float x, float y) {
        Store().GetComponent<Transform>(id).Translation() = vector2D(x, y);
        Store().GetComponent<Physics>(id).OldTranslation() = vector2D(x, y);
        Store().GetComponent<Physics>(id).Velocity() = vector2D();
    }
    // The map cell under a world point holds solid ground or a deadly tile.
    const NavNode* CellAt(float x, float y) {
        const NavNode cell = grid->CellFromPosition(glm::vec2(x, y), glm::vec2(1.0f, 1.0f));
        return cell.IsNull() ? nullptr : grid->Find(cell.x, cell.y);
    }
    bool FloorUnder(float x) {
        const NavNode* below = CellAt(x, kStanding - 96.0f);
        return below != nullptr && below->obstacle && !below->deadly;
    }
    // A deadly cell inside the hero's platforming box.
    bool InDeadlyCell() {
        const BoundingBox box = Store().GetComponent<ColliderPlatforming>(run.player).Bounds();
        for (float x = box.minX; x <= box.maxX + 1.0f; x += 8.0f)
            for (float y = box.minY; y <= box.maxY + 1.0f; y += 8.0f)
                if (const NavNode* cell = CellAt(std::min(x, box.maxX), std::min(y, box.maxY));
                    cell != nullptr && cell->deadly)
                    return true;
        return false;
    }
    // The span of x the enemy's centre can reach: the arena section it stands in, which holds it, or
    // its own post.
    void Span(unsigned enemy, float& left, float& right) {
        const float post = Store().GetComponent<Transform>(enemy).Translation().x;
        left = right = post;
        for (const auto& [id, group] : run.game->engine.Get<QWBarrierManager>()->Groups())
            for (const QWBarrierManager::EnemySection& section : group.enemySections)
                if (std::abs(post - section.centre.x) <= section.size.x / 2) {
                    left = section.centre.x - section.size.x / 2;
                    right = section.centre.x + section.size.x / 2;
                }
    }
    // The enemy's own swing lands on the hero as the collision pass delivers it: its "Attack" on a
    // hitting frame, its hurt box met by the hero's. An enemy changing element deals no hit: both stay
    // where they are put until it has changed.
    void Swing(unsigned enemy, vector2D hero, vector2D foe) {
        BehaviourPlayer& player = Store().GetComponent<BehaviourPlayer>(run.player);
        for (int i = 0; i < 60 * 5 && Store().GetComponent<BehaviourEnemy>(enemy).IsTransforming(); ++i) {
            player.SetInvulnerableTime(1.0f);
            Put(run.player, hero.x, hero.y);
            Put(enemy, foe.x, foe.y);
            run.Frame();
        }
        Put(run.player, hero.x, hero.y);
        Put(enemy, foe.x, foe.y);
        player.SetInvulnerableTime(0.0f);
        Animator& animator = Store().GetComponent<Animator>(enemy);
        ASSERT_TRUE(animator.Play("Attack", true));
        unsigned frame = 0;
        while (frame < 64 && !animator.HasCollidingFrames("Attack", frame, ""))
            ++frame;
        ASSERT_LT(frame, 64u) << "the enemy's \"Attack\" has no hitting frame";
        Store().GetComponent<Sprite>(enemy).FrameIndex() = frame;
        player.OnHurtBoxCollide(&Store().GetComponent<ColliderHurt>(enemy));
    }
    void Face(bool right) {
        float& scale = Store().GetComponent<Transform>(run.player).Scale().x;
        scale = right ? -std::abs(scale) : std::abs(scale);
        Store().GetComponent<BehaviourPlayer>(run.player).mFacing = right ? 1 : 0;
    }

    RecordingSoundOutput speakers;
    Playthrough run{"Level One", speakers, 60};
    QWCheckpointManager* checkpoints = nullptr;
    NavigationGrid* grid = nullptr;
};

// The hero running, or jumping, past each stone with the wisp far behind (its touch, which lights a
// stone too, is switched off): the stone lights as he goes by it, at whatever height. It is the one
// a restart goes back to, it shows "Used" in its animation and its light, its volume switches off,
// its sound plays and the wisp is called over; after a fall further on the hero is back at it.
TEST_F(LevelOneStones, PassingAStoneLightsIt) {
    struct Case {
        const char* how;
        unsigned keys;
        float height; // of the hero's centre where he sets off, 160 short of the stone
    };
    const Case cases[] = {{"running", Playthrough::Right, kStanding},
                          {"jumping", Playthrough::Right | Playthrough::Jump, kStanding + 96.0f}};
    ASSERT_GE(checkpoints->Checkpoints().size(), std::size(cases));
    auto stone = checkpoints->Checkpoints().begin();
    for (const Case& c : cases) {
        const auto [id, held] = *stone++;
        SCOPED_TRACE(std::string(c.how) + " past stone " + std::to_string(id));
        const unsigned wisp = Store().EManager().GetIDByName("Wisp");
        ASSERT_NE(wisp, 0u);
        Store().GetComponent<ColliderInteractive>(wisp).IsActive() = false;
        const float at = StoneX(held.entity);
        const float half = Store().GetComponent<Transform>(held.entity).Scale().x / 2.0f;
        ASSERT_FALSE(checkpoints->CheckpointReached(id));
        ASSERT_TRUE(FloorUnder(at - 160.0f));
        Put(run.player, at - 160.0f, c.height);
        const size_t sounds = QWSound::CountPosted("PLAY_CHECKPOINT_REACHED");
        float litAt = std::numeric_limits<float>::quiet_NaN();
        bool inTheAir = false;
        for (int i = 0; i < 60 * 5 && run.X() < at + half + 64.0f; ++i) {
            run.Frame(c.keys);
            if (std::isnan(litAt) && checkpoints->CheckpointReached(id)) {
                litAt = run.X();
                inTheAir = !run.Grounded();
                EXPECT_EQ(Store().GetComponent<BehaviourWisp>(wisp).GetTargetCheckpoint(), id)
                    << "the wisp was not called over";
            }
        }
        ASSERT_FALSE(std::isnan(litAt)) << "the hero went by the stone at x " << at << " and it did not light";
        EXPECT_LT(std::abs(litAt - at), half + 16.0f) << "lit with the hero at x " << litAt;
        if (c.height > kStanding) {
            EXPECT_TRUE(inTheAir) << "the case meant to go by in the air";
        }
        EXPECT_EQ(checkpoints->LastCheckpoint(), id);
        EXPECT_TRUE(Store().GetComponent<Animator>(held.entity).IsCurrentAnim("Used"));
        EXPECT_TRUE(Store().GetComponent<TileLight>(held.entity).IsCurrentLight("Used"));
        EXPECT_FALSE(Store().GetComponent<ColliderInteractive>(held.entity).IsActive());
        EXPECT_EQ(QWSound::CountPosted("PLAY_CHECKPOINT_REACHED"), sounds + 1);

        // He falls further on and is back at the stone.
        Store().GetComponent<HealthPool>(run.player).PoolCurr() = 0.0f;
        for (int i = 0; i < 60 * 10 && (run.Dead() || std::abs(run.X() - at) > 8.0f); ++i)
            run.Frame();
        ASSERT_FALSE(run.Dead()) << "not back after the fall";
        EXPECT_NEAR(run.X(), at, 8.0f) << "not put back at the stone he went by";
    }
}

// From each stone, towards the melee enemy nearest it on either side: wherever on the way that enemy
// can reach the hero (standing, or in the air as a jump comes down over the ground or a pit), facing
// it or away, its hit with its own knock-back leaves him out of every deadly cell, alive.
TEST_F(LevelOneStones, NoHitOfTheNearestEnemiesPutsTheHeroInADeadlyCell) {
    std::vector<unsigned> ids;
    Store().EManager().ListedIds(ids);
    int cases = 0;
    for (const auto& [stoneId, stone] : checkpoints->Checkpoints()) {
        const float from = StoneX(stone.entity);
        for (const float side : {-1.0f, 1.0f}) {
            // The melee enemy nearest the stone on this side.
            unsigned foe = 0;
            float nearest = std::numeric_limits<float>::max();
            for (unsigned id : ids) {
                if (!Store().HasComponent<BehaviourEnemy>(id) ||
                    (Store().HasComponent<Tag>(id) && Store().GetComponent<Tag>(id).HasTag("Ranged")))
                    continue;
                const float away = (Store().GetComponent<Transform>(id).Translation().x - from) * side;
                if (away > 0.0f && away < nearest) {
                    nearest = away;
                    foe = id;
                }
            }
            if (foe == 0)
                continue;
            const std::string name = Store().EManager().GetNameByID(foe);
            const vector2D post = Store().GetComponent<Transform>(foe).Translation();
            const float reach = Store().GetComponent<BehaviourEnemy>(foe).AttackRange();
            float left = 0.0f, right = 0.0f;
            Span(foe, left, right);
            const float nearEnd = side > 0.0f ? left : right;
            for (float x = from; (nearEnd + side * reach - x) * side >= 0.0f; x += side * kSpotStep) {
                const float foeX = std::clamp(x + side * kHitDistance, left, right);
                if (std::abs(foeX - x) > reach)
                    continue;
                for (const float height : {kStanding, kInTheAir})
                    for (const bool facingRight : {true, false}) {
                        if (height == kStanding && !FloorUnder(x))
                            continue;
                        ++cases;
                        Face(facingRight);
                        Store().GetComponent<HealthPool>(run.player).PoolCurr() = 100.0f;
                        const float before = run.Health();
                        ASSERT_NO_FATAL_FAILURE(Swing(foe, vector2D(x, height), vector2D(foeX, post.y)));
                        ASSERT_LT(run.Health(), before) << name << " at x " << foeX << " did not hit";
                        std::ostringstream where;
                        where << "stone " << stoneId << " at x " << from << ": " << name << " at x " << foeX
                              << " hit the hero at x " << x << (height == kStanding ? " standing" : " in the air")
                              << " facing " << (facingRight ? "right" : "left");
                        // The knock-back plays out: down on the ground and still, two seconds at most.
                        for (int i = 0; i < 120; ++i) {
                            run.Frame();
                            ASSERT_FALSE(InDeadlyCell())
                                << where.str() << ": in a deadly cell at x " << run.X() << ", y " << run.Y();
                            ASSERT_GT(run.Health(), 0.0f) << where.str() << ": died at x " << run.X();
                            if (i > 10 && run.Grounded() && std::abs(run.VelocityX()) < 1.0f)
                                break;
                        }
                        ASSERT_GT(run.Y(), kStanding - 32.0f) << where.str() << ": fell to y " << run.Y();
                        // The enemy goes back to its post between hits.
                        Put(foe, post.x, post.y);
                    }
            }
        }
    }
    EXPECT_GE(cases, 8);
}

// The hero dies with D (or A, or the pad's stick either way) held, and the player keeps holding it
// from the fall on: put back at the stone he lit, he stands there, never moving into a pit, until it
// is let go; pressed again, it walks him.
TEST_F(LevelOneStones, ARespawnWithAMoveKeyHeldFromTheFallWalksNobodyIntoAPit) {
    struct Held {
        const char* name;
        unsigned keys;
        float stick; // the left stick's x, held as the keys are
        float way;
    };
    // The stick's cases play on a pad, plugged in for them (with a pad in, the game reads the pad).
    const auto pad = [&](bool in) {
        if (run.input.joysticks[0].present == in)
            return;
        if (in)
            run.input.Plug(0);
        else
            run.input.joysticks[0].present = false;
        for (int i = 0; i < 3; ++i)
            run.Frame();
    };
    const auto hold = [&](const Held& held, bool down) {
        run.input.joysticks[0].state.axes[0] = down ? held.stick : 0.0f;
        run.Frame(down ? held.keys : Playthrough::None);
    };
    for (const auto& [stoneId, stone] : checkpoints->Checkpoints()) {
        const float at = StoneX(stone.entity);
        // He comes to the stone, which lights.
        for (int i = 0; i < 60 * 5 && checkpoints->LastCheckpoint() != stoneId; ++i) {
            Put(run.player, at, kStanding);
            run.Frame();
        }
        ASSERT_EQ(checkpoints->LastCheckpoint(), stoneId);
        for (const Held held : {Held{"D", Playthrough::Right, 0.0f, 1.0f}, Held{"A", Playthrough::Left, 0.0f, -1.0f},
                                Held{"the stick right", Playthrough::None, 1.0f, 1.0f},
                                Held{"the stick left", Playthrough::None, -1.0f, -1.0f}}) {
            SCOPED_TRACE(std::string(held.name) + " held, stone " + std::to_string(stoneId) + " at x " +
                         std::to_string(at));
            pad(held.stick != 0.0f);
            // He falls at the stone.
            Put(run.player, at, kStanding);
            run.Frame();
            Store().GetComponent<HealthPool>(run.player).PoolCurr() = 0.0f;
            int frame = 0;
            for (; frame < 60 * 10 && (run.Dead() || std::abs(run.X() - at) > 8.0f); ++frame)
                hold(held, true);
            ASSERT_FALSE(run.Dead()) << "not back after " << frame << " frames";
            ASSERT_NEAR(run.X(), at, 8.0f) << "not put back at the stone";
            // Four seconds with the key still held from the fall: he never runs, nor comes into a deadly cell.
            bool ran = false;
            for (int i = 0; i < 60 * 4; ++i) {
                hold(held, true);
                ASSERT_FALSE(InDeadlyCell())
                    << "walked into a deadly cell at x " << run.X() << ", " << i << " frames after coming back";
                ASSERT_GT(run.Health(), 0.0f) << "died at x " << run.X() << ", " << i << " frames after coming back";
                ran = ran || run.Playing("Run");
            }
            EXPECT_FALSE(ran) << "he ran with the key held from the fall, to x " << run.X();
            // Let go and pressed again, it runs him.
            hold(held, false);
            hold(held, false);
            const float from = run.X();
            ran = false;
            for (int i = 0; i < 20; ++i) {
                hold(held, true);
                ran = ran || run.Playing("Run");
            }
            EXPECT_TRUE(ran) << "a fresh press did not run him";
            EXPECT_GT((run.X() - from) * held.way, 0.0f) << "a fresh press did not take him its way";
            Put(run.player, at, kStanding);
            hold(held, false);
        }
    }
}

} // namespace
