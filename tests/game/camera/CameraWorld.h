#pragma once
#include <string>

#include <rapidjson/document.h>

#include "core/InputBackend.h"
#include "core/QWControllerInput.h"
#include "core/ScriptedInputBackend.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "graphics/CameraHandler.h"
#include "support/EngineHarness.h"
#include "support/StoreTest.h"
#include "world/Physics.h"

namespace cameratest {

inline double& Clock() {
    static double now = 0.0;
    return now;
}

// A store whose frames the test runs, with a stepped clock and a scripted input backend (no gamepad
// until the test plugs one).
class CameraWorld {
public:
    CameraWorld() {
        InputBackend::slot.Install(&input);
        QWControllerInput::ResetForTests();
        Time::ResetForTests();
        Clock() = 0.0;
        Time::SetClockSource([] { return Clock(); });
        Time::UpdateDeltaTime();
    }
    ~CameraWorld() { ecs.Shutdown(); }
    CameraWorld(const CameraWorld&) = delete;
    CameraWorld& operator=(const CameraWorld&) = delete;

    template <class T>
    T& Add(unsigned id, const std::string& json = "{}") {
        return qwtest::AddFromJson<T>(ecs, id, json);
    }
    template <class T>
    T& Get(unsigned id) {
        return ecs.GetComponent<T>(id);
    }
    unsigned Make(const std::string& name, float x, float y) {
        const unsigned id = ecs.EManager().Create();
        ecs.EManager().Add(id, name, std::string(Transform::TypeName()));
        Transform& transform = ecs.AddComponent<Transform>(id);
        transform.Translation() = vector2D(x, y);
        return id;
    }
    // A gamepad in slot 0 with its sticks at the given raw values (y down, as devices report it).
    void PlugPad(float leftX, float leftY, float rightX, float rightY) {
        auto& pad = input.Plug(0);
        pad.state.axes[0] = leftX;
        pad.state.axes[1] = leftY;
        pad.state.axes[2] = rightX;
        pad.state.axes[3] = rightY;
        QWControllerInput::Update();
        QWControllerInput::Update();
    }
    // One frame of `seconds` (at most 0.05 counts): the clock moves and the store updates.
    void Frame(float seconds = 0.05f) {
        Clock() += seconds;
        Time::UpdateDeltaTime();
        ecs.Update();
    }

    qwtest::ScriptedInputBackend input;
    qwtest::EngineHarness engine;
    ECS ecs;
};

} // namespace cameratest
