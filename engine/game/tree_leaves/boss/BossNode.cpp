/*
 * Gives the boss's tree nodes their common groundwork. During a tick, Resolve fills a BossParts
 * with the pointers the node works on, while the Read functions take parameters from the node's
 * JSON and leave the caller's default in place for an absent key. The free functions keep no state
 * of their own: the report-once memory lives in the caller's MissingNote, and a cached cycle name
 * in its FacingCycle.
 */
#include "game/tree_leaves/boss/BossNode.h"

#include <algorithm>
#include <cmath>

#include "audio/QWSound.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "ecs/Transform.h"
#include "game/boss/BehaviourBoss.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace BossNode {

using BranchContext::Need;

// The chain stops at the first lookup that fails, so the report names one component and the
// pointers after it stay unfilled. Callers must not use `parts` after false, nor a pointer whose
// bit they left out of `needs`.
bool Resolve(const Branch& node, unsigned needs, BossParts& parts, MissingNote& note) {
    const char* missing = nullptr;
    if ((parts.boss = BranchContext::UnitOf<BehaviourBoss>(node)) == nullptr)
        missing = "BehaviourBoss unit";
    else if ((needs & kBody) && !Need(node, parts.body))
        missing = "Physics";
    else if ((needs & kHealth) && !Need(node, parts.health))
        missing = "HealthPool";
    else if ((needs & kAnimator) && !Need(node, parts.animator))
        missing = "Animator";
    else if ((needs & kAnimation) && !Need(node, parts.animation))
        missing = "Animation";
    else if ((needs & kTransform) && !Need(node, parts.transform))
        missing = "Transform";
    else if ((needs & kCollider) && !Need(node, parts.collider))
        missing = "ColliderPlatforming";
    if (missing != nullptr) {
        note.Report(node, missing);
        return false;
    }
    // The result is dropped because the call is made for its side effect of marking the Transform
    // changed.
    if (parts.transform != nullptr)
        parts.transform->Translation();
    return true;
}

void ReportWrongType(const Branch& node, const char* key, const char* wanted) {
    Log::Line() << "Behaviour tree: " << node.GetName() << " \"" << key << "\" is not " << wanted << "; it is ignored";
}

void ReadFloat(const Branch& node, const rapidjson::Value& object, const char* key, float& value) {
    if (!object.IsObject() || !JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsNumber(object, key))
        value = JsonHelper::GetFloat(object, key, value);
    else
        ReportWrongType(node, key, "a number");
}

void ReadInt(const Branch& node, const rapidjson::Value& object, const char* key, int& value) {
    if (!object.IsObject() || !JsonHelper::Has(object, key))
        return;
    if (!JsonHelper::IsNumber(object, key)) {
        ReportWrongType(node, key, "a number");
        return;
    }
    const double number = JsonHelper::GetDouble(object, key, value);
    // Converting a double outside the int range is undefined, so the value is clamped first: 3e9
    // becomes 2147483647 and -2.7 becomes -2. Clamping would let NaN through, hence the separate
    // test that turns non-finite numbers into 0.
    value = std::isfinite(number) ? static_cast<int>(std::clamp(number, -2147483648.0, 2147483647.0)) : 0;
}

void ReadFlag(const Branch& node, const rapidjson::Value& object, const char* key, bool& value) {
    const rapidjson::Value* found = object.IsObject() ? JsonHelper::Find(object, key) : nullptr;
    if (found == nullptr)
        return;
    // There is no return after the report: a non-boolean goes on to IsTrue and stores false, even
    // over a default of true.
    if (!found->IsBool())
        ReportWrongType(node, key, "true or false");
    value = found->IsTrue();
}

void Keep(Animator& animator, const std::string& cycle) {
    const std::string& sheet = animator.SpriteSheet().empty() ? animator.CurrentSheet() : animator.SpriteSheet();
    // The sheet is compared too, because a cycle of the same name on another sheet does not count
    // as already running.
    if (animator.IsCurrentAnim(cycle) && animator.CurrentSheet() == sheet)
        return;
    animator.Play(cycle, false, "");
}

void PostSound(const char* event) { QWSound::PostEvent(event, QWSound::UniversalGOID()); }

bool DebugOn() {
    const QWOptions* options = QWEngine::Instance().Get<QWOptions>();
    return options != nullptr && options->debugOn;
}

const std::string& FacingCycle::For(const std::string& suffix) {
    if (suffix != mSuffix) {
        mSuffix = suffix;
        // Starting again from the stem keeps suffixes from piling up, as in "Move_Side_Up". The
        // returned reference is to this member, so a later call with another suffix changes what
        // an earlier caller still holds.
        mName = mStem;
        mName += suffix;
    }
    return mName;
}

} // namespace BossNode
