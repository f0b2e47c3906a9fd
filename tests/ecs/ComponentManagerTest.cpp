/*
 * Checks how component managers store, visit, clone and remove components, and how the page pool
 * beneath them recycles memory. Most tests add components to a store, run a pass and compare the
 * shared call log, which shows both who was visited and in what order. Later tests watch component
 * addresses and the pool's byte count to prove that places and pages are reused without stale
 * contents. The log outlives a single test, so the fixture clears it first.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <set>

#include "EcsTestTypes.h"
#include "ecs/ComponentPages.h"
#include "particles/ParticleEmitter.h"
#include "world/Collider.h"
#include "support/LogCapture.h"

using namespace ecstest;

namespace {

// Only out_of_range is translated to its text; a different exception escapes and fails the test.
std::string MissingKeyText(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "no exception";
}

struct Fixture : ::testing::Test {
    void SetUp() override { CallLog().clear(); }
    ECS ecs;
};

} // namespace

// A manager knows nothing about its type's passes until a component exists: Collider's priority
// goes from 0 to 3 and its update and draw flags turn on with the first Add. The three types cover
// some flags, all flags and none.
TEST_F(Fixture, NewManagerIsZeroedAndFirstAddSetsPriorityAndFlags) {
    auto* colliders = ecs.GetComponentManager<Collider>();
    EXPECT_EQ(colliders->Priority(), 0);
    EXPECT_FALSE(colliders->Updates() || colliders->Draws() || colliders->Inits() || colliders->Shutdowns());
    EXPECT_EQ(colliders->GetECS(), &ecs);

    colliders->Add(1);
    EXPECT_EQ(colliders->Priority(), 3);
    EXPECT_TRUE(colliders->Updates());
    EXPECT_TRUE(colliders->Draws());
    EXPECT_FALSE(colliders->Inits());
    EXPECT_FALSE(colliders->Shutdowns());

    auto* emitters = ecs.GetComponentManager<ParticleEmitter>();
    emitters->Add(1);
    EXPECT_TRUE(emitters->Updates() && emitters->Draws() && emitters->Inits() && emitters->Shutdowns());

    auto* plain = ecs.GetComponentManager<Plain>();
    plain->Add(1);
    EXPECT_FALSE(plain->Updates() || plain->Draws() || plain->Inits() || plain->Shutdowns());
}

// Adding an id that is already present must not reset the component, so the 42 survives and the
// address stays the same.
TEST_F(Fixture, AddTwiceReturnsTheSameUnchangedComponent) {
    auto* manager = ecs.GetComponentManager<Plain>();
    Plain& first = manager->Add(4);
    first.value = 42;
    Plain& second = manager->Add(4);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.value, 42);
    EXPECT_EQ(second.Manager(), manager);
    EXPECT_EQ(second.ID(), 4u);
}

// Both the manager and the store report a missing component with the same text, so callers may
// depend on either. Removing an absent id is not an error.
TEST_F(Fixture, MissingComponentRaisesTheStoreText) {
    auto* manager = ecs.GetComponentManager<Plain>();
    manager->Add(1);
    EXPECT_EQ(MissingKeyText([&] { manager->Get(2); }), "invalid unordered_map<K, T> key");
    EXPECT_EQ(MissingKeyText([&] { ecs.GetComponent<Plain>(2); }), "invalid unordered_map<K, T> key");
    manager->Remove(2); // nothing to remove: no effect
    EXPECT_TRUE(manager->Has(1));
}

// Code may hold a reference to a component across other adds and removes. Nearly 5000 adds force
// the storage to grow, and removing the even ids leaves holes that must not be closed by moving
// the survivors.
TEST_F(Fixture, ComponentsStayInPlaceWhileOthersComeAndGo) {
    auto* manager = ecs.GetComponentManager<Plain>();
    Plain* kept = &manager->Add(1);
    for (unsigned id = 2; id < 5000; ++id)
        manager->Add(id);
    for (unsigned id = 2; id < 5000; id += 2)
        manager->Remove(id);
    EXPECT_EQ(kept, &manager->At(1));
}

// Update and draw need an active entity, while init and shutdown also reach an inactive one.
// Entity 1 is in all four passes, entity 3 only in init and shutdown. Entity 2, queued for
// destruction, and entity 4, without records, are in none.
TEST_F(Fixture, PassesSkipDestroyedAndInactiveEntities) {
    EntityManager& entities = ecs.EManager();
    for (unsigned id : {1u, 2u, 3u})
        entities.Add(id, "", "Updater");
    entities.IntiateDestruction(2, true);
    entities.SetEntityState(3, false);
    auto* manager = ecs.GetComponentManager<Updater>();
    for (unsigned id : {1u, 2u, 3u, 4u}) // 4 has no registry records at all
        manager->Add(id);

    manager->UpdateAll();
    manager->DrawAll();
    manager->InitAll();
    manager->ShutdownAll();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Updater.update:1", "Updater.draw:1", "Updater.init:1",
                                                   "Updater.init:3", "Updater.shutdown:1", "Updater.shutdown:3"}));
}

// Cloning copies the data across stores but not the identity: value 9 comes from entity 3, while
// the id stays 17 and the manager stays the target's. The printed line is compared character by
// character, including its spacing.
TEST_F(Fixture, CloneFromKeepsTargetIdentityAndPrintsTheLine) {
    ECS archetypes;
    auto* source = archetypes.GetComponentManager<Plain>();
    source->Add(3).value = 9;
    auto* target = ecs.GetComponentManager<Plain>();
    target->Add(17);

    qwtest::LogCapture logCapture;
    target->CloneFrom(source, 3, 17);
    EXPECT_EQ(logCapture.Take(), "Cloned: Plainfrom Archetype of ID17\n");
    Plain& cloned = target->At(17);
    EXPECT_EQ(cloned.value, 9);
    EXPECT_EQ(cloned.ID(), 17u);
    EXPECT_EQ(cloned.Manager(), target);
}

// In the first call the source has entity 3 but the target has no 17; in the second both sides are
// missing. The empty log shows that the lookups come before the message.
TEST_F(Fixture, CloneFromWithMissingSideThrowsBeforePrinting) {
    ECS archetypes;
    auto* source = archetypes.GetComponentManager<Plain>();
    source->Add(3);
    auto* target = ecs.GetComponentManager<Plain>();
    qwtest::LogCapture logCapture;
    EXPECT_THROW(target->CloneFrom(source, 3, 17), std::out_of_range);
    EXPECT_THROW(target->CloneFrom(source, 4, 17), std::out_of_range);
    EXPECT_EQ(logCapture.Take(), "");
}

namespace {
// Spawns a new component and removes another entity's component while the pass runs.
struct Spawner : Component {
    explicit Spawner(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Spawner"; }
    std::string_view Name() const override { return TypeName(); }
    // Entity 1 changes the very store that the pass is walking. It removes 2 before that one's
    // turn and adds a hundred others. On a second pass it does the same again, but the ids exist
    // by then and 2 is gone, so nothing changes.
    void Update(float) override {
        Record(Name(), "update", ID());
        ECS* ecs = ParentECS();
        if (ID() == 1) {
            for (unsigned id = 100; id < 200; ++id) { // enough to force the table to grow
                ecs->EManager().Add(id, "", "Spawner");
                ecs->AddComponent<Spawner>(id);
            }
            ecs->GetComponentManager<Spawner>()->Remove(2);
        }
    }
};
} // namespace

TEST_F(Fixture, UpdatePassSurvivesAddingAndRemovingComponents) {
    for (unsigned id : {1u, 2u, 3u}) {
        ecs.EManager().Add(id, "", "Spawner");
        ecs.AddComponent<Spawner>(id);
    }
    ecs.Update();
    ASSERT_GE(CallLog().size(), 2u);
    EXPECT_EQ(CallLog()[0], "Spawner.update:1");
    EXPECT_EQ(CallLog()[1], "Spawner.update:3"); // 2 was removed during the pass, the new ones wait
    // 3 to begin with, plus 100 added, minus the removed entity 2.
    EXPECT_EQ(ecs.GetComponentManager<Spawner>()->Size(), 102u);
    CallLog().clear();
    ecs.Update();
    EXPECT_EQ(CallLog().size(), 102u);
}

// A component built from its manager alone starts with the largest unsigned value as its id until
// SetParentID gives it one. Assignment at this base level carries over both id and manager, unlike
// CloneFrom, which keeps the target's own.
TEST(ComponentBase, ManagerOnlyConstructionAndAssignment) {
    ECS ecs;
    auto* manager = ecs.GetComponentManager<Plain>();
    struct Loose : Component {
        using Component::Component;
        std::string_view Name() const override { return "Loose"; }
    };
    Loose loose(manager);
    EXPECT_EQ(loose.ID(), 4294967295u);
    EXPECT_EQ(loose.ParentECS(), &ecs);
    loose.SetParentID(5);
    EXPECT_EQ(loose.ID(), 5u);

    Loose other(8u);
    other = loose;
    EXPECT_EQ(other.ID(), 5u);
    EXPECT_EQ(other.Manager(), manager);
}

// The readers fall back to zeros instead of failing. An array of the wrong length or a value that
// is no array gives a zero vector, whereas a single non-number zeroes only its own place, so ["a",
// 2] becomes (0, 2).
TEST(ComponentBase, JsonReaders) {
    struct Case {
        const char* json;
        glm::vec2 expected;
    };
    for (const Case& c :
         {Case{"[1, 2.5]", {1.0f, 2.5f}}, Case{"[1, 2, 3]", {0, 0}}, Case{"7", {0, 0}}, Case{"[\"a\", 2]", {0, 2}}}) {
        rapidjson::Document doc = Parse(c.json);
        EXPECT_EQ(Component::readVector(doc), c.expected) << c.json;
    }
    rapidjson::Document four = Parse("[1, 2, 3, 4]");
    EXPECT_EQ(Component::readVec4(four), glm::vec4(1, 2, 3, 4));
    rapidjson::Document two = Parse("[1, 2]");
    EXPECT_EQ(Component::readVec4(two), glm::vec4(0));

    rapidjson::Document object = Parse("{\"a\": 3}");
    EXPECT_EQ(Component::GetMemberValue(object, "a").GetInt(), 3);
    // A missing member and a value that is not an object both give a null value, so a caller can
    // test the result without checking the parent first.
    EXPECT_TRUE(Component::GetMemberValue(object, "b").IsNull());
    EXPECT_TRUE(Component::GetMemberValue(two, "a").IsNull());
}

// Asking whether a sibling exists has no side effect, but fetching a missing one creates its
// manager before it throws. Code that walks the managers must therefore cope with an empty one
// whose flags are all off.
TEST(ComponentBase, SiblingLookupsAndDestroyMark) {
    ECS ecs;
    ecs.EManager().Add(1, "", "Plain");
    Plain& plain = ecs.AddComponent<Plain>(1);
    EXPECT_FALSE(plain.HasComponent<Updater>());
    EXPECT_EQ(ecs.ManagerCount(), 1u); // HasComponent creates no manager
    EXPECT_THROW(plain.GetComponent<Updater>(), std::out_of_range);
    EXPECT_EQ(ecs.ManagerCount(), 2u); // GetComponent leaves an empty one behind
    EXPECT_FALSE(ecs.ManagerAt(1)->Updates());

    EXPECT_FALSE(plain.QueuedToBeDestroyed());
    // This only queues the entity. The component stays usable until the store's next Update
    // carries out the destruction and removes it.
    plain.DestroyParentEntity(true);
    EXPECT_TRUE(plain.QueuedToBeDestroyed());
    ecs.Update();
    EXPECT_TRUE(ecs.EntityIsDestroyed(1));
    EXPECT_FALSE(ecs.HasComponent<Plain>(1));
}

// Visiting order depends on the id alone. The ids are inserted out of order and sit on both sides
// of 1024 and of 1 << 22, and the largest unsigned value must work as an ordinary id too.
TEST_F(Fixture, PassesVisitIdsAscendingWhateverTheInsertionOrderAndIdSize) {
    // Small ids, ids around the page and dense-range edges, and ids far beyond them.
    const std::vector<unsigned> ids = {4000000000u, 7, (1u << 22), 1023, 1, (1u << 22) - 1, 1024, 4294967295u, 64};
    auto* manager = ecs.GetComponentManager<Updater>();
    for (unsigned id : ids) {
        ecs.EManager().Add(id, "", "Updater");
        // A value derived from the id shows later that each lookup reaches its own component and
        // not a neighbour's.
        manager->Add(id).value = static_cast<int>(id % 1000);
    }
    std::vector<unsigned> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    manager->UpdateAll();
    std::vector<std::string> expected;
    for (unsigned id : sorted)
        expected.push_back("Updater.update:" + std::to_string(id));
    EXPECT_EQ(CallLog(), expected);
    std::vector<unsigned> collected;
    manager->CollectIds(collected);
    EXPECT_EQ(collected, sorted);
    for (unsigned id : ids) {
        ASSERT_TRUE(manager->Has(id)) << id;
        EXPECT_EQ(manager->At(id).value, static_cast<int>(id % 1000)) << id;
    }
    // One id is taken from the far range, one from a page edge and one from the small ids, so
    // removal is tried in each kind of place.
    for (unsigned id : {4000000000u, 1024u, 1u}) {
        manager->Remove(id);
        EXPECT_FALSE(manager->Has(id)) << id;
        EXPECT_EQ(manager->Find(id), nullptr) << id;
    }
    EXPECT_EQ(manager->Size(), ids.size() - 3);
    EXPECT_FALSE(manager->Has(5)); // asking about ids never added
    // Lies far outside the small ids, yet between none that were stored next to it, so the lookup
    // has to answer without finding a place for it.
    EXPECT_FALSE(manager->Has(3000000000u));
}

namespace {
// Records when a pass fetches it ahead of its turn, and its turn; the one with id kAdder adds a
// component of its type when its turn comes.
struct Fetched : Component {
    // Must be an id that the test below both adds and leaves active, or the change would not
    // happen. 151 qualifies: it is above the gap, 151 % 7 is 4 and 151 % 11 is 8.
    static constexpr unsigned kAdder = 151;
    explicit Fetched(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Fetched"; }
    std::string_view Name() const override { return TypeName(); }
    // Logs into the same list as Update, so the distance between a fetch and its turn can be read
    // from the order of the entries.
    static void FetchForUpdate(const ECS*, unsigned entityId) { Record(TypeName(), "fetch", entityId); }
    void Update(float) override {
        Record(Name(), "update", ID());
        if (ID() == kAdder && adds) {
            ParentECS()->EManager().Add(1000, "", "Fetched");
            ParentECS()->AddComponent<Fetched>(1000);
        }
    }
    // Off by default, so that the first passes run over an unchanging store.
    bool adds = false;
};

// The visiting pass needs a callback; this one does nothing, so only the fetches and updates reach
// the log.
void IgnoreComponent(void*, Component&) {}

// The ids of the log's entries for `op`, in order.
std::vector<unsigned> IdsOf(const std::string& op) {
    std::vector<unsigned> ids;
    // The colon is part of the prefix, so what follows it is the id alone and can be parsed as a
    // number.
    const std::string prefix = "Fetched." + op + ":";
    for (const std::string& line : CallLog())
        if (line.rfind(prefix, 0) == 0)
            ids.push_back(static_cast<unsigned>(std::stoul(line.substr(prefix.size()))));
    return ids;
}
} // namespace

// A pass fetches each component it takes a fixed number of components ahead of its turn, on across
// the words of 64 ids; it stops fetching once the store changes.
TEST_F(Fixture, PassesFetchEveryComponentTheSameDistanceAheadAcrossWords) {
    // Runs of ids that end and start words, gaps, an id past a stretch of empty words, and inactive
    // entities among them.
    std::vector<unsigned> ids;
    // Leaves out every seventh id and the stretch 71 to 119. The word holding 64 to 127 therefore
    // has components only at its two ends.
    for (unsigned id = 1; id < 300; ++id)
        if (id % 7 != 3 && !(id > 70 && id < 120))
            ids.push_back(id);
    // With 64 ids to a word, 299 is in word 4 and 1030 in word 16, so the look-ahead has to cross
    // eleven empty words.
    ids.push_back(1030);
    auto* manager = ecs.GetComponentManager<Fetched>();
    std::vector<unsigned> running;
    for (unsigned id : ids) {
        ecs.EManager().Add(id, "", "Fetched");
        manager->Add(id);
        // Ids divisible by 11 are inactive. They stay in ids but not in running, which is what
        // separates the two kinds of pass.
        const bool active = id % 11 != 0;
        ecs.EManager().SetEntityState(id, active);
        if (active)
            running.push_back(id);
    }
    // A plain pass takes only the active components, while a visiting pass takes the inactive ones
    // as well, though it updates only the active ones.
    struct Case {
        const char* name;
        bool visiting;
        const std::vector<unsigned>& taken;
    };
    for (const Case& c : {Case{"update", false, running}, Case{"visit", true, ids}}) {
        SCOPED_TRACE(c.name);
        CallLog().clear();
        if (c.visiting)
            manager->UpdateAllVisiting(&IgnoreComponent, nullptr);
        else
            manager->UpdateAll();
        EXPECT_EQ(IdsOf("update"), running);
        // Every component the pass takes is fetched once, in the pass's order (an inactive one only
        // when the pass visits it).
        EXPECT_EQ(IdsOf("fetch"), c.taken);
        // Before each turn, the fetches run the same number of components ahead.
        size_t fetched = 0;
        size_t turns = 0;
        size_t ahead = 0;
        for (const std::string& line : CallLog()) {
            if (line.rfind("Fetched.fetch:", 0) == 0) {
                ++fetched;
                continue;
            }
            const unsigned id = static_cast<unsigned>(std::stoul(line.substr(line.find(':') + 1)));
            // The position among the components taken, not among the updates. In the visiting pass
            // an inactive component is fetched but logs no turn, and this index still counts it.
            const size_t place = static_cast<size_t>(std::find(c.taken.begin(), c.taken.end(), id) - c.taken.begin());
            if (turns++ == 0) {
                // The distance is measured at the first turn instead of being fixed here. If 10
                // fetches came before the turn at place 0, ahead would be 9, and each later turn
                // must then keep to that same distance.
                ahead = fetched - place - 1;
                EXPECT_GE(ahead, 8u);
            }
            // Near the end there is nothing more to fetch, so the expected count stops at the
            // number of components taken.
            EXPECT_EQ(fetched, std::min(c.taken.size(), place + 1 + ahead)) << "at the turn of " << id;
        }
    }

    // A change during the pass: nothing is fetched after the turn that made it.
    manager->At(Fetched::kAdder).adds = true;
    CallLog().clear();
    manager->UpdateAll();
    const std::vector<std::string> log = CallLog();
    // Counting starts at the turn that adds the component, since fetches logged before it are
    // legitimate.
    const auto change = std::find(log.begin(), log.end(), "Fetched.update:" + std::to_string(Fetched::kAdder));
    ASSERT_NE(change, log.end());
    EXPECT_EQ(
        std::count_if(change, log.end(), [](const std::string& line) { return line.rfind("Fetched.fetch:", 0) == 0; }),
        0);
    // Fetching stops, but the pass itself must still reach the last component that was there at
    // its start.
    EXPECT_EQ(IdsOf("update").back(), 1030u);
}

// Each round removes the 400 ids not divisible by 3 and adds them again in descending order, so
// freed places tend to go to other ids than before. A new component must start at value 0 even
// where an old one has been, and the 200 others must keep their addresses and values.
TEST_F(Fixture, ChurnReusesPlacesButNeverHandsOutAStaleComponent) {
    auto* manager = ecs.GetComponentManager<Plain>();
    std::vector<Plain*> kept;
    for (unsigned id = 1; id <= 600; ++id) {
        manager->Add(id).value = static_cast<int>(id);
        if (id % 3 == 0)
            kept.push_back(&manager->At(id));
    }
    for (int round = 0; round < 5; ++round) {
        for (unsigned id = 1; id <= 600; ++id)
            if (id % 3 != 0)
                manager->Remove(id);
        for (unsigned id = 600; id >= 1; --id)
            if (id % 3 != 0) {
                Plain& fresh = manager->Add(id);
                EXPECT_EQ(fresh.value, 0) << id; // a new component, not the old one's leftovers
                EXPECT_EQ(fresh.ID(), id);
                fresh.value = static_cast<int>(id) + round;
            }
    }
    for (Plain* plain : kept) // the untouched ones never moved
        EXPECT_EQ(plain, &manager->At(plain->ID()));
    // The last round is number 4, so a re-added id 10 holds 14, while the untouched id 9 still
    // holds 9.
    for (unsigned id = 1; id <= 600; ++id)
        EXPECT_EQ(manager->At(id).value, static_cast<int>(id) + (id % 3 == 0 ? 0 : 4));
    EXPECT_EQ(manager->Size(), 600u);
}

// Looking up a manager by type or by name does not create it; only GetComponentManager does. Names
// must match in full, so a mere prefix finds nothing, and each store keeps its own managers even
// for the same type.
TEST_F(Fixture, TypedAndNamedLookupsFindTheSameManager) {
    EXPECT_EQ(ecs.GetIComponentManager("Plain"), nullptr);
    EXPECT_EQ(ecs.FindComponentManager<Plain>(), nullptr);
    EXPECT_FALSE(ecs.HasComponentManager<Plain>());
    auto* plain = ecs.GetComponentManager<Plain>();
    auto* updater = ecs.GetComponentManager<Updater>();
    EXPECT_EQ(ecs.GetIComponentManager("Plain"), plain);
    EXPECT_EQ(ecs.GetIComponentManager("Updater"), updater);
    EXPECT_EQ(ecs.FindComponentManager<Plain>(), plain);
    EXPECT_EQ(ecs.GetIComponentManager("Nope"), nullptr);
    EXPECT_EQ(ecs.GetIComponentManager("Plai"), nullptr);
    EXPECT_EQ(ecs.ManagerCount(), 2u);
    // Another store has managers of its own under the same types.
    ECS other;
    EXPECT_EQ(other.FindComponentManager<Plain>(), nullptr);
    EXPECT_NE(other.GetComponentManager<Plain>(), plain);
    EXPECT_EQ(ecs.FindComponentManager<Plain>(), plain);
}

// Destruction runs the component's shutdown, drops its records and frees the id, which the next
// Create hands out again. The new entity must not inherit the old value, name, type list or
// pending destruction.
TEST_F(Fixture, DestroyedEntityLeavesNothingBehindForItsReusedId) {
    const unsigned id = ecs.EManager().Create();
    ecs.EManager().Add(id, "Old", "Updater");
    ecs.AddComponent<Updater>(id).value = 5;
    ecs.SetToDestroyEntity(id, true);
    ecs.Update();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"Updater.shutdown:" + std::to_string(id)});
    EXPECT_FALSE(ecs.HasComponent<Updater>(id));
    EXPECT_FALSE(ecs.EManager().EntityExists(id));
    ASSERT_EQ(ecs.EManager().Create(), id);
    ecs.EManager().Add(id, "", "Updater");
    EXPECT_EQ(ecs.AddComponent<Updater>(id).value, 0);
    EXPECT_TRUE(ecs.EntityIsActive(id));
    // Exactly one entry shows that the old entity's list was not carried over and added to.
    EXPECT_EQ(ecs.EManager().Components(id), std::vector<std::string>{"Updater"});
    EXPECT_EQ(ecs.EManager().GetNameByID(id), "");
}

// Component pages go back to the shared pool when their last component goes, whether the components
// are removed or their store is destroyed, and the next components of that size are put in them.
TEST(ComponentPagesTest, PagesOfGoneComponentsServeTheNextOnes) {
    constexpr unsigned kCount = 5000;
    struct Case {
        const char* what;
        // Takes the optional and not the store itself, so that one case can destroy the store and
        // build a new one in its place.
        std::function<void(std::optional<ECS>&)> empty;
    };
    const std::vector<Case> cases = {
        {"every component removed",
         [](std::optional<ECS>& store) {
             for (unsigned id = 1; id <= kCount; ++id)
                 store->GetComponentManager<Plain>()->Remove(id);
         }},
        {"the store destroyed", [](std::optional<ECS>& store) { store.emplace(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ECS> store(std::in_place);
        for (unsigned id = 1; id <= kCount; ++id)
            store->AddComponent<Plain>(id);
        const size_t keptWhileHeld = ComponentPages::KeptBytes();
        // The pool keeps pages only up to its limit. Without room for about twice the components'
        // size, some pages could be released instead of kept, and the byte counts below would no
        // longer add up.
        ASSERT_LT(keptWhileHeld + kCount * sizeof(Plain) * 2, ComponentPages::kKeptBytes);
        c.empty(store);
        // At least, not exactly: whole pages are returned, and these can hold more than the
        // components' own bytes.
        EXPECT_GE(ComponentPages::KeptBytes(), keptWhileHeld + kCount * sizeof(Plain));
        for (unsigned id = 1; id <= kCount; ++id)
            EXPECT_EQ(store->AddComponent<Plain>(id).value, 0);
        // Back at the earlier level, so the new components used up just the pages that the old
        // ones had given back.
        EXPECT_EQ(ComponentPages::KeptBytes(), keptWhileHeld);
    }
}

namespace {

// Whether every whole system page inside [page, page + bytes) is in memory: 1 if all are, 0 if none
// is, -1 if some are.
int Resident(void* page, std::size_t bytes) {
    const auto systemPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(page);
    // Rounds the start up and the end down, because a system page at either edge may be shared
    // with a neighbour. With 4096-byte system pages, a start of 4160 and 81984 bytes give the
    // range 8192 to 86016, which is 19 whole pages.
    const std::uintptr_t first = (begin + systemPage - 1) / systemPage * systemPage;
    const std::uintptr_t last = (begin + bytes) / systemPage * systemPage;
    std::vector<unsigned char> in((last - first) / systemPage);
    // mincore requires an aligned start, which the rounding provides. A range without a whole
    // system page and a failed call both give -1, so neither can pass for a clear yes or no.
    if (in.empty() || mincore(reinterpret_cast<void*>(first), last - first, in.data()) != 0)
        return -1;
    // Only the lowest bit of each entry tells whether the page is in memory.
    const auto resident = std::count_if(in.begin(), in.end(), [](unsigned char flags) { return (flags & 1) != 0; });
    return resident == static_cast<std::ptrdiff_t>(in.size()) ? 1 : resident == 0 ? 0 : -1;
}

} // namespace

TEST(ComponentPagesTest, PagesGivenBackPastTheLimitLeaveMemoryAndServeAgain) {
    // A size no component page has, so that only this test's pages are kept at it.
    constexpr std::size_t kBytes = 20 * 4096 + 64;
    const std::size_t keptBefore = ComponentPages::KeptBytes();
    // The pool is shared by the whole process and may already hold pages from earlier tests, so
    // only the remaining room counts.
    const std::size_t keepable = (ComponentPages::kKeptBytes - keptBefore) / kBytes;
    // 40 pages more than fit, so that both the kept and the released kind occur.
    const std::size_t count = keepable + 40;
    std::vector<void*> pages;
    for (std::size_t i = 0; i < count; ++i) {
        pages.push_back(ComponentPages::Take(kBytes));
        // Writing to the whole page brings it into memory; an untouched one might not be resident
        // yet.
        std::memset(pages.back(), static_cast<int>(i), kBytes);
    }
    std::vector<void*> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sorted[i]) % ComponentPages::kAlignment, 0u);
        if (i + 1 < count) {
            // Sorted neighbours that start at least kBytes apart cannot overlap.
            EXPECT_GE(static_cast<char*>(sorted[i + 1]) - static_cast<char*>(sorted[i]),
                      static_cast<std::ptrdiff_t>(kBytes));
        }
    }
    for (void* page : pages)
        ASSERT_EQ(Resident(page, kBytes), 1);

    // Given back in the order they were taken, which is why the index alone tells below whether a
    // page was kept or released.
    for (void* page : pages)
        ComponentPages::Give(page, kBytes);
    EXPECT_EQ(ComponentPages::KeptBytes(), keptBefore + keepable * kBytes);
    // The first ones given back are kept as they are; the rest went back to the system.
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(Resident(pages[i], kBytes), i < keepable ? 1 : 0) << "page " << i;

    // Taken again, they are the same pages, kept ones and released ones alike, and serve as new.
    const std::set<void*> given(pages.begin(), pages.end());
    std::vector<void*> again;
    for (std::size_t i = 0; i < count; ++i) {
        again.push_back(ComponentPages::Take(kBytes));
        EXPECT_TRUE(given.count(again.back()) == 1) << "page " << i << " is new";
        std::memset(again.back(), 0x5a, kBytes);
        // The last byte is read back to show that the page is usable over its full length,
        // including one whose memory had been released.
        EXPECT_EQ(static_cast<unsigned char*>(again.back())[kBytes - 1], 0x5a);
    }
    EXPECT_EQ(ComponentPages::KeptBytes(), keptBefore);
    for (void* page : again)
        ComponentPages::Give(page, kBytes);
}

#if defined(__SANITIZE_ADDRESS__)
// Runs only under AddressSanitizer, where both the byte after a page and the contents of a page
// given back must be off limits. Each fatal write happens in a child process, so the pages here
// stay intact and can be returned afterwards.
TEST(ComponentPagesDeathTest, WritingPastAPageIsCaught) {
    constexpr std::size_t kBytes = 4096;
    std::vector<unsigned char*> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(static_cast<unsigned char*>(ComponentPages::Take(kBytes)));
    EXPECT_DEATH(pages[1][kBytes] = 1, "AddressSanitizer");
    ComponentPages::Give(pages[2], kBytes);
    EXPECT_DEATH(pages[2][0] = 1, "AddressSanitizer");
    ComponentPages::Give(pages[0], kBytes);
    ComponentPages::Give(pages[1], kBytes);
}
#endif
