/*
 * Prepares spell casts for the leaves derived from it. Resolve collects the store, the boss's
 * components and, for aimed spells, the player's position; Spawn in the header then creates a
 * spell entity through Build, checks it with HasTransform and hands a failed one to Discard.
 * CountedSpellLeaf adds a bounded spell count that is read once and carried over to clones.
 */
#include "game/tree_leaves/boss/BossSpellLeaf.h"

#include <string>

#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/Transform.h"
#include "scene/QWEntityFactory.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace {

// A store may have no manager for T at all, so both that and an id without the component come back
// as null.
template <class T>
T* FindIn(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

} // namespace

bool BossSpellLeaf::Resolve(BossCast& cast, bool aims) {
    cast.ecs = BranchContext::StoreOf(*this);
    if (cast.ecs == nullptr) {
        mMissing.Report(*this, "BehaviourBoss unit");
        return false;
    }
    if (!BossNode::Resolve(*this, BossNode::kAction, cast, mMissing))
        return false;
    // Without `aims`, cast.player is not written and must not be read as a position.
    if (!aims)
        return true;
    const unsigned player = mPlayer.Find(*cast.ecs);
    const Transform* transform = player != 0 ? FindIn<Transform>(*cast.ecs, player) : nullptr;
    if (transform == nullptr) {
        mNoPlayer.Report(*this, "\"Player\" to aim at");
        return false;
    }
    cast.player = transform->GetTranslation();
    return true;
}

const NavigationGrid* BossSpellLeaf::Grid() {
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr) {
        mMissing.Report(*this, "navigation module");
        return nullptr;
    }
    return &navigation->Grid();
}

// Dereferences without a check, so the id must belong to an entity known to have a Transform.
// BodyOf may return null, and its callers must test for that.
Transform& BossSpellLeaf::TransformOf(ECS& ecs, unsigned id) { return *FindIn<Transform>(ecs, id); }

Physics* BossSpellLeaf::BodyOf(ECS& ecs, unsigned id) { return FindIn<Physics>(ecs, id); }

unsigned BossSpellLeaf::Build(ECS& ecs, const char* archetype) { return QWEntityFactory::Build(&ecs, archetype).ID(); }

bool BossSpellLeaf::HasTransform(ECS& ecs, unsigned id) { return FindIn<Transform>(ecs, id) != nullptr; }

void BossSpellLeaf::Discard(ECS& ecs, unsigned id, const char* archetype) {
    // Id 0 means nothing was built, so there is nothing to destroy, but the failure is still
    // reported.
    if (id != 0)
        ecs.QueueDestroy(id);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O2 reports a false -Wrestrict in the inlined string copy here: the two cannot overlap.
    mBadSpell.Report(*this, "\"" + std::string(archetype) + "\" archetype with a Transform and its spell behaviour");
#pragma GCC diagnostic pop
}

void CountedSpellLeaf::Read(rapidjson::Value& value) {
    BossNode::ReadInt(*this, value, "Max", mMax);
    // A "Max" of 100 is logged and stored as 64, while 64 itself passes. The line is written
    // before the assignment so that it shows the number asked for.
    if (mMax > kMostSpells) {
        Log::Line() << "Behaviour tree: " << GetName() << " \"Max\" " << mMax << " is more than " << kMostSpells
                    << " spells a cast; it casts " << kMostSpells;
        mMax = kMostSpells;
    }
}

Branch* CountedSpellLeaf::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* counted = dynamic_cast<CountedSpellLeaf*>(copy))
        counted->mMax = mMax;
    return copy;
}
