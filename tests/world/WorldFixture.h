#pragma once
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "ecs/QWComponentFactory.h"
#include "support/EngineHarness.h"
#include "world/Collider.h"

namespace worldtest {

// A layer store with the engine's component factory registered.
class WorldStore {
public:
    WorldStore() { factory.Init(); }

    // A new entity with a Transform at `position` of size `scale`.
    unsigned Placed(vector2D position, vector2D scale = {100.0f, 100.0f}) {
        const unsigned id = ecs.EManager().Create();
        Transform& transform = Add<Transform>(id);
        transform.Translation() = position;
        transform.Scale() = scale;
        return id;
    }
    unsigned Bare() { return ecs.EManager().Create(); }

    template <class T>
    T& Add(unsigned id) {
        ecs.EManager().Add(id, "", std::string(T::TypeName()));
        return ecs.AddComponent<T>(id);
    }

    // Reads the component from JSON text through the factory, as a layer file would.
    template <class T>
    T& Read(unsigned id, const char* text) {
        rapidjson::Document doc;
        doc.Parse(text);
        T& component = Add<T>(id);
        component.Read(doc);
        return component;
    }

    qwtest::EngineHarness engine{qwtest::Modules<QWComponentFactory>()};
    QWComponentFactory& factory = engine.Get<QWComponentFactory>();
    ECS ecs;
};

// Who heard of whom, as "<hearer>:<other>", in order.
struct Contacts {
    std::vector<std::string> heard;
    void Listen(Collider& collider) {
        const unsigned self = collider.ID();
        collider.CollisionEvent().Subscribe(
            [this, self](Collider* other) {
                heard.push_back(std::to_string(self) + ":" + std::to_string(other->ID()));
            },
            "Test");
    }
};

} // namespace worldtest
