// One frame of the script build watcher in the editor over 50 loaded scripts: per script the source,
// library and engine-library times and the loaded check.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <rapidjson/document.h>

#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "ecs/ECS.h"
#include "editor/ImGuiLayer.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"

namespace fs = std::filesystem;

namespace {
constexpr int kScripts = 50;

// Each call moves time on by a sixtieth of a second, so script time follows the number of calls
// and not the wall clock: 60 calls make one second. The static value carries on through repeated
// runs.
double Clock() {
    static double now = 0.0;
    return now += 1.0 / 60.0;
}

void WatcherFrame(benchmark::State& state) {
    // The fixture library is expected beside the benchmark's executable; copy_file below throws if
    // it is not there.
    const fs::path library =
        fs::read_symlink("/proc/self/exe").parent_path() / ("FixtureScript" + std::string(ScriptLibraries::kExtension));
    // mkdtemp replaces the X's inside this string, so afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "qwbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    fs::create_directories("Data/Scripts/dll");

    QWSys sys;
    ImGuiLayer gui;
    sys.GetGuiLayer() = &gui;
    QWEngine::Instance().Add(&sys, QWSys::Name());
    QWEngine::editor = true;
    Script::GetSettings().clock = &Clock;
    {
        ECS store;
        for (int i = 0; i < kScripts; ++i) {
            const std::string name = "Script" + std::to_string(i);
            std::ofstream("Data/Scripts/" + name + ".cpp") << "struct S {\npublic:\n publicFloat speed = 1.0f;\n};\n";
            // The copy comes after the source is written and closed, so the library's file time is
            // not the older one when the watcher compares them.
            fs::copy_file(library, ScriptLibraries::LibraryPath(name));
            rapidjson::Document json;
            json.Parse(("{\"name\":\"" + name + "\"}").c_str());
            store.AddComponent<Script>(static_cast<unsigned>(i + 1)).Read(json);
        }
        // One update runs untimed, so first-time work stays out of the measured frames.
        Script::UpdateStore(store);
        for (auto _ : state)
            Script::UpdateStore(store);
        state.SetItemsProcessed(state.iterations() * kScripts);
        if (ScriptLibraries::LoadCount("Script0") != 1)
            state.SkipWithError("the scripts are not loaded");
    }
    QWEngine::editor = false;
    // The layer and the system are locals, so the pointers to them are dropped before the function
    // returns.
    sys.GetGuiLayer() = nullptr;
    QWEngine::ClearRegistryForTests();
    fs::current_path(old);
    fs::remove_all(dir);
}
BENCHMARK(WatcherFrame)->Unit(benchmark::kMicrosecond);
} // namespace
