#pragma once
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "world/NavigationGrid.h"
#include "world/Tileset.h"

namespace navtest {

// Reads a tileset from its JSON text once, with first global id 1 (filled in place: a tileset's
// copy keeps only its name and sheet).
inline Tileset& ReadTileset(Tileset& tileset, const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    tileset.Read(doc);
    tileset.SetOffset(1);
    return tileset;
}

// A navigation tileset whose first global id is 1. Map characters:
//   '.' open (no properties)      '#' obstacle, tile type 3       'i' collision-ignore
//   'e' floor edge (obstacle, floor, edge, "Stone", type 3)      'd' deadly obstacle, type 1
//   ' ' no tile
inline Tileset& NavTileset() {
    static const char* kText = R"({"image":"NavTiles.png","imagewidth":320,"imageheight":64,
        "tilewidth":64,"tileheight":64,"tilecount":5,"tiles":[
        {"id":0,"properties":[]},
        {"id":1,"properties":[{"name":"Obstacle","type":"bool","value":true},{"name":"TileType","type":"int","value":3}]},
        {"id":2,"properties":[{"name":"CollisionIgnore","type":"bool","value":true}]},
        {"id":3,"properties":[{"name":"Obstacle","value":true},{"name":"isFloor","value":true},
                              {"name":"Edge","value":true},{"name":"FloorType","value":"Stone"},
                              {"name":"TileType","value":3}]},
        {"id":4,"properties":[{"name":"Obstacle","value":true},{"name":"Deadly","value":true},
                              {"name":"TileType","value":1}]}]})";
    static Tileset tileset;
    static Tileset& read = ReadTileset(tileset, kText);
    return read;
}

// Row-major tile ids of a map drawn as text, one string per row (all rows as wide as the first).
struct AsciiMap {
    explicit AsciiMap(const std::vector<std::string>& rows)
        : width(rows.empty() ? 0 : static_cast<int>(rows[0].size())), height(static_cast<int>(rows.size())) {
        for (const std::string& row : rows)
            for (char c : row)
                data.push_back(Id(c));
    }
    static int Id(char c) {
        switch (c) {
        case '.':
            return 1;
        case '#':
            return 2;
        case 'i':
            return 3;
        case 'e':
            return 4;
        case 'd':
            return 5;
        default:
            return 0;
        }
    }
    std::vector<int> data;
    int width;
    int height;
};

// A grid of 64-unit cells built from the map with the tileset above.
inline void BuildGrid(NavigationGrid& grid, const std::vector<std::string>& rows) {
    const AsciiMap map(rows);
    grid.Build(map.data, map.width, &NavTileset());
    grid.SetMapSize(static_cast<float>(map.width), static_cast<float>(map.height));
    grid.SetCellSize(64.0f, 64.0f);
}

} // namespace navtest
