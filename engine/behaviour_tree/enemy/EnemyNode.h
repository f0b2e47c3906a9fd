#pragma once
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <rapidjson/document.h>

#include "behaviour_tree/BranchContext.h"
#include "behaviour_tree/DecoratorBranch.h"

class BehaviourEnemy;

// What the enemy nodes and the unit-state nodes share: the keys they read, and the small things
// they do to the entity that runs the tree. Every lookup goes by component type; a component the
// entity lacks makes the helper do nothing.
namespace EnemyNode {

// The flash colours of a hit.
inline constexpr glm::vec4 kRed{0.7f, 0.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// An absent key keeps `value`; a key of the wrong type is reported in one line and kept too.
void ReadFloat(const Branch& node, const rapidjson::Value& object, const char* key, float& value);
void ReadInt(const Branch& node, const rapidjson::Value& object, const char* key, int& value);
void ReadString(const Branch& node, const rapidjson::Value& object, const char* key, std::string& value);
// True only for the JSON literal true; an absent key keeps `value`.
void ReadLiteralTrue(const rapidjson::Value& object, const char* key, bool& value);

// The text over the enemy's head, set only when the entity has a TextManager and only when it differs.
void SetMarker(const Branch& node, std::string_view text);
// The marker is emptied when it is not empty.
inline void ClearMarker(const Branch& node) { SetMarker(node, ""); }
// Horizontal velocity 0.
void StopHorizontally(const Branch& node);
// The entity's Tag has `tag` (as its tag or a secondary one).
bool HasTag(const Branch& node, std::string_view tag);
void Tint(const Branch& node, const glm::vec4& colour);
// Posts the event on the entity's Audio game object, when it has one and the event is named.
void PostOnAudio(const Branch& node, std::string_view event);
// Posts the event on the universal emitter, when it is named.
void PostByName(std::string_view event);

} // namespace EnemyNode

// A decorator that serves an enemy: it takes the blackboard's unit as a BehaviourEnemy. Without one
// it says so once and fails without ticking its child.
struct EnemyDecorator : DecoratorBranch {
protected:
    // The enemy, or null after the note.
    BehaviourEnemy* Enemy();
    // Ticks the child (Failure without one) and stores its result.
    BranchStatus Pass() { return mStatus = TickChild(BranchStatus::Failure); }
    BranchStatus Fail() { return mStatus = BranchStatus::Failure; }

    MissingNote mMissing;
};

// A leaf whose timer a game restart zeroes: Init subscribes a callback of the leaf's name, bound to
// this node, to the restart event; Shutdown removes exactly that callback (other nodes subscribe
// callbacks of the same name).
struct RestartLeaf : Branch {
    void Init() override;
    void Shutdown() override;

protected:
    // The callback's name ("ResetHit", "ResetStagger", "ResetTransform").
    virtual const char* RestartCallback() const = 0;
    // What the restart does to the node.
    virtual void OnRestart() = 0;

    MissingNote mMissing;

private:
    void Restarted(int) { OnRestart(); }
};
