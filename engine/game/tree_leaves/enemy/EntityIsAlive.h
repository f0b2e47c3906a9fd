#pragma once
#include <string>

#include "game/tree_leaves/enemy/EnemyNode.h"
#include "game/level/NamedEntity.h"

class BehaviourUnit;

// Death handling for any unit: while the unit lives its child runs. When it dies, its sounds stop,
// "Death" plays on the sheet "Powerless" and "DeathSFX" sounds once; an enemy loses its stagger and
// its hurt box, the player switches to its death particles and sounds "PLAY_PLAYER_DEATH" and is held
// where it fell, no horizontal speed or force left, until it restarts. While the death plays the node
// reports Running (a boss keeps ticking its child). After it:
// - the player waits "AfterDeathDelay" seconds, then restarts the game, or in the package "Throne
//   Room" starts the cut-scene "BossPity";
// - any other unit raises its death event, is removed (an emitter runs out first), gives the player
//   mana once all three elements are unlocked, and drops an item where its hurt box was.
// The node then fails.
struct EntityIsAlive : DecoratorBranch {
    std::string mDeathParticles;
    std::string mDeathParticleSprite;
    float mAfterDeathDelay = 0.0f;
    std::string mDeathSound;
    // Seconds since the player's death cycle ended; -1 while none is counted.
    float mAfterDeathTimer = -1.0f;

    // "DeathParticleEmitter", "DeathParticleSprite", "AfterDeathDelay", "DeathSFX", then the child.
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "EntityIsAlive"; }

private:
    // The first tick of the death.
    void StartDeath(BehaviourUnit& unit, bool isPlayer);
    // Every tick of the player's death: the body stays where it fell (it may still drop), whatever
    // pushed it.
    void HoldFallenPlayer();
    // The death cycle has ended.
    void AfterPlayerDeath();
    void RemoveUnit(BehaviourUnit& unit);

    NamedEntity mPlayer{"Player"};
    MissingNote mMissing;
    bool mDeathSoundPosted = false;
};
