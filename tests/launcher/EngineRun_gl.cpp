/*
 * Runs the engine with the launcher's own set of modules in a hidden window and checks the order
 * in which their passes are called. Each module is wrapped in a subclass that notes a pass in a
 * shared list before handing it on, so the real work still happens. The test then takes the list
 * apart from the front, one round of modules at a time, which means its checks must follow the
 * order of the engine's phases. A separate test checks which printed lines the game window
 * captures.
 */
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "../../launcher/Modules.h"
#include "../core/TestHome.h"
#include "GameWindow.h"
#include "core/QWEngine.h"

namespace {

// Entries such as "Load System", in call order, shared by the recorders of all module types.
std::vector<std::string> gCalls;

// A module of class T that records every pass it takes part in.
template <class T>
class Recorded : public T {
public:
    // The note comes before the base call, so entries stand in the order the passes begin.
    void Load() override {
        Record("Load");
        T::Load();
    }
    void Init() override {
        Record("Init");
        T::Init();
    }
    void Update() override {
        Record("Update");
        T::Update();
    }
    void Unload() override {
        Record("Unload");
        T::Unload();
    }
    void Shutdown() override {
        Record("Shutdown");
        T::Shutdown();
    }

private:
    static void Record(const char* pass) { gCalls.push_back(std::string(pass) + " " + std::string(T::Name())); }
};

// Registration order, spelled as each module's Name() gives it, since the names serve both for
// lookup and for the expected entries.
const std::vector<std::string> kOrder = {
    "System",
    "QWOptions",
    "Graphics",
    "QWShaderManager",
    "Sound",
    "QWComponentFactory",
    "BranchFactory",
    "QWParticleComponentFactory",
    "QWTileLightManager",
    "SceneManager",
    "QWEntityFactory",
    "QWMeshManager",
    "QWSpriteSourceManager",
    "QWTilesetManager",
    "QWNavigationMesh",
    "QWLevelManager",
    "QWRenderer",
    "QWCameraController",
    "QWMenuManager",
    "QWCheckpointManager",
    "QWControlsManager",
    "QWBarrierManager",
    "QWCutsceneManager",
};

std::vector<std::string> Expected(const char* pass, bool reverse = false) {
    std::vector<std::string> calls;
    for (const std::string& name : kOrder)
        calls.push_back(std::string(pass) + " " + name);
    if (reverse)
        std::reverse(calls.begin(), calls.end());
    return calls;
}

// Removes what it returns, so the next call starts at the following round; a list that is too
// short gives fewer entries and fails the comparison instead of reading past the end.
std::vector<std::string> Take(size_t count) {
    std::vector<std::string> first(gCalls.begin(), gCalls.begin() + std::min(count, gCalls.size()));
    gCalls.erase(gCalls.begin(), gCalls.begin() + first.size());
    return first;
}

// A game window keeps what the game prints for the test to read, and nothing of what the test prints:
// a failed check's message between frames reaches the output.
TEST(GameWindow, KeepsWhatTheGamePrintsAndLetsTheTestsOwnLinesOut) {
    qwtest::GameWindow game("Splash", 640, 360, 1);
    ASSERT_TRUE(game.ready);
    // Drops the start-up output, so the update line found below can only come from the single
    // frame.
    game.TakeConsole();
    std::cout << "a line of the test's own" << std::endl;
    game.Frame();
    const std::string console = game.TakeConsole();
    EXPECT_EQ(console.find("a line of the test's own"), std::string::npos) << console;
    EXPECT_NE(console.find("QWEngine: Update"), std::string::npos) << console;
}

} // namespace

TEST(EngineRun, TwentyThreeModulesRunInOrderAndShutDownInReverse) {
    qwtest::TestHome home;
    QWEngine::ClearRegistryForTests();
    gCalls.clear();
    IEngine& engine = QWEngine::Instance();
    // Owns the modules while the engine works with plain pointers, so the registry is cleared
    // before this goes out of scope.
    std::vector<std::unique_ptr<Module>> modules;
    RegisterModules(engine, [&]<class T>() -> Module* {
        modules.push_back(std::make_unique<Recorded<T>>());
        return modules.back().get();
    });

    for (size_t i = 0; i < kOrder.size(); ++i)
        EXPECT_NE(engine.Get(kOrder[i]), nullptr) << kOrder[i];
    EXPECT_EQ(engine.Get(QWSys::Name()), engine.Get<QWSys>());

    ASSERT_EQ(glfwInit(), GLFW_TRUE) << qwtest::kNoContext;
    // Must follow glfwInit, which resets the hints, and precede the window's creation.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    QWSysInitInfo info;
    info.width = 1720;
    info.height = 880;
    ASSERT_EQ(engine.Get<QWSys>()->InitWindow(&info), 1) << qwtest::kNoContext;

    testing::internal::CaptureStdout();
    engine.Init();
    const int frames = 5;
    for (int frame = 0; frame < frames && !engine.Get<QWSys>()->WindowClosed(); ++frame)
        engine.Update(0.0f);
    engine.Shutdown();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("QWEngine: Init\n"), std::string::npos);
    EXPECT_NE(out.find("QWEngine: Shutdown\n"), std::string::npos);

    EXPECT_EQ(Take(kOrder.size()), Expected("Load"));
    EXPECT_EQ(Take(kOrder.size()), Expected("Init"));
    for (int frame = 0; frame < frames; ++frame)
        EXPECT_EQ(Take(kOrder.size()), Expected("Update")) << "frame " << frame;
    // Unloading goes in registration order; only Shutdown runs backwards, from "Shutdown
    // QWCutsceneManager" to "Shutdown System".
    EXPECT_EQ(Take(kOrder.size()), Expected("Unload"));
    EXPECT_EQ(Take(kOrder.size()), Expected("Shutdown", true));
    EXPECT_TRUE(gCalls.empty());

    // The options file was written on the way out, and the window library has ended.
    EXPECT_TRUE(std::filesystem::exists(home.DocPath() + "ini/Editor.ini"));
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
    QWEngine::ClearRegistryForTests();
}
