#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "editor/ConsoleView.h"

class ComponentViews;
class ContentBrowserPannel;
class BehaviourEditorPannel;
class ECS;
class ExitGuard;
class HierarchyPannel;
class ParticleEditorPannel;
class ECSArchetype;
class IEngine;
class ObjectPannel;
class QWOptions;
class QWSceneManager;
class QWSys;
class Scene;
class SceneViewPannel;
struct ImGuiPayload;
struct ImVec4;

// The editor's panel host: owns the editor panels and the editor-wide selection they share, holds
// the console text and the preferences window, draws every editor window once a frame in a fixed
// order, handles the undo keys and autosaves the layers while editing.
class ImGuiPannel {
public:
    explicit ImGuiPannel(unsigned gameViewTexture);
    ~ImGuiPannel();
    // The host owns its panels and stores.
    ImGuiPannel(const ImGuiPannel&) = delete;
    ImGuiPannel& operator=(const ImGuiPannel&) = delete;

    // Keeps the engine, makes the archetype editor's stores and starts in edit mode (clock frozen).
    void Init(IEngine* engine);
    // Draws one editor frame. Needs a current ImGui frame.
    void Pannel();

    ContentBrowserPannel* GetContentBrowser() { return mContentBrowser; }
    SceneViewPannel* GetSceneViewPannel() { return mSceneView; }
    // The one behaviour-tree graph of the editor (the tree inspector's "Edit" fills it).
    BehaviourEditorPannel* GetBehaviourEditor() { return mBehaviourEditor; }
    // "Object List", "Components" and "Archetype Editor".
    ObjectPannel* GetObjectPannel() { return mObjectPannel; }
    // The component views the "Components" window draws with.
    ComponentViews* GetComponentViews() { return mComponentViews; }
    ParticleEditorPannel* GetParticleEditor() { return mParticleEditor; }
    // Asks about unsaved changes before the window closes.
    ExitGuard& GetExitGuard() { return *mExitGuard; }
    IEngine* GetEngine() const { return mEngine; }
    unsigned GameViewTexture() const { return mGameViewTexture; }
    ECS* EditECS() const { return mEditECS; }
    ECSArchetype* EditArchetypes() const { return mEditArchetypes; }
    // Writes one line to standard output and the console text.
    void ConsoleLine(const std::string& line);
    // The end of the console text, with the engine's lines taken in so far.
    size_t ConsoleMark();
    // Adds to the console the lines of `report` that did not reach it since `mark` (a report the
    // engine printed in part): each line shows once.
    void ConsoleReport(size_t mark, const std::string& report);
    float SaveTimer() const { return mSaveTimer; }
    // Saves the layers (their files, with every other layer whose file would change), the package file
    // and the package list as one set (PackageSave::SaveLayers): the one save of "Save Layer",
    // Ctrl+S, "Save Scene" and autosave. What is not saved is said in the console as well as on
    // standard output. False when something was not saved.
    bool SaveLayers(const std::vector<Scene*>& layers);
    // The question a save asks, instead of writing, when something else changed a file it would write
    // since the editor read it.
    static constexpr const char* kChangedCaption = "Changed On Disk";
    // New Scene: the package `name` made from the template and switched to (PackageSave::NewScene).
    // When the package file or the package list it writes changed on disk since the editor read them,
    // the "Changed On Disk" question comes first: Replace makes it, Cancel writes nothing.
    void NewScenePackage(const std::string& name);

    std::string mConsole;
    // What the console window shows of it.
    ConsoleView mConsoleView;
    // Only the particle editor is drawn (Page Up toggles it); emitters then run on real time.
    bool mParticleMode = false;
    bool mShowOptions = false;
    unsigned mSelectedEntity = 0;
    std::string mSelectedPackageName;
    std::string mSelectedLayerName;
    Scene* mSelectedLayer = nullptr;

    // The oldest queued message box, as a modal window with OK; one at a time. Drawn by the layer
    // after every other window.
    void DrawMessageBox();

    // Used by the scene view's buttons.
    void setButtonColor(const ImVec4& color);
    void resetButtonColor();

private:
    void drawConsole();
    // Empties the history once the package being edited was left for another.
    void ForgetLeftPackage();
    // Moves the lines the engine wrote since the last call into the console text; false when none.
    bool TakeLogLines();
    void Options();
    void autoSave();

    IEngine* mEngine = nullptr;
    QWOptions* mOptions = nullptr;
    QWSceneManager* mScenes = nullptr;
    QWSys* mSys = nullptr;
    ContentBrowserPannel* mContentBrowser = nullptr;
    SceneViewPannel* mSceneView = nullptr;
    HierarchyPannel* mHierarchy = nullptr;
    BehaviourEditorPannel* mBehaviourEditor = nullptr;
    ComponentViews* mComponentViews = nullptr;
    ParticleEditorPannel* mParticleEditor = nullptr;
    ObjectPannel* mObjectPannel = nullptr;
    ExitGuard* mExitGuard = nullptr;
    unsigned mGameViewTexture = 0;
    float mSaveTimer = 0.0f;
    // The files changed on disk, asked about: Replace writes the editor's version (`replace` when given,
    // otherwise the save of `layers`), Reload reads the files again, Cancel writes nothing and says
    // `cancelled`.
    void AskAboutChangedFiles(const std::vector<Scene*>& layers, const std::vector<Scene*>& changed,
                              const std::vector<std::string>& changedPaths, std::function<void()> replace = nullptr,
                              std::string cancelled = "Not saved");
    bool mAskingChanged = false;
    ECS* mEditECS = nullptr;
    ECSArchetype* mEditArchetypes = nullptr;
    int mPushedButtonColors = 0;
    // The particle editor was drawn in the last frame.
    bool mParticleShown = false;
    // Whether every line the engine writes reaches the console (from Init on).
    bool mLogAttached = false;
    // The console text grew since the window was last drawn: it scrolls to the new lines.
    bool mConsoleGrew = false;
    // The package the history's changes were made in.
    std::string mEditedPackage;
    bool mSwitchWasPending = false;
    MessageBoxRecord mBox;
    bool mBoxShown = false;
};

// A drop target covering the current window, for entries dragged from the content browser. Gives the
// payload on the frame it is dropped, otherwise null.
const ImGuiPayload* WindowDropTarget();
// The entry name a content-browser payload carries: its text up to the NUL or the payload's end.
std::string PayloadName(const ImGuiPayload& payload);
// The panel host of the attached editor layer, or null; undo actions find it when they run (the host
// that recorded them may be gone).
ImGuiPannel* CurrentPannelHost();
