#pragma once
#include <map>
#include <string>
#include <string_view>

#include "core/vector2D.h"
#include "game/unit/BehaviourUnit.h"

class Collider;

// The player character's behaviour, on the entity named "Player" of the main-game layer. It holds
// the element and which elements are unlocked, the looks (particles and light) of each element, the
// numbers of the melee attack, the invulnerability after a hit, and the flags through which the
// player's behaviour tree, the camera and the checkpoints talk to it. Moving, jumping, dashing,
// attacking and switching elements are the tree's; this component keeps the rules those leaves rely
// on: the Flare ends at exactly 0 mana, invulnerability counts down to exactly 0, the double jump is
// given back outside Fire and Flare, and the restart refills health. Its fighting (the hurt box and
// the deadly cells) lives in PlayerCombat.cpp.
class BehaviourPlayer : public BehaviourUnit {
public:
    explicit BehaviourPlayer(unsigned entityId);
    BehaviourPlayer(const BehaviourPlayer&) = default;
    BehaviourPlayer& operator=(const BehaviourPlayer&) = default;
    // Lets a held slow-down of the clock end.
    ~BehaviourPlayer() override;

    static std::string_view TypeName() { return "BehaviourPlayer"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourPlayer(*this); }

    // The unit's keys, the eleven look names and "damage", "stagger", "ManaGain",
    // "invulnerabilityTimer"; a key of the wrong type is reported in one line and kept.
    void Read(rapidjson::Value& object) override;
    // "type", "speed", the look names, "damage", "stagger", "invulnerabilityTimer", "ManaGain".
    void Write(PrettyWriter& writer) const override;
    // Subscribes the collision handlers, records the platforming collider's size, takes the values
    // the checkpoint module carries over, makes itself the tree's unit and subscribes "ResetPlayer".
    void Init() override;
    // The unit's shutdown (handlers and blackboard), then "ResetPlayer" is removed.
    void Shutdown() override;

    void onUpdate(float dt) override;
    // Touching a "CameraTrigger" tells the camera where it is.
    void OnCollide(Collider* other) override;
    // The melee contact: delivers the player's swing and takes the enemy's (PlayerCombat.cpp).
    void OnHurtBoxCollide(Collider* other) override;
    // The platforming response, then death on a deadly cell (PlayerCombat.cpp).
    void OnPlatformCollide(Collider* own) override;

    // Switches element, particles, light, and interrupts the entity's sounds.
    void SetElement(Elements element);
    // Nothing for Powerless or values of 5 and above; otherwise remembered as the last unlocked.
    void SetElementUnlocked(Elements element, bool unlocked);
    bool IsElementUnlocked(Elements element) const;
    // Fire, Lightning and Earth (Flare is not asked).
    bool AllElementsUnlocked() const;
    // Every element, Flare included.
    bool EveryElementUnlocked() const;
    // The restart: health back to its "Start", and the move controls held now ignored until let go.
    void ResetPlayerHandler(int);

    Elements GetElement() const { return mElement; }
    Elements GetLastUnlockedElement() const { return mLastUnlockedElement; }
    int& Facing() { return mFacing; }
    void SetCharge(float charge) { mCharge = charge; }
    void SetInvulnerableTime(float seconds) { mInvulnerableTime = seconds; }
    void StartInvulnerability() { mInvulnerableTime = mInvulnerabilityTimer; }
    bool& HitRegistered() { return mHitRegistered; }
    bool& TurnOffRequested() { return mTurnOffRequested; }
    bool& DoubleJumpUsed() { return mDoubleJumpUsed; }
    bool CameraTriggered() const { return mCameraTrigger; }
    void ClearCameraTrigger() { mCameraTrigger = false; }
    const vector2D& CameraTriggerPosition() const { return mCameraTriggerPosition; }
    float Damage() const { return mDamage; }
    float Stagger() const { return mStagger; }
    float ManaGain() const { return mManaGain; }
    float InvulnerabilityTimer() const { return mInvulnerabilityTimer; }
    // A key of an element not unlocked yet was pressed: the HUD says so for a while.
    void NoteLockedElement(Elements element);
    // The element whose locked key was pressed lately, or Powerless.
    Elements LockedElementNoted() const { return mLockedNoteLeft > 0.0f ? mLockedNote : Powerless; }

    // The fields the behaviour-tree leaves and the HUD read and write.
    std::map<Elements, bool> mUnlockedElements{{Fire, false}, {Lightning, false}, {Earth, false}, {Flare, false}};
    Elements mElement = Powerless;
    Elements mLastUnlockedElement = Powerless;
    // 1 when the sprite was mirrored (scale x of 0 or below) at Init.
    int mFacing = 0;
    // Charge of the current swing, set by the attack leaves.
    float mCharge = 0.0f;
    // Seconds of invulnerability left.
    float mInvulnerableTime = 0.0f;
    // "invulnerabilityTimer": seconds of invulnerability a hit gives.
    float mInvulnerabilityTimer = 0.0f;
    // The current swing or dash has delivered its one attack; the leaves clear it at the next.
    bool mHitRegistered = false;
    // The extra jump has been used; the double-jump leaf reaches it through the player.
    bool mDoubleJumpUsed = false;
    // The Flare has ended and its end animation is due.
    bool mTurnOffRequested = false;
    // The element of the last locked key pressed and the seconds the HUD still shows it.
    Elements mLockedNote = Powerless;
    float mLockedNoteLeft = 0.0f;
    // The platforming collider's size and offset as they were at Init.
    vector2D mDefaultColliderScale;
    vector2D mDefaultColliderOffset;
    // Each way (left, right) a move control was held as the restart put the hero back: it moves him
    // only once it has been let go (PlayerControls).
    bool mMovesHeldOver[2] = {false, false};

private:
    // The particles and the light an element wears.
    struct Aura {
        const std::string& particle;
        const std::string& sprite;
        const char* light;
    };
    Aura AuraOf(Elements element) const;
    // Switches the emitter to the current element's particles when it shows others.
    void WearAura();
    // The player's melee attack against the foe as a full swing or a dash, once per swing.
    void DeliverSwing(BehaviourUnit& foe);
    // The debug keys: slash unlocks every element, backslash locks Fire, Lightning and Earth.
    void DebugKeys();
    void CountDownInvulnerability();

    std::string mEarthActiveEmitter;
    std::string mEarthActiveSprite;
    std::string mFireActiveEmitter;
    std::string mFireActiveSprite;
    std::string mLightningActiveEmitter;
    std::string mLightningActiveSprite;
    std::string mPowerlessActiveEmitter;
    std::string mPowerlessActiveSprite;
    std::string mFireTransformationEmitter;
    std::string mEarthTransformationEmitter;
    std::string mLightningTransformationEmitter;
    float mDamage = 0.0f;
    float mStagger = 0.0f;
    float mManaGain = 0.0f;
    bool mCameraTrigger = false;
    vector2D mCameraTriggerPosition;

    // Faults already reported: each kind of content mistake gives one line, not one per frame.
    bool mBodyFault = false;
    bool mFoeFault = false;
    bool mHealthFault = false;
    bool mAnimationFault = false;
    bool mColliderFault = false;
};
