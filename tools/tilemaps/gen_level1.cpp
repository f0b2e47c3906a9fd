// Writes Data/Tilemaps/Level1.tmj, the first level, as the Tiled editor saves a map: 60 x 20 cells of
// 64 pixels, CSV layer data, external tilesets. The layout is drawn below, one character per cell.
//
// Layers: "Foreground" holds every cell in the navigation tileset nav_mesh (never drawn; open cells
// too, so that paths can run through them); "Ground" draws the solid cells with the Ground tileset
// and leaves the open ones empty, so nothing is drawn over the bodies that move there;
// "LightColliders" and "lightMask" mark the cells that cast shadows and the masked block. "Props"
// and "Entities" place the checkpoints, vases, the rune and the exit door from their tilesets' tiles;
// the object layers "Barriers", "BarrierEnemySections", "Tutorial", "CameraTrigger" and
// "CutsceneTrigger" place the arena, the wisp's hints and the triggers. Object tables below are in
// world units (origin at the map's centre, y up) and converted to the editor's map pixels.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 20;

// Row 0 is the top. The player starts above the grass left of the pit.
//   # wall   = stone floor   g grass floor   e floor edge   ^ spikes (deadly)   c ceiling   . open cave
const char* const kLayout[kHeight] = {
    "############################################################",
    "##cccccccccccccccccccccccccccccccccccccccccccccccccccccccc##",
    "##........................................................##",
    "##........................................................##",
    "##........................................................##",
    "##........................................................##",
    "##........................................................##",
    "##........................................................##",
    "##........................................................##",
    "##.........................====...........................##",
    "##......=====e..........................==................##",
    "##...................===e...............##................##",
    "##.................................===e.##................##",
    "##......................................##................##",
    "##ggggggggggggggggggggggge......gggggggggggggggggggggggggg##",
    "##########################......############################",
    "##########################......############################",
    "##########################^^^^^^############################",
    "############################################################",
    "############################################################",
};

// Local ids of the navigation and ground tilesets (the same tiles, in the same order).
int LocalId(char c) {
    switch (c) {
    case '=': return 0;
    case '#': return 1;
    case 'e': return 2;
    case '^': return 3;
    case '.': return 5;
    case 'c': return 6;
    case 'g': return 7;
    default: return -1;
    }
}
// First global ids of the map's tilesets.
constexpr int kNavigationFirst = 1;
constexpr int kGroundFirst = 9;
constexpr int kLightFirst = 17;
constexpr int kLightCollider = kLightFirst;
constexpr int kLightMask = kLightFirst + 1;
constexpr int kPropsFirst = 19;
constexpr int kEntitiesFirst = 22;

// Tiles of the Props tileset (96 x 160, standing on the cell's bottom) and the Entities tileset.
constexpr int kCheckpoint = kPropsFirst + 0;
constexpr int kVase = kPropsFirst + 1;
constexpr int kExitDoor = kEntitiesFirst + 3;
constexpr int kFireRune = kEntitiesFirst + 4;

// A tile placed in a cell.
struct Placed {
    int column, row, tile;
};
// Checkpoints numbered from the left: before the pit, after the arena and before the exit door; vases
// under the attack hint and at the arena's far end. Row 13 stands on the floor.
const Placed kProps[] = {{21, 13, kVase}, {22, 13, kVase}, {23, 13, kCheckpoint}, {45, 13, kVase},
                         {48, 13, kCheckpoint}, {52, 13, kCheckpoint}};
const Placed kEntities[] = {{50, 13, kFireRune}, {55, 12, kExitDoor}};

// A custom property of a map object: an int, a bool or a string.
struct Property {
    const char* name;
    const char* type;
    std::string value; // as JSON
};
// A map object in world units: a rectangle (x0, y0)-(x1, y1), or a point at (x0, y0).
struct Area {
    float x0, y0, x1, y1;
    std::vector<Property> properties;
};

std::string Text(const char* text) { return std::string("\"") + text + "\""; }

// A rectangle of `width` x `height` around (x, y).
Area Around(float x, float y, float width, float height, std::vector<Property> properties) {
    return {x - width / 2, y - height / 2, x + width / 2, y + height / 2, std::move(properties)};
}

// The arena: two trap barriers and the section holding the enemies at 350 and 900.
const Area kBarriers[] = {{-100, -200, -100, -200, {{"BarrierGroup", "int", "0"}}},
                          {1000, -200, 1000, -200, {{"BarrierGroup", "int", "0"}, {"flip", "bool", "true"}}}};
const Area kEnemySections[] = {Around(450, -190, 1000, 300, {{"BarrierGroup", "int", "0"}})};
// The wisp's hints, spoken in the order of their "ID".
const Area kTutorials[] = {
    Around(-600, -150, 128, 256, {{"ControllerTutorial", "string", Text("Press A to jump")}, {"ID", "int", "1"}, {"Tutorial", "string", Text("Press Space to jump")}}),
    Around(-450, -150, 128, 256, {{"ControllerTutorial", "string", Text("Pull a trigger to attack")}, {"ID", "int", "2"}, {"Tutorial", "string", Text("Click the left mouse button to attack")}}),
    Around(-250, -150, 128, 256, {{"ControllerTutorial", "string", Text("Press a shoulder button to dash")}, {"ID", "int", "3"}, {"Tutorial", "string", Text("Click the right mouse button to dash")}})};
// The camera pulls back over the arena's middle.
const Area kCameraTriggers[] = {Around(600, -128, 700, 256, {})};
// On the exit door: the level ends there, and the next package's load ends the cut-scene.
const Area kCutsceneTriggers[] = {Around(1600, -128, 128, 256, {{"TriggerCutscene", "string", Text("ViewHighGround")}})};

using Cells = std::vector<int>;

Cells Layer(int (*cell)(int column, int row)) {
    Cells cells;
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column)
            cells.push_back(cell(column, row));
    return cells;
}

bool Solid(int column, int row) {
    const char c = kLayout[row][column];
    return c != '.';
}

std::string Data(const Cells& cells) {
    std::string text = "[";
    for (size_t i = 0; i < cells.size(); ++i)
        text += (i ? ", " : "") + std::to_string(cells[i]);
    return text + "]";
}

// One tile layer in the editor's own member order (alphabetical) and indentation.
std::string TileLayer(int id, const std::string& name, const Cells& cells, bool visible) {
    return "        {\n"
           "         \"data\":" + Data(cells) + ",\n"
           "         \"height\":" + std::to_string(kHeight) + ",\n"
           "         \"id\":" + std::to_string(id) + ",\n"
           "         \"name\":\"" + name + "\",\n"
           "         \"opacity\":1,\n"
           "         \"type\":\"tilelayer\",\n"
           "         \"visible\":" + (visible ? "true" : "false") + ",\n"
           "         \"width\":" + std::to_string(kWidth) + ",\n"
           "         \"x\":0,\n"
           "         \"y\":0\n"
           "        }";
}

Cells Placements(const Placed* placed, size_t count) {
    Cells cells(static_cast<size_t>(kWidth * kHeight), 0);
    for (size_t i = 0; i < count; ++i)
        cells[static_cast<size_t>(placed[i].row * kWidth + placed[i].column)] = placed[i].tile;
    return cells;
}

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// One object layer in the editor's own member order; `points` marks point objects. Object ids run on
// from `nextObject`.
std::string ObjectLayer(int id, const std::string& name, const Area* areas, size_t count, bool points, int& nextObject) {
    std::string objects;
    for (size_t i = 0; i < count; ++i) {
        const Area& a = areas[i];
        // World units to map pixels: origin at the map's top-left corner, y down.
        const float x = a.x0 + kWidth * 64 / 2.0f;
        const float y = kHeight * 64 / 2.0f - (points ? a.y0 : a.y1);
        std::string properties;
        for (size_t p = 0; p < a.properties.size(); ++p)
            properties += std::string(p ? ", \n" : "") + "                    {\n                     \"name\":\"" +
                          a.properties[p].name + "\",\n                     \"type\":\"" + a.properties[p].type +
                          "\",\n                     \"value\":" + a.properties[p].value + "\n                    }";
        objects += std::string(i ? ", \n" : "") + "                {\n" +
                   "                 \"height\":" + Number(points ? 0.0f : a.y1 - a.y0) + ",\n" +
                   "                 \"id\":" + std::to_string(nextObject++) + ",\n" +
                   "                 \"name\":\"\",\n" + (points ? "                 \"point\":true,\n" : "") +
                   (properties.empty() ? "" : "                 \"properties\":[\n" + properties + "],\n") +
                   "                 \"rotation\":0,\n" +
                   "                 \"type\":\"\",\n" +
                   "                 \"visible\":true,\n" +
                   "                 \"width\":" + Number(points ? 0.0f : a.x1 - a.x0) + ",\n" +
                   "                 \"x\":" + Number(x) + ",\n" +
                   "                 \"y\":" + Number(y) + "\n" +
                   "                }";
    }
    return "        {\n"
           "         \"draworder\":\"topdown\",\n"
           "         \"id\":" + std::to_string(id) + ",\n"
           "         \"name\":\"" + name + "\",\n"
           "         \"objects\":[\n" + objects + "],\n"
           "         \"opacity\":1,\n"
           "         \"type\":\"objectgroup\",\n"
           "         \"visible\":true,\n"
           "         \"x\":0,\n"
           "         \"y\":0\n"
           "        }";
}

std::string Tileset(int firstgid, const std::string& name) {
    return "        {\n"
           "         \"firstgid\":" + std::to_string(firstgid) + ",\n"
           "         \"source\":\"..\\/Tilesets\\/" + name + ".tsj\"\n"
           "        }";
}

} // namespace

int main(int argc, char** argv) {
    for (const char* row : kLayout)
        if (std::string(row).size() != kWidth) {
            std::cerr << "layout row of the wrong width: " << row << "\n";
            return 1;
        }
    const Cells foreground = Layer([](int c, int r) { return kNavigationFirst + LocalId(kLayout[r][c]); });
    const Cells ground = Layer([](int c, int r) { return Solid(c, r) ? kGroundFirst + LocalId(kLayout[r][c]) : 0; });
    const Cells colliders = Layer([](int c, int r) { return Solid(c, r) ? kLightCollider : 0; });
    // The free-standing wall block is masked from the light.
    const Cells mask = Layer([](int c, int r) { return kLayout[r][c] == '#' && r >= 10 && r <= 13 && c >= 40 && c <= 41 ? kLightMask : 0; });

    const Cells props = Placements(kProps, std::size(kProps));
    const Cells entities = Placements(kEntities, std::size(kEntities));
    int nextObject = 1;
    const std::string objectLayers =
        ObjectLayer(7, "Barriers", kBarriers, std::size(kBarriers), true, nextObject) + ", \n" +
        ObjectLayer(8, "BarrierEnemySections", kEnemySections, std::size(kEnemySections), false, nextObject) + ", \n" +
        ObjectLayer(9, "Tutorial", kTutorials, std::size(kTutorials), false, nextObject) + ", \n" +
        ObjectLayer(10, "CameraTrigger", kCameraTriggers, std::size(kCameraTriggers), false, nextObject) + ", \n" +
        ObjectLayer(11, "CutsceneTrigger", kCutsceneTriggers, std::size(kCutsceneTriggers), false, nextObject);

    const std::string map = "{ \"compressionlevel\":-1,\n"
                            " \"height\":" + std::to_string(kHeight) + ",\n"
                            " \"infinite\":false,\n"
                            " \"layers\":[\n" +
                            TileLayer(1, "Foreground", foreground, false) + ", \n" +
                            TileLayer(2, "Ground", ground, true) + ", \n" +
                            TileLayer(3, "LightColliders", colliders, false) + ", \n" +
                            TileLayer(4, "lightMask", mask, false) + ", \n" +
                            TileLayer(5, "Props", props, true) + ", \n" +
                            TileLayer(6, "Entities", entities, true) + ", \n" + objectLayers + "],\n"
                            " \"nextlayerid\":12,\n"
                            " \"nextobjectid\":" + std::to_string(nextObject) + ",\n"
                            " \"orientation\":\"orthogonal\",\n"
                            " \"renderorder\":\"right-down\",\n"
                            " \"tiledversion\":\"1.8.2\",\n"
                            " \"tileheight\":64,\n"
                            " \"tilesets\":[\n" +
                            Tileset(kNavigationFirst, "nav_mesh") + ", \n" + Tileset(kGroundFirst, "Ground") + ", \n" +
                            Tileset(kLightFirst, "lightmapTiles") + ", \n" + Tileset(kPropsFirst, "Props") + ", \n" +
                            Tileset(kEntitiesFirst, "Entities") + "],\n"
                            " \"tilewidth\":64,\n"
                            " \"type\":\"map\",\n"
                            " \"version\":\"1.8\",\n"
                            " \"width\":" + std::to_string(kWidth) + "\n"
                            "}";
    const std::string path = std::string(argc > 1 ? argv[1] : "Data/Tilemaps") + "/Level1.tmj";
    std::ofstream out(path, std::ios::binary);
    out << map;
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
