/*
 * Measures two uses of the scene manager: loading a package from files, and updating one that is
 * already loaded. World writes the package into its own temporary folder, makes that folder
 * current, registers the component factory and the scene manager, and diverts std::cout; its
 * destructor takes these steps back. The load benchmark shuts the scenes down between loads with
 * the clock stopped, while the step benchmark loads once and times only the updates.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/QWEngine.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWSceneManager.h"

// A package of one layer with 1,000 entities cloned from 10 archetypes (transform, tags, an animated
// sprite), in a temporary Data folder. The world step runs without a graphics module: it measures the
// layer pass (component updates, collisions, draw calls), not the drawing.
namespace {

constexpr int kArchetypes = 10;
constexpr int kEntities = 1000;

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class World {
public:
    World() : mOld(std::filesystem::current_path()) {
        // The process id keeps two runs at the same time from writing to, or deleting, each
        // other's files.
        mDir = std::filesystem::temp_directory_path() / ("qw_scene_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
        for (int a = 0; a < kArchetypes; ++a)
            Write(mDir / "Data/Objects" / ("Thing" + std::to_string(a) + ".json"),
                  R"({"components": [{"type": "Transform", "PosX": )" + std::to_string(a * 10) +
                      R"(, "ScaleX": 64, "ScaleY": 64}, {"type": "Tag", "Tag": "Thing", "SecondaryTags": {"0": "Prop"}},
                      {"type": "Sprite", "IsUI": false}, {"type": "Animation"},
                      {"type": "Animator", "filename": ["Spin"]}]})");
        Write(mDir / "Data/Animations/Spin.json",
              R"({"AutoPlay": true, "SpriteSheet": "Thing", "Entry": "Spin", "Animation": [
                  {"Name": "Spin", "StartingFrame": 0, "FrameCount": 8, "Duration": 0.1, "Loop": true}]})");
        std::ostringstream layer;
        layer << R"({"list": [)";
        // Entity 12, for example, is Thing12, cloned from archetype Thing2 and given the position
        // 12, -12 by its own Transform. The comma goes before all but the first entry, so the list
        // stays valid JSON.
        for (int e = 0; e < kEntities; ++e)
            layer << (e == 0 ? "" : ",") << R"({"name": "Thing)" << e << R"(", "archetype": "Thing)" << e % kArchetypes
                  << R"(", "components": [{"type": "Transform", "PosX": )" << e << R"(, "PosY": )" << -e << "}]}";
        layer << "]}";
        Write(mDir / "Data/Scenes/Layers/Field.qws", layer.str());
        Write(mDir / "Data/Scenes/ScenePkg/Bench.scene",
              R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
        // The names form a chain: paths.json lists Bench, Bench.scene lists Field, and Field.qws
        // holds the entities. The benchmarks pass Bench to LoadLayers.
        Write(mDir / "Data/Scenes/paths.json", R"({"list": [{"path": "Bench"}]})");
        std::filesystem::current_path(mDir);

        QWEngine::ClearRegistryForTests();
        mFactory.Init();
        QWEngine::Instance().Add(&mFactory, QWComponentFactory::Name());
        QWEngine::Instance().Add(&mScenes, QWSceneManager::Name());
        // The store reports every component it reads; keep that out of the figures.
        mOldOut = std::cout.rdbuf(mQuiet.rdbuf());
    }
    ~World() {
        // Shutting down before std::cout is restored keeps whatever this prints out of the report
        // too.
        mScenes.Shutdown();
        // mQuiet dies with this object, so std::cout must have its old buffer back by then.
        std::cout.rdbuf(mOldOut);
        QWEngine::ClearRegistryForTests();
        // Leave the folder before deleting it; some systems refuse to remove the current one.
        std::filesystem::current_path(mOld);
        std::filesystem::remove_all(mDir);
    }
    QWSceneManager& Scenes() { return mScenes; }

private:
    std::filesystem::path mOld;
    std::filesystem::path mDir;
    QWComponentFactory mFactory;
    QWSceneManager mScenes;
    std::ostringstream mQuiet;
    std::streambuf* mOldOut = nullptr;
};

void BM_LoadPackage1000Entities10Archetypes(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.Scenes().LoadLayers("Bench");
        state.PauseTiming();
        world.Scenes().Shutdown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_LoadPackage1000Entities10Archetypes)->Unit(benchmark::kMillisecond);

void BM_WorldStep1000Entities(benchmark::State& state) {
    World world;
    world.Scenes().LoadLayers("Bench");
    for (auto _ : state)
        world.Scenes().Update();
    // Counts entities, not steps: 50 steps are 50,000 items.
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_WorldStep1000Entities)->Unit(benchmark::kMicrosecond);

} // namespace
