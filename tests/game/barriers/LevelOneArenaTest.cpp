#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "core/EventList.h"
#include "game/QWBarrierManager.h"
#include "game/QWCutsceneManager.h"
#include "game/barriers/BehaviourMapModifier.h"
#include "game/barriers/BehaviourTrapBarrier.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/HealthPool.h"
#include "support/ShippedLevel.h"
#include "world/Physics.h"

namespace {

// Level One as it ships, with the barrier and cut-scene modules registered as the launcher has them
// (the barrier module's update runs after each frame of the layers, as the engine runs its modules),
// and an arena of group 0 built from the shipped gate archetype around the first two enemies.
class LevelOneArena : public ::testing::Test {
protected:
    void SetUp() override {
        QWEngine::Instance().Add(&barriers, QWBarrierManager::Name());
        QWEngine::Instance().Add(&cutscenes, QWCutsceneManager::Name());
        barriers.Init();
        const std::string out = run.Load("Level One");
        field = run.Field();
        ASSERT_NE(field, nullptr) << out;
        ecs = field->GetECS();
        player = scenetest::Named(*field, "Player");
        ASSERT_NE(player, 0u);
        for (const auto& [x, flip] : {std::pair{-100.0f, false}, std::pair{1000.0f, true}}) {
            const Entity gate = QWEntityFactory::Build(ecs, "TrapBarrierSkull");
            ASSERT_NE(gate.ID(), 0u);
            ecs->GetComponent<Transform>(gate.ID()).Translation() = vector2D(x, -200.0f);
            ecs->GetComponent<BehaviourTrapBarrier>(gate.ID()).SetFlip(flip);
            barriers.AddBarrier(gate);
            gates.push_back(gate.ID());
        }
        barriers.AddEnemySection(glm::vec2(450.0f, -190.0f), glm::vec2(1000.0f, 300.0f), 0);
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
    size_t Lazers() {
        size_t count = 0;
        for (unsigned gate : gates)
            count += ecs->GetComponent<BehaviourMapModifier>(gate).Lazers().size();
        return count;
    }

    qwtest::ShippedLevel run;
    QWBarrierManager barriers;
    QWCutsceneManager cutscenes;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
    std::vector<unsigned> gates;
};

TEST_F(LevelOneArena, KillingTheArenasEnemiesOpensTheBarriersAndTurnsTheMusicBack) {
    Frame();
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
    ASSERT_EQ(barriers.ActiveGroup(), 0);
    Frame();
    const std::vector<unsigned> inside = {scenetest::Named(*field, "EnemyMelee0"),
                                          scenetest::Named(*field, "EnemyMelee1")};
    EXPECT_EQ(barriers.Groups().at(0).enemies, inside);
    EXPECT_GT(Lazers(), 2u);
    EXPECT_GE(QWSound::CountPosted("TO_BATTLE_BGM", QWSound::UniversalGOID()), 1u);
    const size_t explore = QWSound::CountPosted("TO_EXPLORE_BGM", QWSound::UniversalGOID());

    Kill("EnemyMelee1");
    Frame();
    EXPECT_EQ(barriers.ActiveGroup(), 0);
    Kill("EnemyMelee0");
    Frame();
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_EQ(QWSound::CountPosted("TO_EXPLORE_BGM", QWSound::UniversalGOID()), explore + 1);
    Frame();
    EXPECT_EQ(Lazers(), 0u);
    EXPECT_EQ(ecs->EManager().GetIDByName("BarrierLazer0"), 0u);
}

} // namespace
