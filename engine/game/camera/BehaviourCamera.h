#pragma once
#include <string_view>

#include "game/Behaviour.h"
#include "game/level/NamedEntity.h"

class Camera;

// Moves the game camera of its entity's CameraHandler every frame: it follows a target (the entity's
// Owner, or the entity itself) with a lag that shrinks with the distance and a small look-ahead,
// frames the target, the boss and the boss's spells flying at the target together during the boss
// fight, clear of the HUD, and pans towards a camera trigger, pulling back a little, while the player
// stands in one. The pans' smoothing factors apply per frame; zoom changes ease in and out over a
// fixed time.
class BehaviourCamera : public Behaviour {
public:
    explicit BehaviourCamera(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Camera) {}

    static std::string_view TypeName() { return "BehaviourCamera"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourCamera(*this); }

    void onUpdate(float dt) override;

    // Set by a camera-trigger pan, cleared once the camera is back within 10 units of its target.
    bool Recentering() const { return mRecentering; }

    // The part of the world the boss fight takes up, world units.
    struct Span {
        float left, right, low, high;
        void Take(float x, float y);
    };

private:
    struct Frame;
    void FrameBoss(Camera& camera, const Frame& frame, const Span& span, float levelZoom, float dt);
    void PanToTrigger(Camera& camera, const Frame& frame, float px, float py);
    void Follow(Camera& camera, const Frame& frame);
    // Both axes towards `target`, easing in and out over a fixed time.
    void EaseZoom(Camera& camera, const Frame& frame, float target, float dt);

    bool mRecentering = false;
    float mZoomSpeed = 0.0f;
    NamedEntity mBoss{"Boss"};
    NamedEntity mPlayer{"Player"};
};
