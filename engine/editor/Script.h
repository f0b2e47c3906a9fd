#pragma once
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <string_view>

#include "core/Action.h"
#include "core/Report.h"
#include "ecs/Component.h"
#include "ecs/Entity.h"
#include "ecs/QWComponentFactory.h"

class Collider;
class ECS;
class ScriptBase;

// Attaches C++ game code to an entity. The code is a script source "./Data/Scripts/<name>.cpp" that the
// script build tool turns into a library "./Data/Scripts/dll/<name>.so"; the component loads it, asks its
// "CreateScript" for a script object and calls the object's Init, Update and Exit. In the editor the
// build watcher (UpdateS) rebuilds and reloads the library when the source changes. The source also
// declares public variables that the component keeps by name and saves with the layer.
class Script : public Component {
public:
    using CollisionHandlerFunction = void (*)(Collider* self, Collider* other);

    // The watcher's limits and its clock; tests shorten them and run a stub tool.
    struct Settings {
        // The build tool; empty: "build-script" beside the engine library.
        std::string tool;
        // The pause after a build is started, in milliseconds: none, as the watcher follows the tool's
        // process and a pause would only hold the editor's frame.
        int buildPauseMs = 0;
        // How long a build may take before it is reported as failed, in seconds.
        float waitLimit = 20.0f;
        // The clock in seconds; null: the window library's timer.
        double (*clock)() = nullptr;
    };
    static Settings& GetSettings();

    explicit Script(unsigned entityId);
    // A copy shares the library (holding a load of its own) and the script object.
    Script(const Script& other);
    Script& operator=(const Script& other);
    ~Script() override;
    Script* Clone() const { return new Script(*this); }
    // The same script with the same variables.
    bool operator==(const Script& other) const { return mName == other.mName && mVars == other.mVars; }

    static std::string_view TypeName() { return "Script"; }
    std::string_view Name() const override { return TypeName(); }
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& json) const;
    void Update(float dt) override;
    void Shutdown() override;

    // The build watcher, once a frame for every script of every layer.
    void UpdateS();
    // Runs UpdateS for every script of the store; Detatch for every script of the store.
    static void UpdateStore(ECS& store);
    static void DetachStore(ECS& store);

    void CompileAndLink(std::string name);
    void compile(std::string name);
    void link();
    void Parse(std::istream& source);
    bool OutOfDate(const std::string& name, bool withEngineLibrary);
    // Releases this component's load, forgets the name and marks the script detached.
    void Detatch();
    void setOutput();

    // For script code.
    static Entity SpawnEntity(ECS* ecs, std::string name);
    int& StateNext() { return mStateNext; }
    int& StateCurr() { return mStateCurr; }
    std::string& fileName() { return mName; }
    bool isValid() const { return mLibrary != nullptr; }
    int& Type() { return mType; }
    int64_t getEditTime() const { return mEditTime; }
    int64_t getCompileTime() const { return mCompileTime; }
    int64_t getLibTime() const { return mLibTime; }
    // Cleared (null) when the library unloads: callbacks owned by it stop.
    LibraryHandle* GetHProc() { return &mLibrary; }
    ScriptBase* ScriptObject() const { return mScriptObject; }
    CollisionHandlerFunction GetCollisionHandler() const { return mCollisionHandler; }

    // Letters, digits and '_' only: a script name becomes file names and a build argument.
    static bool ValidName(std::string_view name);
    static std::string SourcePath(const std::string& name);
    static std::string LogPath(const std::string& name, const char* log);

    bool mBuilding = false;
    std::map<std::string, float> mVars;
    std::string mOutput;
    bool mFailed = false;
    std::string mName;
    bool mDetached = true;

private:
    // Takes the name and parses its source; false for a bad name (one line) or a source that does
    // not open.
    bool TakeSource(const std::string& name);
    static void RemoveLibrary(const std::string& name);
    // Checks the name; false, with one line in `report`, for a bad one.
    static bool CheckName(const std::string& name, Report& report);
    // Whether a script of that name is building in any layer.
    static bool AnyBuilding(const std::string& name);
    static bool HasEditorLayer();
    // Starts the build tool for the name; then pauses and restarts the wait.
    static void StartBuild(const std::string& name);
    // The source's exact time when the name's last build started; 0 when the editor started none.
    static int64_t BuiltFrom(const std::string& name);
    // In the editor, for a failed script: builds again once the source was saved after the failed
    // build started, or waits for a build of the name that another component started.
    void RetryAfterSave();
    // In the editor: removes the build logs of the name.
    void RemoveBuildLogs() const;
    // Forgets the library and everything that came from it.
    void DropLibrary();
    static void LibraryUnloaded(void* self);
    void TakeLoad(LibraryHandle library);

    int mStateCurr = -1;
    int mStateNext = 0;
    CollisionHandlerFunction mCollisionHandler = nullptr;
    int64_t mEditTime = 0;
    int64_t mCompileTime = 0;
    int64_t mLibTime = 0;
    // The source's exact time when the build of the loaded library started; 0 when unknown.
    int64_t mBuiltFrom = 0;
    LibraryHandle mLibrary = nullptr;
    ScriptBase* mScriptObject = nullptr;
    int mType = 0;
    // Paths of mName, built again only when the name changes.
    std::string mPathsFor;
    std::string mSourcePath;
    std::string mLibraryPath;
};
