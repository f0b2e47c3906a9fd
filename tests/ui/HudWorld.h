#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "../graphics/SpriteTestWorld.h"
#include "HudLayers.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWCameraController.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "game/hud/UIFunction.h"

namespace hudtest {

// The HUD's cycles: any may follow any.
inline const char* kHudCycles = R"({"SpriteSheet": "Hud", "Entry": "none", "Animation": [
    {"Name": "Health", "StartingFrame": 0, "FrameCount": 4, "Duration": 0.1, "Loop": true, "Bypass": true},
    {"Name": "Full", "StartingFrame": 0, "FrameCount": 1, "Duration": 0.1, "Bypass": true},
    {"Name": "2/3", "StartingFrame": 1, "FrameCount": 1, "Duration": 0.1, "Bypass": true},
    {"Name": "1/3", "StartingFrame": 2, "FrameCount": 1, "Duration": 0.1, "Bypass": true},
    {"Name": "Empty", "StartingFrame": 3, "FrameCount": 1, "Duration": 0.1, "Bypass": true}]})";

// A package of two layers, as the game runs them: the main-game layer "Field" holding the game's
// entities ("Player", "Boss") and the layer "InGame UI" holding the HUD entities, with the graphics,
// sheet, mesh, camera, scene and component-factory modules registered, the HUD functions filled and
// the game camera "default" at (300, 200). The working folder is a temporary one with the HUD's
// animation file "Hud". Frame runs the UI layer's update and draw passes in one graphics frame.
class HudWorld : public qwtest::SpriteTestWorld {
public:
    static constexpr float kCameraX = 300.0f;
    static constexpr float kCameraY = 200.0f;

    // `folder`: the working folder; empty for the temporary one.
    explicit HudWorld(const std::filesystem::path& folder = {}) : cwd(folder.empty() ? dir.Path() : folder) {
        dir.Write("Data/Animations/Hud.json", kHudCycles);
        factory.Init();
        UIFunction::Instance();
        UIFunction::Init();
        cameras.AddCamera("default", glm::vec2(kCameraX, kCameraY), 0.0f, glm::vec2(1.0f, 1.0f));
        field = Layer("Field", true);
        ui = Layer("InGame UI", false);
    }
    ~HudWorld() {
        qwtest::LogCapture logCapture;
        scenes.Shutdown();
        logCapture.Take();
    }

    Scene* Layer(const std::string& name, bool mainGame) { return AddLayer(scenes, name, mainGame); }
    unsigned Entity(Scene* layer, const std::string& name) { return AddEntity(layer, name); }
    template <class T>
    T& Add(Scene* layer, unsigned id, const std::string& json = "{}") {
        return AddComponent<T>(layer, id, json);
    }
    template <class T>
    T& Get(Scene* layer, unsigned id) {
        return layer->GetECS()->GetComponent<T>(id);
    }
    Transform& Place(Scene* layer, unsigned id, float x, float y, float scaleX, float scaleY) {
        Transform& transform = Add<Transform>(layer, id);
        transform.Translation() = vector2D(x, y);
        transform.Scale() = vector2D(scaleX, scaleY);
        return transform;
    }

    // The layers' Init pass, as a package load runs it.
    void Start() {
        field->GetECS()->Init();
        ui->GetECS()->Init();
    }
    // One frame of the UI layer: its update pass, then its draw pass. Gives every queued draw.
    std::vector<RenderData> Frame() {
        gfx.BeginRender();
        ui->GetECS()->Update();
        ui->GetECS()->Draw();
        return Queued();
    }

    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd;
    QWSceneManager& scenes = engine.Add<QWSceneManager>();
    QWCameraController& cameras = engine.Add<QWCameraController>();
    QWComponentFactory& factory = engine.Add<QWComponentFactory>();
    Scene* field = nullptr;
    Scene* ui = nullptr;
};

} // namespace hudtest
