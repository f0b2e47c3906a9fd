// The polymap's forms that read a map's tileset: a tile is solid when it is neither 0 nor the
// tileset's first id.
#include <utility>

#include "graphics/Polymap.h"
#include "world/Tileset.h"

Polymap::Polymap(std::vector<int> tiles, int width, int height, const Tileset& tileset)
    : Polymap(std::move(tiles), width, height, tileset.GetOffset()) {}

void Polymap::ReadLightMask(std::vector<int> tiles, const Tileset& tileset) {
    ReadLightMask(std::move(tiles), tileset.GetOffset());
}
