#pragma once
#include <string_view>

#include "game/Behaviour.h"

// The smallest behaviour: it subscribes to its entity's colliders while it lives and ignores every
// event, the tile map's included. Its JSON holds only its type.
class BehaviourStub : public Behaviour {
public:
    explicit BehaviourStub(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Unit) {}

    static std::string_view TypeName() { return "BehaviourStub"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourStub(*this); }

    void Write(PrettyWriter& writer) const override {
        writer.StartObject();
        writer.Key("type");
        writer.String(TypeName().data(), static_cast<rapidjson::SizeType>(TypeName().size()));
        writer.EndObject();
    }
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }

    void OnCollide(Collider*) override {}
    void OnHurtBoxCollide(Collider*) override {}
    void OnEnvironmentCollide(Collider*) override {}
    void OnPlatformCollide(Collider*) override {}
};
