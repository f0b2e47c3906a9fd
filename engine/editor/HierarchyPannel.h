#pragma once
#include <string>

class ImGuiLayer;
class ImGuiPannel;
class IEngine;
class QWSceneManager;
class Report;
class Scene;

// The "Layers" window (the layers of the current package: select, rename, activate, save, delete, add,
// take layer files dropped from the content browser) and the "Scene Hierarchy" window (the package
// list: switch, rename, create, save, delete, reorder, take dropped package files). Layer edits and
// package moves go to the undo history; their entries name layers, never hold them, and act only
// while the package they were recorded in is current.
class HierarchyPannel {
public:
    explicit HierarchyPannel(ImGuiPannel* owner);
    HierarchyPannel(const HierarchyPannel&) = delete;
    HierarchyPannel& operator=(const HierarchyPannel&) = delete;

    // The question a package rename asks when content files name the package.
    static constexpr const char* kRenameCaption = "Rename Scene";

    // "Layers", then "Scene Hierarchy".
    void Draw();
    // One row of the "Layers" list.
    void DrawLayerNode(Scene* layer);
    // The rows of the "Scene Hierarchy" list, one per package name.
    void DrawScenePackages();

private:
    enum class PackageAction { None, Switch, Delete, MoveUp, MoveDown };

    void DrawLayers();
    void DrawSelectedLayer(Scene* layer);
    void DrawHierarchy();
    void DrawMoveButtons(const std::string& package);
    void DrawPackageRename();

    void SelectLayer(Scene* layer);
    void DeleteLayer(const std::string& name);
    // Sets the layer's active flag, as one entry of the undo history.
    void SetLayerActive(Scene& layer, bool active);
    void RenameLayer(Scene& layer);
    void NewLayer();
    void TakeLayerDrop(const std::string& file);
    void TakePackageDrop(const std::string& file);
    void SwitchToPackage(const std::string& package);
    void DeletePackage(const std::string& package);
    // Renames the selected package to the rename buffer: the package file first, then the list entry.
    // A package that content files name is renamed once the question listing them is answered Rename;
    // one that the game's code switches to by name is not renamed.
    void RenamePackage();
    // The rename itself: false, with the line written and kept in `report`, when it is refused or fails.
    bool MovePackage(const std::string& from, const std::string& to, Report& report);
    void SaveAllLayers();
    void Pending(PackageAction action, const std::string& package);
    // The editor layer that owns the host; null without one.
    ImGuiLayer* EditorLayer() const;
    // Finds the modules once per engine: the editor frame looks nothing up by name.
    void Bind();

    ImGuiPannel* mOwner;
    IEngine* mBound = nullptr;
    QWSceneManager* mScenes = nullptr;
    // Text of "##scenenamebox", the checkbox value, and whether the input was being edited last frame.
    std::string mLayerRename;
    bool mLayerActive = false;
    bool mLayerRenameActive = false;
    // Text of "##renamebox"; committed on Enter.
    std::string mPackageRename;
    bool mPackageRenameActive = false;
    // A row's action of this frame, run once its list is drawn (the action may change the list).
    Scene* mPendingLayer = nullptr;
    bool mPendingDelete = false;
    PackageAction mPendingPackageAction = PackageAction::None;
    std::string mPendingPackage;
};
