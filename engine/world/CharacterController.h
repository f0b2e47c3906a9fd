#pragma once
#include <string_view>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/ModableStat.h"
#include "ecs/Component.h"

// Drives the entity's Physics velocity from W, A, S, D and the gamepad's left stick, in all four
// directions at one constant speed. No gravity, jumping or collision of its own.
class CharacterController : public Component {
public:
    explicit CharacterController(unsigned entityId) : Component(entityId) {}
    CharacterController(const CharacterController&) = default;
    CharacterController& operator=(const CharacterController&) = default;
    bool operator==(const CharacterController& other) const { return Speed == other.Speed; }

    static std::string_view TypeName() { return "CharacterController"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new CharacterController(*this); }

    void Read(rapidjson::Value& object) override;
    // Takes part in the init and shut-down passes with nothing to do there.
    void Init() override {}
    void Update(float dt) override;
    void Shutdown() override {}
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const;

    ModableStat<float>& SpeedMultiplier() { return mSpeedMultiplier; }

    float Speed = 0.0f;

private:
    bool mGamepadConnected = false;
    bool mStickInUse = false;
    ModableStat<float> mSpeedMultiplier{1.0f};
};
