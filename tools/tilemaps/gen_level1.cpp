// Writes Data/Tilemaps/Level1.tmj, the first level, as the Tiled editor saves a map: 60 x 20 cells of
// 64 pixels, CSV layer data, external tilesets. The layout is drawn below, one character per cell.
//
// Layers: "Foreground" holds every cell in the navigation tileset nav_mesh (never drawn; open cells
// too, so that paths can run through them); "Ground" draws the solid cells with the Ground tileset
// and leaves the open ones empty, so nothing is drawn over the bodies that move there;
// "LightColliders" and "lightMask" mark the cells that cast shadows and the masked block.
#include <cstdio>
#include <fstream>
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

    const std::string map = "{ \"compressionlevel\":-1,\n"
                            " \"height\":" + std::to_string(kHeight) + ",\n"
                            " \"infinite\":false,\n"
                            " \"layers\":[\n" +
                            TileLayer(1, "Foreground", foreground, false) + ", \n" +
                            TileLayer(2, "Ground", ground, true) + ", \n" +
                            TileLayer(3, "LightColliders", colliders, false) + ", \n" +
                            TileLayer(4, "lightMask", mask, false) + "],\n"
                            " \"nextlayerid\":5,\n"
                            " \"nextobjectid\":1,\n"
                            " \"orientation\":\"orthogonal\",\n"
                            " \"renderorder\":\"right-down\",\n"
                            " \"tiledversion\":\"1.8.2\",\n"
                            " \"tileheight\":64,\n"
                            " \"tilesets\":[\n" +
                            Tileset(kNavigationFirst, "nav_mesh") + ", \n" + Tileset(kGroundFirst, "Ground") + ", \n" +
                            Tileset(kLightFirst, "lightmapTiles") + "],\n"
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
