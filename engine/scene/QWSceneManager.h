#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Module.h"

class Scene;

// Owns the layers of the current scene package and the package list.
class QWSceneManager : public Module {
public:
    static std::string_view Name() { return "SceneManager"; }

    // Reads the package list and loads its first package.
    void Init() override;
    void Update() override;
    // Shuts down and deletes every layer.
    void Shutdown() override;

    // Makes `package` current and builds its layers from the package file and the layer files.
    void LoadLayers(std::string package);
    // Records a switch request; the switch itself happens in later frames.
    void SwitchScene(std::string package, bool keepTemp, float delay);
    std::string GetCurrent() const { return mCurrent; }
    // "Main Game": the first main-game layer; "UI": the first layer whose name contains "UI"; else (or
    // when the special name finds none) the first layer of exactly that name. Null when none.
    Scene* GetScene(std::string name);

    // Writes the current package's file from the live layers, then the package list. 0 on success;
    // on failure a line is printed and a non-zero value returned.
    int SerializePaths();
    // Adds the package (once) from the template without overwriting an existing file, requests a switch
    // to it and writes the package files. A name that cannot be a file name is refused.
    void NewScene(std::string package);
    void AddScene(Scene* layer);
    // Takes the layer out of the list without deleting it.
    void RemoveScene(std::string layerName);
    // Replaces the layer at `index`, when there is one.
    void AddSceneAtIndex(Scene* layer, unsigned index);
    void moveUp(std::string package);
    void moveDown(std::string package);
    std::vector<Scene*>& GetSceneList() { return mScenes; }

private:
    std::vector<Scene*> mScenes;
    std::vector<std::string> mLayerNames;
    std::vector<std::string> mScenePackages;
    std::string mCurrent;
    bool mSwitchPending = false;
    bool mKeepTemp = false;
    std::string mTarget;
    std::string mPrevious;
    float mSwitchDelay = -1.0f;
};
