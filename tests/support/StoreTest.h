#pragma once
#include <string>

#include <gtest/gtest.h>

#include "core/QWEngine.h"
#include "ecs/ECS.h"

namespace qwtest {

// A bare entity store with no modules registered: tests add entities and components by hand.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { QWEngine::ClearRegistryForTests(); }
    void TearDown() override { QWEngine::ClearRegistryForTests(); }

    template <class T>
    T& Add(unsigned id) {
        ecs.EManager().Add(id, "", std::string(T::TypeName()));
        return ecs.AddComponent<T>(id);
    }
    unsigned Entity() { return ecs.EManager().Create(); }

    ECS ecs;
};

} // namespace qwtest
