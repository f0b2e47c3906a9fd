#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/ScriptedInputBackend.h"
#include "MenuFixture.h"
#include "core/EventList.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "ui/QWMenuManager.h"

namespace menutest {

// A menu manager and a scene manager registered in the engine over a temporary menu folder, with
// scripted input and a counter on each of the pause and resume events. Frame runs one frame: the
// input snapshot, then the menu manager's own Update.
struct MenuWorld : qwtest::InputFixtureBase {
    MenuWorld() {
        qwtest::LogCapture logCapture;
        scenes.Init(); // no package list: no layers, pause and resume subscribed
        logCapture.Take();
        EventList::PauseGameEvent().Subscribe([this](int value) { pauses.push_back(value); }, "MenuWorldPause");
        EventList::ResumeGameEvent().Subscribe([this](int value) { resumes.push_back(value); }, "MenuWorldResume");
    }
    ~MenuWorld() {
        EventList::PauseGameEvent().Unsubscribe("MenuWorldPause");
        EventList::ResumeGameEvent().Unsubscribe("MenuWorldResume");
        menus.Shutdown();
        scenes.Shutdown();
        scenes.Unload();
    }

    // Registers the menu manager and runs its Init; gives what Init printed.
    std::string Start() {
        engine.Add(menus);
        qwtest::LogCapture logCapture;
        menus.Init();
        return logCapture.Take();
    }

    Scene* Layer(const std::string& name, bool active, bool mainGame = false) {
        auto* layer = new Scene();
        layer->AddName(name);
        layer->mActive = active;
        layer->mMainGame = mainGame;
        scenes.AddScene(layer);
        return layer;
    }
    // The active flags of the layers in list order, as "1" and "0".
    std::string Active() {
        std::string text;
        for (Scene* layer : scenes.GetSceneList())
            text += layer->mActive ? "1" : "0";
        return text;
    }

    void Frame(const std::function<void()>& poll = {}) {
        InputFixtureBase::Frame(poll);
        menus.Update();
    }
    // A key goes down in one frame and up in the next.
    void Press(int key) {
        Frame([&] { backend.keys.insert(key); });
        Frame([&] { backend.keys.erase(key); });
    }
    void PressButton(int button) {
        Frame([&] { backend.joysticks[0].state.buttons[button] = 1; });
        Frame([&] { backend.joysticks[0].state.buttons[button] = 0; });
    }
    // Frames until the switch cooldown has run out.
    void Settle() {
        for (int i = 0; i < 1000 && !menus.MenuSwitchCooldownFinished(); ++i)
            Frame();
    }

    MenuFolder folder;
    qwtest::EngineHarness engine{qwtest::Modules<QWSceneManager>()};
    QWSceneManager& scenes = engine.Get<QWSceneManager>();
    QWMenuManager menus;
    std::vector<int> pauses;
    std::vector<int> resumes;
};

} // namespace menutest
