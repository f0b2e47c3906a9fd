#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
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
#include "game/enemy/BehaviourEnemy.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/screens/FullHdWindow.h"
#include "graphics/Animator.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Texture.h"
#include "particles/QWParticleComponentFactory.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "support/EngineHarness.h"
#include "ui/QWMenuManager.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"

namespace {

constexpr int kKeyLeft = 65;  // A
constexpr int kKeyRight = 68; // D
constexpr int kKeySpace = 32; // jump, and skips the splash card
constexpr int kKeyFlare = 82; // R
// In the Throne Room: closer than this the boss's swings catch the player; beyond this x the player
// has no room left to back away from it.
constexpr float kBossReach = 350.0f;
constexpr float kSpellReach = 160.0f; // a lightning trap or earth spike this near is stepped away from
constexpr float kHallWall = 1200.0f;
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
    // press. Attack and Click hold the left mouse button down; Flare is the Flare's element key.
    enum Keys : unsigned { None = 0, Left = 1, Right = 2, Jump = 4, Attack = 8, Click = 16, Flare = 32 };

    // One leg of the route: the keys held until `done` holds, at most `seconds` of game time.
    struct Leg {
        const char* name;
        unsigned keys;
        std::function<bool()> done;
        float seconds;
        // When given, the keys of each frame are chosen from what the player sees.
        std::function<unsigned()> choose = {};
    };

    void SetUp() override {
        input.width = 1920;
        input.height = 1080;
        InputBackend::slot.Install(&input);
        WindowPort::slot.Install(&window);
        Texture::SetTaskRunner([](std::function<void()>) {});
        Input::ResetForTests();
        QWControllerInput::ResetForTests();
        Time::ResetForTests();
        FrameStart::now = 0.0;
        Time::SetClockSource(&FrameStart::Now);
        QWSound::ResetForTests();
        SoundOutput::slot.Install(&speakers);
        testing::internal::CaptureStdout();
        QWEngine::Instance().Init();
        // The engine seeds the draws from the wall clock; a fixed seed plays the same fight every run.
        Random::Seed(45);
    }

    void TearDown() override {
        QWEngine::Instance().Shutdown();
        const std::string printed = testing::internal::GetCapturedStdout();
        if (HasFailure())
            std::cout << "The route:\n"
                      << route.str() << "Last printed:\n"
                      << printed.substr(printed.size() > 4000 ? printed.size() - 4000 : 0);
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
            Hold(kKeyFlare, keys & Flare);
            if (keys & (Attack | Click))
                input.buttons.insert(kMouseAttack);
            else
                input.buttons.erase(kMouseAttack);
        };
        QWEngine::Instance().Update(0.0f);
        // What the frame printed, kept aside and checked at the end; the engine's own two lines a
        // frame are dropped here.
        Collect();
        if (PlayerUp()) {
            lowestHealth = std::min(lowestHealth, Health());
            highestMana = std::max(highestMana, Mana());
        }
        if (!scenes.SwitchPending() && scenes.GetCurrent() == "Throne Room")
            lowestBossBar = std::min(lowestBossBar, HudShare("Throne Room UI", "BossHealthBar"));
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
            Frame(leg.choose ? leg.choose() : leg.keys);
        }
        Note(leg.name, "ran out of time");
        return leg.done();
    }
    // Runs the legs in order: each must finish, the player never falls, and `after` checks what a leg
    // reached.
    void Run(std::span<const Leg> legs, const std::function<void(const Leg&)>& after = {}) {
        for (const Leg& leg : legs) {
            bool done = false;
            ASSERT_NO_THROW(done = Drive(leg));
            ASSERT_TRUE(done) << "the leg \"" << leg.name << "\" did not finish:\n" << route.str();
            if (after) {
                ASSERT_NO_FATAL_FAILURE(after(leg));
            }
            ASSERT_GT(lowestHealth, 0.0f) << "the player died before the end of \"" << leg.name << "\"";
        }
    }
    // The package switch under way finishes, and the level it reached has its player.
    void Arrive(const char* package) {
        player = 0;
        ASSERT_EQ(FinishSwitch(), package);
        ASSERT_NE(Field(), nullptr);
        player = scenetest::Named(*Field(), "Player");
        ASSERT_NE(player, 0u);
        route << package << ":\n";
    }
    void Note(const char* leg, const std::string& what) {
        route << "  " << leg << ": " << what;
        if (PlayerUp())
            route << " (x " << X() << ", y " << Y() << ", health " << Health() << ")";
        route << "\n";
    }

    Scene* Field() { return scenes.SwitchPending() ? nullptr : scenes.GetScene("Main Game"); }
    // How much of its full length a HUD bar shows; -1 without the layer or the bar.
    float HudShare(const char* layer, const char* bar) {
        Scene* hud = scenes.SwitchPending() ? nullptr : scenes.GetScene(layer);
        const unsigned id = hud != nullptr ? hud->GetECS()->EManager().GetIDByName(bar) : 0;
        if (id == 0)
            return -1.0f;
        return hud->GetECS()->GetComponent<Transform>(id).Scale().x /
               hud->GetECS()->GetComponent<UIDisplay>(id).OriginalScale().x;
    }
    ECS& Store() { return *Field()->GetECS(); }
    // The player's place and health; 0 while no level is up.
    bool PlayerUp() { return player != 0 && Field() != nullptr && Store().EManager().EntityExists(player); }
    float X() { return PlayerUp() ? Store().GetComponent<Transform>(player).Translation().x : 0.0f; }
    float Y() { return PlayerUp() ? Store().GetComponent<Transform>(player).Translation().y : 0.0f; }
    float Health() { return PlayerUp() ? Store().GetComponent<HealthPool>(player).PoolCurr() : 0.0f; }
    float Mana() { return PlayerUp() ? Store().GetComponent<ManaPool>(player).PoolCurr() : 0.0f; }
    float VelocityX() { return PlayerUp() ? Store().GetComponent<Physics>(player).Velocity().x : 0.0f; }
    float VelocityY() { return PlayerUp() ? Store().GetComponent<Physics>(player).Velocity().y : 0.0f; }
    BehaviourUnit::Elements Element() {
        return PlayerUp() ? Store().GetComponent<BehaviourPlayer>(player).GetElement() : BehaviourUnit::Powerless;
    }
    bool Playing(const char* cycle) {
        return PlayerUp() && Store().GetComponent<Animator>(player).IsCurrentAnim(cycle);
    }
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
    bool Holds(BehaviourUnit::Elements element) {
        const auto held = Held();
        return std::find(held.begin(), held.end(), element) != held.end();
    }
    bool Seen(const char* cutscene) const {
        return std::find(seenCutscenes.begin(), seenCutscenes.end(), cutscene) != seenCutscenes.end();
    }
    // The x of the nearest of the boss's lightning traps and earth spikes within `reach` of the player;
    // false when there is none.
    bool NearestSpell(float reach, float& spellX) {
        std::vector<unsigned> ids;
        Store().EManager().ListedIds(ids);
        bool found = false;
        for (unsigned id : ids) {
            const std::string name = Store().EManager().GetNameByID(id);
            if ((name != "LightningTrap" && name != "EarthSpike") || !Store().HasComponent<Transform>(id))
                continue;
            const float x = Store().GetComponent<Transform>(id).Translation().x;
            if (std::abs(x - X()) < reach && (!found || std::abs(x - X()) < std::abs(spellX - X()))) {
                spellX = x;
                found = true;
            }
        }
        return found;
    }
    // The keys of one frame of the fight: keep away from the boss and out of its spells, on the move
    // while it swings or casts, and let the wisp's volleys find it.
    unsigned FightKeys(unsigned boss) {
        float from = Store().GetComponent<Transform>(boss).Translation().x;
        const Animator& bossCycle = Store().GetComponent<Animator>(boss);
        const bool casting = bossCycle.IsCurrentAnim("Attack_Windup") || bossCycle.IsCurrentAnim("Attack_Release");
        bool flee = std::abs(X() - from) < kBossReach || casting;
        if (!flee)
            flee = NearestSpell(kSpellReach, from);
        const float away = X() - from;
        if (flee) {
            const bool cornered = (away < 0.0f && X() < -kHallWall) || (away > 0.0f && X() > kHallWall);
            const unsigned run = (away < 0.0f) != cornered ? Left : Right;
            return cornered ? run | Jump : run;
        }
        return Attack;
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
    // Printed lines that are neither the factories' note of a component added or cloned, nor the
    // engine's start-up line, nor the player's own words while it stands transformed in the ending.
    std::vector<std::string> Complaints() const {
        std::vector<std::string> out;
        for (const std::string& printed : printedLines) {
            std::string line = printed;
            for (auto at = line.find(kTakeOverWords); at != std::string::npos; at = line.find(kTakeOverWords))
                line.erase(at, kTakeOverWords.size());
            if (line.empty() && !printed.empty())
                continue;
            if (!line.starts_with("Added: ") && !line.starts_with("Cloned: ") && line != "QWEngine: Init")
                out.push_back(line);
        }
        return out;
    }

    static constexpr std::string_view kTakeOverWords = "Your mother is very kind";
    static constexpr const char* kExampleError =
        "Error: This is an example error to demonstrate error write out capabilities";

    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    qwtest::ScriptedInputBackend input;
    screentest::FullHdWindow window;
    RecordingSoundOutput speakers;
    // The launcher's modules that need no GL context, FrameStart in the system module's place.
    qwtest::EngineHarness engine{
        qwtest::Modules<FrameStart, QWSound, QWComponentFactory, QWBranchFactory, QWParticleComponentFactory,
                        QWTileLightManager, QWSceneManager, QWEntityFactory, QWSpriteSourceManager, QWTilesetManager,
                        QWNavigationMesh, QWLevelManager, QWCameraController, QWMenuManager, QWCheckpointManager,
                        QWControlsManager, QWBarrierManager, QWCutsceneManager>()};
    FrameStart& frameStart = engine.Get<FrameStart>();
    QWSceneManager& scenes = engine.Get<QWSceneManager>();
    QWNavigationMesh& navigation = engine.Get<QWNavigationMesh>();
    QWCameraController& cameras = engine.Get<QWCameraController>();
    QWMenuManager& menus = engine.Get<QWMenuManager>();
    QWCheckpointManager& checkpoints = engine.Get<QWCheckpointManager>();
    QWCutsceneManager& cutscenes = engine.Get<QWCutsceneManager>();

    unsigned player = 0;
    int frames = 0;
    float lowestHealth = 1e9f;
    float highestMana = 0.0f;
    float lowestBossBar = 1e9f;
    std::vector<std::string> printedLines;
    std::vector<std::string> seenCutscenes;
    std::ostringstream route;
};

// Level One's layout (64-pixel cells, y up): the player starts on the floor at x -1600, far from the
// pit; low ledges hang over the floor at the start, none near the pit; the first checkpoint stands
// at the pit's edge (x -272); the pit (spikes) runs from -256 to 64; past it a low ledge
// (x 320..576) and a wall block (x 640..768, top at 0) stand in the arena around the two melee
// enemies, whose gates at -100 and 1000 close it until both are beaten; the ranged enemy stands at
// 1500 and the exit door at 1632. The route is keyed to where the player is, never to a frame count.
constexpr float kAtFirstStone = -300.0f; // a running jump from here clears the pit
constexpr float kFloorY = -150.0f;       // the player's centre stands at -193 on the floor
constexpr float kPastPit = 64.0f;
constexpr float kExitDoor = 1632.0f;
// The run-up for the wall block: on the floor left of the low ledge, whose left face stops a player
// walking right at 296. A jump from there clears the block's left face and comes down on its top; a
// jump from nearer meets the face and the player clings to it.
constexpr float kRunUpLeft = 260.0f;
constexpr float kAtLedgeFace = 290.0f;

// Level Two's layout (the same cells and floor height): the player starts at x -2240 with the Fire
// and Lightning runes just ahead on open floor; the first pit runs from -1280 to -960; past it a
// step (-832..-640, 128 above the floor) and the first archer's ledge (-640..-192, 256 above the
// floor); the Earth rune lies at x 0..64 on the floor; the second pit (640..960) is followed by a low
// ledge (1088..1280) that steps up to the second archer's ledge (1280..1728, 192 above the floor); a
// melee enemy walks the floor beyond, and the Flare rune (x 2290) lies at the foot of the exit door
// (x 2272).
constexpr float kPastTheRunes = -1700.0f;
constexpr float kShortOfFirstPit = -1320.0f; // a running jump from here clears the first pit
constexpr float kPastFirstPit = -960.0f;
constexpr float kPastFirstArcher = -192.0f; // beyond the first archer's ledge
constexpr float kShortOfSecondPit = 600.0f; // a running jump from here clears the second pit
constexpr float kPastSecondPit = 960.0f;
constexpr float kPastSecondArcher = 1728.0f;
constexpr float kFlareRune = 2290.0f;
constexpr float kLevelTwoDoor = 2272.0f;
constexpr float kLedgeY = -150.0f;            // a centre above this stands on a ledge
constexpr float kSecondArcherLedgeY = -64.0f; // ...and above this on the second archer's ledge
// The Throne Room: the player enters at x -1050; the boss hovers in the middle of the hall.
constexpr float kNearTheBoss = -200.0f;

// From the title screen to the credits by the mouse and the keyboard alone: the splash card is
// skipped, the title screen's PLAY button starts Level One, the player walks past the first
// checkpoint (which lights as it goes by), jumps the pit from its edge, beats both melee enemies of
// the arena, takes a run-up from the floor by the low ledge and jumps onto the wall block, walks
// through the opened gate, takes the fire rune, jumps the ranged enemy and goes through the exit door
// into Level Two. There it takes the Fire and Lightning runes, jumps the first pit, climbs onto the
// first archer's ledge, takes the Earth rune, jumps the second pit, climbs the step and jumps over
// the second archer, takes the Flare rune and goes through the exit door into the Throne Room,
// holding every element. It walks in, hears the boss out, breaks into the boss's shield with a
// charged Flare attack, earns its mana back with its own attacks and beats the boss, whose defeat
// leads to the hall after the fight, where the ending plays and the credits show. The player never
// dies and the game prints no complaint on the way.
TEST_F(Playthrough, FromTheTitleScreenThroughEveryLevelAndTheBossToTheCredits) {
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
    ASSERT_NO_FATAL_FAILURE(Arrive("Level One"));

    ASSERT_GE(checkpoints.Checkpoints().size(), 1u);
    const unsigned first = checkpoints.Checkpoints().at(0).entity;
    ASSERT_EQ(checkpoints.LastCheckpoint(), -1);
    EXPECT_TRUE(Held().empty()) << testing::PrintToString(Held());

    const Leg levelOne[] = {
        {"settle on the floor", None, [&] { return Grounded() && Y() < kFloorY; }, 3.0f},
        {"walk to the first checkpoint", Right, [&] { return X() >= kAtFirstStone; }, 10.0f},
        {"jump the pit", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"land past the pit", Right, [&] { return Grounded() && X() > kPastPit; }, 4.0f},
        {"beat the arena's melee enemies", Attack, [&] { return Beaten("EnemyMelee0") && Beaten("EnemyMelee1"); },
         240.0f},
        {"back off the low ledge for a run-up", Left, [&] { return Grounded() && Y() < kFloorY && X() <= kRunUpLeft; },
         4.0f},
        {"up to the low ledge's face", Right, [&] { return Grounded() && X() >= kAtLedgeFace; }, 3.0f},
        {"jump for the wall block", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"land on the wall block", Right, [&] { return Grounded() && Y() > 0.0f; }, 4.0f},
        {"through the arena's far gate to the fire rune", Right,
         [&] { return Grounded() && Holds(BehaviourUnit::Fire) && !Playing("PickUp") && Y() < kFloorY; }, 10.0f},
        {"jump the ranged enemy", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"to the exit door", Right, [&] { return scenes.SwitchPending(); }, 20.0f,
         [&] { return X() < kExitDoor ? Right : Left; }},
    };
    ASSERT_NO_FATAL_FAILURE(Run(levelOne, [&](const Leg& leg) {
        if (leg.name != std::string("land past the pit"))
            return;
        // The player went by the leftmost checkpoint and lit it; the module holds it.
        ASSERT_EQ(checkpoints.LastCheckpoint(), 0);
        EXPECT_EQ(checkpoints.Checkpoints().at(0).entity, first);
        EXPECT_TRUE(checkpoints.CheckpointReached(0));
        EXPECT_EQ(Store().EManager().GetNameByID(first), "Checkpoint");
    }));

    // The door ended the level: the next package of the list loads.
    EXPECT_EQ(scenes.SwitchTarget(), "Level Two");
    ASSERT_NO_FATAL_FAILURE(Arrive("Level Two"));
    // From the first frame the hero stands with its health, and the HUD's bar shows it full.
    Frame();
    EXPECT_FLOAT_EQ(Health(), Store().GetComponent<HealthPool>(player).PoolMax());
    EXPECT_FLOAT_EQ(HudShare("InGame UI", "HealthBar"), 1.0f);
    const TextManager& wisp = Store().GetComponent<TextManager>(scenetest::Named(*Field(), "Wisp"));
    bool toldOfTheRunes = false;
    for (int i = 0; i < 60; ++i) {
        Frame();
        EXPECT_FALSE(Playing("Death"));
        toldOfTheRunes = toldOfTheRunes || wisp.Text().find("Runes stay in the level") != std::string::npos;
    }
    EXPECT_EQ(scenes.GetCurrent(), "Level Two");
    EXPECT_TRUE(toldOfTheRunes);
    // The level's name card stands in the HUD's view (1920 x 1080 pixels at the UI zoom of 0.3 around the
    // game camera) as the level begins.
    Scene* cards = scenes.GetScene("Level Two UI");
    ASSERT_NE(cards, nullptr);
    const unsigned card = cards->GetECS()->EManager().GetIDByName("Caption");
    ASSERT_NE(card, 0u);
    const vector2D cardAt = cards->GetECS()->GetComponent<Transform>(card).Translation();
    ASSERT_NE(cameras.GetCamera("default"), nullptr);
    const glm::vec3 view = cameras.GetCamera("default")->GetTranslationVec3();
    EXPECT_LT(std::abs(cardAt.x - view.x) + 60.0f, 1920.0f * 0.3f / 2.0f);
    EXPECT_LT(std::abs(cardAt.y - view.y) + 10.0f, 1080.0f * 0.3f / 2.0f);
    // Only a player who holds every element carries them on; the Fire rune of Level One is left behind,
    // and Level Two offers it again.
    EXPECT_TRUE(Held().empty()) << testing::PrintToString(Held());

    const Leg levelTwo[] = {
        {"settle in Level Two", None, [&] { return Grounded() && Y() < kFloorY; }, 3.0f},
        {"take the Fire and Lightning runes", Right, [&] { return X() >= kPastTheRunes && !Playing("PickUp"); }, 15.0f},
        {"short of the first pit", Right, [&] { return X() >= kShortOfFirstPit; }, 6.0f},
        {"jump the first pit", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"land past the first pit", Right, [&] { return Grounded() && X() > kPastFirstPit; }, 4.0f},
        {"jump up by the step", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"land on the first archer's ledge", Right, [&] { return Grounded() && Y() > kLedgeY; }, 4.0f},
        {"down past the first archer's ledge", Right,
         [&] { return Grounded() && Y() < kFloorY && X() > kPastFirstArcher; }, 6.0f},
        {"take the Earth rune", Right, [&] { return Holds(BehaviourUnit::Earth) && !Playing("PickUp"); }, 10.0f},
        {"short of the second pit", Right, [&] { return X() >= kShortOfSecondPit; }, 6.0f},
        {"jump the second pit", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"land past the second pit", Right, [&] { return Grounded() && X() > kPastSecondPit; }, 3.0f},
        {"stand past the second pit", None, [&] { return Grounded() && VelocityX() == 0.0f; }, 3.0f},
        {"jump up beside the second archer's ledge", Jump, [&] { return Y() > 0.0f && VelocityY() < 0.0f; }, 2.0f},
        {"onto the step", Right, [&] { return Grounded() && Y() > kLedgeY; }, 3.0f},
        {"jump for the second archer's ledge", Jump | Right, [&] { return !Grounded(); }, 1.0f},
        {"over the second archer and down", Right,
         [&] { return Grounded() && Y() < kFloorY && X() > kPastSecondArcher; }, 6.0f},
        {"to the Flare rune", None, [&] { return Holds(BehaviourUnit::Flare) && !Playing("PickUp"); }, 10.0f,
         [&] { return X() < kFlareRune ? Right : Left; }},
        {"to the exit door", None, [&] { return scenes.SwitchPending(); }, 20.0f,
         [&] { return X() < kLevelTwoDoor ? Right : Left; }},
    };
    ASSERT_NO_FATAL_FAILURE(Run(levelTwo));

    EXPECT_EQ(scenes.SwitchTarget(), "Throne Room");
    ASSERT_NO_FATAL_FAILURE(Arrive("Throne Room"));
    // Level Two's four runes unlocked every element, the Flare included: all of them come along.
    for (int i = 0; i < 2; ++i)
        Frame();
    const std::vector<BehaviourUnit::Elements> every{BehaviourUnit::Fire, BehaviourUnit::Lightning,
                                                     BehaviourUnit::Earth, BehaviourUnit::Flare};
    EXPECT_EQ(Held(), every);

    const unsigned boss = scenetest::Named(*Field(), "Boss");
    ASSERT_NE(boss, 0u);
    EXPECT_FLOAT_EQ(HudShare("Throne Room UI", "BossHealthBar"), 1.0f);
    EXPECT_FLOAT_EQ(HudShare("Throne Room UI", "BossShieldBar"), 1.0f);
    const Leg throneRoom[] = {
        {"walk in until the boss has spoken", Right,
         [&] { return Seen("BossIntroduction") && !cutscenes.CutsceneActive(); }, 30.0f},
        {"close in on the boss", Right, [&] { return X() >= kNearTheBoss; }, 5.0f},
        {"take on the Flare", Flare, [&] { return Element() == BehaviourUnit::Flare && !Playing("PickUp"); }, 10.0f},
        {"charge a Flare attack", Attack, [&] { return Playing("Attack_Hold"); }, 5.0f},
        {"let it go and stay until the Flare runs out", None, [&] { return Element() != BehaviourUnit::Flare; }, 20.0f},
    };
    ASSERT_NO_FATAL_FAILURE(Run(throneRoom));
    // The charged Flare broke into the boss's shield, and its bar shows it.
    EXPECT_LT(HudShare("Throne Room UI", "BossShieldBar"), 1.0f);
    // The Flare ended with its mana spent.
    const float manaLeft = Mana();
    EXPECT_LT(manaLeft, 0.25f * Store().GetComponent<ManaPool>(player).PoolMax());
    highestMana = manaLeft;
    const Leg fight[] = {
        {"beat the boss", None, [&] { return scenes.SwitchPending(); }, 240.0f, [&] { return FightKeys(boss); }},
    };
    ASSERT_NO_FATAL_FAILURE(Run(fight));
    EXPECT_TRUE(Seen("BossDefeated"));
    // The boss's health bar fell with the hits, to empty.
    EXPECT_FLOAT_EQ(lowestBossBar, 0.0f);
    // Holding every element, the player earns mana with its hits.
    EXPECT_GT(highestMana, manaLeft);

    // The defeat leads to the hall after the fight, where the ending plays and the credits show.
    EXPECT_EQ(scenes.SwitchTarget(), "TakeOverCredits");
    ASSERT_NO_FATAL_FAILURE(Arrive("TakeOverCredits"));
    Scene* credits = scenes.GetScene("Credits-Harrowlight");
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(credits->mActive);
    const Leg ending[] = {
        {"watch the ending", None, [&] { return scenes.SwitchPending(); }, 60.0f},
    };
    ASSERT_NO_FATAL_FAILURE(Run(ending));
    EXPECT_TRUE(Seen("You're next credits"));
    // The credits roll in their own package, and the title screen follows them.
    EXPECT_EQ(scenes.SwitchTarget(), "Credits");
    ASSERT_EQ(FinishSwitch(), "Credits");
    for (int i = 0; i < 60 * 40 && !scenes.SwitchPending(); ++i)
        Frame();
    EXPECT_EQ(scenes.SwitchTarget(), "Main Menu");
    EXPECT_EQ(FinishSwitch(), "Main Menu");

    const std::vector<std::string> complaints = Complaints();
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " lines, the first: " << complaints.front();
    // Level One's cut-scene started on the way, and the route went on through it.
    EXPECT_TRUE(Seen("ViewHighGround"));
}

// A new player's first jumps, from where a level starts and from every checkpoint stone: a run-up,
// the jump and the direction key let go after `hold` seconds. Each lands alive on solid ground
// (short of a pit or beyond it), and from a stone no ledge overhead cuts the rise short.
TEST_F(Playthrough, FirstJumpsFromTheStartAndFromEveryStoneLand) {
    struct Case {
        const char* package;
        int stone; // -1: where the level starts
        float runUp;
        float hold;
    };
    const Case cases[] = {
        {"Level One", -1, 0.5f, 0.35f}, {"Level One", -1, 0.0f, 0.1f}, {"Level Two", -1, 0.5f, 0.35f},
        {"Level Two", -1, 0.0f, 0.1f},  {"Level One", 0, 0.0f, 1.0f},  {"Level One", 1, 0.0f, 1.0f},
        {"Level Two", 0, 0.0f, 1.0f},   {"Level Two", 1, 0.0f, 1.0f},  {"Level Two", 2, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.package) + " from stone " + std::to_string(c.stone));
        scenes.SwitchScene(c.package, false, -1.0f);
        ASSERT_NO_FATAL_FAILURE(Arrive(c.package));
        // The level's arrival plays out first.
        for (int i = 0; i < 240; ++i)
            Frame();
        if (c.stone >= 0) {
            ASSERT_GT(checkpoints.Checkpoints().size(), static_cast<size_t>(c.stone));
            const float x =
                Store().GetComponent<Transform>(checkpoints.Checkpoints().at(c.stone).entity).Translation().x;
            Store().GetComponent<Transform>(player).Translation() = vector2D(x, kFloorY);
            Store().GetComponent<Physics>(player).OldTranslation() = vector2D(x, kFloorY);
            // A cut-scene the stone stands in plays out first.
            for (int i = 0; i < 60 || (i < 60 * 10 && cutscenes.CutsceneActive()); ++i)
                Frame();
        }
        ASSERT_TRUE(Grounded());
        const float floorY = Y();
        const float full = Health();
        for (int i = 0; i < static_cast<int>(c.runUp * 60.0f); ++i)
            Frame(Right);
        float top = floorY;
        bool tookRune = false;
        int frame = 0;
        for (; frame < 180 && Health() == full; ++frame) {
            Frame((frame < 2 ? Jump : None) | (frame < static_cast<int>(c.hold * 60.0f) ? Right : None));
            top = std::max(top, Y());
            tookRune = tookRune || Playing("PickUp");
            if (frame > 5 && Grounded())
                break;
        }
        EXPECT_EQ(Health(), full) << "landed at x " << X();
        EXPECT_TRUE(Grounded());
        EXPECT_GE(Y(), floorY - 1.0f) << "fell in at x " << X();
        // From a stone, the take-off for the pit ahead, no ledge overhead meets the jump (taking a rune
        // on the way stops the jump where the hero stands).
        if (c.stone >= 0 && !tookRune) {
            EXPECT_GT(top - floorY, 300.0f) << "a ledge overhead cut the jump short at x " << X();
        }
    }
}

// No checkpoint stone stands within an enemy's reach: its swing or shot, and the ground it runs in
// the half second a hero put back at the stone takes to look around.
TEST_F(Playthrough, NoCheckpointStandsWithinAnEnemysReach) {
    for (const char* package : {"Level One", "Level Two"}) {
        SCOPED_TRACE(package);
        scenes.SwitchScene(package, false, -1.0f);
        ASSERT_NO_FATAL_FAILURE(Arrive(package));
        Frame();
        std::vector<unsigned> ids;
        Store().EManager().ListedIds(ids);
        int enemies = 0;
        for (unsigned foe : ids) {
            if (!Store().HasComponent<BehaviourEnemy>(foe) || !Store().HasComponent<Transform>(foe))
                continue;
            ++enemies;
            const BehaviourEnemy& enemy = Store().GetComponent<BehaviourEnemy>(foe);
            const float reach = enemy.AttackRange() + enemy.ChaseSpeed() * 0.5f;
            const vector2D at = Store().GetComponent<Transform>(foe).Translation();
            for (const auto& [id, stone] : checkpoints.Checkpoints()) {
                const vector2D from = Store().GetComponent<Transform>(stone.entity).Translation();
                EXPECT_GT(std::abs(from.x - at.x), reach) << "checkpoint " << id << " at x " << from.x << ", "
                                                          << Store().EManager().GetNameByID(foe) << " at x " << at.x;
            }
        }
        EXPECT_GE(enemies, 3);
        EXPECT_GE(checkpoints.Checkpoints().size(), 2u);
    }
}

// A brute that dies on the spikes of Level One's pit leaves no flask hanging over them (the draw is
// made to fall on a health flask).
TEST_F(Playthrough, ABruteDeadOnTheSpikesLeavesNoFlaskOverThem) {
    scenes.SwitchScene("Level One", false, -1.0f);
    ASSERT_NO_FATAL_FAILURE(Arrive("Level One"));
    Frame();
    Random::SetDrawSource([] { return 5; });
    const unsigned brute = scenetest::Named(*Field(), "EnemyMelee0");
    ASSERT_NE(brute, 0u);
    const vector2D pit(-96.0f, -300.0f);
    Store().GetComponent<Transform>(brute).Translation() = pit;
    Store().GetComponent<Physics>(brute).OldTranslation() = pit;
    auto gone = [&] { return !Store().EManager().EntityExists(brute) || Store().EManager().IsDestroyed(brute); };
    for (int i = 0; i < 600 && !gone(); ++i)
        Frame();
    Random::SetDrawSource(nullptr);
    ASSERT_TRUE(gone());
    Frame();
    std::vector<unsigned> ids;
    Store().EManager().ListedIds(ids);
    for (unsigned id : ids)
        EXPECT_NE(Store().EManager().GetNameByID(id), "HealthFlask")
            << "at " << Store().GetComponent<Transform>(id).Translation().y;
}

} // namespace

// A brute lured to Level One's last stone kills the hero there: he comes back at the lit stone, the
// enemies back where they were placed, and for the moment he takes to look around no enemy stands
// within its reach of him and nothing takes his health.
TEST_F(Playthrough, AfterADeathByAStoneNoEnemyWaitsBesideTheRespawnedHero) {
    scenes.SwitchScene("Level One", false, -1.0f);
    ASSERT_NO_FATAL_FAILURE(Arrive("Level One"));
    int last = -1;
    for (const auto& [id, stone] : checkpoints.Checkpoints())
        last = std::max(last, id);
    ASSERT_GE(last, 1);
    const vector2D stone = Store().GetComponent<Transform>(checkpoints.Checkpoints().at(last).entity).Translation();
    const unsigned brute = scenetest::Named(*Field(), "EnemyMelee1");
    ASSERT_NE(brute, 0u);
    const auto put = [&](unsigned id, vector2D at) {
        Store().GetComponent<Transform>(id).Translation() = at;
        Store().GetComponent<Physics>(id).OldTranslation() = at;
        Store().GetComponent<Physics>(id).Velocity() = vector2D();
    };
    put(player, vector2D(stone.x, stone.y + 40.0f));
    for (int i = 0; i < 600 && !checkpoints.CheckpointReached(last); ++i)
        Frame();
    ASSERT_TRUE(checkpoints.CheckpointReached(last));
    // The brute followed him there and fights him; he falls beside the stone.
    put(brute, vector2D(stone.x - 100.0f, stone.y + 40.0f));
    for (int i = 0; i < 60; ++i)
        Frame();
    Store().GetComponent<HealthPool>(player).PoolCurr() = 0.0f;
    const float full = Store().GetComponent<HealthPool>(player).PoolStart();
    int frames = 0;
    for (; frames < 60 * 10 && !(PlayerUp() && Health() == full); ++frames)
        Frame();
    ASSERT_EQ(Health(), full) << "no respawn in " << frames << " frames";
    EXPECT_NEAR(X(), stone.x, 8.0f);
    for (int i = 0; i < 90; ++i) {
        Frame();
        std::vector<unsigned> ids;
        Store().EManager().ListedIds(ids);
        for (unsigned foe : ids) {
            if (!Store().HasComponent<BehaviourEnemy>(foe) || Store().EManager().IsDestroyed(foe))
                continue;
            const float reach = Store().GetComponent<BehaviourEnemy>(foe).AttackRange();
            const float from = Store().GetComponent<Transform>(foe).Translation().x;
            EXPECT_GT(std::abs(from - X()), reach)
                << Store().EManager().GetNameByID(foe) << " at x " << from << ", the hero at " << X() << ", " << i
                << " frames after the respawn";
        }
        ASSERT_EQ(Health(), full) << "hit " << i << " frames after the respawn";
    }
}

// A running jump off the second archer's ledge carries the hero over the archer and the brute into
// Level Two's door: the Flare rune lies where he comes down at the door, and he takes it before the
// door takes him.
TEST_F(Playthrough, ARunningJumpIntoLevelTwosDoorTakesTheFlareRune) {
    scenes.SwitchScene("Level Two", false, -1.0f);
    ASSERT_NO_FATAL_FAILURE(Arrive("Level Two"));
    const vector2D ledge(1600.0f, kFloorY + 192.0f);
    Store().GetComponent<Transform>(player).Translation() = ledge;
    Store().GetComponent<Physics>(player).OldTranslation() = ledge;
    for (int i = 0; i < 30; ++i)
        Frame();
    bool flare = false;
    for (int i = 0; i < 60 * 10 && !scenes.SwitchPending(); ++i) {
        Frame((i < 2 ? Jump : None) | (i < 60 ? Right : None));
        flare = flare || Holds(BehaviourUnit::Flare);
    }
    ASSERT_TRUE(scenes.SwitchPending()) << "the hero did not reach the door; he stands at x " << X();
    EXPECT_TRUE(flare) << "the door took him without the Flare rune";
}
