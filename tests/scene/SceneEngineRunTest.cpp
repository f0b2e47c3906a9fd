/*
 * Runs a real engine with a small set of modules for 200 frames on a hand-driven clock, and checks
 * that finishing a level carries the game from the first scene package through the load screen to
 * the second. The test writes packages, layers and objects to a temporary folder, registers the
 * modules and raises the level-finish event in frame 10. A watcher module records the package
 * names as they change, and the captured output is then searched for error messages.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/Time.h"
#include "core/WindowPort.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"
#include "graphics/CameraHandler.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWTileLightManager.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"

using namespace scenetest;

namespace {

// A window of fixed size whose title and event calls do nothing, so the run needs no display.
struct StillWindow : WindowPort {
    bool HasWindow() const override { return true; }
    void GetSize(int& width, int& height) const override {
        width = 1920;
        height = 1080;
    }
    void SetTitle(const char*) override {}
    void PollEvents() override {}
};

// Time reads this value instead of the real clock, so the frame length does not depend on the
// machine.
double gNow = 0.0;
double Now() { return gNow; }

// Stands in for the system module: advances the clock at the start of every frame.
struct Clock : Module {
    static std::string_view Name() { return "System"; }
    void Init() override {}
    void Update() override { Time::UpdateDeltaTime(); }
    void Shutdown() override {}
};

// Registered after the scene manager: notes the current package once a frame.
struct Watcher : Module {
    static std::string_view Name() { return "Watcher"; }
    void Init() override {}
    void Update() override {
        const std::string current = QWSceneManager::Instance()->GetCurrent();
        // Adds a name when it differs from the last one, so 200 frames collapse to the sequence of
        // changes; a return to an earlier package would still show as a new entry.
        if (seen.empty() || seen.back() != current)
            seen.push_back(current);
    }
    void Shutdown() override {}
    std::vector<std::string> seen;
};

// Contains "rror" itself, so the output check has to count and skip this line before it searches
// for errors.
const char* kExampleLine = "Error: This is an example error to demonstrate error write out capabilities";

} // namespace

TEST(SceneEngineRun, TwoHundredFramesSwitchFromTheFirstPackageToTheSecond) {
    StillWindow window;
    SceneWorld world;
    world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "First"}, {"path": "Second"}]})");
    world.dir.Write("Data/Scenes/ScenePkg/First.scene", R"({"list": [
        {"path": "First Field", "active": 1, "main game": 1}, {"path": "First UI", "active": 1}]})");
    world.dir.Write("Data/Scenes/ScenePkg/Second.scene", R"({"list": [
        {"path": "Second Field", "active": 1, "main game": 1}, {"path": "Second UI", "active": 0}]})");
    world.dir.Write("Data/Scenes/ScenePkg/Load Screen.scene", R"({"list": [{"path": "Loading UI", "active": 1}]})");
    // PosX 3 is read back from the player at the end, which shows that the archetype's values
    // reached the second package's layer.
    world.Object("Hero", R"({"components": [{"type": "Transform", "PosX": 3}, {"type": "Tag", "Tag": "Player"}]})");
    world.Object("Camera",
                 R"({"components": [{"type": "Transform"}, {"type": "CameraHandler", "ZoomX": 1, "ZoomY": 1}]})");
    world.Object("UI_Caption", R"({"components": [{"type": "Tag", "Tag": "Caption"}]})");
    for (const char* layer : {"First Field", "Second Field"})
        world.Layer(layer, R"({"list": [{"name": "Camera", "archetype": "Camera"},
                                       {"name": "Player", "archetype": "Hero"}]})");
    for (const char* layer : {"First UI", "Second UI", "Loading UI"})
        world.Layer(layer, R"({"list": [{"name": "Caption", "archetype": "UI_Caption"}]})");

    WindowPort::slot.Install(&window);
    Time::ResetForTests();
    gNow = 0.0;
    Time::SetClockSource(&Now);
    QWSound::ResetForTests();

    // The fixture registered the component factory already; the clock takes the system module's place.
    world.engine.Add<Clock>();
    world.engine.Add<QWTileLightManager>();
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();
    Watcher& watcher = world.engine.Add<Watcher>();
    world.engine.Add<QWCameraController>();
    world.engine.Add<QWCheckpointManager>();
    world.engine.Add<QWCutsceneManager>();
    IEngine& engine = world.engine.Engine();

    // Capturing starts before Init and ends after Shutdown, so messages from loading and teardown
    // are checked too.
    testing::internal::CaptureStdout();
    engine.Init();
    bool factoryReady = factory.GetInit();
    for (int frame = 0; frame < 200; ++frame) {
        gNow += 1.0 / 60.0;
        // Frames 10 to 199 leave 190 updates, about 3.2 seconds, for the fade-out, the load screen
        // and the fade-in.
        if (frame == 10)
            EventList::LevelFinishEvent().Invoke(1); // the level is done: on to the next package
        engine.Update(0.0f);
    }
    // These values are taken before Shutdown, which empties the layer list and would leave nothing
    // to look up.
    const std::string current = scenes.GetCurrent();
    const float alpha = scenes.Alpha();
    const unsigned player = scenes.GetPlayer().ID();
    Scene* field = scenes.GetScene("Main Game");
    // ID 0 means no player was found; the lookup is then skipped, and the checks below fail
    // instead of the test crashing.
    const float playerX = player != 0 ? field->GetECS()->GetComponent<Transform>(player).Translation().x : 0.0f;
    engine.Shutdown();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(factoryReady);
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"First", "Load Screen", "Second"}));
    EXPECT_EQ(current, "Second");
    EXPECT_FALSE(scenes.SwitchPending());
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_NE(player, 0u);
    EXPECT_EQ(playerX, 3.0f);
    EXPECT_TRUE(scenes.GetSceneList().empty());

    std::istringstream lines(out);
    std::string line;
    int examples = 0;
    while (std::getline(lines, line)) {
        if (line == kExampleLine) {
            ++examples;
            continue;
        }
        EXPECT_EQ(line.find("rror"), std::string::npos) << line;
        EXPECT_EQ(line.find("Could not"), std::string::npos) << line;
        EXPECT_EQ(line.find("No scene packages"), std::string::npos) << line;
    }
    EXPECT_EQ(examples, 200);
}
