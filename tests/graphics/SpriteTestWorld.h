#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "support/EngineHarness.h"
#include "support/StoreTest.h"

namespace qwtest {

// Every entry of the graphics module's three queues: scene first, then transparent, then UI.
inline std::vector<RenderData> QueuedEntries(const QWGfx& gfx) {
    std::vector<RenderData> all;
    for (const RenderQueue* queue : {&gfx.SceneQueue(), &gfx.TransparentQueue(), &gfx.UIQueue()})
        for (const auto& entry : *queue)
            all.push_back(entry.second);
    return all;
}

// A store with the graphics, sheet and mesh modules registered, for sprite and animation tests.
class SpriteTestWorld {
public:
    SpriteTestWorld() = default;
    ~SpriteTestWorld() {
        ecs.reset();
        sources.Shutdown();
        meshes.Shutdown();
    }
    SpriteTestWorld(const SpriteTestWorld&) = delete;
    SpriteTestWorld& operator=(const SpriteTestWorld&) = delete;

    unsigned NewEntity() { return ecs->EManager().Create(); }

    // Adds a T to the entity and reads it from the JSON text.
    template <class T>
    T& Add(unsigned id, const std::string& json = "{}") {
        return qwtest::AddFromJson<T>(*ecs, id, json);
    }

    Transform& Place(unsigned id, float x, float y, float scaleX, float scaleY) {
        Transform& transform = Add<Transform>(id);
        transform.Translation() = vector2D(x, y);
        transform.Scale() = vector2D(scaleX, scaleY);
        return transform;
    }

    std::vector<RenderData> Queued() const { return QueuedEntries(gfx); }

    EngineHarness engine{Modules<QWGfx, QWMeshManager, QWSpriteSourceManager>()};
    QWGfx& gfx = engine.Get<QWGfx>();
    QWMeshManager& meshes = engine.Get<QWMeshManager>();
    QWSpriteSourceManager& sources = engine.Get<QWSpriteSourceManager>();
    std::unique_ptr<ECS> ecs = std::make_unique<ECS>();
};

} // namespace qwtest
