// Writes the boss's hall twice: 48 x 20 cells of 64 pixels, a flat floor between two walls, a ledge on
// each side (high enough to walk under) and one over the middle. In Data/Tilemaps/ThroneRoom.tmj the
// player enters on the left and a cut-scene trigger just inside starts the boss's introduction
// ("BossIntroduction"); the boss's lightning traps need the whole hall (at least 10 x 12 cells) on the
// navigation grid, and its earth spikes rise in columns 6 to 42. In ThroneRoomTakeOver.tmj, the hall
// after the fight, a trigger where the player stands starts the ending ("Credits", registered as
// "You're next credits").
#include <iterator>
#include <string>

#include "TiledMap.h"

namespace {

using namespace tiled;

constexpr int kWidth = 48;
constexpr int kHeight = 20;

//   # wall   = ledge (one-way)   g grass floor   e floor edge   c ceiling   . open hall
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
// A hint the wisp speaks as it flies through: its order number and its line, for keyboard and gamepad.
Area Hint(float x, float width, int order, const char* line) {
    return Around(x, -150, width, 256,
                  {{"ControllerTutorial", "string", Text(line)}, {"ID", "int", std::to_string(order)}, {"Tutorial", "string", Text(line)}});
}
// Where the player arrives: what the fight needs. Past the trigger, as the battle starts: which element
// hurts which of the boss's forms.
const Area kHints[] = {
    Hint(-1050, 256, 1, "Without runes he cannot be beaten.\\nThey reach this hall only when all four,\\nthe Flare rune too, were taken in the last."),
    Hint(-560, 128, 2, "Any element breaks his shield, but no form\\nis hurt by its own. Fire burns the brown Earth\\nform; Earth breaks the red Fire form\\nand the Lightning form."),
};
// Around the player's place in the hall after the fight.
const Area kEnding[] = {Around(0, -128, 512, 256, {{"TriggerCutscene", "string", Text("Credits")}})};

bool Write(const Map& map, const std::string& folder, const std::string& file, const Area* triggers, const Area* hints,
           size_t hintCount) {
    int nextObject = 1;
    std::string layers = map.CaveLayers(map.Empty()) + ", \n" +
                         map.ObjectLayer(5, "CutsceneTrigger", triggers, 1, false, nextObject);
    if (hintCount > 0)
        layers += ", \n" + map.ObjectLayer(6, "Tutorial", hints, hintCount, false, nextObject);
    return Save(folder, file, map.Document(layers, hintCount > 0 ? 7 : 6, nextObject, Map::CaveTilesets(false)));
}

} // namespace

int main(int argc, char** argv) {
    const Map map(kWidth, kHeight, kLayout);
    if (!map.Check())
        return 1;
    const std::string folder = argc > 1 ? argv[1] : "Data/Tilemaps";
    const bool fight = Write(map, folder, "ThroneRoom.tmj", kIntroduction, kHints, std::size(kHints));
    const bool ending = Write(map, folder, "ThroneRoomTakeOver.tmj", kEnding, nullptr, 0);
    return fight && ending ? 0 : 1;
}
