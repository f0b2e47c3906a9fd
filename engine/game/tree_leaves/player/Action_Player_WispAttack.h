#pragma once

#include "game/tree_leaves/player/PlayerAttack.h"
#include "game/level/NamedEntity.h"

class ECS;

// The Powerless attack: while the attack is held the companion wisp (the entity named "Wisp") fires
// bursts of up to "AttackMax" volleys, "AttackDelay" seconds apart, each homing on the enemy on
// screen in the player's row nearest to the wisp (or the last target still alive). A burst ends at
// its maximum, or when the attack is let go after a volley; then the attack rests "AttackCDDelay"
// seconds, reporting Success but keeping its stored result.
struct Action_Player_WispAttack : VolleyLeaf {
    float mVolleyCountdown = 0.0f;
    float mCooldown = 0.0f;
    int mVolleysFired = 0;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_WispAttack"; }

private:
    void FireVolley(PlayerParts& parts, ECS& ecs, unsigned wisp);
    void EndBurst();
    // The enemy on screen in the player's row nearest to the wisp, or the first boss on screen.
    unsigned ChooseTarget(PlayerParts& parts, ECS& ecs, const vector2D& wisp);

    NamedEntity mWisp{"Wisp"};
};
