#pragma once
#include <string>

#include "game/tree_leaves/enemy/TransformLeaf.h"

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
struct BossIsTransforming : TransformLeaf {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "BossIsTransforming"; }

private:
    struct Parts {
        BehaviourEnemy* unit = nullptr;
        Animator* animator = nullptr;
        Animation* animation = nullptr;
    };
    BranchStatus LeaveElement(Parts& parts);
    BranchStatus EnterElement(Parts& parts);
};
