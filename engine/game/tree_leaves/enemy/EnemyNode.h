#pragma once
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <rapidjson/document.h>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"
#include "behaviour_tree/DecoratorBranch.h"
#include "game/level/NamedEntity.h"

class Animator;
class BehaviourEnemy;
class ColliderPlatforming;
class ECS;
class Physics;
class Transform;

// What the enemy nodes and the unit-state nodes share: the keys they read, and the small things
// they do to an entity, the one that runs the tree or one named by its store and id. Every lookup
// goes by component type; a component the entity lacks makes the helper do nothing.
namespace EnemyNode {

// The flash colours of a hit. A tint's alpha is how much of its colour replaces the sprite's own
// (the sprite programs mix by it): the red flash paints the body red, and the plain tint, alpha 0,
// gives the sprite back its own colours. A white tint of alpha 1 would draw a flat white silhouette.
inline constexpr glm::vec4 kRed{0.7f, 0.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 kPlain{1.0f, 1.0f, 1.0f, 0.0f};

// An absent key keeps `value`; a key of the wrong type is reported in one line and kept too.
void ReadFloat(const Branch& node, const rapidjson::Value& object, const char* key, float& value);
void ReadInt(const Branch& node, const rapidjson::Value& object, const char* key, int& value);
void ReadString(const Branch& node, const rapidjson::Value& object, const char* key, std::string& value);
// True only for the JSON literal true; an absent key keeps `value`.
void ReadLiteralTrue(const rapidjson::Value& object, const char* key, bool& value);

// The text over the enemy's head, set only when the entity has a TextManager and only when it differs.
void SetMarker(ECS& store, unsigned entity, std::string_view text);
void SetMarker(const Branch& node, std::string_view text);
// The marker is emptied when it is not empty.
inline void ClearMarker(const Branch& node) { SetMarker(node, ""); }
// Horizontal velocity 0.
void StopHorizontally(Physics& body);
void StopHorizontally(const Branch& node);
// The entity's Tag has `tag` (as its tag or a secondary one).
bool HasTag(ECS& store, unsigned entity, std::string_view tag);
bool HasTag(const Branch& node, std::string_view tag);
void Tint(const Branch& node, const glm::vec4& colour);
// Posts the event on the entity's Audio game object, when it has one and the event is named.
void PostOnAudio(ECS& store, unsigned entity, std::string_view event);
void PostOnAudio(const Branch& node, std::string_view event);
// Posts the event on the universal emitter, when it is named.
void PostByName(std::string_view event);
// The body stands on the ground.
bool Grounded(Physics& body);
// The horizontal wall contact of the collider's last map test: 4, 8, or 0 for none.
int WallContact(ColliderPlatforming& collider);
// The floor ends ahead of the feet: half a cell below the collider's front corner on the side
// `direction` points to (> 0 right, < 0 left), the navigation grid holds no solid cell. False
// without a navigation module or a direction.
bool FloorEndsAhead(ColliderPlatforming& feet, float direction);
// Requests the cycle on the Animator's own sheet, with restart when it is not the current cycle and
// `restartWhenNew` is set; true when the Animator accepts. A cycle already running on that sheet is
// left as it is (a request would only copy the cycle, which nodes that ask every tick avoid) and
// counts as accepted.
bool Request(Animator& animator, std::string_view cycle, bool restartWhenNew);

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

// What an enemy leaf works on during one tick: the enemy and the components of its entity.
struct EnemyParts {
    BehaviourEnemy* enemy = nullptr;
    ECS* store = nullptr;
    Physics* body = nullptr;
    Transform* transform = nullptr;
    Animator* animator = nullptr;
    ColliderPlatforming* collider = nullptr;
    // What Resolve found missing, or null.
    const char* missing = nullptr;
};

// The base of the leaves that move and fight for an enemy: the lookup of the enemy and its
// components (one line for a missing one) and of the player. Every lookup goes by component type;
// the player is found by name only when the store changed.
struct EnemyLeaf : Leaf {
    // Components a leaf needs beside Physics and Transform.
    enum Needs : unsigned { kAnimator = 1, kCollider = 2 };

protected:
    // Fills `parts` with the enemy, its store, Transform, Physics and the components in `needs`.
    // False, with one line the first time, when one of them is missing or the unit is no enemy
    // (`parts.missing` names it).
    bool Resolve(unsigned needs, EnemyParts& parts);
    // The Transform of the store's "Player", or null.
    Transform* PlayerTransform(ECS& store);

    MissingNote mMissing;
    NamedEntity mPlayer{"Player"};
};

// The two attack leaves: their sound key and the step both begin with.
struct EnemyAttackLeaf : EnemyLeaf {
    // "SFX_Attacking": posted on the enemy's Audio as each attack cycle starts.
    std::string mAttackSound;

    void Read(rapidjson::Value& value) override;
    Branch* Clone() override;

protected:
    // Resolve, then the player's Transform. False with the result to store and return: Success for
    // a missing component, Failure without the enemy's or the player's Transform.
    bool Prepare(EnemyParts& parts, Transform*& player, BranchStatus& result);
};
