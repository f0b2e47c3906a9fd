// Shared pieces of the tile map generators: each writes one map as the Tiled editor saves it (JSON,
// members in the editor's own order and indentation, CSV cell data, external tilesets). A level is
// drawn as text, one character per cell; object tables are in world units (origin at the map's centre,
// y up) and converted to the editor's map pixels (origin at the top-left corner, y down).
#pragma once

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace tiled {

constexpr int kCell = 64;

// The cave tilesets every level uses, at these first global ids.
constexpr int kNavigationFirst = 1;
constexpr int kGroundFirst = 9;
constexpr int kLightFirst = 17;
constexpr int kLightCollider = kLightFirst;
constexpr int kLightMask = kLightFirst + 1;
constexpr int kPropsFirst = 19;
constexpr int kEntitiesFirst = 22;

// Local ids of the navigation and ground tilesets (the same tiles, in the same order) for the
// characters of a drawn level:
//   # wall   = ledge (one-way)   g grass floor   e floor edge   ^ spikes (deadly)   c ceiling   . open cave
inline int LocalId(char c) {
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

// A tile placed in a cell.
struct Placed {
    int column, row, tile;
};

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

inline std::string Text(const char* text) { return std::string("\"") + text + "\""; }

// A rectangle of `width` x `height` around (x, y).
inline Area Around(float x, float y, float width, float height, std::vector<Property> properties) {
    return {x - width / 2, y - height / 2, x + width / 2, y + height / 2, std::move(properties)};
}

using Cells = std::vector<int>;

inline std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// One map of `width` x `height` cells of 64 pixels; `layout` has `height` rows of `width` characters.
class Map {
public:
    Map(int width, int height, const char* const* layout) : mWidth(width), mHeight(height), mLayout(layout) {}

    // False, with a line, when a row of the drawing has the wrong width.
    bool Check() const {
        for (int row = 0; row < mHeight; ++row)
            if (static_cast<int>(std::string(mLayout[row]).size()) != mWidth) {
                std::cerr << "layout row of the wrong width: " << mLayout[row] << "\n";
                return false;
            }
        return true;
    }

    char At(int column, int row) const { return mLayout[row][column]; }
    // The drawn tile of a cell: a ledge's end, open below, is drawn as the rest of its ledge, a plank.
    int GroundId(int column, int row) const {
        const bool ledgeEnd = At(column, row) == 'e' && row + 1 < mHeight && At(column, row + 1) == '.';
        return ledgeEnd ? LocalId('=') : LocalId(At(column, row));
    }
    bool Solid(int column, int row) const { return At(column, row) != '.'; }

    Cells Layer(const std::function<int(int column, int row)>& cell) const {
        Cells cells;
        for (int row = 0; row < mHeight; ++row)
            for (int column = 0; column < mWidth; ++column)
                cells.push_back(cell(column, row));
        return cells;
    }

    Cells Placements(const Placed* placed, size_t count) const {
        Cells cells = Empty();
        for (size_t i = 0; i < count; ++i)
            cells[static_cast<size_t>(placed[i].row * mWidth + placed[i].column)] = placed[i].tile;
        return cells;
    }

    // One tile layer in the editor's own member order (alphabetical) and indentation.
    std::string TileLayer(int id, const std::string& name, const Cells& cells, bool visible) const {
        return "        {\n"
               "         \"data\":" + Data(cells) + ",\n"
               "         \"height\":" + std::to_string(mHeight) + ",\n"
               "         \"id\":" + std::to_string(id) + ",\n"
               "         \"name\":\"" + name + "\",\n"
               "         \"opacity\":1,\n"
               "         \"type\":\"tilelayer\",\n"
               "         \"visible\":" + (visible ? "true" : "false") + ",\n"
               "         \"width\":" + std::to_string(mWidth) + ",\n"
               "         \"x\":0,\n"
               "         \"y\":0\n"
               "        }";
    }

    // The four cave layers, ids 1 to 4: "Foreground" holds every cell in the navigation tileset (never
    // drawn; open cells too, so that paths can run through them), "Ground" draws the solid cells (the
    // ledges, one-way, as planks) and leaves the open ones empty, "LightColliders" marks the cells that cast shadows and "lightMask"
    // the masked cells given.
    std::string CaveLayers(const Cells& mask) const {
        const Cells foreground = Layer([this](int c, int r) { return kNavigationFirst + LocalId(At(c, r)); });
        const Cells ground = Layer([this](int c, int r) { return Solid(c, r) ? kGroundFirst + GroundId(c, r) : 0; });
        const Cells colliders = Layer([this](int c, int r) { return Solid(c, r) ? kLightCollider : 0; });
        return TileLayer(1, "Foreground", foreground, false) + ", \n" + TileLayer(2, "Ground", ground, true) + ", \n" +
               TileLayer(3, "LightColliders", colliders, false) + ", \n" + TileLayer(4, "lightMask", mask, false);
    }
    Cells Empty() const { return Cells(static_cast<size_t>(mWidth * mHeight), 0); }

    // One object layer in the editor's own member order; `points` marks point objects. Object ids run
    // on from `nextObject`.
    std::string ObjectLayer(int id, const std::string& name, const Area* areas, size_t count, bool points,
                            int& nextObject) const {
        std::string objects;
        for (size_t i = 0; i < count; ++i) {
            const Area& a = areas[i];
            const float x = a.x0 + mWidth * kCell / 2.0f;
            const float y = mHeight * kCell / 2.0f - (points ? a.y0 : a.y1);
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

    static std::string Tileset(int firstgid, const std::string& name) {
        return "        {\n"
               "         \"firstgid\":" + std::to_string(firstgid) + ",\n"
               "         \"source\":\"..\\/Tilesets\\/" + name + ".tsj\"\n"
               "        }";
    }

    // The cave tilesets, with the props and entities tilesets when `objects`.
    static std::string CaveTilesets(bool objects) {
        return Tileset(kNavigationFirst, "nav_mesh") + ", \n" + Tileset(kGroundFirst, "Ground") + ", \n" +
               Tileset(kLightFirst, "lightmapTiles") +
               (objects ? ", \n" + Tileset(kPropsFirst, "Props") + ", \n" + Tileset(kEntitiesFirst, "Entities") : "");
    }

    // The whole map around its joined layers and tilesets.
    std::string Document(const std::string& layers, int nextLayer, int nextObject, const std::string& tilesets) const {
        return "{ \"compressionlevel\":-1,\n"
               " \"height\":" + std::to_string(mHeight) + ",\n"
               " \"infinite\":false,\n"
               " \"layers\":[\n" + layers + "],\n"
               " \"nextlayerid\":" + std::to_string(nextLayer) + ",\n"
               " \"nextobjectid\":" + std::to_string(nextObject) + ",\n"
               " \"orientation\":\"orthogonal\",\n"
               " \"renderorder\":\"right-down\",\n"
               " \"tiledversion\":\"1.8.2\",\n"
               " \"tileheight\":64,\n"
               " \"tilesets\":[\n" + tilesets + "],\n"
               " \"tilewidth\":64,\n"
               " \"type\":\"map\",\n"
               " \"version\":\"1.8\",\n"
               " \"width\":" + std::to_string(mWidth) + "\n"
               "}";
    }

private:
    static std::string Data(const Cells& cells) {
        std::string text = "[";
        for (size_t i = 0; i < cells.size(); ++i)
            text += (i ? ", " : "") + std::to_string(cells[i]);
        return text + "]";
    }

    int mWidth, mHeight;
    const char* const* mLayout;
};

// Writes `text` to `folder`/`file`; false, with a line, when it cannot.
inline bool Save(const std::string& folder, const std::string& file, const std::string& text) {
    const std::string path = folder + "/" + file;
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace tiled
