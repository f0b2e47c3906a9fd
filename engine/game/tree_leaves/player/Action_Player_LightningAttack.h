#pragma once

#include "game/tree_leaves/player/PlayerLeaf.h"
#include "game/level/NamedEntity.h"

class ECS;

// The Lightning attack: while the attack is held the player casts (standing, rising or falling) and
// holds the beam, the layer's one entity named "Lightning", 60 units ahead the way it faces: built on
// first use, switched on again on later ones, its light "Ignited". Letting go plays the beam's
// "Death", after which the beam switches itself off.
struct Action_Player_LightningAttack : PlayerLeaf {
    float mAttackTimer = 0.0f;
    float mManaCost = 0.0f;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_LightningAttack"; }

private:
    // The beam, built when the layer has none.
    unsigned Beam(ECS& ecs);
    void HoldBeam(PlayerParts& parts, ECS& ecs, unsigned beam);

    NamedEntity mBeam{"Lightning"};
    MissingNote mNoLight;
};
