#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "core/vector2D.h"
#include "ecs/BroadPhase.h"
#include "game/ability/BehaviourAbility.h"

// The player's companion, the entity named "Wisp": it hovers behind the player with a gentle bob,
// flies to a checkpoint that claims it (and lights it by touching it), and speaks short lines on the
// screen for 8 seconds each (a hint's line from the moment the wisp leaves the hint's area). The wisp itself never
// hits; the player's Powerless attack fires wisp volleys from where it is.
class BehaviourWisp : public BehaviourAbility {
public:
    explicit BehaviourWisp(unsigned entityId) : BehaviourAbility(entityId) {}
    // Copies the base values, bob phase, moving flag, target checkpoint, mana gain, tutorial step and
    // size; the speech timer and target position start at 0, the lines empty.
    BehaviourWisp(const BehaviourWisp& other);
    BehaviourWisp& operator=(const BehaviourWisp& other);

    static std::string_view TypeName() { return "BehaviourWisp"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourWisp(*this); }

    // The base keys, with "ManaGain" also the wisp's own mana gain.
    void Read(rapidjson::Value& object) override;
    // {"type", "damage", "stagger", "element", "ManaGain"}, the mana gain being the wisp's own.
    void Write(PrettyWriter& writer) const override;
    // Subscribes its colliders, takes its size and, with a player in the layer, its place behind it.
    void Init() override;

    void onInit() override;
    // Bob, follow the player or fly to the target, count the speech down and show the line.
    void onUpdate(float dt) override;
    // The wisp never hits.
    void OnHurtBoxCollide(Collider*) override {}

    // Shows `line` (or `gamepadLine` while a gamepad is connected and it is not empty) for 8 seconds
    // and remembers it among the spoken lines.
    void Speak(std::string line, std::string gamepadLine);
    // The line now shown stays while the wisp is within `area`; its 8 seconds start when the wisp
    // leaves it. The next Speak ends the hold.
    void HoldLineWithin(const BoundingBox& area);
    bool HoldingLine() const { return mHolding; }

    void SetMovingToTarget(bool moving) { mMovingToTarget = moving; }
    bool MovingToTarget() const { return mMovingToTarget; }
    void SetTargetPosition(const vector2D& position) { mTargetPosition = position; }
    const vector2D& TargetPosition() const { return mTargetPosition; }
    int GetTargetCheckpoint() const { return mTargetCheckpoint; }
    void SetTargetCheckpoint(int id) { mTargetCheckpoint = id; }
    int GetTutorialStep() const { return mTutorialStep; }
    void SetTutorialStep(int step) { mTutorialStep = step; }
    float WispManaGain() const { return mWispManaGain; }
    float SpeechTimer() const { return mSpeechTimer; }
    float BobOffset() const { return mBobOffset; }
    const std::string& Line() const { return mLine; }
    const std::string& GamepadLine() const { return mGamepadLine; }
    // The line on screen now: the gamepad one while a gamepad is connected and it is not empty.
    const std::string& ShownLine() const;
    // The lines spoken so far, oldest first; only the last kMaxSpokenLines are kept.
    const std::vector<std::string>& SpokenLines() const { return mSpokenLines; }

    static constexpr float kSpeechSeconds = 8.0f;
    static constexpr size_t kMaxSpokenLines = 64;

private:
    void UpdateBob(float dt);
    // Writes the shown line into the entity's TextManager when it differs, and keeps it where it can
    // be read (LinePlacement); silent, the text goes back to its resting offset.
    void ShowLine();

    float mBobPhase = 0.0f;
    float mBobOffset = 0.0f;
    bool mMovingToTarget = false;
    int mTargetCheckpoint = -1;
    float mWispManaGain = 0.0f;
    float mSpeechTimer = 0.0f;
    int mTutorialStep = 0;
    vector2D mTargetPosition;
    vector2D mSize{10.0f, 10.0f};
    std::string mLine;
    std::string mGamepadLine;
    std::vector<std::string> mSpokenLines;
    BoundingBox mHoldArea;
    bool mHolding = false;
    bool mBodyFault = false;
    bool mTextFault = false;
    // The TextManager's offset as the archetype gave it, taken on the first line shown.
    glm::vec2 mRestOffset{0.0f, 0.0f};
    bool mRestKnown = false;
};
