#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Random.h"
#include "core/Time.h"
#include "game/QWCheckpointManager.h"
#include "game/QWLevelManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Texture.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "support/EngineHarness.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"

namespace qwtest {

// A level as the game ships it, run headless in the shipped Data folder: the game's modules in their
// start-up order, the package reached by a switch through the load screen, then frames of 1/60 s of
// the scene manager (updates and the collision pass). The random source starts as in a fresh process,
// so the enemies draw the same element changes whatever ran before in the process.
class ShippedLevel {
public:
    ShippedLevel() {
        Texture::SetTaskRunner([](std::function<void()>) {});
        sClock = 0.0;
        Time::ResetForTests();
        Time::SetClockSource(&Clock);
        Random::ResetForTests();
    }
    ~ShippedLevel() {
        checkpoints.Shutdown();
        scenes.Shutdown();
        scenes.Unload();
        sources.Shutdown();
        delete navigation.GetPolymap();
        navigation.GetPolymap() = nullptr;
    }
    ShippedLevel(const ShippedLevel&) = delete;
    ShippedLevel& operator=(const ShippedLevel&) = delete;

    // Starts the modules and switches to `package`; what they printed. The main-game layer is then
    // `Field()`, unless the switch did not finish within 600 frames.
    std::string Load(const std::string& package) {
        testing::internal::CaptureStdout();
        lights.Init();
        scenes.Init(); // the first package loads before the checkpoint module initialises
        factory.Init();
        checkpoints.Init();
        scenes.SwitchScene(package, false, -1.0f);
        for (int i = 0; i < 600 && scenes.SwitchPending(); ++i)
            Frame();
        frames = 0;
        return testing::internal::GetCapturedStdout();
    }

    void Frame() {
        sClock += 1.0 / 60.0;
        Time::UpdateDeltaTime();
        scenes.Update();
        ++frames;
    }

    Scene* Field() { return scenes.SwitchPending() ? nullptr : scenes.GetScene("Main Game"); }

    // The component factory, then the shipped Data folder as the working directory.
    scenetest::SceneWorld world;
    EngineHarness& engine = world.engine;
    ScopedCwd cwd{SourceDir()};
    QWSpriteSourceManager& sources = engine.Add<QWSpriteSourceManager>();
    QWTilesetManager& tilesets = engine.Add<QWTilesetManager>();
    QWNavigationMesh& navigation = engine.Add<QWNavigationMesh>();
    QWTileLightManager& lights = engine.Add<QWTileLightManager>();
    QWLevelManager& level = engine.Add<QWLevelManager>();
    QWSceneManager& scenes = engine.Add<QWSceneManager>();
    QWEntityFactory& factory = engine.Add<QWEntityFactory>();
    QWCheckpointManager& checkpoints = engine.Add<QWCheckpointManager>();
    int frames = 0; // since the switch finished

private:
    static double Clock() { return sClock; }
    static inline double sClock = 0.0;
};

// Every package the game ships: the package list in its order, the take-over ending, the load screen
// and the editor's playground.
inline const std::vector<const char*>& ShippedPackages() {
    static const std::vector<const char*> packages = {"Splash",          "Main Menu",   "Level One",
                                                      "Level Two",       "Throne Room", "Credits",
                                                      "TakeOverCredits", "Load Screen", "Sandbox"};
    return packages;
}

// A package name as a test name: spaces become '_'.
inline std::string PackageTestName(const testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

// Every live entity of that name in the layer, in id order.
inline std::vector<unsigned> AllNamed(ECS& ecs, const std::string& name) {
    std::vector<unsigned> ids;
    for (unsigned id = 1; id < 4096; ++id)
        if (ecs.EManager().EntityExists(id) && !ecs.EManager().IsDestroyed(id) &&
            ecs.EManager().GetNameByID(id) == name)
            ids.push_back(id);
    return ids;
}

} // namespace qwtest
