// Writes the boss's hall twice: 48 x 20 cells of 64 pixels, a flat floor between two walls, a ledge on
// each side (high enough to walk under) and one over the middle. In Data/Tilemaps/ThroneRoom.tmj the
// player enters on the left and a cut-scene trigger just inside starts the boss's introduction
// ("BossIntroduction"); the boss's lightning traps need the whole hall (at least 10 x 12 cells) on the
// navigation grid, and its earth spikes rise in columns 6 to 42. In ThroneRoomTakeOver.tmj, the hall
// after the fight, a trigger where the player stands starts the ending ("Credits", registered as
// "You're next credits").
#include <string>

#include "TiledMap.h"

namespace {

using namespace tiled;

constexpr int kWidth = 48;
constexpr int kHeight = 20;

//   # wall   = stone floor   g grass floor   e floor edge   c ceiling   . open hall
const char* const kLayout[kHeight] = {
    "################################################",
    "##cccccccccccccccccccccccccccccccccccccccccccc##",
    "##............................................##",
    "##............................................##",
    "##............................................##",
    "##............................................##",
    "##............................................##",
    "##...................=====e...................##",
    "##............................................##",
    "##............................................##",
    "##.....====e........................====e.....##",
    "##............................................##",
    "##............................................##",
    "##............................................##",
    "##gggggggggggggggggggggggggggggggggggggggggggg##",
    "################################################",
    "################################################",
    "################################################",
    "################################################",
    "################################################",
};

// Just inside the hall, left of the middle.
const Area kIntroduction[] = {Around(-700, -128, 128, 256, {{"TriggerCutscene", "string", Text("BossIntroduction")}})};
// Around the player's place in the hall after the fight.
const Area kEnding[] = {Around(0, -128, 512, 256, {{"TriggerCutscene", "string", Text("Credits")}})};

bool Write(const Map& map, const std::string& folder, const std::string& file, const Area* triggers) {
    int nextObject = 1;
    const std::string layers = map.CaveLayers(map.Empty()) + ", \n" +
                               map.ObjectLayer(5, "CutsceneTrigger", triggers, 1, false, nextObject);
    return Save(folder, file, map.Document(layers, 6, nextObject, Map::CaveTilesets(false)));
}

} // namespace

int main(int argc, char** argv) {
    const Map map(kWidth, kHeight, kLayout);
    if (!map.Check())
        return 1;
    const std::string folder = argc > 1 ? argv[1] : "Data/Tilemaps";
    const bool fight = Write(map, folder, "ThroneRoom.tmj", kIntroduction);
    const bool ending = Write(map, folder, "ThroneRoomTakeOver.tmj", kEnding);
    return fight && ending ? 0 : 1;
}
