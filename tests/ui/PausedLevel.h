#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../core/ScriptedInputBackend.h"
#include "audio/QWSound.h"
#include "core/EventList.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "scene/SceneFixture.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "ui/ButtonFunction.h"
#include "ui/QWMenuManager.h"

namespace menutest {

constexpr int kEscape = 256;

// A shipped level (Level One unless named), reached through the load screen, with the menu manager, scripted input and
// a cursor entity added to the "Pause Menu" layer. Step runs a whole frame: the input snapshot, the
// menu manager, then the scene manager with the layers.
struct PausedLevel : qwtest::InputFixtureBase {
    // `beforeLoad` registers further modules the package should load with.
    explicit PausedLevel(const std::string& package = "Level One", const std::function<void()>& beforeLoad = {}) {
        ButtonFunction::Init();
        QWSound::ResetForTests();
        level.engine.Add(menus);
        if (beforeLoad)
            beforeLoad();
        level.Load(package);
        qwtest::LogCapture logCapture;
        menus.Init();
        logCapture.Take();
        EventList::ResumeGameEvent().Subscribe([this](int value) { resumes.push_back(value); }, "PausedLevelResume");
        pause = level.scenes.GetScene("Pause Menu");
        if (pause == nullptr)
            return;
        auto cursor = scenetest::Parse(R"({"name": "Cursor", "components": [
            {"type": "Transform", "PosX": 5000, "PosY": 0, "ScaleX": 8, "ScaleY": 8},
            {"type": "Tag", "Tag": "Cursor"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 1, "Width": 8, "Height": 8, "Active": true}]})");
        cursorId = Scene::ReadObject(cursor, pause->GetECS(), pause->GetArchetypeECS(), "Cursor");
    }
    ~PausedLevel() {
        EventList::ResumeGameEvent().Unsubscribe("PausedLevelResume");
        menus.Shutdown();
        QWSound::ResetForTests();
    }

    void Step(const std::function<void()>& poll = {}) {
        Input::Update();
        QWControllerInput::Update();
        if (poll)
            poll();
        menus.Update();
        level.Frame();
    }
    // Frames until a requested package switch has finished.
    void Arrive() {
        for (int i = 0; i < 600 && level.scenes.SwitchPending(); ++i)
            Step();
    }
    void Settle() {
        for (int i = 0; i < 100 && !menus.MenuSwitchCooldownFinished(); ++i)
            Step();
    }
    void Press(int key) {
        Step([&] { backend.keys.insert(key); });
        Step([&] { backend.keys.erase(key); });
    }
    void PauseGame() {
        Settle();
        Press(kEscape);
    }
    // The names of the active layers, in list order.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (Scene* layer : level.scenes.GetSceneList())
            if (layer->mActive)
                names.push_back(layer->GetName());
        return names;
    }
    unsigned Named(const std::string& name) { return pause->GetECS()->EManager().GetIDByName(name); }
    Transform& TransformOf(const std::string& name) { return pause->GetECS()->GetComponent<Transform>(Named(name)); }
    void CursorAt(const vector2D& place) { pause->GetECS()->GetComponent<Transform>(cursorId).Translation() = place; }
    void CursorOn(const std::string& name) { CursorAt(TransformOf(name).Translation()); }
    // Mouse down on one frame and up on the next, over the button.
    void Click(const std::string& name) {
        CursorOn(name);
        Step([&] { backend.buttons.insert(0); });
        Step([&] { backend.buttons.erase(0); });
    }

    qwtest::ShippedLevel level;
    QWMenuManager menus;
    std::vector<int> resumes;
    Scene* pause = nullptr;
    unsigned cursorId = 0;
};

} // namespace menutest
