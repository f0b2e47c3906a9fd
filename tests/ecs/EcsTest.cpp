/*
 * Drives an ECS store through its public calls and checks what becomes of entities, components and
 * queued work. All but one of the tests use the Store fixture, which sets up a component factory
 * first and the store after it. An entity here has two halves that the tests vary separately: the
 * component objects held by the managers, and the record in the entity manager that lists its type
 * names. Test components append each call they get to one shared CallLog, and the tests compare
 * that log with an exact sequence. A test that looks at one step alone therefore clears the log
 * just before it. A fresh store hands out ids from 1, which is where the literal ids come from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "EcsTestTypes.h"
#include "ecs/StoreLayer.h"
#include "particles/ParticleEmitter.h"
#include "graphics/QWGfx.h"
#include "world/Collider.h"
#include "support/LogCapture.h"

using namespace ecstest;

namespace {

// The scope is declared before the store, so the factory exists when the store is built and is
// destroyed after it.
struct Store : ::testing::Test {
    FactoryScope scope;
    ECS ecs;

    // Builds both halves of an entity: the factory puts the component into the store, then Add
    // lists its type under the id. The listing order is the order of the arguments, which matters
    // to tests that compare Components or the order of shutdown. The id may be a reused one, since
    // Create gives back freed ids first.
    unsigned Spawn(std::initializer_list<const char*> types, const std::string& name = "") {
        const unsigned id = ecs.EManager().Create();
        Entity entity(id, name, &ecs);
        for (const char* type : types) {
            scope.factory.Create(type, entity);
            ecs.EManager().Add(id, name, type);
        }
        return id;
    }
};

// Lives at namespace scope because the debug-draw query is a plain function pointer, which cannot
// carry captured state.
bool gDebugDraw = false;
bool DebugDrawSwitch() { return gDebugDraw; }

} // namespace

TEST_F(Store, ReadCreatesKnownTypesAndPrintsAddedLines) {
    // One element for each outcome: a known type, an unknown name, a number instead of an object,
    // an object without a type, and a type that is not a string. The last three give the same
    // message, hence the three equal lines in the expected log.
    rapidjson::Document doc = Parse(R"([{"type": "Transform", "PosX": 3}, {"type": "Nope"}, 12,
                                        {"value": 1}, {"type": 5}])");
    Entity entity(ecs.EManager().Create(), "Crate", &ecs);
    // Starts after Create, so that the comparison covers the output of Read alone.
    qwtest::LogCapture logCapture;
    ecs.Read(&entity, doc);
    // Each skipped element says so.
    EXPECT_EQ(logCapture.Take(), "Added: Transformto entity with ID 1, Crate\n"
                                 "Skipped a component of unknown type \"Nope\" on entity 1, Crate\n"
                                 "Skipped a component without a string \"type\" on entity 1, Crate\n"
                                 "Skipped a component without a string \"type\" on entity 1, Crate\n"
                                 "Skipped a component without a string \"type\" on entity 1, Crate\n");
    EXPECT_EQ(ecs.GetComponent<Transform>(1).Translation().x, 3.0f);
    EXPECT_EQ(ecs.EManager().Components(1), std::vector<std::string>{"Transform"});
    // The name comes from the Entity passed to Read; nothing in the JSON mentions it.
    EXPECT_EQ(ecs.EManager().GetNameByID(1), "Crate");
}

// The second element is read into the component that the first one made. The value therefore ends
// as 2, while both the entity's list and the manager still hold a single Plain.
TEST_F(Store, ReadingATypeTwiceReusesTheComponent) {
    rapidjson::Document doc = Parse(R"([{"type": "Plain", "value": 1}, {"type": "Plain", "value": 2}])");
    Entity entity(ecs.EManager().Create(), "", &ecs);
    qwtest::LogCapture logCapture;
    ecs.Read(&entity, doc);
    logCapture.Take();
    EXPECT_EQ(ecs.GetComponent<Plain>(1).value, 2);
    EXPECT_EQ(ecs.EManager().Components(1).size(), 1u);
    EXPECT_EQ(ecs.GetComponentManager<Plain>()->Size(), 1u);

    rapidjson::Document notArray = Parse(R"({"type": "Plain"})");
    ecs.Read(&entity, notArray); // nothing happens
}

// Cloning walks the source entity's type list, so the log lines and the new list follow its order:
// Plain, then Transform. A listed name that the factory cannot make is passed over without a line
// in the log and does not reach the clone's list.
TEST_F(Store, CloneEntityCopiesEveryRegisteredComponent) {
    ECS archetypes;
    const unsigned source = archetypes.EManager().Create();
    Entity templateEntity(source, "Crate", &archetypes);
    rapidjson::Document doc = Parse(R"([{"type": "Plain", "value": 7}, {"type": "Transform", "PosY": 4}])");
    qwtest::LogCapture logCapture;
    archetypes.Read(&templateEntity, doc);
    archetypes.EManager().Add(source, "Unregistered"); // listed, but the factory does not know it
    logCapture.Take();

    const unsigned id = ecs.EManager().Create();
    // Drops anything printed by Create, so that the clone's lines are compared by themselves.
    logCapture.Take();
    // The two stores number their entities separately, so target and source both have id 1 here
    // and only the store tells them apart.
    ecs.CloneEntity(id, "Crate", archetypes, source);
    EXPECT_EQ(logCapture.Take(), "Cloned: Plainfrom Archetype of ID1\nCloned: Transformfrom Archetype of ID1\n");
    EXPECT_EQ(ecs.GetComponent<Plain>(id).value, 7);
    EXPECT_EQ(ecs.GetComponent<Transform>(id).Translation().y, 4.0f);
    EXPECT_EQ(ecs.EManager().Components(id), (std::vector<std::string>{"Plain", "Transform"}));
    EXPECT_EQ(ecs.EManager().GetNameByID(id), "Crate");
}

// The store makes components with the engine's factory itself: with no layer installed above it, a
// read and a clone still make every registered type.
TEST_F(Store, ReadAndCloneMakeComponentsWithoutALayer) {
    // Install returns what was in the slot before. The slot is static and outlives this test, so
    // the old layer is kept and put back below.
    StoreLayer* layer = StoreLayer::slot.Install(nullptr);
    ECS archetypes;
    const unsigned source = archetypes.EManager().Create();
    Entity templateEntity(source, "Crate", &archetypes);
    rapidjson::Document doc = Parse(R"([{"type": "Plain", "value": 5}, {"type": "Nope"}])");
    qwtest::LogCapture logCapture;
    archetypes.Read(&templateEntity, doc);
    const unsigned id = ecs.EManager().Create();
    ecs.CloneEntity(id, "Crate", archetypes, source);
    logCapture.Take();
    // Restored before the first assertion: a failing ASSERT returns from the test at once and
    // would leave the slot empty for the tests that follow.
    StoreLayer::slot.Install(layer);

    EXPECT_EQ(archetypes.EManager().Components(source), std::vector<std::string>{"Plain"});
    ASSERT_TRUE(ecs.HasComponent<Plain>(id));
    EXPECT_EQ(ecs.GetComponent<Plain>(id).value, 5);
    EXPECT_EQ(ecs.EManager().Components(id), std::vector<std::string>{"Plain"});
}

// The queue works as a stack that is looked at again after each action. With 1 and 2 queued, 2
// runs first and queues 3; 3 is now the newest and runs next, still in the same Update, and 1
// comes last, which gives 2, 3, 1.
TEST_F(Store, DeferredActionsRunNewestFirstAndNestedOnesBeforeOlder) {
    std::vector<int> order;
    ecs.Queue([&] { order.push_back(1); });
    ecs.Queue([&] {
        order.push_back(2);
        ecs.Queue([&] { order.push_back(3); });
    });
    ecs.Update();
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(ecs.PendingActions(), 0u);
    ecs.Update();
    EXPECT_EQ(order.size(), 3u); // never run twice
}

// Calling an empty std::function throws std::bad_function_call, so Queue turns it away with a
// message instead of leaving it for Update to run.
TEST_F(Store, EmptyActionIsRefused) {
    qwtest::LogCapture logCapture;
    ecs.Queue(std::function<void()>());
    EXPECT_NE(logCapture.Take(), "");
    EXPECT_EQ(ecs.PendingActions(), 0u);
    EXPECT_NO_THROW(ecs.Update());
}

// A mark acts in two stages. The entity drops out of the passes at once, and the next Update
// removes it before it updates the remaining components, so the shutdown of 1 is logged ahead of
// the update of 2.
TEST_F(Store, MarkedEntityStopsAtOnceAndIsGoneBeforeTheNextUpdate) {
    const unsigned a = Spawn({"Updater"});
    const unsigned b = Spawn({"Updater"});
    ecs.SetToDestroyEntity(a, true);
    // Goes straight to the manager with no Update in between, which shows that the mark alone is
    // enough to keep entity 1 from being drawn.
    ecs.GetComponentManager<Updater>()->DrawAll();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"Updater.draw:2"});
    CallLog().clear();
    ecs.Update();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Updater.shutdown:1", "Updater.update:2"}));
    EXPECT_FALSE(ecs.EManager().EntityExists(a));
    EXPECT_FALSE(ecs.HasComponent<Updater>(a));
    EXPECT_TRUE(ecs.HasComponent<Updater>(b));
    // The sweep also frees the id, so the next entity gets it.
    EXPECT_EQ(ecs.EManager().Create(), a);
}

// A mark can be taken back as long as no Update has swept the entity.
TEST_F(Store, ClearingAMark) {
    const unsigned a = Spawn({"Updater"});
    ecs.SetToDestroyEntity(a, true);
    ecs.SetToDestroyEntity(a, false);
    EXPECT_FALSE(ecs.EntityIsDestroyed(a));
    ecs.SetToDestroyEntity(99, false); // no record: stays destroyed
    EXPECT_TRUE(ecs.EntityIsDestroyed(99));
}

// An entity with an emitter is not marked when its destruction is asked for. A queued action first
// strips it down to Transform and ParticleEmitter, so that living particles can finish, and the
// entity goes only once the pool has no live particle left.
TEST_F(Store, ParticleWindDownKeepsTransformAndEmitter) {
    const unsigned id = Spawn({"Transform", "Updater"});
    ParticleEmitter& emitter = ecs.AddComponent<ParticleEmitter>(id);
    ecs.EManager().Add(id, "", "ParticleEmitter");
    std::vector<Particle>& pool = emitter.GetSettings().ParticlePool;
    // Two live particles keep the emitter busy until the loop further down clears their flags. The
    // references to the emitter and its pool are used only while the component still exists.
    pool.assign(2, Particle());
    for (Particle& particle : pool) {
        particle.alive = true;
        particle.life = 1.0f;
    }

    ecs.SetToDestroyEntity(id, true);
    EXPECT_FALSE(ecs.EntityIsDestroyed(id)); // the mark is left alone
    CallLog().clear();
    ecs.Update();
    // The Updater is shut down when it is stripped, not at the final destruction.
    EXPECT_EQ(CallLog(), std::vector<std::string>{"Updater.shutdown:1"});
    EXPECT_EQ(ecs.EManager().Components(id), (std::vector<std::string>{"Transform", "ParticleEmitter"}));
    EXPECT_TRUE(emitter.IsDestroyed());

    ecs.Update(); // particles still alive
    EXPECT_TRUE(ecs.HasComponent<ParticleEmitter>(id));
    for (Particle& particle : pool)
        particle.alive = false;
    // The emitter sees the dead pool during the component pass, after this Update has already run
    // its queued actions. The destruction it queues therefore waits for the next Update, which is
    // why two calls are needed.
    ecs.Update(); // the emitter queues the destruction
    ecs.Update();
    EXPECT_FALSE(ecs.EManager().EntityExists(id));
    EXPECT_FALSE(ecs.HasComponent<ParticleEmitter>(id));
    EXPECT_FALSE(ecs.HasComponent<Transform>(id));
}

// Deferred work for an entity acts only on that entity: the id may hold another one by then.
TEST_F(Store, DeferredDestructionSparesTheNextOwnerOfTheId) {
    // Each row is a different way to leave an action pending. Lambdas without captures convert to
    // the plain function pointer, so the store and id are passed as arguments.
    struct Case {
        const char* name;
        // Leaves a deferred action for the emitter's entity `id`.
        void (*defer)(ECS& ecs, unsigned id);
    };
    const Case cases[] = {
        {"particle wind-down", [](ECS& ecs, unsigned id) { ecs.SetToDestroyEntity(id, true); }},
        {"emitter's queued destroy",
         [](ECS& ecs, unsigned id) {
             ecs.GetComponent<ParticleEmitter>(id).DestroyOnEmpty();
             ecs.Update(); // the emitter, empty, queues its entity's destruction
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned id = Spawn({"Transform", "Plain"});
        ecs.AddComponent<ParticleEmitter>(id);
        ecs.EManager().Add(id, "", "ParticleEmitter");
        c.defer(ecs, id);
        // Without a pending action the rest of the case would pass without testing anything.
        ASSERT_GT(ecs.PendingActions(), 0u);
        // Destroys the entity while the action is still queued. The id just freed is the first to
        // be reused, so the new entity is certain to stand where the action expects the old one.
        ecs.DestroyEntity(id);
        const unsigned next = Spawn({"Updater", "Plain"}, "Next");
        ASSERT_EQ(next, id);
        // Removes the shutdown that ended the previous case. It has the same text as the entry
        // counted below, because both cases use the same id.
        CallLog().clear();
        ecs.Update();
        // A stale action that merely marked the new entity could go unnoticed until a later sweep,
        // so a second Update follows.
        ecs.Update();
        EXPECT_TRUE(ecs.EManager().EntityExists(next));
        EXPECT_TRUE(ecs.HasComponent<Updater>(next));
        EXPECT_TRUE(ecs.HasComponent<Plain>(next));
        EXPECT_EQ(ecs.EManager().GetNameByID(next), "Next");
        EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "Updater.shutdown:" + std::to_string(next)), 0);
        // Frees the id again so that the next case starts without this entity.
        ecs.DestroyEntity(next);
    }
}

// The types are added as 3, 0, 2 but update as 0, 2, 3: lower priorities run first, whatever the
// order in which their managers came into being.
TEST_F(Store, ManagersUpdateInPriorityOrder) {
    const unsigned id = Spawn({"Prio3"});
    ecs.EManager().Add(id, "", "Updater");
    ecs.AddComponent<Updater>(id);
    ecs.EManager().Add(id, "", "Prio2");
    // Prio2 has no create function in FactoryScope, so it is added by type, which does not go
    // through the factory.
    ecs.AddComponent<Prio2>(id);
    ecs.Update();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Updater.update:1", "Prio2.update:1", "Prio3.update:1"}));
    EXPECT_EQ(ecs.ManagerAt(0)->TypeName(), "Updater");
}

// Colliders are drawn only while the installed query returns true, and the query is asked again on
// each Draw: flipping the flag between two calls is enough. The Updater is drawn either way.
TEST_F(Store, ColliderManagersDrawOnlyWithDebugDrawing) {
    // Records the draw instead of drawing. It declares no type name of its own and is listed with
    // the entity as Collider.
    struct DrawnCollider : Collider {
        using Collider::Collider;
        void Draw() const override { Record("Collider", "draw", ID()); }
    };
    const unsigned id = Spawn({"Updater"});
    ecs.EManager().Add(id, "", "Collider");
    ecs.AddComponent<DrawnCollider>(id);
    bool (*const graphicsSwitch)() = ECS::debugDrawQuery.Install(&DebugDrawSwitch);
    gDebugDraw = false;
    ecs.Draw();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"Updater.draw:1"});
    CallLog().clear();
    gDebugDraw = true;
    ecs.Draw();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Updater.draw:1", "Collider.draw:1"}));
    // The query is static and shared with other tests. Only EXPECT checks come before this line,
    // so a failed one still lets the old query be put back.
    ECS::debugDrawQuery.Install(graphicsSwitch);
}

// These passes call the components but leave them in place. Plain overrides neither function, so
// it leaves no entry in the log.
TEST_F(Store, InitAndShutdownPassesRemoveNothing) {
    const unsigned id = Spawn({"Updater", "Plain"});
    ecs.Init();
    ecs.Shutdown();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Updater.init:1", "Updater.shutdown:1"}));
    EXPECT_TRUE(ecs.HasComponent<Updater>(id) && ecs.HasComponent<Plain>(id));
}

// An entity marked for destruction takes part in no pass, so the store's end destroys it first: its
// components are shut down too (whatever they subscribed goes with them).
TEST_F(Store, ShutdownDestroysAMarkedEntityWithItsComponentsShutDown) {
    const unsigned marked = Spawn({"Updater"});
    const unsigned kept = Spawn({"Updater"});
    ecs.Init();
    CallLog().clear();
    ecs.SetToDestroyEntity(marked, true);
    ecs.Shutdown();
    // Entry 1 comes from the destruction of the marked entity and entry 2 from the ordinary pass,
    // which leaves the kept entity and its component in the store.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Updater.shutdown:1", "Updater.shutdown:2"}));
    EXPECT_FALSE(ecs.EManager().EntityExists(marked));
    EXPECT_TRUE(ecs.HasComponent<Updater>(kept));
}

// Removal has to ask the managers themselves and not just the entity's type list. The Updater is
// missing from that list, and if it were left behind, the next entity with this id would inherit
// it.
TEST_F(Store, RemoveEntityFromManagerLeavesNothingForTheNextOwnerOfTheId) {
    const unsigned id = Spawn({"Plain"});
    ecs.GetComponent<Plain>(id).value = 5;
    ecs.AddComponent<Updater>(id); // not even listed with the entity
    ecs.RemoveEntityfromManager(id);
    EXPECT_EQ(ecs.EManager().Create(), id);
    EXPECT_FALSE(ecs.HasComponent<Plain>(id));
    EXPECT_FALSE(ecs.HasComponent<Updater>(id));
}

TEST_F(Store, DestroyEntityShutsDownAndRemovesUnlistedComponentsToo) {
    const unsigned id = Spawn({"Updater"});
    // Held by its manager but not listed with the entity, so a destruction that went by the list
    // alone would miss it.
    ecs.AddComponent<Prio2>(id);
    ecs.DestroyEntity(id);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Updater.shutdown:1", "Prio2.shutdown:1"}));
    EXPECT_FALSE(ecs.HasComponent<Prio2>(id));
    EXPECT_FALSE(ecs.EManager().EntityExists(id));
}

// The listing order, Prio2 then Updater, is the reverse of the priority order. The shutdown log
// can therefore tell which of the two a destruction follows.
TEST_F(Store, TypesRecordedByTypeOrByNameShareOneListInItsOrder) {
    const unsigned id = ecs.EManager().Create();
    ecs.AddComponent<Prio2>(id);
    ecs.AddComponent<Updater>(id);
    ecs.EManager().Add<Prio2>(id, "Crate");
    // An empty name leaves the recorded one alone, so the entity is still called Crate below.
    ecs.EManager().Add(id, "", "Updater");
    ecs.EManager().Add(id, "", "Prio2"); // already listed
    EXPECT_EQ(ecs.EManager().Components(id), (std::vector<std::string>{"Prio2", "Updater"}));
    EXPECT_EQ(ecs.EManager().GetNameByID(id), "Crate");
    // Shut down in the list's order (not the managers'), once each, then gone.
    ecs.DestroyEntity(id);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Prio2.shutdown:1", "Updater.shutdown:1"}));
    EXPECT_FALSE(ecs.HasComponent<Prio2>(id) || ecs.HasComponent<Updater>(id));
}

// Removal by name takes the component out of its manager and its type out of the entity's list.
// The entity itself stays, with its name, even when it has no components left.
TEST_F(Store, RemoveComponentByNameOrAll) {
    const unsigned id = Spawn({"Plain", "Updater"}, "Box");
    ecs.RemoveComponentFrommanager(id, "Plain");
    EXPECT_FALSE(ecs.HasComponent<Plain>(id));
    EXPECT_EQ(ecs.EManager().Components(id), std::vector<std::string>{"Updater"});
    // An empty type name stands for all components the entity still has.
    ecs.RemoveComponentFrommanager(id, "");
    EXPECT_FALSE(ecs.HasComponent<Updater>(id));
    EXPECT_TRUE(CallLog().empty()); // no Shutdown here
    EXPECT_EQ(ecs.EManager().GetNameByID(id), "Box");
}

// Lookup by name treats a missing type or id as an ordinary answer and returns null, while the
// typed form throws std::out_of_range. Code that is not sure a component exists should use the
// name form or ask HasComponent first.
TEST_F(Store, NameLookupsReturnNullWhereTypedOnesThrow) {
    const unsigned id = Spawn({"Plain"}, "Box");
    EXPECT_EQ(ecs.GetComponent("Nope", id), nullptr);
    EXPECT_EQ(ecs.GetComponent("Plain", id + 1), nullptr);
    EXPECT_EQ(ecs.GetComponent("Plain", id), &ecs.GetComponent<Plain>(id));
    EXPECT_THROW(ecs.GetComponent<Plain>(id + 1), std::out_of_range);

    // Listed but without a component. The result keeps a null in its place, so its entries line up
    // with the type list and callers must check each pointer.
    ecs.EManager().Add(id, "", "Ghost");
    const auto components = ecs.GetAnEntitiesComponents(id);
    // An ASSERT, because the next line indexes the second element.
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[1], nullptr);

    EXPECT_EQ(ecs.GetEntity("Box").ID(), id);
    EXPECT_EQ(ecs.GetEntity("Box").Parent(), &ecs);
    EXPECT_FALSE(ecs.GetEntity("Nobody").IsValid());
    EXPECT_EQ(ecs.GetEntity("Nobody").Parent(), nullptr);
}

// Add with just an id and a type records the type but does not bring the entity to life. Such an
// entry counts as destroyed, so the next Update removes it and frees the id.
TEST_F(Store, IdOnlyEntriesAreSweptByTheUpdate) {
    ecs.EManager().Create();
    ecs.EManager().Add(1, "Plain");
    ecs.Update();
    EXPECT_FALSE(ecs.EManager().EntityExists(1));
    EXPECT_EQ(ecs.EManager().Create(), 1u);
}

namespace {
// Counts its live objects, copies included.
struct Counted : Component {
    explicit Counted(unsigned id) : Component(id) { ++live; }
    // Declaring a copy constructor suppresses the implicit move constructor, so moves within a
    // container come through here as well. Each construction is then matched by one destructor
    // call.
    Counted(const Counted& other) : Component(other) { ++live; }
    // Assignment neither creates nor ends an object, so the count stays as it is.
    Counted& operator=(const Counted&) = default;
    ~Counted() override { --live; }
    static std::string_view TypeName() { return "Counted"; }
    std::string_view Name() const override { return TypeName(); }
    static inline int live = 0;
};
} // namespace

// Needs no factory scope, since components are added by type alone. The block ends the store's
// life before the final counts are checked.
TEST(StoreOwnership, ManagersAndComponentsAreFreedWithTheStore) {
    Counted::live = 0;
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> action = held;
    {
        ECS ecs;
        for (unsigned id = 1; id < 50; ++id) {
            ecs.AddComponent<Counted>(id);
            ecs.AddComponent<Plain>(id);
        }
        ecs.RemoveEntityfromManager(7);
        // The loop makes 49 components, ids 1 to 49, and removing id 7 leaves 48. None of these
        // ids came from Create, yet the components are removed all the same.
        EXPECT_EQ(Counted::live, 48);
        // A deferred action that never ran is freed with the store, and what it holds with it.
        ecs.Queue([held] {});
        // From here on the queued lambda is the sole owner, so the value lives exactly as long as
        // the store keeps the action.
        held.reset();
        EXPECT_FALSE(action.expired());
    }
    EXPECT_EQ(Counted::live, 0);
    EXPECT_TRUE(action.expired());
}

namespace {
// On shutdown, destroys the entity named by `victim` at once; on init, spawns a new entity.
struct Chain : Component {
    explicit Chain(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Chain"; }
    std::string_view Name() const override { return TypeName(); }
    void Init() override {
        Record(Name(), "init", ID());
        // Limited to entity 1; otherwise a spawned Chain that is initialised in turn would spawn
        // another one, without end.
        if (ID() == 1) {
            ECS* ecs = ParentECS();
            const unsigned id = ecs->EManager().Create();
            ecs->EManager().Add(id, "", "Chain");
            // Adds to the same manager whose Init pass is calling this function.
            ecs->AddComponent<Chain>(id);
        }
    }
    void Shutdown() override {
        Record(Name(), "shutdown", ID());
        // Ids start at 1, so 0 can mean that there is no victim.
        if (victim != 0)
            ParentECS()->DestroyEntity(victim);
    }
    unsigned victim = 0;
};
} // namespace

// The sweep starts with 1 and 2 both due. Shutting down 1 logs its own entry and then destroys 2
// from inside, so by the time the sweep reaches 2 it is already gone and must not be shut down
// again.
TEST_F(Store, DestructionThatDestroysOthersDuringTheSweep) {
    for (unsigned id = 1; id <= 3; ++id) {
        ecs.EManager().Create();
        ecs.EManager().Add(id, "", "Chain");
        ecs.AddComponent<Chain>(id);
    }
    ecs.GetComponent<Chain>(1).victim = 2; // 2 is marked too and goes first, through 1's shutdown
    ecs.SetToDestroyEntity(1, true);
    ecs.SetToDestroyEntity(2, true);
    ecs.Update();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Chain.shutdown:1", "Chain.shutdown:2"}));
    EXPECT_TRUE(ecs.HasComponent<Chain>(3));
    EXPECT_FALSE(ecs.EManager().EntityExists(1) || ecs.EManager().EntityExists(2));
    // Two free ids mean that each was freed once; a second entry for 2 would let two entities
    // share it.
    EXPECT_EQ(ecs.EManager().FreeIds().size(), 2u);
}

TEST_F(Store, InitPassSurvivesSpawning) {
    ecs.EManager().Create();
    ecs.EManager().Add(1, "", "Chain");
    ecs.AddComponent<Chain>(1);
    ecs.Init();
    // Only the first entry is checked, which leaves open whether the spawned entity is initialised
    // in the same pass.
    EXPECT_EQ(CallLog().front(), "Chain.init:1");
    EXPECT_EQ(ecs.GetComponentManager<Chain>()->Size(), 2u);
}

// The fixture's engine starts with just the component factory, so the middle part runs without a
// graphics module and the last part adds one.
TEST_F(Store, DebugDrawFollowsTheGraphicsModuleByDefault) {
    struct DrawnCollider : Collider {
        using Collider::Collider;
        void Draw() const override { Record("Collider", "draw", ID()); }
    };
    ecs.AddComponent<DrawnCollider>(1);
    ecs.EManager().Add(1, "", "Collider");
    // A replaced switch that is on draws the collider...
    bool (*const graphicsSwitch)() = ECS::debugDrawQuery.Install([] { return true; });
    ecs.Draw();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"Collider.draw:1"});
    // ...and the graphics module's switch back is off without a graphics module,
    CallLog().clear();
    ECS::debugDrawQuery.Install(graphicsSwitch);
    ecs.Draw();
    EXPECT_TRUE(CallLog().empty());
    // and off while the registered module's switch is, as it starts.
    QWGfx& gfx = scope.engine.Add<QWGfx>();
    // Makes sure that the empty log below is due to the switch being off.
    ASSERT_FALSE(gfx.DebugDrawEnabled());
    ecs.Draw();
    EXPECT_TRUE(CallLog().empty());
}

// Marks ids 1, 11, up to 191, which is 20 of 200, so 180 updates remain. They are freed in
// ascending order and therefore come back in descending order, from 191 down to 1.
TEST_F(Store, ChurnedIdsComeBackLastFreedFirstAndRunInTheNextPass) {
    for (int i = 0; i < 200; ++i)
        Spawn({"Updater", "Plain"}, "old" + std::to_string(i + 1));
    ecs.Update();
    for (unsigned id = 1; id <= 200; id += 10)
        ecs.SetToDestroyEntity(id, true);
    CallLog().clear();
    ecs.Update();
    // The marked ones are shut down on their way out and take no part in the pass.
    const auto updates = [](const std::string& call) { return call.starts_with("Updater.update:"); };
    EXPECT_EQ(std::count_if(CallLog().begin(), CallLog().end(), updates), 180);
    EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "Updater.shutdown:11"), 1);
    std::vector<unsigned> expected;
    std::vector<unsigned> reused;
    // The loop ends by a break at 1 because the id is unsigned: subtracting 10 from 1 would wrap
    // round to a huge number.
    for (unsigned id = 191;; id -= 10) {
        expected.push_back(id);
        // Lists the two types in the opposite order to the first spawn, so a list left over from
        // the old entity would show.
        reused.push_back(Spawn({"Plain", "Updater"}, "new"));
        if (id == 1)
            break;
    }
    EXPECT_EQ(reused, expected);
    for (unsigned id : reused) {
        EXPECT_EQ(ecs.EManager().Components(id), (std::vector<std::string>{"Plain", "Updater"})) << id;
        EXPECT_EQ(ecs.EManager().GetNameByID(id), "new") << id;
    }
    // 0 means that no entity has the name: old1 went with its entity, while old2 was never marked.
    EXPECT_EQ(ecs.EManager().GetIDByName("old1"), 0u);
    EXPECT_EQ(ecs.EManager().GetIDByName("old2"), 2u);
    CallLog().clear();
    ecs.Update();
    std::vector<std::string> every;
    for (unsigned id = 1; id <= 200; ++id)
        every.push_back("Updater.update:" + std::to_string(id));
    // The pass runs by ascending id, although the reused ids were filled from the top down.
    EXPECT_EQ(CallLog(), every);
}
