/*
 * Gives the boss's spell nodes their common ground: the lookup of caster and target, the building
 * and discarding of spell entities, and the reading of numbers from JSON. Resolve fills the cast
 * that a spell works on, and its result has to be checked first, because a failed lookup leaves
 * the cast partly filled. Missing things are reported through the node's notes.
 */
#include "behaviour_tree/boss/BossSpellLeaf.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "ecs/Transform.h"
#include "game/boss/BehaviourBoss.h"
#include "graphics/Animator.h"
#include "scene/QWEntityFactory.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace {

// Null both when the store has no manager for T and when the entity has no such component.
template <class T>
T* FindIn(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

} // namespace

bool BossSpellLeaf::Resolve(BossCast& cast, bool aims) {
    cast.ecs = BranchContext::StoreOf(*this);
    const char* missing = nullptr;
    // The chain assigns as it tests and stops at the first thing missing. A missing store is
    // reported as a missing unit.
    if (cast.ecs == nullptr || (cast.boss = BranchContext::UnitOf<BehaviourBoss>(*this)) == nullptr)
        missing = "BehaviourBoss unit";
    else if ((cast.transform = BranchContext::ComponentOf<Transform>(*this)) == nullptr)
        missing = "Transform";
    else if ((cast.body = BranchContext::ComponentOf<Physics>(*this)) == nullptr)
        missing = "Physics";
    else if ((cast.animator = BranchContext::ComponentOf<Animator>(*this)) == nullptr)
        missing = "Animator";
    if (missing != nullptr) {
        mMissing.Report(*this, missing);
        return false;
    }
    cast.transform->Translation();
    // A spell that does not aim succeeds without a player, and cast.player is then not filled in.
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

// The grid stays the navigation module's; null means the module is absent, which is reported.
const NavigationGrid* BossSpellLeaf::Grid() {
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr) {
        mMissing.Report(*this, "navigation module");
        return nullptr;
    }
    return &navigation->Grid();
}

// The entity must have a Transform, as the pointer is not tested; HasTransform answers that
// beforehand.
Transform& BossSpellLeaf::TransformOf(ECS& ecs, unsigned id) { return *FindIn<Transform>(ecs, id); }

Physics* BossSpellLeaf::BodyOf(ECS& ecs, unsigned id) { return FindIn<Physics>(ecs, id); }

unsigned BossSpellLeaf::Build(ECS& ecs, const char* archetype) { return QWEntityFactory::Build(&ecs, archetype).ID(); }

bool BossSpellLeaf::HasTransform(ECS& ecs, unsigned id) { return FindIn<Transform>(ecs, id) != nullptr; }

void BossSpellLeaf::Discard(ECS& ecs, unsigned id, const char* archetype) {
    // Id 0 stands for an entity that was not built, so there is only the report to make.
    if (id != 0)
        ecs.QueueDestroy(id);
    mBadSpell.Report(*this, "\"" + std::string(archetype) + "\" archetype with a Transform and its spell behaviour");
}

void BossSpellLeaf::ReadInt(const rapidjson::Value& object, const char* key, int& value) const {
    float number = static_cast<float>(value);
    ReadFloat(object, key, number);
    // 2147483520 is the largest float below 2^31, so the cast cannot overflow. The fraction is cut
    // toward zero (2.9 gives 2, -2.9 gives -2), and NaN or infinity gives 0.
    value = std::isfinite(number) ? static_cast<int>(std::clamp(number, -2147483520.0f, 2147483520.0f)) : 0;
}

// An absent key keeps the value silently; a key of the wrong type keeps it too, with a line in the
// log.
void BossSpellLeaf::ReadFloat(const rapidjson::Value& object, const char* key, float& value) const {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsNumber(object, key))
        value = JsonHelper::GetFloat(object, key, value);
    else
        std::cout << "Behaviour tree: " << GetName() << " \"" << key << "\" is not a number; it is ignored" << std::endl;
}

Branch* CountedSpellLeaf::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* counted = dynamic_cast<CountedSpellLeaf*>(copy))
        counted->mMax = mMax;
    return copy;
}
