// The map's object and special tile layers. Spawning their props, entities, barriers and triggers
// into the main-game layer comes with the level objects; until then these layers are read and
// passed here, and nothing is made from them.
#include "world/Tilemap.h"

void Tilemap::ReadProps(rapidjson::Value&, ECSArchetype*, ECS*) {}

void Tilemap::ReadEntities(rapidjson::Value&, ECSArchetype*, ECS*) {}

void Tilemap::ReadBarriers(rapidjson::Value&, ECSArchetype*, ECS*) {}

void Tilemap::ReadTutorial(rapidjson::Value&, ECSArchetype*, ECS*) {}

void Tilemap::ReadCameraTrigger(rapidjson::Value&, ECSArchetype*, ECS*) {}

void Tilemap::ReadCutsceneTrigger(rapidjson::Value&, ECSArchetype*, ECS*) {}

void Tilemap::ReadBarrierEnemySections(rapidjson::Value&, ECSArchetype*) {}
