#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "editor/ComponentHandle.h"

class ECS;
class ImGuiPannel;
class Scene;

// The "Object List" (the selected layer's entities: select, create, copy and paste, hide, add
// children, delete, save as archetype, take dropped object files), the "Components" window (the
// selected entity's name and components, adding and removing components) and the archetype editor
// (one object file of "Data/Objects" read into the editor's own store, edited and saved back). Entity
// and component changes go to the undo history through ObjectActions.
class ObjectPannel {
public:
    // The question "Save As Archetype" asks before it replaces an archetype file.
    static constexpr const char* kReplaceCaption = "Replace Archetype";

    explicit ObjectPannel(ImGuiPannel* host);
    ObjectPannel(const ObjectPannel&) = delete;
    ObjectPannel& operator=(const ObjectPannel&) = delete;

    // "Object List", then "Components" (only while the list is drawn and a layer is selected).
    void DrawObjectList();
    // One row of the list with its context menu and its children.
    void DrawEntity(unsigned id);
    // The components of the selected entity (null store), or of the entity of that name in `ecs`.
    void DrawComponents(ECS* ecs, const std::string& entityName);
    // The contents of the "AddComponent" popup: the "Behaviours" submenu, then every registered type
    // the entity lacks whose name holds no "Behaviour", sorted.
    void AddComponentMenu(ECS* ecs, unsigned id);
    void BehavioursMenu(unsigned id, ECS* ecs);
    void AddComponentItem(const std::string& type, ECS* ecs, unsigned id);
    // The "Archetype Editor" window.
    void ArchetypeEditor();

    const std::string& ArchetypeFile() const { return mArchetypeFile; }
    // The archetype editor's window title: the file's name, then " *" while it has unsaved changes.
    const std::string& ArchetypeTitle() const { return mArchetypeTitle; }
    // The file of the archetype editor when its entity differs from what was last read or saved;
    // empty otherwise.
    std::string UnsavedArchetype();
    // Reads a dropped object file (a name in "Data/Objects") into the archetype editor.
    void TakeArchetypeDrop(const std::string& file);
    // The archetype editor's "Save". False (with a line in the console) when nothing was written.
    bool SaveArchetype();
    // The entity the archetype editor shows in the editor's store; 0 when none.
    unsigned ArchetypeEntity() const { return mArchetypeLoaded ? mArchetypeEntity : 0; }

    // The line the "Components" window shows over an entity that no layer file holds (its fields are
    // then read-only); empty while the selected entity is saved with its layer.
    const std::string& SpawnedNote() const { return mSpawnedNote; }

    std::string mCurrentName;
    std::string mNameEdit;
    bool mShowHidden = false;

private:
    // The selected layer while it is in the scene list; null otherwise.
    Scene* SelectedLayer();
    void DrawComponentsWindow(ECS& store);
    void DrawNameField(ECS& store, unsigned id);
    void AddComponentButton(ECS* store, unsigned id);
    void DrawChildren(ECS& store, unsigned id);
    void Select(unsigned id, const char* labelStart, const std::string& name);

    void CreateNewObject(ECS& store);
    void TakeObjectDrop(ECS& store, const std::string& file);
    void DeleteEntity(ECS& store, unsigned id);
    void DeleteChild(ECS& store, unsigned child);
    void Copy(ECS& store, unsigned id);
    void Paste(ECS& store);
    void AddChild(ECS& store, unsigned id);
    void Hide(ECS& store, unsigned id);
    void SaveAsArchetype(ECS& store, unsigned id);
    // Asks before an archetype file that is a link out of Data is replaced by a file.
    static void AskReplaceLink(const ComponentHandle& entity, const std::string& path);

    // Marks the archetype editor's title (" *" after the file name) while its entity is unsaved.
    void MarkUnsavedArchetype();
    void SetArchetypeTitle();
    // The text the archetype editor's entity would be saved as; empty when it cannot be made.
    std::string ArchetypeText();
    // The file's Children element when the archetype still has a Children component, else null.
    const rapidjson::Value* KeptChildren(ECS& edit) const;
    // The registered type names, sorted, and the labels of the behaviours; refreshed when a popup opens.
    void RefreshTypeNames();

    ImGuiPannel* mHost;
    // The store of the selected layer in this frame.
    ECS* mStore = nullptr;
    // The entity "Copy" remembered: store, id and serial (id 0 when none).
    ComponentHandle mCopied;
    unsigned mCopiedId = 0;
    std::string mArchetypeFile;
    std::string mArchetypeTitle = "Archetype Editor###Arch";
    unsigned mArchetypeEntity = 0;
    ComponentHandle mArchetypeHandle;
    // The Children element of the archetype's file (null when it has none), written back by "Save".
    rapidjson::Document mKeptChildren;
    // The archetype's file as read, and what the editor wrote for it right after reading: "Save"
    // writes only what changed since, into the file's own words.
    rapidjson::Document mArchetypeRead;
    rapidjson::Document mArchetypeBase;
    bool mArchetypeLoaded = false;
    // The archetype's text as last read or saved: an edit is what makes the entity's text differ.
    std::string mArchetypeSaved;
    // Whether the title carries the unsaved mark, and what the mark was last worked out from.
    bool mArchetypeUnsaved = false;
    bool mMarkStale = true;
    size_t mMarkedChanges = 0;
    const void* mMarkedNewest = nullptr;
    // The entity and store the spawned note was worked out for.
    unsigned mNotedEntity = 0;
    const ECS* mNotedStore = nullptr;
    std::string mSpawnedNote;
    // The selection the name field was last filled for.
    unsigned mNamedEntity = 0;
    std::vector<std::string> mTypeNames;
    std::vector<std::string> mBehaviourLabels;
    // Reused between frames so that drawing the list allocates nothing.
    std::vector<unsigned> mIds;
    std::vector<unsigned> mChildIds;
};
