#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchStore.h"
#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/HealthPool.h"
#include "graphics/QWTileLightManager.h"
#include "scene/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/Scene.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace fs = std::filesystem;

namespace {

// The level: a strip of 220 x 10 cells of 64 units, open ground in row 7 on a solid floor (row 8).
constexpr int kColumns = 220, kRows = 10;
constexpr int kGroundRow = 7, kFloorRow = 8;
constexpr float kCell = 64.0f;
constexpr int kEnemies = 100;

// 100 of the game's melee enemies (the shipped "EnemyMelee" archetype, which runs Enemy.json) two
// cells apart along the ground, and a player. With the player in the middle of the strip on the
// ground, the enemies near it see it, notice it, chase, charge and strike; the others patrol. With
// the player on a ledge out of everyone's sight, every enemy within its detect range asks for line of
// sight every frame and patrols.
class EnemyWorld {
public:
    explicit EnemyWorld(bool playerInSight) {
        benchsupport::OpenWorld();
        IEngine& engine = QWEngine::Instance();
        branches.Init();
        components.Init();
        engine.Add(&branches, QWBranchFactory::Name());
        engine.Add(&components, QWComponentFactory::Name());
        engine.Add(&navigation, QWNavigationMesh::Name());
        engine.Add(&lights, QWTileLightManager::Name());
        engine.Add(&factory, QWEntityFactory::Name());
        BuildGrid();
        layer.AddName("Main Game");
        layer.mMainGame = true;
        ECS& ecs = *layer.GetECS();

        // The shipped content: archetypes, animations and the tree files.
        const fs::path previous = fs::current_path();
        fs::current_path(QW_SOURCE_DIR);
        const glm::vec2 centre = navigation.Grid().CellCentre(NavNode(kColumns / 2, kGroundRow));
        player = benchsupport::MakeAt(ecs, centre.x, centre.y + (playerInSight ? 0.0f : 3.0f * kCell), "Player");
        ecs.GetComponent<Transform>(player).Scale() = vector2D(128.0f, 128.0f);
        benchsupport::AddFromJson<Tag>(ecs, player, R"({"Tag": "Player"})");
        benchsupport::AddFromJson<HealthPool>(ecs, player, R"({"Max": 100, "Start": 100})");
        benchsupport::AddFromJson<ColliderPlatforming>(ecs, player,
                                                       R"({"cType": 2, "cRidgidBody": 1, "Width": 48, "Height": 96})");
        for (int i = 0; i < kEnemies; ++i) {
            const unsigned id = QWEntityFactory::Build(&ecs, "EnemyMelee", "Enemy" + std::to_string(i)).ID();
            const glm::vec2 at = navigation.Grid().CellCentre(NavNode(10 + 2 * i, kGroundRow));
            ecs.GetComponent<Transform>(id).Translation() = vector2D(at.x, at.y);
            // No map test runs without a tileset: the enemies stand on the ground row by themselves.
            Physics& physics = ecs.GetComponent<Physics>(id);
            physics.HasGravity() = false;
            physics.GetVerticalDispalcement() = Physics::Grounded;
            enemies.push_back(id);
        }
        ecs.Init();
        fs::current_path(previous);
    }
    ~EnemyWorld() {
        layer.GetECS()->Shutdown();
        benchsupport::CloseWorld();
    }

    // Every enemy runs its own tree.
    bool Ready() {
        ECS& ecs = *layer.GetECS();
        for (unsigned id : enemies) {
            BehaviourTree* tree = ecs.FindComponentManager<BehaviourTree>()->Find(id);
            if (tree == nullptr || tree->GetRoot() == nullptr)
                return false;
        }
        return !enemies.empty();
    }
    // How many enemies are alert (action state 0 or charging).
    int Engaged() {
        int count = 0;
        for (unsigned id : enemies)
            if (BehaviourEnemy* enemy = layer.GetECS()->FindComponentManager<BehaviourEnemy>()->Find(id))
                count += enemy->mActionState == 0 || enemy->mActionState == 1;
        return count;
    }

    // One frame of the layer: every component's update, then the collision pass.
    void Frame() {
        benchsupport::StepClock();
        ECS& ecs = *layer.GetECS();
        ecs.Update();
        ecs.CheckCollisions();
    }

private:
    void BuildGrid() {
        std::vector<int> cells(kColumns * kRows, 0);
        for (int x = 0; x < kColumns; ++x) {
            cells[kGroundRow * kColumns + x] = 1;
            cells[kFloorRow * kColumns + x] = 1;
        }
        NavigationGrid& grid = navigation.GridLocation();
        grid.SetCellSize(kCell, kCell);
        grid.SetMapSize(static_cast<float>(kColumns), static_cast<float>(kRows));
        grid.Build(cells, kColumns);
        for (int x = 0; x < kColumns; ++x)
            grid.Find(x, kFloorRow)->obstacle = true;
    }

    QWBranchFactory branches;
    QWComponentFactory components;
    QWNavigationMesh navigation;
    QWTileLightManager lights;
    QWEntityFactory factory;
    Scene layer;
    unsigned player = 0;
    std::vector<unsigned> enemies;
};

// One frame of 100 enemies running Enemy.json (trees, enemies, bodies, animations, colliders), after
// ten seconds of warm-up; allocations per frame are reported. Arg 1: the player on the ground among
// them (enemies fight); arg 0: the player out of sight (enemies patrol and look).
void BM_HundredEnemiesFrame(benchmark::State& state) {
    EnemyWorld world(state.range(0) != 0);
    if (!world.Ready()) {
        state.SkipWithError("the enemies have no trees: is Data/BehaviouTrees/Enemy.json there?");
        return;
    }
    benchsupport::RunFrames(state, world, 600, [&] {
        state.counters["engaged"] = world.Engaged();
        return true;
    });
}
BENCHMARK(BM_HundredEnemiesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
