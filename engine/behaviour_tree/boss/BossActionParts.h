#pragma once
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"
#include "behaviour_tree/boss/BossNode.h"

class Animator;
class ColliderPlatforming;
class Transform;

// The lookups and small steps the boss's action nodes share. Every lookup goes by component type.
namespace BossActions {

// What a boss action works on during one tick: the boss node's parts, with the boss's Transform and
// platforming collider.
struct Parts : BossParts {
    Transform* transform = nullptr;
    ColliderPlatforming* collider = nullptr;
};

// Components an action needs beside the boss, its Transform, Physics and Animator.
enum Needs : unsigned { kAnimation = 1, kCollider = 2 };

// Fills `parts`; false, with one line from `note` the first time, when the unit is not a boss or a
// component is missing. Marks the Transform changed: every action that moves the boss rebuilds its
// matrix.
bool Resolve(const Branch& node, MissingNote& note, unsigned needs, Parts& parts);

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

} // namespace BossActions
