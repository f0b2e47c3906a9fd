// The build watcher of Script: starting builds, waiting for the library, reporting the logs.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "core/ContentName.h"
#include "core/Log.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "platform/WindowSystem.h"
#include "system/QWSys.h"
#include "ecs/ECS.h"
#include "editor/Processes.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace fs = std::filesystem;

namespace {
// Shared by every script: the clock at the previous watcher call, the step since, the build wait.
double sPrevious = 0.0;
float sStep = 0.0f;
float sWaitTimer = 0.0f;

double Now() {
    const auto clock = Script::GetSettings().clock;
    return clock != nullptr ? clock() : WindowSystem::Seconds();
}

// The file's modification time to the nanosecond (two saves within one second differ); 0 when it is
// missing.
int64_t Stamp(const char* path, int64_t* seconds = nullptr) {
    struct stat info {};
    if (::stat(path, &info) != 0)
        return 0;
    if (seconds != nullptr)
        *seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}
int64_t Stamp(const std::string& path) { return Stamp(path.c_str()); }

void Pause() {
    const int ms = Script::GetSettings().buildPauseMs;
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The last build the editor started for each script name: the tool's pid, whether it has ended, and the
// source's stamp when it started. Every component of the name reads the one record.
struct Build {
    pid_t pid = -1;
    bool ended = false;
    int64_t source = 0;
};
std::map<std::string, Build>& Builds() {
    static std::map<std::string, Build> builds;
    return builds;
}

// A build is of a name in a working folder: the same name elsewhere is another script.
std::string BuildKey(const std::string& name) {
    std::error_code ec;
    return fs::current_path(ec).string() + "/" + name;
}

// The record of the name's last build, its end taken from the process table; null when the editor
// started none.
Build* LastBuild(const std::string& name) {
    auto found = Builds().find(BuildKey(name));
    if (found == Builds().end())
        return nullptr;
    Build& build = found->second;
    int code = 0;
    if (!build.ended && Processes::TakeExit(build.pid, code))
        build.ended = true;
    return &build;
}

bool ToolRunning(const std::string& name) {
    const Build* build = LastBuild(name);
    return build != nullptr && !build->ended;
}

constexpr const char* kFailedCaption = "Compile Failed";

std::string FailedText(const std::string& name) {
    return name + " Failed to Compile or Link. \nPlease view console for more information and try again.";
}

void AppendLines(std::string& out, const std::string& path) {
    Report why;
    if (!ContentName::StaysInData(path, why)) {
        out += why.Text() + "; nothing is read there\n";
        return;
    }
    std::ifstream log(path);
    std::string line;
    while (std::getline(log, line))
        out += line + "\n";
}
} // namespace

Script::Settings& Script::GetSettings() {
    static Settings settings;
    return settings;
}

void Script::UpdateStore(ECS& store) {
    auto* scripts = store.FindComponentManager<Script>();
    if (scripts == nullptr)
        return;
    static std::vector<unsigned> ids;
    scripts->CollectIds(ids);
    for (unsigned id : ids)
        if (Script* script = scripts->Find(id))
            script->UpdateS();
}

bool Script::OutOfDate(const std::string& name, bool withEngineLibrary) {
    if (mPathsFor != name || mSourcePath.empty()) {
        mPathsFor = name;
        mSourcePath = SourcePath(name);
        mLibraryPath = ScriptLibraries::LibraryPath(name);
    }
    // Exact times: a save in the second the library was written is newer than it. A missing file
    // leaves the stored whole seconds.
    const int64_t source = Stamp(mSourcePath.c_str(), &mEditTime);
    const int64_t library = Stamp(mLibraryPath.c_str(), &mCompileTime);
    const int64_t engine = Stamp(ScriptLibraries::EngineLibraryPath().c_str(), &mLibTime);
    if (library < source || (withEngineLibrary && library < engine))
        return true;
    // Saved while the build ran: the library is newer than the save but was built from the source
    // before it. Built again once that build's tool has ended.
    return mBuiltFrom != 0 && source != 0 && source != mBuiltFrom && !ToolRunning(name);
}

int64_t Script::BuiltFrom(const std::string& name) {
    const Build* build = LastBuild(name);
    return build != nullptr ? build->source : 0;
}

void Script::UpdateS() {
    if (Processes::Running() != 0)
        Processes::Reap();
    const double now = Now();
    sStep = static_cast<float>(now - sPrevious);
    sPrevious = now;
    // Unnamed or detached: idle until a script is attached or rebuilt.
    if (mName.empty())
        return;

    if (mLibrary != nullptr && !mDetached) {
        if (!ScriptLibraries::IsLoaded(mLibrary))
            CompileAndLink(mName);
        if (QWEngine::editor && OutOfDate(mName, false) && !mFailed) {
            // The source changed: every user of the old code lets go of it before the build.
            const std::string name = mName;
            ScriptLibraries::Unload(name);
            compile(name);
            mBuilding = true;
        }
        return;
    }
    if (mLibrary != nullptr)
        return;
    // Read in the game before the editor was attached (a level played into, then the grave key): no
    // build has run for it, so the editor starts one rather than waiting out the limit or a save.
    if (LastBuild(mName) == nullptr && QWEngine::editor && HasEditorLayer() && !AnyBuilding(mName) &&
        TakeSource(mName)) {
        mFailed = false;
        const std::string name = mName;
        compile(name);
        mBuilding = true;
        return;
    }
    if (mFailed) {
        RetryAfterSave();
        return;
    }
    // Whether the tool has ended is read before the library is looked for: a tool that ends in
    // between has written its library by then.
    const Build* build = LastBuild(mName);
    const bool toolEnded = build != nullptr && build->ended;
    link();
    if (mLibrary != nullptr)
        mBuiltFrom = build != nullptr ? build->source : 0;
    if (mLibrary == nullptr) {
        sWaitTimer += sStep;
        // The tool's end is the build's end; without a tool of ours the library gets the wait limit.
        if (toolEnded || (build == nullptr && sWaitTimer >= GetSettings().waitLimit)) {
            mFailed = true;
            QWMessageBox(kFailedCaption, FailedText(mName));
        }
    }
    if (mLibrary != nullptr || mFailed) {
        mBuilding = false;
        setOutput();
    }
    // Built at last: an earlier failure's box is out of date.
    if (mLibrary != nullptr)
        QWMessageBoxWithdraw(kFailedCaption, FailedText(mName));
}

void Script::RetryAfterSave() {
    if (!QWEngine::editor)
        return;
    const Build* build = LastBuild(mName);
    if (build == nullptr)
        return;
    if (!build->ended) {
        // Another component of the name started the new build: wait for it too.
        mFailed = false;
        mBuilding = true;
        return;
    }
    if (Stamp(SourcePath(mName)) == build->source)
        return;
    // Saved since the failed build: build again.
    mFailed = false;
    const std::string name = mName;
    compile(name);
    mBuilding = true;
}

bool Script::AnyBuilding(const std::string& name) {
    QWSceneManager* scenes = QWSceneManager::Instance();
    if (scenes == nullptr)
        return false;
    for (Scene* layer : scenes->GetSceneList()) {
        auto* scripts = layer != nullptr ? layer->GetECS()->FindComponentManager<Script>() : nullptr;
        if (scripts == nullptr)
            continue;
        std::vector<unsigned> ids;
        scripts->CollectIds(ids);
        for (unsigned id : ids)
            if (Script* script = scripts->Find(id); script && script->mBuilding && script->mName == name)
                return true;
    }
    return ToolRunning(name);
}

bool Script::HasEditorLayer() {
    QWSys* sys = QWEngine::Instance().Get<QWSys>();
    return sys != nullptr && sys->GetGuiLayer() != nullptr;
}

void Script::StartBuild(const std::string& name) {
    std::string tool = GetSettings().tool;
    if (tool.empty())
        tool = (fs::path(ScriptLibraries::EngineLibraryPath()).parent_path() / "build-script").string();
    Build build;
    build.source = Stamp(SourcePath(name));
    build.pid = Processes::Spawn({tool, name});
    // A tool that did not start has ended at once; the watcher reports the failure.
    build.ended = build.pid <= 0;
    Processes::Watch(build.pid);
    Builds()[BuildKey(name)] = build;
    Pause();
    sWaitTimer = 0.0f;
}

bool Script::TakeSource(const std::string& name) {
    Report refused;
    if (!CheckName(name, refused))
        return false;
    mName = name;
    if (!ContentName::KeptInData(SourcePath(name), "read", refused))
        return false;
    std::ifstream source(SourcePath(name));
    if (!source)
        return false;
    Parse(source);
    return true;
}

void Script::RemoveLibrary(const std::string& name) {
    std::error_code ec;
    const std::string library = ScriptLibraries::LibraryPath(name);
    if (Report refused; !ContentName::KeptInData(fs::path(library).parent_path().string(), "removed", refused))
        return;
    if (!fs::remove(library, ec) && ec)
        Log::Line() << "Script " << name << ": cannot remove " << library << ": " << ec.message();
}

void Script::compile(std::string name) {
    if (!TakeSource(name) || AnyBuilding(name) || !HasEditorLayer())
        return;
    // The old library must not load again while the new one is built.
    RemoveLibrary(name);
    StartBuild(name);
}

void Script::CompileAndLink(std::string name) {
    if (!TakeSource(name))
        return;
    QWOptions* options = QWEngine::Instance().Get<QWOptions>();
    const bool withEngineLibrary = options == nullptr || options->compileLibOnStartup;
    mBuiltFrom = BuiltFrom(name);
    if (QWEngine::editor && !AnyBuilding(name) && OutOfDate(name, withEngineLibrary) && HasEditorLayer()) {
        RemoveLibrary(name);
        mBuilding = true;
        StartBuild(name);
    }
    link();
    mBuiltFrom = BuiltFrom(name);
    // A build that ended during the pause is reported here; the watcher reports the others.
    if (mBuilding && mLibrary != nullptr) {
        mBuilding = false;
        setOutput();
        QWMessageBoxWithdraw(kFailedCaption, FailedText(name));
    }
}

void Script::setOutput() {
    mOutput.clear();
    if (mFailed) {
        mOutput += mName + " Compile: \n";
        AppendLines(mOutput, LogPath(mName, "Compile"));
        mOutput += "\n";
        mOutput += mName + " Link: \n";
        AppendLines(mOutput, LogPath(mName, "Link"));
        const std::string why = ScriptLibraries::LastError(mName);
        if (!why.empty())
            mOutput += "\n" + mName + " not loaded: " + why;
    } else {
        mOutput += mName + " Compiled and Linked Cleanly";
    }
    mOutput += "\n" + std::string(170, '-') + "\n";
}

void Script::RemoveBuildLogs() const {
    // A running build is writing them: its report needs them.
    if (!QWEngine::editor || !ValidName(mName) || ToolRunning(mName))
        return;
    std::error_code ec;
    for (const char* log : {"Compile", "Link"})
        if (Report why; ContentName::StaysInData(fs::path(LogPath(mName, log)).parent_path().string(), why))
            fs::remove(LogPath(mName, log), ec);
}
