#include "scene/Scene.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>

#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "graphics/QWCameraController.h"
#include "scene/SceneFiles.h"

Scene::Scene() : mECS(new ECS()), mArchetypeECS(new ECSArchetype()) {
    mECS->SetParent(this);
    mArchetypeECS->SetParent(this);
}

Scene::~Scene() {
    // Each store frees its own managers.
    // The controller's own Shutdown, not the module pass of whatever wraps it.
    if (auto* cameras = QWEngine::Instance().Get<QWCameraController>())
        cameras->QWCameraController::Shutdown();
    delete mECS;
    delete mArchetypeECS;
}

std::string Scene::LayerPath(const std::string& name, bool temp) {
    return std::string("./Data/Scenes/Layers/") + (temp ? "temp" : "") + name + ".qws";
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

} // namespace

int Scene::SceneSerialize(bool temp) {
    if (!SceneFiles::ValidName(mName)) {
        std::cout << "Layer not saved: invalid layer name \"" << mName << "\"" << std::endl;
        return 1;
    }
    const std::string path = LayerPath(mName, temp);

    // Entities in ascending id order, so that a file saved twice reads the same.
    const EntityManager::ComponentTable table = mECS->EManager().ID();
    std::vector<unsigned> ids;
    ids.reserve(table.size());
    for (const auto& entry : table)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    const EntityManager::ArchetypeTable archetypeNames = mECS->EManager().eArchetype();

    rapidjson::StringBuffer buffer;
    PrettyWriter json(buffer);
    try {
        json.StartObject();
        json.Key("list");
        json.StartArray();
        for (unsigned id : ids) {
            if (HasTagged(*mECS, id, "NoSave"))
                continue;
            auto named = archetypeNames.find(id);
            const std::string archetype = named != archetypeNames.end() ? named->second : std::string();
            const unsigned archetypeEntity =
                mArchetypeECS->HasArchetype(archetype) ? mArchetypeECS->TemplateId(archetype) : 0;
            if (mECS->HasComponent<Owner>(id))
                continue;
            json.StartObject();
            json.Key("name");
            json.String(mECS->EManager().GetNameByID(id).c_str());
            if (archetypeEntity != 0) {
                json.Key("archetype");
                json.String(archetype.c_str());
            }
            if (!HasTagged(*mECS, id, "NoSaveComponents") && !HasTilemap(*mECS, id)) {
                json.Key("components");
                json.StartArray();
                Writer writer{mECS, mArchetypeECS};
                WriteComponents(&writer, json, id, table.at(id), archetypeEntity);
                json.EndArray();
            }
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    } catch (const std::exception& error) {
        std::cout << "Layer not saved: " << path << ": " << error.what() << std::endl;
        return 1;
    }
    std::string reason;
    if (!SaveFile::WriteJson(path, buffer, json.IsComplete(), &reason)) {
        std::cout << "Layer not saved: could not write " << path << ": " << reason << std::endl;
        return 1;
    }
    return 0;
}

int Scene::SceneDeserialize(const std::string& name, bool temp) {
    mName = name;
    if (!SceneFiles::ValidName(name)) {
        std::cout << "Layer not read: invalid layer name \"" << name << "\"" << std::endl;
        return 1;
    }
    const std::string path = LayerPath(name, temp);
    std::string text;
    if (!SceneFiles::ReadWhole(path, text))
        return 1;
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (!doc.HasParseError() && doc.IsObject()) {
        auto list = doc.FindMember("list");
        if (list != doc.MemberEnd() && list->value.IsArray())
            for (auto& element : list->value.GetArray())
                ReadObject(element, mECS, mArchetypeECS, "None");
    }
    // The play copy is used once, whether or not it parsed.
    if (temp)
        std::remove(path.c_str());
    return 1;
}

unsigned Scene::ReadObject(rapidjson::Value& object, ECS* ecs, ECSArchetype* archetypes, std::string defaultName) {
    if (ecs == nullptr)
        return 0;
    std::string name = JsonHelper::IsString(object, "name") ? JsonHelper::GetString(object, "name") : defaultName;
    const unsigned id = ecs->EManager().Create();
    Entity entity(id, std::move(name), ecs);
    if (JsonHelper::IsString(object, "archetype"))
        entity.Read(ecs, archetypes, JsonHelper::GetString(object, "archetype"));
    if (object.IsObject()) {
        auto components = object.FindMember("components");
        if (components != object.MemberEnd())
            ecs->Read(&entity, components->value);
    }
    return id;
}

void Scene::WriteComponents(Writer* writer, PrettyWriter& json, unsigned entity,
                            const std::vector<std::string>& componentTypes, unsigned archetypeEntity) {
    auto* factory = QWEngine::Instance().Get<QWComponentFactory>();
    if (factory == nullptr)
        return;
    for (const std::string& type : componentTypes)
        factory->write(type, writer, json, entity, archetypeEntity);
}
