// The map's special tile layers: "Props" and "Entities" tiles name the archetype objects spawned on
// them, placed on the tile's collision box (or the whole tile). Also the two single-object readers the map reader never
// calls itself.
#include <functional>
#include <iostream>
#include <string>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Entity.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/QWCheckpointManager.h"
#include "game/level/BehaviourCheckpoint.h"
#include "scene/QWEntityFactory.h"
#include "world/Collider.h"
#include "world/TileGid.h"
#include "world/Tilemap.h"

namespace {

// A cell of a layer's "data" as the drawn layers read it: the low 32 bits, signed; anything but a
// number is empty.
std::int32_t CellValue(const rapidjson::Value& cell) {
    if (cell.IsUint())
        return static_cast<std::int32_t>(cell.GetUint());
    if (cell.IsInt())
        return cell.GetInt();
    if (cell.IsUint64())
        return static_cast<std::int32_t>(cell.GetUint64());
    if (cell.IsInt64())
        return static_cast<std::int32_t>(cell.GetInt64());
    return 0;
}

template <class T>
T* Find(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

} // namespace

Tileset::Collidable Tilemap::GetCollidableInWorld(const Tileset* tileset, int g, int i) const {
    const int local = TileGid::Tile(g) - tileset->GetOffset();
    Tileset::Collidable box{};
    if (tileset->IsCollidable(local)) {
        box = tileset->GetCollidable(local);
    } else {
        box.width = static_cast<float>(tileset->GetTileWidth());
        box.height = static_cast<float>(tileset->GetTileHeight());
    }
    const float column = static_cast<float>(mWidth > 0 ? i % mWidth : 0);
    const float row = static_cast<float>(mWidth > 0 ? i / mWidth : 0);
    const float cellWidth = static_cast<float>(mTileWidth);
    const float cellHeight = static_cast<float>(mTileHeight);
    const float halfWidth = static_cast<float>(mWidth) * cellWidth / 2.0f;
    const float halfHeight = static_cast<float>(mHeight) * cellHeight / 2.0f;
    // The tile's top edge: its bottom on the cell's bottom, its own height above.
    const float tileTop = halfHeight - cellHeight * (row + 1.0f) + static_cast<float>(tileset->GetTileHeight());
    box.x = column * cellWidth + box.x - halfWidth + box.width / 2.0f + mReadOffset.x;
    box.y = tileTop - box.y - box.height / 2.0f - mReadOffset.y;
    return box;
}

bool Tilemap::ObjectRectangle(const rapidjson::Value& object, glm::vec2& centre, glm::vec2& size) const {
    if (!object.IsObject())
        return false;
    float values[4] = {};
    const char* const keys[4] = {"x", "y", "width", "height"};
    for (int k = 0; k < 4; ++k) {
        const rapidjson::Value* value = JsonHelper::Find(object, keys[k]);
        if (value == nullptr)
            return false;
        if (!value->IsNumber()) {
            Report(std::string("a map object's \"") + keys[k] + "\" is not a number; the object is skipped");
            return false;
        }
        values[k] = value->GetFloat();
    }
    size = {values[2], values[3]};
    const float x = values[0] + mReadOffset.x;
    const float y = values[1] + mReadOffset.y;
    centre = {x + values[2] / 2.0f - static_cast<float>(mWidth) * static_cast<float>(mTileWidth) / 2.0f,
              static_cast<float>(mHeight) * static_cast<float>(mTileHeight) / 2.0f - (y + values[3] / 2.0f)};
    return true;
}

void Tilemap::ForEachTypedTile(const rapidjson::Value& cells, bool props,
                               const std::function<void(const Tileset::Collidable&, const std::string&)>& spawn) const {
    if (!cells.IsArray())
        return;
    int i = -1;
    for (const rapidjson::Value& cell : cells.GetArray()) {
        ++i;
        const std::int32_t g = TileGid::Tile(CellValue(cell));
        const Tileset* tileset = TilesetFromID(g);
        if (tileset == nullptr)
            continue;
        const int local = g - tileset->GetOffset();
        if (!(props ? tileset->IsProp(local) : tileset->IsEntity(local)))
            continue;
        spawn(GetCollidableInWorld(tileset, g, i),
              props ? tileset->PropTypeProperty(local) : tileset->EntityTypeProperty(local));
    }
}

void Tilemap::ReadProps(rapidjson::Value& cells, ECSArchetype* archetypes, ECS* ecs) {
    auto* checkpoints = QWEngine::Instance().Get<QWCheckpointManager>();
    if (checkpoints != nullptr)
        checkpoints->ClearCheckpoints();
    if (ecs == nullptr)
        return;
    int checkpoint = 0;
    ForEachTypedTile(cells, true, [&](const Tileset::Collidable& box, const std::string& type) {
        if (type != "Checkpoint" && type != "TrapBarrierSkull") {
            SpawnProp(ecs, archetypes, type, vector2D(box.x, box.y), vector2D(box.width, box.height));
            return;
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
    });
}

void Tilemap::ReadEntities(rapidjson::Value& cells, ECSArchetype* archetypes, ECS* ecs) {
    if (ecs == nullptr)
        return;
    ForEachTypedTile(cells, false, [&](const Tileset::Collidable& box, const std::string& type) {
        SpawnEntity(ecs, archetypes, type, vector2D(box.x, box.y));
    });
}

namespace {

// The entity named and made after the archetype; an empty handle, with the line that says so, when
// the name is no plain name or no object file of that name can be read.
Entity SpawnFromTile(ECS* ecs, ECSArchetype* archetypes, std::string_view type, const char* what) {
    const std::string name(type);
    auto refuse = [&] {
        std::cout << "Tried to spawn " << what << " \"" << name << "\" but no valid object file exists" << std::endl;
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

void Tilemap::SpawnProp(ECS* ecs, ECSArchetype* archetypes, std::string_view type, vector2D position, vector2D size) {
    Entity prop = SpawnFromTile(ecs, archetypes, type, "prop");
    auto* transform = prop.IsValid() ? Find<Transform>(*ecs, prop.ID()) : nullptr;
    if (transform == nullptr)
        return;
    transform->Translation() = position;
    transform->Scale() = size;
    if (auto* collider = Find<Collider>(*ecs, prop.ID()))
        collider->SetCollisionscale(size);
}

void Tilemap::SpawnEntity(ECS* ecs, ECSArchetype* archetypes, std::string_view type, vector2D position) {
    Entity entity = SpawnFromTile(ecs, archetypes, type, "object");
    if (auto* transform = entity.IsValid() ? Find<Transform>(*ecs, entity.ID()) : nullptr)
        transform->Translation() = position;
}

void Tilemap::ReadCollision(const rapidjson::Value& object, ECSArchetype* archetypes, ECS* ecs) {
    glm::vec2 centre, size;
    if (!ObjectRectangle(object, centre, size))
        return;
    SpawnCollider(archetypes, ecs, centre, size);
}

void Tilemap::SpawnCollider(ECSArchetype* archetypes, ECS* ecs, glm::vec2 position, glm::vec2 size) {
    if (ecs == nullptr || archetypes == nullptr)
        return;
    Entity light = QWEntityFactory::Create(ecs, "Light" + std::to_string(mLightCount));
    ++mLightCount;
    light.Read(ecs, archetypes, "Siren");
    light.Init();
    if (auto* transform = Find<Transform>(*ecs, light.ID())) {
        transform->Translation() = vector2D(position.x, position.y);
        transform->Scale() = vector2D(size.x, size.y);
    }
}

void Tilemap::ReadExitDoor(const rapidjson::Value& object, ECSArchetype* archetypes, ECS* ecs) {
    glm::vec2 centre, size;
    if (!ObjectRectangle(object, centre, size))
        return;
    SpawnExitDoor(archetypes, ecs, centre, size);
}

void Tilemap::SpawnExitDoor(ECSArchetype* archetypes, ECS* ecs, glm::vec2 position, glm::vec2 size) {
    if (ecs == nullptr || archetypes == nullptr)
        return;
    Entity door = QWEntityFactory::Create(ecs, "ExitDoor");
    door.Read(ecs, archetypes, "ExitDoor");
    auto* transform = Find<Transform>(*ecs, door.ID());
    auto* collider = Find<Collider>(*ecs, door.ID());
    if (transform == nullptr || collider == nullptr || Find<Tag>(*ecs, door.ID()) == nullptr)
        return;
    transform->Translation() = vector2D(position.x, position.y);
    transform->Scale() = vector2D(256.0f, 256.0f);
    ecs->SetEntityState(door.ID(), true);
    collider->SetCollisionscale(vector2D(size.x, size.y));
    collider->SetCollisionOffset(vector2D(0.0f, 0.0f));
}

void Tilemap::SpawnObjects(rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs, const std::string& archetype,
                           const std::function<void(unsigned, const rapidjson::Value&, glm::vec2, glm::vec2, int)>& placed) {
    if (!objects.IsArray() || ecs == nullptr || archetypes == nullptr)
        return;
    int i = -1;
    for (const rapidjson::Value& object : objects.GetArray()) {
        ++i;
        glm::vec2 centre, size;
        if (!ObjectRectangle(object, centre, size))
            continue;
        Entity entity = QWEntityFactory::Create(ecs, archetype + std::to_string(i));
        entity.Read(ecs, archetypes, archetype);
        if (auto* transform = Find<Transform>(*ecs, entity.ID()))
            transform->Translation() = vector2D(centre.x, centre.y);
        placed(entity.ID(), object, centre, size, i);
    }
}

void Tilemap::ReadCameraTrigger(rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs) {
    SpawnObjects(objects, archetypes, ecs, "CameraTrigger",
                 [&](unsigned trigger, const rapidjson::Value&, glm::vec2, glm::vec2 size, int) {
                     if (auto* collider = Find<Collider>(*ecs, trigger))
                         collider->SetCollisionscale(vector2D(size.x, size.y));
                 });
}
