#pragma once
#include <string_view>

#include "game/Behaviour.h"
#include "game/level/NamedEntity.h"

class BehaviourWisp;

// A checkpoint marker: "Idle" far from the player, "Near" within 150 units, "Used" once the wisp has
// touched it or the player has gone by it. Lighting it: the checkpoint module marks it reached, the wisp is called
// over, the eyes flash, its light and sound change, and its interaction volume switches off so it triggers once. When
// "Used" has run, the wisp is sent back to the player.
class BehaviourCheckpoint : public Behaviour {
public:
    explicit BehaviourCheckpoint(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Checkpoint) {}

    static std::string_view TypeName() { return "BehaviourCheckpoint"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourCheckpoint(*this); }

    // Subscribes to the colliders. A checkpoint the map did not register (one placed in a layer file)
    // registers itself, after those already held, in the order the layer initialises them.
    void Init() override;
    void Shutdown() override { UnSubscribeEvent(); }
    // {"type": "BehaviourCheckpoint"}: the id is the module's to give.
    void Write(PrettyWriter& writer) const override;

    void onUpdate(float dt) override;
    void OnCollide(Collider* other) override;

    int& CheckpointID() { return mCheckpointId; }

    // Squared distance from the player within which the marker shows "Near".
    static constexpr float kNearDistanceSquared = 22500.0f;

private:
    void Report(std::string_view what);
    // Marks the checkpoint reached and shows it lit; the wisp, when there is one, flies over to it.
    void Light(BehaviourWisp* wisp);

    int mCheckpointId = 0;
    NamedEntity mPlayer{"Player"};
    NamedEntity mWisp{"Wisp"};
    bool mFaultReported = false;
};
