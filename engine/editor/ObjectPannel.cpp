/*
 * Draws the object list of the selected layer, the components of the selected entity and the
 * archetype editor, and turns clicks, menu choices and drops into edits. DrawObjectList runs each
 * frame, puts the layer's store in mStore for the calls below it and shares the selection with the
 * rest of the editor through the host's mSelectedEntity, where 0 means none. Recorded edits hand
 * ChangeLog a redo and an undo that hold serials, handles and shared id cells instead of pointers
 * into a layer, so they can run after the layers were rebuilt. The archetype editor works on the
 * host's EditECS and compares texts to tell whether its entity is unsaved.
 */
#include "editor/ObjectPannel.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/ContentName.h"
#include "core/Input.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "ecs/Children.h"
#include "ecs/ECS.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "editor/ChangeLog.h"
#include "editor/ComponentViews.h"
#include "editor/DrawnName.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "editor/MapSpawned.h"
#include "editor/ObjectActions.h"
#include "editor/ObjectFile.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEnter = 257;
constexpr int kEscape = 256;
// Looked for anywhere in a type name to sort it under Behaviours, and cut out of the name for the
// menu label.
constexpr const char* kBehaviour = "Behaviour";
// The tag that takes an entity out of the list while Show Hidden is off.
constexpr const char* kHide = "Hide";

bool IsBehaviour(const std::string& type) { return type.find(kBehaviour) != std::string::npos; }

// Rows are identified by entity id instead of by name, so two entities of one name stay separate
// rows and a rename does not close an open one.
void* RowId(unsigned id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }

// Whether the component manager of that type holds the entity.
bool Holds(ECS& store, const std::string& type, unsigned id) {
    IComponentManager* manager = store.GetIComponentManager(type);
    return manager != nullptr && manager->Has(id);
}

// Run from the change log, possibly much later, so it asks for the current host at that moment
// instead of holding one. Without a host nothing happens.
void SelectInHost(unsigned id) {
    if (ImGuiPannel* host = CurrentPannelHost())
        ObjectActions::SetSelectedEntity(host->mSelectedEntity, id);
}

} // namespace

ObjectPannel::ObjectPannel(ImGuiPannel* host) : mHost(host) {}

// Finds the selected layer anew at each call. The host's pointer is compared with the listed
// layers and not followed, so it may be stale; when it is not among them, the first layer of the
// selected name takes its place, as after a rebuild. With two layers of one name the pointer
// decides.
Scene* ObjectPannel::SelectedLayer() {
    QWSceneManager* scenes = QWEngine::Instance().Get<QWSceneManager>();
    if (scenes == nullptr || mHost->mSelectedLayerName.empty())
        return nullptr;
    // The pointer is trusted only while it is in the list under the selected name.
    Scene* named = nullptr;
    for (Scene* layer : scenes->GetSceneList()) {
        if (layer == nullptr || layer->GetName() != mHost->mSelectedLayerName)
            continue;
        if (layer == mHost->mSelectedLayer)
            return layer;
        if (named == nullptr)
            named = layer;
    }
    return named;
}

void ObjectPannel::DrawObjectList() {
    // Cleared before the early returns, so that with a collapsed window or no layer DrawEntity and
    // DrawComponents find no store instead of the last frame's.
    mStore = nullptr;
    if (!ImGui::Begin("Object List")) {
        // ImGui wants End after Begin even when Begin returns false.
        ImGui::End();
        return;
    }
    Scene* layer = SelectedLayer();
    if (layer == nullptr || layer->GetECS() == nullptr) {
        ImGui::TextUnformatted("No Scene Selected");
        ImGui::End();
        return;
    }
    ECS& store = *layer->GetECS();
    mStore = &store;
    unsigned& selected = mHost->mSelectedEntity;
    // Done before anything is drawn, since the Components window further down reads this same
    // field through the host.
    if (selected != 0 && store.EManager().IsDestroyed(selected))
        selected = 0;

    // The ids are taken into a list of their own first: a row's menu can paste or add entities
    // while the loop runs.
    store.EManager().ListedIds(mIds);
    for (unsigned id : mIds)
        DrawEntity(id);

    ImGui::Separator();
    if (ImGui::Button("Create New Object"))
        CreateNewObject(store);
    ImGui::SameLine();
    ImGui::Checkbox("Show Hidden", &mShowHidden);
    if (const ImGuiPayload* payload = WindowDropTarget())
        TakeObjectDrop(store, PayloadName(*payload));
    ImGui::End();

    DrawComponentsWindow(store);
}

void ObjectPannel::DrawEntity(unsigned id) {
    if (mStore == nullptr)
        return;
    ECS& store = *mStore;
    EntityManager& entities = store.EManager();
    // An entity with an Owner is a child and appears under its parent through DrawChildren;
    // without this test it would be listed twice. The destroyed test also covers an entity that
    // went after the ids were collected.
    if (entities.IsDestroyed(id) || store.HasComponent<Owner>(id))
        return;
    const Tag* tag = ComponentViews::Find<Tag>(&store, id);
    if (tag != nullptr && tag->HasTag(kHide) && !mShowHidden)
        return;

    // The id is written first at the right edge, then the cursor goes back to the left of the same
    // line. The tree node has to be the last item drawn, because the click test and the context
    // menu below refer to the last item.
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() - 50.0f);
    ImGui::Text("ID:%u", id);
    ImGui::SameLine();
    ImGui::SetCursorPosX(0.0f);

    const std::string& stored = entities.NameOf(id);
    const char* name = stored.empty() ? "none" : stored.c_str();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (id == mHost->mSelectedEntity)
        flags |= ImGuiTreeNodeFlags_Selected;
    // The name is passed as an argument to "%s", so a percent sign in it is not read as a format.
    const bool open = ImGui::TreeNodeEx(RowId(id), flags, "%s", stored.empty() ? name : DrawnName::Of(stored));
    // A click on the arrow opens or closes the row and leaves the selection alone.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen())
        Select(id, "Select Object: ", name);

    // Only noted here and carried out at the end of the method, once the popup and the tree node
    // are closed and the children have been drawn from an entity that is still whole.
    bool deleteChosen = false;
    if (ImGui::BeginPopupContextItem()) {
        // The map spawns such an entity again at the next load: deleting it is not kept either.
        const bool spawned = MapSpawned::IsSpawned(store, id);
        if (ImGui::MenuItem("Delete Object", nullptr, false, !spawned) && !spawned)
            deleteChosen = true;
        if (ImGui::MenuItem("Copy"))
            Copy(store, id);
        if (ImGui::MenuItem("Paste"))
            Paste(store);
        // AddChild reads the Children component without testing for it, so the item is offered
        // only where there is one.
        if (store.HasComponent<Children>(id) && ImGui::MenuItem("Add Child", nullptr, false, !spawned) && !spawned)
            AddChild(store, id);
        if (ImGui::MenuItem("Hide"))
            Hide(store, id);
        if (ImGui::MenuItem("Save As Archetype"))
            SaveAsArchetype(store, id);
        ImGui::EndPopup();
    }
    if (open) {
        if (store.HasComponent<Children>(id))
            DrawChildren(store, id);
        ImGui::TreePop();
    }
    if (deleteChosen)
        DeleteEntity(store, id);
}

void ObjectPannel::DrawChildren(ECS& store, unsigned id) {
    // A copy of the list, because a deletion takes an id out of the entity's own list. The chosen
    // child is kept in `doomed` and deleted after the loop, when each opened row has been closed.
    mChildIds = store.GetComponent<Children>(id).ChildrenID();
    unsigned doomed = 0;
    for (unsigned child : mChildIds) {
        const std::string& stored = store.EManager().NameOf(child);
        const char* name = stored.empty() ? "none" : stored.c_str();
        const bool open = ImGui::TreeNodeEx(RowId(child), ImGuiTreeNodeFlags_OpenOnArrow, "%s",
                                            stored.empty() ? name : DrawnName::Of(stored));
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen())
            Select(child, "Select Entity", std::string());
        if (ImGui::BeginPopupContextItem()) {
            if (ImGui::MenuItem("Delete Object"))
                doomed = child;
            ImGui::EndPopup();
        }
        if (open)
            ImGui::TreePop();
    }
    if (doomed != 0)
        DeleteChild(store, doomed);
}

// Makes the selection itself undoable. Going from 3 to 7 records a redo that selects 7 and an undo
// that selects 3, so the previous id must be read before it is overwritten.
void ObjectPannel::Select(unsigned id, const char* labelStart, const std::string& name) {
    const unsigned previous = mHost->mSelectedEntity;
    std::function<void()> redo = [id] { SelectInHost(id); };
    ChangeLog::AddChange(
        redo, [previous] { SelectInHost(previous); }, labelStart + name);
    ObjectActions::SetSelectedEntity(mHost->mSelectedEntity, id);
}

void ObjectPannel::CreateNewObject(ECS& store) {
    const std::uint64_t serial = store.Serial();
    auto cell = std::make_shared<ObjectActions::IdCell>();
    ObjectActions::CreateNewObject(serial, cell);
    // The action has already run. A cell still at 0 means it made nothing, and then there is
    // nothing to record; the same test follows each action below that creates an entity.
    if (cell->id == 0)
        return;
    // Undo destroys the entity at once; the store hands its id out again first, so a redo brings it
    // back under the same id.
    ChangeLog::AddChange([serial, cell] { ObjectActions::CreateNewObject(serial, cell); },
                         [serial, cell] { ObjectActions::DestroyCreated(serial, cell); }, "Create Entity");
}

// Only the stem of the dropped path is used: "Trees/Oak.json" becomes "Oak", and the action looks
// that name up among the object files, wherever the dropped file lay.
void ObjectPannel::TakeObjectDrop(ECS& store, const std::string& file) {
    const fs::path path(file);
    if (path.extension() != ".json") {
        QWMessageBox("File Type", "The file type you submitted was not a .json object\nPlease try again");
        return;
    }
    const std::string stem = path.stem().string();
    const std::uint64_t serial = store.Serial();
    auto cell = std::make_shared<ObjectActions::IdCell>();
    ObjectActions::CreateFromFile(serial, stem, cell);
    if (cell->id == 0)
        return;
    ChangeLog::AddChange([serial, stem, cell] { ObjectActions::CreateFromFile(serial, stem, cell); },
                         [serial, cell] { ObjectActions::DestroyCreated(serial, cell); },
                         "Create Entity: " + store.EManager().NameOf(cell->id));
}

// Backup, cell and label are all taken while the entity still exists; the deletion runs last. Redo
// and undo share the cell: if entity 12 is deleted and restored as 15, the undo leaves 15 in the
// cell and the next redo deletes 15. The backup store is owned by the undo and lives as long as it
// does.
void ObjectPannel::DeleteEntity(ECS& store, unsigned id) {
    auto backup = std::make_shared<ECS>();
    const unsigned backupId = ObjectActions::Backup(*backup, store, id);
    auto cell = std::make_shared<ObjectActions::IdCell>();
    ObjectActions::Follow(*cell, store, id);
    const std::uint64_t serial = store.Serial();
    std::function<void()> redo = [serial, cell] { ObjectActions::DeleteEntityAction(serial, cell); };
    ChangeLog::AddChange(
        redo, [backupId, backup, serial, cell] { ObjectActions::RestoreEntityAction(backupId, backup, serial, cell); },
        "Delete Entity: " + store.EManager().NameOf(id));
    redo();
    mHost->mSelectedEntity = 0;
}

// Like DeleteEntity, with the parent's list kept in step. The parent is read from the child's
// Owner before the deletion and held as a handle, so that undo and redo find it by id and serial.
void ObjectPannel::DeleteChild(ECS& store, unsigned child) {
    const Owner* owner = ComponentViews::Find<Owner>(&store, child);
    const ComponentHandle parent(store, owner != nullptr ? owner->GetOwnerID() : 0, std::string());
    auto backup = std::make_shared<ECS>();
    const unsigned backupId = ObjectActions::Backup(*backup, store, child);
    auto cell = std::make_shared<ObjectActions::IdCell>();
    ObjectActions::Follow(*cell, store, child);
    const std::uint64_t serial = store.Serial();
    std::function<void()> redo = [serial, cell, parent] { ObjectActions::DeleteChildAction(serial, cell, parent); };
    ChangeLog::AddChange(
        redo,
        [backupId, backup, serial, parent, cell] {
            ObjectActions::RestoreChildAction(backupId, backup, serial, parent, cell);
        },
        "Delete Child");
    redo();
    mHost->mSelectedEntity = 0;
}

// Remembers which entity was chosen, not its values. Paste reads them when it runs, so edits made
// in between are in the copy, and an original that is gone by then gives no copy.
void ObjectPannel::Copy(ECS& store, unsigned id) {
    mCopied = ComponentHandle(store, id, std::string());
    mCopiedId = id;
}

void ObjectPannel::Paste(ECS& store) {
    if (mCopiedId == 0) {
        Log::Line() << "Paste: nothing has been copied";
        return;
    }
    const std::uint64_t serial = store.Serial();
    // A copy of the member for the recorded redo: a later Copy changes mCopied but not what this
    // entry pastes.
    const ComponentHandle source = mCopied;
    auto cell = std::make_shared<ObjectActions::IdCell>();
    ObjectActions::PasteCopy(source, serial, cell);
    if (cell->id == 0)
        return;
    ChangeLog::AddChange([source, serial, cell] { ObjectActions::PasteCopy(source, serial, cell); },
                         [serial, cell] { ObjectActions::DestroyCreated(serial, cell); },
                         "Paste: " + store.EManager().NameOf(cell->id));
}

// The link is kept on both sides: the child's Owner names the parent and the parent's Children
// lists the child. Changing one without the other would leave a child that is filtered from the
// list but drawn under nobody. The entity `id` must already have a Children component.
void ObjectPannel::AddChild(ECS& store, unsigned id) {
    const Entity child = QWEntityFactory::Create(&store, "newobject");
    store.EManager().Add(child.ID(), "newobject", Owner::TypeName());
    store.AddComponent<Owner>(child.ID()).OwnerID(id);
    store.GetComponent<Children>(id).UpdateChildren(child.ID());
}

// Switches the tag on or off, so choosing Hide a second time shows the entity again.
void ObjectPannel::Hide(ECS& store, unsigned id) {
    if (!store.HasComponent<Tag>(id)) {
        store.AddComponent<Tag>(id);
        // The component and the type list are separate records. Object files are written from the
        // list, so a Tag missing there would not be saved.
        store.EManager().Add(id, Tag::TypeName());
    }
    Tag& tag = store.GetComponent<Tag>(id);
    if (tag.HasTag(kHide))
        tag.RemoveTag(kHide);
    else
        tag.AddSecondaryTag(kHide);
}

// Takes one of three ways: a path that a link leads out of Data goes to AskReplaceLink, a path
// where nothing exists is written at once, and an existing file is replaced after a question.
void ObjectPannel::SaveAsArchetype(ECS& store, unsigned id) {
    const std::string name = store.EManager().NameOf(id);
    Report refused;
    if (!ContentName::Accept(name, "archetype name", "", refused))
        return;
    const std::string path = ObjectFile::PathOf(name);
    // The folder is tested apart from the file. A folder that leads elsewhere ends the save here,
    // while a link in place of the file itself can still be replaced on request.
    if (!ContentName::KeptInData(fs::path(path).parent_path().string(), "written", refused))
        return;
    // The answer to a question comes in a later call, when the layers may have been rebuilt, so
    // the callbacks hold this handle and not the store.
    const ComponentHandle entity(store, id, std::string());
    Report out;
    if (!ContentName::StaysInData(path, out)) {
        AskReplaceLink(entity, path);
        return;
    }
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is missing counts as
    // existing and is not taken for a free path.
    if (fs::symlink_status(path, error).type() == fs::file_type::not_found) {
        Report unsaved;
        ObjectFile::Write(store, id, path, nullptr, unsaved);
        return;
    }
    // Every entity made from the archetype takes its values from that file: replacing it is asked.
    QWQuestionBox(kReplaceCaption,
                  "The archetype " + path + " exists; every " + name +
                      " made from it takes its values from that file.\nReplace it with this entity as it is now?",
                  {"Replace", "Cancel"}, [entity, path, name](int answer) {
                      // The answer is the index of the button: 0 is Replace, 1 is Cancel.
                      if (answer != 0)
                          return;
                      ECS* live = ObjectActions::Live(entity, "Save As Archetype");
                      if (live == nullptr)
                          return;
                      Report unsaved;
                      const ObjectFile::Saved saved = ObjectFile::Replace(*live, entity.Entity(), path, name, unsaved);
                      // Only the two good outcomes are logged here; for a failure Replace has
                      // already put the line in the report.
                      if (saved == ObjectFile::Saved::Written)
                          Log::Line() << "Save As Archetype: replaced the archetype " << path;
                      else if (saved == ObjectFile::Saved::Unchanged)
                          Log::Line() << "Save As Archetype: " << path
                                      << " already holds this entity; it is left as it is";
                  });
}

void ObjectPannel::AskReplaceLink(const ComponentHandle& entity, const std::string& path) {
    // The file is a link out of Data: it is neither read nor written through; only the designer
    // replaces the link itself.
    QWQuestionBox(kReplaceCaption,
                  "The archetype " + path +
                      " is a link that leads out of Data; nothing is read or written there.\nReplace the link "
                      "with a file of this entity as it is now? What the link leads to stays as it is.",
                  {"Replace", "Cancel"}, [entity, path](int answer) {
                      if (answer != 0)
                          return;
                      ECS* live = ObjectActions::Live(entity, "Save As Archetype");
                      Report unsaved;
                      // The link is tested again because the file may have changed while the
                      // question stood open: WriteOverLink removes what is at the path and must
                      // find a link there.
                      if (live != nullptr && ContentName::IsLink(path) &&
                          ObjectFile::WriteOverLink(*live, entity.Entity(), path, unsaved))
                          Log::Line() << "Save As Archetype: replaced the link " << path << " with the archetype";
                  });
}

void ObjectPannel::DrawComponentsWindow(ECS& store) {
    ImGui::Begin("Components");
    const unsigned id = mHost->mSelectedEntity;
    if (id == 0) {
        ImGui::TextUnformatted("No Object Selected");
    } else {
        // The note is worked out when the entity or its store changes, not on each frame. Both are
        // compared because two stores can use the same id.
        if (id != mNotedEntity || &store != mNotedStore) {
            mNotedEntity = id;
            mNotedStore = &store;
            mSpawnedNote = MapSpawned::Note(store, id);
        }
        // An entity no save keeps takes no edit: its fields are shown, not edited.
        const bool readOnly = !mSpawnedNote.empty();
        if (readOnly) {
            ImGui::TextUnformatted(mSpawnedNote.c_str());
            ImGui::BeginDisabled();
        }
        DrawNameField(store, id);
        ImGui::Separator();
        DrawComponents(nullptr, std::string());
        // A removal or the name may have ended the selection.
        if (mHost->mSelectedEntity != 0)
            AddComponentButton(&store, mHost->mSelectedEntity);
        if (readOnly)
            ImGui::EndDisabled();
    }
    ImGui::End();
}

// Edits the name in mNameEdit, apart from the stored one, until Enter records the rename or Escape
// drops it. Typing "Oak" over "Tree" and pressing Enter records a redo to "Oak" and an undo to
// "Tree".
void ObjectPannel::DrawNameField(ECS& store, unsigned id) {
    mCurrentName = store.EManager().NameOf(id);
    const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    // The text is taken from the store again when the window has no focus or another entity is
    // shown. A half-typed name is thus dropped on leaving and is not carried over to the next
    // entity.
    if (!focused || id != mNamedEntity)
        mNameEdit = mCurrentName;
    mNamedEntity = id;

    ImGui::TextUnformatted("Object Name: ");
    ImGui::SameLine();
    DrawnName::Field("##name", mNameEdit);
    const bool editing = ImGui::IsItemActive();
    // An emptied field turns into "none", so Enter on it gives the entity that name and not an
    // empty one.
    if (focused && mNameEdit.empty())
        mNameEdit = "none";
    if (mNameEdit == mCurrentName)
        return;
    // The field lets go on either key, as it does on ImGui's own Enter and Escape; it would otherwise
    // write its text back over the name.
    if (Input::KeyPressed(kEnter)) {
        if (editing)
            ImGui::ClearActiveID();
        const ComponentHandle entity(store, id, std::string());
        // The texts are copied into the closures, since mNameEdit and mCurrentName are overwritten
        // as drawing goes on.
        std::function<void()> redo = [name = mNameEdit, entity] { ObjectActions::RenameEntityAction(name, entity); };
        ChangeLog::AddChange(
            redo, [name = mCurrentName, entity] { ObjectActions::RenameEntityAction(name, entity); },
            "Change Entity Name: " + mNameEdit);
        redo();
    } else if (Input::KeyPressed(kEscape)) {
        if (editing)
            ImGui::ClearActiveID();
        mNameEdit = mCurrentName;
    }
}

// With no store given, the list's current store and the host's selection are drawn and the name is
// ignored; with one given, the entity is looked up there by name.
void ObjectPannel::DrawComponents(ECS* ecs, const std::string& entityName) {
    ComponentViews* views = mHost->GetComponentViews();
    if (views == nullptr)
        return;
    if (ecs == nullptr) {
        if (mStore != nullptr)
            views->DrawComponents(mStore, mHost->mSelectedEntity);
        return;
    }
    views->DrawComponents(ecs, ecs->EManager().GetIDByName(entityName));
}

void ObjectPannel::AddComponentButton(ECS* store, unsigned id) {
    const float width = ImGui::GetWindowWidth();
    // An eighth of the width stays free on either side: in a window 400 wide the button starts at
    // 50 and is 300 wide.
    ImGui::SetCursorPosX(0.125f * width);
    if (ImGui::Button("Add Component", ImVec2(0.75f * width, 30.0f))) {
        // The names are fetched as the popup opens, not on each frame it is drawn.
        RefreshTypeNames();
        ImGui::OpenPopup("AddComponent");
    }
    if (ImGui::BeginPopup("AddComponent")) {
        AddComponentMenu(store, id);
        ImGui::EndPopup();
    }
}

// Fills two lists that share their indices: mBehaviourLabels[i] is the label of mTypeNames[i]. The
// names must therefore be sorted before the labels are made. Without a factory both lists end up
// empty.
void ObjectPannel::RefreshTypeNames() {
    QWComponentFactory* factory = QWEngine::Instance().Get<QWComponentFactory>();
    mTypeNames = factory != nullptr ? factory->GetNames() : std::vector<std::string>();
    std::sort(mTypeNames.begin(), mTypeNames.end());
    mBehaviourLabels.clear();
    for (const std::string& type : mTypeNames) {
        std::string label = type;
        const size_t at = label.find(kBehaviour);
        // Cuts the first occurrence wherever it stands: "PatrolBehaviour" and "BehaviourPatrol"
        // both become "Patrol". A name without the word keeps its full text.
        if (at != std::string::npos)
            label.erase(at, std::string_view(kBehaviour).size());
        mBehaviourLabels.push_back(std::move(label));
    }
}

void ObjectPannel::AddComponentMenu(ECS* ecs, unsigned id) {
    if (ecs == nullptr || id == 0)
        return;
    if (mTypeNames.empty())
        RefreshTypeNames();
    BehavioursMenu(id, ecs);
    // Types the entity already holds are left out, so the menu cannot add a second component of
    // one type.
    for (const std::string& type : mTypeNames)
        if (!IsBehaviour(type) && !Holds(*ecs, type, id))
            AddComponentItem(type, ecs, id);
}

void ObjectPannel::BehavioursMenu(unsigned id, ECS* ecs) {
    // EndMenu may be called only when BeginMenu returned true, hence the return here.
    if (ecs == nullptr || !ImGui::BeginMenu("Behaviours"))
        return;
    // The search text stays for the whole run.
    static ImGuiTextFilter filter;
    filter.Draw("##searchbarBehAdd");
    ImGui::Separator();
    for (size_t i = 0; i < mTypeNames.size(); ++i) {
        const std::string& type = mTypeNames[i];
        // The search runs over the full type name, not the shortened label. "BehaviourTree"
        // contains the word and so is kept out of the main list as well as this one: neither menu
        // offers it.
        if (!filter.PassFilter(type.c_str()) || !IsBehaviour(type) || type == "BehaviourTree" || Holds(*ecs, type, id))
            continue;
        if (ImGui::MenuItem(mBehaviourLabels[i].c_str())) {
            const ComponentHandle entity(*ecs, id, std::string());
            // Captured by value: `type` refers into mTypeNames, which RefreshTypeNames replaces
            // while the recorded change lives on.
            std::function<void()> redo = [entity, type] { ObjectActions::AddBehaviourAction(entity, type); };
            ChangeLog::AddChange(
                redo, [entity, type] { ObjectActions::RemoveComponentAction(entity, type); }, "Add Component: " + type);
            redo();
        }
    }
    ImGui::EndMenu();
}

void ObjectPannel::AddComponentItem(const std::string& type, ECS* ecs, unsigned id) {
    if (ecs == nullptr || !ImGui::MenuItem(type.c_str()))
        return;
    const ComponentHandle entity(*ecs, id, std::string());
    // Differs from the behaviour case in the action used: AddComponentAction also initialises the
    // new component. The undo is the same for both.
    std::function<void()> redo = [type, entity] { ObjectActions::AddComponentAction(type, entity); };
    ChangeLog::AddChange(
        redo, [entity, type] { ObjectActions::RemoveComponentAction(entity, type); }, "Add Component: " + type);
    redo();
}

void ObjectPannel::ArchetypeEditor() {
    ImGui::Begin(DrawnName::Of(mArchetypeTitle));
    if (const ImGuiPayload* payload = WindowDropTarget())
        TakeArchetypeDrop(PayloadName(*payload));
    ECS* edit = mHost->EditECS();
    const unsigned id = ArchetypeEntity();
    if (mArchetypeFile.empty()) {
        ImGui::TextUnformatted("Drop object file here");
    } else {
        // Save comes first, so that it shows however long the component list is.
        if (ImGui::Button("Save", ImVec2(100.0f, 25.0f)))
            SaveArchetype();
        if (edit != nullptr && id != 0) {
            ImGui::Separator();
            if (ComponentViews* views = mHost->GetComponentViews())
                views->DrawComponents(edit, id);
            ImGui::Separator();
            AddComponentButton(edit, id);
        }
    }
    ImGui::End();
    // Runs after the widgets were drawn, so an edit made in this frame is already in the entity
    // when it is looked at.
    MarkUnsavedArchetype();
}

void ObjectPannel::MarkUnsavedArchetype() {
    // Looked at again only when something may have changed it: a held widget, or the change log.
    const std::deque<ChangeLogEntry>& undo = ChangeLog::UndoStack();
    const std::deque<ChangeLogEntry>& redo = ChangeLog::RedoStack();
    // Packs both sizes into one number. Were the limit 100, 3 undo and 2 redo entries would give 3
    // * 101 + 2 = 305, and 2 and 3 would give 205, so moving an entry between the stacks shows.
    const size_t changes = undo.size() * (ChangeLog::kMaxChanges + 1) + redo.size();
    // The sizes can stay equal although the newest entry is another one; its address tells them
    // apart. It is compared and not followed, so the entry may be long gone.
    const void* newest = undo.empty() ? nullptr : &undo.back();
    if (!ImGui::IsAnyItemActive() && changes == mMarkedChanges && newest == mMarkedNewest && !mMarkStale)
        return;
    mMarkedChanges = changes;
    mMarkedNewest = newest;
    mMarkStale = false;
    // This writes the whole entity out as text to compare it, which is why the test above avoids
    // it on idle frames.
    const bool unsaved = !UnsavedArchetype().empty();
    if (unsaved == mArchetypeUnsaved)
        return;
    mArchetypeUnsaved = unsaved;
    SetArchetypeTitle();
}

void ObjectPannel::SetArchetypeTitle() {
    // ImGui takes the window's identity from the part after "###", so the file name and the star
    // can change while it remains the same window with its place and size.
    mArchetypeTitle = "Archetype Editor - " + mArchetypeFile + (mArchetypeUnsaved ? " *" : "") + "###Arch";
}

void ObjectPannel::TakeArchetypeDrop(const std::string& file) {
    const fs::path path(file);
    if (path.extension() != ".json") {
        QWMessageBox("File Type", "The file type you submitted was not a .json\nPlease try again");
        return;
    }
    // The extension stays on here, unlike in TakeObjectDrop: mArchetypeFile holds "Oak.json", and
    // paths are made by putting the folder in front of it.
    const std::string name = path.filename().string();
    Report report;
    if (!ContentName::Accept(name, "object file", "", report))
        return;
    mArchetypeFile = name;
    mArchetypeUnsaved = false;
    mMarkStale = true;
    SetArchetypeTitle();
    // Stays false through each early return below, so the file's name is shown although no entity
    // was loaded from it.
    mArchetypeLoaded = false;
    ECS* edit = mHost->EditECS();
    rapidjson::Document doc;
    const std::string filePath = Entity::ObjectsFolder() + name;
    if (edit == nullptr || !ObjectFile::Read(filePath, doc, report))
        return;
    if (!doc.IsObject() || !doc.HasMember("components")) {
        Log::Line() << "Archetype Editor: " << filePath << " has no \"components\"";
        return;
    }
    // The previous entity goes with all its components: the next one may get its id.
    if (mArchetypeEntity != 0 && ObjectActions::Live(mArchetypeHandle, "Archetype Editor") != nullptr)
        edit->DestroyEntity(mArchetypeEntity);
    // The editor's store belongs to no layer, so it cannot make the children the file lists: the
    // file's Children element is kept as it was read and saved back unchanged.
    mKeptChildren.SetNull();
    if (doc["components"].IsArray())
        for (const auto& component : doc["components"].GetArray())
            if (JsonHelper::GetString(component, "type") == "Children" && JsonHelper::IsArray(component, "children"))
                mKeptChildren.CopyFrom(component, mKeptChildren.GetAllocator());
    mArchetypeEntity = ObjectFile::ReadEntity(*edit, path.stem().string(), doc["components"]);
    mArchetypeHandle = ComponentHandle(*edit, mArchetypeEntity, std::string());
    mArchetypeLoaded = true;
    mArchetypeRead.Swap(doc);
    mArchetypeBase.SetNull();
    // Composed right after loading, before any edit, so that WriteEdit can later tell an edit from
    // a value the file merely leaves unsaid.
    ObjectFile::Compose(*edit, mArchetypeEntity, filePath, mArchetypeBase, KeptChildren(*edit), report);
    // The entity's own text is the mark for "saved", not the file's: a file laid out differently
    // does not count as changed.
    mArchetypeSaved = ArchetypeText();
}

// The kept element is used only while the entity still has a Children component; removing that in
// the editor removes it from the saved file too. The pointer leads to a member and holds until the
// next file is dropped.
const rapidjson::Value* ObjectPannel::KeptChildren(ECS& edit) const {
    const bool keep = !mKeptChildren.IsNull() && edit.HasComponent<Children>(mArchetypeEntity);
    return keep ? &mKeptChildren : nullptr;
}

std::string ObjectPannel::ArchetypeText() {
    ECS* edit = mHost->EditECS();
    const unsigned id = ArchetypeEntity();
    std::string text;
    Report reason;
    // With no entity the text is empty, which UnsavedArchetype has already ruled out by testing
    // the id first.
    if (edit == nullptr || id == 0 || !edit->EManager().EntityExists(id))
        return text;
    ObjectFile::Text(*edit, id, KeptChildren(*edit), text, reason);
    return text;
}

// Gives the path of the file with unsaved edits, or an empty string when there are none. As texts
// are compared, an edit that was undone no longer counts as unsaved.
std::string ObjectPannel::UnsavedArchetype() {
    if (ArchetypeEntity() == 0 || ArchetypeText() == mArchetypeSaved)
        return std::string();
    return Entity::ObjectsFolder() + mArchetypeFile;
}

bool ObjectPannel::SaveArchetype() {
    ECS* edit = mHost->EditECS();
    const unsigned id = ArchetypeEntity();
    if (edit == nullptr || id == 0) {
        const std::string line = "Archetype Editor: " + mArchetypeFile + " did not load; nothing saved";
        mHost->ConsoleLine(line);
        return false;
    }
    const std::string path = Entity::ObjectsFolder() + mArchetypeFile;
    Report unsaved;
    // On a write mArchetypeRead and mArchetypeBase become what was saved, so the next save is
    // measured from this one. On failure mArchetypeSaved is left alone as well and the edit still
    // counts as unsaved.
    const ObjectFile::Saved saved =
        ObjectFile::WriteEdit(*edit, id, path, mArchetypeRead, mArchetypeBase, KeptChildren(*edit), unsaved);
    if (saved == ObjectFile::Saved::Failed) {
        mHost->ConsoleLine("Archetype Editor: " + path + " was not saved");
        return false;
    }
    // Nothing to write is a success: the file already means what the entity does.
    if (saved == ObjectFile::Saved::Unchanged)
        Log::Line() << "Archetype Editor: " << mArchetypeFile << " has no change; the file is left as it is";
    mArchetypeSaved = ArchetypeText();
    // Saving touches neither the change log nor a held widget, so the star would stay in the title
    // without this.
    mMarkStale = true;
    return true;
}
