#pragma once
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"
#include "game/level/NamedEntity.h"

class Animator;
class BehaviourEnemy;
class ColliderPlatforming;
class ECS;
class Physics;
class Transform;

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
// components (one line for a missing one), the string parameter read, and the moves they share.
// Every lookup goes by component type; the player is found by name only when the store changed.
struct EnemyLeaf : Leaf {
    // Components a leaf needs beside Physics and Transform.
    enum Needs : unsigned { kAnimator = 1, kCollider = 2 };

protected:
    // Fills `parts` with the enemy, its store, Transform, Physics and the components in `needs`.
    // False, with one line the first time, when one of them is missing or the unit is no enemy
    // (`parts.missing` names it).
    bool Resolve(unsigned needs, EnemyParts& parts);
    // An absent key keeps `value`; a key of the wrong type is reported in one line and kept too.
    void ReadString(const rapidjson::Value& object, const char* key, std::string& value) const;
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

namespace EnemyMoves {
// The body stands on the ground.
bool Grounded(Physics& body);
void StopHorizontally(Physics& body);
// The text over the enemy's head, when its entity has a TextManager; only a different text is set.
void SetMarker(ECS& store, unsigned entity, std::string_view text);
// Posts the sound event on the game object of the entity's Audio; nothing without one or for an
// empty name.
void PostOnAudio(ECS& store, unsigned entity, const std::string& event);
// The entity's Tag holds `tag`.
bool HasTag(ECS& store, unsigned entity, std::string_view tag);
// The horizontal wall contact of the collider's last map test: 4, 8, or 0 for none.
int WallContact(ColliderPlatforming& collider);
// The floor ends ahead of the feet: half a cell below the collider's front corner on the side
// `direction` points to (> 0 right, < 0 left), the navigation grid holds no solid cell. False
// without a navigation module or a direction.
bool FloorEndsAhead(ColliderPlatforming& feet, float direction);
// Requests the cycle on the Animator's own sheet, with restart when it is not the current cycle and
// `restartWhenNew` is set; true when the Animator accepts. A cycle already running on that sheet is
// left as it is (a request would only copy the cycle) and counts as accepted.
bool Request(Animator& animator, std::string_view cycle, bool restartWhenNew);
} // namespace EnemyMoves
