#pragma once

#include "game/tree_leaves/player/PlayerLeaf.h"
#include "game/level/NamedEntity.h"
#include "game/unit/BehaviourUnit.h"

class ECS;

// Switches the player's element on its buttons: the current element's button goes back to
// Powerless, another unlocked element's button switches to it (straight out of the Flare without
// the transform sound, asking for the Flare's end animation), and the Flare button (or both stick
// buttons) enters the Flare when more than a quarter of the mana is left: the transformation
// effects, a slowed clock and the wisp hidden. Buttons are ignored while a Flare end is pending or
// a Flare attack runs. Always succeeds.
struct Action_Toggle_Elements : PlayerLeaf {
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "Action_Toggle_Elements"; }

    // Both stick buttons pressed together, or one pressed while the other is held.
    static bool SwitchButtonsPressed();

private:
    // Switches to an unlocked element on its button; false when it is locked.
    bool SwitchTo(BehaviourPlayer& player, BehaviourUnit::Elements element, const char* sound);
    // Enters the Flare when the mana allows; false when it does not.
    bool EnterFlare(PlayerParts& parts);
    void SpawnTransformation(ECS& ecs);

    NamedEntity mWisp{"Wisp"};
    MissingNote mNoMana;
};
