#pragma once
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "game/pools/Pool.h"
#include "ecs/QWComponentFactory.h"
#include "support/EngineHarness.h"

// A store whose pools are made by the component factory from JSON text and updated by the store's
// own Update, one frame of `step` seconds at a time. Base is the fixture it extends.
template <class Base = ::testing::Test>
class PoolFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        Time::ResetForTests();
        sClock = 0.0;
        Time::SetClockSource([] { return sClock; });
        Time::UpdateDeltaTime();
        factory.Init();
    }
    void TearDown() override { Base::TearDown(); }

    // A new entity with the pool of that class name, read from `json`.
    Pool& Make(const std::string& type, const char* json) {
        auto* pool = dynamic_cast<Pool*>(&AddTo(ecs.EManager().Create(), type, json));
        EXPECT_NE(pool, nullptr) << type;
        return *pool;
    }
    // The entity's component of that class name, made by the factory and read from `json`.
    Component& AddTo(unsigned id, const std::string& type, const char* json) {
        Entity entity(id, &ecs);
        ecs.EManager().Add(id, "", type);
        Component& component = factory.Create(type, entity);
        rapidjson::Document doc;
        doc.Parse(json);
        component.Read(doc);
        return component;
    }

    void Frames(int count, double step = 0.05) {
        for (int i = 0; i < count; ++i) {
            sClock += step;
            Time::UpdateDeltaTime();
            ecs.Update();
        }
    }

    static std::string Written(const Pool& pool) {
        rapidjson::StringBuffer buffer;
        Pool::PrettyWriter writer(buffer);
        pool.Write(writer);
        return buffer.GetString();
    }

    static inline double sClock = 0.0;
    qwtest::EngineHarness engine;
    QWComponentFactory factory;
    ECS ecs;
};
