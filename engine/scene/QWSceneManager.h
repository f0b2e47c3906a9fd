#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Module.h"
#include "ecs/Entity.h"
#include "scene/PackageSave.h"

class Scene;

// Owns the layers of the current scene package and the package list.
class QWSceneManager : public Module {
public:
    static std::string_view Name() { return "SceneManager"; }

    QWSceneManager() = default;
    // Leaves no pause or resume callback behind that points at a dead manager.
    ~QWSceneManager() override { Unload(); }

    // Reads the package list and loads its first package.
    // With no package listed it says so and runs with no layers.
    void Init() override;
    // The world step between the graphics frame's begin and end, then one step of a pending switch.
    void Update() override;
    // Takes the pause and resume callbacks off the game-flow events.
    void Unload() override;
    // Shuts down and deletes every layer, and empties the layer list.
    void Shutdown() override;

    // The registered scene manager; null when none is registered.
    static QWSceneManager* Instance();

    // Makes `package` current and builds its layers from the package file and the layer files.
    void LoadLayers(std::string package);
    // Non-empty: replaces the layers by that package's (the load screen). Empty: completes the
    // pending switch to its target.
    void LoadScene(std::string name);
    // Records a switch request; the switch itself happens in later frames.
    void SwitchScene(std::string package, bool keepTemp, float delay);
    void RestartScene();
    // Walk the package list from the current package, wrapping; nothing happens on an empty list.
    void NextScene();
    void PreviousScene();
    void FirstScene();

    std::string GetCurrent() const { return mCurrent; }
    bool GamePaused() const { return mGamePaused; }
    void ResetGamePaused() { mGamePaused = false; }
    void ResetGamePausedOnSceneSwitch() { mResetPausedOnSwitch = true; }
    // Set to have restartMainGame / stopMainGame raised once at the start of the next Update.
    bool& Restart() { return mRestart; }
    bool& Stop() { return mStop; }
    bool SwitchPending() const { return mSwitchPending; }
    const std::string& SwitchTarget() const { return mTarget; }
    const std::vector<std::string>& ScenePackages() const { return mScenePackages; }
    const std::vector<std::string>& PausedLayers() const { return mPausedLayers; }
    // Counts the packages built so far (the load screen included): a module that keeps state per
    // package sees a new one when the count moves.
    unsigned LoadCount() const { return mLoadCount; }
    // The screen fade: the graphics module's, or the manager's own when no graphics module runs.
    float& Alpha();
    static int& SwitchFrameCounter() { return sSwitchFrameCounter; }

    // "Main Game": every main-game layer; "UI": every layer whose name contains "UI"; any other name:
    // the layers of exactly that name.
    void activateScene(std::string name);
    void deactivateScene(std::string name);
    // Pause: switches off the active layers and remembers their names. Resume: switches the
    // remembered names back on (activateScene's rules) and forgets them.
    void PauseLayers(int);
    void ResumePausedLayers(int);

    // "Main Game": the first main-game layer; "UI": the first layer whose name contains "UI"; else (or
    // when the special name finds none) the first layer of exactly that name. Null when none.
    Scene* GetScene(std::string name);
    // Index of the first layer named exactly `name`; -1 when none.
    int GetSceneIndex(std::string name);
    // The first layer whose store has a CameraHandler manager; null when none.
    Scene* GetSceneWithCamera();
    // The main-game flag of GetScene(name); false when no layer matches.
    bool SceneIsMainGame(std::string name);
    bool SceneHasMainGame();
    // The entity named "Player" of the first main-game layer; an empty handle when none.
    Entity GetPlayer();
    // The store of the first main-game layer; null when none.
    ECS* FirstMainGameStore();

    // The package files: saving, what a save would change, a new package, the play copy.
    PackageSave& Saving() { return mSaving; }
    // False when the current package's file, or the package list, exists but did not load: neither
    // is then written over.
    bool PackageLoaded() const { return mPackageLoaded; }
    bool ListLoaded() const { return mListLoaded; }
    void AddScene(Scene* layer);
    // Reads the layer file of that name into a new layer at the end of the list (with the lines of
    // Scene::SceneDeserialize).
    Scene& ImportLayer(const std::string& name);
    // Reads the layers' files again: the package is built anew (a kept switch) with those layers as
    // their files hold them now (every edit to them gone) and the others as they are. False, with one
    // line and nothing changed, when a file cannot be read as a layer.
    bool ReloadLayers(const std::vector<std::string>& names);
    // Appends a package name to the package list (written by SerializePaths).
    void AddPackage(std::string package) { mScenePackages.push_back(std::move(package)); }
    // Renames the first list entry `from` (and the current package when it is `from`); false when the
    // list has no such entry. No file is touched.
    bool RenamePackageEntry(const std::string& from, const std::string& to);
    // Erases the first list entry of that name; the package file stays.
    void RemovePackageEntry(const std::string& package);
    // Takes the layer out of the list without deleting it.
    void RemoveScene(std::string layerName);
    // Replaces the layer at `index`, when there is one.
    void AddSceneAtIndex(Scene* layer, unsigned index);
    void moveUp(std::string package);
    void moveDown(std::string package);
    std::vector<Scene*>& GetSceneList() { return mScenes; }

private:
    void BuildLayers(bool temp);
    // The layers of a kept switch back to the package of the play copy, from the copy: appended to
    // the list, then read.
    void BuildFromPlayCopy(PackageSave::PlayCopy& copy);
    // The editor's panel host learns the current package and finds its selected layer again by name.
    void UpdateEditorSelection();
    // Sets the active flag of the layers the name means (activateScene's rules).
    void SetActive(const std::string& name, bool active);
    // One step of the switch machine.
    void StepSwitch();
    void UpdateSceneSwitchDelay();
    // Vignette after a load: dark edges with a main-game layer, none otherwise.
    void ApplyVignette();
    // The package being left takes its pause and its sounds with it: nothing of it is left to resume,
    // and its music does not play on into the next package.
    void LeavePackage();

    std::vector<Scene*> mScenes;
    std::vector<std::string> mLayerNames;
    std::vector<std::string> mScenePackages;
    std::string mCurrent;
    bool mRestarting = false;
    bool mRestart = false;
    bool mStop = false;
    bool mSwitchPending = false;
    bool mKeepTemp = false;
    std::string mTarget;
    std::string mPrevious;
    float mSwitchDelay = -1.0f;
    std::vector<std::string> mPausedLayers;
    PackageSave mSaving{*this};
    bool mPackageLoaded = true;
    bool mListLoaded = true;
    bool mGamePaused = false;
    bool mResetPausedOnSwitch = true;
    unsigned mLoadCount = 0;
    // The fade when no graphics module is registered.
    float mOwnAlpha = 1.0f;

    // Frames counted by the switch machine; shared, starts at 6.
    static int sSwitchFrameCounter;
};
