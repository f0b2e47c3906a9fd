#pragma once
#include <string>

class ECS;

// The entities that no layer file holds (those a tile map spawns, made again at every read of the
// map): the editor shows them read-only, since no save would keep an edit to them.
namespace MapSpawned {

// Whether the layer file leaves the entity out.
bool IsSpawned(ECS& store, unsigned id);
// The line shown over such an entity's components, naming the maps of its layer; empty for an entity
// the layer file holds.
std::string Note(ECS& store, unsigned id);

} // namespace MapSpawned
