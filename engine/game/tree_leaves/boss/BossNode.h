#pragma once
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"

class Animation;
class Animator;
class BehaviourBoss;
class ColliderPlatforming;
class HealthPool;
class Physics;
class Transform;

// What a boss node works on during one tick: the boss and the components of its entity.
struct BossParts {
    BehaviourBoss* boss = nullptr;
    Physics* body = nullptr;
    HealthPool* health = nullptr;
    Animator* animator = nullptr;
    Animation* animation = nullptr;
    Transform* transform = nullptr;
    ColliderPlatforming* collider = nullptr;
};

// What the boss's tree nodes share: the lookup of the boss and its components by type (with the one
// line a missing one gives), the reads of their parameters and the small steps of its actions.
namespace BossNode {

enum Needs : unsigned { kBody = 1, kHealth = 2, kAnimator = 4, kAnimation = 8, kTransform = 16, kCollider = 32 };
// What every node that moves or casts needs.
constexpr unsigned kAction = kBody | kAnimator | kTransform;

// Fills `parts` with the blackboard's unit as the boss and the components in `needs`. False, with the
// note's one line the first time, when the unit is not a boss or a component is missing. With
// kTransform it marks the Transform changed: every node that moves the boss rebuilds its matrix.
bool Resolve(const Branch& node, unsigned needs, BossParts& parts, MissingNote& note);

// An absent key keeps `value`; a key of the wrong type is reported in one line and keeps it too.
void ReadFloat(const Branch& node, const rapidjson::Value& object, const char* key, float& value);
// A number truncated toward zero (within the int range).
void ReadInt(const Branch& node, const rapidjson::Value& object, const char* key, int& value);
// True only for the literal true; any other value present is false (a non-boolean is reported).
void ReadFlag(const Branch& node, const rapidjson::Value& object, const char* key, bool& value);
// One line naming the node and the key whose value is not what it should be.
void ReportWrongType(const Branch& node, const char* key, const char* wanted);

// Plays `cycle` on the Animator's current sheet without restart, unless it already runs there.
void Keep(Animator& animator, const std::string& cycle);

// Posts the sound event on the universal emitter.
void PostSound(const char* event);

// The options module's debug switch is on.
bool DebugOn();

// A cycle name made of a fixed stem and the boss's facing suffix ("Move" + "_Side"), rebuilt only
// when the suffix changes, so that a tick makes no new string.
class FacingCycle {
public:
    explicit FacingCycle(std::string_view stem) : mStem(stem), mName(stem) {}
    const std::string& For(const std::string& suffix);

private:
    std::string mStem;
    std::string mSuffix;
    std::string mName;
};

} // namespace BossNode
