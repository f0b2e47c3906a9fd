#pragma once
#include <memory>
#include <string>
#include <vector>


#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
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
    SpriteTestWorld() {
        QWEngine::ClearRegistryForTests();
        IEngine& engine = QWEngine::Instance();
        engine.Add(&gfx, QWGfx::Name());
        engine.Add(&meshes, QWMeshManager::Name());
        engine.Add(&sources, QWSpriteSourceManager::Name());
    }
    ~SpriteTestWorld() {
        ecs.reset();
        sources.Shutdown();
        meshes.Shutdown();
        QWEngine::ClearRegistryForTests();
        Time::SetClockSource(nullptr);
        Time::ResetForTests();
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

    QWGfx gfx;
    QWMeshManager meshes;
    QWSpriteSourceManager sources;
    std::unique_ptr<ECS> ecs = std::make_unique<ECS>();
};

} // namespace qwtest
