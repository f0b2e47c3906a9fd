#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "core/EventList.h"
#include "core/Time.h"
#include "graphics/CameraHandler.h"
#include "graphics/QWGfx.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneSwitch.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"
#include "support/LogCapture.h"

using namespace scenetest;

namespace {

struct LayerRules : ::testing::Test {
    void TearDown() override { manager.Shutdown(); }
    // Appends a layer; "name+" is active, a trailing "M" makes it a main-game layer.
    Scene* Add(std::string name, bool active, bool mainGame = false) {
        auto* layer = new Scene();
        layer->AddName(name);
        layer->mActive = active;
        layer->mMainGame = mainGame;
        manager.AddScene(layer);
        return layer;
    }
    std::string Active() {
        std::string text;
        for (Scene* layer : manager.GetSceneList())
            text += layer->mActive ? "1" : "0";
        return text;
    }

    SceneWorld world;
    QWSceneManager manager;
};

} // namespace

TEST_F(LayerRules, UIMeansEveryLayerHoldingTheCapitalLetters) {
    Add("UIHud", false);
    Add("HudUI", false);
    Add("MenuUIPanel", false);
    Add("ui lower", false);
    Add("Ui", false);
    manager.activateScene("UI");
    EXPECT_EQ(Active(), "11100");
    manager.deactivateScene("UI");
    EXPECT_EQ(Active(), "00000");
}

TEST_F(LayerRules, MainGameMeansEveryMainGameLayerBothWays) {
    Add("Field", true, true);
    Add("Menu", true);
    Add("Backdrop", true, true);
    manager.deactivateScene("Main Game");
    EXPECT_EQ(Active(), "010");
    manager.activateScene("Main Game");
    EXPECT_EQ(Active(), "111");
    manager.deactivateScene("Menu");
    EXPECT_EQ(Active(), "101");
    manager.activateScene("Menu");
    EXPECT_EQ(Active(), "111");
}

TEST_F(LayerRules, QueriesFollowTheNameRules) {
    Scene* plain = Add("Main Game", false);
    Scene* hud = Add("GameUI", true);
    Scene* ui = Add("UI", true);
    EXPECT_EQ(manager.GetScene("Main Game"), plain); // no main-game layer: the literal name
    EXPECT_EQ(manager.GetScene("UI"), hud);          // the first containing UI, not the exact one
    EXPECT_EQ(manager.GetSceneIndex("UI"), 2);
    EXPECT_EQ(manager.GetSceneIndex("Main Game"), 0);
    EXPECT_EQ(manager.GetSceneIndex("Nothing"), -1);
    EXPECT_EQ(manager.GetScene("Nothing"), nullptr);
    EXPECT_FALSE(manager.SceneHasMainGame());
    EXPECT_FALSE(manager.SceneIsMainGame("Nothing"));
    EXPECT_EQ(manager.GetPlayer().ID(), 0u);
    EXPECT_EQ(manager.GetPlayer().Parent(), nullptr);

    Scene* field = Add("Field", true, true);
    EXPECT_EQ(manager.GetScene("Main Game"), field);
    EXPECT_TRUE(manager.SceneHasMainGame());
    EXPECT_TRUE(manager.SceneIsMainGame("Main Game"));
    EXPECT_FALSE(manager.SceneIsMainGame("UI"));

    // The player of the first main-game layer only.
    Scene* second = Add("Second", true, true);
    Entity player(second->GetECS()->EManager().Create(), "Player", second->GetECS());
    second->GetECS()->AddComponent<Transform>(player.ID());
    second->GetECS()->EManager().Add(player.ID(), "Player", Transform::TypeName());
    EXPECT_EQ(manager.GetPlayer().ID(), 0u);
    Entity own(field->GetECS()->EManager().Create(), "Player", field->GetECS());
    field->GetECS()->AddComponent<Transform>(own.ID());
    field->GetECS()->EManager().Add(own.ID(), "Player", Transform::TypeName());
    EXPECT_EQ(manager.GetPlayer().ID(), own.ID());
    EXPECT_EQ(manager.GetPlayer().Parent(), field->GetECS());

    // The camera layer is the first whose store has a camera manager, with or without cameras.
    EXPECT_EQ(manager.GetSceneWithCamera(), nullptr);
    ui->GetECS()->GetComponentManager<CameraHandler>();
    EXPECT_EQ(manager.GetSceneWithCamera(), ui);
}

TEST_F(LayerRules, PauseAndResumeRestoreExactlyThePausedLayers) {
    world.engine.Add(manager);
    manager.Init(); // no package list: no layers, but the events are subscribed
    Add("Field", true, true);
    Add("PauseMenu", false);
    Add("GameUI", true);
    Add("UI", false);

    EventList::PauseGameEvent().Invoke(1);
    EXPECT_EQ(Active(), "0000");
    EXPECT_TRUE(manager.GamePaused());
    EXPECT_EQ(manager.PausedLayers(), (std::vector<std::string>{"Field", "GameUI"}));

    // The pause menu opens; a second pause adds it to the same list.
    manager.activateScene("PauseMenu");
    EventList::PauseGameEvent().Invoke(0);
    EXPECT_EQ(manager.PausedLayers(), (std::vector<std::string>{"Field", "GameUI", "PauseMenu"}));
    manager.activateScene("PauseMenu");

    EventList::ResumeGameEvent().Invoke(7);
    EXPECT_EQ(Active(), "1110");
    EXPECT_FALSE(manager.GamePaused());
    EXPECT_TRUE(manager.PausedLayers().empty());

    // A paused layer named exactly "UI" resumes every layer holding UI.
    manager.deactivateScene("Field");
    manager.deactivateScene("PauseMenu");
    manager.deactivateScene("GameUI");
    manager.activateScene("UI");
    EventList::PauseGameEvent().Invoke(1);
    EventList::ResumeGameEvent().Invoke(1);
    EXPECT_EQ(Active(), "0011");

    // Resuming with nothing remembered only clears the flag.
    manager.deactivateScene("UI");
    manager.PauseLayers(1);
    EXPECT_TRUE(manager.PausedLayers().empty());
    EXPECT_TRUE(manager.GamePaused());
    manager.ResumePausedLayers(1);
    EXPECT_FALSE(manager.GamePaused());
    EXPECT_EQ(Active(), "0000");

    // After Unload the events reach the manager no more.
    manager.Unload();
    manager.activateScene("Field");
    EventList::PauseGameEvent().Invoke(1);
    EXPECT_EQ(Active(), "1000");
    EXPECT_FALSE(EventList::PauseGameEvent().HasCallback("PauseSceneLayers"));
    EXPECT_FALSE(EventList::ResumeGameEvent().HasCallback("ResumeSceneLayers"));
}

TEST_F(LayerRules, NoPackageListRunsWithNoLayerRulesAndWalksNowhere) {
    qwtest::LogCapture logCapture;
    manager.Init();
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("No scene packages"), std::string::npos);
    EXPECT_TRUE(manager.GetSceneList().empty());
    manager.NextScene();
    manager.PreviousScene();
    manager.FirstScene();
    EXPECT_FALSE(manager.SwitchPending());
}

TEST_F(LayerRules, NextAndPreviousWrapAroundThePackageList) {
    world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "A"}, {"path": "B"}, {"path": "C"}]})");
    manager.Init();
    ASSERT_EQ(manager.GetCurrent(), "A");
    struct Case {
        std::string current;
        std::string next, previous;
    };
    // The current package is set through a completed switch to it.
    for (const Case& c : {Case{"A", "B", "C"}, Case{"B", "C", "A"}, Case{"C", "A", "B"}, Case{"X", "B", "C"}}) {
        SCOPED_TRACE(c.current);
        manager.SwitchScene(c.current, false, -1.0f);
        manager.LoadScene("");
        ASSERT_EQ(manager.GetCurrent(), c.current);
        manager.NextScene();
        EXPECT_EQ(manager.SwitchTarget(), c.next);
        manager.PreviousScene();
        EXPECT_EQ(manager.SwitchTarget(), c.previous);
        manager.FirstScene();
        EXPECT_EQ(manager.SwitchTarget(), "A");
    }
}

TEST_F(LayerRules, InstanceIsTheRegisteredManagerAndShutdownEmptiesTheList) {
    EXPECT_EQ(QWSceneManager::Instance(), nullptr);
    world.engine.Add(manager);
    EXPECT_EQ(QWSceneManager::Instance(), &manager);
    Add("Field", true, true);
    manager.Shutdown();
    EXPECT_TRUE(manager.GetSceneList().empty());
    EXPECT_EQ(manager.GetScene("Main Game"), nullptr);
}

// A pause belongs to the package it was made in: every completed switch forgets the paused names
// and the paused state, so nothing of the old package is switched on by a later resume.
TEST_F(LayerRules, CompletedSwitchForgetsThePause) {
    world.dir.Write("Data/Scenes/ScenePkg/Next.scene",
                    R"({"list": [{"path": "Field", "active": 0, "main game": 1}, {"path": "Other", "active": 0}]})");
    Add("Field", true, true);
    for (int i = 0; i < 2; ++i) {
        manager.PauseLayers(1);
        manager.SwitchScene("Next", false, i == 0 ? 0.5f : -1.0f);
        manager.LoadScene("");
        EXPECT_EQ(manager.GetCurrent(), "Next");
        EXPECT_TRUE(manager.SwitchTarget().empty());
        EXPECT_FALSE(manager.GamePaused());
        EXPECT_TRUE(manager.PausedLayers().empty());
        manager.ResumePausedLayers(1);
        EXPECT_EQ(Active(), "00");
        manager.activateScene("Field");
    }
}

TEST_F(LayerRules, VignetteAfterALoadFollowsTheMainGameLayer) {
    QWGfx& gfx = world.engine.Add<QWGfx>();
    world.dir.Write("Data/Scenes/ScenePkg/Level.scene",
                    R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
    world.dir.Write("Data/Scenes/ScenePkg/Menu.scene", R"({"list": [{"path": "Buttons", "active": 1}]})");
    struct Case {
        const char* package;
        float before, after;
    };
    for (const Case& c : {Case{"Level", 3.0f, 15.0f}, Case{"Menu", 3.0f, 0.0f}, Case{"Missing", 3.0f, 3.0f}}) {
        SCOPED_TRACE(c.package);
        gfx.SetVignetteValue(c.before);
        gfx.SetVignetteColor(glm::vec3(1.0f));
        manager.SwitchScene(c.package, false, -1.0f);
        manager.LoadScene("");
        EXPECT_EQ(gfx.GetVignetteValue(), c.after);
        if (c.after == 15.0f) {
            EXPECT_EQ(gfx.GetRenderSettings().vignetteColor, glm::vec3(0.0f));
        }
    }
    // The fade is the graphics module's.
    EXPECT_EQ(&manager.Alpha(), &gfx.GetRenderSettings().alpha);
}

TEST_F(LayerRules, RestartAndStopInOneFrameRaiseOnlyStopOnce) {
    int restarts = 0, stops = 0;
    EventList::RestartMainGameEvent().Subscribe([&](int) { ++restarts; }, "CountRestart");
    EventList::StopMainGameEvent().Subscribe([&](int) { ++stops; }, "CountStop");
    manager.Restart() = true;
    manager.Stop() = true;
    manager.Update();
    manager.Update();
    EventList::RestartMainGameEvent().Unsubscribe("CountRestart");
    EventList::StopMainGameEvent().Unsubscribe("CountStop");
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(manager.Restart());
    EXPECT_FALSE(manager.Stop());
}

TEST_F(LayerRules, LaterRestartReloadsTheCurrentPackageInTheSameFrame) {
    world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "Level"}]})");
    world.dir.Write("Data/Scenes/ScenePkg/Level.scene",
                    R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
    world.Layer("Field", R"({"list": [{"name": "Rock", "components": [{"type": "Lossy", "a": 1}]}]})");
    manager.Init();
    QWSceneManager::SwitchFrameCounter() = 5;
    Scene* before = manager.GetSceneList()[0];
    before->GetECS()->GetComponent<Lossy>(Named(*before, "Rock")).a = 9;
    manager.RestartScene();
    manager.Update();
    EXPECT_FALSE(manager.SwitchPending());
    ASSERT_EQ(manager.GetSceneList().size(), 1u);
    Scene* after = manager.GetSceneList()[0];
    EXPECT_EQ(after->GetECS()->GetComponent<Lossy>(Named(*after, "Rock")).a, 1);
    EXPECT_EQ(manager.Alpha(), 1.0f);
    QWSceneManager::SwitchFrameCounter() = 6;
}

namespace {
double gClock = 0.0;
double Clock() { return gClock; }
} // namespace

TEST_F(LayerRules, KeptSwitchReadsTheTargetFromItsPlayCopiesOnly) {
    world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "Edit"}]})");
    world.dir.Write("Data/Scenes/ScenePkg/Edit.scene", R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
    world.dir.Write("Data/Scenes/ScenePkg/Load Screen.scene", R"({"list": [{"path": "Loading", "active": 1}]})");
    world.Layer("Field", R"({"list": [{"name": "Saved", "components": [{"type": "Lossy", "a": 1}]}]})");
    world.Layer("Loading", R"({"list": [{"name": "Spinner", "components": [{"type": "Lossy", "a": 2}]}]})");
    world.Layer("tempLoading", R"({"list": [{"name": "Wrong", "components": [{"type": "Lossy", "a": 3}]}]})");
    world.Layer("tempField", R"({"list": [{"name": "Played", "components": [{"type": "Lossy", "a": 4}]}]})");
    Time::ResetForTests();
    gClock = 0.0;
    Time::SetClockSource(&Clock);
    manager.Init();
    manager.SwitchScene("Edit", true, -1.0f);
    std::vector<std::string> seen;
    for (int frame = 0; frame < 60 && manager.SwitchPending(); ++frame) {
        gClock += 0.1;
        Time::UpdateDeltaTime();
        manager.Update();
        for (Scene* layer : manager.GetSceneList())
            for (const char* name : {"Saved", "Spinner", "Wrong", "Played"})
                if (Named(*layer, name) != 0 && (seen.empty() || seen.back() != name))
                    seen.push_back(name);
    }
    EXPECT_FALSE(manager.SwitchPending());
    EXPECT_EQ(seen, (std::vector<std::string>{"Saved", "Spinner", "Played"}));
    EXPECT_FALSE(world.Exists("Data/Scenes/Layers/tempField.qws"));
    EXPECT_TRUE(world.Exists("Data/Scenes/Layers/tempLoading.qws"));
    EXPECT_TRUE(world.Exists("Data/Scenes/Layers/Field.qws"));
}

TEST_F(LayerRules, CompletedSwitchReleasesTheNavigationPolymap) {
    QWNavigationMesh& navigation = world.engine.Add<QWNavigationMesh>();
    world.dir.Write("Data/Scenes/ScenePkg/Next.scene", R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
    Tileset tileset;
    navigation.GetPolymap() = new Polymap(std::vector<int>(16, 0), 4, 4, tileset.GetOffset());
    Add("Field", true, true);
    manager.SwitchScene("Next", false, -1.0f);
    manager.LoadScene("");
    // Deleted, not leaked (the sanitizer build reports a leak otherwise), and the pointer is cleared.
    EXPECT_EQ(navigation.GetPolymap(), nullptr);
    EXPECT_EQ(manager.GetCurrent(), "Next");
}

namespace {

// Looks the layer "First" up while it shuts down, as components that reach into another layer do.
struct LooksUpFirst : Component {
    explicit LooksUpFirst(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "LooksUpFirst"; }
    std::string_view Name() const override { return TypeName(); }
    void Shutdown() override {
        ++shutdowns;
        found = SceneSpecificECS("First");
    }
    static inline int shutdowns = 0;
    static inline ECS* found = nullptr;
};

// The manager with three packages on disk and the graphics module holding the fade, run frame by
// frame on a scripted clock as the engine runs it.
struct SwitchRun : LayerRules {
    SwitchRun() {
        world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "Level"}, {"path": "Credits"}]})");
        for (const char* package : {"Level", "Credits", "Load Screen"}) {
            const std::string layer = std::string(package) + " Layer";
            world.dir.Write(std::string("Data/Scenes/ScenePkg/") + package + ".scene",
                            R"({"list": [{"path": ")" + layer + R"(", "active": 1}]})");
            world.Layer(layer, R"({"list": [{"name": "Thing", "components": [{"type": "Lossy", "a": 1}]}]})");
        }
        Time::ResetForTests();
        gClock = 0.0;
        Time::SetClockSource(&Clock);
        manager.Init();
    }
    ~SwitchRun() override { QWSceneManager::SwitchFrameCounter() = SceneSwitch::kInitialCounter; }

    struct Seen {
        std::string package;
        float alpha;
    };
    // One engine frame of `seconds`: the clock, then the manager's own update.
    Seen Frame(double seconds) {
        gClock += seconds;
        Time::UpdateDeltaTime();
        manager.Update();
        return {manager.GetCurrent(), manager.Alpha()};
    }
    // Frames until the current package is `package` (at most `limit`); -1 when it never is.
    int FramesUntil(const std::string& package, double seconds, int limit = 200) {
        for (int frame = 1; frame <= limit; ++frame)
            if (Frame(seconds).package == package)
                return frame;
        return -1;
    }

    QWGfx& gfx = world.engine.Add<QWGfx>();
};

} // namespace

TEST_F(LayerRules, ShutdownTakesEachLayerOutOfTheListBeforeDeletingIt) {
    world.engine.Add(manager);
    Add("First", true);
    Scene* second = Add("Second", true);
    second->GetECS()->AddComponent<LooksUpFirst>(1);
    second->GetECS()->EManager().Add(1, "Looker", LooksUpFirst::TypeName());
    LooksUpFirst::shutdowns = 0;
    LooksUpFirst::found = reinterpret_cast<ECS*>(1);
    manager.Shutdown();
    EXPECT_EQ(LooksUpFirst::shutdowns, 1);
    EXPECT_EQ(LooksUpFirst::found, nullptr);
    EXPECT_TRUE(manager.GetSceneList().empty());
}

TEST_F(SwitchRun, ADelayedSwitchWaitsFadesOutShowsTheLoadScreenAndFadesIn) {
    constexpr double kFrame = 1.0 / 32.0; // exact steps: the delay and the fade land on whole frames
    ASSERT_EQ(manager.GetCurrent(), "Level");
    QWSceneManager::SwitchFrameCounter() = SceneSwitch::kLoadScreenFrames;
    manager.SwitchScene("Credits", false, 0.125f);
    // The delay counts down four frames of game time, runs out in the fifth, and the fade starts in
    // the sixth.
    for (int frame = 1; frame <= 5; ++frame) {
        const Seen seen = Frame(kFrame);
        EXPECT_EQ(seen.alpha, 1.0f) << frame;
        EXPECT_EQ(seen.package, "Level") << frame;
    }
    EXPECT_FLOAT_EQ(Frame(kFrame).alpha, 1.0f - 3.0f / 32.0f);
    // Ten more frames of fade-out at 3 per second, then the load screen at full visibility.
    EXPECT_EQ(FramesUntil("Load Screen", kFrame), 11);
    EXPECT_EQ(manager.Alpha(), 1.0f);
    // Six frames of load screen, the target loads at the end of the sixth, faded out.
    EXPECT_EQ(FramesUntil("Credits", kFrame), 6);
    EXPECT_EQ(manager.Alpha(), 0.0f);
    EXPECT_FALSE(manager.SwitchPending());
    // Then it fades in at 0.5 per second: two seconds.
    float previous = 0.0f;
    int frames = 0;
    while (manager.Alpha() < 1.0f && frames < 100) {
        const Seen seen = Frame(kFrame);
        EXPECT_GT(seen.alpha, previous);
        previous = seen.alpha;
        ++frames;
    }
    EXPECT_EQ(frames, 64);
}

TEST_F(SwitchRun, SlowFramesStillFadeInAndARestartDuringTheFadeInCompletes) {
    // Every frame takes a quarter of a second, as on a slow machine.
    constexpr double kSlow = 0.25;
    manager.SwitchScene("Credits", false, -1.0f);
    ASSERT_GT(FramesUntil("Credits", kSlow), 0);
    ASSERT_EQ(manager.Alpha(), 0.0f);
    // Each slow frame fades in as one of 0.2 s: 0.1 of the fade.
    EXPECT_NEAR(Frame(kSlow).alpha, 0.1f, 1e-6f);
    EXPECT_NEAR(Frame(kSlow).alpha, 0.2f, 1e-6f);

    // A restart asked for now waits for the fade-in and then reloads the package.
    manager.RestartScene();
    int frames = 0;
    while (manager.SwitchPending() && frames < 50) {
        Frame(kSlow);
        ++frames;
    }
    EXPECT_FALSE(manager.SwitchPending());
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(manager.Alpha(), 1.0f);
    EXPECT_EQ(manager.GetCurrent(), "Credits");
    ASSERT_EQ(manager.GetSceneList().size(), 1u);
    EXPECT_NE(Named(*manager.GetSceneList()[0], "Thing"), 0u);
}
