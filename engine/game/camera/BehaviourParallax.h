#pragma once
#include <string_view>

#include "core/vector2D.h"
#include "game/Behaviour.h"
#include "game/level/NamedEntity.h"

// Moves its entity every frame for a parallax effect: following the mouse cursor (an offset
// proportional to the cursor's distance) or following the camera (a point fixed at "PlayerParent"'s
// place at start, pulled towards the camera by the factor: 1 stays in the world, 0 stays on the
// camera).
class BehaviourParallax : public Behaviour {
public:
    enum Follow : int { FollowCursor = 0, FollowCamera = 1 };

    explicit BehaviourParallax(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::ScreenEffect) {}

    static std::string_view TypeName() { return "BehaviourParallax"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourParallax(*this); }

    // The Behaviour keys, then "ParallaxFactor", "FollowPlayer" and "FollowCursor" (the last wins).
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    // Subscribes and fixes the origin.
    void Init() override;
    void Shutdown() override { UnSubscribeEvent(); }

    void onUpdate(float dt) override;
    void OnEnvironmentCollide(Collider*) override {}

    const vector2D& Origin() const { return mOrigin; }
    float Factor() const { return mParallaxFactor; }
    int Mode() const { return mFollow; }

private:
    vector2D mOrigin;
    float mParallaxFactor = 0.0f;
    int mFollow = FollowCursor;
    NamedEntity mAnchor{"PlayerParent"};
};
