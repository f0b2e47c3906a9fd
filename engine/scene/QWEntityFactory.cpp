#include "scene/QWEntityFactory.h"

#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "particles/ParticleEmitter.h"
#include "scene/Scene.h"

void QWEntityFactory::Init() {}

void QWEntityFactory::Update() {}

void QWEntityFactory::Shutdown() {}

Entity QWEntityFactory::Create(ECS* ecs, std::string name) {
    if (ecs == nullptr)
        return Entity();
    return Entity(ecs->EManager().Create(), std::move(name), ecs);
}

Entity QWEntityFactory::Build(ECS* ecs, std::string_view archetype) { return Build(ecs, archetype, archetype); }

Entity QWEntityFactory::Build(ECS* ecs, std::string_view archetype, std::string_view name) {
    Entity entity = Create(ecs, std::string(name));
    if (ecs == nullptr || archetype.empty())
        return entity;
    Scene* scene = ecs->ParentScene();
    if (scene == nullptr) // a store of no layer has no archetypes
        return entity;
    entity.Read(ecs, scene->GetArchetypeECS(), std::string(archetype));
    entity.Init();
    if (!ecs->HasComponent<ParticleEmitter>(entity.ID()))
        ecs->EManager().IntiateDestruction(entity.ID(), false);
    return entity;
}
