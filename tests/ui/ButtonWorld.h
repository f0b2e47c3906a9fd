#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "../core/ScriptedInputBackend.h"
#include "audio/QWSound.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "scene/SceneFixture.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"
#include "ui/QWMenuManager.h"
#include "support/LogCapture.h"

namespace buttontest {

// Where the cursor waits when it touches nothing.
constexpr float kAwayX = 5000.0f;

// A one-layer package "Menus" read by the real scene manager in a temporary folder, with scripted
// input. The layer holds the entity "Cursor" (tag "Cursor", a moving 4 x 4 collider) parked away
// from everything, then the entries a test gives. Frame runs one frame as the engine does: the
// input snapshot, the menu manager (when started), then the scene manager's update with the
// layer's updates, collision pass and drawing.
class ButtonWorld : public qwtest::InputFixtureBase {
public:
    ButtonWorld() {
        ButtonFunction::Instance();
        ButtonFunction::Init();
        QWSound::ResetForTests();
    }
    ~ButtonWorld() {
        if (menusStarted)
            menus.Shutdown();
        scenes.Shutdown();
        scenes.Unload();
    }

    // A button entity 200 x 80 at (x, 0) with a sprite, an animation and the given Button members
    // (JSON members without braces, for instance "\"OnHover\": \"Grow\"").
    static std::string ButtonEntry(const std::string& name, const std::string& members, float x = 0.0f) {
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "Transform", "PosX": )" +
               std::to_string(x) + R"(, "PosY": 0, "ScaleX": 200, "ScaleY": 80},
            {"type": "Sprite"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 200, "Height": 80, "Active": true},
            {"type": "Button")" +
               (members.empty() ? "" : ", " + members) + "}]}";
    }

    // Writes the package and its layer and loads it. `cursorTag` is the Tag component of the cursor.
    void Load(const std::string& entries, const std::string& cursorTag = R"({"type": "Tag", "Tag": "Cursor"})") {
        world.dir.Write("Data/Scenes/paths.json", R"({"list": [{"path": "Menus"}]})");
        world.dir.Write("Data/Scenes/ScenePkg/Menus.scene",
                        R"({"list": [{"path": "Buttons", "active": 1, "main game": 0}]})");
        world.Layer("Buttons", R"({"list": [{"name": "Cursor", "components": [
            {"type": "Transform", "PosX": )" +
                                   std::to_string(kAwayX) + R"(, "PosY": 0, "ScaleX": 4, "ScaleY": 4}, )" + cursorTag +
                                   R"(,
            {"type": "Collider", "cType": 2, "cRidgidBody": 1, "Width": 4, "Height": 4, "Active": true}]})" +
                                   (entries.empty() ? "" : ", " + entries) + "]}");
        world.engine.Add(scenes);
        qwtest::LogCapture logCapture;
        scenes.Init();
        loadOutput = logCapture.Take();
        layer = scenes.GetScene("Buttons");
        ASSERT_NE(layer, nullptr);
        ecs = layer->GetECS();
    }

    // Registers the menu manager over the menus written to Data/Menus/ and starts it.
    std::string StartMenus() {
        world.engine.Add(menus);
        qwtest::LogCapture logCapture;
        menus.Init();
        menusStarted = true;
        return logCapture.Take();
    }

    unsigned Named(const std::string& name) { return scenetest::Named(*layer, name); }
    Button& ButtonOf(const std::string& name) { return ecs->GetComponent<Button>(Named(name)); }
    vector2D& ScaleOf(const std::string& name) { return ecs->GetComponent<Transform>(Named(name)).Scale(); }

    void CursorAt(float x, float y = 0.0f) {
        ecs->GetComponent<Transform>(Named("Cursor")).Translation() = vector2D(x, y);
    }
    void CursorAway() { CursorAt(kAwayX); }

    void Frame(const std::function<void()>& poll = {}) {
        InputFixtureBase::Frame(poll);
        if (menusStarted)
            menus.Update();
        scenes.Update();
    }

    scenetest::SceneWorld world;
    QWSceneManager scenes;
    QWMenuManager menus;
    bool menusStarted = false;
    std::string loadOutput;
    Scene* layer = nullptr;
    ECS* ecs = nullptr;
};

} // namespace buttontest
