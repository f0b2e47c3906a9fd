#pragma once
#include <string>

#include <gtest/gtest.h>

#include "core/EventList.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWCheckpointManager.h"
#include "graphics/QWTileLightManager.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"

namespace leveltest {

// Where the layer of LevelWorld puts its entities.
constexpr float kStartX = -700.0f, kStartY = -150.0f;
constexpr float kCheckpointX[] = {-400.0f, 600.0f, 1200.0f};
constexpr float kCheckpointY = -176.0f;
constexpr float kWispParkX = 0.0f, kWispParkY = 2000.0f;

// A one-package game in a temporary folder: its main-game layer "Field" holds the player, three
// checkpoints from the archetype "Marker" and a wisp parked far away, read by the real scene manager
// with the checkpoint module registered before the package loads (as the launcher orders them).
class LevelWorld : public ::testing::Test {
protected:
    // The layer's "Player" entry; a test may drop it.
    std::string playerEntry = R"({"name": "Player", "archetype": "Hero", "components": [
        {"type": "Transform", "PosX": -700, "PosY": -150, "ScaleX": 128, "ScaleY": 128}]},)";
    // The player archetype's components after its Transform and Tag.
    std::string heroExtras;
    // More layer entries, each followed by a comma.
    std::string extraEntries;

    void Load() {
        world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "Level"}]})");
        world.dir.Write("Data/Scenes/ScenePkg/Level.scene",
                        R"({"list": [{"path": "Field", "active": 1, "main game": 1}]})");
        world.dir.Write("Data/Animations/Marker.json", R"({"SpriteSheet": "Marker", "Entry": "Idle", "Animation": [
            {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Next": ["Near", "Used"]},
            {"Name": "Near", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Next": ["Idle", "Used"]},
            {"Name": "Used", "StartingFrame": 4, "FrameCount": 3, "Duration": 0.1}]})");
        world.Object("Hero",
                     R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Player"})" + heroExtras + "]}");
        world.Object("Marker", R"({"components": [
            {"type": "Transform", "ScaleX": 96, "ScaleY": 160}, {"type": "Sprite"}, {"type": "Animation"},
            {"type": "Animator", "filename": ["Marker"]},
            {"type": "TileLight", "Entry": "Idle", "Lights": [{"Name": "Idle", "Luminosity": 0.3}, {"Name": "Used", "Luminosity": 0.9}]},
            {"type": "ColliderInteractive", "cType": 2, "cRidgidBody": 0, "Width": 96, "Height": 160, "Active": true},
            {"type": "BehaviourCheckpoint"}]})");
        world.Object("Sprite", R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Wisp"},
            {"type": "ColliderInteractive", "cType": 2, "cRidgidBody": 1, "Width": 32, "Height": 32, "Active": true}]})");
        for (const char* eye : {"CheckpointEyeRightVFX", "CheckpointEyeLeftVFX"})
            world.Object(eye, R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "Eye"}]})");
        std::string list = "{\"list\": [" + playerEntry + extraEntries;
        for (int i = 0; i < 3; ++i)
            list += R"({"name": "Checkpoint)" + std::to_string(i) + R"(", "archetype": "Marker", "components": [
                {"type": "Transform", "PosX": )" +
                    std::to_string(kCheckpointX[i]) + R"(, "PosY": -176, "ScaleX": 96, "ScaleY": 160}]},)";
        list += R"({"name": "Wisp", "archetype": "Sprite", "components": [
            {"type": "Transform", "PosX": 0, "PosY": 2000, "ScaleX": 32, "ScaleY": 32}]}]})";
        world.Layer("Field", list);

        lights.Init();
        sClock = 0.0;
        Time::ResetForTests();
        Time::SetClockSource(&Clock);
        qwtest::LogCapture logCapture;
        scenes.Init(); // loads the package before the checkpoint module initialises
        factory.Init();
        checkpoints.Init();
        loadOutput = logCapture.Take();
        field = scenes.GetScene("Main Game");
        ASSERT_NE(field, nullptr);
        ecs = field->GetECS();
    }

    void TearDown() override {
        checkpoints.Shutdown();
        scenes.Shutdown();
        scenes.Unload();
    }

    unsigned Named(const std::string& name) { return scenetest::Named(*field, name); }
    vector2D& At(const std::string& name) { return ecs->GetComponent<Transform>(Named(name)).Translation(); }
    // One frame of 1/60 s of the scene manager: updates and the collision pass.
    void Frame() {
        sClock += 1.0 / 60.0;
        Time::UpdateDeltaTime();
        scenes.Update();
    }
    // The wisp flies onto checkpoint i for a frame and away again.
    void Light(int i) {
        At("Wisp") = vector2D(kCheckpointX[i], kCheckpointY);
        Frame();
        At("Wisp") = vector2D(kWispParkX, kWispParkY);
        Frame();
    }

    static double Clock() { return sClock; }
    static inline double sClock = 0.0;

    scenetest::SceneWorld world;
    QWTileLightManager& lights = world.engine.Add<QWTileLightManager>();
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();
    QWCheckpointManager& checkpoints = world.engine.Add<QWCheckpointManager>();
    std::string loadOutput;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
};

} // namespace leveltest
