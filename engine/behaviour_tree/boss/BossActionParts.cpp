/*
 * Looks up what a boss action needs for one tick and supplies the small steps the actions share.
 * Resolve runs BossNode's lookup first, adds the Transform and, on request, the collider, and
 * stops at the first one missing. The other functions keep no state, except FacingCycle, which
 * remembers its last name.
 */
#include "behaviour_tree/boss/BossActionParts.h"

#include "audio/QWSound.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "ecs/Transform.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"

namespace BossActions {

bool Resolve(const Branch& node, MissingNote& note, unsigned needs, Parts& parts) {
    const unsigned boss = BossNode::kBody | BossNode::kAnimator | ((needs & kAnimation) ? BossNode::kAnimation : 0u);
    if (!BossNode::Resolve(node, boss, parts, note))
        return false;
    parts.transform = BranchContext::ComponentOf<Transform>(node);
    if (parts.transform == nullptr) {
        note.Report(node, "Transform");
        return false;
    }
    if (needs & kCollider) {
        parts.collider = BranchContext::ComponentOf<ColliderPlatforming>(node);
        if (parts.collider == nullptr) {
            note.Report(node, "ColliderPlatforming");
            return false;
        }
    }
    // The result is dropped: the access itself marks the matrix for rebuilding, and it comes last
    // so that a failed lookup marks nothing.
    parts.transform->Scale();
    return true;
}

void Keep(Animator& animator, const std::string& cycle) {
    const std::string& sheet = animator.SpriteSheet().empty() ? animator.CurrentSheet() : animator.SpriteSheet();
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
    // mSuffix starts empty and mName as the bare stem, so an empty first suffix is already right.
    if (suffix != mSuffix) {
        mSuffix = suffix;
        mName = mStem;
        mName += suffix;
    }
    return mName;
}

} // namespace BossActions
