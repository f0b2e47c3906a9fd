/*
 * Tells whether an entity is one the layer file leaves out and words the read-only notice for it.
 * Note asks IsSpawned first, then collects the file names of the Tilemap components in the same
 * store.
 */
#include "editor/MapSpawned.h"

#include <filesystem>
#include <vector>

#include "ecs/ECS.h"
#include "scene/Scene.h"
#include "world/Tilemap.h"

namespace MapSpawned {

bool IsSpawned(ECS& store, unsigned id) { return id != 0 && Scene::LeftOutOfFile(store, id); }

std::string Note(ECS& store, unsigned id) {
    if (!IsSpawned(store, id))
        return std::string();
    std::string maps;
    if (ComponentManager<Tilemap>* tilemaps = store.FindComponentManager<Tilemap>()) {
        std::vector<unsigned> ids;
        tilemaps->CollectIds(ids);
        for (unsigned map : ids) {
            const Tilemap* tilemap = tilemaps->Find(map);
            const std::string file =
                tilemap != nullptr ? std::filesystem::path(tilemap->getFilePath()).filename().string() : std::string();
            // Maps without a file name add nothing; "a.map" and "b.map" give "spawned by a.map,
            // b.map: ...".
            if (!file.empty() && maps.find(file) == std::string::npos)
                maps += (maps.empty() ? "" : ", ") + file;
        }
    }
    return "spawned by " + (maps.empty() ? std::string("the tile map") : maps) +
           ": edit the map (the layer file does not hold it)";
}

} // namespace MapSpawned
