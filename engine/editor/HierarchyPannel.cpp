#include "editor/HierarchyPannel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "core/ContentName.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Report.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "core/SaveFile.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "editor/ChangeLog.h"
#include "editor/ContentReferrers.h"
#include "editor/DrawnName.h"
#include "editor/ExitGuard.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "editor/SceneViewPannel.h"
#include "scene/CodePackages.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "scene/SceneFiles.h"
#include "scene/ScenePackage.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEnter = 257;
constexpr int kEscape = 256;
constexpr const char* kLayerFileText = "The file type you submitted was not a .qws\nPlease try again";
constexpr const char* kContentRoot = "./Data";
constexpr size_t kListedFiles = 12;
constexpr const char* kPackageFileText = "The file type you submitted was not a .scene\nPlease try again";
constexpr ImGuiTreeNodeFlags kRowFlags =
    ImGuiTreeNodeFlags_SpanAvailWidth | ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_AllowItemOverlap;

// The first layer of exactly that name; null when none.
Scene* LayerNamed(QWSceneManager& scenes, const std::string& name) {
    for (Scene* layer : scenes.GetSceneList())
        if (layer != nullptr && layer->GetName() == name)
            return layer;
    return nullptr;
}

// The shared selection set to the layer of that name (none for an empty name).
void SelectByName(QWSceneManager& scenes, const std::string& name) {
    ImGuiPannel* host = CurrentPannelHost();
    if (host == nullptr)
        return;
    host->mSelectedLayerName = name;
    host->mSelectedLayer = name.empty() ? nullptr : LayerNamed(scenes, name);
    host->mSelectedEntity = 0;
}

// An undo action on the layers of `package`: it acts only while that package is current (its layers
// are rebuilt at every package switch), otherwise it prints one line.
std::function<void()> InPackage(std::string package, std::string label, std::function<void(QWSceneManager&)> act) {
    return [package = std::move(package), label = std::move(label), act = std::move(act)]() {
        QWSceneManager* scenes = QWSceneManager::Instance();
        if (scenes == nullptr || scenes->GetCurrent() != package) {
            Log::Line() << "Change Log: \"" << ContentName::Shown(label) << "\" was made in package \""
                        << ContentName::Shown(package) << "\", which is not loaded; the change is skipped";
            return;
        }
        act(*scenes);
    };
}

// A layer taken out of the list, kept by the undo entries that can put it back. It is deleted with
// the last of them while it is out of the list; once back in the list the scene manager owns it.
class TakenLayer {
public:
    TakenLayer(std::string name, Scene* held, size_t place) : mName(std::move(name)), mLayer(held), mPlace(place) {}
    ~TakenLayer() {
        if (mLayer == nullptr)
            return;
        mLayer->GetECS()->Shutdown();
        delete mLayer;
    }
    TakenLayer(const TakenLayer&) = delete;
    TakenLayer& operator=(const TakenLayer&) = delete;

    // Takes the first layer of the name out of the list.
    void Take(QWSceneManager& scenes) {
        if (mLayer != nullptr)
            return;
        Scene* layer = LayerNamed(scenes, mName);
        if (layer == nullptr) {
            Log::Line() << "Change Log: no layer named \"" << ContentName::Shown(mName)
                        << "\" to take out; the change is skipped";
            return;
        }
        scenes.RemoveScene(mName);
        mLayer = layer;
        if (ImGuiPannel* host = CurrentPannelHost(); host != nullptr && host->mSelectedLayer == layer) {
            host->mSelectedLayer = nullptr;
            host->mSelectedLayerName.clear();
        }
    }
    // Puts the held layer back at its place in the list: where a deleted layer was, the end for an
    // added one.
    void Restore(QWSceneManager& scenes) {
        if (mLayer == nullptr)
            return;
        std::vector<Scene*>& list = scenes.GetSceneList();
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(mPlace, list.size())), mLayer);
        mLayer = nullptr;
    }

private:
    std::string mName;
    Scene* mLayer;
    size_t mPlace;
};

// Records a layer put at the end of the list (`taken` false) or taken out of it from `place` (`taken`
// true).
void RecordLayerMove(const std::string& package, const std::string& name, Scene* layer, bool taken,
                     const std::string& label, size_t place = SIZE_MAX) {
    auto holder = std::make_shared<TakenLayer>(name, taken ? layer : nullptr, place);
    auto take = InPackage(package, label, [holder](QWSceneManager& scenes) { holder->Take(scenes); });
    auto restore = InPackage(package, label, [holder](QWSceneManager& scenes) { holder->Restore(scenes); });
    if (taken)
        ChangeLog::AddChange(std::move(take), std::move(restore), label);
    else
        ChangeLog::AddChange(std::move(restore), std::move(take), label);
}

// Renames the first layer named `from`, and the selection with it.
void RenameLayerByName(QWSceneManager& scenes, const std::string& from, const std::string& to) {
    Scene* layer = LayerNamed(scenes, from);
    if (layer == nullptr) {
        Log::Line() << "Change Log: no layer named \"" << ContentName::Shown(from)
                    << "\" to rename; the change is skipped";
        return;
    }
    layer->AddName(to);
    if (ImGuiPannel* host = CurrentPannelHost(); host != nullptr && host->mSelectedLayerName == from)
        host->mSelectedLayerName = to;
}

// The stem of a dropped file name when it has `extension` and the stem is a plain name; otherwise
// the "File Type" box (another extension) or the plain-name line, and false.
bool DroppedStem(const std::string& file, const char* extension, const char* boxText, const char* what,
                 std::string& stem) {
    const fs::path path(file);
    if (path.extension() != extension) {
        QWMessageBox("File Type", boxText);
        return false;
    }
    stem = path.stem().string();
    Report refused;
    return ContentName::Accept(stem, what, file, refused);
}

// A row of either list: the label in the editor's first font, as a tree node that opens on its arrow.
bool DrawRow(const std::string& label, bool selected) {
    ImFont* first = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    if (first != nullptr)
        ImGui::PushFont(first);
    const ImGuiTreeNodeFlags flags = kRowFlags | (selected ? ImGuiTreeNodeFlags_Selected : 0);
    const bool open = ImGui::TreeNodeEx("##row", flags, "%s", DrawnName::Of(label));
    if (first != nullptr)
        ImGui::PopFont();
    return open;
}

// The open row's one child, which has no children of its own.
void DrawRowChild(const std::string& label) {
    if (ImGui::TreeNodeEx("##child", ImGuiTreeNodeFlags_OpenOnArrow, "%s", DrawnName::Of(label)))
        ImGui::TreePop();
    ImGui::TreePop();
}

} // namespace

HierarchyPannel::HierarchyPannel(ImGuiPannel* owner) : mOwner(owner) {}

void HierarchyPannel::Bind() {
    IEngine* engine = mOwner != nullptr ? mOwner->GetEngine() : nullptr;
    if (engine == mBound)
        return;
    mBound = engine;
    mScenes = engine != nullptr ? engine->Get<QWSceneManager>() : nullptr;
}

void HierarchyPannel::Draw() {
    Bind();
    DrawLayers();
    DrawHierarchy();
}

// ---- "Layers" ----

void HierarchyPannel::DrawLayers() {
    if (ImGui::Begin("Layers") && mScenes != nullptr && mOwner != nullptr) {
        mPendingLayer = nullptr;
        mPendingDelete = false;
        const std::vector<Scene*>& layers = mScenes->GetSceneList();
        for (size_t i = 0; i < layers.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            DrawLayerNode(layers[i]);
            ImGui::PopID();
        }
        // The row's action runs once the list is drawn: it may change the list.
        if (mPendingLayer != nullptr) {
            if (mPendingDelete)
                DeleteLayer(mPendingLayer->GetName());
            else
                SelectLayer(mPendingLayer);
        }
        ImGui::Separator();

        Scene* selected = nullptr;
        if (!mOwner->mSelectedLayerName.empty()) {
            // The selection is kept by name: the pointer is trusted only while it is in the list.
            for (Scene* layer : layers)
                if (layer == mOwner->mSelectedLayer && layer->GetName() == mOwner->mSelectedLayerName)
                    selected = layer;
            if (selected == nullptr)
                selected = LayerNamed(*mScenes, mOwner->mSelectedLayerName);
        }
        mOwner->mSelectedLayer = selected;
        if (selected != nullptr)
            DrawSelectedLayer(selected);

        if (ImGui::Button("New Layer"))
            NewLayer();
        if (const ImGuiPayload* payload = WindowDropTarget())
            TakeLayerDrop(PayloadName(*payload));
    }
    ImGui::End();
}

void HierarchyPannel::DrawLayerNode(Scene* layer) {
    if (layer == nullptr)
        return;
    const std::string& name = layer->GetName();
    const bool open = DrawRow(name, layer == mOwner->mSelectedLayer && name == mOwner->mSelectedLayerName);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen())
        mPendingLayer = layer;
    if (ImGui::BeginPopupContextItem()) {
        if (ImGui::MenuItem("Delete Layer")) {
            mPendingLayer = layer;
            mPendingDelete = true;
        }
        ImGui::EndPopup();
    }
    if (open)
        DrawRowChild(name);
}

void HierarchyPannel::SelectLayer(Scene* layer) {
    const std::string package = mScenes->GetCurrent();
    const std::string previous = mOwner->mSelectedLayerName;
    const std::string name = layer->GetName();
    const std::string label = "Layer Change: " + name;
    ChangeLog::AddChange(
        InPackage(package, label, [name](QWSceneManager& scenes) { SelectByName(scenes, name); }),
        InPackage(package, label, [previous](QWSceneManager& scenes) { SelectByName(scenes, previous); }), label);
    mOwner->mSelectedLayerName = name;
    mOwner->mSelectedLayer = layer;
    mOwner->mSelectedEntity = 0;
    mLayerRename = name;
    mLayerActive = layer->mActive;
}

void HierarchyPannel::DeleteLayer(const std::string& name) {
    Scene* layer = LayerNamed(*mScenes, name);
    if (layer == nullptr)
        return;
    const std::string layerName = name;
    const std::vector<Scene*>& list = mScenes->GetSceneList();
    const size_t place = static_cast<size_t>(std::find(list.begin(), list.end(), layer) - list.begin());
    mScenes->RemoveScene(layerName);
    RecordLayerMove(mScenes->GetCurrent(), layerName, layer, true, "Scene Delete: " + layerName, place);
    mOwner->mSelectedLayer = nullptr;
    mOwner->mSelectedLayerName.clear();
}

void HierarchyPannel::DrawSelectedLayer(Scene* layer) {
    mOwner->mSelectedLayerName = layer->GetName();
    // Set from the layer every frame, except while it is being typed into.
    if (!mLayerRenameActive)
        mLayerRename = mOwner->mSelectedLayerName;

    mLayerActive = layer->mActive;
    if (ImGui::Checkbox("Active: ", &mLayerActive) && mLayerActive != layer->mActive)
        SetLayerActive(*layer, mLayerActive);

    ImGui::TextUnformatted("Rename Layer: ");
    ImGui::SameLine();
    DrawnName::Field("##scenenamebox", mLayerRename);
    mLayerRenameActive = ImGui::IsItemActive();
    if (!mLayerRename.empty() && Input::KeyPressed(kEnter, -1) && mLayerRename != mOwner->mSelectedLayerName)
        RenameLayer(*layer);
    if (Input::KeyPressed(kEscape, -1) || !ImGui::IsWindowFocused()) {
        mLayerRename = mOwner->mSelectedLayerName;
        mLayerRenameActive = false;
    }

    ImGui::Separator();
    if (ImGui::Button("Save Layer"))
        if (ImGuiLayer* editorLayer = EditorLayer())
            editorLayer->SaveScene(mOwner->mSelectedLayerName);
    ImGui::SameLine();
}

void HierarchyPannel::SetLayerActive(Scene& layer, bool active) {
    const std::string name = layer.GetName();
    const std::string label = std::string(active ? "Layer Activated: " : "Layer Deactivated: ") + name;
    auto set = [name](bool to) {
        return [name, to](QWSceneManager& scenes) {
            if (Scene* named = LayerNamed(scenes, name))
                named->mActive = to;
            else
                Log::Line() << "Change Log: no layer named \"" << ContentName::Shown(name)
                            << "\" to set active; the change is skipped";
        };
    };
    const std::string package = mScenes->GetCurrent();
    layer.mActive = active;
    ChangeLog::AddChange(InPackage(package, label, set(active)), InPackage(package, label, set(!active)), label);
}

void HierarchyPannel::RenameLayer(Scene& layer) {
    const std::string from = layer.GetName();
    const std::string to = mLayerRename;
    // The name becomes the layer's file name at the next save.
    if (Report refused; !Scene::AcceptName(to, {}, refused))
        return;
    if (Scene* other = LayerNamed(*mScenes, to); other != nullptr && other != &layer) {
        Log::Line() << "Layer not renamed: a layer named \"" << ContentName::Shown(to)
                    << "\" is already loaded (both would save to one file)";
        return;
    }
    layer.AddName(to);
    const std::string label = "Rename Layer: " + to;
    const std::string package = mScenes->GetCurrent();
    ChangeLog::AddChange(
        InPackage(package, label, [from, to](QWSceneManager& scenes) { RenameLayerByName(scenes, from, to); }),
        InPackage(package, label, [from, to](QWSceneManager& scenes) { RenameLayerByName(scenes, to, from); }), label);
    mOwner->mSelectedLayerName = to;
}

ImGuiLayer* HierarchyPannel::EditorLayer() const {
    IEngine* engine = mOwner != nullptr ? mOwner->GetEngine() : nullptr;
    QWSys* sys = engine != nullptr ? engine->Get<QWSys>() : nullptr;
    return sys != nullptr ? sys->GetGuiLayer() : nullptr;
}

void HierarchyPannel::NewLayer() {
    ImGuiLayer* editorLayer = EditorLayer();
    if (editorLayer == nullptr)
        return;
    editorLayer->NewScene();
    RecordLayerMove(mScenes->GetCurrent(), "New Scene", nullptr, false, "New Scene");
}

void HierarchyPannel::TakeLayerDrop(const std::string& file) {
    // Only the name counts: the layer is read from the engine's own layers folder.
    std::string stem;
    if (!DroppedStem(file, ".qws", kLayerFileText, "layer", stem))
        return;
    Scene& layer = mScenes->ImportLayer(stem);
    layer.AddName(layer.GetName() + " Layer");
    RecordLayerMove(mScenes->GetCurrent(), layer.GetName(), nullptr, false, "Add Scene: " + layer.GetName());
}

// ---- "Scene Hierarchy" ----

void HierarchyPannel::DrawHierarchy() {
    if (ImGui::Begin("Scene Hierarchy") && mScenes != nullptr && mOwner != nullptr) {
        DrawScenePackages();
        ImGui::Separator();
        if (!mOwner->mSelectedPackageName.empty())
            DrawPackageRename();
        if (ImGui::Button("New Scene"))
            mOwner->GetExitGuard().LeavePackage([this] { mOwner->NewScenePackage("NewScene"); });
        if (ImGui::Button("Save Scene"))
            SaveAllLayers();
        if (const ImGuiPayload* payload = WindowDropTarget())
            TakePackageDrop(PayloadName(*payload));
    }
    ImGui::End();
}

void HierarchyPannel::DrawScenePackages() {
    mPendingPackage.clear();
    mPendingPackageAction = PackageAction::None;
    const std::vector<std::string>& packages = mScenes->ScenePackages();
    for (size_t i = 0; i < packages.size(); ++i) {
        const std::string& name = packages[i];
        ImGui::PushID(static_cast<int>(i));
        const bool selected = name == mOwner->mSelectedPackageName;
        const bool open = DrawRow(name, selected);
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen() && !selected)
            Pending(PackageAction::Switch, name);
        if (ImGui::BeginPopupContextItem()) {
            if (ImGui::MenuItem("Delete Scene"))
                Pending(PackageAction::Delete, name);
            ImGui::EndPopup();
        }
        if (selected)
            DrawMoveButtons(name);
        if (open)
            DrawRowChild(name);
        ImGui::PopID();
    }
    // The row's action runs once the list is drawn: it may change the list.
    switch (mPendingPackageAction) {
    case PackageAction::None:
        break;
    // Leaving the package throws its unsaved edits away: the guard asks about them first.
    case PackageAction::Switch:
        mOwner->GetExitGuard().LeavePackage([this, package = mPendingPackage] { SwitchToPackage(package); });
        break;
    case PackageAction::Delete:
        mOwner->GetExitGuard().LeavePackage([this, package = mPendingPackage] { DeletePackage(package); });
        break;
    case PackageAction::MoveUp:
    case PackageAction::MoveDown: {
        const bool up = mPendingPackageAction == PackageAction::MoveUp;
        const std::string name = mPendingPackage;
        if (up)
            mScenes->moveUp(name);
        else
            mScenes->moveDown(name);
        // Recorded also when nothing moved (the first package up, the last one down).
        auto upAction = [name] {
            if (QWSceneManager* scenes = QWSceneManager::Instance())
                scenes->moveUp(name);
        };
        auto downAction = [name] {
            if (QWSceneManager* scenes = QWSceneManager::Instance())
                scenes->moveDown(name);
        };
        if (up)
            ChangeLog::AddChange(upAction, downAction, "scene Move Up: " + name);
        else
            ChangeLog::AddChange(downAction, upAction, "Scene Move Down: " + name);
        break;
    }
    }
}

void HierarchyPannel::Pending(PackageAction action, const std::string& package) {
    mPendingPackageAction = action;
    mPendingPackage = package;
}

void HierarchyPannel::DrawMoveButtons(const std::string& package) {
    const float frame = ImGui::GetFrameHeight();
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine();
    ImGui::SetCursorPosX(right - 1.59f * frame);
    if (ImGui::Button("^", ImVec2(frame, frame)))
        Pending(PackageAction::MoveUp, package);
    ImGui::SameLine();
    ImGui::SetCursorPosX(right - 0.53f * frame);
    if (ImGui::Button("v", ImVec2(frame, frame)))
        Pending(PackageAction::MoveDown, package);
}

void HierarchyPannel::SwitchToPackage(const std::string& package) {
    mOwner->mSelectedPackageName = package;
    mOwner->mSelectedLayerName.clear();
    mOwner->mSelectedLayer = nullptr;
    SceneViewPannel* view = mOwner->GetSceneViewPannel();
    if (!Time::IsFrozen() && view != nullptr)
        view->StopPlay();
    mScenes->SwitchScene(package, false, -1.0f);
    if (view != nullptr)
        view->mCamera = nullptr;
}

void HierarchyPannel::DeletePackage(const std::string& package) {
    mScenes->SwitchScene(std::string(), false, -1.0f);
    mScenes->RemovePackageEntry(package);
    mOwner->mSelectedLayerName.clear();
    mOwner->mSelectedLayer = nullptr;
    mOwner->mSelectedPackageName.clear();
    if (SceneViewPannel* view = mOwner->GetSceneViewPannel())
        view->mCamera = nullptr;
}

void HierarchyPannel::DrawPackageRename() {
    // Set from the selection every frame, except while it is being typed into.
    if (!mPackageRenameActive)
        mPackageRename = mOwner->mSelectedPackageName;
    ImGui::TextUnformatted("Rename Scene: ");
    ImGui::SameLine();
    DrawnName::Field("##renamebox", mPackageRename);
    mPackageRenameActive = ImGui::IsItemActive();
    if (Input::KeyPressed(kEnter, -1) && mPackageRename != mOwner->mSelectedPackageName)
        RenamePackage();
    if (Input::KeyPressed(kEscape, -1) || !ImGui::IsWindowFocused()) {
        mPackageRename = mOwner->mSelectedPackageName;
        mPackageRenameActive = false;
    }
}

void HierarchyPannel::RenamePackage() {
    const std::string from = mOwner->mSelectedPackageName;
    const std::string to = mPackageRename;
    // The list is written by the rename itself; other content files that name the package are listed
    // and the rename waits for the answer.
    std::vector<std::string> files;
    const CodePackages* held = CodePackages::slot.Get();
    if (ContentName::IsPlain(from) && ContentName::IsPlain(to) && (held == nullptr || held->HeldBy(from).empty()))
        files = ContentReferrers(kContentRoot, from, ScenePackage::PackagePath(from), {ScenePackage::ListPath()});
    if (files.empty()) {
        Report report;
        if (MovePackage(from, to, report))
            mOwner->mSelectedPackageName = to;
        return;
    }
    const std::string text = "Rename the package \"" + ContentName::Shown(from) + "\" to \"" + ContentName::Shown(to) +
                             "\"?\n" + ReferrerLines(files, ContentName::Shown(from), kListedFiles);
    QWQuestionBox(kRenameCaption, text, {"Rename", "Cancel"}, [this, from, to](int answer) {
        Report report;
        if (answer == 0 && MovePackage(from, to, report) && mOwner->mSelectedPackageName == from)
            mOwner->mSelectedPackageName = to;
    });
}

bool HierarchyPannel::MovePackage(const std::string& from, const std::string& to, Report& report) {
    const std::string refused =
        "Package not renamed: \"" + ContentName::Shown(from) + "\" to \"" + ContentName::Shown(to) + "\": ";
    if (!ContentName::IsPlain(to))
        return report.Fail(refused + "only a plain file name is accepted");
    if (const CodePackages* held = CodePackages::slot.Get(); held != nullptr && !held->HeldBy(from).empty())
        return report.Fail(refused + "the game's code switches to \"" + ContentName::Shown(from) +
                           "\" by name: " + held->HeldBy(from));
    const std::vector<std::string>& packages = mScenes->ScenePackages();
    if (std::find(packages.begin(), packages.end(), from) == packages.end())
        return report.Fail(refused + "no package of the old name is listed");
    if (std::find(packages.begin(), packages.end(), to) != packages.end())
        return report.Fail(refused + "a package of the new name is already listed");
    const std::string oldFile = ScenePackage::PackagePath(from);
    const std::string newFile = ScenePackage::PackagePath(to);
    std::error_code ec;
    // The name itself: a link there, even one that names nothing, takes it.
    const fs::file_type type = fs::symlink_status(newFile, ec).type();
    if (type == fs::file_type::not_found)
        ec.clear();
    const bool taken = type != fs::file_type::not_found;
    if (ec || taken)
        return report.Fail(refused +
                           (ec ? "cannot check " + newFile + ": " + ec.message() : newFile + " already exists"));
    // The file under its new name, the old one gone and the list: one set, so a crash at any moment
    // leaves either the old name everywhere or the new one.
    std::vector<SaveFile::Change> set;
    if (Report unread; !SceneFiles::ReadWhole(oldFile, set.emplace_back().text, unread))
        return report.Fail(refused + "cannot copy " + oldFile + " to " + newFile + ": it cannot be read");
    set.back().path = newFile;
    set.push_back({oldFile, std::string(), true});
    mScenes->RenamePackageEntry(from, to);
    Report why;
    if (mScenes->Saving().PathChanges(set, why) && SaveFile::WriteSet(set, why))
        return true;
    mScenes->RenamePackageEntry(to, from);
    return report.Fail(refused + why.Text());
}

void HierarchyPannel::SaveAllLayers() { mOwner->SaveLayers(mScenes->GetSceneList()); }

void HierarchyPannel::TakePackageDrop(const std::string& file) {
    // No file is copied: the package is expected in the packages folder.
    std::string stem;
    if (DroppedStem(file, ".scene", kPackageFileText, "package", stem))
        mScenes->AddPackage(stem);
}
