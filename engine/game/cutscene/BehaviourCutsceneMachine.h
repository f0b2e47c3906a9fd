#pragma once
#include <string>
#include <string_view>

#include "game/Behaviour.h"

// A trigger area that starts a cut-scene when the player walks into it, once: its collider goes quiet
// after the first touch. On an entity that also carries a tutorial trigger it does nothing itself:
// the tutorial starts the cut-scene when its line is spoken.
class BehaviourCutsceneMachine : public Behaviour {
public:
    explicit BehaviourCutsceneMachine(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Unit) {}

    static std::string_view TypeName() { return "BehaviourCutsceneMachine"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourCutsceneMachine(*this); }

    // The Behaviour keys, then "CutsceneName" (a string).
    void Read(rapidjson::Value& object) override;
    // {"type", "CutsceneName"}.
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }

    void OnCollide(Collider* other) override;
    void OnEnvironmentCollide(Collider*) override {}
    void OnPlatformCollide(Collider*) override {}

    const std::string& CutsceneName() const { return mCutsceneName; }
    void SetCutsceneName(std::string name) { mCutsceneName = std::move(name); }

    // Starts the cut-scene `name` when it is registered; the final one turns the music to battle.
    static void StartCutscene(std::string_view name);

private:
    std::string mCutsceneName;
};
