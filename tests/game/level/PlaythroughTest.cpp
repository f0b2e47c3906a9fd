#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/Input.h"
#include "core/Random.h"
#include "core/QWControllerInput.h"
#include "core/QWControlsManager.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/Transform.h"
#include "game/QWBarrierManager.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"
#include "game/QWLevelManager.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/screens/FullHdWindow.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Texture.h"
#include "particles/QWParticleComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "ui/QWMenuManager.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"

namespace {

constexpr int kKeyLeft = 65;  // A
constexpr int kKeyRight = 68; // D
constexpr int kKeySpace = 32; // jump, and skips the splash card
constexpr int kMouseAttack = 0;

// Stands in for the system module at the head of every frame: the input snapshot, then the window's
// events (the keys and buttons the script holds), then the clock steps 1/60 s.
struct FrameStart : Module {
    static std::string_view Name() { return "FrameStart"; }
    void Init() override {}
    void Update() override {
        Input::Update();
        QWControllerInput::Update();
        if (events)
            events();
        now += 1.0 / 60.0;
        Time::UpdateDeltaTime();
    }
    void Shutdown() override {}
    static double Now() { return now; }

    std::function<void()> events;
    static inline double now = 0.0;
};

// The game as the launcher starts it, headless in the shipped Data folder: every module that needs no
// GL context, registered in the launcher's order and run by the engine's own Init and Update, with
// the keyboard and mouse scripted and the sound going to a recording device.
class Playthrough : public ::testing::Test {
protected:
    // Keys a leg of the route holds; Jump is tapped (down every other frame), so each tap is a fresh
    // press. Attack and Click hold the left mouse button down.
    enum Keys : unsigned { None = 0, Left = 1, Right = 2, Jump = 4, Attack = 8, Click = 16 };

    // One leg of the route: the keys held until `done` holds, at most `seconds` of game time.
    struct Leg {
        const char* name;
        unsigned keys;
        std::function<bool()> done;
        float seconds;
    };

    void SetUp() override {
        input.width = 1920;
        input.height = 1080;
        InputBackend::Install(&input);
        WindowPort::Install(&window);
        Texture::SetTaskRunner([](std::function<void()>) {});
        Input::ResetForTests();
        QWControllerInput::ResetForTests();
        Time::ResetForTests();
        FrameStart::now = 0.0;
        Time::SetClockSource(&FrameStart::Now);
        QWSound::ResetForTests();
        SoundOutput::Install(&speakers);
        IEngine& engine = QWEngine::Instance();
        // The component factory is registered by the scene fixture.
        engine.Add(&frameStart, FrameStart::Name());
        engine.Add(&sound, QWSound::Name());
        engine.Add(&branches, QWBranchFactory::Name());
        engine.Add(&particles, QWParticleComponentFactory::Name());
        engine.Add(&lights, QWTileLightManager::Name());
        engine.Add(&scenes, QWSceneManager::Name());
        engine.Add(&factory, QWEntityFactory::Name());
        engine.Add(&sources, QWSpriteSourceManager::Name());
        engine.Add(&tilesets, QWTilesetManager::Name());
        engine.Add(&navigation, QWNavigationMesh::Name());
        engine.Add(&level, QWLevelManager::Name());
        engine.Add(&cameras, QWCameraController::Name());
        engine.Add(&menus, QWMenuManager::Name());
        engine.Add(&checkpoints, QWCheckpointManager::Name());
        engine.Add(&controls, QWControlsManager::Name());
        engine.Add(&barriers, QWBarrierManager::Name());
        engine.Add(&cutscenes, QWCutsceneManager::Name());
        testing::internal::CaptureStdout();
        engine.Init();
        // The engine seeds the draws from the wall clock; a fixed seed plays the same fight every run.
        Random::Seed(45);
    }

    void TearDown() override {
        QWEngine::Instance().Shutdown();
        const std::string printed = testing::internal::GetCapturedStdout();
        if (HasFailure())
            std::cout << "The route:\n" << route.str() << "Last printed:\n" << printed.substr(printed.size() > 4000 ? printed.size() - 4000 : 0);
        SoundOutput::Install(nullptr);
        QWSound::ResetForTests();
        Texture::SetTaskRunner(nullptr);
        WindowPort::Install(nullptr);
        InputBackend::Install(nullptr);
        Input::ResetForTests();
        QWControllerInput::ResetForTests();
        Time::SetClockSource(nullptr);
        Time::ResetForTests();
        delete navigation.GetPolymap();
        navigation.GetPolymap() = nullptr;
    }

    // One frame of the engine with `keys` down in this frame's window events.
    void Frame(unsigned keys = None) {
        const bool tap = (++frames % 2) == 0;
        frameStart.events = [this, keys, tap] {
            Hold(kKeyLeft, keys & Left);
            Hold(kKeyRight, keys & Right);
            Hold(kKeySpace, (keys & Jump) && tap);
            if (keys & (Attack | Click))
                input.buttons.insert(kMouseAttack);
            else
                input.buttons.erase(kMouseAttack);
        };
        QWEngine::Instance().Update(0.0f);
        // What the frame printed, kept aside and checked at the end; the engine's own two lines a
        // frame are dropped here.
        Collect();
        if (PlayerUp())
            lowestHealth = std::min(lowestHealth, Health());
    }
    void Hold(int key, bool down) {
        if (down)
            input.keys.insert(key);
        else
            input.keys.erase(key);
    }

    // Frames until the package switch has finished (ten seconds at most); the package it reached.
    std::string FinishSwitch() {
        for (int i = 0; i < 600 && scenes.SwitchPending(); ++i)
            Frame();
        return scenes.SwitchPending() ? "(still switching)" : scenes.GetCurrent();
    }

    // Runs a leg; false (and the leg named in the route) when it did not finish in its time. A
    // cut-scene that starts meanwhile plays out with no key held: the scene drives the player.
    bool Drive(const Leg& leg) {
        const int limit = static_cast<int>(leg.seconds * 60.0f);
        for (int i = 0; i < limit; ++i) {
            if (leg.done()) {
                Note(leg.name, "done");
                return true;
            }
            if (cutscenes.CutsceneActive()) {
                seenCutscenes.emplace_back(cutscenes.CurrentCutsceneName());
                Note(leg.name, "cut-scene \"" + seenCutscenes.back() + "\"");
                for (int k = 0; k < 60 * 30 && cutscenes.CutsceneActive() && !scenes.SwitchPending(); ++k)
                    Frame();
                Note(leg.name, cutscenes.CutsceneActive() ? "cut-scene still on" : "cut-scene over");
                if (cutscenes.CutsceneActive())
                    return leg.done();
                continue;
            }
            Frame(leg.keys);
        }
        Note(leg.name, "ran out of time");
        return leg.done();
    }
    void Note(const char* leg, const std::string& what) {
        route << "  " << leg << ": " << what;
        if (PlayerUp())
            route << " (x " << X() << ", y " << Y() << ", health " << Health() << ")";
        route << "\n";
    }

    Scene* Field() { return scenes.SwitchPending() ? nullptr : scenes.GetScene("Main Game"); }
    ECS& Store() { return *Field()->GetECS(); }
    // The player's place and health; 0 while no level is up.
    bool PlayerUp() { return player != 0 && Field() != nullptr && Store().EManager().EntityExists(player); }
    float X() { return PlayerUp() ? Store().GetComponent<Transform>(player).Translation().x : 0.0f; }
    float Y() { return PlayerUp() ? Store().GetComponent<Transform>(player).Translation().y : 0.0f; }
    float Health() { return PlayerUp() ? Store().GetComponent<HealthPool>(player).PoolCurr() : 0.0f; }
    bool Grounded() {
        return PlayerUp() && Store().GetComponent<Physics>(player).GetVerticalDispalcement() == Physics::Grounded;
    }
    // The elements the player holds (Fire, Lightning, Earth, Flare), in that order.
    std::vector<BehaviourUnit::Elements> Held() {
        std::vector<BehaviourUnit::Elements> held;
        if (!PlayerUp())
            return held;
        const BehaviourPlayer& hero = Store().GetComponent<BehaviourPlayer>(player);
        for (auto element : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare})
            if (hero.IsElementUnlocked(element))
                held.push_back(element);
        return held;
    }
    // Gone from the level, or out of health.
    bool Beaten(const char* enemy) {
        if (Field() == nullptr)
            return false;
        const unsigned id = scenetest::Named(*Field(), enemy);
        return id == 0 || Store().GetComponent<HealthPool>(id).PoolCurr() <= 0.0f;
    }

    // Lines printed since the last call, less the engine's update line and its example error line.
    void Collect() {
        std::istringstream lines(testing::internal::GetCapturedStdout());
        testing::internal::CaptureStdout();
        for (std::string line; std::getline(lines, line);)
            if (line != "QWEngine: Update" && line != kExampleError)
                printedLines.push_back(line);
    }
    // Printed lines that are neither the factories' note of a component added or cloned nor the
    // engine's start-up line.
    std::vector<std::string> Complaints() const {
        std::vector<std::string> out;
        for (const std::string& line : printedLines)
            if (!line.starts_with("Added: ") && !line.starts_with("Cloned: ") && line != "QWEngine: Init")
                out.push_back(line);
        return out;
    }

    static constexpr const char* kExampleError =
        "Error: This is an example error to demonstrate error write out capabilities";

    scenetest::SceneWorld world;
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    qwtest::ScriptedInputBackend input;
    screentest::FullHdWindow window;
    RecordingSoundOutput speakers;
    FrameStart frameStart;
    QWSound sound;
    QWBranchFactory branches;
    QWParticleComponentFactory particles;
    QWTileLightManager lights;
    QWSceneManager scenes;
    QWEntityFactory factory;
    QWSpriteSourceManager sources;
    QWTilesetManager tilesets;
    QWNavigationMesh navigation;
    QWLevelManager level;
    QWCameraController cameras;
    QWMenuManager menus;
    QWCheckpointManager checkpoints;
    QWControlsManager controls;
    QWBarrierManager barriers;
    QWCutsceneManager cutscenes;

    unsigned player = 0;
    int frames = 0;
    float lowestHealth = 1e9f;
    std::vector<std::string> printedLines;
    std::vector<std::string> seenCutscenes;
    std::ostringstream route;
};

// Level One's layout (64-pixel cells, y up): the player starts on the floor at x -700; a ledge hangs
// 128 pixels above the floor from x -576 to -320, low enough that nobody jumps from under it, and the
// first checkpoint stands beneath it; the pit (spikes) runs from -256 to 128; past it a low ledge
// (x 320..576) and a wall block (x 640..768, top at 0) stand in the arena around the two melee
// enemies, whose gates at -100 and 1000 close it until both are beaten; the ranged enemy stands at
// 1400 and the exit door at 1632. The route is keyed to where the player is, never to a frame count.
constexpr float kUnderLedgeLeft = -720.0f; // clear of the low ledge's left end
constexpr float kLedgeEnd = -340.0f;       // still on the low ledge, short of its right end
constexpr float kFloorY = -150.0f;         // the player's centre stands at -193 on the floor
constexpr float kPastRangedEnemy = 1150.0f;
// The run-up for the wall block: on the floor left of the low ledge, whose left face stops a player
// walking right at 296. A jump from there clears the block's left face and comes down on its top; a
// jump from nearer meets the face and the player clings to it.
constexpr float kRunUpLeft = 260.0f;
constexpr float kAtLedgeFace = 290.0f;

// From the title screen to the second level by the mouse and the keyboard alone: the splash card is
// skipped, the title screen's PLAY button starts Level One, the player walks under the ledge to the
// first checkpoint, climbs the ledge, jumps the pit, beats both melee enemies of the arena, takes a
// run-up from the floor by the low ledge and jumps onto the wall block, walks through the opened
// gate, jumps the ranged enemy and goes through the exit door, which switches to Level Two. The
// player never dies and the game prints no complaint on the way.
TEST_F(Playthrough, FromTheTitleScreenThroughTheFirstCheckpointAndTheExitDoorIntoLevelTwo) {
    ASSERT_EQ(scenes.GetCurrent(), "Splash");
    for (int i = 0; i < 60 * 10 && !scenes.SwitchPending(); ++i)
        Frame(i >= 180 ? Jump : None); // the card takes the key after three seconds
    EXPECT_EQ(scenes.SwitchTarget(), "Main Menu");
    ASSERT_EQ(FinishSwitch(), "Main Menu");

    // The mouse on PLAY, a rest, then a click: the button's own release function starts the game.
    Scene* title = scenes.GetScene("Main Menu");
    ASSERT_NE(title, nullptr);
    const unsigned play = scenetest::Named(*title, "PlayButton");
    ASSERT_NE(play, 0u);
    const vector2D at = title->GetECS()->GetComponent<Transform>(play).Translation();
    input.cursorX = 960.0 + at.x;
    input.cursorY = 540.0 - at.y;
    for (int i = 0; i < 100 && !menus.MenuSwitchCooldownFinished(); ++i)
        Frame();
    Frame();
    Frame(Click);
    Frame();
    ASSERT_TRUE(scenes.SwitchPending());
    EXPECT_EQ(scenes.SwitchTarget(), "Level One");
    ASSERT_EQ(FinishSwitch(), "Level One");

    ASSERT_NE(Field(), nullptr);
    player = scenetest::Named(*Field(), "Player");
    ASSERT_NE(player, 0u);
    ASSERT_GE(checkpoints.Checkpoints().size(), 1u);
    const unsigned first = checkpoints.Checkpoints().at(0).entity;
    ASSERT_EQ(checkpoints.LastCheckpoint(), -1);
    EXPECT_TRUE(Held().empty()) << testing::PrintToString(Held());

    const Leg legs[] = {
        {"settle on the floor", None, [&] { return Grounded() && Y() < kFloorY; }, 3.0f},
        {"walk to the first checkpoint", Right, [&] { return checkpoints.LastCheckpoint() != -1; }, 6.0f},
        {"back out from under the ledge", Left, [&] { return X() <= kUnderLedgeLeft; }, 6.0f},
        {"stand", None, [&] { return Grounded() && Store().GetComponent<Physics>(player).Velocity().x == 0.0f; }, 3.0f},
        {"jump up", Jump, [&] { return Y() > 0.0f; }, 2.0f},
        {"onto the ledge", Right, [&] { return Grounded() && Y() > kFloorY; }, 3.0f},
        {"to the ledge's end", Right, [&] { return X() >= kLedgeEnd; }, 3.0f},
        {"jump the pit", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"land past the pit", Right, [&] { return Grounded() && X() > 128.0f; }, 4.0f},
        {"beat the arena's melee enemies", Attack, [&] { return Beaten("EnemyMelee0") && Beaten("EnemyMelee1"); }, 240.0f},
        {"back off the low ledge for a run-up", Left, [&] { return Grounded() && Y() < kFloorY && X() <= kRunUpLeft; }, 4.0f},
        {"up to the low ledge's face", Right, [&] { return Grounded() && X() >= kAtLedgeFace; }, 3.0f},
        {"jump for the wall block", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"land on the wall block", Right, [&] { return Grounded() && Y() > 0.0f; }, 4.0f},
        {"through the arena's far gate", Right, [&] { return Grounded() && X() >= kPastRangedEnemy && Y() < kFloorY; }, 10.0f},
        {"jump the ranged enemy", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"to the exit door", Right, [&] { return scenes.SwitchPending(); }, 20.0f},
    };
    for (const Leg& leg : legs) {
        bool done = false;
        ASSERT_NO_THROW(done = Drive(leg));
        ASSERT_TRUE(done) << "the leg \"" << leg.name << "\" did not finish:\n" << route.str();
        if (leg.name == std::string("walk to the first checkpoint")) {
            // The companion following the player lit the leftmost checkpoint; the module holds it.
            ASSERT_EQ(checkpoints.LastCheckpoint(), 0);
            EXPECT_EQ(checkpoints.Checkpoints().at(0).entity, first);
            EXPECT_TRUE(checkpoints.CheckpointReached(0));
            EXPECT_EQ(Store().EManager().GetNameByID(first), "Checkpoint");
        }
        ASSERT_GT(lowestHealth, 0.0f) << "the player died before the end of \"" << leg.name << "\"";
    }

    // The door ended the level: the next package of the list loads.
    EXPECT_EQ(scenes.SwitchTarget(), "Level Two");
    player = 0;
    ASSERT_EQ(FinishSwitch(), "Level Two");
    Scene* next = Field();
    ASSERT_NE(next, nullptr);
    player = scenetest::Named(*next, "Player");
    EXPECT_NE(player, 0u);
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(scenes.GetCurrent(), "Level Two");
    // Only a player who holds every element carries them on; the Fire rune of Level One is left behind,
    // and Level Two offers it again.
    EXPECT_TRUE(Held().empty()) << testing::PrintToString(Held());

    const std::vector<std::string> complaints = Complaints();
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " lines, the first: " << complaints.front();
    // Level One's cut-scene started on the way, and the route went on through it.
    EXPECT_NE(std::find(seenCutscenes.begin(), seenCutscenes.end(), "ViewHighGround"), seenCutscenes.end());
}

} // namespace
