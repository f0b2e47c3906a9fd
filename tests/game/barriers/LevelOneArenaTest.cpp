#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControlsManager.h"
#include "core/ScriptedInputBackend.h"
#include "game/QWBarrierManager.h"
#include "game/QWCutsceneManager.h"
#include "game/ability/BehaviourWisp.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "game/barriers/BehaviourMapModifier.h"
#include "game/barriers/BehaviourTrapBarrier.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/HealthPool.h"
#include "game/tutorial/BehaviourTutorial.h"
#include "support/ShippedLevel.h"
#include "world/ColliderInteractive.h"
#include "world/Collider.h"
#include "world/Physics.h"

namespace {

// The height at which a body 128 units tall stands on the arena's floor (its top at y = -256).
constexpr float kStanding = -192.0f;

// Level One as it ships, with the barrier and cut-scene modules registered as the launcher has them
// (the barrier module's update runs after each frame of the layers, as the engine runs its modules),
// and the arena of group 0 that the map places around the first two enemies.
class LevelOneArena : public ::testing::Test {
protected:
    void SetUp() override {
        barriers.Init();
        const std::string out = run.Load("Level One");
        field = run.Field();
        ASSERT_NE(field, nullptr) << out;
        ecs = field->GetECS();
        player = scenetest::Named(*field, "Player");
        ASSERT_NE(player, 0u);
        // The map's arena: two gates in group 0, the second mirrored, and the section around the first
        // two enemies.
        ASSERT_EQ(barriers.Groups().count(0), 1u) << out;
        gates = barriers.Groups().at(0).barriers;
        ASSERT_EQ(gates.size(), 2u);
        EXPECT_EQ(ecs->GetComponent<Transform>(gates[0]).Translation(), vector2D(224.0f, -200.0f));
        EXPECT_EQ(ecs->GetComponent<Transform>(gates[1]).Translation(), vector2D(1000.0f, -200.0f));
        EXPECT_FALSE(ecs->GetComponent<BehaviourTrapBarrier>(gates[0]).Flipped());
        EXPECT_TRUE(ecs->GetComponent<BehaviourTrapBarrier>(gates[1]).Flipped());
        ASSERT_EQ(barriers.Groups().at(0).enemySections.size(), 1u);
    }
    void TearDown() override { barriers.Shutdown(); }

    void Frame() {
        run.Frame();
        barriers.Update();
    }
    void PlayerAt(float x) {
        Transform& body = ecs->GetComponent<Transform>(player);
        body.Translation().x = x;
        ecs->GetComponent<Physics>(player).OldTranslation() = body.Translation();
    }
    // What the unit-alive leaf of an enemy's tree does once its health is gone: the death event with
    // the enemy's id.
    void Kill(const std::string& name) {
        const unsigned id = scenetest::Named(*field, name);
        ecs->GetComponent<HealthPool>(id).PoolCurr() = 0.0f;
        ecs->GetComponent<BehaviourEnemy>(id).DeathEvent().Invoke(static_cast<int>(id));
    }
    // The player touches the first gate from the left and walks on into the arena.
    void EnterArena() {
        const float gateX = ecs->GetComponent<Transform>(gates[0]).Translation().x;
        for (int i = 0; i < 3; ++i) {
            PlayerAt(gateX - 40.0f);
            Frame();
        }
        ASSERT_TRUE(ecs->GetComponent<BehaviourTrapBarrier>(gates[0]).Triggered());
        for (int i = 0; i < 12; ++i) {
            PlayerAt(gateX + 200.0f);
            Frame();
        }
    }
    // The player stands on the arena's floor at x.
    void PlayerOn(float x) {
        Transform& body = ecs->GetComponent<Transform>(player);
        body.Translation() = vector2D(x, kStanding);
        ecs->GetComponent<Physics>(player).OldTranslation() = body.Translation();
        ecs->GetComponent<Physics>(player).Velocity() = vector2D();
    }
    void EnemyAt(unsigned enemy, float x, float y) {
        Transform& body = ecs->GetComponent<Transform>(enemy);
        body.Translation() = vector2D(x, y);
        ecs->GetComponent<Physics>(enemy).OldTranslation() = body.Translation();
    }
    // Frames in which the hero stands still at x on the floor.
    void Wait(float x, int frames) {
        for (int i = 0; i < frames; ++i) {
            PlayerOn(x);
            Frame();
        }
    }
    float X(unsigned id) { return ecs->GetComponent<Transform>(id).Translation().x; }
    float Y(unsigned id) { return ecs->GetComponent<Transform>(id).Translation().y; }
    // The x of a gate's laser column once closed: the cell beside the gate's own, on its inner side.
    float Column(unsigned gate) {
        const float x = X(gate);
        return ecs->GetComponent<BehaviourTrapBarrier>(gate).Flipped() ? x + 64.0f : x - 64.0f;
    }
    size_t Lazers() {
        size_t count = 0;
        for (unsigned gate : gates)
            count += ecs->GetComponent<BehaviourMapModifier>(gate).Lazers().size();
        return count;
    }

    // Keys for the tests that hold some; they outlive the level.
    qwtest::ScriptedInputBackend backend;
    qwtest::ShippedLevel run;
    QWBarrierManager& barriers = run.engine.Add<QWBarrierManager>();
    QWCutsceneManager& cutscenes = run.engine.Add<QWCutsceneManager>();
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
    std::vector<unsigned> gates;
};

TEST_F(LevelOneArena, KillingTheArenasEnemiesOpensTheBarriersAndTurnsTheMusicBack) {
    Frame();
    EnterArena();
    ASSERT_EQ(barriers.ActiveGroup(), 0);
    Frame();
    const std::vector<unsigned> inside = {scenetest::Named(*field, "EnemyMelee0"),
                                          scenetest::Named(*field, "EnemyMelee1"),
                                          scenetest::Named(*field, "EnemyRanged0")};
    EXPECT_EQ(barriers.Groups().at(0).enemies, inside);
    EXPECT_GT(Lazers(), 2u);
    EXPECT_GE(QWSound::CountPosted("TO_BATTLE_BGM", QWSound::UniversalGOID()), 1u);
    const size_t explore = QWSound::CountPosted("TO_EXPLORE_BGM", QWSound::UniversalGOID());

    Kill("EnemyMelee1");
    Frame();
    EXPECT_EQ(barriers.ActiveGroup(), 0);
    Kill("EnemyMelee0");
    Frame();
    EXPECT_EQ(barriers.ActiveGroup(), 0) << "the beams went off with the archer alive";
    Kill("EnemyRanged0");
    Frame();
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_EQ(QWSound::CountPosted("TO_EXPLORE_BGM", QWSound::UniversalGOID()), explore + 1);
    Frame();
    EXPECT_EQ(Lazers(), 0u);
    EXPECT_EQ(ecs->EManager().GetIDByName("BarrierLazer0"), 0u);
}

// The shipped arena's enemies driven to its gates, from inside and from outside, by the hero they
// chase, with the level's trees, physics and map collision running. The closed gates hold them on
// their side; an enemy that ends outside the arena (fallen into the pit before the left gate) no longer
// holds it shut, so the player is never locked in with nobody left to fight.
TEST_F(LevelOneArena, EnemiesDrivenToTheGatesNeverLockThePlayerIn) {
    Frame();
    EnterArena();
    ASSERT_EQ(barriers.ActiveGroup(), 0);
    PlayerOn(500.0f);
    Frame();
    const unsigned near = scenetest::Named(*field, "EnemyMelee0"), far = scenetest::Named(*field, "EnemyMelee1");
    const unsigned archer = scenetest::Named(*field, "EnemyRanged0");
    ASSERT_EQ(barriers.Groups().at(0).enemies, (std::vector<unsigned>{near, far, archer}));
    const float rightColumn = Column(gates[1]);
    EXPECT_EQ(rightColumn, 1056.0f);

    // From inside: the hero waits against the right gate, and the far enemy comes to it. Both stay
    // inside, turned whichever way, and the arena holds.
    const float against = rightColumn - 56.0f;
    Wait(against, 240);
    EXPECT_GT(X(far), against - 150.0f) << "did not come to the gate";
    for (unsigned enemy : {near, far, archer})
        EXPECT_LT(X(enemy), rightColumn - 32.0f) << "went through the right gate";
    EXPECT_EQ(barriers.ActiveGroup(), 0);
    EXPECT_EQ(barriers.Groups().at(0).enemies, (std::vector<unsigned>{near, far, archer}));
    EXPECT_GT(Lazers(), 2u);

    // From outside: the far enemy, put beyond the right gate, is pushed at it, 6 units a frame, and is
    // held there.
    EnemyAt(far, rightColumn + 200.0f, kStanding);
    for (int i = 0; i < 120; ++i) {
        EnemyAt(far, X(far) - 6.0f, Y(far));
        Wait(against, 1);
    }
    EXPECT_GT(X(far), rightColumn + 32.0f) << "came in through the right gate";
    EXPECT_EQ(barriers.ActiveGroup(), 0) << "the near enemy is still inside";
    EXPECT_EQ(barriers.Groups().at(0).enemies, (std::vector<unsigned>{near, archer}));

    // The archer is beaten, and the near enemy falls into the pit before the left gate, out of the hero's
    // reach: nobody is left inside, and the arena opens.
    Kill("EnemyRanged0");
    EnemyAt(near, 0.0f, kStanding);
    Wait(against, 120);
    EXPECT_LT(Y(near), -256.0f) << "did not fall into the pit";
    EXPECT_LT(X(near), 64.0f);
    EXPECT_EQ(barriers.ActiveGroup(), -1) << "the hero is locked in with nobody to fight";
    Frame();
    EXPECT_EQ(Lazers(), 0u);
}

// The shipped wisp follows the shipped player into the map's first tutorial area and speaks its line;
// the area goes.
TEST_F(LevelOneArena, TheWispFollowingThePlayerSpeaksTheHintOfTheAreaItReaches) {
    // The map's first hint area, filled from its object's properties.
    const unsigned area = scenetest::Named(*field, "Tutorial0");
    ASSERT_NE(area, 0u);
    const BehaviourTutorial& hint = ecs->GetComponent<BehaviourTutorial>(area);
    EXPECT_EQ(hint.GetLine(), "Press Space to jump");
    EXPECT_EQ(hint.GetGamepadLine(), "Press A to jump");
    EXPECT_EQ(hint.GetOrderNumber(), 1);
    EXPECT_EQ(ecs->GetComponent<Transform>(area).Translation(), vector2D(-1500.0f, -150.0f));
    EXPECT_EQ(ecs->GetComponent<ColliderInteractive>(area).Scale(), vector2D(128.0f, 256.0f));
    const unsigned wispId = scenetest::Named(*field, "Wisp");
    ASSERT_NE(wispId, 0u);
    const BehaviourWisp& wisp = ecs->GetComponent<BehaviourWisp>(wispId);
    int frames = 0;
    for (float x = -1600.0f; x < -1200.0f && wisp.SpokenLines().empty(); x += 4.0f, ++frames) {
        PlayerAt(x);
        Frame();
    }
    ASSERT_EQ(wisp.SpokenLines(), (std::vector<std::string>{"Press Space to jump"})) << frames << " frames";
    EXPECT_EQ(wisp.Line(), "Press Space to jump");
    EXPECT_EQ(wisp.GetTutorialStep(), 1);
    Frame();
    EXPECT_EQ(ecs->EManager().GetIDByName("Tutorial0"), 0u);
}

// The player dies in the arena: the restart re-opens it and re-arms both gates, and walking in again
// closes it again around the enemies still standing.
TEST_F(LevelOneArena, ARestartDuringTheFightReopensTheArenaAndItClosesAgain) {
    Frame();
    EnterArena();
    ASSERT_EQ(barriers.ActiveGroup(), 0);
    Frame();
    ASSERT_GT(Lazers(), 0u);
    const size_t explore = QWSound::CountPosted("TO_EXPLORE_BGM", QWSound::UniversalGOID());
    EventList::RestartMainGameEvent().Invoke(1);
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_TRUE(barriers.Groups().at(0).enemies.empty());
    EXPECT_EQ(QWSound::CountPosted("TO_EXPLORE_BGM", QWSound::UniversalGOID()), explore + 1);
    Frame();
    EXPECT_EQ(Lazers(), 0u);
    for (unsigned gate : gates) {
        EXPECT_TRUE(ecs->GetComponent<Collider>(gate).IsActive());
        EXPECT_FALSE(ecs->GetComponent<BehaviourTrapBarrier>(gate).Triggered());
    }
    PlayerAt(-400.0f);
    Frame();
    EnterArena();
    EXPECT_EQ(barriers.ActiveGroup(), 0);
    Frame();
    EXPECT_EQ(barriers.Groups().at(0).enemies.size(), 3u);
    EXPECT_GT(Lazers(), 0u);
}

// A cut-scene in Level One takes the controls (a held key answers nothing); the next package load
// leaves no cut-scene behind.
TEST_F(LevelOneArena, ACutsceneTakesTheControlsUntilTheNextPackage) {
    InputBackend::slot.Install(&backend);
    Input::ResetForTests();
    QWControlsManager& controls = run.engine.Add<QWControlsManager>();
    controls.Init();
    backend.keys.insert(68); // D: move right
    Input::Update();
    Input::Update();
    ASSERT_TRUE(Input::ControlBindDown(QWControlsManager::MoveRight));

    BehaviourCutsceneMachine::StartCutscene("ViewHighGround");
    Frame();
    EXPECT_TRUE(cutscenes.CutsceneActive("ViewHighGround"));
    EXPECT_FALSE(Input::ControlBindDown(QWControlsManager::MoveRight));

    run.scenes.SwitchScene("Level One", false, -1.0f);
    for (int i = 0; i < 600 && run.scenes.SwitchPending(); ++i)
        run.Frame();
    EXPECT_FALSE(cutscenes.CutsceneActive());
    EXPECT_TRUE(Input::ControlBindDown(QWControlsManager::MoveRight));
}

} // namespace
