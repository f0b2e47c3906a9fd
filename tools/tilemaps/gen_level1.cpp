// Writes Data/Tilemaps/Level1.tmj, the first level, as the Tiled editor saves a map: 60 x 20 cells of
// 64 pixels, CSV layer data, external tilesets. The layout is drawn below, one character per cell.
//
// Layers: "Foreground" holds every cell in the navigation tileset nav_mesh (never drawn; open cells
// too, so that paths can run through them); "Ground" draws the solid cells with the Ground tileset
// and leaves the open ones empty, so nothing is drawn over the bodies that move there;
// "LightColliders" and "lightMask" mark the cells that cast shadows and the masked block. "Props"
// and "Entities" place the checkpoints, vases, the rune and the exit door from their tilesets' tiles;
// the object layers "Barriers", "BarrierEnemySections", "Tutorial" and "CameraTrigger" place the
// arena, the wisp's hints and the camera's trigger. Object tables below are in
// world units (origin at the map's centre, y up) and converted to the editor's map pixels.
#include <iterator>
#include <string>

#include "TiledMap.h"

namespace {

using namespace tiled;

constexpr int kWidth = 60;
constexpr int kHeight = 20;

// Row 0 is the top. The player starts above the grass left of the pit.
//   # wall   = ledge (one-way)   g grass floor   e floor edge   ^ spikes (deadly)   c ceiling   . open cave
const char* const kLayout[kHeight] = {
    "############################################################",
    "##cccccccccccccccccccccccccccccccccccccccccccccccccccccccc##",
    "##........................................................##",
    "##........................................................##",
    "##........................................................##",
    "##........................................................##",
    "##.........................====...........................##",
    "##........................................................##",
    "##........................................................##",
    "##........................................................##",
    "##......=====e..........................==................##",
    "##............===e......................##................##",
    "##.................................===e.##................##",
    "##......................................##................##",
    "##ggggggggggggggggggggggge.....ggggggggggggggggggggggggggg##",
    "##########################.....#############################",
    "##########################.....#############################",
    "##########################^^^^^#############################",
    "############################################################",
    "############################################################",
};

// Tiles of the Props tileset (96 x 160, standing on the cell's bottom) and the Entities tileset.
constexpr int kCheckpoint = kPropsFirst + 0;
constexpr int kVase = kPropsFirst + 1;
constexpr int kExitDoor = kEntitiesFirst + 3;
constexpr int kFireRune = kEntitiesFirst + 4;

// Checkpoints numbered from the left: a cell back from the pit's lip, after the arena and before the
// exit door; vases under the attack hint and at the arena's far end. Row 13 stands on the floor.
const Placed kProps[] = {{19, 13, kVase}, {20, 13, kVase}, {24, 13, kCheckpoint}, {45, 13, kVase},
                         {48, 13, kCheckpoint}};
const Placed kEntities[] = {{50, 13, kFireRune}, {55, 12, kExitDoor}};

// The arena: two trap barriers and the section holding the enemies at 480 and 900. The left gate
// stands on the floor past the pit, its beams over the cells 128..192, so that a hero knocked back
// inside the closed arena stops at them, short of the pit. The section stands on the floor's top
// (y = -256) and reaches up to the ledges; its edges hold the enemies on their side. Its left edge
// (x 352) keeps a brute's swing (110) and the knock-back of a hit taken in the air (about 120) off a
// hero still outside the gate or coming down from the jump over the pit (which ends at x 64); its
// right edge stands short of the far gate.
const Area kBarriers[] = {{224, -200, 224, -200, {{"BarrierGroup", "int", "0"}}},
                          {1000, -200, 1000, -200, {{"BarrierGroup", "int", "0"}, {"flip", "bool", "true"}}}};
const Area kEnemySections[] = {{352, -256, 950, 256, {{"BarrierGroup", "int", "0"}}}};
// What closes an arena and what opens it again.
constexpr const char* kArenaLine = "The gates shut behind you.\\nBeat every enemy to open them.";
// The wisp's hints, spoken in the order of their "ID".
const Area kTutorials[] = {
    Around(-1500, -150, 128, 256, {{"ControllerTutorial", "string", Text("Press A to jump")}, {"ID", "int", "1"}, {"Tutorial", "string", Text("Press Space to jump")}}),
    Around(-640, -150, 128, 256, {{"ControllerTutorial", "string", Text("Pull a trigger to attack")}, {"ID", "int", "2"}, {"Tutorial", "string", Text("Click the left mouse button to attack")}}),
    Around(-420, -150, 128, 256, {{"ControllerTutorial", "string", Text("Press a shoulder button to dash")}, {"ID", "int", "3"}, {"Tutorial", "string", Text("Click the right mouse button to dash")}}),
    // Just inside the arena's left gate, where its beams have closed behind the player. Numbered as
    // the dash hint, so that it speaks whether or not that one was heard.
    Around(368, -150, 160, 256, {{"ControllerTutorial", "string", Text(kArenaLine)}, {"ID", "int", "3"}, {"Tutorial", "string", Text(kArenaLine)}})};
// The camera pulls back over the arena's middle.
const Area kCameraTriggers[] = {Around(600, -128, 700, 256, {})};

} // namespace

int main(int argc, char** argv) {
    const Map map(kWidth, kHeight, kLayout);
    if (!map.Check())
        return 1;
    // The free-standing wall block is masked from the light.
    const Cells mask = map.Layer([](int c, int r) { return kLayout[r][c] == '#' && r >= 10 && r <= 13 && c >= 40 && c <= 41 ? kLightMask : 0; });

    const Cells props = map.Placements(kProps, std::size(kProps));
    const Cells entities = map.Placements(kEntities, std::size(kEntities));
    int nextObject = 1;
    const std::string objectLayers =
        map.ObjectLayer(7, "Barriers", kBarriers, std::size(kBarriers), true, nextObject) + ", \n" +
        map.ObjectLayer(8, "BarrierEnemySections", kEnemySections, std::size(kEnemySections), false, nextObject) + ", \n" +
        map.ObjectLayer(9, "Tutorial", kTutorials, std::size(kTutorials), false, nextObject) + ", \n" +
        map.ObjectLayer(10, "CameraTrigger", kCameraTriggers, std::size(kCameraTriggers), false, nextObject);
    const std::string layers = map.CaveLayers(mask) + ", \n" + map.TileLayer(5, "Props", props, true) + ", \n" +
                               map.TileLayer(6, "Entities", entities, true) + ", \n" + objectLayers;
    const std::string tilesets = Map::CaveTilesets(true);
    return Save(argc > 1 ? argv[1] : "Data/Tilemaps", "Level1.tmj", map.Document(layers, 12, nextObject, tilesets)) ? 0 : 1;
}
