#pragma once
#include "core/Slot.h"

class ECS;
class ECSArchetype;

// Where a tile map meets the scene's layers, which stand above the world: the layer that the map's
// objects join and the one whose player its lighting follows. The scene side installs itself when
// the engine loads; with none installed a map finds no layer: it spawns nothing and lights from the
// origin.
class MapScenes {
public:
    // The store of the layer that the map's objects join (the scene's "Main Game" layer) and that
    // layer's archetype store; false (both untouched) when there is none.
    virtual bool SpawnLayer(ECS*& ecs, ECSArchetype*& archetypes) const = 0;
    // The store of the first layer that runs the main game, whose player the map's lighting follows;
    // null without one.
    virtual ECS* PlayerStore() const = 0;

    // The installed side; null when none is.
    static Slot<const MapScenes> slot;

protected:
    // Not deleted through this interface: an installed side lives as long as the engine.
    ~MapScenes() = default;
};
