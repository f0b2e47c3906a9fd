#pragma once
#include "core/Slot.h"
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <rapidjson/document.h>

#include "world/Tileset.h"

class ECS;
class ECSArchetype;
class Tilemap;

// A tile of a layer whose tiles name archetypes: the type its tileset gives it and its box, x and y
// the box's centre in world units.
struct MapTile {
    Tileset::Collidable box;
    std::string type;
};

// What a map's content becomes: the game's side of reading a map, which stands above the world. The
// map reader finds the content (the typed tiles of its "Props" and "Entities" layers, its trigger
// object layers, the single lights and exit door) and hands each part over while the map is read, in
// the map's order, with the layer store the objects join; the game decides what is built of it. The
// game's side is installed by Wire; with none installed a map is read for its tiles alone and
// builds nothing.
class MapSpawner {
public:
    // A map is about to be read, before its file is opened: nothing the last map registered stays.
    virtual void MapStarts() = 0;
    // The map's layers are about to be read (its sizes are good).
    virtual void LayersStart() = 0;
    // The typed tiles of a "Props" or "Entities" layer (`layer`), in cell order.
    virtual void SpawnTileLayer(const std::string& layer, const std::vector<MapTile>& tiles, ECSArchetype* archetypes,
                                ECS* ecs) = 0;
    // The objects of an object layer the map knows ("Barriers", "Tutorial", "CameraTrigger",
    // "BarrierEnemySections", "CutsceneTrigger"): whatever the layer's "objects" holds. The map gives
    // each object's rectangle and takes the lines about what is wrong with them.
    virtual void SpawnObjectLayer(const Tilemap& map, const std::string& layer, rapidjson::Value& objects,
                                  ECSArchetype* archetypes, ECS* ecs) = 0;
    // A light named `name` over a map object's rectangle (its centre in world units and its size).
    virtual void SpawnLight(const std::string& name, glm::vec2 centre, glm::vec2 size, ECSArchetype* archetypes,
                            ECS* ecs) = 0;
    // The exit door over a map object's rectangle.
    virtual void SpawnExitDoor(glm::vec2 centre, glm::vec2 size, ECSArchetype* archetypes, ECS* ecs) = 0;

    // The installed side; null when none is.
    static Slot<MapSpawner> slot;

protected:
    // Not deleted through this interface: an installed side lives as long as the engine.
    ~MapSpawner() = default;
};
