#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <rapidjson/document.h>

#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "editor/ImGuiLayer.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace edtest {

// The fixture script library that CMake builds beside the test programs.
inline std::filesystem::path FixtureLibrary() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "scripts" /
           ("FixtureScript" + std::string(ScriptLibraries::kExtension));
}

// What the loaded fixture library has recorded, or "" when it is not loaded.
inline std::string FixtureCalls(LibraryHandle library) {
    auto calls = reinterpret_cast<const char* (*)()>(ScriptLibraries::Symbol(library, "FixtureCalls"));
    return calls != nullptr ? calls() : "";
}

// A temporary working folder with Data/Scripts, a scene manager with one active layer, and the clock the
// build watcher reads, advanced by hand. With `editor`, the editor flag is set and the system module has
// an editor layer.
class ScriptWorld {
public:
    explicit ScriptWorld(bool editor) : cwd(dir.Path()) {
        std::filesystem::create_directories(dir.Path() / "Data/Scripts/dll");
        QWEngine::editor = editor;
        if (editor) {
            sys.GetGuiLayer() = &gui;
            engine.Add(sys);
        }
        engine.Add(scenes);
        layer = new Scene();
        layer->AddName("Level");
        layer->mActive = true;
        scenes.AddScene(layer);
        Time::Unfreeze();
        Script::Settings& settings = Script::GetSettings();
        settings.buildPauseMs = 0;
        settings.clock = &Clock;
    }
    ~ScriptWorld() {
        scenes.Shutdown();
        sys.GetGuiLayer() = nullptr;
        Script::GetSettings() = Script::Settings();
    }

    // Never set back: the watcher's step is the difference to its previous call.
    static double& Now() {
        static double now = 0.0;
        return now;
    }
    static double Clock() { return Now(); }

    ECS& Store() { return *layer->GetECS(); }

    // Writes a script source under Data/Scripts.
    void Source(const std::string& name, const std::string& text) const {
        dir.Write("Data/Scripts/" + name + ".cpp", text);
    }
    // Puts the fixture library in place as the built library of `name`.
    void Built(const std::string& name) const {
        std::filesystem::copy_file(FixtureLibrary(), dir.Path() / ScriptLibraries::LibraryPath(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // A component of entity `id`, recorded with the entity as a layer file records it.
    template <class T>
    T& Add(unsigned id) {
        Store().EManager().Add(id, "", std::string(T::TypeName()));
        return Store().AddComponent<T>(id);
    }

    // A Script on entity `id` read from {"name": name}.
    Script& AddScript(unsigned id, const std::string& name) {
        Script& script = Add<Script>(id);
        rapidjson::Document json;
        json.Parse(("{\"name\":\"" + name + "\"}").c_str());
        script.Read(json);
        return script;
    }

    // One frame of the scene manager, 1/60 s on the watcher's clock.
    void Frame() {
        Now() += 1.0 / 60.0;
        scenes.Update();
    }
    // Frames until `done` holds, with real pauses for a build process; false after `seconds`.
    template <class Done>
    bool FramesUntil(Done done, double seconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd;
    QWSys sys;
    ImGuiLayer gui;
    QWSceneManager scenes;
    // Registers `sys` (with `editor`) and `scenes`, which outlive it.
    qwtest::EngineHarness engine;
    Scene* layer = nullptr;
};

} // namespace edtest
