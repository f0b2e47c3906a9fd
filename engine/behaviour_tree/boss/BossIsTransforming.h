#pragma once
#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"

class Animation;
class Animator;
class BehaviourEnemy;

// Plays the boss's change of element that the spell choice requested (the unit's mNextElement with
// mIsTransforming set). Leaving an element for Powerless plays "<element>_OFF" on the "Powerless"
// sheet; a change to Fire, Lightning or Earth plays "Transform" with the element's particle effect.
// The new element is then set and entered: "Transform" on its own sheet with its sound, or
// "Transform_Reverse" on "Powerless". Each animation lasts "TransformTimer" seconds; with "Wait" the
// boss also holds still for half of that after the change before the next one may end. Runs while an
// animation plays, succeeds otherwise; without a request it succeeds at once.
struct BossIsTransforming : Leaf {
    float mTransformTimer = 0.0f;
    bool mWait = false;
    float mWaitTimer = 0.0f;
    bool mSecondPhase = false;
    // The particle effect of the change, 0 when there is none.
    unsigned mEffect = 0;

    void Read(rapidjson::Value& value) override;
    // Subscribes "ResetTransform" to the restart event: a restart zeroes the wait timer.
    void Init() override;
    // Removes this node's own "ResetTransform" (other nodes' callbacks of that name stay).
    void Shutdown() override;
    BranchStatus Tick() override;
    // "TransformTimer", "Wait", the second phase and the effect; the copy waits half of "TransformTimer".
    Branch* Clone() override;
    std::string_view GetName() const override { return "BossIsTransforming"; }

    void ResetTransform(int);

private:
    struct Parts {
        BehaviourEnemy* unit = nullptr;
        Animator* animator = nullptr;
        Animation* animation = nullptr;
    };
    BranchStatus LeaveElement(Parts& parts);
    BranchStatus EnterElement(Parts& parts);
    // Starts `cycle` from its first frame on `sheet` (the Animator's own for an empty name), spread
    // over "TransformTimer".
    void Start(Animator& animator, const char* cycle, const std::string& sheet) const;
    // The particle effect of the new element at the boss's feet, lasting as long as the change.
    void SpawnEffect(BehaviourEnemy& unit);
    // Lets the effect's particles run out, or removes an effect that has no emitter.
    void EndEffect();

    // The serial of the effect entity's id when it was made, so that an id reused since is left alone.
    unsigned mEffectSerial = 0;
    MissingNote mMissing;
    MissingNote mNoEffect;
};
