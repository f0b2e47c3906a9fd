#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Module.h"
#include "core/SaveFile.h"
#include "ecs/Entity.h"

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

    // Writes the current package's file from the live layers, then the package list. 0 on success;
    // on failure a line is printed (and added to `report` when given) and a non-zero value returned.
    // With no current package (after a switch to the empty name) only the list is written; a package
    // file or list that exists but did not load is never written over.
    int SerializePaths(std::string* report = nullptr);
    // The package file and the package list as changes of a save set, with the same checks and lines
    // as SerializePaths; `withPackage` false leaves the package file out.
    int PathChanges(std::vector<SaveFile::Change>& set, std::string* report, bool withPackage = true);
    // Saves the `chosen` layers, every other loaded layer whose file would change (a renamed one among
    // them), the package file and the package list as one set: all of it or none, also when the
    // process is killed. The package is left as it was while it names a layer whose file is not on disk
    // and is not written with it. 0 on success; otherwise lines as SerializePaths.
    int SaveLayers(const std::vector<Scene*>& chosen, std::string* report = nullptr);
    // Whether the layer's file is missing or holds other text than a save would write.
    static bool LayerDiffers(Scene& layer);
    bool PackageLoaded() const { return mPackageLoaded; }
    // The files a save would change: the layer files of the current layers, the package file and the
    // package list whose saved text would differ from what is on disk (or that are not on disk), by
    // name. A layer whose file did not load, which no save writes, is named (with a note saying so)
    // only once it has been edited since it was read.
    std::vector<std::string> UnsavedFiles();
    // Adds the package (once) from the template without overwriting an existing file, requests a switch
    // to it and writes the package files. A name that cannot be a file name is refused.
    void NewScene(std::string package);
    void AddScene(Scene* layer);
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
    // The editor's play copy: the current package as it is being edited (its layers in order, their
    // names, flags and entities as layer text), taken when play starts. The next kept switch back to
    // that package (SwitchScene with keepTemp) builds the layers from it instead of from the files,
    // and lets it go. False, with the line also in `report`, when a layer cannot be written; nothing
    // is held then.
    bool HoldPlayCopy(std::string* report = nullptr);
    bool HoldsPlayCopy() const { return mPlayCopyHeld; }
    void moveUp(std::string package);
    void moveDown(std::string package);
    std::vector<Scene*>& GetSceneList() { return mScenes; }

private:
    struct HeldLayer {
        std::string name;
        bool active = false;
        bool mainGame = false;
        bool loaded = true;
        std::string text;
        // The text it held when read, for a layer that did not load.
        std::string refusedText;
        // The name its file was read or last saved under.
        std::string fileName;
    };

    void BuildLayers(bool temp);
    // The layer entries of the current package: from the held play copy for a kept switch back to
    // its package, else from the package file. Layers are appended to the list, then read.
    void BuildFromPlayCopy();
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
    std::vector<HeldLayer> mPlayCopy;
    std::string mPlayCopyPackage;
    bool mPlayCopyHeld = false;
    bool mPlayCopyPackageLoaded = true;
    // False when the current package's file, or the package list, exists but did not load: neither
    // is then written over.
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
