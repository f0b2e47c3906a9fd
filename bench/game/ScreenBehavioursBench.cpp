/*
 * Measures a store update with the behaviours that move the view and the screen's contents. The
 * constructor registers the camera controller, makes the player before the camera that names it as
 * owner, and hands the controller the camera held by that entity's component. A frame steps the
 * clock and then updates the store; it does not call the controller's own update, which the
 * constructor calls once during set-up.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "BenchStore.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "game/camera/BehaviourCamera.h"
#include "game/camera/BehaviourParallax.h"
#include "game/camera/BehaviourScreenShake.h"
#include "game/screens/BehaviourCredits.h"
#include "graphics/CameraHandler.h"
#include "graphics/QWCameraController.h"
#include "world/Physics.h"

namespace {

// One store with the per-frame screen behaviours: a following camera (with a player and a boss to
// look up), a persistent screen shake on it, `layers` parallax layers and `lines` credits lines that
// rise without leaving the screen.
class ScreenWorld {
public:
    ScreenWorld(int layers, int lines) {
        benchsupport::OpenWorld();
        QWEngine::Instance().Add(&cameras, QWCameraController::Name());
        const unsigned player = Make("Player", 0.0f, 0.0f);
        Add<Physics>(player, "{}").Velocity() = vector2D(100.0f, 0.0f);
        const unsigned camera = Make("Camera", 0.0f, 0.0f);
        Add<CameraHandler>(camera, R"({"ZoomX": 1, "ZoomY": 1})");
        Add<Owner>(camera, "{}").OwnerID(player);
        Add<BehaviourCamera>(camera, "{}");
        cameras.AddCamera("default", &ecs.GetComponent<CameraHandler>(camera).GetCamera());
        cameras.AddCamera("other", glm::vec2(0.0f), 0.0f, glm::vec2(1.0f));
        cameras.Update();
        Add<BehaviourScreenShake>(Make("Shaker", 0.0f, 0.0f),
                                  R"({"duration": 2, "magnitude": 4, "IsPersistent": true})");
        Make("PlayerParent", 0.0f, 0.0f);
        for (int i = 0; i < layers; ++i)
            Add<BehaviourParallax>(Make("Layer", 0.0f, 0.0f), R"({"ParallaxFactor": 0.5, "FollowPlayer": true})");
        for (int i = 0; i < lines; ++i) {
            // Starting 100,000 units down gives a rising line room to climb for the whole run; a
            // line that left the screen would change the work being measured.
            const unsigned line = Make("Line", 0.0f, -100000.0f);
            Add<Physics>(line, "{}");
            Add<Tag>(line, "{}").SetTag("Credits");
            Add<BehaviourCredits>(line, "{}");
        }
        ecs.Init();
    }
    ~ScreenWorld() {
        // The store goes first, while the controller that its camera was added to is still
        // running.
        ecs.Shutdown();
        cameras.Shutdown();
        benchsupport::CloseWorld();
    }

    void Frame() {
        benchsupport::StepClock();
        ecs.Update();
    }

private:
    unsigned Make(const std::string& name, float x, float y) { return benchsupport::MakeAt(ecs, x, y, name); }
    template <class T>
    T& Add(unsigned id, const char* json) {
        return benchsupport::AddFromJson<T>(ecs, id, json);
    }

    // Declared before the store, so it is destroyed after it.
    QWCameraController cameras;
    ECS ecs;
};

// A frame of the screen behaviours: allocations per frame once warm (expected 0).
void BM_ScreenBehavioursFrame(benchmark::State& state) {
    ScreenWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    benchsupport::RunFrames(state, world, 10);
}
// The layer count stays at 3, so the gap between the two results is the cost of 90 more credits
// lines.
BENCHMARK(BM_ScreenBehavioursFrame)->Args({3, 10})->Args({3, 100});

} // namespace
