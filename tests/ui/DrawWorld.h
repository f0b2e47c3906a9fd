#pragma once
#include <string>
#include <vector>

#include "../graphics/SpriteTestWorld.h"
#include "ecs/ECS.h"

namespace hudtest {

// A store whose components run through the store's own passes, with the graphics, sheet and mesh
// modules registered; the draw pass fills the graphics module's queues.
class DrawWorld : public qwtest::SpriteTestWorld {
public:
    // An entity listed live and active with its name, as a layer file lists it.
    unsigned Entity(const std::string& name = "") {
        const unsigned id = ecs->EManager().Create();
        ecs->EManager().Add(id, name, "");
        return id;
    }

    // The store's draw pass in a fresh frame; gives every queued draw.
    std::vector<RenderData> Drawn() {
        gfx.BeginRender();
        ecs->Draw();
        return Queued();
    }
};

} // namespace hudtest
