#pragma once
#include <string_view>

#include "game/Behaviour.h"
#include "game/level/NamedEntity.h"

// A laser gate of an arena. When the player has touched the gate and is then found on its other side,
// it raises the barrier-triggered event with its group id, once until its trap is re-armed. On its
// first update it sits down on the centre of its navigation cell and records, for its map modifier,
// the column of cells beside it that the laser fills when the arena closes.
class BehaviourTrapBarrier : public Behaviour {
public:
    explicit BehaviourTrapBarrier(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Unit) {}

    static std::string_view TypeName() { return "BehaviourTrapBarrier"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourTrapBarrier(*this); }

    // {"type"} only: the barrier keeps nothing in files.
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }

    // The first time the placement; then the side check once the entry delay has run out.
    void onUpdate(float dt) override;
    // The player's touch arms the side check.
    void OnCollide(Collider* other) override;
    // A gate stands where the map puts it.
    void OnEnvironmentCollide(Collider*) override {}
    void OnPlatformCollide(Collider*) override {}

    int GetBarrierGroup() const { return mBarrierGroup; }
    void SetBarrierGroup(int group) { mBarrierGroup = group; }
    bool Flipped() const { return mFlip; }
    void SetFlip(bool flip) { mFlip = flip; }
    bool Triggered() const { return mTriggered; }
    float Timer() const { return mTimer; }
    int EntrySide() const { return mEntrySide; }
    bool Placed() const { return mPlaced; }

    // Asks the entity's map modifier to close the laser column (on its next update).
    void CloseBarrier();
    // Opens the entity's laser column.
    void OpenBarrier();
    // Armed again: not triggered, no timer, no entry side.
    void ResetTrap();

    // The most cells a laser column holds.
    static constexpr int kColumnCells = 64;

private:
    void Place();
    // 1 when the collider's entity stands left of the gate, 0 otherwise.
    int SideOf(Collider& other);

    bool mTriggered = false;
    float mTimer = -1.0f;
    float mCheckDelay = 0.1f;
    int mEntrySide = 2;
    bool mPlaced = false;
    int mBarrierGroup = 0;
    bool mFlip = false;
    NamedEntity mPlayer{"Player"};
};
