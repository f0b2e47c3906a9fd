#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/Input.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWBarrierManager.h"
#include "game/QWCutsceneManager.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "support/EngineHarness.h"
#include "world/Collider.h"
#include "world/QWNavigationMesh.h"

namespace flowtest {

// The level's cells: 20 x 10 cells of 64 units. Row 7 is open ground, rows 8 (the floor) and 2 (the
// ceiling) are solid; nothing else has a cell.
constexpr int kColumns = 20, kRows = 10;
constexpr float kCell = 64.0f;
constexpr int kGroundRow = 7, kFloorRow = 8, kCeilingRow = 2;

inline NavigationGrid& Grid() { return QWEngine::Instance().Get<QWNavigationMesh>()->GridLocation(); }
inline glm::vec2 Centre(int x, int y) { return Grid().CellCentre(NavNode(x, y)); }

// A one-package game in a temporary folder whose main-game layer "Field" holds the entries a test
// gives, read by the real scene manager with the entity factory, the navigation module, the barrier
// module and the cut-scene module registered as the launcher has them. Archetypes: "Hero" (the
// player: Tag "Player", a moving Collider 64 x 64), "Rock" (the same body tagged "Enemy"), "Gate" (a
// trap barrier with its laser column and the "TrapBarrierSkull" animations), "Foe" (an enemy),
// "Spark" (the wisp), "Hint" (a tutorial area with a cut-scene machine), "Trigger" (a cut-scene
// trigger area), and the laser and effect parts.
class FlowWorld : public ::testing::Test {
protected:
    // Layer entries, each followed by a comma.
    std::string entries;

    static std::string Entry(const std::string& name, const std::string& archetype, float x, float y, float sx = 64.0f,
                             float sy = 64.0f) {
        return R"({"name": ")" + name + R"(", "archetype": ")" + archetype +
               R"(", "components": [{"type": "Transform", "PosX": )" + std::to_string(x) + R"(, "PosY": )" +
               std::to_string(y) + R"(, "ScaleX": )" + std::to_string(sx) + R"(, "ScaleY": )" + std::to_string(sy) +
               "}]},";
    }

    void Load() {
        world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "Level"}]})");
        world.dir.Write("Data/Scenes/ScenePkg/Level.scene",
                        R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
        world.dir.Write("Data/Animations/TrapBarrierSkull.json", R"({"SpriteSheet": "TrapBarrierSkull", "Entry": "Off",
            "Animation": [{"Name": "Off", "StartingFrame": 0, "FrameCount": 1, "Duration": 0.1, "Loop": true, "Next": ["On"]},
                          {"Name": "On", "StartingFrame": 1, "FrameCount": 1, "Duration": 0.1, "Loop": true, "Next": ["Off"]}]})");
        world.Object("Hero", R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Player"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 1, "Width": 64, "Height": 64, "Active": true}]})");
        world.Object("Gate", R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Gate"},
            {"type": "Sprite"}, {"type": "Animation"}, {"type": "Animator", "filename": ["TrapBarrierSkull"]},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 32, "Height": 64, "Active": true},
            {"type": "BehaviourTrapBarrier"}, {"type": "BehaviourMapModifier", "Type": 3}]})");
        world.Object("Foe", R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Enemy"},
            {"type": "BehaviourEnemy"}]})");
        world.Object("Rock", R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Enemy"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 1, "Width": 64, "Height": 64, "Active": true}]})");
        world.Object("Spark", R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Wisp"},
            {"type": "ColliderInteractive", "cType": 2, "cRidgidBody": 1, "Width": 32, "Height": 32, "Active": true},
            {"type": "BehaviourWisp"}]})");
        world.Object("Hint", R"({"components": [{"type": "Transform"},
            {"type": "ColliderInteractive", "cType": 2, "cRidgidBody": 0, "Width": 64, "Height": 64, "Active": true},
            {"type": "BehaviourTutorial"}, {"type": "BehaviourCutsceneMachine"}]})");
        world.Object("Trigger", R"({"components": [{"type": "Transform"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 64, "Height": 64, "Active": true},
            {"type": "BehaviourCutsceneMachine", "CutsceneName": "ViewHighGround"}]})");
        for (const char* part :
             {"TrapBarrierMiddle", "TrapBarrierBottomRightVFX", "TrapBarrierBottomLeftVFX", "TrapBarrierTopVFX"})
            world.Object(part, std::string(R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": ")") +
                                   part + "\"}]}");
        std::string list = entries + Entry("Player", "Hero", -480.0f, -160.0f);
        list.pop_back();
        world.Layer("Field", "{\"list\": [" + list + "]}");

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

        QWSound::ResetForTests();
        sClock = 0.0;
        Time::ResetForTests();
        Time::SetClockSource(&Clock);
        scenes.Init();
        factory.Init();
        barriers.Init();
        cutscenes.Init();
        field = scenes.GetScene("Main Game");
        ASSERT_NE(field, nullptr);
        ecs = field->GetECS();
    }

    void TearDown() override {
        barriers.Shutdown();
        cutscenes.Shutdown();
        scenes.Shutdown();
        scenes.Unload();
    }

    unsigned Named(const std::string& name) { return scenetest::Named(*field, name); }
    template <class T>
    T& Get(const std::string& name) {
        return ecs->GetComponent<T>(Named(name));
    }
    vector2D& At(const std::string& name) { return Get<Transform>(name).Translation(); }
    // One frame of 1/60 s: the layer's updates and collision pass, then the barrier module's update,
    // as the engine runs its modules.
    void Frame() {
        Input::Update();
        sClock += 1.0 / 60.0;
        Time::UpdateDeltaTime();
        scenes.Update();
        barriers.Update();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // The player stands at x for one frame.
    void PlayerTo(float x) {
        At("Player").x = x;
        Frame();
    }
    size_t Posted(const char* event) { return QWSound::CountPosted(event, QWSound::UniversalGOID()); }

    static double Clock() { return sClock; }
    static inline double sClock = 0.0;

    scenetest::SceneWorld world;
    QWNavigationMesh& navigation = world.engine.Add<QWNavigationMesh>();
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();
    QWBarrierManager& barriers = world.engine.Add<QWBarrierManager>();
    QWCutsceneManager& cutscenes = world.engine.Add<QWCutsceneManager>();
    Scene* field = nullptr;
    ECS* ecs = nullptr;
};

} // namespace flowtest
