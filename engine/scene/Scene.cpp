/*
 * Turns one layer's entities into JSON text and back, and guards its file against losing data.
 * Reading goes from SceneDeserialize through ReadText to ReadObject, which fills mECS with help
 * from the archetype store; writing goes through BuildText, whose result SaveChange turns into
 * file changes. Two remembered texts answer different questions: mSavedText, in the layout
 * BuildText writes, shows edits made here, while mDiskText, the file as read, shows changes made
 * outside. mLoaded ties both directions together: a layer that did not read whole is refused by
 * SaveChange, so its file is not overwritten.
 */
#include "scene/Scene.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "graphics/QWCameraController.h"
#include "scene/SceneEditorHooks.h"
#include "scene/SceneFiles.h"

// Both stores point back to this layer, which is what lets Of find the Scene from a store.
Scene::Scene() : mECS(new ECS()), mArchetypeECS(new ECSArchetype()) {
    mECS->SetParent(this);
    mArchetypeECS->SetParent(this);
}

// The cast gives null when the store has no parent layer or its parent is not a Scene.
Scene* Scene::Of(const ECS* store) { return store != nullptr ? dynamic_cast<Scene*>(store->ParentLayer()) : nullptr; }

// The camera controller is shut down before the stores are freed, and for every deleted layer;
// QWSceneManager::BuildLayers sets the cameras up again.
Scene::~Scene() {
    // Each store frees its own managers.
    // The controller's own Shutdown, not the module pass of whatever wraps it.
    if (auto* cameras = QWEngine::Instance().Get<QWCameraController>())
        cameras->QWCameraController::Shutdown();
    delete mECS;
    delete mArchetypeECS;
}

// The path is relative to the working directory. "Cave" gives Cave.qws, or tempCave.qws for the
// play copy, both in the same folder.
std::string Scene::LayerPath(const std::string& name, bool temp) {
    return std::string("./Data/Scenes/Layers/") + (temp ? "temp" : "") + name + ".qws";
}

// The temp file name is tested because it is the longer one: a name of 10 characters is checked as
// 18, with "temp" and ".qws". A name that fits there also fits as the layer's own file.
bool Scene::AcceptName(const std::string& name, std::string_view file, Report& report) {
    return ContentName::AcceptFile(name, std::filesystem::path(LayerPath(name, true)).filename().string(), "layer name",
                                   file, report);
}

namespace {

bool HasTagged(ECS& ecs, unsigned id, std::string_view tag) {
    Tag* found = ecs.FindComponentManager<Tag>() ? ecs.FindComponentManager<Tag>()->Find(id) : nullptr;
    return found != nullptr && found->HasTag(tag);
}

bool HasTilemap(ECS& ecs, unsigned id) {
    IComponentManager* tilemaps = ecs.GetIComponentManager("Tilemap");
    return tilemaps != nullptr && tilemaps->Has(id);
}

// Whether the entity has any component to write (one that its archetype does not hold as it is).
bool WritesComponents(Writer* writer, unsigned id, const std::vector<std::string>& types, unsigned archetypeEntity) {
    // A trial run into a throwaway buffer, using the same WriteComponents as the real save so that
    // the two cannot disagree.
    rapidjson::StringBuffer probe;
    PrettyWriter json(probe);
    json.StartArray();
    Scene::WriteComponents(writer, json, id, types, archetypeEntity);
    json.EndArray();
    // An empty array is written as "[]", two characters, so anything longer means at least one
    // component was written.
    return probe.GetSize() > 2;
}

} // namespace

// "NoSave" leaves out the whole entity; "NoSaveComponents", tested in BuildText, leaves out only
// its component list.
bool Scene::LeftOutOfFile(ECS& ecs, unsigned id) { return HasTagged(ecs, id, "NoSave"); }

// On failure the buffer may hold part of the text, so it must not be used unless this returns
// true.
bool Scene::BuildText(rapidjson::StringBuffer& buffer, Report& report) {
    // Entities in ascending id order, so that a file saved twice reads the same.
    const EntityManager::ComponentTable table = mECS->EManager().ID();
    std::vector<unsigned> ids;
    ids.reserve(table.size());
    for (const auto& entry : table)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    const EntityManager::ArchetypeTable archetypeNames = mECS->EManager().eArchetype();

    PrettyWriter json(buffer);
    try {
        json.StartObject();
        json.Key("list");
        json.StartArray();
        for (unsigned id : ids) {
            if (LeftOutOfFile(*mECS, id))
                continue;
            auto named = archetypeNames.find(id);
            const std::string archetype = named != archetypeNames.end() ? named->second : std::string();
            const unsigned archetypeEntity =
                mArchetypeECS->HasArchetype(archetype) ? mArchetypeECS->TemplateId(archetype) : 0;
            // Like the "NoSave" test, this comes before StartObject, so a skipped entity leaves no
            // opened object behind in the JSON.
            if (mECS->HasComponent<Owner>(id))
                continue;
            json.StartObject();
            json.Key("name");
            // The length is passed along, so a name with a null character inside is written whole.
            const std::string& name = mECS->EManager().GetNameByID(id);
            json.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
            // The archetype the entity was read with stays, also while its object file is missing or
            // broken: the entity is written with its own components and finds its archetype again
            // once the file is mended.
            if (!archetype.empty()) {
                json.Key("archetype");
                json.String(archetype.data(), static_cast<rapidjson::SizeType>(archetype.size()));
            }
            Writer writer{mECS, mArchetypeECS};
            // A map entity that adds nothing to its archetype is written without "components", as
            // layers have always held it.
            if (!HasTagged(*mECS, id, "NoSaveComponents") &&
                (!HasTilemap(*mECS, id) || WritesComponents(&writer, id, table.at(id), archetypeEntity))) {
                // An entity without a tilemap gets this key even when the list comes out empty;
                // ReadObject needs the empty list to keep such an entity.
                json.Key("components");
                json.StartArray();
                WriteComponents(&writer, json, id, table.at(id), archetypeEntity);
                json.EndArray();
            }
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    } catch (const std::exception& error) {
        return report.Keep(error.what());
    }
    if (!json.IsComplete())
        return report.Keep("the text is not complete");
    SaveFile::EndLine(buffer);
    return true;
}

bool Scene::WriteText(std::string& text, Report& report) {
    rapidjson::StringBuffer buffer;
    if (!BuildText(buffer, report))
        return false;
    text.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

// A failed attempt is remembered too, so Edited and SaveChange can share one SaveText and build
// only once. The text is a snapshot: after a further edit a fresh SaveText is needed.
bool Scene::BuildOnce(SaveText& text) {
    if (!text.tried) {
        text.tried = true;
        text.built = BuildText(text.buffer, text.reason);
    }
    return text.built;
}

// A real save goes through SaveChange and is refused when the file changed outside. The temp copy
// goes to its own path, so neither that check nor a loaded layer is required.
bool Scene::SceneSerialize(bool temp, Report& report) {
    if (!temp) {
        std::vector<SaveFile::Change> set;
        if (!SaveChange(set, report))
            return false;
        Report written;
        if (ChangedOnDisk())
            return report.Fail("Layer not saved: " + LayerPath(mName, false) +
                               " changed on disk since the editor read it; the file is left as it is");
        if (!SaveFile::WriteSet(set, written))
            return report.Fail("Layer not saved: could not write " + LayerPath(mName, false) + ": " + written.Text());
        // The set began empty and SaveChange adds the layer's own file before the removal of an
        // old one, so the front entry is this layer's text.
        Written(set.front().text);
        return true;
    }
    if (!ContentName::IsPlain(mName))
        return report.Fail("Layer not saved: invalid layer name \"" + ContentName::Shown(mName) + "\"");
    const std::string path = LayerPath(mName, temp);
    if (!mLoaded && !temp)
        return report.Fail("Layer not saved: " + path + " did not load; the file is left as it is");
    rapidjson::StringBuffer buffer;
    Report reason;
    if (!BuildText(buffer, reason))
        return report.Fail("Layer not saved: " + path + ": " + reason.Text());
    Report written;
    if (!SaveFile::WriteJson(path, buffer, true, written))
        return report.Fail("Layer not saved: could not write " + path + ": " + written.Text());
    return true;
}

// Nothing is written here: the changes are only added to `set`, which lets a caller gather several
// files and write them together.
bool Scene::SaveChange(std::vector<SaveFile::Change>& set, Report& report, SaveText* text) {
    if (!ContentName::IsPlain(mName))
        return report.Fail("Layer not saved: invalid layer name \"" + ContentName::Shown(mName) + "\"");
    const std::string path = LayerPath(mName, false);
    if (!mLoaded)
        return report.Fail("Layer not saved: " + path + " did not load; the file is left as it is");
    SaveText own;
    SaveText& built = text != nullptr ? *text : own;
    if (!BuildOnce(built))
        return report.Fail("Layer not saved: " + path + ": " + built.reason.Text());
    Report written;
    if (!SaveFile::JsonChange(path, built.buffer, true, set, written))
        return report.Fail("Layer not saved: " + path + ": " + written.Text());
    // Renamed since its file was written: the old file goes in the same set.
    std::error_code ec;
    // symlink_status does not follow links, so a link under the old name is left alone. With the
    // error code, a missing file is simply no regular file and nothing throws.
    if (mFileName != mName && ContentName::IsPlain(mFileName) &&
        std::filesystem::is_regular_file(std::filesystem::symlink_status(LayerPath(mFileName, false), ec)))
        set.push_back(SaveFile::Change{LayerPath(mFileName, false), std::string(), true});
    return true;
}

// Doubt counts as an edit: a renamed layer, a text that cannot be built and an unreadable file all
// give true. The file is compared only while there is no saved text.
bool Scene::Edited(SaveText* text) {
    if (mFileName != mName)
        return true;
    SaveText own;
    SaveText& built = text != nullptr ? *text : own;
    if (!BuildOnce(built))
        return true;
    const std::string_view now(built.buffer.GetString(), built.buffer.GetSize());
    if (!mSavedText.empty())
        return now != mSavedText;
    std::string onDisk;
    Report unread;
    return !SceneFiles::ReadWhole(LayerPath(mName, false), onDisk, unread) || onDisk != now;
}

// Without a remembered text there is nothing to compare, and after a rename the file under the new
// name is not the one that was read; both give false.
bool Scene::ChangedOnDisk() const {
    if (mDiskText.empty() || mFileName != mName)
        return false;
    // A file taken away holds nothing a save could lose.
    std::string onDisk;
    Report unread;
    return SceneFiles::ReadWhole(LayerPath(mName, false), onDisk, unread) && onDisk != mDiskText;
}

// Takes the file as it is now for the new mark, so ChangedOnDisk stays false until the file
// changes again. An unreadable file empties the mark, which turns that check off.
void Scene::AcceptDiskText() {
    std::string onDisk;
    Report unread;
    mDiskText = SceneFiles::ReadWhole(LayerPath(mName, false), onDisk, unread) ? std::move(onDisk) : std::string();
}

bool Scene::SceneDeserialize(const std::string& name, bool temp, Report& report) {
    mName = name;
    mFileName = name;
    if (!ContentName::IsPlain(name))
        return report.Fail("Layer not read: invalid layer name \"" + ContentName::Shown(name) + "\"");
    if (Report refused; !AcceptName(name, {}, refused)) // its own line: the name does not fit a file name
        return report.Keep("Layer not read: \"" + ContentName::Shown(name) + "\" does not fit a file name");
    const std::string path = LayerPath(name, temp);
    std::string text;
    if (Report why; !SceneFiles::ReadWhole(path, text, why)) {
        // A missing file is not a new empty layer: a save would write an empty list in its place.
        mLoaded = temp;
        return report.Fail("Layer not read: " + why.Text());
    }
    const bool whole = ReadText(name, text, path, report);
    // Moved only after ReadText has used the text, and kept even when parsing failed. A temp read
    // sets no mark, since its text is not that of the layer's own file.
    if (!temp)
        mDiskText = std::move(text);
    // The play copy is used once, whether or not it parsed.
    if (temp) {
        std::remove(path.c_str());
        mLoaded = true;
    }
    return whole;
}

// Entities are added to what the stores already hold; nothing is cleared. mLoaded stays false
// until the whole list is read, and one entry that is not an object keeps it false, which blocks a
// later save.
bool Scene::ReadText(const std::string& name, const std::string& text, const std::string& source, Report& report) {
    mName = name;
    mLoaded = false;
    rapidjson::Document doc;
    if (Report why; !JsonHelper::ParseText(doc, text, why))
        return report.Fail("Unable to parse " + source + ": " + why.Text());
    rapidjson::Value* list = nullptr;
    if (doc.IsObject()) {
        auto found = doc.FindMember("list");
        if (found != doc.MemberEnd() && found->value.IsArray())
            list = &found->value;
    }
    if (list == nullptr)
        return report.Fail("Layer not read: " + source + " has no \"list\" array");
    bool whole = true;
    for (auto& element : list->GetArray()) {
        if (!element.IsObject())
            whole = report.Fail("Layer " + source + ": skipped an entry that is not an object");
        ReadObject(element, mECS, mArchetypeECS, "None", source);
    }
    mLoaded = whole;
    return whole;
}

// The archetype is read before "components", so the entity's own values come on top of what the
// archetype gave. The id is returned even when nothing was recorded under it; 0 means there was no
// store.
unsigned Scene::ReadObject(rapidjson::Value& object, ECS* ecs, ECSArchetype* archetypes, std::string defaultName,
                           std::string_view source) {
    if (ecs == nullptr)
        return 0;
    std::string name = JsonHelper::IsString(object, "name") ? JsonHelper::GetString(object, "name") : defaultName;
    const unsigned id = ecs->EManager().Create();
    Entity entity(id, std::move(name), ecs);
    if (JsonHelper::Has(object, "archetype") && !JsonHelper::IsString(object, "archetype"))
        Log::Line() << "Entity \"" << ContentName::Shown(entity.Name()) << "\": \"archetype\" is not a string; ignored";
    if (JsonHelper::IsString(object, "archetype")) {
        const std::string archetype = JsonHelper::GetString(object, "archetype");
        entity.Read(ecs, archetypes, archetype);
        // An entity whose archetype did not load is kept, so that a save writes it back as it was read.
        if (archetypes != nullptr && archetypes->TemplateId(archetype) == 0 && !ecs->EManager().EntityExists(id)) {
            ecs->EManager().Add(id, entity.Name(), "");
            const std::string path = Entity::ObjectsFolder() + archetype + ".json";
            if (ContentName::IsPlain(archetype) && !std::filesystem::exists(path))
                Log::Line() << "Entity \"" << ContentName::Shown(entity.Name()) << "\": archetype file " << path
                            << " not found; the entity keeps only its own components";
        }
    }
    if (object.IsObject()) {
        auto components = object.FindMember("components");
        if (components != object.MemberEnd())
            ecs->Read(&entity, components->value, source);
        // An entity with a component list, or a named one with neither archetype nor components, stays
        // an entity without any component (a new object whose last component was removed), so that the
        // next save writes it again.
        const bool listed = components != object.MemberEnd() && components->value.IsArray();
        // {"name": "Door"} is bare and {"name": "Door", "components": []} is listed, so both stay
        // as empty entities. An object with none of the three keys is not added here.
        const bool bare = components == object.MemberEnd() && JsonHelper::IsString(object, "name") &&
                          !JsonHelper::Has(object, "archetype");
        if (!ecs->EManager().EntityExists(id) && (listed || bare))
            ecs->EManager().Add(id, entity.Name(), "");
    }
    return id;
}

// Without a component factory nothing is written, so the caller's array stays empty.
// archetypeEntity is the template to compare with, 0 when the entity has no known archetype.
void Scene::WriteComponents(Writer* writer, PrettyWriter& json, unsigned entity,
                            const std::vector<std::string>& componentTypes, unsigned archetypeEntity) {
    auto* factory = QWEngine::Instance().Get<QWComponentFactory>();
    if (factory == nullptr)
        return;
    for (const std::string& type : componentTypes)
        factory->write(type, writer, json, entity, archetypeEntity);
}
