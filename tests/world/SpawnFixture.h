#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWBarrierManager.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Texture.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"

namespace spawntest {

// One tile of a spawning tileset: its collision box and its "PropType" or "EntityType".
struct Tile {
    int id;
    const char* property;
    const char* type;
    float x, y, width, height;
};

// A Tiled tileset file of `count` tiles of tileWidth x tileHeight in one row.
inline std::string TilesetText(int count, int tileWidth, int tileHeight, const std::vector<Tile>& tiles) {
    std::string list;
    for (const Tile& t : tiles) {
        auto number = [](float v) { return std::to_string(v); };
        list += std::string(list.empty() ? "" : ",") + R"({"id":)" + std::to_string(t.id) +
                R"(,"objectgroup":{"type":"objectgroup","objects":[{"id":1,"x":)" + number(t.x) + R"(,"y":)" +
                number(t.y) + R"(,"width":)" + number(t.width) + R"(,"height":)" + number(t.height) +
                R"(}]},"properties":[{"name":")" + t.property + R"(","type":"string","value":")" + t.type + R"("}]})";
    }
    return R"({"columns":)" + std::to_string(count) + R"(,"image":"..\/Textures\/Sheet.png","imageheight":)" +
           std::to_string(tileHeight) + R"(,"imagewidth":)" + std::to_string(count * tileWidth) + R"(,"tilecount":)" +
           std::to_string(count) + R"(,"tileheight":)" + std::to_string(tileHeight) + R"(,"tilewidth":)" +
           std::to_string(tileWidth) + R"(,"tiles":[)" + list + R"(],"type":"tileset"})";
}

// A map object rectangle (map pixels) with optional custom properties (JSON array text).
inline std::string Rect(float x, float y, float width, float height, const std::string& properties = "") {
    return R"({"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + R"(,"width":)" + std::to_string(width) +
           R"(,"height":)" + std::to_string(height) + (properties.empty() ? "" : R"(,"properties":)" + properties) +
           "}";
}

inline std::string ObjectLayer(const std::string& name, const std::vector<std::string>& objects) {
    std::string list;
    for (const std::string& object : objects)
        list += (list.empty() ? "" : ",") + object;
    return R"({"name":")" + name + R"(","type":"objectgroup","objects":[)" + list + "]}";
}

inline std::string CellLayer(const std::string& name, const std::vector<int>& cells) {
    std::string data;
    for (size_t i = 0; i < cells.size(); ++i)
        data += (i ? "," : "") + std::to_string(cells[i]);
    return R"({"name":")" + name + R"(","type":"tilelayer","data":[)" + data + "]}";
}

// A Tiled map of w x h cells of `cell` pixels with external tilesets ({firstgid, name}) and layers.
inline std::string MapText(int w, int h, int cell, const std::vector<std::pair<int, std::string>>& tilesets,
                           const std::vector<std::string>& layers) {
    std::string sets, list;
    for (const auto& [first, name] : tilesets)
        sets += std::string(sets.empty() ? "" : ",") + R"({"firstgid":)" + std::to_string(first) +
                R"(,"source":"..\/Tilesets\/)" + name + R"(.tsj"})";
    for (const std::string& layer : layers)
        list += (list.empty() ? "" : ",") + layer;
    return R"({"width":)" + std::to_string(w) + R"(,"height":)" + std::to_string(h) + R"(,"tilewidth":)" +
           std::to_string(cell) + R"(,"tileheight":)" + std::to_string(cell) + R"(,"infinite":false,"tilesets":[)" +
           sets + R"(],"layers":[)" + list + "]}";
}

// A one-layer game in a temporary folder: the main-game layer "Field" holds only the entity "Map",
// whose archetype carries a Tilemap reading the map "Spawn". The real scene manager loads it with
// the game's modules in their start-up order, so the map spawns into the layer while it is read and
// the layer then initialises everything. Archetypes: "Crate" (Transform and Collider), "Checkpoint"
// (a checkpoint marker), "Hero" (Transform and Tag), "Bare" (a Tag only), and the arena and trigger
// archetypes "TrapBarrierSkull", "Tutorial" and "CutsceneTrigger" with their behaviours.
class SpawnWorld : public ::testing::Test {
protected:
    void Load(const std::string& map) {
        Texture::SetTaskRunner([](std::function<void()>) {});
        world.dir.Write("Data/Tilemaps/Spawn.tmj", map);
        world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "Level"}]})");
        world.dir.Write("Data/Scenes/ScenePkg/Level.scene",
                        R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
        world.Layer("Field", R"({"list": [{"name": "Map", "archetype": "SpawnMap"}]})");
        world.Object("SpawnMap", R"({"components": [{"type": "Tilemap", "name": "Spawn"}]})");
        world.Object("Crate", R"({"components": [{"type": "Transform", "ScaleX": 50, "ScaleY": 50},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 50, "Height": 50, "Active": true}]})");
        world.Object("Checkpoint", R"({"components": [{"type": "Transform", "ScaleX": 96, "ScaleY": 160},
            {"type": "ColliderInteractive", "cType": 2, "cRidgidBody": 0, "Width": 96, "Height": 160, "Active": true},
            {"type": "BehaviourCheckpoint"}]})");
        world.Object("Hero", R"({"components": [{"type": "Transform", "ScaleX": 128, "ScaleY": 128},
            {"type": "Tag", "Tag": "Player"}]})");
        world.Object("Bare", R"({"components": [{"type": "Tag", "Tag": "Bare"}]})");
        world.Object("TrapBarrierSkull", R"({"components": [{"type": "Transform", "ScaleX": 64, "ScaleY": 128},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 32, "Height": 128, "Active": true},
            {"type": "BehaviourTrapBarrier"}]})");
        world.Object("Tutorial", R"({"components": [{"type": "Transform"},
            {"type": "ColliderInteractive", "cType": 2, "cRidgidBody": 0, "Width": 1, "Height": 1, "Active": true},
            {"type": "BehaviourTutorial"}, {"type": "BehaviourCutsceneMachine"}]})");
        world.Object("CutsceneTrigger", R"({"components": [{"type": "Transform"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 1, "Height": 1, "Active": true},
            {"type": "BehaviourCutsceneMachine"}]})");
        for (const auto& [name, text] : extraObjects)
            world.Object(name, text);

        sClock = 0.0;
        Time::ResetForTests();
        Time::SetClockSource(&Clock);
        qwtest::LogCapture logCapture;
        lights.Init();
        scenes.Init(); // the package loads before the checkpoint module initialises, as in the game
        factory.Init();
        checkpoints.Init();
        barriers.Init();
        output = logCapture.Take();
        field = scenes.GetScene("Main Game");
        ASSERT_NE(field, nullptr) << output;
        ecs = field->GetECS();
    }

    void TearDown() override {
        barriers.Shutdown();
        checkpoints.Shutdown();
        scenes.Shutdown();
        scenes.Unload();
        sources.Shutdown();
        delete navigation.GetPolymap();
        navigation.GetPolymap() = nullptr;
    }

    void Tileset(const std::string& name, const std::string& text) {
        world.dir.Write("Data/Tilesets/" + name + ".tsj", text);
    }

    // The ids of the layer's entities of that name, in id order.
    std::vector<unsigned> AllNamed(const std::string& name) {
        std::vector<unsigned> ids;
        for (unsigned id = 1; id < 4096; ++id)
            if (ecs->EManager().EntityExists(id) && ecs->EManager().GetNameByID(id) == name)
                ids.push_back(id);
        return ids;
    }
    vector2D At(unsigned id) { return ecs->GetComponent<Transform>(id).Translation(); }
    vector2D Size(unsigned id) { return ecs->GetComponent<Transform>(id).Scale(); }
    // The lines of the load's output that contain `text`.
    std::vector<std::string> LinesWith(const std::string& text) const {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
            if (output.substr(start, end - start).find(text) != std::string::npos)
                lines.push_back(output.substr(start, end - start));
        return lines;
    }

    void Frame() {
        sClock += 1.0 / 60.0;
        Time::UpdateDeltaTime();
        scenes.Update();
    }
    static double Clock() { return sClock; }
    static inline double sClock = 0.0;

    std::vector<std::pair<std::string, std::string>> extraObjects;
    scenetest::SceneWorld world;
    qwtest::EngineHarness& engine = world.engine;
    QWSpriteSourceManager& sources = engine.Add<QWSpriteSourceManager>();
    QWTilesetManager& tilesets = engine.Add<QWTilesetManager>();
    QWNavigationMesh& navigation = engine.Add<QWNavigationMesh>();
    QWTileLightManager& lights = engine.Add<QWTileLightManager>();
    QWSceneManager& scenes = engine.Add<QWSceneManager>();
    QWEntityFactory& factory = engine.Add<QWEntityFactory>();
    QWCheckpointManager& checkpoints = engine.Add<QWCheckpointManager>();
    QWBarrierManager& barriers = engine.Add<QWBarrierManager>();
    QWCutsceneManager& cutscenes = engine.Add<QWCutsceneManager>();
    std::string output;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
};

} // namespace spawntest
