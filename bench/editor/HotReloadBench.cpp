// Script hot reload in the editor, wall time, with the real build tool beside the engine library:
// - SaveToNewCodeRunning: a one-line change of a loaded script is saved; timed until the layer's
//   update runs the new code.
// - SaveToErrorShown: a broken script is saved; timed until its failure and compile log are there
//   for the console.
// Each iteration is one save; the frames run at about 60 per second, as the editor's do.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <rapidjson/document.h>

#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "editor/ImGuiLayer.h"
#include "editor/Processes.h"
#include "editor/Script.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;

double Seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

void WriteSource(int version, bool broken) {
    std::ofstream("Data/Scripts/Reloaded.cpp")
        << "#include \"editor/ScriptSDK.h\"\n"
           "class Reloaded : public ScriptBase {\n"
           "public:\n"
           "    void Update(Script& script) override { script.Type() = "
        << version << (broken ? " }\n" : "; }\n")
        << "};\n"
           "extern \"C\" ScriptBase* CreateScript() { return new Reloaded(); }\n";
}

// A temporary working folder with one active layer whose entity has the script "Reloaded", loaded
// from a first build; the editor flag set and an editor layer present, as in the editor.
class ReloadWorld {
public:
    ReloadWorld() {
        std::string pattern = (fs::temp_directory_path() / "qwreload-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            dir = pattern;
        old = fs::current_path();
        fs::current_path(dir);
        fs::create_directories("Data/Scripts/dll");
        sys.GetGuiLayer() = &gui;
        QWEngine::Instance().Add(&sys, QWSys::Name());
        QWEngine::Instance().Add(&scenes, QWSceneManager::Name());
        QWEngine::editor = true;
        Time::Unfreeze();
        Script::GetSettings().clock = &Seconds;
        layer = new Scene();
        layer->AddName("Level");
        layer->mActive = true;
        scenes.AddScene(layer);
        WriteSource(1, false);
        ECS& store = *layer->GetECS();
        store.EManager().Add(1, "Thing", std::string(Script::TypeName()));
        script = &store.AddComponent<Script>(1);
        rapidjson::Document json;
        json.Parse(R"({"name": "Reloaded"})");
        script->Read(json);
        loaded = FramesUntil([&] { return script->Type() == 1; }, 300.0);
    }
    ~ReloadWorld() {
        while (Processes::Reap() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        scenes.Shutdown();
        QWEngine::editor = false;
        sys.GetGuiLayer() = nullptr;
        QWEngine::ClearRegistryForTests();
        Script::GetSettings() = Script::Settings();
        fs::current_path(old);
        fs::remove_all(dir);
    }
    // Editor frames, 16 ms apart, until `done`; false after `limit` seconds.
    template <class Done>
    bool FramesUntil(Done done, double limit) {
        const auto end = Clock::now() + std::chrono::duration<double>(limit);
        while (!done()) {
            if (Clock::now() > end)
                return false;
            scenes.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return true;
    }

    fs::path dir;
    fs::path old;
    QWSys sys;
    ImGuiLayer gui;
    QWSceneManager scenes;
    Scene* layer = nullptr;
    Script* script = nullptr;
    bool loaded = false;
};

// Saves the source after a pause (the watcher compares whole-second file times, so a save within
// the second of the last build would go unseen) and runs frames until `done`. The wall time from
// the save; negative when `done` never held.
template <class Done>
double TimedSave(ReloadWorld& world, int version, bool broken, Done done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const auto start = Clock::now();
    WriteSource(version, broken);
    if (!world.FramesUntil(done, 300.0))
        return -1.0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `broken`: each timed save breaks the script and is timed until the error is there; an untimed save
// then fixes it. Otherwise each timed save changes one line and is timed until the new code runs.
void Reload(benchmark::State& state, bool broken) {
    ReloadWorld world;
    if (!world.loaded) {
        state.SkipWithError("the first build did not load");
        return;
    }
    int version = 1;
    const auto newCodeRuns = [&] { return world.script->Type() == version; };
    for (auto _ : state) {
        ++version;
        const double seconds = broken ? TimedSave(world, version, true, [&] { return world.script->mFailed; })
                                      : TimedSave(world, version, false, newCodeRuns);
        if (seconds < 0.0 || (broken && world.script->mOutput.find("error") == std::string::npos)) {
            state.SkipWithError(broken ? "the error was not reported with its log" : "the new code did not run");
            return;
        }
        state.SetIterationTime(seconds);
        if (broken && TimedSave(world, version, false, newCodeRuns) < 0.0) {
            state.SkipWithError("the fixed script did not load again");
            return;
        }
    }
}
BENCHMARK_CAPTURE(Reload, SaveToNewCodeRunning, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reload, SaveToErrorShown, true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
