#pragma once
#include <string>

#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "ecs/Transform.h"

namespace benchsupport {

// A new entity of the store with a Transform at (x, y).
inline unsigned MakeAt(ECS& ecs, float x, float y, const std::string& name = "") {
    const unsigned id = ecs.EManager().Create();
    ecs.EManager().Add(id, name, std::string(Transform::TypeName()));
    ecs.AddComponent<Transform>(id).Translation() = vector2D(x, y);
    return id;
}

// Gives the entity a component of type T read from `json`.
template <class T>
T& AddFromJson(ECS& ecs, unsigned id, const char* json) {
    ecs.EManager().Add(id, "", std::string(T::TypeName()));
    T& component = ecs.AddComponent<T>(id);
    rapidjson::Document doc;
    doc.Parse(json);
    component.Read(doc);
    return component;
}

} // namespace benchsupport
