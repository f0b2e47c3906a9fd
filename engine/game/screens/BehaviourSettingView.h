#pragma once
#include <string>
#include <string_view>

#include "game/Behaviour.h"

// Keeps one element of the settings menu showing the current value of one setting ("SettingName"):
// a volume as text, a switch as the sprite's off/on frame, the gamepad status and the names of the
// settings pages to either side as text. It refreshes every frame and changes no setting.
class BehaviourSettingView : public Behaviour {
public:
    explicit BehaviourSettingView(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::SettingView) {}

    static std::string_view TypeName() { return "BehaviourSettingView"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourSettingView(*this); }

    // The Behaviour keys, then "SettingName".
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }

    void onUpdate(float dt) override;
    void OnEnvironmentCollide(Collider*) override {}

    const std::string& SettingName() const { return mSettingName; }

private:
    // What the name asks to show, found once when it is read.
    enum class Shown {
        Nothing,
        SFXVolume,
        MusicVolume,
        AmbienceVolume,
        LightingOffFrame,
        LightingOnFrame,
        ScreenShakeOffFrame,
        ScreenShakeOnFrame,
        Controls,
        RightArrow,
        LeftArrow,
        ControllerStatus,
    };
    static Shown Lookup(std::string_view name);

    std::string mSettingName;
    Shown mShown = Shown::Nothing;
};
