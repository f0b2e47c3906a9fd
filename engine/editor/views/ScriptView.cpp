// The view of the Script component.
#include <imgui.h>

#include <filesystem>
#include <map>

#include "core/ContentName.h"
#include "core/Log.h"
#include "editor/ComponentViews.h"
#include "editor/FileOpener.h"
#include "editor/ImGuiPannel.h"
#include "editor/LayerScripts.h"
#include "editor/Script.h"
#include "scene/QWSceneManager.h"

namespace {
using Variables = std::map<std::string, float>;

// Attaches the script of that name with the given variables: the loaded library is let go through
// the registry, the variables replaced, the script built (when out of date) and linked. The given
// values win over the defaults the source declares; an empty name only detaches.
void Attach(Script& script, const std::string& name, const Variables& vars) {
    // Detaching comes first, while the script still holds its old name and library. The old
    // variables are then dropped, so none of them carries over to the new script.
    script.Detatch();
    script.mVars.clear();
    if (!name.empty())
        script.CompileAndLink(name);
    // This runs after the build so that the given values have the last word. If the source
    // declares speed 1 and hp 3 and the caller gives speed 5, the script ends with speed 5 and hp
    // 3.
    for (const auto& [var, value] : vars)
        script.mVars[var] = value;
}

// A dropped source that is not attached: one line on standard output and in the editor's console.
void Refuse(ImGuiPannel* host, const std::string& line) {
    if (host != nullptr)
        host->ConsoleLine(line);
    else
        Log::Line() << line;
}

// Rebuilds each layer script whose name matches, not just the one being viewed, since several
// entities may share a source. The console is cleared before the scene manager is looked up, so
// old messages go even when there is nothing to rebuild.
void Recompile(ImGuiPannel* host, const std::string& name) {
    if (host != nullptr)
        host->mConsole.clear();
    QWSceneManager* scenes = QWSceneManager::Instance();
    if (scenes == nullptr)
        return;
    // The list outlives the call so its storage can be reused; a nested call would share it.
    static std::vector<unsigned> ids;
    ForEachLayerScript(scenes->GetSceneList(), ids, [&name](Script& script) {
        if (script.mName == name)
            RebuildScript(script);
    });
}
} // namespace

void ComponentViews::ScriptView(std::string_view, ECS* store, unsigned entity) {
    Script* script = Find<Script>(store, entity);
    if (script == nullptr)
        return;
    ItemWidth(100.0f);

    Label("File: ");
    // The button must stay the left operand: it is drawn even without a script, and the name test
    // after it only keeps a click on "Drop File" from opening anything.
    if (ImGui::Button(script->mName.empty() ? "Drop File" : script->mName.c_str(), ImVec2(250.0f, 25.0f)) &&
        !script->mName.empty())
        FileOpener::Open(Script::SourcePath(script->mName));
    std::string file;
    if (FileDrop(".cpp", file)) {
        // "Run.cpp" gives the stem "Run". The path check below looks at the whole dropped name,
        // the script-name check only at the stem.
        const std::string stem = std::filesystem::path(file).stem().string();
        if (!ContentName::IsPlain(file)) {
            Refuse(mHost, "Script: \"" + file + "\" is refused: only a plain file name of Data/Scripts is attached");
        } else if (!Script::ValidName(stem)) {
            Refuse(mHost, "Script: \"" + file +
                              "\" is refused: a script name has letters, digits and '_' only; rename the file");
        } else if (stem != script->mName) {
            // Both actions receive the Script as an argument and capture no pointer to it, because
            // they may run long after this draw.
            const ComponentHandle handle(*store, entity, std::string(Script::TypeName()));
            std::function<void()> redo =
                handle.Bind<Script>([stem](Script& target) { Attach(target, stem, Variables()); });
            // Built before redo runs, since redo overwrites the name and variables copied here.
            // Dropping "Run.cpp" on "Walk" with speed 2 attaches "Run" with its defaults; undo
            // brings back "Walk" with speed 2.
            std::function<void()> undo = handle.Bind<Script>(
                [name = script->mName, vars = script->mVars](Script& target) { Attach(target, name, vars); });
            // Called before the move below, which leaves redo without a usable target.
            redo();
            ChangeLog::AddChange(std::move(redo), std::move(undo), "Attatch Script");
        }
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(".cpp");
    ImGui::TextUnformatted("\t\t\t\t\t");
    ImGui::SameLine();

    if (mHost != nullptr)
        mHost->setButtonColor(ImVec4(0.8f, 0.1f, 0.1f, 1.0f));
    if (ImGui::Button("Remove", ImVec2(100.0f, 30.0f))) {
        script->Detatch();
        script->mVars.clear();
    }
    if (mHost != nullptr)
        mHost->resetButtonColor();
    ImGui::SameLine();
    if (mHost != nullptr)
        mHost->setButtonColor(ImVec4(0.1f, 0.1f, 0.8f, 1.0f));
    // The flag is tested first, so the button is not even drawn during a build.
    if (!script->mBuilding && ImGui::Button("Recompile", ImVec2(100.0f, 30.0f))) {
        // A copy, because Recompile takes the name by reference and compares it while it rebuilds
        // scripts, this one possibly among them.
        const std::string name = script->mName;
        Recompile(mHost, name);
    }
    if (mHost != nullptr)
        mHost->resetButtonColor();

    ImGui::TextUnformatted("");
    if (script->mFailed) {
        const ImVec4 red(1.0f, 0.0f, 0.2f, 1.0f);
        ImGui::TextColored(red, "Failed to compile/link, manual recompilation required");
        ImGui::TextColored(red, "Check Console tab for more information");
    }
    if (script->getCompileTime() < script->getLibTime())
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.0f, 1.0f), "Scripts Library is out of date, recompilation optional");

    // Each value is a reference into the map, so typing changes the script's variable directly and
    // adds no change entry.
    for (auto& [var, value] : script->mVars) {
        ImGui::TextUnformatted(var.c_str());
        ImGui::SameLine();
        // The variable name makes each ID distinct, as in "##varspeed"; ImGui hides the text from
        // "##" on. The member string keeps its storage between draws.
        mIdScratch.assign("##var");
        mIdScratch += var;
        ImGui::InputFloat(mIdScratch.c_str(), &value, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_CharsScientific);
    }
    ImGui::Separator();
}
