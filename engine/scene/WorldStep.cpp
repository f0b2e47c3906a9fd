#include "scene/WorldStep.h"

#include "core/Time.h"
#include "ecs/ECS.h"
#include "scene/Scene.h"
#include "scene/SceneEditorHooks.h"
#include "world/CollisionPass.h"

namespace WorldStep {

void StepLayers(std::vector<Scene*>& layers) {
    const bool frozen = Time::IsFrozen();
    for (size_t i = 0; i < layers.size(); ++i)
        if (Scene* layer = layers[i])
            StepLayer(*layer, frozen);
}

void StepLayer(Scene& layer, bool frozen) {
    // The build watcher runs for every layer, active or not, editing or playing.
    if (SceneEditorHooks* editor = SceneEditorHooks::slot.Get())
        editor->UpdateScripts(*layer.GetECS());
    if (!layer.mActive)
        return;
    ECS& store = *layer.GetECS();
    // Deferred actions, marked entities, then every component in priority order.
    store.Update();
    // Nothing collides while game time stands still.
    if (!frozen)
        CheckCollisions(store);
    store.Draw();
}

} // namespace WorldStep
