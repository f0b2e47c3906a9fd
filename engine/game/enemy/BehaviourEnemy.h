#pragma once
#include <string>
#include <string_view>

#include "core/RandomBin.h"
#include "core/vector2D.h"
#include "game/level/NamedEntity.h"
#include "game/unit/BehaviourUnit.h"
#include "game/unit/ElementMultipliers.h"
#include "world/Collider.h"

class Animator;
class ECS;
struct NavNode;
class Physics;
class Transform;

// The behaviour of every ordinary enemy (and the base of the boss). It holds the enemy's tuning
// numbers, its element, the weights of its next change of element and its multiplier table; it
// answers the questions the enemy's behaviour-tree leaves ask about the player, keeps the sprite
// facing its motion, plays "Idle" while it stands, and bounces off walls and platform ends. What
// the enemy decides to do is its tree's: the leaves read and write the public fields below. Hits
// come in through TakeAttack, TakeLightningAttack and the hurt box (EnemyIntake.cpp).
class BehaviourEnemy : public BehaviourUnit {
public:
    // What the tree last started (mActionState).
    enum ActionState : int {
        Attacking = 0,
        Charging = 1,
        // Looking for a player it lost.
        Searching = 2,
        TimedAction = 3,
        Kiting = 4,
    };

    explicit BehaviourEnemy(unsigned entityId);
    // The whole unit part, then the assignment below.
    BehaviourEnemy(const BehaviourEnemy& other);
    // The Behaviour fields and every tuning field except the facing; both movement permissions
    // become true; the weights and the multiplier table are copied; the unit's hurt flag, speed and
    // death-event callbacks are not.
    BehaviourEnemy& operator=(const BehaviourEnemy& other);

    static std::string_view TypeName() { return "BehaviourEnemy"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourEnemy(*this); }

    // The state keys, "speed", then "DetectRange", "ChaseRange", "AttackRange", "Speed",
    // "ChaseSpeed", "Damage", "Strength", "AttackSpeed" and the four "TransformChance..." weights
    // (reset to 85/5/5/5 first). A key of the wrong type is reported in one line and kept.
    void Read(rapidjson::Value& object) override;
    // "type", "speed", the tuning numbers and the four weights.
    void Write(PrettyWriter& writer) const override;
    // Subscribes the collision handlers, becomes the tree's unit, subscribes "ResetEnemy" + id, and
    // the first time keeps where the enemy stands as the place a restart puts it back.
    void Init() override;
    // The unit's shutdown (handlers and blackboard), then "ResetEnemy" + id is removed.
    void Shutdown() override;

    void onUpdate(float dt) override;
    void OnHurtBoxCollide(Collider* other) override;
    // Runs on the collision workers: touches only this entity's collider, Transform and Physics.
    void OnPlatformCollide(Collider* collider) override;

    using BehaviourUnit::TakeAttack;
    // One hit, through the multipliers of the enemy's element.
    void TakeAttack(AttackData attack) override;
    // One frame of the lightning beam: the same numbers scaled by 10 x the frame time.
    void TakeLightningAttack(const AttackData& attack);

    // The player tests. Each is false without an entity named "Player" in the enemy's layer (or
    // without the Transforms they compare); dx = player x - enemy x.
    // |dx| <= "DetectRange"; on true the player's position becomes the last seen one.
    bool DetectPlayer();
    bool PlayerInDetectRange();
    virtual bool PlayerInAttackRange();
    // "AttackRange" < |dx| <= "ChaseRange".
    bool PlayerInChaseRange();
    // |dx| <= two thirds of "AttackRange".
    bool PlayerTooClose();
    // The enemy faces the player's side.
    bool PlayerInFront();
    bool PlayerIsAlive();
    // Line of sight on the navigation grid between the two platforming colliders' cells, at most
    // one row apart.
    bool PlayerInLOS();

    // Turns the sprite towards the player and records the side.
    void FacePlayer();
    // Switches the element and the entity's light ("Fire", "Lightning", "Earth", "Powerless").
    void SetElement(Elements element);
    // Powerless gets `weight`, Fire, Earth and Lightning 0.
    void ResetTransformChances(int weight);
    // Exactly one of the two cells beside `cell` in its row is on the navigation grid.
    bool IsEdgeNode(const NavNode& cell) const;
    // Not dead, hurt or changing element, and not in "Death", "Transform", "Charge_Attack" or
    // "Stopping".
    bool CanPlayIdle(Animator& animator);
    // The restart: health back to its "Start"; the enemy back where it was placed, at rest, with the
    // chase forgotten (a hero put back at a stone does not find it waiting there).
    void ResetEnemyHandler(int);

    // The Animator's element set and the light of an element: "Fire", "Lightning", "Earth", or
    // "Powerless" for any other value.
    static std::string_view ElementSetName(Elements element);

    // Accessors for the tree leaves.
    Elements GetElement() const { return mElement; }
    int GetFacing() const { return mPlayerIsRight ? 1 : 0; }
    void SetFacing(int facing) { mPlayerIsRight = facing != 0; }
    int GetActionState() const { return mActionState; }
    void SetActionState(int state) { mActionState = state; }
    const vector2D& GetLastSeenPlayerPos() const { return mLastSeenPlayerPos; }
    void SetLastSeenPlayerPos(const vector2D& position) { mLastSeenPlayerPos = position; }
    // 0 left (mFleeLeft), 1 right (mFleeRight).
    bool GetMovePermission(int side) const { return side == 0 ? mFleeLeft : mFleeRight; }
    void SetMovePermission(int side, bool allowed) { (side == 0 ? mFleeLeft : mFleeRight) = allowed; }
    bool GetHit() const { return mHit; }
    void SetHit(bool hit) { mHit = hit; }
    void SetReactionPending(bool pending) { mReactionPending = pending; }
    bool IsTransforming() const { return mIsTransforming; }
    float DetectRange() const { return mDetectRange; }
    float ChaseRange() const { return mChaseRange; }
    float AttackRange() const { return mAttackRange; }
    float PatrolSpeed() const { return mPatrolSpeed; }
    float ChaseSpeed() const { return mChaseSpeed; }
    float AttackSpeed() const { return mAttackSpeed; }
    float Damage() const { return mDamage; }
    float Strength() const { return mStrength; }
    float IneffectiveSoundCooldown() const { return mIneffectiveCooldown; }
    const ElementMultipliers& Multipliers() const { return mMultipliers; }

    // The fields the behaviour-tree leaves read and write.
    float mDetectRange = 0.0f;
    float mChaseRange = 0.0f;
    float mAttackRange = 0.0f;
    // "Speed": the patrol speed (the unit's own "speed" is not used by enemies).
    float mPatrolSpeed = 0.0f;
    float mChaseSpeed = 0.0f;
    float mAttackSpeed = 0.0f;
    float mDamage = 0.0f;
    float mStrength = 0.0f;
    // The enemy faces right (towards greater x).
    bool mPlayerIsRight = false;
    // May move left / right: read by the platform response, written by the kiting and searching leaves.
    bool mFleeLeft = true;
    bool mFleeRight = true;
    // A hit registered by the hurt box; the tree's hit leaf clears it.
    bool mHit = false;
    // The enemy last turned at a platform end.
    bool mEdgeTurn = false;
    bool mIsTransforming = false;
    // The tree must turn the enemy around after a pause.
    bool mReactionPending = false;
    int mActionState = TimedAction;
    vector2D mLastSeenPlayerPos;
    // Where the enemy stood when first initialised; not copied with the enemy.
    vector2D mPlaced;
    bool mHasPlace = false;
    // Seconds before "PLAY_ATTACK_INEFFECTIVE" may sound again under the beam.
    float mIneffectiveCooldown = 0.0f;
    RandomBin<Elements> mTransformBin;
    Elements mElement = Powerless;
    Elements mNextElement = Powerless;
    ElementMultipliers mMultipliers;

protected:
    // "type", "speed", the tuning numbers and the four weights, inside an object the caller has
    // opened (the boss adds its own keys after them).
    void WriteEnemyKeys(PrettyWriter& writer) const;
    // The map responses the boss shares (collision workers: only this entity's Transform and
    // Physics). A wall contact stops the sideways push and moves the body out; true for a wall.
    static bool StopAtWall(const Collider::CollisionRecord& record, Transform& transform, Physics& physics);
    // A floor contact lands the body (unless it rises) and restores the level's gravity, true; a
    // ceiling stops the rise and moves the body down.
    static bool LandOrBumpHead(const Collider::CollisionRecord& record, Transform& transform, Physics& physics);
    // The "Player" entity of this enemy's layer, or 0.
    unsigned FindPlayer();
    // dx = player x - enemy x; false without the player or either Transform.
    bool PlayerDx(float& dx);

private:
    // The multiplier of a stat kind for an attack of `attacker` on this enemy's current element.
    float Multiplier(int kind, Elements attacker) const;
    // The shield's share of an intake: caps a shield to the health (and reports an immune hit), or
    // lets a boss's shield take the hit. True when the shield took it and the intake ends.
    bool ShieldTakes(float damage, bool boss, float damageMultiplier, bool lightning);
    // The hurt box met the player's swing or dash; false when the handler ends there.
    bool MeetPlayer(ECS& ecs, unsigned player, bool staggered);
    void Push(const vector2D& impulse);
    void PostIneffective();
    // The player's mana gain of a hit; one line when there is no player to give it to.
    void GivePlayerMana(float gain);

    NamedEntity mPlayer{"Player"};
    std::string mResetCallback;
    // Faults already reported: each kind of content mistake gives one line, not one per frame.
    bool mBodyFault = false;
    bool mLightFault = false;
    bool mAnimatorFault = false;
    bool mHealthFault = false;
    bool mNavigationFault = false;
    bool mPlayerFault = false;
    bool mContactFault = false;
};
