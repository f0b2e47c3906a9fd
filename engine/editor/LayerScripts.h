#pragma once
#include <vector>

#include "ecs/ECS.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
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

// Starts a rebuild of the script's library: every user of the loaded library lets go of it (through
// the registry), the component detaches, and one build starts per name. Nothing for an unnamed script.
inline void RebuildScript(Script& script) {
    if (script.mName.empty())
        return;
    const std::string name = script.mName;
    ScriptLibraries::Unload(name);
    script.Detatch();
    script.compile(name);
    script.mBuilding = true;
    script.mFailed = false;
}
