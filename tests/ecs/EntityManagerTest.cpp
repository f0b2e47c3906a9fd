/*
 * Checks the entity manager on its own, without a store or any components: how ids are issued and
 * reused, and what is recorded under each. The tests rest on a distinction between an entry that
 * merely exists and one that is alive; an entry that exists without being alive counts as
 * destroyed and is collected for removal. Add with a name argument brings an id to life, even if
 * the name is empty, while other calls may leave just a bare entry. A randomised test compares the
 * collected list with a full walk over the entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ecs/EntityManager.h"

// Freed ids form a stack. After 2 and then 3 are freed, Create returns 3, then 2, and only then
// goes on counting with 4.
TEST(EntityManager, IdsCountUpAndReuseLastFreedFirst) {
    EntityManager em;
    EXPECT_EQ(em.Create(), 1u);
    EXPECT_EQ(em.Create(), 2u);
    EXPECT_EQ(em.Create(), 3u);
    em.Destroy(2);
    em.Destroy(3);
    EXPECT_EQ(em.Create(), 3u);
    EXPECT_EQ(em.Create(), 2u);
    EXPECT_EQ(em.Create(), 4u);
}

TEST(EntityManager, DestroyingTwiceFreesOnceAndUnissuedIdsAreNeverFreed) {
    EntityManager em;
    em.Create();
    em.Create();
    em.Destroy(1);
    em.Destroy(1);
    em.Destroy(0);
    // If 9 were put on the free list, Create would hand it out early and the counter would reach
    // the same number later, giving two entities one id.
    em.Destroy(9); // above the counter
    EXPECT_EQ(em.FreeIds(), std::vector<unsigned>{1});
    EXPECT_EQ(em.Create(), 1u);
    EXPECT_EQ(em.Create(), 3u);
}

// Entries can be made for ids that Create never issued. The first name given stays, so Gate does
// not replace Door, and a repeated type is not listed twice.
TEST(EntityManager, AddRecordsTypesOnceAndKeepsTheFirstName) {
    EntityManager em;
    em.Add(5, "Door", "Transform");
    em.Add(5, "Gate", "Sprite");
    em.Add(5, "Door", "Transform");
    EXPECT_EQ(em.GetNameByID(5), "Door");
    EXPECT_EQ(em.Components(5), (std::vector<std::string>{"Transform", "Sprite"}));

    em.Add(6, "", "Transform");
    EXPECT_FALSE(em.IsDestroyed(6));
    EXPECT_TRUE(em.IsActive(6));
    EXPECT_EQ(em.GetNameByID(6), "");
    // Entity 6 has an empty name, but looking up the empty name still finds nobody and returns 0.
    EXPECT_EQ(em.GetIDByName(""), 0u);

    // An empty type adds nothing to the list, yet the call still records the name and brings the
    // entity to life.
    em.Add(7, "Seven", "");
    EXPECT_TRUE(em.Components(7).empty());
    EXPECT_EQ(em.GetIDByName("Seven"), 7u);
    EXPECT_FALSE(em.IsDestroyed(7));
}

namespace {
// Not a component: the typed Add asks for no more than a static TypeName.
struct Hinge {
    static std::string_view TypeName() { return "Hinge"; }
};
} // namespace

TEST(EntityManager, TypedAddIsTheNamedAddWithoutTheName) {
    EntityManager em;
    em.Add<Hinge>(4, "Gate");
    em.Add(4, "", "Latch");
    // The typed call has already recorded this type, so the same type given by name is recognised
    // as a repeat.
    em.Add(4, "", "Hinge");
    em.Add<Hinge>(4, "Other");
    EXPECT_EQ(em.Components(4), (std::vector<std::string>{"Hinge", "Latch"}));
    EXPECT_EQ(em.GetNameByID(4), "Gate");
    EXPECT_FALSE(em.IsDestroyed(4));
    EXPECT_TRUE(em.IsActive(4));
    EXPECT_EQ(em.ID().at(4), (std::vector<std::string>{"Hinge", "Latch"}));

    em.RemoveComponentFromList(4, "Hinge");
    // Removing an unknown name changes nothing in the list, and the check below shows that it does
    // not register the name either.
    em.RemoveComponentFromList(4, "NoTypeEverHadThisName");
    EXPECT_EQ(em.Components(4), std::vector<std::string>{"Latch"});
    // Asking about a name does not number it.
    EXPECT_EQ(ComponentTypes::Find("NoTypeEverHadThisName"), ComponentTypes::kNone);
    EXPECT_EQ(ComponentTypes::Name(ComponentTypes::Find("Latch")), "Latch");
}

// An id without a record counts as destroyed, and clearing a mark cannot bring it to life. For a
// live entity the mark can be set and cleared freely until Destroy erases the record.
TEST(EntityManager, DestroyMarkLifecycle) {
    EntityManager em;
    EXPECT_TRUE(em.IsDestroyed(3));
    em.IntiateDestruction(3, false); // no mark: stays destroyed
    EXPECT_TRUE(em.IsDestroyed(3));
    em.Add(3, "", "Transform");
    EXPECT_FALSE(em.IsDestroyed(3));
    em.IntiateDestruction(3, true);
    EXPECT_TRUE(em.IsDestroyed(3));
    em.IntiateDestruction(3, false);
    EXPECT_FALSE(em.IsDestroyed(3));
    em.Destroy(3);
    EXPECT_TRUE(em.IsDestroyed(3));
    EXPECT_FALSE(em.EntityExists(3));
}

TEST(EntityManager, TypeOnlyEntriesExistButCountAsDestroyed) {
    EntityManager em;
    em.Add(1, "Transform");
    // Merely asking for the components of an unknown id makes an entry for it, and so does
    // removing a type from one. Both entries then count as destroyed and turn up in the collected
    // list, in ascending order.
    em.Components(2);
    em.RemoveComponentFromList(3, "Sprite");
    std::vector<unsigned> doomed;
    em.CollectDestroyed(doomed);
    EXPECT_EQ(doomed, (std::vector<unsigned>{1, 2, 3}));
    for (unsigned id : {1u, 2u, 3u})
        EXPECT_TRUE(em.EntityExists(id) && em.IsDestroyed(id));
}

TEST(EntityManager, ActiveFlagRules) {
    EntityManager em;
    EXPECT_FALSE(em.IsActive(4));
    EXPECT_FALSE(em.EntityExists(4)); // asking records nothing
    em.Add(4, "", "Transform");
    EXPECT_TRUE(em.IsActive(4));
    em.SetEntityState(4, false);
    em.Add(4, "", "Sprite"); // a recorded flag stays
    EXPECT_FALSE(em.IsActive(4));
    // The flag is kept even though the id has no entry yet, and the later Add does not reset it to
    // active.
    em.SetEntityState(5, false); // a flag for an id without records
    em.Add(5, "", "Transform");
    EXPECT_FALSE(em.IsActive(5));
    em.SetEntityState(5, true);
    EXPECT_TRUE(em.IsActive(5));
}

TEST(EntityManager, RenamingAndLookupByName) {
    EntityManager em;
    // Naming an id works without an earlier Add. After the second call the old name no longer
    // leads to the entity.
    em.UpdateName(2, "Boss");
    EXPECT_EQ(em.GetIDByName("Boss"), 2u);
    em.UpdateName(2, "Wisp");
    EXPECT_EQ(em.GetIDByName("Boss"), 0u);
    EXPECT_EQ(em.GetIDByName("Wisp"), 2u);
    // Several entities with one name: the lowest id wins, whatever the insertion order.
    for (unsigned id : {40u, 9u, 25u})
        em.Add(id, "Enemy", "Transform");
    EXPECT_EQ(em.GetIDByName("Enemy"), 9u);
}

// Destroy has to clear the name, the archetype and the type list together, because the same id is
// handed out again straight away.
TEST(EntityManager, ReusedIdStartsClean) {
    EntityManager em;
    const unsigned id = em.Create();
    em.Add(id, "Old", "Transform");
    em.AddArchtype(id, "Crate");
    em.AddArchtype(id, "Barrel"); // the first archetype stays
    EXPECT_EQ(em.OriginalArchetype(id), "Crate");
    em.Destroy(id);
    EXPECT_EQ(em.Create(), id);
    EXPECT_EQ(em.OriginalArchetype(id), "");
    EXPECT_EQ(em.GetNameByID(id), "");
    // Removes a type the entity does not have, which must not bring back the old entity's
    // Transform.
    em.RemoveComponentFromList(id, "Sprite");
    EXPECT_TRUE(em.Components(id).empty());
}

TEST(EntityManager, CopiesAreIndependent) {
    EntityManager em;
    em.Add(1, "A", "Transform");
    EntityManager copy = em;
    // Destroying in the copy must leave the original's entry and its entity list untouched.
    copy.Destroy(1);
    EXPECT_TRUE(em.EntityExists(1));
    EXPECT_EQ(em.EntityList().size(), 1u);
    EXPECT_EQ(copy.Create(), 1u);
}

// Runs 5000 random operations on 31 ids, so that marks, removals and reuse keep hitting the same
// entries. Id 0 and ids never issued are included on purpose of the range, 0 to 30.
TEST(EntityManager, DestroyedListMatchesAFullWalkAfterAnyOperations) {
    EntityManager em;
    // The fixed seed repeats the same sequence on each run, so the step number in a failure
    // message can be reproduced.
    std::mt19937 engine(7);
    std::uniform_int_distribution<int> op(0, 8);
    std::uniform_int_distribution<unsigned> pick(0, 30);
    for (int step = 0; step < 5000; ++step) {
        const unsigned id = pick(engine);
        switch (op(engine)) {
        case 0:
            em.Create();
            break;
        case 1:
            em.Add(id, "n", "Transform");
            break;
        case 2:
            em.Add(id, "Sprite");
            break;
        case 3:
            em.RemoveComponentFromList(id, "Transform");
            break;
        case 4:
            em.Components(id);
            break;
        case 5:
            em.Destroy(id);
            break;
        case 6:
            em.IntiateDestruction(id, true);
            break;
        case 7:
            em.IntiateDestruction(id, false);
            break;
        default:
            // Neither a name nor a type: this only brings the id to life.
            em.Add(id, "", "");
            break;
        }
        // Works out the answer the slow way, by asking IsDestroyed for each entry. It is sorted
        // because the collected list must come in ascending order.
        std::vector<unsigned> expected;
        for (const auto& entry : em.ID())
            if (em.IsDestroyed(entry.first))
                expected.push_back(entry.first);
        std::sort(expected.begin(), expected.end());
        std::vector<unsigned> actual;
        em.CollectDestroyed(actual);
        // Compared after each step, and the ASSERT stops at the first mismatch, so the number
        // points to the operation that caused it.
        ASSERT_EQ(actual, expected) << "after step " << step;
    }
}

TEST(EntityManager, LongTypeListsKeepTheirOrderThroughRemovalCopyAndReuse) {
    const std::vector<std::string> types = {"Transform", "Sprite", "Physics", "Collider",
                                            "Animator",  "Health", "Hurtbox"};
    EntityManager em;
    const unsigned id = em.Create();
    // Lists of every length up to past the few kept in place.
    for (size_t n = 0; n < types.size(); ++n) {
        em.Add(id, "", types[n]);
        em.Add(id, "", types[0]); // a repeat is not recorded again
        // After round n the list holds the first n + 1 types; adding the first type again must not
        // lengthen it.
        EXPECT_EQ(em.Components(id), std::vector<std::string>(types.begin(), types.begin() + n + 1)) << n;
    }
    EntityManager copy = em;
    // Takes one type from the middle and one from the end, so seven become five and the others
    // keep their order. The copy was made before this and still has all seven.
    em.RemoveComponentFromList(id, "Physics");
    em.RemoveComponentFromList(id, "Hurtbox");
    EXPECT_EQ(em.Components(id), (std::vector<std::string>{"Transform", "Sprite", "Collider", "Animator", "Health"}));
    EXPECT_EQ(copy.Components(id), types);
    EXPECT_EQ(copy.ID().at(id), types);

    // The next entity under the id starts with none of them, however long the list was.
    for (EntityManager* manager : {&em, &copy}) {
        manager->Destroy(id);
        EXPECT_EQ(manager->Create(), id);
        manager->Add(id, "", "Sprite");
        EXPECT_EQ(manager->Components(id), std::vector<std::string>{"Sprite"});
    }
}
