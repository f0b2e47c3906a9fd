// Writes Data/Tilemaps/Level2.tmj, the second level: 80 x 20 cells of 64 pixels, two spiked pits and
// two archers' ledges between the start and the exit door. A level starts its player with no element:
// the fire rune of the first level lies again at the start, the lightning rune just after it, the
// earth rune past the first pit (the Flare rune, which has no map tile, stands in the level's layer
// just before the exit door, which stays shut until every rune is held). The layers are those of the
// first level: "Foreground" (every cell, navigation tileset), "Ground" (the solid cells drawn),
// "LightColliders", "lightMask" (none masked here), "Props" (checkpoints and vases) and "Entities"
// (the runes and the exit door), and the object layer "Tutorial": where the player arrives, the wisp
// says that the runes taken in the first level stayed there.
#include <iterator>
#include <string>

#include "TiledMap.h"

namespace {

using namespace tiled;

constexpr int kWidth = 80;
constexpr int kHeight = 20;

// Row 0 is the top; row 14 is the floor (its top at y = -256).
//   # wall   = ledge (one-way)   g grass floor   e floor edge   ^ spikes (deadly)   c ceiling   . open cave
const char* const kLayout[kHeight] = {
    "################################################################################",
    "##cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc##",
    "##............................................................................##",
    "##............................................................................##",
    "##............................................................................##",
    "##............................................................................##",
    "##............................................................................##",
    "##............................................................................##",
    "##............................................................................##",
    "##............................................................................##",
    "##............................======e.........................................##",
    "##..........................................................======e...........##",
    "##.........................==e...........................==e..................##",
    "##............................................................................##",
    "##ggggggggggggggggge.....gggggggggggggggggggggggge.....ggggggggggggggggggggggg##",
    "####################.....#########################.....#########################",
    "####################.....#########################.....#########################",
    "####################^^^^^#########################^^^^^#########################",
    "################################################################################",
    "################################################################################",
};

constexpr int kCheckpoint = kPropsFirst + 0;
constexpr int kVase = kPropsFirst + 1;
constexpr int kExitDoor = kEntitiesFirst + 3;
constexpr int kFireRune = kEntitiesFirst + 4;
constexpr int kEarthRune = kEntitiesFirst + 5;
constexpr int kLightningRune = kEntitiesFirst + 6;

// Row 13 stands on the floor. Checkpoints numbered from the left: at the start, under the first
// archer's ledge and before the exit door.
const Placed kProps[] = {{6, 13, kCheckpoint}, {12, 13, kVase}, {13, 13, kVase}, {26, 13, kCheckpoint},
                         {44, 13, kVase}, {68, 13, kCheckpoint}, {72, 13, kVase}};
const Placed kEntities[] = {{7, 13, kFireRune}, {9, 13, kLightningRune}, {40, 13, kEarthRune}, {75, 12, kExitDoor}};

// Around the player's and the wisp's starting place (x -2240): the wisp speaks as the level begins.
const Area kTutorials[] = {
    Around(-2240, -150, 256, 256, {{"ControllerTutorial", "string", Text("Runes stay in the level they came from.\\nTake them up again here.")}, {"ID", "int", "1"}, {"Tutorial", "string", Text("Runes stay in the level they came from.\\nTake them up again here.")}})};

} // namespace

int main(int argc, char** argv) {
    const Map map(kWidth, kHeight, kLayout);
    if (!map.Check())
        return 1;
    int nextObject = 1;
    const std::string layers = map.CaveLayers(map.Empty()) + ", \n" +
                               map.TileLayer(5, "Props", map.Placements(kProps, std::size(kProps)), true) + ", \n" +
                               map.TileLayer(6, "Entities", map.Placements(kEntities, std::size(kEntities)), true) + ", \n" +
                               map.ObjectLayer(7, "Tutorial", kTutorials, std::size(kTutorials), false, nextObject);
    const std::string tilesets = Map::CaveTilesets(true);
    return Save(argc > 1 ? argv[1] : "Data/Tilemaps", "Level2.tmj", map.Document(layers, 8, nextObject, tilesets)) ? 0 : 1;
}
