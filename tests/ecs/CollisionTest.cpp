/*
 * Checks which collider pairs CheckCollisions offers, in what order, and how it runs the map
 * checks of platforming colliders on the worker pool. The probe types replace the real checks with
 * recording: pairs go to the call log, map checks to static lists in MapProbe. Both outlive a
 * test, so SetUp clears them. Add makes colliders that all overlap, so a pair absent from the log
 * was left out by the rules of the pass and not by distance.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "EcsTestTypes.h"
#include "world/ColliderHurt.h"
#include "world/ColliderPlatforming.h"
#include "world/CollisionPass.h"

using namespace ecstest;

namespace {

// Colliders that record the pairs they are tested against. Each keeps its own type name, so the
// store finds it exactly as it finds the collider type it stands for.
template <class Base>
struct Probe : Base {
    using Base::Base;
    // Packs both ids into one number: collider 1 tested against 2 gives 102. This is unambiguous
    // while the other id stays below 100.
    void Check(Collider* other) override { Record(this->Name(), "check", this->ID() * 100 + other->ID()); }
};
using ProbeCollider = Probe<Collider>;
using ProbeHurt = Probe<ColliderHurt>;

struct MapProbe : ColliderPlatforming {
    using ColliderPlatforming::ColliderPlatforming;
    void CheckMapCollision() override {
        // Sleeps before taking the lock, so tasks can overlap, and a pass that returned without
        // waiting would find the lists incomplete.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Pool threads have an index from 0 up; a thread outside the pool gives -1.
        const int index = ParentECS()->Thread().GetThreadIndex(std::this_thread::get_id());
        // Tasks on several workers append to the same static lists.
        std::lock_guard<std::mutex> lock(mutex);
        threads.push_back(index);
        ids.push_back(ID());
    }
    static inline std::mutex mutex;
    static inline std::vector<int> threads;
    static inline std::vector<unsigned> ids;
};

struct Collisions : ::testing::Test {
    void SetUp() override {
        CallLog().clear();
        MapProbe::threads.clear();
        MapProbe::ids.clear();
        // The environment belongs to the whole process, so a value set outside would otherwise
        // decide which thread runs the map tasks.
        unsetenv("QW_SERIAL_MAP_COLLISION");
    }
    void TearDown() override { unsetenv("QW_SERIAL_MAP_COLLISION"); }

    // `kind` is the body type as a number. In these tests 1 is a mover, -1 and 0 are passive, and
    // an active 2 ends the pass. The id is the test's own choice and does not come from Create.
    template <class T>
    T& Add(unsigned id, int kind, bool on = true) {
        ecs.EManager().Add(id, "", T::TypeName());
        T& collider = ecs.AddComponent<T>(id);
        collider.RidgidbodyType() = static_cast<RidgidBody>(kind);
        collider.IsActive() = on;
        // All of them overlap, so that the pass offers every pair its rules allow.
        collider.Type() = ColliderType::Square;
        collider.SetCollisionscale({10.0f, 10.0f});
        return collider;
    }
    std::vector<std::string> Checks() {
        std::vector<std::string> checks;
        for (const auto& line : CallLog())
            if (line.find(".check:") != std::string::npos)
                checks.push_back(line);
        return checks;
    }
    ECS ecs;
};

} // namespace

TEST_F(Collisions, NoColliderManagersMeansNoPassAndNoNewManagers) {
    ecs.AddComponent<Plain>(1);
    CheckCollisions(ecs);
    // Still just the manager for Plain: looking for colliders must not create managers for them.
    EXPECT_EQ(ecs.ManagerCount(), 1u);
}

TEST_F(Collisions, MoversAreTestedAgainstEveryLaterActiveCollider) {
    Add<ProbeCollider>(1, 1);
    Add<ProbeCollider>(2, 1);
    Add<ProbeCollider>(3, -1);
    Add<ProbeCollider>(4, 0);
    Add<ProbeCollider>(5, -1, false); // switched off
    Add<ProbeCollider>(6, -1);
    ecs.SetEntityState(6, false); // inactive entity
    // Partners come by falling kind and not by id: mover 1 meets 2 (kind 1), then 4 (kind 0), then
    // 3 (kind -1).
    CheckCollisions(ecs);
    // Each mover pair once, from the lower id; passives never against each other.
    EXPECT_EQ(Checks(), (std::vector<std::string>{"Collider.check:102", "Collider.check:104", "Collider.check:103",
                                                  "Collider.check:204", "Collider.check:203"}));
}

TEST_F(Collisions, AnActiveColliderAboveOneEndsThePass) {
    Add<ProbeCollider>(1, 1);
    Add<ProbeCollider>(2, -1);
    Add<ProbeCollider>(3, 2);
    CheckCollisions(ecs);
    // Even the pair of 1 and 2 is missing, so the pass ends before any check, although the
    // collider of kind 2 has the highest id.
    EXPECT_TRUE(Checks().empty());

    // Switched off, or on an inactive entity, it is skipped instead.
    ecs.GetComponent<ProbeCollider>(3).IsActive() = false;
    CheckCollisions(ecs);
    EXPECT_EQ(Checks(), std::vector<std::string>{"Collider.check:102"});
    // Without this the second pass would append to the log and the result would hold 102 twice.
    CallLog().clear();
    ecs.GetComponent<ProbeCollider>(3).IsActive() = true;
    ecs.SetEntityState(3, false);
    CheckCollisions(ecs);
    EXPECT_EQ(Checks(), std::vector<std::string>{"Collider.check:102"});
}

TEST_F(Collisions, TypesNeverMeetAndAnEntityNeverMeetsItself) {
    Add<ProbeCollider>(1, 1);
    // Entity 1 carries both types. Its Collider has no partner of its own type, and its
    // ColliderHurt meets that of entity 2 but not the Collider beside it.
    Add<ProbeHurt>(1, 1);
    Add<ProbeHurt>(2, -1);
    CheckCollisions(ecs);
    EXPECT_EQ(Checks(), std::vector<std::string>{"ColliderHurt.check:102"});
}

TEST_F(Collisions, AMarkedMoverStopsTesting) {
    struct Marker : Probe<Collider> {
        using Probe::Probe;
        void Check(Collider* other) override {
            Probe::Check(other);
            // Marks the mover's entity during its first check, so the pair with 3, which would log
            // 103, is not offered.
            DestroyParentEntity(true);
        }
    };
    Add<Marker>(1, 1);
    Add<Marker>(2, -1);
    Add<Marker>(3, -1);
    CheckCollisions(ecs);
    EXPECT_EQ(Checks(), std::vector<std::string>{"Collider.check:102"});
}

TEST_F(Collisions, TheWorkerPoolStartsWithTheFirstMapTask) {
    Add<ProbeCollider>(1, 1);
    Add<ProbeCollider>(2, -1);
    Add<MapProbe>(3, -1); // a map collider that does not move: no task
    CheckCollisions(ecs);
    // An update does not start the pool either; it takes a map task to do that.
    ecs.Update();
    EXPECT_FALSE(ecs.WorkersStarted());
    Add<MapProbe>(4, 1);
    CheckCollisions(ecs);
    EXPECT_TRUE(ecs.WorkersStarted());
    EXPECT_EQ(MapProbe::ids, std::vector<unsigned>{4});
}

TEST_F(Collisions, PlatformingCollidersRunAsTasksOnPoolThreads) {
    ASSERT_GE(ecs.Thread().WorkerCount(), 1u);
    Add<MapProbe>(1, 1);
    Add<MapProbe>(2, 1);
    Add<MapProbe>(3, 1);
    Add<MapProbe>(4, -1); // not a mover: no task
    CheckCollisions(ecs);
    // Returned only after every task has finished.
    ASSERT_EQ(MapProbe::ids.size(), 3u);
    for (int index : MapProbe::threads)
        EXPECT_GE(index, 0);
    // Tasks may finish in any order, so the ids are sorted before they are compared.
    std::sort(MapProbe::ids.begin(), MapProbe::ids.end());
    EXPECT_EQ(MapProbe::ids, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_FALSE(ecs.Thread().IsBusy());
}

TEST_F(Collisions, TheMapPassSleepsWhileItsTasksRun) {
    ASSERT_GE(ecs.Thread().WorkerCount(), 1u);
    for (unsigned id = 1; id <= 3; ++id)
        Add<MapProbe>(id, 1);
    timespec before{}, after{};
    // This clock counts processor time of the calling thread alone, so the time it sleeps and the
    // work of the pool are left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    CheckCollisions(ecs);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    ASSERT_EQ(MapProbe::ids.size(), 3u);
    // The tasks sleep 20 ms each; a spinning wait would spend about that on the processor.
    const double busy = static_cast<double>(after.tv_sec - before.tv_sec) * 1000.0 +
                        static_cast<double>(after.tv_nsec - before.tv_nsec) / 1e6;
    // The sum stays right when the nanoseconds wrap: one second more and 999,000,000 ns less is
    // 1000 - 999 = 1 ms.
    EXPECT_LT(busy, 10.0);
}

TEST_F(Collisions, SerialSwitchRunsMapTasksOnTheCallingThread) {
    setenv("QW_SERIAL_MAP_COLLISION", "1", 1);
    Add<MapProbe>(2, 1);
    Add<MapProbe>(1, 1);
    CheckCollisions(ecs);
    EXPECT_EQ(MapProbe::threads, (std::vector<int>{-1, -1}));
    // Added as 2 then 1 but run as 1 then 2: the serial pass goes by id, and with one thread the
    // order is fixed, so no sorting is needed.
    EXPECT_EQ(MapProbe::ids, (std::vector<unsigned>{1, 2}));
}
