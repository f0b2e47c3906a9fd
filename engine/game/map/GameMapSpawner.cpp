// The typed tiles of a map's "Props" and "Entities" layers, and the single lights and exit door,
// become game objects.
#include "game/map/GameMapSpawner.h"

#include "core/ContentName.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Entity.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "game/QWBarrierManager.h"
#include "game/QWCheckpointManager.h"
#include "game/level/BehaviourCheckpoint.h"
#include "scene/QWEntityFactory.h"
#include "world/Collider.h"

using BehaviourSupport::Find;

void GameMapSpawner::MapStarts() {
    // A new map holds new checkpoints: none of the last map's stays registered.
    if (auto* checkpoints = QWEngine::Instance().Get<QWCheckpointManager>())
        checkpoints->ClearCheckpoints();
}

void GameMapSpawner::LayersStart() {
    // The barrier groups of the last map go before this map's barriers come.
    if (auto* barriers = QWEngine::Instance().Get<QWBarrierManager>())
        barriers->ClearBarriers();
}

void GameMapSpawner::SpawnTileLayer(const std::string& layer, const std::vector<MapTile>& tiles,
                                    ECSArchetype* archetypes, ECS* ecs) {
    if (layer == "Props")
        SpawnProps(tiles, archetypes, ecs);
    else if (layer == "Entities")
        SpawnEntities(tiles, archetypes, ecs);
}

void GameMapSpawner::SpawnProps(const std::vector<MapTile>& tiles, ECSArchetype* archetypes, ECS* ecs) {
    auto* checkpoints = QWEngine::Instance().Get<QWCheckpointManager>();
    if (checkpoints != nullptr)
        checkpoints->ClearCheckpoints();
    if (ecs == nullptr)
        return;
    int checkpoint = 0;
    for (const MapTile& tile : tiles) {
        const Tileset::Collidable& box = tile.box;
        const std::string& type = tile.type;
        if (type != "Checkpoint" && type != "TrapBarrierSkull") {
            SpawnProp(ecs, archetypes, type, vector2D(box.x, box.y), vector2D(box.width, box.height));
            continue;
        }
        Entity built = QWEntityFactory::Build(ecs, type);
        if (auto* transform = Find<Transform>(*ecs, built.ID())) {
            transform->Translation() = vector2D(box.x, box.y);
            transform->Scale() = vector2D(box.width, box.height);
        }
        if (type == "TrapBarrierSkull") {
            RegisterPropBarrier(built);
        } else if (auto* behaviour = Find<BehaviourCheckpoint>(*ecs, built.ID()); behaviour != nullptr) {
            if (checkpoints != nullptr)
                checkpoints->AddCheckpoint(checkpoint, *behaviour);
            ++checkpoint;
        }
    }
}

void GameMapSpawner::SpawnEntities(const std::vector<MapTile>& tiles, ECSArchetype* archetypes, ECS* ecs) {
    if (ecs == nullptr)
        return;
    for (const MapTile& tile : tiles)
        SpawnEntity(ecs, archetypes, tile.type, vector2D(tile.box.x, tile.box.y));
}

namespace {

// The entity named and made after the archetype; an empty handle, with the line that says so, when
// the name is no plain name or no object file of that name can be read.
Entity SpawnFromTile(ECS* ecs, ECSArchetype* archetypes, std::string_view type, const char* what) {
    const std::string name(type);
    auto refuse = [&] {
        Log::Line() << "Tried to spawn " << what << " \"" << name << "\" but no valid object file exists";
        return Entity();
    };
    if (ecs == nullptr || archetypes == nullptr || !ContentName::IsPlain(name))
        return refuse();
    if (Entity::LoadArchetype(*archetypes, name) == 0)
        return refuse();
    Entity entity = QWEntityFactory::Create(ecs, name);
    entity.Read(ecs, archetypes, name);
    if (Find<Transform>(*ecs, entity.ID()) == nullptr)
        refuse();
    return entity;
}

} // namespace

void GameMapSpawner::SpawnProp(ECS* ecs, ECSArchetype* archetypes, std::string_view type, vector2D position,
                               vector2D size) {
    Entity prop = SpawnFromTile(ecs, archetypes, type, "prop");
    auto* transform = prop.IsValid() ? Find<Transform>(*ecs, prop.ID()) : nullptr;
    if (transform == nullptr)
        return;
    transform->Translation() = position;
    transform->Scale() = size;
    if (auto* collider = Find<Collider>(*ecs, prop.ID()))
        collider->SetCollisionscale(size);
}

void GameMapSpawner::SpawnEntity(ECS* ecs, ECSArchetype* archetypes, std::string_view type, vector2D position) {
    Entity entity = SpawnFromTile(ecs, archetypes, type, "object");
    if (auto* transform = entity.IsValid() ? Find<Transform>(*ecs, entity.ID()) : nullptr)
        transform->Translation() = position;
}

void GameMapSpawner::SpawnLight(const std::string& name, glm::vec2 centre, glm::vec2 size, ECSArchetype* archetypes,
                                ECS* ecs) {
    if (ecs == nullptr || archetypes == nullptr)
        return;
    Entity light = QWEntityFactory::Create(ecs, name);
    light.Read(ecs, archetypes, "Siren");
    light.Init();
    if (auto* transform = Find<Transform>(*ecs, light.ID())) {
        transform->Translation() = vector2D(centre.x, centre.y);
        transform->Scale() = vector2D(size.x, size.y);
    }
}

void GameMapSpawner::SpawnExitDoor(glm::vec2 centre, glm::vec2 size, ECSArchetype* archetypes, ECS* ecs) {
    if (ecs == nullptr || archetypes == nullptr)
        return;
    Entity door = QWEntityFactory::Create(ecs, "ExitDoor");
    door.Read(ecs, archetypes, "ExitDoor");
    auto* transform = Find<Transform>(*ecs, door.ID());
    auto* collider = Find<Collider>(*ecs, door.ID());
    if (transform == nullptr || collider == nullptr || Find<Tag>(*ecs, door.ID()) == nullptr)
        return;
    transform->Translation() = vector2D(centre.x, centre.y);
    transform->Scale() = vector2D(256.0f, 256.0f);
    ecs->SetEntityState(door.ID(), true);
    collider->SetCollisionscale(vector2D(size.x, size.y));
    collider->SetCollisionOffset(vector2D(0.0f, 0.0f));
}
