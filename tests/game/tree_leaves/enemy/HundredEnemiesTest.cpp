#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/effects/BehaviourRideAlong.h"
#include "particles/ParticleEmitter.h"
#include "support/EnemyStripWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ThreadAllocations.h"
#include "world/CollisionPass.h"

using qwtest::EnemyStripWorld;

namespace {

// The charge effects in the store, by the enemy each rides along with; a second effect on the same
// enemy is a failure.
std::map<unsigned, unsigned> ChargeEffects(ECS& store) {
    std::map<unsigned, unsigned> effects;
    auto* rides = store.FindComponentManager<BehaviourRideAlong>();
    for (const auto& [id, name] : store.EManager().EntityList()) {
        BehaviourRideAlong* ride = rides != nullptr ? rides->Find(id) : nullptr;
        if (name != "VFX_EnemyCharge" || ride == nullptr || store.EntityIsDestroyed(id))
            continue;
        EXPECT_TRUE(effects.emplace(ride->Driver(), id).second) << "a second charge effect on " << ride->Driver();
    }
    return effects;
}

// The effect shows live particles where the enemy stands.
bool ShowsOn(ECS& store, unsigned effect, unsigned enemy) {
    ParticleEmitter* emitter = store.FindComponentManager<ParticleEmitter>()->Find(effect);
    if (emitter == nullptr || !emitter->shouldUpdate())
        return false;
    int live = 0;
    for (const Particle& particle : emitter->GetSettings().ParticlePool)
        live += particle.alive;
    const vector2D& at = store.GetComponent<Transform>(effect).GetTranslation();
    const vector2D& feet = store.GetComponent<Transform>(enemy).GetTranslation();
    return live > 0 && at.x == feet.x && at.y == feet.y;
}

} // namespace

// After ten seconds of play, five seconds of whole frames of a hundred shipped enemies allocate
// nothing, nor does their collision pass alone (their hurt boxes against each other, their feet
// against the map on the store's workers), whether they patrol or fight. Some of them change element
// meanwhile, each change showing its transformation effect; fighting enemies charge, each charge
// showing the charge effect on its enemy, one effect per enemy.
TEST(HundredEnemies, SteadyFramesAndTheirCollisionPassesAllocateNothing) {
    if (!qwtest::ThreadAllocations::Available())
        GTEST_SKIP() << "allocations are counted through the sanitizer's hooks";
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    for (bool playerInSight : {false, true}) {
        SCOPED_TRACE(playerInSight ? "fighting" : "patrolling");
        qwtest::LogCapture logCapture;
        EnemyStripWorld world(playerInSight, qwtest::SourceDir());
        for (int i = 0; i < 600; ++i)
            world.Frame();
        ASSERT_TRUE(world.Ready());
        if (playerInSight) {
            EXPECT_GT(world.Engaged(), 0);
        }
        ECS& store = world.Store();
        const std::map<unsigned, unsigned> effects = ChargeEffects(store);
        std::vector<BehaviourUnit::Elements> elements = world.Elements();
        std::vector<int> states = world.ActionStates();
        int changes = 0, charges = 0, shown = 0;
        long long collisions = 0, frames = 0;
        for (int i = 0; i < 300; ++i) {
            {
                qwtest::ThreadAllocations counted(qwtest::ThreadAllocations::kEveryThread);
                world.Update();
                frames += counted.Count();
            }
            qwtest::ThreadAllocations counted(qwtest::ThreadAllocations::kEveryThread);
            CheckCollisions(store);
            collisions += counted.Count();
            frames += counted.Count();
            const std::vector<BehaviourUnit::Elements> now = world.Elements();
            for (size_t e = 0; e < now.size(); ++e)
                changes += now[e] != elements[e];
            elements = now;
            const std::vector<int> acting = world.ActionStates();
            for (size_t e = 0; e < acting.size(); ++e) {
                if (acting[e] != BehaviourEnemy::Charging)
                    continue;
                charges += states[e] != BehaviourEnemy::Charging;
                const auto effect = effects.find(world.Enemies()[e]);
                shown += effect != effects.end() && ShowsOn(store, effect->second, effect->first);
            }
            states = acting;
        }
        logCapture.Take();
        EXPECT_GT(changes, 0);
        EXPECT_EQ(collisions, 0);
        EXPECT_EQ(frames, 0);
        if (playerInSight) {
            EXPECT_GT(charges, 0);
            EXPECT_GT(shown, 0);
            // The effects kept before are the ones still there: none built, none gone.
            EXPECT_EQ(ChargeEffects(store), effects);
        }
    }
}

// Each enemy keeps the effects of its three changes of element. While one waits, hidden, no pass of
// the store runs it (nor reads it): a level of many enemies spends nothing on them. An enemy that
// changes element shows the effect of its new element, which runs while it shows, and once the change
// is over that effect waits again, left out of the passes as before.
TEST(HundredEnemies, WaitingEffectsAreLeftOutOfEveryPassAndShowOnAChange) {
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    qwtest::LogCapture logCapture;
    EnemyStripWorld world(true, qwtest::SourceDir());
    ASSERT_TRUE(world.Ready());
    ECS& store = world.Store();
    const std::set<std::string> changeEffects = {"VFX_FireTransform", "VFX_LightningTransform", "VFX_EarthTransform"};
    std::set<unsigned> shownBefore;
    long long waiting = 0, waitingInPasses = 0, showing = 0, showingOutside = 0, waitingAgain = 0;
    for (int frame = 0; frame < 900; ++frame) {
        world.Frame();
        auto* emitters = store.FindComponentManager<ParticleEmitter>();
        ASSERT_NE(emitters, nullptr);
        for (const auto& [id, name] : store.EManager().EntityList()) {
            ParticleEmitter* emitter = emitters->Find(id);
            if (emitter == nullptr || store.EntityIsDestroyed(id) || changeEffects.count(name) == 0)
                continue;
            const bool runs = store.EManager().Runs(id, true);
            if (emitter->shouldUpdate()) {
                ++showing;
                showingOutside += runs ? 0 : 1;
                shownBefore.insert(id);
                continue;
            }
            ++waiting;
            waitingInPasses += runs ? 1 : 0;
            waitingAgain += shownBefore.count(id) != 0 && !runs ? 1 : 0;
        }
    }
    logCapture.Take();
    // Three effects an enemy, waiting nearly all the time.
    EXPECT_GT(waiting, 900ll * 250);
    EXPECT_EQ(waitingInPasses, 0);
    EXPECT_GT(showing, 0);
    EXPECT_EQ(showingOutside, 0);
    EXPECT_GT(waitingAgain, 0);
}

// Run where the objects folder lacks the enemies' effects (their transformation and charge effects):
// each missing object file is looked for once in the whole run, in one line, and steady frames, with
// changes of element and charges among them, allocate nothing and build no effect.
TEST(HundredEnemies, MissingEffectsAreLookedForOnceAndFramesStillAllocateNothing) {
    if (!qwtest::ThreadAllocations::Available())
        GTEST_SKIP() << "allocations are counted through the sanitizer's hooks";
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    qwtest::LogCapture logCapture;
    EnemyStripWorld world(true, qwtest::SourceDir());
    qwtest::TempDir noEffects;
    Entity::SetObjectsFolder(noEffects.Path().string() + "/");
    struct Restore {
        ~Restore() { Entity::SetObjectsFolder("./Data/Objects/"); }
    } restore;
    for (int i = 0; i < 600; ++i)
        world.Frame();
    ASSERT_TRUE(world.Ready());
    std::vector<BehaviourUnit::Elements> elements = world.Elements();
    int changes = 0;
    long long allocations = 0;
    for (int i = 0; i < 300; ++i) {
        qwtest::ThreadAllocations counted(qwtest::ThreadAllocations::kEveryThread);
        world.Frame();
        allocations += counted.Count();
        const std::vector<BehaviourUnit::Elements> now = world.Elements();
        for (size_t e = 0; e < now.size(); ++e)
            changes += now[e] != elements[e];
        elements = now;
    }
    const std::string log = logCapture.Take();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(allocations, 0);
    for (const char* effect :
         {"VFX_FireTransform", "VFX_LightningTransform", "VFX_EarthTransform", "VFX_EnemyCharge"}) {
        const std::string line = std::string("No object file for archetype ") + effect + ": ";
        size_t lines = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << effect;
    }
}
