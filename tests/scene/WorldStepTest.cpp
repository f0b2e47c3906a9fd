#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "scene/Scene.h"
#include "scene/SceneEditorHooks.h"
#include "support/ShippedLevel.h"
#include "world/Collider.h"

namespace {

// What the layers' steps did in one frame, in order: "<step> <layer>", or "draw" (the store's draw
// asks whether debug drawing is on, without naming its layer). A step seen twice in a row is kept
// once.
std::vector<std::string> gSteps;

void Note(std::string step) {
    if (gSteps.empty() || gSteps.back() != step)
        gSteps.push_back(std::move(step));
}

std::string LayerOf(const ECS& store) {
    return Scene::Of(&store) != nullptr ? Scene::Of(&store)->GetName() : std::string("?");
}

// The editor side: notes each run of the build watcher.
struct RecordingEditor : SceneEditorHooks {
    void UpdateScripts(ECS& store) override { Note("scripts " + LayerOf(store)); }
    void DetachScripts(ECS&) override {}
    Selection EditorSelection() override { return {}; }
    void ShowInSceneView(Camera&) override {}
};

// Asked by the store's draw for every manager drawn only while debugging: notes the draw, draws
// nothing.
bool NoteDraw() {
    Note("draw");
    return false;
}

// Far from anything the level holds: two overlapping colliders, a mover and a passive one, whose
// contact is noted as the layer's collision pass.
void AddContact(ECS& store, const std::string& layer) {
    for (int kind : {1, 0}) {
        const unsigned id = store.EManager().Create();
        store.EManager().Add(id, "", Transform::TypeName());
        store.AddComponent<Transform>(id).Translation() = vector2D(90000.0f, 90000.0f);
        store.EManager().Add(id, "", Collider::TypeName());
        Collider& collider = store.AddComponent<Collider>(id);
        collider.RidgidbodyType() = static_cast<RidgidBody>(kind);
        collider.Type() = ColliderType::Square;
        collider.SetCollisionscale(vector2D(10.0f, 10.0f));
        collider.IsActive() = true;
        if (kind == 1)
            collider.CollisionEvent().Subscribe([layer](Collider*) { Note("collide " + layer); }, "WorldStepTest");
    }
}

struct Case {
    const char* name;
    bool frozen;
    std::vector<std::string> steps;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The package's inactive layers, last in its list: the build watcher only.
const std::vector<std::string> kInactiveLayers = {
    "scripts Pause Menu",    "scripts Menu Backdrop", "scripts Settings Menu", "scripts Audio Menu",
    "scripts Graphics Menu", "scripts Input Menu",    "scripts Keyboard Menu", "scripts Controller Menu"};

// The layers' steps one after the other.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> layers) {
    std::vector<std::string> steps;
    for (const std::vector<std::string>& layer : layers)
        steps.insert(steps.end(), layer.begin(), layer.end());
    return steps;
}

// Every layer of the package in its order: the build watcher for each; for an active one then its
// store's update, the collision pass (not while game time stands still) and its draw.
const Case kCases[] = {
    {"Playing", false,
     Join({
         {"scripts Level One Scenery", "update Level One Scenery", "collide Level One Scenery", "draw"},
         {"scripts Level One Field", "update Level One Field", "collide Level One Field", "draw"},
         {"scripts Level One UI", "update Level One UI", "collide Level One UI", "draw"},
         {"scripts InGame UI", "update InGame UI", "collide InGame UI", "draw"},
         kInactiveLayers,
     })},
    {"Frozen", true,
     Join({
         {"scripts Level One Scenery", "update Level One Scenery", "draw"},
         {"scripts Level One Field", "update Level One Field", "draw"},
         {"scripts Level One UI", "update Level One UI", "draw"},
         {"scripts InGame UI", "update InGame UI", "draw"},
         kInactiveLayers,
     })},
};

class WorldStepOrder : public testing::TestWithParam<Case> {};

} // namespace

// One frame of the scene manager on the first level as shipped: the steps of each layer come in the
// frame's written order, layer after layer in the package's order.
TEST_P(WorldStepOrder, OneFrameOfTheFirstLevelStepsEachLayerInOrder) {
    RecordingEditor editor;
    qwtest::ShippedLevel run;
    const std::string loadOutput = run.Load("Level One");
    ASSERT_NE(run.Field(), nullptr) << loadOutput;
    ASSERT_EQ(run.scenes.GetSceneList().size(), 12u);

    for (Scene* layer : run.scenes.GetSceneList()) {
        ECS& store = *layer->GetECS();
        const std::string name = layer->GetName();
        AddContact(store, name);
        store.Queue([name] { Note("update " + name); });
    }
    gSteps.clear();
    SceneEditorHooks::slot.Install(&editor);
    ECS::debugDrawQuery.Install(&NoteDraw);
    if (GetParam().frozen)
        Time::Freeze();

    run.Frame();

    if (GetParam().frozen)
        Time::Unfreeze();
    SceneEditorHooks::slot.Reset();
    ECS::debugDrawQuery.Reset();
    EXPECT_EQ(gSteps, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Frames, WorldStepOrder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
