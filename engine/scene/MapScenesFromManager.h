#pragma once
#include "world/MapScenes.h"

// A tile map's layers, as the registered scene manager holds them.
class MapScenesFromManager final : public MapScenes {
public:
    bool SpawnLayer(ECS*& ecs, ECSArchetype*& archetypes) const override;
    ECS* PlayerStore() const override;
};
