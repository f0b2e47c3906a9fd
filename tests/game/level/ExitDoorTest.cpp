#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "ecs/Tag.h"
#include "game/level/BehaviourExitDoor.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "graphics/Sprite.h"
#include "game/level/LevelFixture.h"
#include "support/LogCapture.h"

using namespace leveltest;

namespace {

constexpr float kDoorX = 1600.0f, kDoorY = -128.0f;

// Level One's kind of door at the end of the fixture's floor, and a player with health and mana that
// the door can hear (a moving collider).
class ExitDoor : public LevelWorld {
protected:
    void LoadWithDoor(const std::string& doorKeys, bool sprite = true) {
        heroExtras = R"(, {"type": "Collider", "cType": 2, "cRidgidBody": 1, "Width": 48, "Height": 96, "Active": true},
            {"type": "HealthPool", "Max": 100, "Start": 100}, {"type": "ManaPool", "Max": 50, "Start": 20})";
        world.Object(
            "Door",
            std::string(R"({"components": [{"type": "Transform", "ScaleX": 256, "ScaleY": 256},)") +
                (sprite ? R"({"type": "Sprite"},)" : "") +
                R"({"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 128, "Height": 256, "Active": true},
            {"type": "BehaviourExitDoor")" +
                doorKeys + "}]}");
        extraEntries = R"({"name": "ExitDoor", "archetype": "Door", "components": [
            {"type": "Transform", "PosX": 1600, "PosY": -128, "ScaleX": 256, "ScaleY": 256}]},)";
        Load();
        EventList::LevelFinishEvent().Subscribe([this](int value) { finishes.push_back(value); }, "DoorTest");
        // A first frame settles the pools at their start values.
        Frame();
    }
    void TearDown() override {
        EventList::LevelFinishEvent().Unsubscribe("DoorTest");
        LevelWorld::TearDown();
    }
    unsigned Player() { return Named("Player"); }
    BehaviourExitDoor& Door() { return ecs->GetComponent<BehaviourExitDoor>(Named("ExitDoor")); }
    void Touch() { At("Player") = vector2D(kDoorX - 40.0f, kDoorY); }
    void StepAway() { At("Player") = vector2D(kStartX, kStartY); }

    std::vector<int> finishes;
};

bool Playing(const std::string& file) {
    for (const auto& sound : QWSound::PlayingSounds())
        if (sound.sound == file)
            return true;
    return false;
}

// The shipped sound banks over a recording device: the door opens with its sound and open picture at
// the touch, carries the player's health and mana, and OpenTime later raises levelFinish once, with
// the closing sound and the closed picture.
TEST_F(ExitDoor, RaisesLevelFinishAfterOpenTimeAndPlaysItsTwoSounds) {
    QWSound::ResetForTests();
    RecordingSoundOutput output;
    SoundOutput::slot.Install(&output);
    QWSound sound;
    qwtest::LogCapture logCapture;
    {
        qwtest::ScopedCwd root(qwtest::SourceDir());
        sound.Init();
    }
    EXPECT_EQ(logCapture.Take(), "");

    LoadWithDoor(R"(, "OpenTime": 0.5)");
    Sprite& picture = ecs->GetComponent<Sprite>(Named("ExitDoor"));
    ecs->GetComponent<HealthPool>(Player()).PoolCurr() = 40.0f;
    Touch();
    Frame();
    const double openedAt = sClock;
    EXPECT_TRUE(Door().Opened());
    EXPECT_EQ(picture.FrameIndex(), 1u);
    EXPECT_TRUE(Playing("door_open.wav"));
    EXPECT_EQ(output.ActiveCount(), 1);
    EXPECT_EQ(checkpoints.GetLastHealth(), 40.0f);
    EXPECT_EQ(checkpoints.GetLastMana(), 20.0f);

    // A later touch refreshes the carried values without opening it again.
    ecs->GetComponent<HealthPool>(Player()).PoolCurr() = 30.0f;
    Frame();
    EXPECT_EQ(checkpoints.GetLastHealth(), 30.0f);
    EXPECT_EQ(QWSound::CountPosted("PLAY_DOOR_OPEN"), 1u);
    StepAway();

    while (finishes.empty() && sClock - openedAt < 2.0)
        Frame();
    // Counted down from the frame after the touch: 30 frames of 1/60 s, one more for rounding.
    const double took = sClock - openedAt;
    EXPECT_EQ(finishes, std::vector<int>{1});
    EXPECT_GE(took, 0.5 - 1e-6);
    EXPECT_LE(took, 0.5 + 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(picture.FrameIndex(), 0u);
    EXPECT_TRUE(Playing("door_close.wav"));
    EXPECT_EQ(QWSound::CountPosted("PLAY_DOOR_CLOSE", QWSound::UniversalGOID()), 1u);

    // Closed for good.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(finishes.size(), 1u);
    sound.Shutdown();
    SoundOutput::slot.Reset();
    QWSound::ResetForTests();
}

// Only the player opens a door; one that leads nowhere, or has no picture, still opens and closes.
struct DoorCase {
    const char* keys;
    bool sprite;
    const char* toucherTag;
    bool opens;
    size_t finishes;
    size_t sounds;
};

class ExitDoorCases : public ExitDoor, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(ExitDoorCases, WhoOpensItAndWhetherTheLevelEnds) {
    const DoorCase& c = GetParam();
    QWSound::ResetForTests();
    LoadWithDoor(c.keys, c.sprite);
    ecs->GetComponent<Tag>(Player()).ETag() = c.toucherTag;
    Touch();
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(Door().Opened(), c.opens);
    EXPECT_EQ(finishes.size(), c.finishes);
    EXPECT_EQ(QWSound::CountPosted("PLAY_DOOR_OPEN") + QWSound::CountPosted("PLAY_DOOR_CLOSE"), c.sounds);
    EXPECT_EQ(checkpoints.GetLastHealth(), c.opens ? 100.0f : -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Doors, ExitDoorCases,
                         ::testing::Values(DoorCase{R"(, "OpenTime": 0.25, "LeadsToNextLevel": false)", true, "Player",
                                                    true, 0, 2},
                                           DoorCase{R"(, "OpenTime": 0.25)", false, "Player", true, 1, 0},
                                           DoorCase{R"(, "OpenTime": 0.25)", true, "Enemy", false, 0, 0}));

// A countdown that lands on exactly 0 closes the door once; frames after it (paused ones too) change
// nothing.
TEST_F(ExitDoor, ACountdownEndingOnZeroFinishesOnce) {
    LoadWithDoor(R"(, "OpenTime": 0.5)");
    Touch();
    Frame();
    StepAway();
    Frame();
    BehaviourExitDoor& door = Door();
    door.Update(door.Countdown() - 0.25f); // what is left becomes exactly 0.25
    door.Update(0.25f);
    EXPECT_EQ(finishes.size(), 1u);
    for (float dt : {0.0f, 0.0f, 0.25f})
        door.Update(dt);
    EXPECT_EQ(finishes.size(), 1u);
}

// "OpenTime" must be a number; "LeadsToNextLevel" is true only for true. The written object reads
// back the same.
TEST_F(ExitDoor, ReadsAndWritesItsKeys) {
    struct Case {
        const char* text;
        float openTime;
        bool leads;
        bool reported;
    };
    const Case cases[] = {
        {R"({"OpenTime": 1.5, "LeadsToNextLevel": false})", 1.5f, false, false},
        {R"({"OpenTime": "long", "LeadsToNextLevel": 1})", 3.0f, false, true},
        {R"({})", 3.0f, true, false},
    };
    for (const Case& c : cases) {
        BehaviourExitDoor door(1);
        rapidjson::Document doc;
        doc.Parse(c.text);
        qwtest::LogCapture logCapture;
        door.Read(doc);
        const std::string out = logCapture.Take();
        EXPECT_EQ(door.OpenTime(), c.openTime) << c.text;
        EXPECT_EQ(door.LeadsToNextLevel(), c.leads) << c.text;
        EXPECT_EQ(out.empty(), !c.reported) << out;

        rapidjson::StringBuffer buffer;
        Behaviour::PrettyWriter writer(buffer);
        door.Write(writer);
        rapidjson::Document written;
        written.Parse(buffer.GetString());
        EXPECT_EQ(std::string(written["type"].GetString()), "BehaviourExitDoor");
        BehaviourExitDoor back(2);
        back.Read(written);
        EXPECT_EQ(back.OpenTime(), c.openTime);
        EXPECT_EQ(back.LeadsToNextLevel(), c.leads);
    }
}

} // namespace
