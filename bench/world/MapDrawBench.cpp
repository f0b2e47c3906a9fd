/*
 * Writes a small map with its tilesets to a temporary folder, loads it through real engine modules
 * registered for the run, and times how long Tilemap::Draw takes to queue its draws. The benchmark
 * library may call the function several times while it settles the iteration count, so each call
 * creates its own files and modules and undoes the global changes: registry, texture task runner,
 * working directory.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "AllocationCounter.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Texture.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "world/QWTilesetManager.h"
#include "world/Tilemap.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // map is read.
    std::ofstream(path, std::ios::binary) << text;
}

std::string Tileset(const std::string& image) {
    // The image size fits the counts: 256 / 64 = 4 columns by 128 / 64 = 2 rows gives 8 tiles.
    return "{\"columns\":4,\"image\":\"..\\/Textures\\/" + image +
           ".png\",\"imageheight\":128,\"imagewidth\":256,\"tilecount\":8,\"tileheight\":64,\"tilewidth\":64}";
}

// A tile layer of w x h cells: every cell of the lower half, and every seventh cell above, with the
// sixteen tiles of both tilesets in turn.
std::string Layer(const std::string& name, int w, int h) {
    // At 200 x 50, rows 25 to 49 give 5000 filled cells and the upper half 715 more. Ids run from
    // 1 to 16 and 0 is empty: cell 7 gets 8, the last Rock tile, and cell 14 gets 15, a Moss tile.
    std::string data;
    for (int i = 0; i < w * h; ++i) {
        const bool filled = i / w >= h / 2 || i % 7 == 0;
        data += (i ? "," : "") + std::to_string(filled ? 1 + i % 16 : 0);
    }
    return "{\"name\":\"" + name + "\",\"type\":\"tilelayer\",\"data\":[" + data + "]}";
}

// One Draw of a 200 x 50 map of 64-pixel tiles: three tile layers over two tilesets (six instanced
// draws), with a player in the main-game layer for the light location. Queueing only: no context.
void BM_MapDraw200x50(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qw_map_bench_" + std::to_string(getpid()));
    const std::filesystem::path previous = std::filesystem::current_path();
    WriteFile(root / "Data/Tilesets/Rock.tsj", Tileset("Rock"));
    WriteFile(root / "Data/Tilesets/Moss.tsj", Tileset("Moss"));
    WriteFile(root / "Data/Tilemaps/Bench.tmj",
              "{\"width\":200,\"height\":50,\"tilewidth\":64,\"tileheight\":64,\"tilesets\":["
              "{\"firstgid\":1,\"source\":\"Rock.tsj\"},{\"firstgid\":9,\"source\":\"Moss.tsj\"}],\"layers\":[" +
                  Layer("Back", 200, 50) + "," + Layer("Ground", 200, 50) + "," + Layer("Front", 200, 50) + "]}");
    // Relative paths such as Data/Tilemaps/Bench.tmj now lead to the generated files.
    std::filesystem::current_path(root);

    QWEngine::ClearRegistryForTests();
    // This runner drops the tasks it is given, so texture work handed to it never runs; no image
    // files were written for it.
    Texture::SetTaskRunner([](std::function<void()>) {});
    QWComponentFactory factory;
    QWGfx gfx;
    QWSpriteSourceManager sources;
    QWTilesetManager tilesets;
    QWTileLightManager lights;
    QWSceneManager scenes;
    IEngine& engine = QWEngine::Instance();
    // The registry is given addresses of locals, so it has to be cleared before they go out of
    // scope.
    engine.Add(&factory, QWComponentFactory::Name());
    engine.Add(&gfx, QWGfx::Name());
    engine.Add(&sources, QWSpriteSourceManager::Name());
    engine.Add(&tilesets, QWTilesetManager::Name());
    engine.Add(&lights, QWTileLightManager::Name());
    engine.Add(&scenes, QWSceneManager::Name());
    factory.Init();
    auto* field = new Scene();
    field->mMainGame = true;
    scenes.AddScene(field);
    ECS& ecs = *field->GetECS();
    const unsigned player = ecs.EManager().Create();
    ecs.EManager().Add(player, "Player", Transform::TypeName());
    ecs.AddComponent<Transform>(player).Translation() = vector2D(100.0f, 20.0f);

    Tilemap map(1);
    rapidjson::Document doc;
    doc.Parse(R"({"name": "Bench", "DrawDistance": 2000})");
    map.Read(doc);
    gfx.BeginRender();
    map.Draw(); // warm up the queues
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        gfx.BeginRender();
        map.Draw();
        benchmark::DoNotOptimize(gfx.SceneQueue().size());
    }
    benchsupport::ReportAllocations(state, "allocs_per_draw", before);
    // Read before the shutdowns, from the queue as the last iteration left it: 6 when each of the
    // three layers queues one draw per tileset.
    state.counters["draws_queued"] = static_cast<double>(gfx.SceneQueue().size());

    scenes.Shutdown();
    sources.Shutdown();
    Texture::SetTaskRunner(nullptr);
    QWEngine::ClearRegistryForTests();
    // Step out of the temporary folder before deleting it, or the process would be left in a
    // directory that no longer exists.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_MapDraw200x50)->Unit(benchmark::kMicrosecond);

} // namespace
