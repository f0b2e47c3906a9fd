// Writes Data/Tilemaps/Sandbox.tmj, the editor's playground: 100 x 20 cells of 64 pixels, a flat floor
// and one long shelf above it, room for one of each archetype side by side.
#include <string>
#include <vector>

#include "TiledMap.h"

namespace {

using namespace tiled;

constexpr int kWidth = 100;
constexpr int kHeight = 20;

std::string Row(char wall, char inside) { return std::string(2, wall) + std::string(kWidth - 4, inside) + std::string(2, wall); }

} // namespace

int main(int argc, char** argv) {
    // Row 8 holds the shelf (its top at y = 128), row 14 the floor (its top at y = -256).
    std::vector<std::string> rows;
    rows.push_back(std::string(kWidth, '#'));
    rows.push_back(Row('#', 'c'));
    for (int row = 2; row < 14; ++row) {
        std::string text = Row('#', '.');
        if (row == 8)
            for (int column = 10; column < kWidth - 4; ++column)
                text[static_cast<size_t>(column)] = column == kWidth - 5 ? 'e' : '=';
        rows.push_back(text);
    }
    rows.push_back(Row('#', 'g'));
    while (rows.size() < kHeight)
        rows.push_back(std::string(kWidth, '#'));
    std::vector<const char*> layout;
    for (const std::string& row : rows)
        layout.push_back(row.c_str());

    const Map map(kWidth, kHeight, layout.data());
    if (!map.Check())
        return 1;
    const std::string layers = map.CaveLayers(map.Empty());
    return Save(argc > 1 ? argv[1] : "Data/Tilemaps", "Sandbox.tmj", map.Document(layers, 5, 1, Map::CaveTilesets(false))) ? 0 : 1;
}
