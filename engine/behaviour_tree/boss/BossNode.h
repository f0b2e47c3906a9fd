#pragma once
#include <rapidjson/document.h>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"

class Animation;
class Animator;
class BehaviourBoss;
class HealthPool;
class Physics;

// What a boss node works on during one tick: the boss and the components of its entity.
struct BossParts {
    BehaviourBoss* boss = nullptr;
    Physics* body = nullptr;
    HealthPool* health = nullptr;
    Animator* animator = nullptr;
    Animation* animation = nullptr;
};

// What the boss's tree nodes share: the lookup of the boss and its components by type (with the one
// line a missing one gives), and the reads of their parameters.
namespace BossNode {

enum Needs : unsigned { kBody = 1, kHealth = 2, kAnimator = 4, kAnimation = 8 };

// Fills `parts` with the blackboard's unit as the boss and the components in `needs`. False, with the
// note's one line the first time, when the unit is not a boss or a component is missing.
bool Resolve(const Branch& node, unsigned needs, BossParts& parts, MissingNote& note);

// An absent key keeps `value`; a key of the wrong type is reported in one line and keeps it too.
void ReadFloat(const Branch& node, const rapidjson::Value& object, const char* key, float& value);
// A number truncated toward zero (within the int range).
void ReadInt(const Branch& node, const rapidjson::Value& object, const char* key, int& value);
// True only for the literal true; any other value present is false (a non-boolean is reported).
void ReadFlag(const Branch& node, const rapidjson::Value& object, const char* key, bool& value);
// One line naming the node and the key whose value is not what it should be.
void ReportWrongType(const Branch& node, const char* key, const char* wanted);

} // namespace BossNode
