#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/EventList.h"
#include "core/QWEngine.h"
#include "core/Random.h"
#include "core/ScriptedInputBackend.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/ItemDrops.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Sprite.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "ui/TextManager.h"
#include "world/ColliderHurt.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "support/LogCapture.h"

namespace enemytree {

// The fixture level: 24 x 10 cells of 64 units. Row 7 is open ground, rows 8 (the floor) and 2 (the
// ceiling) are solid; nothing else has a cell. Entities stand in row 7.
constexpr int kColumns = 24, kRows = 10;
constexpr float kCell = 64.0f;
constexpr int kGroundRow = 7, kFloorRow = 8, kCeilingRow = 2;

inline NavigationGrid& Grid() { return QWEngine::Instance().Get<QWNavigationMesh>()->GridLocation(); }
// The centre of ground cell `column`.
inline glm::vec2 Ground(int column) { return Grid().CellCentre(NavNode(column, kGroundRow)); }

// The enemy's cycles on one element sheet, every one 0.1 s a frame and free to start at any time:
// "Idle", "Run" and "Charge_Attack" loop; "Attack" has 4 frames, "Death" 3, "Transform" 4,
// "Transform_Reverse" 4, "Hurt" 2, "Stopping" 2, "Fire_OFF"/"Lightning_OFF"/"Earth_OFF" 2.
inline std::string EnemyCycles(const std::string& sheet) {
    struct Cycle {
        const char* name;
        int frames;
        bool loop;
    };
    static const Cycle kCycles[] = {
        {"Idle", 2, true},      {"Run", 2, true},        {"Charge_Attack", 2, true},      {"Attack", 4, false},
        {"Death", 3, false},    {"Transform", 4, false}, {"Transform_Reverse", 4, false}, {"Hurt", 2, false},
        {"Stopping", 2, false}, {"Fire_OFF", 2, false},  {"Lightning_OFF", 2, false},     {"Earth_OFF", 2, false},
    };
    std::string text = "{\"SpriteSheet\": \"" + sheet + "\", \"Entry\": \"none\", \"Animation\": [";
    int start = 0;
    for (const Cycle& c : kCycles) {
        text += start == 0 ? "" : ", ";
        text += "{\"Name\": \"" + std::string(c.name) + "\", \"StartingFrame\": " + std::to_string(start) +
                ", \"FrameCount\": " + std::to_string(c.frames) +
                ", \"Duration\": 0.1, \"Loop\": " + (c.loop ? "true" : "false") + ", \"Bypass\": true}";
        start += c.frames;
    }
    return text + "]}";
}

// The layer's entries and archetypes. A test changes these before Load().
struct LevelSetup {
    // The package's name (the death flow asks for "Throne Room").
    std::string package = "Level";
    // The enemy's tree file text; empty: the enemy has no BehaviourTree.
    std::string enemyTree;
    // The player's tree file text; empty: the player has no BehaviourTree.
    std::string playerTree;
    // The ground columns of the enemies (named "Enemy0", "Enemy1", ...) and of the player.
    std::vector<int> enemyColumns = {6};
    int playerColumn = 10;
    // How far above the ground the player stands (three rows up, 192, is out of the enemies' sight).
    float playerRaise = 0.0f;
    // Columns whose ground cell is a wall (an obstacle between enemy and player blocks the sight).
    std::vector<int> walls;
    // The BehaviourEnemy keys.
    std::string tuning = R"("DetectRange": 500, "ChaseRange": 400, "AttackRange": 110, "Speed": 120,
        "ChaseSpeed": 220, "Damage": 10, "Strength": 2, "AttackSpeed": 1.5)";
    // The enemy's Tag object (the ranged one adds "SecondaryTags": {"Tag0": "Ranged"}).
    std::string enemyTag = R"({"type": "Tag", "Tag": "Enemy"})";
    bool staggerPool = true;
    bool shieldPool = true;
    // More components of the enemy archetype, each preceded by a comma.
    std::string enemyExtras;
    // More archetypes: name and components array.
    std::vector<std::pair<std::string, std::string>> objects;
};

// A one-package game in a temporary folder, read by the real scene manager: its main-game layer
// "Field" holds the "Player" (archetype "Hero") and enemies built from the archetype "Grunt", every
// one standing on the ground row of the fixture level, which the navigation module holds. Modules
// (registered as the launcher orders them): the branch factory, the sound module (not started: it
// names each Audio's game object), the navigation module, the light module, the scene manager, the entity factory, the
// checkpoint module and the cut-scene module (with "BossPity" registered). Random draws are seeded, the item drops
// start from their start weights and the sound engine's record of posted events starts empty.
//
// The player: 48 x 48 feet, a 40 x 90 hurt box, health 100 of 100, mana 50 of 100, a BehaviourPlayer,
// an Audio ("Hero") and the sheet "Powerless" with "Idle", "Hurt" and "Death". An enemy: 128 x 128,
// no gravity, 48 x 48 feet, a 50 x 100 hurt box, health 60 of 60, a stagger pool (0 of 100) and a
// shield pool (0 of 60) unless the setup leaves them out, a TextManager for its marker, an Audio
// ("Grunt"), the four element sheets of EnemyCycles and a TileLight per element.
//
// A frame is one input frame of 1/60 s (keys are scripted) and one Update of the scene manager: every
// component of the layer, then the collision pass.
class EnemyTreeFixture {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    EnemyTreeFixture() = default;
    explicit EnemyTreeFixture(const std::string& enemyTree) { setup.enemyTree = enemyTree; }
    ~EnemyTreeFixture() {
        if (loaded) {
            checkpoints.Shutdown();
            cutscenes.Shutdown();
            scenes.Shutdown();
            scenes.Unload();
        }
        ItemDrops::ResetForTests();
    }
    EnemyTreeFixture(const EnemyTreeFixture&) = delete;
    EnemyTreeFixture& operator=(const EnemyTreeFixture&) = delete;

    // Writes the files, builds the grid and loads the package; what the load printed.
    std::string Load() {
        BuildGrid();
        WriteFiles();
        QWSound::ResetForTests();
        Random::Seed(1234);
        ItemDrops::ResetForTests();
        // Each Audio gets its own game object from the sound module, after the listener and the
        // universal emitter that a started module holds.
        sound.AddGO(QWSound::UniversalListenerName().data());
        sound.AddGO(QWSound::UniversalEmitterName().data());
        qwtest::LogCapture logCapture;
        branches.Init();
        lights.Init();
        cutscenes.Init();
        cutscenes.AddCutscene("BossPity");
        scenes.Init();
        factory.Init();
        checkpoints.Init();
        const std::string printed = logCapture.Take();
        loaded = true;
        field = scenes.GetScene("Main Game");
        EXPECT_NE(field, nullptr) << printed;
        if (field != nullptr) {
            ecs = field->GetECS();
            player = scenetest::Named(*field, "Player");
            for (size_t i = 0; i < setup.enemyColumns.size(); ++i)
                enemies.push_back(scenetest::Named(*field, "Enemy" + std::to_string(i)));
            PlaceColliders();
        }
        return printed;
    }

    // ---- frames ----

    void Frame() {
        input.Frame();
        scenes.Update();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Frames until `done` holds, at most `limit`; the number of frames run.
    template <class Done>
    int FramesUntil(Done done, int limit = 600) {
        int count = 0;
        while (count < limit && !done()) {
            Frame();
            ++count;
        }
        return count;
    }

    // ---- the entities ----

    unsigned enemy() const { return enemies.empty() ? 0u : enemies[0]; }
    template <class T>
    T* Find(unsigned id) {
        auto* manager = ecs != nullptr ? ecs->FindComponentManager<T>() : nullptr;
        return manager != nullptr ? manager->Find(id) : nullptr;
    }
    template <class T>
    T& Get(unsigned id) {
        return ecs->GetComponent<T>(id);
    }
    BehaviourEnemy& Enemy(unsigned id = 0) { return Get<BehaviourEnemy>(id == 0 ? enemy() : id); }
    BehaviourTree& EnemyTree(unsigned id = 0) { return Get<BehaviourTree>(id == 0 ? enemy() : id); }
    // The enemy tree's root (the node under test in a one-node tree).
    Branch& Root(unsigned id = 0) { return *EnemyTree(id).GetRoot(); }
    Animator& Anim(unsigned id) { return Get<Animator>(id); }
    const std::string& Playing(unsigned id) { return Get<Animator>(id).CurrentAnim(); }
    vector2D& At(unsigned id) { return Get<Transform>(id).Translation(); }
    // Moves an entity onto ground cell `column`, `raise` units up, with its colliders.
    void MoveTo(unsigned id, int column, float raise = 0.0f) {
        const glm::vec2 centre = Ground(column);
        At(id) = vector2D(centre.x, centre.y + raise);
        if (Physics* body = Find<Physics>(id))
            body->OldTranslation() = At(id);
        PlaceColliders();
    }
    // The colliders follow their Transforms (a frame updates them after the trees have ticked).
    void PlaceColliders() {
        for (auto* manager : {static_cast<IComponentManager*>(ecs->FindComponentManager<ColliderPlatforming>()),
                              static_cast<IComponentManager*>(ecs->FindComponentManager<ColliderHurt>())})
            if (manager != nullptr)
                manager->UpdateAll();
    }
    glm::vec4 Tint(unsigned id) { return Get<Sprite>(id).GetTint(); }
    std::string Marker(unsigned id = 0) {
        TextManager* text = Find<TextManager>(id == 0 ? enemy() : id);
        return text != nullptr ? std::string(text->Text()) : std::string();
    }
    // Still in the store (an entity marked for destruction is, until the next frame destroys it).
    bool Exists(unsigned id) { return ecs->EManager().EntityExists(id); }
    // In the store and not marked for destruction.
    bool Alive(unsigned id) { return id != 0 && !ecs->EntityIsDestroyed(id) && Find<Transform>(id) != nullptr; }
    // Entities named `name` not marked for destruction.
    size_t Count(const std::string& name) {
        size_t count = 0;
        for (const auto& [id, entityName] : ecs->EManager().EntityList())
            if (entityName == name && !ecs->EntityIsDestroyed(id))
                ++count;
        return count;
    }

    // ---- sounds ----

    // Posts of the event on the entity's Audio game object.
    size_t PostedOn(const char* event, unsigned id) { return QWSound::CountPosted(event, Get<Audio>(id).GO_ID()); }
    // Posts of the event on the universal emitter.
    size_t PostedByName(const char* event) { return QWSound::CountPosted(event, QWSound::UniversalGOID()); }

    LevelSetup setup;
    qwtest::InputFixtureBase input;
    scenetest::SceneWorld world;
    QWBranchFactory& branches = world.engine.Add<QWBranchFactory>();
    QWNavigationMesh& navigation = world.engine.Add<QWNavigationMesh>();
    QWTileLightManager& lights = world.engine.Add<QWTileLightManager>();
    QWSound& sound = world.engine.Add<QWSound>();
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();
    QWCheckpointManager& checkpoints = world.engine.Add<QWCheckpointManager>();
    QWCutsceneManager& cutscenes = world.engine.Add<QWCutsceneManager>();
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
    std::vector<unsigned> enemies;

private:
    std::string Entry(const std::string& name, const std::string& archetype, int column, float raise = 0.0f) const {
        const glm::vec2 at = navigation.Grid().CellCentre(NavNode(column, kGroundRow)) + glm::vec2(0.0f, raise);
        return R"({"name": ")" + name + R"(", "archetype": ")" + archetype +
               R"(", "components": [{"type": "Transform", "PosX": )" + std::to_string(at.x) + R"(, "PosY": )" +
               std::to_string(at.y) + R"(, "ScaleX": 128, "ScaleY": 128}]})";
    }

    void WriteFiles() {
        scenetest::SceneWorld& w = world;
        w.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": ")" + setup.package + R"("}]})");
        w.dir.Write("Data/Scenes/ScenePkg/" + setup.package + ".scene",
                    R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
        for (const char* sheet : {"Powerless", "Fire", "Lightning", "Earth"})
            w.dir.Write(std::string("Data/Animations/Grunt") + sheet + ".json", EnemyCycles(sheet));
        w.dir.Write("Data/Animations/HeroTest.json", R"({"SpriteSheet": "Powerless", "Entry": "none", "Animation": [
            {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true, "Bypass": true},
            {"Name": "Hurt", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.1, "Bypass": true},
            {"Name": "Death", "StartingFrame": 4, "FrameCount": 3, "Duration": 0.1, "Bypass": true}]})");
        if (!setup.enemyTree.empty())
            w.dir.Write("Data/BehaviouTrees/EnemyTest.json", setup.enemyTree);
        if (!setup.playerTree.empty())
            w.dir.Write("Data/BehaviouTrees/PlayerTest.json", setup.playerTree);

        w.Object("Hero",
                 std::string(R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Player"},
            {"type": "Physics", "HasGravity": false},
            {"type": "ColliderPlatforming", "cType": 2, "cRidgidBody": 1, "Width": 48, "Height": 48, "Active": true},
            {"type": "ColliderHurt", "cType": 2, "cRidgidBody": 1, "Width": 40, "Height": 90, "Active": true},
            {"type": "Sprite"}, {"type": "Animation"}, {"type": "Animator", "filename": ["HeroTest"]},
            {"type": "Audio", "Name": "Hero"},
            {"type": "HealthPool", "Max": 100, "Start": 100}, {"type": "ManaPool", "Max": 100, "Start": 50},
            {"type": "BehaviourPlayer"})") +
                     (setup.playerTree.empty() ? "" : R"(, {"type": "BehaviourTree", "filename": "PlayerTest"})") +
                     "]}");
        std::string grunt = R"({"components": [{"type": "Transform"}, )" + setup.enemyTag + R"(,
            {"type": "Physics", "HasGravity": false},
            {"type": "ColliderPlatforming", "cType": 2, "cRidgidBody": 1, "Width": 48, "Height": 48, "Active": true},
            {"type": "ColliderHurt", "cType": 2, "cRidgidBody": 1, "Width": 50, "Height": 100, "Active": true},
            {"type": "Sprite"}, {"type": "Animation"},
            {"type": "Animator", "filename": ["GruntPowerless", "GruntFire", "GruntLightning", "GruntEarth"]},
            {"type": "Audio", "Name": "Grunt"}, {"type": "TextManager"},
            {"type": "TileLight", "Entry": "Powerless", "Lights": [{"Name": "Powerless", "Luminosity": 0.1},
                {"Name": "Fire", "Luminosity": 0.5}, {"Name": "Lightning", "Luminosity": 0.6},
                {"Name": "Earth", "Luminosity": 0.7}]},
            {"type": "HealthPool", "Max": 60, "Start": 60})";
        if (setup.staggerPool)
            grunt += R"(, {"type": "StaggerPool", "Max": 100, "Start": 0, "Delay": 1, "Rate": 10})";
        if (setup.shieldPool)
            grunt += R"(, {"type": "ShieldPool", "Max": 60, "Start": 0})";
        grunt += R"(, {"type": "BehaviourEnemy", )" + setup.tuning + "}";
        if (!setup.enemyTree.empty())
            grunt += R"(, {"type": "BehaviourTree", "filename": "EnemyTest"})";
        w.Object("Grunt", grunt + setup.enemyExtras + "]}");
        for (const char* flask : {"HealthFlask", "ManaFlask"})
            w.Object(flask, R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Drop"}]})");
        for (const auto& [name, components] : setup.objects)
            w.Object(name, "{\"components\": " + components + "}");

        std::string list = Entry("Player", "Hero", setup.playerColumn, setup.playerRaise);
        for (size_t i = 0; i < setup.enemyColumns.size(); ++i)
            list += ", " + Entry("Enemy" + std::to_string(i), "Grunt", setup.enemyColumns[i]);
        w.Layer("Field", "{\"list\": [" + list + "]}");
    }

    void BuildGrid() {
        std::vector<int> cells(kColumns * kRows, 0);
        for (int x = 0; x < kColumns; ++x) {
            cells[kGroundRow * kColumns + x] = 1;
            cells[kFloorRow * kColumns + x] = 1;
            cells[kCeilingRow * kColumns + x] = 1;
        }
        NavigationGrid& grid = navigation.GridLocation();
        grid.SetCellSize(kCell, kCell);
        grid.SetMapSize(static_cast<float>(kColumns), static_cast<float>(kRows));
        grid.Build(cells, kColumns);
        for (int x = 0; x < kColumns; ++x) {
            grid.Find(x, kFloorRow)->obstacle = true;
            grid.Find(x, kCeilingRow)->obstacle = true;
        }
        for (int x : setup.walls)
            grid.Find(x, kGroundRow)->obstacle = true;
    }

    bool loaded = false;
};

// A tree of one decorator over one child: the decorator's type and its keys (the text of JSON
// members, may be empty), then the child's type and its parameters (a JSON object's text).
inline std::string DecoratorTree(const std::string& type, const std::string& keys, const std::string& child,
                                 const std::string& childParams = "{}") {
    return "{\"branchType\": \"" + type + "\", \"" + type + "\": {" + keys + (keys.empty() ? "" : ", ") +
           "\"branchType\": \"" + child + "\", \"" + child + "\": " + childParams + "}}";
}

// A tree of one leaf.
inline std::string LeafTree(const std::string& type, const std::string& params = "{}") {
    return "{\"branchType\": \"" + type + "\", \"" + type + "\": " + params + "}";
}

} // namespace enemytree
