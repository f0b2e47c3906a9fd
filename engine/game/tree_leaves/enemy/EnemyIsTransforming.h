#pragma once
#include "game/tree_leaves/enemy/TransformLeaf.h"

// An enemy's change of element, requested by its next element and its transforming flag. First
// phase: the enemy stands, white, while "Transform" plays over "TransformTimer" seconds (on the sheet
// "Powerless" unless it is Powerless) with the transformation effect; meanwhile its shield grows to
// its health and its stagger drains. When the cycle (and any wait) is done the element changes and
// the node succeeds. Second phase: the new element's sound and its "Transform" play once (Running
// meanwhile), then the flag clears. While not transforming the shield bar fades out. Succeeds
// whenever it does not run.
struct EnemyIsTransforming : TransformLeaf {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "EnemyIsTransforming"; }

private:
    // Fades the "ShieldPool" bar of the entity's StatBar, when it has one.
    void FadeShieldBar(float dt);
};
