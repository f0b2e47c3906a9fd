#include "behaviour_tree/boss/BossActionParts.h"

#include <iostream>

#include "audio/QWSound.h"
#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "ecs/Transform.h"
#include "game/boss/BehaviourBoss.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace BossActions {

namespace {

template <class T>
bool Need(const Branch& node, T*& out) {
    out = BranchContext::ComponentOf<T>(node);
    return out != nullptr;
}

} // namespace

bool Resolve(const Branch& node, MissingNote& note, unsigned needs, Parts& parts) {
    const char* missing = nullptr;
    if ((parts.boss = BranchContext::UnitOf<BehaviourBoss>(node)) == nullptr)
        missing = "BehaviourBoss unit";
    else if (!Need(node, parts.transform))
        missing = "Transform";
    else if (!Need(node, parts.body))
        missing = "Physics";
    else if (!Need(node, parts.animator))
        missing = "Animator";
    else if ((needs & kAnimation) && !Need(node, parts.animation))
        missing = "Animation";
    else if ((needs & kCollider) && !Need(node, parts.collider))
        missing = "ColliderPlatforming";
    if (missing != nullptr) {
        note.Report(node, missing);
        return false;
    }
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

void ReadNumber(const Branch& node, const rapidjson::Value& object, const char* key, float& value) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsNumber(object, key))
        value = JsonHelper::GetFloat(object, key, value);
    else
        std::cout << "Behaviour tree: " << node.GetName() << " \"" << key << "\" is not a number; it is ignored"
                  << std::endl;
}

const std::string& FacingCycle::For(const std::string& suffix) {
    if (suffix != mSuffix) {
        mSuffix = suffix;
        mName = mStem;
        mName += suffix;
    }
    return mName;
}

} // namespace BossActions
