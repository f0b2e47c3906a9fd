#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Texture.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"
#include "world/Tilemap.h"

namespace tilemaptest {

// A Tiled tileset file: `columns` x `rows` tiles of `tileWidth` x `tileHeight` pixels cut from one
// image, with optional tileset properties (JSON array text).
inline std::string TilesetText(int columns, int rows, int tileWidth, int tileHeight, const std::string& image,
                               const std::string& properties = "") {
    return "{\"columns\":" + std::to_string(columns) + ",\"image\":\"..\\/Textures\\/" + image +
           ".png\",\"imageheight\":" + std::to_string(rows * tileHeight) +
           ",\"imagewidth\":" + std::to_string(columns * tileWidth) +
           ",\"tilecount\":" + std::to_string(columns * rows) + ",\"tileheight\":" + std::to_string(tileHeight) +
           ",\"tilewidth\":" + std::to_string(tileWidth) +
           (properties.empty() ? std::string() : ",\"properties\":" + properties) + ",\"type\":\"tileset\"}";
}

// One tile layer of a map.
inline std::string TileLayer(const std::string& name, const std::vector<long long>& cells) {
    std::string data;
    for (size_t i = 0; i < cells.size(); ++i)
        data += (i ? "," : "") + std::to_string(cells[i]);
    return "{\"name\":\"" + name + "\",\"type\":\"tilelayer\",\"data\":[" + data + "]}";
}

// One external tileset reference of a map.
inline std::string TilesetRef(int firstgid, const std::string& source) {
    return "{\"firstgid\":" + std::to_string(firstgid) + ",\"source\":\"" + source + "\"}";
}

// A Tiled map of w x h cells of `cell` pixels.
inline std::string MapText(int w, int h, int cell, const std::vector<std::string>& tilesets,
                           const std::vector<std::string>& layers) {
    auto join = [](const std::vector<std::string>& parts) {
        std::string text;
        for (size_t i = 0; i < parts.size(); ++i)
            text += (i ? "," : "") + parts[i];
        return text;
    };
    return "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) +
           ",\"tilewidth\":" + std::to_string(cell) + ",\"tileheight\":" + std::to_string(cell) +
           ",\"orientation\":\"orthogonal\",\"infinite\":false,\"tilesets\":[" + join(tilesets) + "],\"layers\":[" +
           join(layers) + "]}";
}

// A content folder of its own with the tileset and sprite-sheet modules (and the navigation module)
// registered. Sheets are made without decoding their textures unless `decode` is set. The modules
// join the `shared` engine of a GL fixture that holds the graphics modules, else an engine of its own.
class TilemapWorld {
public:
    explicit TilemapWorld(bool decode = false, qwtest::EngineHarness* shared = nullptr)
        : cwd(dir.Path()), own(shared ? nullptr : std::make_unique<qwtest::EngineHarness>()),
          engine(shared ? *shared : *own) {
        if (!decode)
            Texture::SetTaskRunner([](std::function<void()>) {});
        // The tilesets the fixtures use: 4 x 3 sheets of 32-pixel tiles, one of them a background, one
        // transparent; 32 x 64 tiles; the navigation tileset; the light tiles.
        dir.Write("Data/Tilesets/A.tsj", TilesetText(4, 3, 32, 32, "Sheet"));
        dir.Write("Data/Tilesets/B.tsj", TilesetText(4, 3, 32, 32, "Sheet"));
        dir.Write("Data/Tilesets/Back.tsj",
                  TilesetText(4, 3, 32, 32, "Sheet", R"([{"name":"background","type":"bool","value":true}])"));
        dir.Write("Data/Tilesets/Glass.tsj",
                  TilesetText(4, 3, 32, 32, "Sheet", R"([{"name":"transparent","type":"bool","value":true}])"));
        dir.Write("Data/Tilesets/Tall.tsj", TilesetText(2, 1, 32, 64, "Sheet"));
        dir.Write("Data/Tilesets/nav_mesh.tsj", TilesetText(4, 3, 32, 32, "Sheet"));
        dir.Write("Data/Tilesets/Foreground2.tsj", TilesetText(4, 3, 32, 32, "Sheet"));
        dir.Write("Data/Tilesets/lightmapTiles.tsj", TilesetText(2, 1, 32, 32, "Sheet"));
    }
    ~TilemapWorld() {
        delete navigation.GetPolymap();
        navigation.GetPolymap() = nullptr;
        sources.Shutdown();
    }

    void WriteMap(const std::string& name, const std::string& text) {
        dir.Write("Data/Tilemaps/" + name + ".tmj", text);
    }

    // Reads the component JSON into a fresh map of the store; `output` holds what it printed.
    Tilemap& Read(const std::string& component) {
        const unsigned id = ecs.EManager().Create();
        ecs.EManager().Add(id, "", Tilemap::TypeName());
        Tilemap& map = ecs.AddComponent<Tilemap>(id);
        rapidjson::Document doc;
        doc.Parse(component.c_str());
        qwtest::LogCapture logCapture;
        map.Read(doc);
        output = logCapture.Take();
        return map;
    }
    Tilemap& ReadMap(const std::string& name) { return Read("{\"name\":\"" + name + "\"}"); }

    // The lines printed by the last Read.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(output.substr(start, end - start));
        return lines;
    }

    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd;
    std::unique_ptr<qwtest::EngineHarness> own;
    qwtest::EngineHarness& engine;
    QWSpriteSourceManager& sources = engine.Add<QWSpriteSourceManager>();
    QWTilesetManager& tilesets = engine.Add<QWTilesetManager>();
    QWNavigationMesh& navigation = engine.Add<QWNavigationMesh>();
    ECS ecs;
    std::string output;
};

} // namespace tilemaptest
