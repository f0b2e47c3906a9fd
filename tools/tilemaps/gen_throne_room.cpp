// Writes Data/Tilemaps/ThroneRoom.tmj, the boss's hall: 40 x 20 cells of 64 pixels, a flat floor
// between two walls, a ledge on each side and one over the middle. The player enters on the left; a
// cut-scene trigger just inside starts the boss's introduction ("BossIntroduction"). The boss's
// lightning traps need the whole hall (at least 10 x 12 cells) on the navigation grid.
#include <iterator>
#include <string>

#include "TiledMap.h"

namespace {

using namespace tiled;

constexpr int kWidth = 40;
constexpr int kHeight = 20;

//   # wall   = stone floor   g grass floor   e floor edge   c ceiling   . open hall
const char* const kLayout[kHeight] = {
    "########################################",
    "##cccccccccccccccccccccccccccccccccccc##",
    "##....................................##",
    "##....................................##",
    "##....................................##",
    "##....................................##",
    "##....................................##",
    "##....................................##",
    "##....................................##",
    "##....................................##",
    "##...............=====e...............##",
    "##....................................##",
    "##.....====e.................====e....##",
    "##....................................##",
    "##gggggggggggggggggggggggggggggggggggg##",
    "########################################",
    "########################################",
    "########################################",
    "########################################",
    "########################################",
};

// Just inside the hall, left of the middle.
const Area kCutsceneTriggers[] = {Around(-700, -128, 128, 256, {{"TriggerCutscene", "string", Text("BossIntroduction")}})};

} // namespace

int main(int argc, char** argv) {
    const Map map(kWidth, kHeight, kLayout);
    if (!map.Check())
        return 1;
    int nextObject = 1;
    const std::string layers =
        map.CaveLayers(map.Empty()) + ", \n" +
        map.ObjectLayer(5, "CutsceneTrigger", kCutsceneTriggers, std::size(kCutsceneTriggers), false, nextObject);
    const std::string tilesets = Map::CaveTilesets(false);
    return Save(argc > 1 ? argv[1] : "Data/Tilemaps", "ThroneRoom.tmj", map.Document(layers, 6, nextObject, tilesets)) ? 0 : 1;
}
