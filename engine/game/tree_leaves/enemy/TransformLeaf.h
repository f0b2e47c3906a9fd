#pragma once
#include <string>

#include "game/tree_leaves/enemy/EnemyNode.h"
#include "game/tree_leaves/enemy/KeptEffect.h"

class Animator;
class BehaviourEnemy;
class ECS;
class ParticleEmitter;

// What the transformation leaves of the enemies and the boss share: the length of each transformation
// cycle ("TransformTimer"), the optional wait before the next change ("Wait", half that length), the
// phase flag, the restart callback "ResetTransform" that zeroes the wait, and the transformation
// effect, a particle burst "VFX_<element>Transform" rising from the unit's feet.
struct TransformLeaf : RestartLeaf {
    float mTransformTimer = 0.0f;
    bool mWait = false;
    float mWaitTimer = 0.0f;
    bool mSecondPhase = false;
    // The effect entity, 0 for none.
    unsigned mEffect = 0;
    unsigned mEffectSerial = 0;

    // "TransformTimer" (seconds), "Wait" (true only for the literal true).
    void Read(rapidjson::Value& value) override;
    // A clone of the concrete type with the keys, the phase, the effect and a wait of half the length;
    // the clone keeps effects of its own.
    Branch* Clone() override;
    // The kept effects go with the node: a hidden one at once, a showing one once it has run out.
    void Shutdown() override;

protected:
    const char* RestartCallback() const override { return "ResetTransform"; }
    void OnRestart() override { mWaitTimer = 0.0f; }

    // Spreads the cycle over "TransformTimer" seconds and plays it from its start on `sheet` (empty:
    // the Animator's current sheet).
    void PlayTimed(Animator& animator, const char* cycle, const char* sheet) const;
    // Starts "VFX_" + the name of the enemy's next element + "Transform" in the enemy's store: the
    // effect kept for that element, restarted, or else one built now and kept. When it has a particle
    // emitter with a TransformMod and a LifetimeMod, the ring's radius is the height of the enemy's
    // platforming collider and each particle lives "TransformTimer" seconds. The effect starts at the
    // bottom centre of that collider.
    void SpawnEffect(BehaviourEnemy& enemy);
    // The effect stops showing. A kept effect is hidden and kept for the next change; any other
    // effect's emitter runs out and the rest of it goes (an effect without one goes at once).
    void EndEffect();
    // Clones (without starting them) the effects of the elements an enemy changes into, once, so
    // that a change finds its effect ready and builds nothing while the level runs.
    void KeepEffects();

private:
    // One kept effect per element, by its number (Powerless to Flare).
    KeptEffect mKept[5];
    bool mEffectsKept = false;
};
