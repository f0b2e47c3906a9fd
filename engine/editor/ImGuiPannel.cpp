/*
 * Runs the editor's windows for one frame at a time and keeps the state they share: the console
 * text, the selection, the edit store and the question boxes. Init attaches the console to the log
 * and looks up the modules; after that Pannel draws either the particle editor or the normal set
 * of windows, then autosaves and tracks package switches. Saving first compares the files with the
 * disk, and a conflict becomes a question whose answer arrives in a later callback. DrawMessageBox
 * shows such boxes one at a time. Free functions at the end serve drag and drop and find the
 * current host.
 */
#include "editor/ImGuiPannel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "core/Input.h"
#include "core/Log.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "editor/BehaviourEditorPannel.h"
#include "editor/ChangeLog.h"
#include "editor/ComponentViews.h"
#include "editor/ContentBrowserPannel.h"
#include "editor/DrawnName.h"
#include "editor/ExitGuard.h"
#include "editor/FileOpener.h"
#include "editor/HierarchyPannel.h"
#include "editor/ImGuiLayer.h"
#include "editor/LayerScripts.h"
#include "editor/ObjectPannel.h"
#include "editor/ParticleEditorPannel.h"
#include "editor/SceneViewPannel.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace {
constexpr int kPageUp = 266;
constexpr int kF1 = 290;
constexpr int kLeftControl = 341;
// An autosave interval of zero, below zero or NaN would rewrite every layer every frame.
constexpr float kShortestAutosave = 1.0f;

} // namespace

ImGuiPannel::ImGuiPannel(unsigned gameViewTexture)
    : mContentBrowser(new ContentBrowserPannel(this)), mSceneView(new SceneViewPannel(this)),
      mHierarchy(new HierarchyPannel(this)), mBehaviourEditor(new BehaviourEditorPannel()),
      mComponentViews(new ComponentViews(this)), mParticleEditor(new ParticleEditorPannel(this)),
      mObjectPannel(new ObjectPannel(this)), mExitGuard(new ExitGuard(this)), mGameViewTexture(gameViewTexture) {}

// Also valid when Init never ran: the log is then not attached, and deleting the null edit stores
// does nothing.
ImGuiPannel::~ImGuiPannel() {
    if (mLogAttached)
        Log::DetachConsole();
    // The panels go in the reverse of the order the constructor lists them, and the edit
    // archetypes and edit store go after them.
    delete mExitGuard;
    delete mObjectPannel;
    delete mParticleEditor;
    delete mComponentViews;
    delete mBehaviourEditor;
    delete mHierarchy;
    delete mSceneView;
    delete mContentBrowser;
    delete mEditArchetypes;
    delete mEditECS;
}

namespace {
// How much console text is kept.
constexpr size_t kConsoleKept = 256 * 1024;
} // namespace

// Can run again: the log sink is attached once and existing edit stores are kept. A null engine
// leaves the three module pointers null, which is why the other methods test them before use.
void ImGuiPannel::Init(IEngine* engine) {
    mEngine = engine;
    // From now on every line the engine writes reaches the console too.
    if (!mLogAttached)
        Log::AttachConsole();
    mLogAttached = true;
    // The modules are found once: the editor frame looks nothing up by name.
    mOptions = engine != nullptr ? engine->Get<QWOptions>() : nullptr;
    mScenes = engine != nullptr ? engine->Get<QWSceneManager>() : nullptr;
    mSys = engine != nullptr ? engine->Get<QWSys>() : nullptr;
    mBehaviourEditor->SetEngine(engine);
    // A killed editor left its library copies behind.
    ScriptLibraries::RemoveDeadCopies();
    if (mEditECS == nullptr)
        mEditECS = new ECS();
    if (mEditArchetypes == nullptr)
        mEditArchetypes = new ECSArchetype();
    // Frozen time is what the rest of this class reads as "editing": autosave and the check for a
    // left package run in that state.
    Time::Freeze();
}

// The line goes to the log first and normally comes back through the console sink. When the sink
// gives nothing, as before Init, it is appended by hand, so it shows once either way.
void ImGuiPannel::ConsoleLine(const std::string& line) {
    Log::Line() << line;
    if (!TakeLogLines()) {
        mConsole += line;
        mConsole += '\n';
    }
}

// Waiting log lines are taken in first, so the mark lies behind everything logged so far. Pass it
// to ConsoleReport after the work whose messages may repeat the report.
size_t ImGuiPannel::ConsoleMark() {
    TakeLogLines();
    return mConsole.size();
}

// Adds those report lines the console has not shown since the mark. With the report "a\nb" and "a"
// already logged after the mark, only "b" is appended. The search is for a substring, so a line
// contained in a longer one counts as shown, and a line repeated in the report is added once.
void ImGuiPannel::ConsoleReport(size_t mark, const std::string& report) {
    TakeLogLines();
    // The console may have been trimmed since the mark was taken, which can leave the mark beyond
    // the end.
    mark = std::min(mark, mConsole.size());
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos)
            end = report.size();
        const std::string line = report.substr(start, end - start);
        if (!line.empty() && mConsole.find(line, mark) == std::string::npos) {
            mConsole += line;
            mConsole += '\n';
            mConsoleGrew = true;
        }
        start = end + 1;
    }
}

// Moves waiting log lines into the console text. True means that there were some; ConsoleLine
// relies on this to decide whether to append its line itself.
bool ImGuiPannel::TakeLogLines() {
    // Also called while the panels are built (before Init attached the sink): then there are none.
    if (!Log::TakeConsoleLines(mConsole))
        return false;
    mConsoleGrew = true;
    return true;
}

void ImGuiPannel::Pannel() {
    if (Input::KeyPressed(kPageUp, -1))
        mParticleMode = !mParticleMode;
    // Left by Page Up or by "Back to Editor" (last frame).
    if (mParticleShown && !mParticleMode)
        mParticleEditor->RestoreCamera();
    // Remembers the mode of this frame, so the test above sees the change in the next frame
    // whichever way the mode was left, and restores the camera once.
    mParticleShown = mParticleMode;

    // Polled before the mode is chosen, so it runs in the particle editor as well.
    FileOpener::Poll();
    if (mParticleMode) {
        mParticleEditor->Draw();
    } else {
        // In a text field the keys undo and redo the typing, not the history.
        if (!ChangeLog::TextFieldHasKeyboard()) {
            if (Input::KeyPressed(kLeftControl, 'Z'))
                ChangeLog::Undo();
            else if (Input::KeyPressed(kLeftControl, 'Y'))
                ChangeLog::Redo();
        }
        if (Input::KeyPressed(kF1, -1))
            ChangeLog::Visible() = !ChangeLog::Visible();
        if (ChangeLog::Visible())
            ChangeLog::Draw();
        mBehaviourEditor->ShowBehaviourEditor();
        drawConsole();
        Options();
        mHierarchy->Draw();
        mObjectPannel->DrawObjectList();
        mContentBrowser->Draw();
        mSceneView->Draw();
        mObjectPannel->ArchetypeEditor();
    }

    // During play the scenes hold the running game's state, so the autosave timer stands still
    // until time is frozen again.
    if (Time::IsFrozen())
        autoSave();
    ForgetLeftPackage();
    mExitGuard->Update();
}

// Clears the undo history once the editor has moved to another package. It looks for the frame in
// which a switch stops being pending: pending true, then false, gives one "ended". Loading the
// same package again keeps the history, and the first package loaded has none to clear.
void ImGuiPannel::ForgetLeftPackage() {
    if (mScenes == nullptr)
        return;
    const bool pending = mScenes->SwitchPending();
    const bool ended = mSwitchWasPending && !pending;
    // Stored before the returns below, so a switch that ends during play is used up there and is
    // not mistaken for one that ends later while editing.
    mSwitchWasPending = pending;
    // Play runs other packages and Stop brings the edited one back: only a switch that ends while
    // editing can leave it.
    if (!ended || !Time::IsFrozen())
        return;
    std::string current = mScenes->GetCurrent();
    if (current == mEditedPackage)
        return;
    if (!mEditedPackage.empty())
        ChangeLog::Clear();
    mEditedPackage = std::move(current);
}

void ImGuiPannel::drawConsole() {
    ImGui::Begin("Console", nullptr, ImGuiWindowFlags_MenuBar);
    if (mScenes != nullptr) {
        // Static, so the buffer is reused and not allocated anew in each frame.
        static std::vector<unsigned> ids;
        ForEachLayerScript(mScenes->GetSceneList(), ids, [this](Script& script) {
            // A report reaches the console once, after its build has ended.
            if (script.mBuilding || script.mOutput.empty())
                return;
            mConsole += script.mOutput;
            script.mOutput.clear();
            mConsoleGrew = true;
        });
    }
    TakeLogLines();
    // The text keeps its newest lines; the window shows the last of them.
    ConsoleView::Trim(mConsole, kConsoleKept);
    mConsoleView.Draw(mConsole, mConsoleGrew);
    // Reset right after drawing: text added later in this frame, for example by autosave, sets the
    // flag again and is noticed by the next draw.
    mConsoleGrew = false;
    ImGui::End();
}

void ImGuiPannel::Options() {
    if (!mShowOptions)
        return;
    // The window's close button clears mShowOptions, and the next frame returns above. End below
    // is still needed for this frame, whatever Begin returned.
    ImGui::Begin("Options", &mShowOptions);
    if (QWOptions* options = mOptions) {
        ImGui::Checkbox("Recompile Script as startup if Engine Library is out of date: ",
                        &options->compileLibOnStartup);
        ImGui::Checkbox("Autosave: ", &options->autoSave);
        // Equal minimum and maximum mean no limits to ImGui, so zero and negative values can be
        // entered; autoSave deals with them.
        ImGui::DragFloat("Autosave Time (seconds)", &options->saveTime, 1.0f, 0.0f, 0.0f, "%.3f");
        if (ImGuiLayer* layer = mSys != nullptr ? mSys->GetGuiLayer() : nullptr) {
            const char* preview = layer->mStyle == ImGuiLayer::Light ? "Light" : "Dark";
            if (ImGui::BeginCombo("Theme", preview)) {
                if (ImGui::Selectable("Dark", false)) {
                    layer->mStyle = ImGuiLayer::Dark;
                    layer->setColors(layer->mStyle, 1.0f);
                }
                if (ImGui::Selectable("Light", false)) {
                    layer->mStyle = ImGuiLayer::Light;
                    layer->setColors(layer->mStyle, 1.0f);
                }
                ImGui::EndCombo();
            }
        }
        ImGui::Checkbox("Show Grid In Editor: ", &options->showGrid);
    }
    ImGui::End();
}

// Adds up editor time and saves when the interval is reached. A saveTime of 300 saves after 300
// seconds of editing; 0, -5 or NaN fail the "> 0" test and give 1 second, while 0.25 is used as it
// is.
void ImGuiPannel::autoSave() {
    QWOptions* options = mOptions;
    if (options == nullptr || !options->autoSave)
        return;
    mSaveTimer += Time::EditorDt();
    const float interval = options->saveTime > 0.0f ? options->saveTime : kShortestAutosave;
    if (mSaveTimer < interval)
        return;
    // Restarted before saving, so a failed save or an open question is tried again after a full
    // interval and not in the next frame.
    mSaveTimer = 0.0f;
    if (mScenes != nullptr)
        SaveLayers(mScenes->GetSceneList());
}

// True means the layers were written. False can also mean that nothing was tried yet: when files
// changed on disk the user is asked, and a "Replace" answer calls this method again from the
// callback.
bool ImGuiPannel::SaveLayers(const std::vector<Scene*>& layers) {
    if (mScenes == nullptr)
        return false;
    const std::vector<Scene*> changed = mScenes->Saving().ChangedOnDisk(layers);
    const std::vector<std::string> changedPaths = mScenes->Saving().PathsChangedOnDisk();
    if (!changed.empty() || !changedPaths.empty()) {
        AskAboutChangedFiles(layers, changed, changedPaths);
        return false;
    }
    Report report;
    // Marked before the save, so messages that the save itself logs are not repeated by the report
    // below.
    const size_t mark = ConsoleMark();
    if (mScenes->Saving().SaveLayers(layers, report))
        return true;
    ConsoleReport(mark, report.Text());
    return false;
}

// Makes the package at once, or after the user agrees to replace package files that changed on
// disk. Layers play no part here, so the question offers no reload.
void ImGuiPannel::NewScenePackage(const std::string& name) {
    if (mScenes == nullptr)
        return;
    const std::vector<std::string> changedPaths = mScenes->Saving().PathsChangedOnDisk();
    if (changedPaths.empty()) {
        mScenes->Saving().NewScene(name);
        return;
    }
    // The name is captured by value, because the answer comes after this call has returned and the
    // reference may be gone.
    AskAboutChangedFiles(
        {}, {}, changedPaths, [this, name] { mScenes->Saving().NewScene(name); }, "New scene not made");
}

// Asks what to do about files changed on disk and returns at once; the work happens in the
// callback. With `replace` given, a "Replace" answer runs it in place of saving `layers`.
// `cancelled` begins the console line written on cancel, as in "New scene not made: nothing was
// written...".
void ImGuiPannel::AskAboutChangedFiles(const std::vector<Scene*>& layers, const std::vector<Scene*>& changed,
                                       const std::vector<std::string>& changedPaths, std::function<void()> replace,
                                       std::string cancelled) {
    std::string files;
    std::vector<std::string> changedNames, chosenNames;
    for (const Scene* layer : changed) {
        changedNames.push_back(layer->GetName());
        files += "    " + Scene::LayerPath(layer->GetName(), false) + "\n";
    }
    for (const std::string& path : changedPaths)
        files += "    " + path + "\n";
    // One question at a time: autosave can come back here while a box is still open, and would
    // otherwise queue another box at each interval.
    if (mAskingChanged) {
        ConsoleLine("Not saved: the question about files changed on disk waits for its answer");
        return;
    }
    // Names are kept and not pointers, since a layer may be unloaded before the user answers. The
    // callback looks each name up again and skips those that are gone.
    for (const Scene* layer : layers)
        if (layer != nullptr)
            chosenNames.push_back(layer->GetName());
    mAskingChanged = true;
    // The package file and the list are not read again here: only changed layers can be reloaded.
    const bool reload = !changedNames.empty();
    std::string text = "These files changed on disk since the editor read them:\n" + files;
    if (!reload)
        text += "Replace them with the editor's version, or cancel (nothing is written)? The package file and "
                "the package list cannot be reloaded here.";
    else if (!changedPaths.empty())
        text += "Replace them with the editor's version, reload the layers from disk (the editor's edits to them "
                "are lost; the package file and the package list are not reloaded), or cancel (nothing is "
                "written)?";
    else
        text += "Replace them with the editor's version, reload them from disk (the editor's edits to them are "
                "lost), or cancel (nothing is written)?";
    // The same index means different things in the two lists: 1 is "Reload" in the first and
    // "Cancel" in the second. The callback therefore compares the text and not the number.
    std::vector<std::string> answers = reload ? std::vector<std::string>{"Replace", "Reload", "Cancel"}
                                              : std::vector<std::string>{"Replace", "Cancel"};
    // The callback holds `this`, so the host has to be alive when the answer arrives.
    QWQuestionBox(kChangedCaption, text, answers,
                  [this, changedNames, chosenNames, files, answers, paths = !changedPaths.empty(),
                   replace = std::move(replace), cancelled = std::move(cancelled)](int answer) {
                      // Cleared first, because SaveLayers below checks the disk again and may have
                      // to ask a new question.
                      mAskingChanged = false;
                      if (mScenes == nullptr)
                          return;
                      // An answer outside the list, such as -1, counts as "Cancel", the choice
                      // that writes nothing.
                      const std::string chosen = answer >= 0 && static_cast<size_t>(answer) < answers.size()
                                                     ? answers[static_cast<size_t>(answer)]
                                                     : std::string("Cancel");
                      if (chosen == "Replace") {
                          // The disk versions are accepted as known before saving; otherwise the
                          // check in SaveLayers would find the same changes and ask again.
                          for (const std::string& name : changedNames)
                              if (Scene* layer = mScenes->GetScene(name))
                                  layer->AcceptDiskText();
                          if (paths)
                              mScenes->Saving().AcceptPathsOnDisk();
                          if (replace) {
                              replace();
                              return;
                          }
                          std::vector<Scene*> layersNow;
                          for (const std::string& name : chosenNames)
                              if (Scene* layer = mScenes->GetScene(name))
                                  layersNow.push_back(layer);
                          SaveLayers(layersNow);
                      } else if (chosen == "Reload") {
                          // When the reload is refused, the selection stays as it is and no line
                          // claims a reload.
                          if (!mScenes->ReloadLayers(changedNames))
                              return;
                          // The selected entity's id belongs to the layer's old contents, so it is
                          // dropped when that layer is among the reloaded ones.
                          if (std::find(changedNames.begin(), changedNames.end(), mSelectedLayerName) !=
                              changedNames.end())
                              mSelectedEntity = 0;
                          ConsoleLine("Reloading from disk:\n" + files);
                      } else {
                          ConsoleLine(cancelled + ": nothing was written over the files changed on disk");
                      }
                  });
}

// Shows one pending box as a modal popup. A new box is taken when none is shown, so others wait
// their turn. The answer is gathered while drawing and passed on after the popup has ended.
void ImGuiPannel::DrawMessageBox() {
    if (!mBoxShown) {
        if (!QWMessageBoxTakePending(mBox))
            return;
        mBoxShown = true;
        // ImGui finds the popup by its caption, so this call and BeginPopupModal must use the same
        // string at the same ID level.
        ImGui::OpenPopup(mBox.caption.c_str());
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    int answer = -1;
    if (ImGui::BeginPopupModal(mBox.caption.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // Each line as the font draws it: a name with a character the font lacks shows its code point.
        static std::string line;
        for (size_t at = 0; at <= mBox.text.size();) {
            const size_t end = std::min(mBox.text.find('\n', at), mBox.text.size());
            line.assign(mBox.text, at, end - at);
            ImGui::TextUnformatted(DrawnName::Of(line));
            at = end + 1;
        }
        if (mBox.answers.empty()) {
            // A box without answers of its own has one button, which reports 0.
            if (ImGui::Button("OK", ImVec2(120.0f, 0.0f)))
                answer = 0;
        } else {
            for (size_t i = 0; i < mBox.answers.size(); ++i) {
                if (i != 0)
                    ImGui::SameLine();
                if (ImGui::Button(mBox.answers[i].c_str(), ImVec2(120.0f, 0.0f)))
                    answer = static_cast<int>(i);
            }
        }
        // Taken back by its sender (a failed build that later succeeded): closed unanswered.
        const bool withdrawn = answer < 0 && QWMessageBoxWithdrawn(mBox.serial);
        // A withdrawn box leaves `answer` at -1, so it closes here without its callback being run.
        if (answer >= 0 || withdrawn) {
            mBoxShown = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    } else {
        // The popup is no longer open in ImGui. Clearing the flag lets the next pending box be
        // taken; without it no further box would appear.
        mBoxShown = false;
    }
    // Answered outside the popup: the answer may open another box.
    if (answer >= 0 && mBox.answered) {
        // Moved out and emptied before the call, so the answer is delivered once even if the
        // callback leads back to this box.
        std::function<void(int)> answered = std::move(mBox.answered);
        mBox.answered = nullptr;
        answered(answer);
    }
}

// Pushes three colours, with hover a little lighter: 0.2, 0.3, 0.4 becomes 0.3, 0.4, 0.45. Pair
// each call with resetButtonColor, since ImGui's colour stack has to be balanced again.
void ImGuiPannel::setButtonColor(const ImVec4& color) {
    ImGui::PushStyleColor(ImGuiCol_Button, color);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(color.x + 0.1f, color.y + 0.1f, color.z + 0.05f, color.w));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, color);
    mPushedButtonColors += 3;
}

// Takes back one setButtonColor: after two of them six colours are pushed and three remain.
// Without a matching push the count is 0 and nothing is popped, which keeps colours pushed by
// others in place.
void ImGuiPannel::resetButtonColor() {
    const int count = mPushedButtonColors < 3 ? mPushedButtonColors : 3;
    if (count > 0)
        ImGui::PopStyleColor(count);
    mPushedButtonColors -= count;
}

// Makes the whole inner area of the current window a target for content browser items. Call it
// between Begin and End of that window. While an item hovers, it draws a highlight and returns
// null; the payload is returned in the frame of the drop.
const ImGuiPayload* WindowDropTarget() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (!g.DragDropActive || window->SkipItems)
        return nullptr;
    // Comparing root windows lets the drop work over child windows too, while another window lying
    // on top blocks it.
    if (g.HoveredWindow == nullptr || g.HoveredWindow->RootWindow != window->RootWindow)
        return nullptr;
    const ImRect rect = window->InnerRect;
    const ImGuiID id = window->GetID("##WindowBgArea");
    if (!ImGui::IsMouseHoveringRect(rect.Min, rect.Max) || id == g.DragDropPayload.SourceId)
        return nullptr;
    if (!ImGui::BeginDragDropTargetCustom(rect, id))
        return nullptr;
    // Accepting before delivery gives the payload while it still hovers, which the highlight below
    // needs. ImGui's own rectangle is turned off in favour of that highlight.
    const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(
        "Content_Browser_Item", ImGuiDragDropFlags_AcceptBeforeDelivery | ImGuiDragDropFlags_AcceptNoDrawDefaultRect);
    if (payload != nullptr && payload->IsPreview()) {
        // The foreground list draws over the window's contents, so items in the window do not
        // cover the highlight.
        ImDrawList* draw = ImGui::GetForegroundDrawList(window);
        const ImVec4 colour = ImGui::GetStyleColorVec4(ImGuiCol_DragDropTarget);
        const float alpha = g.Style.Alpha;
        draw->AddRectFilled(rect.Min, rect.Max,
                            ImGui::GetColorU32(ImVec4(colour.x, colour.y, colour.z, colour.w * 0.05f * alpha)));
        draw->AddRect(rect.Min, rect.Max, ImGui::GetColorU32(ImVec4(colour.x, colour.y, colour.z, colour.w * alpha)),
                      0.0f, 0, 2.0f);
    }
    // Must be called exactly when BeginDragDropTargetCustom returned true, hence after the early
    // return and before the payload is judged.
    ImGui::EndDragDropTarget();
    return payload != nullptr && payload->IsDelivery() ? payload : nullptr;
}

// Copies the text up to the first zero byte or to DataSize, whichever comes first: "abc" with its
// terminator has size 4 and gives "abc". Data without a terminator is not read past its end, and
// an empty payload gives an empty string.
std::string PayloadName(const ImGuiPayload& payload) {
    if (payload.Data == nullptr || payload.DataSize <= 0)
        return std::string();
    const char* data = static_cast<const char*>(payload.Data);
    size_t length = 0;
    while (length < static_cast<size_t>(payload.DataSize) && data[length] != '\0')
        ++length;
    return std::string(data, length);
}

// Looks the host up anew on each call and gives null when the system module, its layer or the
// layer's host is absent, so callers must test the result.
ImGuiPannel* CurrentPannelHost() {
    QWSys* sys = QWEngine::Instance().Get<QWSys>();
    ImGuiLayer* layer = sys != nullptr ? sys->GetGuiLayer() : nullptr;
    return layer != nullptr ? layer->GetPannel() : nullptr;
}
