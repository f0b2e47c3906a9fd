#pragma once
#include <string_view>

#include "core/vector2D.h"
#include "game/Behaviour.h"
#include "game/level/NamedEntity.h"

// Keeps a background picture behind the main game: every frame it places its entity relative to the
// camera of the player, following 95 % of the camera's horizontal and 70 % of its vertical movement
// (measured from the player's place at start), so that it scrolls slowly against the level.
class BehaviourBackdrop : public Behaviour {
public:
    explicit BehaviourBackdrop(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::ScreenEffect) {}

    static std::string_view TypeName() { return "BehaviourBackdrop"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourBackdrop(*this); }

    // The Behaviour keys, then "yOffset", "xOffset" and "PosOffset" (two numbers; anything else
    // gives (0, 0), with a line).
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    // Subscribes and takes the player's place as the origin.
    void Init() override;
    void Shutdown() override { UnSubscribeEvent(); }

    void onUpdate(float dt) override;
    void OnEnvironmentCollide(Collider*) override {}

    const vector2D& Origin() const { return mOrigin; }

private:
    vector2D mOrigin;
    // Divides the own height for the vertical term; 0 leaves the term out.
    float mYOffset = 0.0f;
    float mXOffset = 0.0f;
    vector2D mPosOffset;
    NamedEntity mPlayer{"Player"};
    bool mNoCameraReported = false;
};
