#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/QWControlsManager.h"
#include "core/QWOptions.h"
#include "game/QWBarrierManager.h"
#include "game/QWCutsceneManager.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWMeshManager.h"
#include "particles/QWParticleComponentFactory.h"
#include "support/ShippedLevel.h"
#include "ui/ButtonFunction.h"
#include "ui/QWMenuManager.h"
#include "game/hud/UIFunction.h"

namespace {

// What the engine prints while it works normally; every other line reports a fault. Components read
// into an entity and copied from an archetype are announced, and the player standing still in its
// take-over form says its line without a line end.
const char* const kNormalLines[] = {"Added: ", "Cloned: "};
const char* const kTakeOverLine = "Your mother is very kind";

// The lines of `text` that report a fault.
std::vector<std::string> ErrorLines(const std::string& text) {
    std::vector<std::string> errors;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        for (size_t at = line.find(kTakeOverLine); at != std::string::npos; at = line.find(kTakeOverLine))
            line.erase(at, std::char_traits<char>::length(kTakeOverLine));
        if (line.empty())
            continue;
        bool normal = false;
        for (const char* prefix : kNormalLines)
            normal = normal || line.rfind(prefix, 0) == 0;
        if (!normal)
            errors.push_back(line);
    }
    return errors;
}

// A package of the game as the game runs it, headless: the shipped Data folder, every module that
// runs without a window (the sound module on a recording output), the package reached through the
// load screen, then frames of 1/60 s updating the modules in their start-up order.
class PackageSmoke : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        run.emplace();
        ButtonFunction::Init();
        UIFunction::Init();
        QWSound::ResetForTests();
        SoundOutput::slot.Install(&output);
        qwtest::EngineHarness& engine = run->engine;
        engine.Add(options);
        engine.Add(sound);
        engine.Add(branches);
        engine.Add(particles);
        engine.Add(meshes);
        engine.Add(cameras);
        engine.Add(menus);
        engine.Add(controls);
        engine.Add(barriers);
        engine.Add(cutscenes);
    }
    void TearDown() override {
        run.reset();
        cutscenes.Shutdown();
        barriers.Shutdown();
        menus.Shutdown();
        cameras.Shutdown();
        meshes.Shutdown();
        sound.Shutdown();
        // The harness emptied the sound engine before the module shut down; emptied again.
        QWSound::ResetForTests();
    }

    // Starts the modules, loads the package and plays `frames` frames; what was printed on standard
    // output and standard error. What was thrown ends the run and is kept in `thrown`.
    std::string Run(const std::string& package, int frames) {
        std::string printed;
        testing::internal::CaptureStderr();
        try {
            testing::internal::CaptureStdout();
            sound.Init();
            branches.Init();
            particles.Init();
            meshes.Init();
            cameras.Init();
            controls.Init();
            barriers.Init();
            cutscenes.Init();
            menus.Init();
            printed += testing::internal::GetCapturedStdout();
            printed += run->Load(package);
            reached = run->scenes.SwitchPending() ? std::string() : run->scenes.GetCurrent();
            testing::internal::CaptureStdout();
            for (int i = 0; i < frames; ++i)
                Frame();
            printed += testing::internal::GetCapturedStdout();
        } catch (const std::exception& error) {
            printed += testing::internal::GetCapturedStdout();
            thrown = error.what();
        } catch (...) {
            printed += testing::internal::GetCapturedStdout();
            thrown = "an exception of unknown type";
        }
        printed += testing::internal::GetCapturedStderr();
        return printed;
    }

    void Frame() {
        options.Update();
        sound.Update();
        run->lights.Update();
        run->Frame();
        run->sources.Update();
        cameras.Update();
        menus.Update();
        run->checkpoints.Update();
        controls.Update();
        barriers.Update();
        cutscenes.Update();
    }

    // The defaults: the player's own options file is not content.
    QWOptions options;
    RecordingSoundOutput output;
    QWSound sound;
    QWBranchFactory branches;
    QWParticleComponentFactory particles;
    QWMeshManager meshes;
    QWCameraController cameras;
    QWMenuManager menus;
    QWControlsManager controls;
    QWBarrierManager barriers;
    QWCutsceneManager cutscenes;
    // Made first, as it starts the engine's registry afresh, and gone before the modules shut down.
    std::optional<qwtest::ShippedLevel> run;
    std::string reached; // the package current once the switch finished
    std::string thrown;
};

} // namespace

// Every package of the game loads through the load screen and plays five seconds without an error
// line or an exception. (The splash screen moves on to the main menu within them.)
TEST_P(PackageSmoke, LoadsAndPlaysFiveSecondsWithoutAnErrorLine) {
    const std::string package = GetParam();
    const std::string printed = Run(package, 300);
    EXPECT_EQ(thrown, "");
    EXPECT_EQ(reached, package);
    EXPECT_FALSE(run->scenes.GetSceneList().empty());
    EXPECT_EQ(ErrorLines(printed), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(GamePackages, PackageSmoke, ::testing::ValuesIn(qwtest::ShippedPackages()),
                         qwtest::PackageTestName);
