// The game's content rules where a player first meets them, on the shipped levels with the
// launcher's modules that need no GL context: first jumps, checkpoint stones and drops. The whole
// route from the title screen to the credits runs in a window in tests/launcher/WholeGame_gl.cpp.
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/Input.h"
#include "core/QWControllerInput.h"
#include "core/QWControlsManager.h"
#include "core/Random.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/QWComponentFactory.h"
#include "ecs/Transform.h"
#include "game/player/BehaviourPlayer.h"
#include "game/QWBarrierManager.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"
#include "game/QWLevelManager.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/HealthPool.h"
#include "game/screens/FullHdWindow.h"
#include "graphics/Animator.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Texture.h"
#include "particles/QWParticleComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "ui/QWMenuManager.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"

namespace {

constexpr int kKeyRight = 68; // D
constexpr int kKeySpace = 32; // jump

// Stands in for the system module at the head of every frame: the input snapshot, then the window's
// events (the keys the test holds), then the clock steps 1/60 s.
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

// The game's modules that need no GL context, headless in the shipped Data folder, registered in the
// launcher's order and run by the engine's own Init and Update, with the keyboard scripted and the
// sound going to a recording device.
class Playthrough : public ::testing::Test {
protected:
    // Keys a frame holds; Jump is tapped (down every other frame), so each tap is a fresh press.
    enum Keys : unsigned { None = 0, Right = 2, Jump = 4 };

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
        qwtest::LogCapture logCapture;
        QWEngine::Instance().Init();
        Keep(logCapture.Take());
        // The engine seeds the draws from the wall clock; a fixed seed draws the same every run.
        Random::Seed(45);
    }

    void TearDown() override {
        qwtest::LogCapture logCapture;
        QWEngine::Instance().Shutdown();
        Keep(logCapture.Take());
        if (HasFailure())
            std::cout << "Last printed:\n" << printed;
        delete navigation.GetPolymap();
        navigation.GetPolymap() = nullptr;
    }

    // One frame of the engine with `keys` down in this frame's window events.
    void Frame(unsigned keys = None) {
        const bool tap = (++frames % 2) == 0;
        frameStart.events = [this, keys, tap] {
            Hold(kKeyRight, keys & Right);
            Hold(kKeySpace, (keys & Jump) && tap);
        };
        qwtest::LogCapture logCapture;
        QWEngine::Instance().Update(0.0f);
        Keep(logCapture.Take());
    }
    // What the game prints is captured around its own calls only, so that the test's messages go out
    // as they come; its last lines are kept for a failure's message.
    void Keep(const std::string& lines) {
        printed += lines;
        if (printed.size() > 8000)
            printed.erase(0, printed.size() - 4000);
    }
    void Hold(int key, bool down) {
        if (down)
            input.keys.insert(key);
        else
            input.keys.erase(key);
    }

    // The package switch under way finishes (ten seconds at most), and the level it reached has its
    // player.
    void Arrive(const char* package) {
        player = 0;
        for (int i = 0; i < 600 && scenes.SwitchPending(); ++i)
            Frame();
        ASSERT_FALSE(scenes.SwitchPending());
        ASSERT_EQ(scenes.GetCurrent(), package);
        ASSERT_NE(Field(), nullptr);
        player = scenetest::Named(*Field(), "Player");
        ASSERT_NE(player, 0u);
    }

    Scene* Field() { return scenes.SwitchPending() ? nullptr : scenes.GetScene("Main Game"); }
    ECS& Store() { return *Field()->GetECS(); }
    // The player's place and health; 0 while no level is up.
    bool PlayerUp() { return player != 0 && Field() != nullptr && Store().EManager().EntityExists(player); }
    float X() { return PlayerUp() ? Store().GetComponent<Transform>(player).Translation().x : 0.0f; }
    float Y() { return PlayerUp() ? Store().GetComponent<Transform>(player).Translation().y : 0.0f; }
    float Health() { return PlayerUp() ? Store().GetComponent<HealthPool>(player).PoolCurr() : 0.0f; }
    bool Holds(BehaviourUnit::Elements element) {
        return PlayerUp() && Store().GetComponent<BehaviourPlayer>(player).IsElementUnlocked(element);
    }
    bool Playing(const char* cycle) {
        return PlayerUp() && Store().GetComponent<Animator>(player).IsCurrentAnim(cycle);
    }
    bool Grounded() {
        return PlayerUp() && Store().GetComponent<Physics>(player).GetVerticalDispalcement() == Physics::Grounded;
    }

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
    QWCheckpointManager& checkpoints = engine.Get<QWCheckpointManager>();
    QWCutsceneManager& cutscenes = engine.Get<QWCutsceneManager>();

    unsigned player = 0;
    int frames = 0;
    std::string printed;
};

constexpr float kFloorY = -150.0f; // the player's centre stands at -193 on a level's floor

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

// A running jump off the second archer's ledge carries the hero over the archer, the brute and the
// Flare rune into Level Two's door: holding none of the level's runes, he is not taken.
TEST_F(Playthrough, ARunningJumpIntoLevelTwosDoorWithoutItsRunesIsNotTaken) {
    scenes.SwitchScene("Level Two", false, -1.0f);
    ASSERT_NO_FATAL_FAILURE(Arrive("Level Two"));
    const vector2D ledge(1600.0f, kFloorY + 192.0f);
    Store().GetComponent<Transform>(player).Translation() = ledge;
    Store().GetComponent<Physics>(player).OldTranslation() = ledge;
    for (int i = 0; i < 30; ++i)
        Frame();
    float furthest = X();
    for (int i = 0; i < 60 * 6 && !scenes.SwitchPending(); ++i) {
        Frame((i < 2 ? Jump : None) | (i < 60 ? Right : None));
        furthest = std::max(furthest, X());
    }
    EXPECT_GT(furthest, 2208.0f) << "the hero did not reach the door";
    EXPECT_FALSE(scenes.SwitchPending()) << "the door took him without the level's runes";
}

} // namespace
