#pragma once
#include <vector>

#include "ecs/ECS.h"
#include "editor/Script.h"
#include "scene/Scene.h"

// Calls `visit(script)` for every Script component of every layer of the list, in list order and
// entity order. `ids` is the caller's buffer, kept between calls so that a frame allocates nothing.
template <class Visit>
void ForEachLayerScript(const std::vector<Scene*>& layers, std::vector<unsigned>& ids, Visit&& visit) {
    for (Scene* layer : layers) {
        auto* scripts = layer != nullptr ? layer->GetECS()->FindComponentManager<Script>() : nullptr;
        if (scripts == nullptr)
            continue;
        scripts->CollectIds(ids);
        for (unsigned id : ids)
            if (Script* script = scripts->Find(id))
                visit(*script);
    }
}
