/*
 * Checks what a pass over a component store visits when a visited component changes that store
 * midway. For each row of a case table a fresh ECS gets a Mutator on every id of kIds, the row's
 * change is installed as the act, and the pass runs. Each Mutator logs its id and calls the act,
 * which applies the change on reaching the chosen id. The first test then repeats the pass without
 * the act, to see what the change left behind. The log and the act are statics shared by the
 * cases, so each use has to clear or replace them.
 */
#include <gtest/gtest.h>

// The cases name only the fields of a change they use.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EcsTestTypes.h"

using namespace ecstest;

namespace {

// What one pass saw, in order, and what a component does to the store while it is visited.
std::vector<unsigned>& Visits() {
    static std::vector<unsigned> visits;
    return visits;
}
// While this is empty, a visit only records its id. The tests store lambdas here that refer to
// their own locals, so they reset it to nullptr before those locals go.
std::function<void(ECS&, unsigned)>& Act() {
    static std::function<void(ECS&, unsigned)> act;
    return act;
}

// Takes part in every pass; records its id and then runs the test's act on the store.
struct Mutator : Component {
    explicit Mutator(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Mutator"; }
    std::string_view Name() const override { return TypeName(); }
    void Update(float) override { Visit(); }
    void Draw() const override { Visit(); }
    void Init() override { Visit(); }
    void Shutdown() override { Visit(); }

private:
    // Const because Draw is const, which is also why the log and the act live outside the
    // component.
    void Visit() const {
        // Recorded before the act runs, as the act may remove this very component. Nothing of the
        // object is read once the act has returned.
        Visits().push_back(ID());
        if (Act())
            Act()(*ParentECS(), ID());
    }
};

// The caller picks the id instead of taking one from Create, which lets the cases place components
// at chosen distances such as 65 and 5000000.
void AddMutator(ECS& ecs, unsigned id) {
    ecs.EManager().Add(id, "", Mutator::TypeName());
    ecs.AddComponent<Mutator>(id);
}
void RemoveMutator(ECS& ecs, unsigned id) { ecs.GetComponentManager<Mutator>()->Remove(id); }

enum class Pass { Update, Draw, Init, Shutdown };

void RunPass(ECS& ecs, Pass pass) {
    switch (pass) {
    case Pass::Update:
        ecs.Update();
        break;
    case Pass::Draw:
        ecs.Draw();
        break;
    case Pass::Init:
        ecs.Init();
        break;
    case Pass::Shutdown:
        ecs.Shutdown();
        break;
    }
}

// Ids on both sides of a bit word, of a page and of the paged range.
const std::vector<unsigned> kIds = {1, 2, 3, 63, 64, 65, 1000, 5000000};

// Works on its own copy, so kIds stays as it is. The order of the remaining ids is kept, and an id
// that is not in the list changes nothing.
std::vector<unsigned> Without(std::vector<unsigned> ids, std::initializer_list<unsigned> gone) {
    for (unsigned id : gone)
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    return ids;
}
// Sorted because a pass is expected to visit in ascending id order: With(kIds, {4}) puts 4 between
// 3 and 63. Duplicates are not dropped, so `more` should hold only new ids.
std::vector<unsigned> With(std::vector<unsigned> ids, std::vector<unsigned> more) {
    ids.insert(ids.end(), more.begin(), more.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}
// Unlike With, keeps the order given and allows repeats, for expected visits that are not one
// ascending run.
std::vector<unsigned> Concat(std::vector<unsigned> ids, const std::vector<unsigned>& more) {
    ids.insert(ids.end(), more.begin(), more.end());
    return ids;
}
// Both ends are included, so Range(2000, 3000) gives 1001 ids. `last` must be below the largest
// unsigned value, or the loop condition would hold forever.
std::vector<unsigned> Range(unsigned first, unsigned last) {
    std::vector<unsigned> ids;
    for (unsigned id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// What the component of id `at` does to the store when the first pass visits it, in this order.
struct Change {
    // The default 0 is not in kIds, so a Change left empty never fires.
    unsigned at = 0;
    std::vector<unsigned> remove;
    std::vector<unsigned> add;
    // For this and the next two fields 0 means no entity.
    unsigned mark = 0;       // marked for destruction
    unsigned switchOff = 0;  // made inactive
    unsigned switchOn = 0;   // inactive from the start, made active
    bool nestedPass = false; // runs the manager's update pass
};

void Apply(const Change& change, ECS& ecs, unsigned visited) {
    // Set while the inner pass runs. That pass visits id `at` again, and without the flag each
    // such visit would start another pass without end.
    static bool nested = false;
    if (visited != change.at || nested)
        return;
    // Removals come before additions, so an id named in both lists is taken away and then added
    // anew.
    for (unsigned id : change.remove)
        RemoveMutator(ecs, id);
    for (unsigned id : change.add)
        AddMutator(ecs, id);
    if (change.mark != 0)
        ecs.SetToDestroyEntity(change.mark, true);
    if (change.switchOff != 0)
        ecs.SetEntityState(change.switchOff, false);
    if (change.switchOn != 0)
        ecs.SetEntityState(change.switchOn, true);
    if (change.nestedPass) {
        nested = true;
        ecs.GetComponentManager<Mutator>()->UpdateAll();
        nested = false;
    }
}

struct Case {
    const char* what;
    Pass pass;
    Change change;
    // Ids visited in the pass during which the change happens.
    std::vector<unsigned> first;
    // Ids visited when the same pass runs again with no act.
    std::vector<unsigned> next;
};

} // namespace

TEST(PassMutation, APassVisitsWhatItHeldAtItsStartAndStillHolds) {
    FactoryScope scope;
    const std::vector<unsigned> added = With(Range(2000, 3000), {70000});
    // In the marked-entity row, `next` starts with 64 because Shutdown logs a visit too: the
    // second update shuts 64 down before updating the rest. In the nested row, `first` is 1, 2,
    // then the inner pass over all nine ids including the new 4, then the outer pass going on from
    // 3 without 4.
    const std::vector<Case> cases = {
        {"nothing changes", Pass::Update, {}, kIds, kIds},
        {"an id added ahead waits for the next pass", Pass::Update, {.at = 1, .add = {70}}, kIds, With(kIds, {70})},
        {"an id added behind waits for the next pass", Pass::Update, {.at = 64, .add = {4}}, kIds, With(kIds, {4})},
        {"a huge id added waits for the next pass",
         Pass::Update,
         {.at = 1, .add = {6000000}},
         kIds,
         With(kIds, {6000000})},
        {"many added, growing every table, wait", Pass::Update, {.at = 2, .add = added}, kIds, With(kIds, added)},
        {"components removed ahead are skipped",
         Pass::Update,
         {.at = 1, .remove = {65, 5000000}},
         Without(kIds, {65, 5000000}),
         Without(kIds, {65, 5000000})},
        {"a component removed behind was seen", Pass::Update, {.at = 64, .remove = {2}}, kIds, Without(kIds, {2})},
        {"a component removing itself lets the pass go on",
         Pass::Update,
         {.at = 63, .remove = {63}},
         kIds,
         Without(kIds, {63})},
        {"one removed and added again ahead is visited",
         Pass::Update,
         {.at = 1, .remove = {1000, 5000000}, .add = {1000, 5000000}},
         kIds,
         kIds},
        {"the store emptied by the first visit", Pass::Update, {.at = 1, .remove = kIds}, {1}, {}},
        {"an entity marked ahead is skipped, then shut down and gone",
         Pass::Update,
         {.at = 1, .mark = 64},
         Without(kIds, {64}),
         Concat({64}, Without(kIds, {64}))},
        {"an entity switched off ahead is skipped",
         Pass::Update,
         {.at = 1, .switchOff = 65},
         Without(kIds, {65}),
         Without(kIds, {65})},
        {"an entity switched on ahead in the same bit word is visited",
         Pass::Update,
         {.at = 1, .switchOn = 3},
         kIds,
         kIds},
        {"an entity switched on ahead in a later bit word is visited",
         Pass::Update,
         {.at = 3, .switchOn = 1000},
         kIds,
         kIds},
        {"an entity switched on behind waits for the next pass",
         Pass::Update,
         {.at = 64, .switchOn = 2},
         Without(kIds, {2}),
         kIds},
        {"the draw pass skips one switched off ahead",
         Pass::Draw,
         {.at = 3, .switchOff = 1000},
         Without(kIds, {1000}),
         Without(kIds, {1000})},
        {"the draw pass lets additions wait", Pass::Draw, {.at = 3, .add = {100}}, kIds, With(kIds, {100})},
        {"the init pass visits one switched off ahead", Pass::Init, {.at = 1, .switchOff = 65}, kIds, kIds},
        {"the init pass skips one marked ahead",
         Pass::Init,
         {.at = 1, .mark = 64},
         Without(kIds, {64}),
         Without(kIds, {64})},
        {"the init pass lets additions wait and skips removals",
         Pass::Init,
         {.at = 2, .remove = {3}, .add = {66}},
         Without(kIds, {3}),
         With(Without(kIds, {3}), {66})},
        {"the shutdown pass lets additions wait and skips removals",
         Pass::Shutdown,
         {.at = 2, .remove = {3}, .add = {66}},
         Without(kIds, {3}),
         With(Without(kIds, {3}), {66})},
        // The inner pass's visits come between the outer pass's visits of 2 and of 3.
        {"a pass run inside a pass sees the store as it is then",
         Pass::Update,
         {.at = 2, .add = {4}, .nestedPass = true},
         Concat({1, 2}, Concat(With(kIds, {4}), Without(kIds, {1, 2}))),
         With(kIds, {4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ECS ecs;
        for (unsigned id : kIds)
            AddMutator(ecs, id);
        // Done before the pass starts, so that the act has an inactive entity to switch on.
        if (c.change.switchOn != 0)
            ecs.SetEntityState(c.change.switchOn, false);
        // The case before left the ids of its second pass in the shared log.
        Visits().clear();
        Act() = [&c](ECS& store, unsigned visited) { Apply(c.change, store, visited); };
        RunPass(ecs, c.pass);
        // The second pass must only observe; with the act still set, the change would be applied
        // twice.
        Act() = nullptr;
        EXPECT_EQ(Visits(), c.first);
        Visits().clear();
        RunPass(ecs, c.pass);
        EXPECT_EQ(Visits(), c.next);
    }
}

namespace {

// Notes each component the visiting update hands over, in the log the updates write too.
void NoteHanded(void* log, Component& component) {
    // The cast holds only if the caller passes a vector of strings as the log, as the test below
    // does.
    static_cast<std::vector<std::string>*>(log)->push_back("v" + std::to_string(component.ID()));
}

std::string Joined(const std::vector<std::string>& log) {
    std::string text;
    for (const std::string& entry : log)
        text += (text.empty() ? "" : " ") + entry;
    return text;
}

} // namespace

// The update pass that hands its components over: each one held at its start, in ascending id order,
// just after its own update (an inactive entity's without one), until the store changes; then the
// updates go on as in any pass and the pass says the visits are not whole.
TEST(PassMutation, AVisitingUpdateHandsOverEveryHeldComponentUntilTheStoreChanges) {
    FactoryScope scope;
    struct VisitCase {
        const char* what;
        Change change;
        // Entity switched off before the pass, or 0 for none.
        unsigned inactive;
        const char* log;
        // The expected return value: true only if the store did not change during the pass.
        bool whole;
    };
    // In the log, u is an update and v a hand-over. When 3 removes 65, u3 has no v3 after it,
    // since the store changed within that update; the later updates still run, without 65.
    const std::vector<VisitCase> cases = {
        {"nothing changes", {}, 0, "u1 v1 u2 v2 u3 v3 u63 v63 u64 v64 u65 v65 u1000 v1000 u5000000 v5000000", true},
        {"an inactive entity's component is handed over without its update",
         {},
         64,
         "u1 v1 u2 v2 u3 v3 u63 v63 v64 u65 v65 u1000 v1000 u5000000 v5000000",
         true},
        {"a removal ends the visits", {.at = 3, .remove = {65}}, 0, "u1 v1 u2 v2 u3 u63 u64 u1000 u5000000", false},
        {"an addition ends them",
         {.at = 64, .add = {70}},
         0,
         "u1 v1 u2 v2 u3 v3 u63 v63 u64 u65 u1000 u5000000",
         false},
        {"an entity switched off ends them", {.at = 1, .switchOff = 1000}, 0, "u1 u2 u3 u63 u64 u65 u5000000", false},
        {"a change in the last update ends them",
         {.at = 5000000, .remove = {2}},
         0,
         "u1 v1 u2 v2 u3 v3 u63 v63 u64 v64 u65 v65 u1000 v1000 u5000000",
         false},
    };
    for (const VisitCase& c : cases) {
        SCOPED_TRACE(c.what);
        ECS ecs;
        for (unsigned id : kIds)
            AddMutator(ecs, id);
        if (c.inactive != 0)
            ecs.SetEntityState(c.inactive, false);
        std::vector<std::string> log;
        Act() = [&c, &log](ECS& store, unsigned visited) {
            // Logged before the change is applied, so the update that ends the visits still shows
            // in the log.
            log.push_back("u" + std::to_string(visited));
            Apply(c.change, store, visited);
        };
        const bool whole = ecs.GetComponentManager<Mutator>()->UpdateAllVisiting(&NoteHanded, &log);
        // The act refers to `log`, which ends with this round of the loop.
        Act() = nullptr;
        EXPECT_EQ(Joined(log), c.log);
        EXPECT_EQ(whole, c.whole);
    }
}
