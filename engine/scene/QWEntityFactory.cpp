/*
 * Builds entities from archetype templates or from object text. Init goes through the object
 * files, picks a layer for each by its file name, loads the template into that layer's archetype
 * store and records which layer the archetype belongs to. SpawnArchetype uses that record to find
 * the layer and builds into its live store, while the Build functions start from a store and find
 * its layer through Scene::Of. The layers must exist before Init runs, because archetypes of a
 * missing layer are not registered.
 */
#include "scene/QWEntityFactory.h"

#include <algorithm>
#include <filesystem>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "ecs/Component.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Transform.h"
#include "particles/ParticleEmitter.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace {
constexpr std::string_view kJson = ".json";

} // namespace

void QWEntityFactory::Init() {
    QWSceneManager* scenes = QWSceneManager::Instance();
    // Without a main game layer no archetype is registered and mInit is not set.
    if (scenes == nullptr || !scenes->SceneHasMainGame())
        return;
    for (const std::string& file : ObjectFiles()) {
        const std::string layer = LayerForFile(file);
        // LayerForFile has already made sure of the ending, so the length cannot wrap below zero:
        // "Frog.json" has 9 characters, less 5 leaves "Frog" as the archetype name.
        if (!layer.empty())
            RegisterArchetype(layer, file.substr(0, file.size() - kJson.size()));
    }
    mInit = true;
}

void QWEntityFactory::Update() {}

// The recorded layers of the archetypes are kept; only the flag is reset.
void QWEntityFactory::Shutdown() { mInit = false; }

// Chooses the layer from the file name, where an empty result means the file is no archetype to
// register. The words are looked for anywhere in the name and in this order, so "UI_Tilemap.json"
// gives no layer and "Back_UI_Panel.json" gives "UI".
std::string QWEntityFactory::LayerForFile(const std::string& fileName) {
    if (fileName.size() <= kJson.size() || fileName.compare(fileName.size() - kJson.size(), kJson.size(), kJson) != 0)
        return "";
    if (fileName.find("Tilemap") != std::string::npos)
        return "";
    if (fileName.find("UI_") != std::string::npos)
        return "UI";
    return "Main Game";
}

// Lists the names of the regular .json files directly in the objects folder, without their path. A
// folder that cannot be opened gives an empty list, and an error on the way ends the loop with the
// names found so far.
std::vector<std::string> QWEntityFactory::ObjectFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(Entity::ObjectsFolder(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (name.size() > kJson.size() && name.compare(name.size() - kJson.size(), kJson.size(), kJson) == 0)
            files.push_back(std::move(name));
    }
    // Directory iteration has no specified order; sorting makes the archetypes register in the
    // same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Does nothing when the current package has no such layer. For an archetype already recorded,
// emplace keeps the layer recorded first.
void QWEntityFactory::RegisterArchetype(std::string layer, std::string archetype) {
    QWSceneManager* scenes = QWSceneManager::Instance();
    Scene* scene = scenes != nullptr ? scenes->GetScene(layer) : nullptr;
    if (scene == nullptr)
        return;
    // Every archetype is recorded for its layer, also one that the layer has loaded already: that is
    // the one SpawnArchetype is most likely asked for.
    mArchetypeLayers.emplace(archetype, layer);
    // The same guarded loader the layers use, so an archetype that spawns itself gets one template.
    Entity::LoadArchetype(*scene->GetArchetypeECS(), archetype);
}

// Builds a registered archetype in the live store of its layer. An unregistered name or an absent
// layer is logged and gives an empty Entity, so callers have to check the result.
Entity QWEntityFactory::SpawnArchetype(std::string_view archetype) {
    auto found = mArchetypeLayers.find(std::string(archetype));
    if (found == mArchetypeLayers.end()) {
        Log::Line() << "SpawnArchetype: archetype \"" << ContentName::Shown(archetype) << "\" is not registered";
        return Entity();
    }
    // The record holds the layer's name and not a pointer, so the scene is looked up afresh at
    // each call and a layer that is gone is noticed.
    QWSceneManager* scenes = QWSceneManager::Instance();
    Scene* scene = scenes != nullptr ? scenes->GetScene(found->second) : nullptr;
    if (scene == nullptr) {
        Log::Line() << "SpawnArchetype: no layer \"" << ContentName::Shown(found->second) << "\" for archetype \""
                    << ContentName::Shown(archetype) << "\" in the current package";
        return Entity();
    }
    return Build(scene->GetECS(), archetype);
}

Entity QWEntityFactory::SpawnParticleEffectOnMe(Component& component, std::string_view effect) {
    ECS* ecs = component.ParentECS();
    Entity burst = Build(ecs, "GenericParticleBurstVFX");
    // A null store also ends here, since Build then returns an empty Entity; nothing below may use
    // `ecs` before this test.
    if (ecs == nullptr || burst.ID() == 0)
        return burst;
    // Only the translation is taken over, and only once: the burst does not follow the component
    // afterwards.
    if (ecs->HasComponent<Transform>(burst.ID()) && ecs->HasComponent<Transform>(component.ID()))
        ecs->GetComponent<Transform>(burst.ID()).Translation() =
            ecs->GetComponent<Transform>(component.ID()).Translation();
    if (ecs->HasComponent<ParticleEmitter>(burst.ID())) {
        ParticleEmitter& emitter = ecs->GetComponent<ParticleEmitter>(burst.ID());
        emitter.SwitchParticle(effect);
        emitter.DestroyOnDone();
    }
    return burst;
}

Entity QWEntityFactory::Create(ECS* ecs, std::string name) {
    if (ecs == nullptr)
        return Entity();
    return Entity(ecs->EManager().Create(), std::move(name), ecs);
}

Entity QWEntityFactory::Build(ECS* ecs, std::string_view archetype) { return Build(ecs, archetype, archetype); }

// Reads the template into a new entity but leaves out Init and the IntiateDestruction step that
// Build performs.
Entity QWEntityFactory::BuildIdle(ECS* ecs, std::string_view archetype) {
    Entity entity = Create(ecs, std::string(archetype));
    Scene* scene = Scene::Of(ecs);
    // A store of no layer has no archetypes.
    if (scene != nullptr && !archetype.empty())
        entity.Read(ecs, scene->GetArchetypeECS(), std::string(archetype));
    return entity;
}

// With a valid store the entity exists from the first line on, so an empty archetype or a store of
// no layer gives a named entity without components on which Init has not run.
Entity QWEntityFactory::Build(ECS* ecs, std::string_view archetype, std::string_view name) {
    Entity entity = Create(ecs, std::string(name));
    if (ecs == nullptr || archetype.empty())
        return entity;
    Scene* scene = Scene::Of(ecs);
    if (scene == nullptr) // a store of no layer has no archetypes
        return entity;
    entity.Read(ecs, scene->GetArchetypeECS(), std::string(archetype));
    // Init comes after Read so that it finds the template's components in place.
    entity.Init();
    if (!ecs->HasComponent<ParticleEmitter>(entity.ID()))
        ecs->EManager().IntiateDestruction(entity.ID(), false);
    return entity;
}

// Builds an entity from the JSON text of one object. The checks come before anything is created,
// so text that does not parse, or is not an object, leaves the store unchanged and gives an empty
// Entity.
Entity QWEntityFactory::BuildObject(ECS* ecs, const std::string& objectText) {
    Scene* scene = Scene::Of(ecs);
    rapidjson::Document object;
    Report problem;
    if (scene == nullptr || !JsonHelper::ParseText(object, objectText, problem) || !object.IsObject())
        return Entity();
    const unsigned id = Scene::ReadObject(object, ecs, scene->GetArchetypeECS(), "None");
    // ReadObject has already made the entity, so this wraps its ID and name in a handle; Create
    // would add a second one.
    Entity entity(id, ecs->EManager().GetNameByID(id), ecs);
    entity.Init();
    if (!ecs->HasComponent<ParticleEmitter>(id))
        ecs->EManager().IntiateDestruction(id, false);
    return entity;
}
