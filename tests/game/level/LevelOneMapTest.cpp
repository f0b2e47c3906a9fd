#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "core/Random.h"
#include "ecs/Tag.h"
#include "game/ItemDrops.h"
#include "game/level/BehaviourExitDoor.h"
#include "game/pickups/BehaviourPickup.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/props/BehaviourProps.h"
#include "graphics/Animator.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "world/Collider.h"
#include "world/ColliderHurt.h"

namespace {

constexpr float kFloorTop = -256.0f;

// The first level as the game ships it: what its map places, and a player that breaks a vase and
// takes the rune and the flask the vase leaves.
class LevelOneMap : public ::testing::Test {
protected:
    void SetUp() override {
        QWSound::ResetForTests();
        ItemDrops::ResetForTests();
        loadOutput = run.Load("Level One");
        field = run.Field();
        ASSERT_NE(field, nullptr) << loadOutput;
        ecs = field->GetECS();
        player = scenetest::Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }
    void TearDown() override {
        Random::SetDrawSource(nullptr);
        ItemDrops::ResetForTests();
        QWSound::ResetForTests();
    }

    std::vector<unsigned> AllNamed(const std::string& name) { return qwtest::AllNamed(*ecs, name); }
    vector2D& At(unsigned id) { return ecs->GetComponent<Transform>(id).Translation(); }
    vector2D Size(unsigned id) { return ecs->GetComponent<Transform>(id).Scale(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            run.Frame();
    }

    qwtest::ShippedLevel run;
    std::string loadOutput;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

} // namespace

// The map places, from its tile layers: two checkpoints numbered from the left, three vases, the
// fire rune and the exit door, all standing on the floor; from its object layers the camera trigger
// over the arena. Nothing it names is missing.
TEST_F(LevelOneMap, TheMapPlacesTheLevelsObjects) {
    EXPECT_EQ(loadOutput.find("Tried to spawn"), std::string::npos) << loadOutput;
    EXPECT_EQ(loadOutput.find("Tile map"), std::string::npos) << loadOutput;
    // Two seconds of play: the spawned things run without a word.
    qwtest::LogCapture logCapture;
    Frames(120);
    const std::string played = logCapture.Take();
    for (const char* who : {"BehaviourPickup", "BehaviourProps", "BehaviourCheckpoint", "BehaviourExitDoor"})
        EXPECT_EQ(played.find(who), std::string::npos) << played;

    const auto& table = run.checkpoints.Checkpoints();
    ASSERT_EQ(table.size(), 2u);
    const float checkpointX[] = {-336.0f, 1200.0f};
    for (int id = 0; id < 2; ++id) {
        SCOPED_TRACE(id);
        const unsigned checkpoint = table.at(id).entity;
        EXPECT_EQ(ecs->EManager().GetNameByID(checkpoint), "Checkpoint");
        EXPECT_EQ(At(checkpoint), vector2D(checkpointX[id], kFloorTop + 80.0f));
        EXPECT_EQ(Size(checkpoint), vector2D(96.0f, 160.0f));
    }
    const std::vector<unsigned> vases = AllNamed("Vase");
    ASSERT_EQ(vases.size(), 3u);
    std::vector<float> vaseX;
    for (unsigned vase : vases) {
        vaseX.push_back(At(vase).x);
        EXPECT_EQ(At(vase).y, kFloorTop + 32.0f);
        EXPECT_EQ(Size(vase), vector2D(64.0f, 64.0f));
        EXPECT_TRUE(ecs->HasComponent<BehaviourProps>(vase));
    }
    std::sort(vaseX.begin(), vaseX.end());
    EXPECT_EQ(vaseX, (std::vector<float>{-656.0f, -592.0f, 1008.0f}));
    ASSERT_EQ(AllNamed("FireRune").size(), 1u);
    EXPECT_EQ(At(AllNamed("FireRune")[0]), vector2D(1312.0f, kFloorTop + 32.0f));
    ASSERT_EQ(AllNamed("ExitDoor").size(), 1u);
    const unsigned door = AllNamed("ExitDoor")[0];
    EXPECT_EQ(At(door), vector2D(1632.0f, -136.0f));
    ASSERT_EQ(AllNamed("CameraTrigger0").size(), 1u);
    const unsigned camera = AllNamed("CameraTrigger0")[0];
    EXPECT_EQ(At(camera), vector2D(600.0f, -128.0f));
    EXPECT_EQ(ecs->GetComponent<Collider>(camera).Scale(), vector2D(700.0f, 256.0f));

    // The door placed by the map opens to the player's touch.
    At(player) = At(door);
    Frames(1);
    EXPECT_TRUE(ecs->GetComponent<BehaviourExitDoor>(door).Opened());
}

// A hit breaks the first vase; 0.35 s later it is gone and leaves a health flask (the draw is made to
// fall on it); the player takes the flask (+10 of 100) and then the fire rune, which unlocks Fire,
// plays the player's "PickUp" of the "Fire" sheet and posts the rune's sound.
TEST_F(LevelOneMap, APlayerBreaksAVaseTakesItsFlaskAndTheRune) {
    Random::SetDrawSource([] { return 5; });
    const unsigned vase = AllNamed("Vase")[0];
    const vector2D spot = At(vase);
    // Something the vase breaks for: a wisp's hurt box on it.
    const unsigned wisp = ecs->EManager().Create();
    ecs->EManager().Add(wisp, "", std::string(Transform::TypeName()));
    ecs->AddComponent<Transform>(wisp).Translation() = spot;
    ecs->EManager().Add(wisp, "", std::string(Tag::TypeName()));
    ecs->AddComponent<Tag>(wisp).SetTag("Wisp");
    ecs->EManager().Add(wisp, "", std::string(ColliderHurt::TypeName()));
    ColliderHurt& box = ecs->AddComponent<ColliderHurt>(wisp);
    box.RidgidbodyType() = static_cast<RidgidBody>(1);
    box.Type() = ColliderType::Square;
    box.SetCollisionscale(vector2D(32.0f, 32.0f));
    box.IsActive() = true;
    Frames(1);
    ASSERT_TRUE(ecs->GetComponent<BehaviourProps>(vase).Broken());
    EXPECT_EQ(QWSound::CountPosted("PLAY_VASE_BREAK", QWSound::UniversalGOID()), 1u);
    ecs->GetComponent<Transform>(wisp).Translation() = vector2D(0.0f, 4000.0f);
    Frames(25);
    EXPECT_TRUE(ecs->EManager().IsDestroyed(vase) || !ecs->EManager().EntityExists(vase));
    const std::vector<unsigned> flasks = AllNamed("HealthFlask");
    ASSERT_EQ(flasks.size(), 1u);
    EXPECT_EQ(ecs->GetComponent<Tag>(flasks[0]).ETag(), "Drop");
    EXPECT_EQ(At(flasks[0]).x, spot.x);

    HealthPool& health = ecs->GetComponent<HealthPool>(player);
    health.PoolCurr() = 50.0f;
    At(player) = At(flasks[0]);
    Frames(1);
    EXPECT_FLOAT_EQ(static_cast<const HealthPool&>(health).PoolCurr(), 50.0f + 0.1f * health.PoolMax());
    Frames(1);
    EXPECT_TRUE(AllNamed("HealthFlask").empty());

    BehaviourPlayer& hero = ecs->GetComponent<BehaviourPlayer>(player);
    EXPECT_FALSE(hero.IsElementUnlocked(BehaviourUnit::Fire));
    const unsigned rune = AllNamed("FireRune")[0];
    At(player) = At(rune) - vector2D(20.0f, 0.0f);
    Frames(1);
    EXPECT_TRUE(ecs->GetComponent<BehaviourPickup>(rune).Collected());
    EXPECT_TRUE(hero.IsElementUnlocked(BehaviourUnit::Fire));
    EXPECT_EQ(QWSound::CountPosted("PLAY_FIRE_RUNE_PICKUP", QWSound::UniversalGOID()), 1u);
    Animator& animator = ecs->GetComponent<Animator>(player);
    EXPECT_EQ(animator.CurrentAnim(), "PickUp");
    EXPECT_EQ(animator.CurrentSheet(), "Fire");
}
