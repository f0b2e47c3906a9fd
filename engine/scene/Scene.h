#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include "core/SaveFile.h"
#include "ecs/QWComponentFactory.h"
#include "ecs/StoreOwner.h"

class ECS;
class ECSArchetype;

// One layer of a scene package: a live store, an archetype store, two flags and a name, which is also
// the base name of the layer file "./Data/Scenes/Layers/" + name + ".qws". Each entity is written as
// its archetype plus the components in which it differs from it.
class Scene final : public StoreOwner {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void AddName(const std::string& name) { mName = name; }
    const std::string& GetName() const { return mName; }
    ECS* GetECS() const { return mECS; }
    ECSArchetype* GetArchetypeECS() const { return mArchetypeECS; }
    ECS* LiveStore() const override { return mECS; }
    ECSArchetype* ArchetypeStore() const override { return mArchetypeECS; }
    // The layer that owns `store`; null for none, or for a store of no layer.
    static Scene* Of(const ECS* store);

    // Writes the layer file (the temporary play copy when `temp`). False on failure, with its line
    // written and kept in `report`, and the old file left as it was. A layer whose file did not load
    // is never written over it.
    bool SceneSerialize(bool temp, Report& report);
    // The layer file's text built for one save, so that the check against the file and the write
    // use the same build.
    struct SaveText {
        bool tried = false;
        bool built = false;
        rapidjson::StringBuffer buffer;
        Report reason;
    };
    // Builds the layer file's text into `text` the first time; later calls give what that build gave.
    bool BuildOnce(SaveText& text);
    // The layer file's new text as a change of a save set (see SaveFile::WriteSet), with the same
    // checks and lines as SceneSerialize; false, with nothing added, when the layer may not be saved.
    // The text comes from `text` when given (built there when it was not yet), else it is built anew.
    bool SaveChange(std::vector<SaveFile::Change>& set, Report& report, SaveText* text = nullptr);
    // Names the layer and reads its file (or its temporary copy, which is deleted afterwards). False
    // when the file was not read whole; each line written about it is kept in `report`.
    bool SceneDeserialize(const std::string& name, bool temp, Report& report);
    // The layer file's text as a save would write it; false, with the reason, when it cannot be built.
    bool WriteText(std::string& text, Report& report);
    // Names the layer and reads its entities from a layer file's text; `source` names it in the lines
    // about what was skipped, each also kept in `report`. False when the text is not a layer or an
    // entry was skipped (the layer then counts as not loaded).
    bool ReadText(const std::string& name, const std::string& text, const std::string& source, Report& report);

    // False when the layer's file exists but did not load (unreadable, not JSON, no "list" array, or an
    // entry that is not an entity object): saving it would write over what could not be read.
    bool Loaded() const { return mLoaded; }
    // The name the layer's file was read or last saved under; after a rename the save moves that
    // file (SaveChange removes it in the same set).
    const std::string& FileName() const { return mFileName; }
    // The layer's file now holds `text`, written by a save.
    void Written(std::string_view text) {
        mFileName = mName;
        mDiskText.assign(text);
        mSavedText.assign(text);
    }
    void SetFileName(std::string name) { mFileName = std::move(name); }
    void SetLoaded(bool loaded) { mLoaded = loaded; }
    // For a layer that did not load, its text as read (what it held before any edit); edits to it
    // cannot be saved, and this is what shows them.
    const std::string& RefusedText() const { return mRefusedText; }
    void SetRefusedText(std::string text) { mRefusedText = std::move(text); }

    // What a save wrote, or would have written, when the layer was last read or saved: an edit is what
    // makes the layer's text differ from it. Empty when not known.
    const std::string& SavedText() const { return mSavedText; }
    void SetSavedText(std::string text) { mSavedText = std::move(text); }
    // Whether the layer holds edits that its file does not: renamed, or its text differs from the
    // saved text (from the file, while that is not known). The text is built into `text` when given
    // (unless it was already), as BuildOnce does.
    bool Edited(SaveText* text = nullptr);
    // The file's text as the layer last read or wrote it; empty when not known.
    const std::string& DiskText() const { return mDiskText; }
    void SetDiskText(std::string text) { mDiskText = std::move(text); }
    // Whether something else changed the layer's file since the layer read or wrote it (false while
    // that text is not known, and when the file is gone).
    bool ChangedOnDisk() const;
    // Takes the file as it is now for what the layer read: the next save writes over it.
    void AcceptDiskText();

    // Builds one entity of `ecs` from an entity object ("name", "archetype", "components"); returns its id.
    // `source` names the file it came from in the lines about what was skipped.
    static unsigned ReadObject(rapidjson::Value& object, ECS* ecs, ECSArchetype* archetypes, std::string defaultName,
                               std::string_view source = {});
    // Writes the entity's components of the given types, each left out where it equals the archetype's.
    // Opens and closes no array of its own.
    static void WriteComponents(Writer* writer, PrettyWriter& json, unsigned entity,
                                const std::vector<std::string>& componentTypes, unsigned archetypeEntity);

    // Whether the layer file leaves the entity out (tagged "NoSave": the entities a tile map spawns
    // are made again by every read of the map), so that no save keeps an edit to it.
    static bool LeftOutOfFile(ECS& ecs, unsigned id);

    static std::string LayerPath(const std::string& name, bool temp);
    // Whether a layer may have this name: plain, and its longest file name (the play-time copy's,
    // extension included) fits the file system's limit. One line in `report` for a name refused;
    // `file` (when not empty) says where it was read.
    static bool AcceptName(const std::string& name, std::string_view file, Report& report);

    bool mActive = false;
    bool mMainGame = false;

private:
    bool BuildText(rapidjson::StringBuffer& buffer, Report& report);

    ECS* mECS = nullptr;
    ECSArchetype* mArchetypeECS = nullptr;
    std::string mName;
    std::string mFileName;
    bool mLoaded = true;
    std::string mRefusedText;
    std::string mSavedText;
    std::string mDiskText;
};
