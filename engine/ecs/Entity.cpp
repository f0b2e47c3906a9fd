/*
 * Turns an archetype name into components on an entity. Read checks the name, LoadArchetype finds
 * the template in the archetype store or builds it from JSON, and the entity's store clones it
 * onto the entity's id. Once an archetype is registered, later reads take its template and leave
 * the file alone. The other members forward to the parent store by id; without a parent they do
 * nothing, and IsActive gives false.
 */
#include "ecs/Entity.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/ProcessLock.h"
#include "ecs/ECSArchetype.h"

namespace {

std::string& Folder() {
    static std::string folder = "./Data/Objects/";
    return folder;
}

} // namespace

unsigned Entity::LoadArchetype(ECSArchetype& archetypes, const std::string& archetype) {
    if (archetypes.HasArchetype(archetype))
        return archetypes.TemplateId(archetype);
    if (archetypes.IsMissing(archetype))
        return 0;
    // Registration comes only after the components are read, so HasArchetype cannot stop a nested
    // load of the same name; this test does.
    if (archetypes.Loading().count(archetype) != 0) {
        Log::Line() << "Archetype " << ContentName::Shown(archetype) << " spawns itself while it loads; skipped";
        return 0;
    }
    const unsigned templateId = archetypes.EManager().Create();
    Entity templateEntity(templateId, archetype, &archetypes);
    // The folder is joined as it stands, so it has to end in a separator: "./Data/Objects/" and
    // "crate" give "./Data/Objects/crate.json".
    const std::string path = Folder() + archetype + ".json";
    if (Report refused; !ContentName::KeptInData(path, "read", refused))
        return 0;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        // Said once, and not looked for again: spawns that ask for it every frame read no file.
        if (!archetype.empty()) {
            Log::Line() << "No object file for archetype " << ContentName::Shown(archetype) << ": "
                        << ContentName::Shown(path);
            archetypes.MarkMissing(archetype);
        }
        return 0;
    }
    std::stringstream text;
    text << file.rdbuf();
    rapidjson::Document doc;
    Report problem;
    if (!JsonHelper::ParseText(doc, text.str(), problem) || !doc.IsObject() || !doc.HasMember("components")) {
        Log::Line() << "Could not Open file in path:" << ContentName::Shown(path);
        return 0;
    }
    // Takes the name out of the loading set on every way out of this scope, an exception from Read
    // included. A name left behind would make later loads give up as if the archetype spawned
    // itself.
    struct LoadingMark {
        std::set<std::string>& loading;
        const std::string& name;
        ~LoadingMark() { loading.erase(name); }
    } mark{archetypes.Loading(), *archetypes.Loading().insert(archetype).first};
    archetypes.Read(&templateEntity, doc["components"], path);
    std::lock_guard<std::recursive_mutex> hold(ProcessLock::Mutex());
    // The types come from what the store lists for the template after Read, not from the JSON, so
    // elements that Read skipped are not among them.
    archetypes.RegisterArchetype(templateId, archetype, archetypes.EManager().Components(templateId));
    // Asks for the id instead of returning templateId, because the first id registered under a
    // name wins.
    return archetypes.TemplateId(archetype);
}

void Entity::SetObjectsFolder(std::string folder) { Folder() = std::move(folder); }

const std::string& Entity::ObjectsFolder() { return Folder(); }

void Entity::Read(ECS* ecs, ECSArchetype* archetypes, std::string archetype) {
    if (ecs == nullptr || archetypes == nullptr)
        return;
    // Archetype names come from content files and become paths.
    if (!archetype.empty() && !ContentName::IsPlain(archetype)) {
        Log::Line() << "Archetype name rejected: " << ContentName::Shown(archetype);
        return;
    }
    // An unusable file leaves the name unmapped, so a later Read tries the file again; a missing one
    // is remembered as missing.
    const unsigned templateId = LoadArchetype(*archetypes, archetype);
    if (templateId != 0)
        ecs->CloneEntity(mID, mName, *archetypes, templateId);
    // The name is recorded even when no template was found. AddArchtype keeps an existing entry,
    // so a second Read with another archetype does not replace the name.
    if (!archetype.empty())
        ecs->EManager().AddArchtype(mID, archetype);
}

namespace {
// Calls `call` on each of the entity's components, in recorded order, whose manager has `flag` set.
void CallWhere(ECS* store, unsigned id, bool (IComponentManager::*flag)() const, void (Component::*call)()) {
    if (store == nullptr)
        return;
    // Components returns a copy, so a call that adds or removes components does not disturb this
    // loop. Manager and component are looked up anew for each type, and one that is gone by then
    // is passed over.
    for (const std::string& type : store->EManager().Components(id)) {
        IComponentManager* manager = store->GetIComponentManager(type);
        if (manager == nullptr || !(manager->*flag)())
            continue;
        if (Component* component = manager->TryGet(id))
            (component->*call)();
    }
}
} // namespace

void Entity::Init() { CallWhere(mParent, mID, &IComponentManager::Inits, &Component::Init); }

void Entity::Shutdown() { CallWhere(mParent, mID, &IComponentManager::Shutdowns, &Component::Shutdown); }

bool Entity::IsActive() { return mParent != nullptr && mParent->EManager().IsActive(mID); }

void Entity::SetActive(bool active) {
    if (mParent != nullptr)
        mParent->EManager().SetEntityState(mID, active);
}

void Entity::Destroy() {
    if (mParent != nullptr)
        mParent->DestroyEntity(mID);
}

void Entity::Remove() {
    if (mParent != nullptr)
        mParent->RemoveComponentFrommanager(mID, "");
}
