#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Tag.h"
#include "game/QWCutsceneManager.h"
#include "game/level/BehaviourExitDoor.h"
#include "game/pickups/BehaviourPickup.h"
#include "game/player/BehaviourPlayer.h"
#include "game/props/BehaviourProps.h"
#include "support/ShippedLevel.h"

namespace {

constexpr float kFloorTop = -256.0f;

// The second level and the boss's hall as the game ships them, with the cut-scene module the map's
// triggers register with.
class LaterLevels : public ::testing::Test {
protected:
    void Load(const std::string& package) {
        loadOutput = run.Load(package);
        field = run.Field();
        ASSERT_NE(field, nullptr) << loadOutput;
        ecs = field->GetECS();
    }
    std::vector<unsigned> AllNamed(const std::string& name) { return qwtest::AllNamed(*ecs, name); }
    vector2D& At(unsigned id) { return ecs->GetComponent<Transform>(id).Translation(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            run.Frame();
    }

    qwtest::ShippedLevel run;
    QWCutsceneManager& cutscenes = run.engine.Add<QWCutsceneManager>();
    std::string loadOutput;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
};

} // namespace

// Level Two's map places its three checkpoints, four vases, the fire, lightning and earth runes and the
// exit door, and its layer the Flare rune; its archers stand on their ledges and the swordsmen on the
// floor after two seconds of play.
TEST_F(LaterLevels, LevelTwoPlacesItsRunesArchersAndDoor) {
    Load("Level Two");
    EXPECT_EQ(loadOutput.find("Tried to spawn"), std::string::npos) << loadOutput;
    EXPECT_EQ(loadOutput.find("Tile map"), std::string::npos) << loadOutput;
    EXPECT_EQ(run.navigation.MapWidth(), 80);
    EXPECT_EQ(run.navigation.MapHeight(), 20);
    Frames(120);

    ASSERT_EQ(run.checkpoints.Checkpoints().size(), 3u);
    EXPECT_EQ(AllNamed("Vase").size(), 4u);
    for (const char* rune : {"FireRune", "LightningRune", "EarthRune", "FlareRune"}) {
        SCOPED_TRACE(rune);
        ASSERT_EQ(AllNamed(rune).size(), 1u);
        EXPECT_TRUE(ecs->HasComponent<BehaviourPickup>(AllNamed(rune)[0]));
        EXPECT_FLOAT_EQ(At(AllNamed(rune)[0]).y, kFloorTop + 32.0f);
    }
    ASSERT_EQ(AllNamed("ExitDoor").size(), 1u);
    EXPECT_GT(At(AllNamed("ExitDoor")[0]).x, 2000.0f);

    struct Standing {
        const char* name;
        float top; // of what it stands on
    };
    for (const Standing& s : {Standing{"EnemyRanged0", 0.0f}, Standing{"EnemyRanged1", -64.0f},
                              Standing{"EnemyMelee0", kFloorTop}, Standing{"EnemyMelee1", kFloorTop}}) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(AllNamed(s.name).size(), 1u);
        const float y = At(AllNamed(s.name)[0]).y;
        EXPECT_GT(y, s.top);
        EXPECT_LT(y, s.top + 128.0f);
    }
}

// The level after Level Two is the boss's hall: the door stays shut to a player who lacks a rune of
// the level, the touch of one who holds all four opens it, and the package list goes on to "Throne
// Room".
TEST_F(LaterLevels, LevelTwosDoorLeadsToTheThroneRoom) {
    Load("Level Two");
    const unsigned door = AllNamed("ExitDoor")[0];
    const unsigned player = AllNamed("Player")[0];
    At(player) = At(door);
    Frames(1);
    EXPECT_FALSE(ecs->GetComponent<BehaviourExitDoor>(door).Opened());
    for (auto element : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare})
        ecs->GetComponent<BehaviourPlayer>(player).SetElementUnlocked(element, true);
    Frames(1);
    EXPECT_TRUE(ecs->GetComponent<BehaviourExitDoor>(door).Opened());

    run.scenes.NextScene();
    for (int i = 0; i < 600 && run.scenes.SwitchPending(); ++i)
        run.Frame();
    EXPECT_EQ(run.scenes.GetCurrent(), "Throne Room");
}

// The hall holds the player, the wisp, the boss and the dark wisp; its map registers the boss's
// introduction, and the whole hall is on the navigation grid the boss's traps are laid on.
TEST_F(LaterLevels, TheThroneRoomHoldsTheBossAndItsIntroduction) {
    Load("Throne Room");
    EXPECT_EQ(loadOutput.find("Tried to spawn"), std::string::npos) << loadOutput;
    EXPECT_EQ(loadOutput.find("Tile map"), std::string::npos) << loadOutput;
    for (const char* name : {"Player", "Wisp", "Boss", "DarkWisp", "CutsceneTrigger0"})
        EXPECT_EQ(AllNamed(name).size(), 1u) << name;
    const std::vector<std::string>& names = cutscenes.Cutscenes();
    EXPECT_NE(std::find(names.begin(), names.end(), "BossIntroduction"), names.end());
    EXPECT_EQ(run.navigation.MapWidth(), 48);
    EXPECT_EQ(run.navigation.MapHeight(), 20);
    Frames(60);
    const unsigned player = AllNamed("Player")[0];
    EXPECT_GT(At(player).y, kFloorTop);
    EXPECT_LT(At(player).y, kFloorTop + 128.0f);
}

// After the fight the hall holds the player inside the ending's trigger, which registers the ending
// ("You're next credits"); the credits layer and its nine rolling lines wait inactive until the
// ending activates them.
TEST_F(LaterLevels, TheTakeOverHallWaitsWithItsCreditsLayerInactive) {
    Load("TakeOverCredits");
    EXPECT_EQ(loadOutput.find("Tried to spawn"), std::string::npos) << loadOutput;
    EXPECT_EQ(loadOutput.find("could not"), std::string::npos) << loadOutput;
    const std::vector<std::string>& names = cutscenes.Cutscenes();
    EXPECT_NE(std::find(names.begin(), names.end(), "You're next credits"), names.end());
    Scene* credits = run.scenes.GetScene("Credits-Harrowlight");
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(credits->mActive);
    const unsigned player = AllNamed("Player")[0];
    const unsigned trigger = AllNamed("CutsceneTrigger0")[0];
    EXPECT_LT(std::abs(At(player).x - At(trigger).x), 256.0f);

    ECS& roll = *credits->GetECS();
    EXPECT_NE(roll.EManager().GetIDByName("EndingTitle"), 0u);
    unsigned lines = 0;
    for (unsigned id = 1; id < 256; ++id)
        if (roll.HasComponent<Tag>(id) && roll.GetComponent<Tag>(id).HasTag("Credits"))
            ++lines;
    EXPECT_EQ(lines, 9u);
    run.scenes.activateScene("Credits-Harrowlight");
    Frames(1);
    EXPECT_TRUE(credits->mActive);
}
