/*
 * Forwards calls made on the StoreLayer interface to the scene manager, the entity factory and
 * Scene's static functions. The object keeps no state of its own, so what a call works on comes
 * from its arguments or the running engine.
 */
#include "scene/SceneStoreLayer.h"

#include <utility>

#include "core/QWEngine.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

ECS* SceneStoreLayer::NamedLayerStore(std::string layerName) const {
    // A missing scene manager and a null scene both end as a null store, so callers have one
    // result to test.
    auto* scenes = QWEngine::Instance().Get<QWSceneManager>();
    Scene* scene = scenes != nullptr ? scenes->GetScene(std::move(layerName)) : nullptr;
    return scene != nullptr ? scene->GetECS() : nullptr;
}

Entity SceneStoreLayer::BuildArchetype(ECS* ecs, std::string_view archetype) {
    return QWEntityFactory::Build(ecs, archetype);
}

Entity SceneStoreLayer::BuildObject(ECS* ecs, const std::string& objectText) {
    return QWEntityFactory::BuildObject(ecs, objectText);
}

unsigned SceneStoreLayer::ReadObject(rapidjson::Value& object, ECS* live, ECSArchetype* archetypes,
                                     std::string defaultName) {
    return Scene::ReadObject(object, live, archetypes, std::move(defaultName));
}

void SceneStoreLayer::WriteComponents(ECS* live, ECSArchetype* archetypes, PrettyWriter& json, unsigned entity,
                                      const std::vector<std::string>& componentTypes, unsigned archetypeEntity) {
    // Scene::WriteComponents takes both stores through one pointer; the pair lives on this stack
    // frame and must not be kept.
    Writer pair{live, archetypes};
    Scene::WriteComponents(&pair, json, entity, componentTypes, archetypeEntity);
}
