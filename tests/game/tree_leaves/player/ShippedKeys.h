#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "behaviour_tree/QWBranchFactory.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControlsManager.h"
#include "core/QWControllerInput.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/Transform.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "support/ShippedLevel.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace shippedkeys {

constexpr int kLeft = 65;  // A
constexpr int kRight = 68; // D
constexpr int kJump = 32;  // space
constexpr int kDash = 1;   // the right mouse button: the dash in the air, the dodge on the ground

// A shipped level with the branch factory and the controls registered and the keys scripted: each
// frame takes the input snapshot, then runs the scene manager (updates and the collision pass).
class ShippedKeys {
public:
    ShippedKeys() {
        branches.Init();
        controls.Init();
        InputBackend::slot.Install(&keys);
        Input::ResetForTests();
        QWControllerInput::ResetForTests();
    }
    ShippedKeys(const ShippedKeys&) = delete;
    ShippedKeys& operator=(const ShippedKeys&) = delete;

    // Switches to the package; false (with what the load printed) when it has no player.
    testing::AssertionResult Load(const std::string& package) {
        const std::string output = run.Load(package);
        field = run.Field();
        if (field == nullptr)
            return testing::AssertionFailure() << output;
        ecs = field->GetECS();
        player = scenetest::Named(*field, "Player");
        if (player == 0)
            return testing::AssertionFailure() << "no Player in " << package;
        return testing::AssertionSuccess();
    }

    // Frames of the game: the input snapshot, then the window's events (`press` puts a key or
    // button down in the first frame's), then the modules.
    void Frames(int count, const std::function<void()>& press = {}) {
        for (int i = 0; i < count; ++i) {
            Input::Update();
            if (i == 0 && press)
                press();
            controls.Update();
            run.Frame();
        }
    }
    // A key down for one frame, then up.
    void Tap(int key) {
        Frames(1, [&] { keys.keys.insert(key); });
        keys.keys.erase(key);
    }
    void Click(int button) {
        Frames(1, [&] { keys.buttons.insert(button); });
        keys.buttons.erase(button);
    }
    // Frames until `done` holds; how many ran, or -1 when `limit` were not enough.
    int FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (done())
                return i;
        }
        return -1;
    }

    float X() { return ecs->GetComponent<Transform>(player).Translation().x; }
    float Y() { return ecs->GetComponent<Transform>(player).Translation().y; }
    Physics& Body() { return ecs->GetComponent<Physics>(player); }
    BehaviourPlayer& Player() { return ecs->GetComponent<BehaviourPlayer>(player); }
    Animator& Anim() { return ecs->GetComponent<Animator>(player); }
    ColliderPlatforming& Feet() { return ecs->GetComponent<ColliderPlatforming>(player); }
    bool Grounded() { return Body().GetVerticalDispalcement() == Physics::Grounded; }
    // Puts the player somewhere between frames, at rest.
    void Place(float x, float y) {
        ecs->GetComponent<Transform>(player).Translation() = vector2D(x, y);
        Body().OldTranslation() = vector2D(x, y);
        Body().Velocity() = vector2D(0.0f, 0.0f);
    }

    // The keys outlive the level's harness, which uninstalls them.
    qwtest::ScriptedInputBackend keys;
    qwtest::ShippedLevel run;
    QWBranchFactory& branches = run.engine.Add<QWBranchFactory>();
    QWControlsManager& controls = run.engine.Add<QWControlsManager>();
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

} // namespace shippedkeys
