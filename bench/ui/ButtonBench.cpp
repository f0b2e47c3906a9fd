/*
 * Builds a cursor box and a column of button boxes in one ECS, then times the input update,
 * component update and collision pass together. A fixed input backend and a discarding stream
 * buffer replace the window and the console, so no device can change a run. Both are locals that
 * global state points to, so the store is torn down first and the globals are put back before the
 * function returns.
 */
#include <benchmark/benchmark.h>

#include <iostream>
#include <streambuf>
#include <string>

#include "AllocationCounter.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "graphics/Sprite.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"
#include "world/Collider.h"

// One layer frame (updates, then the collision pass) of a menu of 20 buttons with the cursor resting
// on one of them: what a hovered menu costs a frame and how often it allocates once warm.
namespace {

// No window: nothing is pressed.
struct StillInput : InputBackend {
    bool KeyDown(int) const override { return false; }
    bool MouseButtonDown(int) const override { return false; }
    void CursorPosition(double& x, double& y) const override { x = y = 0.0; }
    void WindowSize(int& w, int& h) const override { w = 1920, h = 1080; }
    bool JoystickPresent(int) const override { return false; }
    bool JoystickIsGamepad(int) const override { return false; }
    std::string GamepadName(int) const override { return ""; }
    bool ReadGamepad(int, GamepadState&) const override { return false; }
    void SetJoystickCallback(JoystickCallback) override {}
};

struct NullBuffer : std::streambuf {
    // No buffer is ever set, so characters arrive here; returning the character reports success
    // and keeps the stream from going bad.
    int overflow(int c) override { return c; }
};

// Transform and collider get the same w x h. The id is returned so that the caller can add what
// makes the box a cursor or a button.
unsigned AddBox(ECS& ecs, const std::string& name, float x, float y, float w, float h, int rigidBody) {
    const unsigned id = ecs.EManager().Create();
    ecs.EManager().Add(id, name, "");
    Transform& transform = ecs.AddComponent<Transform>(id);
    transform.Translation() = vector2D(x, y);
    transform.Scale() = vector2D(w, h);
    ecs.EManager().Add(id, Transform::TypeName());
    Collider& collider = ecs.AddComponent<Collider>(id);
    collider.Type() = ColliderType::Square;
    collider.RidgidbodyType() = static_cast<RidgidBody>(rigidBody);
    collider.Scale() = vector2D(w, h);
    ecs.EManager().Add(id, Collider::TypeName());
    return id;
}

void BM_HoveredMenuFrame(benchmark::State& state) {
    NullBuffer quiet;
    std::streambuf* oldOut = std::cout.rdbuf(&quiet);
    StillInput input;
    InputBackend::Install(&input);
    QWEngine::ClearRegistryForTests();
    ButtonFunction::Init();
    {
        // This inner scope destroys the store while the input backend and the quiet buffer are
        // still in place.
        ECS ecs;
        const unsigned cursor = AddBox(ecs, "Cursor", 0.0f, 0.0f, 8.0f, 8.0f, 1);
        ecs.AddComponent<Tag>(cursor).SetTag("Cursor");
        ecs.EManager().Add(cursor, Tag::TypeName());
        for (int i = 0; i < 20; ++i) {
            // Button0 shares the cursor's position (0, 0); the others step down by 100, to -1900
            // for Button19, and being 80 high they leave gaps of 20.
            const unsigned id = AddBox(ecs, "Button" + std::to_string(i), 0.0f, -100.0f * i, 384.0f, 80.0f, 0);
            ecs.AddComponent<Sprite>(id);
            ecs.EManager().Add(id, Sprite::TypeName());
            Button& button = ecs.AddComponent<Button>(id);
            button.SetOnHoverFuncsByName("Grow ToHoverFrame PlayWoodSFXHover");
            button.SetOnHoldFuncsByName("ToDownFrame PlayWoodSFXDown");
            ecs.EManager().Add(id, Button::TypeName());
        }
        ecs.Init();
        for (int frame = 0; frame < 10; ++frame) { // warm-up
            Input::Update();
            ecs.Update();
            ecs.CheckCollisions();
        }
        // Read after Init and the warm-up, so that building the menu and first-frame growth stay
        // out of the average.
        const long long allocations = benchsupport::Allocations();
        for (auto _ : state) {
            Input::Update();
            ecs.Update();
            ecs.CheckCollisions();
        }
        benchsupport::ReportAllocations(state, "allocs_per_frame", allocations);
        ecs.Shutdown();
    }
    InputBackend::Install(nullptr);
    // std::cout must let go of quiet before that local is destroyed.
    std::cout.rdbuf(oldOut);
}
BENCHMARK(BM_HoveredMenuFrame)->Unit(benchmark::kMicrosecond);

} // namespace
