#pragma once
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "support/EngineHarness.h"

namespace qwtest {

// Gives entity `id` a component of type T read from `json`; the entity's component list names it
// under `entityName`.
template <class T>
T& AddFromJson(ECS& ecs, unsigned id, const std::string& json = "{}", const std::string& entityName = "") {
    ecs.EManager().Add(id, entityName, std::string(T::TypeName()));
    T& component = ecs.AddComponent<T>(id);
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    component.Read(doc);
    return component;
}

// A bare entity store with no modules registered: tests add entities and components by hand.
class StoreTest : public ::testing::Test {
protected:
    template <class T>
    T& Add(unsigned id) {
        ecs.EManager().Add(id, "", std::string(T::TypeName()));
        return ecs.AddComponent<T>(id);
    }
    unsigned Entity() { return ecs.EManager().Create(); }

    EngineHarness engine;
    ECS ecs;
};

} // namespace qwtest
