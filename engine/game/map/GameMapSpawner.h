#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/vector2D.h"
#include "world/MapSpawner.h"

class Entity;

// What a map's content becomes in the game. Every object is named and made after an archetype object
// and placed in world units; the objects a map spawns go into the layer store the map names.
//
// Tiles: a "Props" tile's archetype is spawned sized to its tile box, except checkpoints (numbered 0,
// 1, 2 in cell order and registered) and trap barriers (built and registered in barrier group 0);
// an "Entities" tile's archetype is placed at the box's centre. A name that is no plain name, or names
// no object file, prints one line and spawns nothing; an archetype without a Transform prints the same
// line and its entity stays.
//
// Object layers (GameMapTriggers.cpp): trap barriers, arena sections, tutorial, camera and cut-scene
// triggers. Objects are read by their place in the layer: one lacking "x", "y", "width" or "height"
// is skipped but still counts for the names of later ones.
//
// Single objects: a light from the archetype "Siren", initialised at once; the exit door "ExitDoor",
// made active, drawn 256 wide, with its collider sized to the object.
class GameMapSpawner final : public MapSpawner {
public:
    // Forgets the last map's checkpoints.
    void MapStarts() override;
    // Forgets the last map's barrier groups.
    void LayersStart() override;
    void SpawnTileLayer(const std::string& layer, const std::vector<MapTile>& tiles, ECSArchetype* archetypes,
                        ECS* ecs) override;
    void SpawnObjectLayer(const Tilemap& map, const std::string& layer, rapidjson::Value& objects,
                          ECSArchetype* archetypes, ECS* ecs) override;
    void SpawnLight(const std::string& name, glm::vec2 centre, glm::vec2 size, ECSArchetype* archetypes,
                    ECS* ecs) override;
    void SpawnExitDoor(glm::vec2 centre, glm::vec2 size, ECSArchetype* archetypes, ECS* ecs) override;

private:
    static void SpawnProps(const std::vector<MapTile>& tiles, ECSArchetype* archetypes, ECS* ecs);
    static void SpawnEntities(const std::vector<MapTile>& tiles, ECSArchetype* archetypes, ECS* ecs);
    // A trap barrier placed as a prop joins barrier group 0.
    static void RegisterPropBarrier(const Entity& barrier);
    static void SpawnProp(ECS* ecs, ECSArchetype* archetypes, std::string_view type, vector2D position, vector2D size);
    static void SpawnEntity(ECS* ecs, ECSArchetype* archetypes, std::string_view type, vector2D position);

    // The object layers.
    static void ReadBarriers(const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs);
    static void ReadTutorial(const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs);
    static void ReadCameraTrigger(const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs);
    static void ReadCutsceneTrigger(const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs);
    static void ReadBarrierEnemySections(const Tilemap& map, rapidjson::Value& objects);
    // For each object of an object layer that has a rectangle: an entity `archetype` + its place in the
    // layer, made from that archetype and placed at the rectangle's centre; then `placed` with the
    // entity, the object, its rectangle and its place.
    static void
    SpawnObjects(const Tilemap& map, rapidjson::Value& objects, ECSArchetype* archetypes, ECS* ecs,
                 const std::string& archetype,
                 const std::function<void(unsigned, const rapidjson::Value&, glm::vec2, glm::vec2, int)>& placed);
};
