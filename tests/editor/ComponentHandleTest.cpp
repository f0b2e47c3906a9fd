/*
 * Checks that undo actions bound through a ComponentHandle look up their target when they run and
 * do nothing once it is gone. Handles are made from a component, or from a store, an id and a type
 * name; the tests then remove the component, replace the store or reuse the entity's id before
 * undoing. A skipped action leaves the data alone and logs that the target no longer exists. The
 * undo history is shared, so the fixture clears it around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "editor/ChangeLog.h"
#include "editor/ComponentHandle.h"
#include "support/LogCapture.h"

namespace {

class ComponentHandleTest : public ::testing::Test {
protected:
    void SetUp() override { ChangeLog::ClearForTests(); }
    void TearDown() override { ChangeLog::ClearForTests(); }

    // Records moving the entity's transform from x = 1 to x = 2 through a handle.
    static void RecordMove(const ComponentHandle& handle) {
        // AddChange takes the redo action first, then the undo action, and runs neither. A test
        // that needs x = 2 as its starting state sets it itself.
        ChangeLog::AddChange(handle.Bind<Transform>([](Transform& t) { t.Translation().x = 2.0f; }),
                             handle.Bind<Transform>([](Transform& t) { t.Translation().x = 1.0f; }), "Move");
    }
};

TEST_F(ComponentHandleTest, UndoAndRedoReachTheComponentThroughTheHandle) {
    ECS store;
    Transform& transform = store.AddComponent<Transform>(3);
    transform.Translation().x = 2.0f;
    RecordMove(ComponentHandle::Of(transform));
    ChangeLog::Undo();
    EXPECT_FLOAT_EQ(store.GetComponent<Transform>(3).Translation().x, 1.0f);
    ChangeLog::Redo();
    EXPECT_FLOAT_EQ(store.GetComponent<Transform>(3).Translation().x, 2.0f);
}

TEST_F(ComponentHandleTest, ARemovedComponentMakesTheActionANoOp) {
    ECS store;
    RecordMove(ComponentHandle::Of(store.AddComponent<Transform>(3)));
    store.GetIComponentManager(Transform::TypeName())->Remove(3);
    // Capturing starts right before the undo, so the text searched below comes from that call.
    qwtest::LogCapture logCapture;
    ChangeLog::Undo();
    const std::string out = logCapture.Take();
    EXPECT_FALSE(store.HasComponent<Transform>(3)) << "the undo must not bring the component back";
    EXPECT_NE(out.find("no longer exists"), std::string::npos) << out;
}

TEST_F(ComponentHandleTest, ARebuiltStoreIsNotTheOneTheHandleNamed) {
    auto store = std::make_unique<ECS>();
    RecordMove(ComponentHandle::Of(store->AddComponent<Transform>(3)));
    // Read before the reset, because the store is gone afterwards.
    const uint64_t oldSerial = store->Serial();
    // A load replaces the layer's store; the new one may sit at the same address and hold the same id.
    store.reset();
    store = std::make_unique<ECS>();
    // 5 is neither the undo value 1 nor the redo value 2, so either action reaching this component
    // would show.
    store->AddComponent<Transform>(3).Translation().x = 5.0f;
    EXPECT_NE(store->Serial(), oldSerial);
    ChangeLog::Undo();
    ChangeLog::Redo();
    EXPECT_FLOAT_EQ(store->GetComponent<Transform>(3).Translation().x, 5.0f);
}

TEST_F(ComponentHandleTest, AnEntityWhoseIdWasReusedIsNotTheOneTheHandleNamed) {
    ECS store;
    const unsigned first = store.EManager().Create();
    store.EManager().Add(first, "Crate", Transform::TypeName());
    Transform& transform = store.AddComponent<Transform>(first);
    transform.Translation().x = 2.0f;
    const ComponentHandle handle = ComponentHandle::Of(transform);
    // Names the same component by store, id and type name instead of by reference; both ways of
    // making a handle must notice the reuse.
    const ComponentHandle named(store, first, std::string(Transform::TypeName()));
    RecordMove(handle);

    // The crate is destroyed at the next update and a new entity takes its id.
    store.QueueDestroy(first);
    store.Update();
    const unsigned second = store.EManager().Create();
    ASSERT_EQ(second, first) << "the freed id is handed out again";
    store.EManager().Add(second, "Barrel", Transform::TypeName());
    store.AddComponent<Transform>(second).Translation().x = 5.0f;

    // The store, the id and the type name all still match, so a handle that compared only these
    // would reach the barrel's transform.
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(named.Get(), nullptr);
    qwtest::LogCapture logCapture;
    ChangeLog::Undo();
    const std::string out = logCapture.Take();
    // Had the old undo run on the barrel, x would be 1 here.
    EXPECT_FLOAT_EQ(store.GetComponent<Transform>(second).Translation().x, 5.0f);
    EXPECT_NE(out.find("no longer exists"), std::string::npos) << out;

    // A handle taken from the new entity reaches it.
    EXPECT_EQ(ComponentHandle::Of(store.GetComponent<Transform>(second)).Get(), &store.GetComponent<Transform>(second));
}

TEST_F(ComponentHandleTest, StoreActionsRunOnlyWhileTheStoreLives) {
    auto store = std::make_unique<ECS>();
    // Entity 4 is never added to the store. The action still runs, so BindStore depends on the
    // store being alive and not on the entity existing.
    const ComponentHandle entity(*store, 4, "");
    unsigned seen = 0;
    // The lambda receives the store as an argument and must get the very one the handle was made
    // from.
    auto action = entity.BindStore([&](ECS& target, unsigned id) {
        EXPECT_EQ(&target, store.get());
        seen = id;
    });
    action();
    EXPECT_EQ(seen, 4u);
    EXPECT_EQ(entity.Get(), nullptr) << "an entity handle names no component";
    // Reset so that a second run would show up as 4.
    seen = 0;
    store.reset();
    action();
    EXPECT_EQ(seen, 0u);
}

} // namespace
