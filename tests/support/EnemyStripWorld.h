#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/HealthPool.h"
#include "graphics/QWTileLightManager.h"
#include "particles/QWParticleComponentFactory.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWEntityFactory.h"
#include "scene/Scene.h"
#include "support/EngineHarness.h"
#include "world/ColliderPlatforming.h"
#include "world/CollisionPass.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace qwtest {

// A strip of cells of 64 units, 10 rows high and as long as its enemies need (220 cells for the
// usual 100), open ground in row 7 on a solid floor (row 8), with the game's melee enemies (the
// shipped "EnemyMelee" archetype, which runs Enemy.json) two cells apart along the ground, and a
// player. With the player in the middle of the strip on the ground, the
// enemies near it see it, notice it, chase, charge and strike; the others patrol. With the player on
// a ledge out of everyone's sight, every enemy within its detect range asks for line of sight every
// frame and patrols. The shipped content is read from `contentRoot`; the world runs on its own clock,
// which moves 1/60 s a frame. Shared by the tests and the benchmarks.
class EnemyStripWorld {
public:
    static constexpr int kRows = 10;
    static constexpr int kGroundRow = 7, kFloorRow = 8;
    static constexpr float kCell = 64.0f;
    static constexpr int kEnemies = 100;

    EnemyStripWorld(bool playerInSight, const std::string& contentRoot, int enemyCount = kEnemies)
        : columns(2 * enemyCount + 20) {
        Time::ResetForTests();
        Time::SetClockSource([] { return Clock(); });
        branches.Init();
        components.Init();
        particles.Init();
        BuildGrid();
        layer.AddName("Main Game");
        layer.mMainGame = true;
        ECS& ecs = Store();

        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(contentRoot);
        const glm::vec2 centre = navigation.Grid().CellCentre(NavNode(columns / 2, kGroundRow));
        const unsigned player = ecs.EManager().Create();
        Add<Transform>(player, "{}", "Player").Translation() =
            vector2D(centre.x, centre.y + (playerInSight ? 0.0f : 3.0f * kCell));
        ecs.GetComponent<Transform>(player).Scale() = vector2D(128.0f, 128.0f);
        Add<Tag>(player, R"({"Tag": "Player"})");
        Add<HealthPool>(player, R"({"Max": 100, "Start": 100})");
        Add<ColliderPlatforming>(player, R"({"cType": 2, "cRidgidBody": 1, "Width": 48, "Height": 96})");
        for (int i = 0; i < enemyCount; ++i) {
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
        std::filesystem::current_path(previous);
    }
    ~EnemyStripWorld() { Store().Shutdown(); }
    EnemyStripWorld(const EnemyStripWorld&) = delete;
    EnemyStripWorld& operator=(const EnemyStripWorld&) = delete;

    ECS& Store() { return *layer.GetECS(); }

    // Every enemy runs its own tree.
    bool Ready() {
        for (unsigned id : enemies) {
            BehaviourTree* tree = Store().FindComponentManager<BehaviourTree>()->Find(id);
            if (tree == nullptr || tree->GetRoot() == nullptr)
                return false;
        }
        return !enemies.empty();
    }
    // How many enemies are alert (action state 0 or charging).
    int Engaged() {
        int count = 0;
        for (unsigned id : enemies)
            if (BehaviourEnemy* enemy = Store().FindComponentManager<BehaviourEnemy>()->Find(id))
                count += enemy->mActionState == 0 || enemy->mActionState == 1;
        return count;
    }

    // The enemies' ids, in the order they were placed.
    const std::vector<unsigned>& Enemies() const { return enemies; }
    // Each enemy's element, in the order they were placed.
    std::vector<BehaviourUnit::Elements> Elements() {
        return PerEnemy<BehaviourUnit::Elements>(
            [](const BehaviourEnemy* enemy) { return enemy != nullptr ? enemy->mElement : BehaviourUnit::Powerless; });
    }
    // Each enemy's action state, in the order they were placed (-1 for one without a BehaviourEnemy).
    std::vector<int> ActionStates() {
        return PerEnemy<int>([](const BehaviourEnemy* enemy) { return enemy != nullptr ? enemy->mActionState : -1; });
    }

    // The first half of a frame: the clock steps and every component updates.
    void Update() {
        Clock() += 1.0 / 60.0;
        Time::UpdateDeltaTime();
        Store().Update();
    }
    // One frame of the layer: every component's update, then the collision pass.
    void Frame() {
        Update();
        CheckCollisions(Store());
    }

private:
    template <class T, class Read>
    std::vector<T> PerEnemy(Read read) {
        std::vector<T> values;
        for (unsigned id : enemies)
            values.push_back(read(Store().FindComponentManager<BehaviourEnemy>()->Find(id)));
        return values;
    }
    static double& Clock() {
        static double clock = 0.0;
        return clock;
    }
    template <class T>
    T& Add(unsigned id, const char* json, const std::string& name = "") {
        Store().EManager().Add(id, name, T::TypeName());
        T& component = Store().AddComponent<T>(id);
        rapidjson::Document doc;
        doc.Parse(json);
        component.Read(doc);
        return component;
    }
    void BuildGrid() {
        std::vector<int> cells(static_cast<size_t>(columns * kRows), 0);
        for (int x = 0; x < columns; ++x) {
            cells[static_cast<size_t>(kGroundRow * columns + x)] = 1;
            cells[static_cast<size_t>(kFloorRow * columns + x)] = 1;
        }
        NavigationGrid& grid = navigation.GridLocation();
        grid.SetCellSize(kCell, kCell);
        grid.SetMapSize(static_cast<float>(columns), static_cast<float>(kRows));
        grid.Build(cells, columns);
        for (int x = 0; x < columns; ++x)
            grid.Find(x, kFloorRow)->obstacle = true;
    }

    // The effects' particle components (their transformation effects among them) and the tile lights
    // and entity factory the enemies reach.
    EngineHarness engine{Modules<QWBranchFactory, QWComponentFactory, QWParticleComponentFactory, QWNavigationMesh,
                                 QWTileLightManager, QWEntityFactory>()};
    QWBranchFactory& branches = engine.Get<QWBranchFactory>();
    QWComponentFactory& components = engine.Get<QWComponentFactory>();
    QWParticleComponentFactory& particles = engine.Get<QWParticleComponentFactory>();
    QWNavigationMesh& navigation = engine.Get<QWNavigationMesh>();
    const int columns;
    Scene layer;
    std::vector<unsigned> enemies;
};

} // namespace qwtest
