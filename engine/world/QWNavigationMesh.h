#pragma once
#include <string_view>

#include <glm/glm.hpp>

#include "core/Module.h"
#include "graphics/Polymap.h"
#include "world/NavigationGrid.h"

class Tileset;

// The navigation module, so far only what the lighting code needs: the grid, the map's tileset, the
// polymap of the loaded map and the debug tiles. Path search and the flow field come with the world
// subsystem.
class QWNavigationMesh : public Module {
public:
    static std::string_view Name() { return "QWNavigationMesh"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;
    void Draw() {}
    // Clears the grid's influence values; the grid keeps none until path finding arrives.
    void ResetInfluenceData() {}

    // Queues one translucent debug square of that size at the cell's centre.
    void DrawDebugTile(const NavNode& cell, glm::vec2 size, glm::vec4 colour);

    const NavigationGrid& Grid() const { return mGrid; }
    NavigationGrid& GridLocation() { return mGrid; }
    Tileset*& TileSet() { return mTileset; }
    bool GetInit() const { return mInit; }
    // Null when the map built none. The module never deletes it.
    Polymap*& GetPolymap() { return mPolymap; }

private:
    NavigationGrid mGrid;
    Tileset* mTileset = nullptr;
    Polymap* mPolymap = nullptr;
    bool mInit = false;
};
