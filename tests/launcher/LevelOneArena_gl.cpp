// Level One's arena in the whole game as the launcher puts it together: the enemies' own trees, the
// physics and the arena module running in their order, frame after frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWBarrierManager.h"
#include "game/ability/BehaviourWisp.h"
#include "game/pools/HealthPool.h"
#include "game/barriers/BehaviourMapModifier.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "world/Physics.h"

namespace {

constexpr int kWidth = 320, kHeight = 180;
// The height at which a body 128 units tall stands on the floor (its top at y = -256).
constexpr float kStanding = -192.0f;

class LevelOneArenaRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.ready);
        auto* scenes = game.engine.Get<QWSceneManager>();
        ASSERT_EQ(scenes->GetCurrent(), "Level One");
        store = scenes->GetScene("Main Game")->GetECS();
        barriers = game.engine.Get<QWBarrierManager>();
        ASSERT_EQ(barriers->Groups().count(0), 1u);
        ASSERT_EQ(barriers->Groups().at(0).enemySections.size(), 1u);
        const QWBarrierManager::EnemySection& section = barriers->Groups().at(0).enemySections[0];
        left = section.centre.x - section.size.x / 2;
        right = section.centre.x + section.size.x / 2;
        // The left gate, where the hero walks in.
        gate = std::numeric_limits<float>::max();
        for (unsigned barrier : barriers->Groups().at(0).barriers)
            gate = std::min(gate, X(barrier));
        for (const char* name : {"Player", "EnemyMelee0", "EnemyMelee1", "EnemyRanged0"}) {
            ids.push_back(store->EManager().GetIDByName(name));
            ASSERT_NE(ids.back(), 0u) << name;
        }
    }

    // Puts a body standing on the floor at x, at rest.
    void Stand(unsigned id, float x) {
        store->GetComponent<Transform>(id).Translation() = vector2D(x, kStanding);
        store->GetComponent<Physics>(id).OldTranslation() = vector2D(x, kStanding);
        store->GetComponent<Physics>(id).Velocity() = vector2D();
    }
    float X(unsigned id) { return store->GetComponent<Transform>(id).Translation().x; }
    float Y(unsigned id) { return store->GetComponent<Transform>(id).Translation().y; }
    size_t Lazers() {
        size_t count = 0;
        for (unsigned gate : barriers->Groups().at(0).barriers)
            count += store->GetComponent<BehaviourMapModifier>(gate).Lazers().size();
        return count;
    }
    // The hero crosses the left gate from its outer side into the arena and stands there.
    void WalkIn() {
        for (int i = 0; i < 10; ++i) {
            Stand(ids[0], gate - 36.0f);
            game.Frame();
        }
        for (int i = 0; i < 30; ++i) {
            Stand(ids[0], gate + 276.0f);
            game.Frame();
        }
    }

    qwtest::GameWindow game{"Level One", kWidth, kHeight, 0};
    ECS* store = nullptr;
    QWBarrierManager* barriers = nullptr;
    std::vector<unsigned> ids; // the hero, the two brutes, the archer
    float left = 0.0f, right = 0.0f;
    float gate = 0.0f;
};

// The enemies are left to their trees while the hero stands at the level's start and then at the
// pit's near edge, where they see him across it: none patrols out through a gate nor falls into the
// pit coming at him. Walking in closes the arena around the two brutes and the archer.
TEST_F(LevelOneArenaRun, TheEnemiesAreStillInTheArenaWhenTheHeroComes) {
    const unsigned near = ids[1], far = ids[2], archer = ids[3];
    for (float heroAt : {-1600.0f, -340.0f})
        for (int i = 0; i < 60 * 4; ++i) {
            Stand(ids[0], heroAt);
            game.Frame();
            for (unsigned enemy : {near, far, archer}) {
                ASSERT_GE(X(enemy), left) << "hero at " << heroAt << ", frame " << i << ": an enemy went out left";
                ASSERT_LE(X(enemy), right) << "hero at " << heroAt << ", frame " << i << ": an enemy went out right";
                ASSERT_GT(Y(enemy), kStanding - 16.0f) << "hero at " << heroAt << ", frame " << i << ": an enemy fell";
            }
        }
    WalkIn();
    EXPECT_EQ(barriers->ActiveGroup(), 0);
    EXPECT_EQ(barriers->Groups().at(0).enemies, (std::vector<unsigned>{near, far, archer}));
    EXPECT_GT(Lazers(), 2u);
}

// No enemy of the stretch the shut arena shows stands outside its beams: every one between the pit
// and the stone after the far gate is inside the arena and counted, and the beams stay on while any
// of them lives, the archer last.
TEST_F(LevelOneArenaRun, TheArenaOpensOnlyOnceEveryEnemyItShowsIsBeaten) {
    const unsigned near = ids[1], far = ids[2], archer = ids[3];
    WalkIn();
    ASSERT_EQ(barriers->ActiveGroup(), 0);
    // The stone after the far gate.
    constexpr float kNextStone = 1184.0f;
    const auto& counted = barriers->Groups().at(0).enemies;
    for (unsigned enemy : {near, far, archer})
        if (X(enemy) > -100.0f && X(enemy) < kNextStone) {
            EXPECT_GE(X(enemy), left) << store->EManager().GetNameByID(enemy) << " outside the beams";
            EXPECT_LE(X(enemy), right) << store->EManager().GetNameByID(enemy) << " outside the beams";
            EXPECT_NE(std::find(counted.begin(), counted.end(), enemy), counted.end())
                << store->EManager().GetNameByID(enemy) << " not counted";
        }
    EXPECT_EQ(counted.size(), 3u) << "the arena does not count the archer as one of its enemies";
    for (unsigned brute : {near, far})
        store->GetComponent<HealthPool>(brute).PoolCurr() = 0.0f;
    for (int i = 0; i < 60 * 4; ++i) {
        Stand(ids[0], 500.0f);
        game.Frame();
        ASSERT_EQ(barriers->ActiveGroup(), 0)
            << "frame " << i << ": the beams went off with the archer alive at x " << X(archer);
    }
    store->GetComponent<HealthPool>(archer).PoolCurr() = 0.0f;
    for (int i = 0; i < 60 * 4 && barriers->ActiveGroup() != -1; ++i)
        game.Frame();
    EXPECT_EQ(barriers->ActiveGroup(), -1) << "the arena stayed shut with every enemy dead";
}

// The arena says, once, what shut it and what opens it: the wisp speaks it as the hero walks in
// past the gate whose beams have just closed.
TEST_F(LevelOneArenaRun, TheWispSaysOnceWhatShutsTheArenaAndWhatOpensIt) {
    const unsigned wisp = store->EManager().GetIDByName("Wisp");
    ASSERT_NE(wisp, 0u);
    BehaviourWisp& speaker = store->GetComponent<BehaviourWisp>(wisp);
    // As after the attack hint, before the level's pit.
    speaker.SetTutorialStep(2);
    const size_t before = speaker.SpokenLines().size();
    WalkIn();
    ASSERT_EQ(barriers->ActiveGroup(), 0);
    auto said = [&] {
        size_t count = 0;
        for (size_t i = before; i < speaker.SpokenLines().size(); ++i)
            if (speaker.SpokenLines()[i].find("gates shut") != std::string::npos &&
                speaker.SpokenLines()[i].find("to open them") != std::string::npos)
                ++count;
        return count;
    };
    for (int i = 0; i < 60 * 3 && said() == 0; ++i)
        game.Frame();
    EXPECT_EQ(said(), 1u) << "nothing said as the beams closed";
    EXPECT_EQ(barriers->ActiveGroup(), 0);
    EXPECT_GT(speaker.SpeechTimer(), 0.0f);
    // Out of the hint's reach and in again: it is not said twice.
    for (int i = 0; i < 60 * 2; ++i) {
        Stand(ids[0], i < 60 ? gate + 16.0f : gate + 176.0f);
        game.Frame();
    }
    EXPECT_EQ(said(), 1u);
}

// A counted enemy stays inside the arena: the far brute, knocked towards the far gate as hard as a
// hit can (a fully charged air attack's impulse, at the clamp), is still between the beams, still
// counted, and the arena stays shut once the near brute has died, until the far one and the archer
// die too.
TEST_F(LevelOneArenaRun, AnEnemyKnockedAtTheBeamsStaysInTheArenaAndCounted) {
    const unsigned near = ids[1], far = ids[2], archer = ids[3];
    WalkIn();
    ASSERT_EQ(barriers->ActiveGroup(), 0);
    ASSERT_EQ(barriers->Groups().at(0).enemies, (std::vector<unsigned>{near, far, archer}));
    Stand(far, right - 40.0f);
    for (int i = 0; i < 20; ++i) {
        store->GetComponent<Physics>(far).AddImpulse(vector2D(300000.0f, 0.0f));
        game.Frame();
        ASSERT_LE(X(far), right) << "frame " << i << ": the far brute left the arena";
    }
    store->GetComponent<HealthPool>(near).PoolCurr() = 0.0f;
    for (int i = 0; i < 60 * 4; ++i)
        game.Frame();
    EXPECT_LE(X(far), right);
    EXPECT_EQ(barriers->ActiveGroup(), 0) << "the arena opened with the far brute alive";
    EXPECT_EQ(barriers->Groups().at(0).enemies, (std::vector<unsigned>{far, archer}));
    for (unsigned last : {far, archer})
        store->GetComponent<HealthPool>(last).PoolCurr() = 0.0f;
    for (int i = 0; i < 60 * 4 && barriers->ActiveGroup() != -1; ++i)
        game.Frame();
    EXPECT_EQ(barriers->ActiveGroup(), -1) << "the arena stayed shut with every enemy dead";
}

} // namespace
