// The map's object layers that build an arena (trap barriers and enemy sections) and its tutorial and
// cut-scene triggers.
#include "ecs/Entity.h"
#include "world/Tilemap.h"

void Tilemap::RegisterPropBarrier(const Entity&) {}

void Tilemap::ReadBarriers(rapidjson::Value&, ECSArchetype*, ECS*) {}

void Tilemap::ReadTutorial(rapidjson::Value&, ECSArchetype*, ECS*) {}

void Tilemap::ReadCutsceneTrigger(rapidjson::Value&, ECSArchetype*, ECS*) {}

void Tilemap::ReadBarrierEnemySections(rapidjson::Value&, ECSArchetype*) {}
